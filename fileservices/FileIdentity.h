#pragma once

#include <cstdint>

// What tells a file from every other on its system, whatever its names: the
// device and the inode number on POSIX systems; on Windows the volume's
// serial number and the file's index there.
struct FileIdentity {
    uint64_t Device = 0;
    uint64_t Number = 0;

    bool operator==(const FileIdentity&) const = default;
};
