#pragma once

#include "tests/support/TempFolder.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The file systems a USB stick or an SD card comes with.
enum class StickFormat { Fat32, Exfat };

// The smallest sticks in megabytes: below 65,525 clusters (of 512 bytes) a
// FAT is FAT16 by the standard, which mtools holds to; mkfs.exfat makes
// none smaller.
constexpr int SmallestFat32 = 33, SmallestExfat = 3;

// A small image of a freshly formatted stick, mounted through FUSE (the
// kernel's own drivers may not be loadable): FAT32 through fusefat, exFAT
// through exfat-fuse, on a loop device where it runs as root (it wants a
// block device then). Unmounted when it goes, whatever the test did.
class Stick {
public:
    Stick(StickFormat format, int megabytes);
    Stick(const Stick&) = delete;
    Stick& operator=(const Stick&) = delete;
    ~Stick();

    // The mounted stick's root.
    const std::string& Root() const { return MountPoint; }

    // The names in a folder of the stick ("" for its root, "/" between
    // folders) in the order its entries stand on the device, which is the
    // order a car stereo plays them in. Reads the image, so the stick is
    // unmounted first and stays so.
    std::vector<std::string> OnDiskOrder(const std::string& folder);

    // A file's bytes on a FAT32 stick's image ("/" between folders), read
    // by mtype; unmounts the stick as OnDiskOrder does.
    std::string ReadOnImage(const std::string& path);

    void Unmount();

    // Why no stick can be made here (no /dev/fuse, or a program missing),
    // or nothing when it can.
    static std::optional<std::string> Unavailable(StickFormat format);

private:
    const StickFormat Format;
    TempFolder Scratch;
    const std::string Image, MountPoint;
    std::string Device;   // the loop device, or the image itself
    pid_t Driver = -1;    // the FUSE file system, kept in the foreground
    bool Mounted = false;
};

// For a case's SetUp: where no stick of the format can be made, the case
// is skipped with the reason, except under CI, which installs what sticks
// need and runs as root, where it fails.
void RequireStick(StickFormat format);
