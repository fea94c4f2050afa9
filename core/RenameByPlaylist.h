#pragma once

#include "core/RunLog.h"
#include "fileservices/FileServices.h"

#include <string>

// A track number as the new names and the log show it: at least two digits,
// "00" for anything below zero.
std::string IndexText(int n);

// Renames every file the playlist lists and the folder holds, so that its
// name begins with its running number: "Song.mp3" becomes "01 - Song.mp3".
// Writes one log line per entry; bad paths are a log line too. Lets the
// playlist's FileOpenError through and raises nothing of its own.
void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files = PlatformFileServices());
