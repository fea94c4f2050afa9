#pragma once

// The run's hold on its folder on Windows.

#include "fileservices/FileServices.h"
#include "fileservices/windows/WindowsSystem.h"

#include <windows.h>

#include <string>
#include <vector>

// A handle on the folder that shares reading and writing but not deleting:
// while it is open, the folder can't be renamed or removed, so the paths
// that begin with its path keep naming the folder that was checked.
class WindowsFolderHold final : public FolderHold {
public:
    WindowsFolderHold(HANDLE folder, const std::string& prefix) : FolderHold(prefix), Folder(folder) {}

    // NTFS, FAT and exFAT take 255 UTF-16 units in a name, and no ANSI code
    // page spends more than 3 bytes on one.
    size_t LongestNameInBytes() const override { return 3 * 255; }

    std::vector<std::string> Names() const override;

private:
    UniqueHandle Folder;
};
