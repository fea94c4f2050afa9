#pragma once

#include "fileservices/CodePage.h"

#include <optional>
#include <string>
#include <string_view>

// The system's text, in which the run names files: on POSIX systems the
// character set of the locale that the environment names (LC_ALL, LC_CTYPE,
// LANG); the C locale's ASCII counts as UTF-8 there, since file names are
// UTF-8 bytes whatever the locale. On Windows it is UTF-8, which the file
// services give the wide functions, so that every name a folder holds can
// be reached; the ANSI code page is only the text of 8-bit playlists and of
// their logs (EightBitCodePage).

// Its double-byte characters.
CodePage SystemCodePage();

// It is UTF-8: a locale whose character set is UTF-8 (the C locale's too),
// and always on Windows.
bool SystemTextIsUtf8();

// The text of a playlist or a log that is not marked as Unicode: the
// system's text on POSIX systems, the ANSI code page on Windows.
CodePage EightBitCodePage();
bool EightBitTextIsUtf8();
// It is the system's text itself, as on POSIX systems, needing no conversion.
bool EightBitTextIsSystemText();

// The ANSI code page's number, as messages name it ("1252"); empty on POSIX
// systems, where 8-bit text is the system's own.
std::string EightBitCodePageName();

// An 8-bit text as the system's text, exactly: none where a byte is no
// character of the code page. The system's text as 8-bit text, exactly:
// none where the code page lacks a character, never a look-alike that it
// has. Both pass the text as it is on POSIX systems.
std::optional<std::string> EightBitToSystem(std::string_view text);
std::optional<std::string> SystemToEightBit(std::string_view text);

// A UTF-8 text as the system's 8-bit text, and back. A character that the
// code page lacks becomes "?", never a look-alike that it has (Windows'
// best fit would make "..\" of the fullwidth "．．＼"); a byte that is no
// character there becomes U+FFFD (on Windows, the code page's own
// stand-in). Under UTF-8 the bytes pass as they are.
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);

// A path in UTF-8 as the system's 8-bit text, only if the code page holds
// every character of it: a path that it can't hold is none, so that no path
// names another file than the one given.
std::optional<std::string> Utf8ToAnsiPath(std::string_view utf8);

#ifdef _WIN32
// A path in UTF-16, as Windows hands it over, in UTF-8: none where it is no
// Unicode text, as a lone surrogate is not.
std::optional<std::string> WideToAnsiPath(std::wstring_view wide);
#endif
