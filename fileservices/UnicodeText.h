#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

// Text in the Unicode forms that playlists come in, made UTF-8, and the
// normal forms of a UTF-8 text: the spellings a name may have besides the
// one written.

// The UTF-8 byte-order mark, which begins a text that says it is UTF-8.
inline constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// The bytes are all ASCII, and so UTF-8 and their own normal forms.
inline bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes are UTF-8 as the standard defines it: no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

// The bytes with each ill-formed sequence in them replaced, one replacement
// for each maximal subpart as the Unicode standard advises: "\xE2\x82"
// cut short is one, the surrogate "\xED\xA0\x80" three.
std::string Utf8WithIllFormedAs(std::string_view bytes, std::string_view replacement);

// Windows-1252 bytes as UTF-8. The five bytes that 1252 leaves undefined
// (81, 8D, 8F, 90, 9D) become the C1 controls that Windows' own table maps
// them to: U+0081 and so on.
std::string Windows1252ToUtf8(std::string_view bytes);

// UTF-16 text, little or big endian and without its byte-order mark, as
// UTF-8 up to its first zero character; an unpaired surrogate becomes
// U+FFFD, and an odd byte at the end is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

enum class NormalForm { Composed /* NFC */, Decomposed /* NFD */ };

// A UTF-8 text in the given Unicode normal form: "e" followed by U+0301
// composed is "é", as Windows and Linux write it, and "é" decomposed is
// the two, as macOS writes it. None when the text is not UTF-8 or the
// system can't normalise it.
std::optional<std::string> Normalized(std::string_view utf8, NormalForm form);
