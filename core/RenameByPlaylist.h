#pragma once

#include "core/RunLog.h"
#include "fileservices/FileServices.h"

#include <memory>
#include <string>
#include <string_view>

// A track number as the new names and the log show it: at least two digits,
// "00" for anything below zero.
std::string IndexText(int n);

// The name a file gets with its number: "01 - Song.mp3".
std::string NumberedName(int index, std::string_view name);

// A name that would reach outside the folder: "/" separates folders on
// every system the run serves, and "." or ".." would be the folder itself
// or its parent.
bool LeavesFolder(std::string_view name);

// Holds a folder the run works in, right after its check, so that every
// path built on it stays in the folder that passed: an existing folder
// whose path does not end in a lead byte, since the "\" added after it
// would become that character's second byte, and the paths built on it
// would name files beside the folder instead of in it. Null when the check
// fails, or the folder is gone before it is held.
std::unique_ptr<FolderHold> HoldUsableFolder(const std::string& folderPath, FileServices& files);

// Renames every file the playlist lists and the folder holds, so that its
// name begins with its running number: "Song.mp3" becomes "01 - Song.mp3".
// Writes one log line per entry; bad paths are a log line too. Lets the
// playlist's FileOpenError through and raises nothing of its own.
void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files = PlatformFileServices());
