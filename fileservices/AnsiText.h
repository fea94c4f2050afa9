#pragma once

#include "fileservices/CodePage.h"

#include <optional>
#include <string>
#include <string_view>

// The system's 8-bit text: the ANSI code page on Windows. On POSIX systems
// the character set of the locale that the environment names (LC_ALL,
// LC_CTYPE, LANG) stands for it; the C locale's ASCII counts as UTF-8 there,
// since file names are UTF-8 bytes whatever the locale.

// Its double-byte characters.
CodePage SystemCodePage();

// It is UTF-8: a locale whose character set is UTF-8 (the C locale's too),
// or the ANSI code page 65001.
bool SystemTextIsUtf8();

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
// The same of a path in UTF-16, as Windows hands it over.
std::optional<std::string> WideToAnsiPath(std::wstring_view wide);

// The system's 8-bit text in UTF-16, as Windows' wide functions take it.
std::wstring AnsiToWide(std::string_view ansi);
#endif
