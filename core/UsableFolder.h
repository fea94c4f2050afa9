#pragma once

#include "fileservices/FileServices.h"

#include <memory>
#include <string>

// Holds a folder the run works in, right after its check, so that every
// path built on it stays in the folder that passed: an existing folder
// whose path does not end in a lead byte, since the "\" added after it
// would become that character's second byte, and the paths built on it
// would name files beside the folder instead of in it. Null when the check
// fails, or the folder is gone before it is held.
std::unique_ptr<FolderHold> HoldUsableFolder(const std::string& folderPath, FileServices& files);
