#pragma once

#include <string>

// The path with one "\" at its end: added unless its last byte already is one.
std::string AddBackslash(const std::string& path);
