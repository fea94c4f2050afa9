#pragma once

// A program that links RefusedSystemCalls.cpp defines renameat2 and link
// itself, so the file services call these stand-ins: they refuse as a file
// system without RENAME_NOREPLACE (NFS, some FUSE mounts) or without hard
// links too (vfat, exfat) would, or pass on to the kernel.
struct Refusals {
    int Renameat2 = 0; // errno, or 0 to pass on
    int Link = 0;
};

extern Refusals Refuse;
