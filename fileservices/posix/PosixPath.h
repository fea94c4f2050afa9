#pragma once

// Paths on POSIX systems as the file services and the folder services hand
// them to the system.

#include "fileservices/CodePage.h"

#include <string>
#include <string_view>

// Every "\" becomes "/", except the second byte of a double-byte character.
std::string NativePath(std::string_view path, const CodePage& ansi);

// The process's current folder; empty when the system can't tell.
std::string CurrentFolderPath();

// The current folder and the path joined, with "." and ".." resolved by
// name alone, as the message of a failed open shows it.
std::string AbsolutePathByName(const std::string& path);
