#pragma once

// What the system says of paths as a whole.

#include "fileservices/CodePage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The absolute path of what the path names from the current folder, as the
// system resolves it, so that it names the same from any folder. Nothing
// when the system can't tell, or when that path can't be written in Windows
// form here (a POSIX folder whose name holds a "\").
std::optional<std::string> AbsolutePath(const std::string& path, const CodePage& ansi);

// The length, in bytes, of the longest path the system takes: a longer one
// names nothing.
size_t LongestPathInBytes();

// The separator the system writes between a path's names, as AbsolutePath
// gives them: "/" on POSIX systems, "\" on Windows.
std::string_view SystemSeparator();

// The path names the same from any current folder: one that begins with a
// separator on POSIX systems; a drive's "C:\..." or a share's "\\server\..."
// on Windows.
bool IsAbsolutePath(std::string_view path);

// The folder where the program keeps what it could always find out again,
// to save the time that takes: $XDG_CACHE_HOME/quorvane, or else
// ~/.cache/quorvane, as the XDG base directories have it; nothing where
// neither is set, and on Windows, whose file services stamp no file.
std::optional<std::string> CacheFolder();
