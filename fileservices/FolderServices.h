#pragma once

#include "fileservices/CodePage.h"

#include <string>
#include <vector>

// What the folder chooser needs of the system: the process's current
// folder, the drives, and new folders. Paths are 8-bit strings in Windows
// form, as the file services take them.
class FolderServices {
public:
    virtual ~FolderServices() = default;

    // The process's current folder, against which relative paths count.
    virtual std::string CurrentFolder() = 0;
    virtual bool SetCurrentFolder(const std::string& path) = 0;

    // The roots of the drives the system has ("C:\", "D:\", ...), or on
    // POSIX those of the mounted volumes.
    virtual std::vector<std::string> Drives() = 0;

    // Creates the folder with every missing folder above it. True when the
    // path names a folder afterwards.
    bool CreateFolderWithParents(const std::string& path);

protected:
    explicit FolderServices(const CodePage& ansi) : Ansi(ansi) {}

    // The code page the paths are in, which parts them into their folders.
    const CodePage Ansi;

private:
    // Creates the one folder, the one above it there already. A failure
    // tells nothing: the folder may have been there before.
    virtual void CreateFolder(const std::string& path) = 0;
    virtual bool IsFolder(const std::string& path) = 0;
};

// The folder services of the system the program runs on, reading paths in
// the system's ANSI code page.
FolderServices& PlatformFolderServices();

// The folders a path goes through, from the top down and ending with the
// path itself: each part up to a "\" or "/", except one that is the second
// byte of a double-byte character. A root keeps its separator: "/", "C:\".
std::vector<std::string> FoldersOnTheWay(const std::string& path, const CodePage& ansi);
