#include "core/RenameByPlaylist.h"

#include "tests/core/ExistenceTest.h"
#include "tests/support/FaultInjectingFileServices.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Listing = std::map<std::string, std::string>;

// A folder "music" with the files to number, and a playlist beside it.
class RenameByPlaylistTest : public testing::Test {
protected:
    std::string Folder() const { return Temp / "music"; }
    std::string Playlist() const { return Temp / "list.m3u"; }

    void AddFiles(const Lines& names) const
    {
        for (const auto& name : names)
            Temp.Write("music/" + name, "content of " + name);
    }

    Lines Run(const std::string& playlist, FileServices& files = PlatformFileServices()) const
    {
        Temp.Write("list.m3u", playlist);
        StringListLog log;
        log.Append("left from before");
        RenameByPlaylist(Playlist(), Folder(), log, files);
        return log.Lines;
    }

    Listing Music() const
    {
        Listing music;
        for (const auto& [name, content] : Temp.Listing())
            if (name.rfind("music/", 0) == 0)
                music[name.substr(6)] = content;
        return music;
    }

    Lines Header() const { return {"Renaming inside \"" + Folder() + "\"", ""}; }

    TempFolder Temp;
};

TEST_F(RenameByPlaylistTest, NumbersTheListedFilesInPlaylistOrder)
{
    AddFiles({"a.mp3", "c.mp3", "other.mp3"});
    const Lines log = Run("#EXTM3U\r\nC:\\Music\\a.mp3\r\nb.mp3\r\nc.mp3\r\n");

    Lines expected = Header();
    expected.insert(expected.end(), {
        "o -> \"a.mp3\" got index 01",
        "x -> \"b.mp3\" could not be found or renamed",
        "o -> \"c.mp3\" got index 02"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Music(), (Listing{
        {"01 - a.mp3", "content of a.mp3"},
        {"02 - c.mp3", "content of c.mp3"},
        {"other.mp3", "content of other.mp3"}}));
}

TEST_F(RenameByPlaylistTest, CommentsAndEmptyLinesRenameNothing)
{
    AddFiles({"a.mp3"});
    EXPECT_EQ(Run("#EXTM3U\n\n#EXTINF:1,a\n#a.mp3\n"), Header());
    EXPECT_EQ(Music(), (Listing{{"a.mp3", "content of a.mp3"}}));
}

TEST_F(RenameByPlaylistTest, AFailedEntryKeepsItsNumberForTheNext)
{
    // D's target exists; B is missing; a hidden file and a folder are not
    // found; A listed again, or from another folder, is gone once renamed.
    AddFiles({"A", "C", "D", "01 - D", "E", ".hidden"});
    HideFile(Temp / "music/.hidden");
    fs::create_directory(Temp / "music/sub");
    const Lines log = Run("D\nB\n.hidden\nsub\nA\nA\nX:\\Other\\A\nC\nE\n");

    Lines expected = Header();
    expected.insert(expected.end(), {
        "x -> \"D\" could not be found or renamed",
        "x -> \"B\" could not be found or renamed",
        "x -> \".hidden\" could not be found or renamed",
        "x -> \"sub\" could not be found or renamed",
        "o -> \"A\" got index 01",
        "x -> \"A\" could not be found or renamed",
        "x -> \"A\" could not be found or renamed",
        "o -> \"C\" got index 02",
        "o -> \"E\" got index 03"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Music(), (Listing{
        {".hidden", "content of .hidden"},
        {"01 - A", "content of A"},
        {"01 - D", "content of 01 - D"},
        {"02 - C", "content of C"},
        {"03 - E", "content of E"},
        {"D", "content of D"},
        {"sub", "<dir>"}}));
}

TEST_F(RenameByPlaylistTest, NeverReplacesAnExistingTarget)
{
    AddFiles({"Song.mp3", "Next.mp3"});
    Temp.Write("music/01 - Song.mp3", "from an earlier run");
    const Lines log = Run("Song.mp3\nNext.mp3\n");

    EXPECT_EQ(log[2], "x -> \"Song.mp3\" could not be found or renamed");
    EXPECT_EQ(log[3], "o -> \"Next.mp3\" got index 01");
    EXPECT_EQ(Music(), (Listing{
        {"01 - Next.mp3", "content of Next.mp3"},
        {"01 - Song.mp3", "from an earlier run"},
        {"Song.mp3", "content of Song.mp3"}}));
}

TEST_F(RenameByPlaylistTest, NumbersGrowPastTwoDigits)
{
    std::string playlist;
    for (int i = 1; i <= 100; ++i) {
        AddFiles({"t" + std::to_string(i)});
        playlist += "t" + std::to_string(i) + "\n";
    }
    const Lines log = Run(playlist);
    EXPECT_EQ(log[2 + 8], "o -> \"t9\" got index 09");
    EXPECT_EQ(log[2 + 9], "o -> \"t10\" got index 10");
    EXPECT_EQ(log[2 + 99], "o -> \"t100\" got index 100");
    EXPECT_TRUE(fs::exists(Temp / "music/100 - t100"));
}

TEST_F(RenameByPlaylistTest, ASecondRunFindsNoneOfTheRenamedFiles)
{
    AddFiles({"a", "b"});
    Run("a\nb\n");
    Lines expected = Header();
    expected.insert(expected.end(), {
        "x -> \"a\" could not be found or renamed", "x -> \"b\" could not be found or renamed"});
    EXPECT_EQ(Run("a\nb\n"), expected);
    EXPECT_EQ(Music(), (Listing{{"01 - a", "content of a"}, {"02 - b", "content of b"}}));
}

TEST_F(RenameByPlaylistTest, ARefusedRenameDoesNotMoveTheCounter)
{
    AddFiles({"a", "b", "c"});
    FaultInjectingFileServices files(PlatformFileServices(), {"b"});
    Lines expected = Header();
    expected.insert(expected.end(), {
        "o -> \"a\" got index 01", "x -> \"b\" could not be found or renamed", "o -> \"c\" got index 02"});
    EXPECT_EQ(Run("a\nb\nc\n", files), expected);
    EXPECT_EQ(Music(), (Listing{{"01 - a", "content of a"}, {"02 - c", "content of c"}, {"b", "content of b"}}));
}

TEST_F(RenameByPlaylistTest, ATrailingBackslashOnTheFolderAddsNoSecond)
{
    AddFiles({"a"});
    Temp.Write("list.m3u", "a\n");
    StringListLog log;
    RenameByPlaylist(Playlist(), Folder() + "\\", log);
    EXPECT_EQ(log.Lines, (Lines{"Renaming inside \"" + Folder() + "\\\"", "", "o -> \"a\" got index 01"}));
}

TEST_F(RenameByPlaylistTest, BackslashesSeparateFoldersInBothPaths)
{
    AddFiles({"a"});
    Temp.Write("list.m3u", "a\n");
    auto windowsForm = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    StringListLog log;
    RenameByPlaylist(windowsForm(Playlist()), windowsForm(Folder()), log);
    EXPECT_EQ(log.Lines.back(), "o -> \"a\" got index 01");
}

TEST_F(RenameByPlaylistTest, NothingOutsideTheFolderIsTouched)
{
    // Were "sub/a" taken as a path, it would move into "01 - sub".
    AddFiles({"sub/a", "a"});
    fs::create_directory(Temp / "music/01 - sub");
    Temp.Write("outside", "outside");
    // Windows drops trailing dots and blanks: "..." and ".. " name the folder
    // and its parent there.
    Temp.Write("list.m3u", "sub/a\nC:\\../outside\nX:\\.\nX:\\..\nX:\\\nX:\\...\nX:\\.. \n");
    const Listing before = Temp.Listing();

    StringListLog log;
    RenameByPlaylist(Playlist(), Folder(), log);
    Lines expected = Header();
    for (const char* name : {"sub/a", "../outside", ".", "..", "", "...", ".. "})
        expected.push_back("x -> \"" + std::string(name) + "\" could not be found or renamed");
    EXPECT_EQ(log.Lines, expected);
    EXPECT_EQ(Temp.Listing(), before);
}

TEST_P(ExistenceTest, RenamesWhatItFinds)
{
    TempFolder temp;
    const ExistenceCase& row = GetParam();
    row.Make(temp, "music/" + row.File);
    temp.Write("list.m3u", row.Entry + "\n");
    const bool found = row.Expect == ExistenceCase::Found
        || (row.Expect == ExistenceCase::FoundWhereCaseIgnored && temp.IgnoresLetterCase());
    Listing expected = temp.Listing();
    if (found) {
        expected["music/01 - " + row.Entry] = expected["music/" + row.File];
        expected.erase("music/" + row.File);
    }

    StringListLog log;
    RenameByPlaylist(temp / "list.m3u", temp / "music", log);
    EXPECT_EQ(log.Lines.back(), found ? "o -> \"" + row.Entry + "\" got index 01"
                                      : "x -> \"" + row.Entry + "\" could not be found or renamed");
    EXPECT_EQ(temp.Listing(), expected);
}

static void MakeReadOnlyFile(const TempFolder& temp, const std::string& name)
{
    MakeFile(temp, name);
    fs::permissions(temp / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
}

static void MakeHiddenFile(const TempFolder& temp, const std::string& name)
{
    MakeFile(temp, name);
    HideFile(temp / name);
}

static void MakeFolder(const TempFolder& temp, const std::string& name) { fs::create_directories(temp / name); }

INSTANTIATE_TEST_SUITE_P(Everywhere, ExistenceTest, testing::Values(
    ExistenceCase{"a plain file is found", MakeFile, "a.mp3", "a.mp3", ExistenceCase::Found},
    ExistenceCase{"a read-only file is found", MakeReadOnlyFile, "a.mp3", "a.mp3", ExistenceCase::Found},
    ExistenceCase{"a hidden file is not found", MakeHiddenFile, ".a.mp3", ".a.mp3", ExistenceCase::NotFound},
    ExistenceCase{"a folder is not found", MakeFolder, "a.mp3", "a.mp3", ExistenceCase::NotFound},
    ExistenceCase{"a missing file is not found", MakeFile, "other.mp3", "a.mp3", ExistenceCase::NotFound},
    ExistenceCase{"other letter case is found where the file system ignores case", MakeFile, "Song.mp3",
        "SONG.MP3", ExistenceCase::FoundWhereCaseIgnored},
    ExistenceCase{"a wildcard renames nothing", MakeFile, "a.mp3", "*.mp3", ExistenceCase::NotFound},
    ExistenceCase{"a one-letter wildcard renames nothing", MakeFile, "a.mp3", "?.mp3", ExistenceCase::NotFound}),
    CaseName());

TEST_F(RenameByPlaylistTest, DoubleByteNamesKeepTheirTrailBackslash)
{
    // In Shift_JIS, 0x95 0x5C is one character whose second byte is "\".
    if (!TakesPathsIn(CodePage::ShiftJis()))
        GTEST_SKIP() << "the system's code page is not Shift_JIS";
    const std::string name = "\x95\\.mp3";
    AddFiles({name});
    const auto files = CreatePlatformFileServices(CodePage::ShiftJis());
    Lines expected = Header();
    expected.push_back("o -> \"" + name + "\" got index 01");
    EXPECT_EQ(Run("C:\\Music\\" + name + "\n", *files), expected);
    EXPECT_EQ(Music(), (Listing{{"01 - " + name, "content of " + name}}));
}

TEST_F(RenameByPlaylistTest, AFolderPathEndingInALeadByteIsRefused)
{
    // With the "\" added, "music" 0x95 would read as "music" and one
    // character: a file beside the folder, not in it.
    if (!TakesPathsIn(CodePage::ShiftJis()))
        GTEST_SKIP() << "the system's code page is not Shift_JIS";
    fs::create_directory(Temp.Path() / "music\x95");
    Temp.Write("music\x95\\a", "beside the folder");
    Temp.Write("list.m3u", "a\n");
    const auto before = Temp.Listing();

    StringListLog log;
    RenameByPlaylist(Playlist(), Temp / "music\x95", log, *CreatePlatformFileServices(CodePage::ShiftJis()));
    EXPECT_EQ(log.Lines, Lines{"Bad parametars, check fields!"});
    EXPECT_EQ(Temp.Listing(), before);
}

struct BadPathsCase {
    const char* Says;
    std::string Playlist; // relative to the temporary folder; "" stays empty
    std::string Folder;
};

class BadPathsTest : public testing::TestWithParam<BadPathsCase> {};

TEST_P(BadPathsTest, GiveOneLineAndTouchNothing)
{
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    temp.Write("music/a", "a");
    auto full = [&](const std::string& name) { return name.empty() ? name : temp / name; };
    const Listing before = temp.Listing();

    StringListLog log;
    log.Append("left from before");
    RenameByPlaylist(full(GetParam().Playlist), full(GetParam().Folder), log);
    EXPECT_EQ(log.Lines, Lines{"Bad parametars, check fields!"});
    EXPECT_EQ(temp.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Fields, BadPathsTest, testing::Values(
    BadPathsCase{"both fields empty", "", ""},
    BadPathsCase{"an empty playlist field", "", "music"},
    BadPathsCase{"a playlist that does not exist", "missing.m3u", "music"},
    BadPathsCase{"a playlist path that names a folder", "music", "music"},
    BadPathsCase{"an empty folder field", "list.m3u", ""},
    BadPathsCase{"a folder that does not exist", "list.m3u", "missing"},
    BadPathsCase{"a folder path that names a file", "list.m3u", "list.m3u"}), CaseName());
