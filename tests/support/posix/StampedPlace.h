#pragma once

#include "fileservices/FileServices.h"

#include <filesystem>
#include <optional>
#include <string>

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
