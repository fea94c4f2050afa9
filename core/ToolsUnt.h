#pragma once

#include "fileservices/CodePage.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The path with one "\" at its end: added unless its last character, read
// in the code page, already is one, or unless it is a bare drive on Windows
// ("C:", whose current folder a name follows directly).
std::string AddBackslash(const std::string& path, const CodePage& codePage);

// The pieces one after the other, in one string of just their size: a name,
// and so a path or a log line, may be as long as a whole playlist.
std::string Joined(std::initializer_list<std::string_view> pieces);
