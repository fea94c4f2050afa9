#pragma once

#include "core/IndexText.h"
#include "core/RunLog.h"
#include "fileservices/FileServices.h"

#include <string>

// Stands for the digits of a playlist's count of entries, so that the last
// number has no more digits than the first.
inline constexpr int DigitsOfTheCount = 0;

// How a run numbers beyond the window's way, which is the default.
struct NumberingOptions {
    // The fewest digits of a number, from 2 to 9, or DigitsOfTheCount (and
    // still at least 2).
    int Digits = FewestDigits;
    // An entry whose file is not in the folder, but is there once with
    // numbers in front of its name, takes part as that file; every file
    // that takes part ends up with its new number alone in front of its
    // name, and nothing is replaced on the way.
    bool Renumber = false;
};

// Renames every file the playlist lists and the folder holds, so that its
// name begins with its running number: "Song.mp3" becomes "01 - Song.mp3".
// Writes one log line per entry; bad paths are a log line too. Lets the
// playlist's FileOpenError through and raises nothing of its own.
void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files = PlatformFileServices(), const NumberingOptions& options = {});
