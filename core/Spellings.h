#pragma once

#include "core/Playlist.h"
#include "fileservices/CodePage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An entry is looked for as written first, so that nothing found so is
// ever lost; only an entry not found so is looked for in the other
// spellings that players write a name in, tried in this order, each only
// where it differs from those before:
//   1. the file name as written, in the system's text: an 8-bit list's
//      read in the code page (on Windows, where names are UTF-8, exactly as
//      the ANSI functions read it), a UTF-8 or UTF-16 list's as the
//      system's code page holds it
//   2. in a UTF-8 list where the 8-bit code page is another, its bytes read
//      in the code page, as lists were read before they were known as UTF-8
//   3. the entry with blanks and tabs at both ends taken off, then its
//      file name
//   4. 3 with its percent escapes decoded ("My%20Song.mp3")
//   5. 4 read as UTF-8 where it is, else where the 8-bit code page is UTF-8
//      as Windows-1252, composed (NFC), in the system's code page
//   6. the same decomposed (NFD)
// Each is a bare name in the folder (IsBareName): a decoded "%2F" makes no
// path, and a text the code page can't hold has no such spelling. None is
// made of a name too long for any of them to fit the folder.
class Spellings {
public:
    // `longestName` is the folder's, in bytes (FolderHold::LongestNameInBytes).
    Spellings(PlaylistEncoding encoding, const CodePage& codePage, size_t longestName = SIZE_MAX);

    // The code page in which the list's text parts an entry's folders.
    const CodePage& TextCodePage() const;

    // The list is 8-bit text, which its log keeps; on Windows, where the
    // system's text is UTF-8, that log can't name every file.
    bool IsEightBit() const { return Encoding == PlaylistEncoding::CodePage; }

    // Spelling 1, a view into the entry or into this object until the next
    // call; nothing where the code page can't hold it.
    std::optional<std::string_view> AsWritten(const Entry& entry);

    // Spellings 2 to 6 that are bare names, none twice nor as written.
    std::vector<std::string> Others(const Entry& entry) const;

private:
    // The list's text as the system's code page holds it: the text itself,
    // or its conversion, kept in `converted`.
    std::optional<std::string_view> InCodePage(std::string_view text, std::string& converted) const;
    // The same for a UTF-8 text, and for an 8-bit one.
    std::optional<std::string_view> Utf8InCodePage(std::string_view text, std::string& converted) const;
    std::optional<std::string_view> EightBitInCodePage(std::string_view text, std::string& converted) const;

    const PlaylistEncoding Encoding;
    const CodePage Code;
    // On POSIX systems the 8-bit text is the names' own, in their code page.
    const CodePage EightBitCode;
    const bool SystemIsUtf8;
    const bool EightBitIsUtf8;
    const bool EightBitIsSystem;
    const size_t LongestName;
    std::string Converted;
};

// The longest name that may have a spelling as long as `longestName`:
// decoding escapes, composing and the code page's conversion each make a
// text at most 3 times shorter.
size_t LongestSpeltInto(size_t longestName);

// The text with its percent escapes ("%20", "%C3%A9") decoded to the bytes
// they stand for; a "%" not followed by two hex digits stays as it is, and
// "+" stays "+".
std::string PercentDecoded(std::string_view text);
