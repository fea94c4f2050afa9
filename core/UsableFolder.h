#pragma once

#include "core/RunReasons.h"
#include "fileservices/FileServices.h"

#include <memory>
#include <string>

// A run's playlist must be there and be no folder.
RunRefusal PlaylistRefusal(const std::string& playlistPath, FileServices& files);

// The folder a run works in, held right after its check, so that every
// path built on it stays in the folder that passed; or why it did not.
struct UsableFolder {
    std::unique_ptr<FolderHold> Hold; // null when refused
    std::string Path;                 // as the log names it
    RunRefusal Refusal = RunRefusal::None;
};

// Checks and holds the folder: an existing folder whose path does not end
// in a lead byte, since the "\" added after it would become that
// character's second byte, and the paths built on it would name files
// beside the folder instead of in it. With `absolute`, the folder is named
// by its absolute path, so that a log names the one folder worked in
// wherever it is read.
UsableFolder HoldUsableFolder(const std::string& folderPath, FileServices& files, bool absolute = false);
