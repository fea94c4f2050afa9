#pragma once

// What the POSIX file services share with their rename without replacing:
// the held folder, and where the system is to find a path.

#include "fileservices/FileServices.h"
#include "fileservices/posix/PosixSystem.h"

#include <fcntl.h>

#include <string>
#include <vector>

// What a folder's file system has refused once, and so is not asked again:
// renames that refuse to replace (RENAME_NOREPLACE; NFS, FUSE mounts such
// as ntfs-3g), and hard links (FAT, exFAT, SMB).
struct RefusedCalls {
    bool NoReplace = false;
    bool Links = false;
};

// The held folder's descriptor, opened as a place in the file system only
// (O_PATH): that takes no right to list the folder, as working in it by
// name takes none. The services find the paths that begin with the prefix
// of a hold that lives in its folder, and keep there what its file system
// refused.
class PosixFolderHold final : public FolderHold {
public:
    PosixFolderHold(std::vector<PosixFolderHold*>& living, int fd, const std::string& prefix)
        : FolderHold(prefix), Living(living), Fd(fd)
    {
        Living.push_back(this);
    }
    ~PosixFolderHold() override { std::erase(Living, this); }

    size_t LongestNameInBytes() const override;
    std::vector<std::string> Names() const override;

    int Folder() const { return Fd.Get(); }

    RefusedCalls Refused;

private:
    std::vector<PosixFolderHold*>& Living;
    UniqueFd Fd;
};

// Where the system is to find a path: a path directly inside a held folder
// as its name beside the folder's descriptor, where the name points into
// the path asked about; any other path as it is.
class Location {
public:
    Location(PosixFolderHold& hold, const char* name) : Hold(&hold), Folder(hold.Folder()), Path(name) {}
    explicit Location(std::string nativePath) : Native(std::move(nativePath)), Path(Native.c_str()) {}
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

private:
    const std::string Native;

public:
    PosixFolderHold* const Hold = nullptr;
    const int Folder = AT_FDCWD;
    const char* const Path;
};
