#pragma once

#include "core/RunLog.h"
#include "fileservices/FileServices.h"

#include <string>

// Renames every file the playlist lists and the folder holds, so that its
// name begins with its running number: "Song.mp3" becomes "01 - Song.mp3".
// Writes one log line per entry; bad paths are a log line too. Lets the
// playlist's FileOpenError through and raises nothing of its own.
void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files = PlatformFileServices());
