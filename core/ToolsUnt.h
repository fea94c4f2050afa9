#pragma once

#include "fileservices/CodePage.h"

#include <string>

// The path with one "\" at its end: added unless its last character, read
// in the code page, already is one.
std::string AddBackslash(const std::string& path, const CodePage& codePage);
