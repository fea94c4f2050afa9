#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A program that links RefusedSystemCalls.cpp defines renameat2, linkat,
// unlinkat, read and operator new itself, so the file services call these
// stand-ins: they refuse or fall short as a file system without
// RENAME_NOREPLACE (NFS, some FUSE mounts) or without hard links too (vfat,
// exfat), a failing disk or a full memory would, or pass on to the system.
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

    // Another program's act right after each link or unlink, refused or not,
    // which names the call: "linkat" or "unlinkat".
    void (*Meanwhile)(std::string_view call) = nullptr;
};

// Set before any other global, since operator new may be asked for memory
// while the program starts.
extern Refusals Refuse;
