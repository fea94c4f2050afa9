#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

// A Windows console shows bytes in its own code page, the OEM one, so a line
// of 8-bit text in the ANSI code page, or of UTF-8, goes to it as its
// characters, in UTF-16: writes the line and its break, and tells whether it
// could. None where the stream is no console (a file or a pipe, and any
// stream on POSIX systems), which takes the line's bytes as they are.
std::optional<bool> WriteConsoleLine(std::FILE* stream, std::string_view line, bool utf8);

// Whether the stream is a terminal, or on Windows a console, which a
// line shown in place suits.
bool IsTerminal(std::FILE* stream);
