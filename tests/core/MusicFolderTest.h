#pragma once

#include "core/RenameByPlaylist.h"
#include "core/RunLog.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;
using Listing = std::map<std::string, std::string>;

// A folder "music" with the files to number, and a playlist beside it.
class MusicFolderTest : public testing::Test {
protected:
    std::string Folder() const { return Temp / "music"; }
    std::string Playlist() const { return Temp / "list.m3u"; }

    void AddFiles(const Lines& names) const
    {
        std::filesystem::create_directories(Temp / "music");
        for (const auto& name : names)
            Temp.Write("music/" + name, "content of " + name);
    }

    // The run's log, which it clears of what was there before.
    Lines Run(const std::string& playlist, FileServices& files = PlatformFileServices(),
        const NumberingOptions& options = {}) const
    {
        Temp.Write("list.m3u", playlist);
        StringListLog log;
        log.Append("left from before");
        RenameByPlaylist(Playlist(), Folder(), log, files, options);
        return log.Lines;
    }

    // The folder's files, by name, with their content.
    Listing Music() const
    {
        Listing music;
        for (const auto& [name, content] : Temp.Listing())
            if (name.starts_with("music/"))
                music[name.substr(6)] = content;
        return music;
    }

    Lines Header() const { return {"Renaming inside \"" + Folder() + "\"", ""}; }

    TempFolder Temp;
};
