#pragma once

#include <stdexcept>
#include <string>

// The playlist exists but can't be opened for reading.
class FileOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a FileOpenError: the absolute path and the system's reason,
// which loses its trailing blanks, control characters and periods.
std::string OpenErrorText(const std::string& absolutePath, std::string reason);

// The text of a FileOpenError for standard input, with the system's reason.
std::string StandardInputErrorText(std::string reason);
