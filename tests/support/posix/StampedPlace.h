#pragma once

#include "fileservices/FileServices.h"

#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A folder whose files the file services stamp (FolderHold::StampOf): the
// system's temporary folder where its file system keeps true change times,
// or else /dev/shm, a tmpfs; nothing where neither does.
inline std::optional<std::filesystem::path> StampedPlace()
{
    for (const std::filesystem::path& place : {std::filesystem::temp_directory_path(), std::filesystem::path("/dev/shm")})
        if (const auto hold = PlatformFileServices().HoldFolder(place.string() + "/"); hold && hold->FolderStamp())
            return place;
    return std::nullopt;
}

// Why no file is stamped here, or nothing where files can be.
inline std::optional<std::string> StampsUnavailable()
{
    if (StampedPlace())
        return std::nullopt;
    return "no temporary folder here keeps true change times (ext4, XFS, Btrfs, F2FS, tmpfs)";
}

// Waits until the clock the kernel stamps changes with has passed the
// change times of the paths, so that a change made after it gives them
// later ones: within one tick of that clock, or one second of a file
// system that keeps whole seconds alone, two changes share a time.
inline void UntilTheClockPasses(const std::vector<std::filesystem::path>& paths)
{
    timespec latest{};
    for (const auto& path : paths) {
        struct stat info;
        if (lstat(path.c_str(), &info) == 0) {
            timespec changed = info.st_ctim;
            if (changed.tv_nsec == 0) // whole seconds: the next must begin
                changed.tv_nsec = 999999999;
            if (changed.tv_sec > latest.tv_sec || (changed.tv_sec == latest.tv_sec && changed.tv_nsec > latest.tv_nsec))
                latest = changed;
        }
    }
    for (timespec now{}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0
         && (now.tv_sec < latest.tv_sec || (now.tv_sec == latest.tv_sec && now.tv_nsec <= latest.tv_nsec));)
        std::this_thread::yield();
}
