#include "core/SourceFinder.h"

#include "fileservices/PathNames.h"

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using Fault = EntryReason::Fault;

// An entry's line and the path a player reads in it, from the playlist's
// folder or as it stands; or, with no path, why it names no file.
struct PlayerPathCase {
    const char* Says;
    std::string Line;
    bool FromPlaylist;
    std::string Path;
    Fault Why;
};

class PlayerPathTest : public testing::TestWithParam<PlayerPathCase> {};

// No file is there at any of the paths, so each is one read and not found.
TEST_P(PlayerPathTest, IsTheFileAPlayerReadsInTheEntry)
{
    const TempFolder temp;
    const std::string playlist = temp / "list.m3u";
    FileServices& files = PlatformFileServices();
    Spellings names(PlaylistEncoding::CodePage, files.AnsiCodePage());
    SourceFinder finder(files, playlist, nullptr, names);
    const std::string& line = GetParam().Line;
    const Entry entry{line, EntryFileName(line, files.AnsiCodePage())};
    EntryReason why;
    const std::string folder = GetParam().FromPlaylist ? std::string(FolderOf(playlist, files.AnsiCodePage())) : "";
    EXPECT_EQ(finder.PathOf(entry, why).value_or(""), GetParam().Path.empty() ? "" : folder + GetParam().Path);
    const Source source = finder.Find(entry);
    EXPECT_EQ(source.Missing.Why, GetParam().Why);
    EXPECT_FALSE(source.Size);
}

// Apart from the suite, since its rows differ by system.
const PlayerPathCase PlayerPathCases[] = {
    {"a path from the playlist's folder", "sub/a.mp3", true, "sub/a.mp3", Fault::NoSuchFile},
    {"an absolute path", "/music/a.mp3", false, "/music/a.mp3", Fault::NoSuchFile},
    {"an address, its escapes decoded", "file:///music/a%20b.mp3", false, "/music/a b.mp3", Fault::NoSuchFile},
    {"an address of this machine, its scheme in any case", "FILE://localhost/music/a.mp3", false, "/music/a.mp3",
        Fault::NoSuchFile},
    {"an address with a zero byte", "file:///music/a%00.mp3", false, "", Fault::NoFileName},
    {"a folder's path", "music/", false, "", Fault::NoFileName},
    {"a path to a folder's parent", "/music/..", false, "", Fault::NoFileName},
#ifdef _WIN32
    {"a drive's path", "C:\\music\\a.mp3", false, "C:\\music\\a.mp3", Fault::NoSuchFile},
    {"an address on a drive", "file:///C:/music/a.mp3", false, "C:/music/a.mp3", Fault::NoSuchFile},
    {"a device's name, which Windows finds in every folder", "AUX", false, "", Fault::NoFileName},
    {"a device's name with an extension, in a folder", "C:\\music\\COM1.mp3", false, "", Fault::NoFileName},
    {"a name Windows drops a dot from", "C:\\music\\a.mp3.", false, "", Fault::NoFileName},
#else
    {"a drive's path", "C:\\music\\a.mp3", false, "", Fault::WindowsPath},
    {"an address on a drive", "file:///C:/music/a.mp3", false, "/C:/music/a.mp3", Fault::NoSuchFile},
    {"an address of another host", "file://server/music/a.mp3", false, "", Fault::NoFileName},
#endif
};

INSTANTIATE_TEST_SUITE_P(Lines, PlayerPathTest, testing::ValuesIn(PlayerPathCases), CaseName());
