#pragma once

#include <map>
#include <string>

// The small audio files that make-fixtures made, by name, with their bytes.
const std::map<std::string, std::string>& Fixtures();
