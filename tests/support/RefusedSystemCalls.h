#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <sys/types.h>

// How often the file services made each call, refused or not.
struct CallCounts {
    int Renameat2 = 0;
    int Link = 0;
    int Unlink = 0;
    int Rename = 0; // renameat, which may replace
};

// A program that links RefusedSystemCalls.cpp defines renameat2, linkat,
// unlinkat, renameat, read, geteuid and operator new itself, so the file
// services call these stand-ins: they refuse or fall short as a file system
// without RENAME_NOREPLACE (NFS, some FUSE mounts) or without hard links too
// (vfat, exfat), a failing disk or a full memory would, or pass on to the
// system.
struct Refusals {
    int Renameat2 = 0; // errno, or 0 to pass on
    int Link = 0;
    int Unlink = 0;

    // The bytes read may still give in all; then read fails with ReadError,
    // or finds the end of the file when that is 0. None: no end of its own.
    std::optional<size_t> ReadStopsAfter{};
    int ReadError = 0;
    size_t ReadPiece = 0; // the most bytes one read gives, 0 for no limit

    size_t MemoryLimit = 0; // a larger allocation fails; 0 for no limit

    // Another program's act, or the program's end, right before and right
    // after each of the calls that change names, refused or not: "renameat2",
    // "linkat", "unlinkat" or "renameat".
    void (*Around)(std::string_view call, bool made) = nullptr;

    // Where given, Link refuses only the links to this new name, as ntfs-3g
    // refuses a name Windows can't hold, or protected_hardlinks a file.
    const char* LinkRefusedTo = nullptr;

    // The effective user the program is told it runs as, where given.
    std::optional<uid_t> Euid{};

    CallCounts Made{};
};

// Set before any other global, since operator new may be asked for memory
// while the program starts.
extern Refusals Refuse;
