#pragma once

// Paths on Windows as the system itself makes them whole.

#include <optional>
#include <string>

// The path made absolute by name, as the system itself makes it on opening.
std::optional<std::string> FullPath(const std::string& path);

// The path by which the system reaches the file or folder, every link on
// the way followed, in the form "\\?\C:\...".
std::optional<std::string> FinalPath(const std::string& path);
