#include "core/RenameByPlaylist.h"

#include "core/IndexText.h"
#include "fileservices/AnsiText.h"
#include "fileservices/ForwardingFileServices.h"

#include "tests/core/ExistenceTest.h"
#include "tests/core/MusicFolderTest.h"
#include "tests/support/FaultInjectingFileServices.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
class RenameByPlaylistTest : public MusicFolderTest {};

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

// A run cut off between the hard link and the unlink of a rename left the
// file under both names: the next run finishes that rename, and a numbered
// name that is another file still keeps its file.
TEST_F(RenameByPlaylistTest, FinishesARenameThatLeftTheFileUnderBothNames)
{
    AddFiles({"a.mp3", "b.mp3", "02 - b.mp3"});
    fs::create_hard_link(Temp / "music/a.mp3", Temp / "music/01 - a.mp3");
    const Lines log = Run("a.mp3\nb.mp3\n");

    Lines expected = Header();
    expected.insert(expected.end(), {"o -> \"a.mp3\" got index 01", "x -> \"b.mp3\" could not be found or renamed"});
    EXPECT_EQ(log, expected);
    Listing after{
        {"01 - a.mp3", "content of a.mp3"}, {"02 - b.mp3", "content of 02 - b.mp3"}, {"b.mp3", "content of b.mp3"}};
    // Wine's MoveFileW takes another name of the same file for the file's
    // own in other letters' case and succeeds, leaving both names.
    if (UnderWine())
        after["a.mp3"] = "content of a.mp3";
    EXPECT_EQ(Music(), after);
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

// Two digits, as they were the default before a hundredth file sorted
// between the tenth and the eleventh, still grow past 99.
TEST_F(RenameByPlaylistTest, NumbersOfTwoDigitsGrowPastThem)
{
    std::string playlist;
    for (int i = 1; i <= 100; ++i) {
        AddFiles({"t" + std::to_string(i)});
        playlist += "t" + std::to_string(i) + "\n";
    }
    const Lines log = Run(playlist, PlatformFileServices(), {FewestDigits});
    EXPECT_EQ(log[2 + 8], "o -> \"t9\" got index 09");
    EXPECT_EQ(log[2 + 9], "o -> \"t10\" got index 10");
    EXPECT_EQ(log[2 + 99], "o -> \"t100\" got index 100");
    EXPECT_TRUE(fs::exists(Temp / "music/100 - t100"));
}

// The last number has as many digits as the first: the count of entries,
// whether or not their files are there, is the largest number there can be.
// By default, as with --digits auto, the numbers have the digits of the
// count of entries, so that they sort by name as they count.
TEST_F(RenameByPlaylistTest, NumbersHaveTheDigitsOfTheCountOfEntriesByDefault)
{
    AddFiles({"a", "b"});
    const NumberingOptions byCount;
    for (const auto& [entries, first] : std::vector<std::pair<int, std::string>>{
             {3, "01"}, {99, "01"}, {100, "001"}, {1000, "0001"}}) {
        std::string playlist = "#EXTM3U\na\n";
        for (int i = 2; i < entries; ++i)
            playlist += "missing\n";
        const Lines log = Run(playlist + "b\n", PlatformFileServices(), byCount);
        const std::string second = IndexText(2, static_cast<int>(first.size()));
        EXPECT_EQ(log[2], "o -> \"a\" got index " + first) << entries;
        EXPECT_EQ(log.back(), "o -> \"b\" got index " + second) << entries;
        fs::rename(Temp / ("music/" + first + " - a"), Temp / "music/a");
        fs::rename(Temp / ("music/" + second + " - b"), Temp / "music/b");
    }
}

// A start, a separator and one digit: the log of the window's form names
// the number alone, any other the name it gave too.
struct FormCase {
    const char* Says;
    NumberingOptions Options;
    int Entries; // "t1" to "tN", each there
    Lines LogOfFirstAndLast;
    Lines FilesOfFirstAndLast;
};

class FormTest : public MusicFolderTest, public testing::WithParamInterface<FormCase> {};

TEST_P(FormTest, NumbersFromTheStartInTheFormGiven)
{
    const FormCase& row = GetParam();
    std::string playlist;
    Lines files;
    for (int entry = 1; entry <= row.Entries; ++entry) {
        files.push_back("t" + std::to_string(entry));
        playlist += files.back() + "\n";
    }
    AddFiles(files);
    const Lines log = Run(playlist, PlatformFileServices(), row.Options);
    ASSERT_EQ(log.size(), Header().size() + static_cast<size_t>(row.Entries));
    EXPECT_EQ((Lines{log[2], log.back()}), row.LogOfFirstAndLast);
    const Listing music = Music();
    ASSERT_EQ(music.size(), static_cast<size_t>(row.Entries));
    for (const std::string& name : row.FilesOfFirstAndLast)
        EXPECT_TRUE(music.contains(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest,
    testing::Values(FormCase{"a start keeps the log of today", {DefaultDigits, false, false, 5}, 2,
                        {"o -> \"t1\" got index 05", "o -> \"t2\" got index 06"}, {"05 - t1", "06 - t2"}},
        FormCase{"a start's last number gives the digits", {DefaultDigits, false, false, 95}, 10,
            {"o -> \"t1\" got index 095", "o -> \"t10\" got index 104"}, {"095 - t1", "104 - t10"}},
        FormCase{"fixed digits past their numbers from a start", {FewestDigits, false, false, 95}, 10,
            {"o -> \"t1\" got index 95", "o -> \"t10\" got index 104"}, {"95 - t1", "104 - t10"}},
        FormCase{"the highest number as the start", {DefaultDigits, false, false, HighestNumber}, 2,
            {"o -> \"t1\" got index 999999999", "x -> \"t2\" could not be found or renamed"}, {"999999999 - t1", "t2"}},
        FormCase{"another separator", {DefaultDigits, false, false, FirstNumber, ". "}, 2,
            {"o -> \"t1\" got index 01 as \"01. t1\"", "o -> \"t2\" got index 02 as \"02. t2\""}, {"01. t1", "02. t2"}},
        FormCase{"one digit past 9", {OneDigit, false, false, FirstNumber, "_"}, 10,
            {"o -> \"t1\" got index 1 as \"1_t1\"", "o -> \"t10\" got index 10 as \"10_t10\""}, {"1_t1", "10_t10"}},
        FormCase{"one digit in the window's separator", {OneDigit}, 2,
            {"o -> \"t1\" got index 1 as \"1 - t1\"", "o -> \"t2\" got index 2 as \"2 - t2\""}, {"1 - t1", "2 - t2"}},
        FormCase{"a blank as the separator, from a start", {FewestDigits, false, false, 99, " "}, 2,
            {"o -> \"t1\" got index 99 as \"99 t1\"", "o -> \"t2\" got index 100 as \"100 t2\""}, {"99 t1", "100 t2"}}),
    CaseName());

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

// Notes every name the run looks for.
class NotingFileServices final : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<NotingFolder>(Real.HoldFolder(prefix), LookedFor);
    }

    Lines LookedFor;

private:
    class NotingFolder final : public ForwardingFolderHold {
    public:
        NotingFolder(std::unique_ptr<FolderHold> real, Lines& lookedFor)
            : ForwardingFolderHold(std::move(real)), LookedFor(lookedFor)
        {
        }
        bool IsVisibleFile(std::string_view name) override
        {
            LookedFor.emplace_back(name);
            return Real->IsVisibleFile(name);
        }

    private:
        Lines& LookedFor;
    };
};

TEST_F(RenameByPlaylistTest, ANameLongerThanTheFileSystemTakesIsNotLookedFor)
{
    AddFiles({"a"});
    const std::string folder = Folder() + "\\";
    // Windows counts a name's UTF-16 units besides its bytes.
    const auto hold = PlatformFileServices().HoldFolder(folder);
    size_t longest = hold->LongestNameInBytes();
    while (!hold->NameFits(std::string(longest, 'm')))
        --longest;
    const std::string longestName(longest, 'm'), tooLong(longest + 1, 'n');
    NotingFileServices files(PlatformFileServices());
    Lines expected = Header();
    for (const auto& name : {longestName, tooLong})
        expected.push_back("x -> \"" + name + "\" could not be found or renamed");
    expected.push_back("o -> \"a\" got index 01");

    EXPECT_EQ(Run(longestName + "\n" + tooLong + "\na\n", files), expected);
    EXPECT_EQ(files.LookedFor, (Lines{longestName, "a"}));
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
    // Only the name counts: "sub/a" looks for "a", not into the subfolder,
    // and "x/../../outside.mp3" for the folder's own "outside.mp3", never
    // the one beside the folder.
    AddFiles({"sub/a", "outside.mp3"});
    Temp.Write("outside.mp3", "beside");
    // Windows drops trailing dots and blanks: "..." and ".. " name the folder
    // and its parent there.
    Temp.Write("list.m3u", "sub/a\nx/../../outside.mp3\nX:\\.\nX:/..\nX:\\\nX:\\...\nX:\\.. \n");
    Listing expected = Temp.Listing();
    expected.erase("music/outside.mp3");
    expected["music/01 - outside.mp3"] = "content of outside.mp3";

    StringListLog log;
    RenameByPlaylist(Playlist(), Folder(), log);
    Lines lines = Header();
    lines.push_back("x -> \"a\" could not be found or renamed");
    lines.push_back("o -> \"outside.mp3\" got index 01");
    for (const char* name : {".", "..", "", "...", ".. "})
        lines.push_back("x -> \"" + std::string(name) + "\" could not be found or renamed");
    EXPECT_EQ(log.Lines, lines);
    EXPECT_EQ(Temp.Listing(), expected);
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

// Windows reads paths in its own code page alone, so each run there takes
// the rows of that one; Wine runs the suite in Shift_JIS too.
template <class Case, size_t Count>
std::vector<Case> RowsForThisSystem(const Case (&table)[Count])
{
    std::vector<Case> rows;
    for (const Case& row : table)
        if (TakesPathsIn(row.Ansi))
            rows.push_back(row);
    return rows;
}

// An entry's "\" parts its name only where it is no second byte of a
// double-byte character: the name after the entry's folder is the file
// renamed.
struct TrailBackslashCase {
    const char* Says;
    CodePage Ansi;
    std::string Name; // after "C:\Music\" in the entry
    std::string File; // the name the code page reads in it, of the file in the folder
};

class TrailBackslashTest : public RenameByPlaylistTest, public testing::WithParamInterface<TrailBackslashCase> {};

TEST_P(TrailBackslashTest, PartsTheNameOnlyWhereItIsNoTrailByte)
{
    const TrailBackslashCase& row = GetParam();
    AddFiles({row.File});
    Lines expected = Header();
    expected.push_back("o -> \"" + row.File + "\" got index 01");
    EXPECT_EQ(Run("C:\\Music\\" + row.Name + "\n", *CreatePlatformFileServices(row.Ansi)), expected);
    EXPECT_EQ(Music(), (Listing{{"01 - " + row.File, "content of " + row.File}}));
}

// 95 5C is a character in Shift_JIS, D4 5C in GBK, A5 5C in Big5.
const TrailBackslashCase TrailBackslashes[] = {
    {"single byte, a backslash after a byte that leads elsewhere parts the name", CodePage::SingleByte(),
        "\x95\\a.mp3", "a.mp3"},
    {"Shift_JIS, a trail byte 5C", CodePage::ShiftJis(), "\x95\\.mp3", "\x95\\.mp3"},
    {"GBK, a trail byte 5C", CodePage::Gbk(), "\xD4\\.mp3", "\xD4\\.mp3"},
    {"Big5, a trail byte 5C", CodePage::Big5(), "\xA5\\.mp3", "\xA5\\.mp3"},
};

INSTANTIATE_TEST_SUITE_P(
    CodePages, TrailBackslashTest, testing::ValuesIn(RowsForThisSystem(TrailBackslashes)), CaseName());

// The folder's last character, read in the code page, decides whether the
// run adds a "\": a double-byte character whose second byte is "\" needs
// one, a folder ending in a lead byte alone is refused. Beside the folder
// lies the file that a run adding the wrong separator would rename.
struct FolderEndingCase {
    const char* Says;
    CodePage Ansi;
    std::string Folder; // below the temporary folder
    std::string Typed;  // what the folder path has after it
    std::string Decoy;  // beside the folder
    bool Refused;
};

class FolderEndingTest : public testing::TestWithParam<FolderEndingCase> {};

TEST_P(FolderEndingTest, RenamesInTheFolderAndNothingBesideIt)
{
    const FolderEndingCase& row = GetParam();
    TempFolder temp;
    temp.Write(row.Folder + "/Song.mp3", "inside");
    temp.Write(row.Decoy, "beside");
    temp.Write("list.m3u", "Song.mp3\n");
    const std::string folder = temp / row.Folder + row.Typed;
    Listing expected = temp.Listing();
    if (!row.Refused) {
        expected.erase(row.Folder + "/Song.mp3");
        expected[row.Folder + "/01 - Song.mp3"] = "inside";
    }

    StringListLog log;
    // A path in the system's own double-byte code page can't carry a lone
    // lead byte on Windows: the folder of such a row is not there at all.
    // The path is given as the window and the command give it there, in
    // UTF-8, and the 8-bit list's log names it in the code page.
    const RunRefusal refusal = row.Ansi.EndsInLeadByte(folder) ? RunRefusal::FolderEndsInLeadByte
                                                                : RunRefusal::FolderMissing;
    const std::string given = EightBitToSystem(folder).value_or(folder);
    EXPECT_EQ(RenameByPlaylist(temp / "list.m3u", given, log, *CreatePlatformFileServices(row.Ansi)),
        row.Refused ? refusal : RunRefusal::None);
    const Lines ran = {"Renaming inside \"" + folder + "\"", "", "o -> \"Song.mp3\" got index 01"};
    EXPECT_EQ(log.Lines, row.Refused ? Lines{"Bad parametars, check fields!"} : ran);
    EXPECT_EQ(temp.Listing(), expected);
}

// 95 5C is a character in Shift_JIS, D4 5C in GBK, A5 5C in Big5; their
// lead bytes alone are half a character.
const FolderEndingCase FolderEndings[] = {
    {"single byte, a plain ending", CodePage::SingleByte(), "music", "", "musicSong.mp3", false},
    {"single byte, a real backslash", CodePage::SingleByte(), "music", "\\", "musicSong.mp3", false},
    {"single byte, a backslash after a byte that leads elsewhere", CodePage::SingleByte(), "music\x95", "\\",
        "music\x95Song.mp3", false},
    {"Shift_JIS, a plain ending", CodePage::ShiftJis(), "music", "", "musicSong.mp3", false},
    {"Shift_JIS, a real backslash after a character", CodePage::ShiftJis(), "music\x95\\", "\\",
        "music\x95\\Song.mp3", false},
    {"Shift_JIS, a trail byte 5C", CodePage::ShiftJis(), "music\x95\\", "", "music\x95\\Song.mp3", false},
    {"Shift_JIS, a lone lead byte", CodePage::ShiftJis(), "music\x95", "", "music\x95\\Song.mp3", true},
    {"GBK, a plain ending", CodePage::Gbk(), "music", "", "musicSong.mp3", false},
    {"GBK, a real backslash after a character", CodePage::Gbk(), "music\xD4\\", "\\", "music\xD4\\Song.mp3", false},
    {"GBK, a trail byte 5C", CodePage::Gbk(), "music\xD4\\", "", "music\xD4\\Song.mp3", false},
    {"GBK, a lone lead byte", CodePage::Gbk(), "music\xD4", "", "music\xD4\\Song.mp3", true},
    {"Big5, a plain ending", CodePage::Big5(), "music", "", "musicSong.mp3", false},
    {"Big5, a real backslash after a character", CodePage::Big5(), "music\xA5\\", "\\", "music\xA5\\Song.mp3", false},
    {"Big5, a trail byte 5C", CodePage::Big5(), "music\xA5\\", "", "music\xA5\\Song.mp3", false},
    {"Big5, a lone lead byte", CodePage::Big5(), "music\xA5", "", "music\xA5\\Song.mp3", true},
};

INSTANTIATE_TEST_SUITE_P(
    CodePages, FolderEndingTest, testing::ValuesIn(RowsForThisSystem(FolderEndings)), CaseName());

struct BadPathsCase {
    const char* Says;
    std::string Playlist; // relative to the temporary folder; "" stays empty
    std::string Folder;
    RunRefusal Refusal;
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
    EXPECT_EQ(RenameByPlaylist(full(GetParam().Playlist), full(GetParam().Folder), log), GetParam().Refusal);
    EXPECT_EQ(log.Lines, Lines{"Bad parametars, check fields!"});
    EXPECT_EQ(temp.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Fields, BadPathsTest, testing::Values(
    BadPathsCase{"both fields empty", "", "", RunRefusal::PlaylistMissing},
    BadPathsCase{"an empty playlist field", "", "music", RunRefusal::PlaylistMissing},
    BadPathsCase{"a playlist that does not exist", "missing.m3u", "music", RunRefusal::PlaylistMissing},
    BadPathsCase{"a playlist path that names a folder", "music", "music", RunRefusal::PlaylistIsFolder},
    BadPathsCase{"an empty folder field", "list.m3u", "", RunRefusal::FolderMissing},
    BadPathsCase{"a folder that does not exist", "list.m3u", "missing", RunRefusal::FolderMissing},
    BadPathsCase{"a folder path that names a file", "list.m3u", "list.m3u", RunRefusal::FolderNotAFolder}),
    CaseName());

// A log that keeps, beside its lines, each reason the run gave and the name
// it gave it for.
class ReasonsLog final : public RunLog {
public:
    void Clear() override {}
    void Append(std::string) override {}
    void AppendReason(std::string_view name, const EntryReason& reason) override
    {
        Reasons.push_back(std::string(name) + ": " + ReasonText(reason));
    }
    bool TakesReasons() const override { return Takes; }

    Lines Reasons;
    bool Takes = false; // as the command's log does, which may look for them
};

// Each entry that gets no number says why, numbering or renumbering alike:
// a script tells a missing file from a clash by it. A name that fits the
// folder while its numbered name does not is known beforehand where the
// file system gives its longest name in bytes; Windows measures names in
// UTF-16 and refuses such a rename itself.
TEST(EntryReasonsTest, EachEntryWithoutANumberSaysWhy)
{
    for (const bool renumber : {false, true}) {
        TempFolder temp;
        for (const char* name : {"sub/inside", "taken", "01 - taken", "busy", "03 - c", "04 - c", "a"})
            temp.Write(std::string("music/") + name, name);
        std::string playlist = "lost\nsub\nlist\\..\nplaylists\\\ntaken\nbusy\nc\n";
        Lines expected = {"lost: not in the folder", "sub: not a plain file, or hidden",
            "..: names no file a folder can hold", ": names no file a folder can hold", "taken: \"01 - taken\" is taken",
            "busy: the system refused the rename: Device or resource busy",
            renumber ? "c: there under more than one number" : "c: not in the folder"};
#ifndef _WIN32
        const size_t longest = PlatformFileServices().HoldFolder(temp / "music\\")->LongestNameInBytes();
        const std::string longName(longest - 2, 'n');
        temp.Write("music/" + longName, "long");
        playlist += longName + "\n";
        expected.push_back(longName + ": \"01 - " + longName + "\" is longer than the folder's file system takes");
#endif
        temp.Write("list.m3u", playlist + "a\n");
        FaultInjectingFileServices files(PlatformFileServices(), {"busy"});

        ReasonsLog log;
        EXPECT_EQ(RenameByPlaylist(temp / "list.m3u", temp / "music", log, files, {DefaultDigits, renumber}),
            RunRefusal::None);
        EXPECT_EQ(log.Reasons, expected) << (renumber ? "renumbering" : "numbering");
        EXPECT_TRUE(fs::exists(temp.Path() / "music/01 - a")) << (renumber ? "renumbering" : "numbering");
    }
}

// Where the log takes reasons, as the command's does, an entry not in the
// folder says what stands in its way: an earlier entry that numbered its
// name, or its file there only numbered; and a stream's address says it
// is one. The window's log takes none, and says only that it is not there.
struct TrueReasonCase {
    const char* Says;
    std::vector<std::string> Files;
    std::string Playlist;
    Lines Reasons;
    std::vector<std::string> After;
};

class TrueReasonTest : public testing::TestWithParam<TrueReasonCase> {};

TEST_P(TrueReasonTest, SaysWhatStandsInTheEntrysWay)
{
    const TrueReasonCase& row = GetParam();
    TempFolder temp;
    fs::create_directories(temp.Path() / "music");
    for (const std::string& name : row.Files)
        temp.Write("music/" + name, name);
    temp.Write("list.m3u", row.Playlist);

    ReasonsLog log;
    log.Takes = true;
    EXPECT_EQ(RenameByPlaylist(temp / "list.m3u", temp / "music", log), RunRefusal::None);
    EXPECT_EQ(log.Reasons, row.Reasons);
    std::vector<std::string> after;
    for (const auto& [name, content] : temp.Listing())
        if (name.starts_with("music/"))
            after.push_back(name.substr(6));
    EXPECT_EQ(after, row.After);
}

INSTANTIATE_TEST_SUITE_P(Reasons, TrueReasonTest, testing::Values(
    TrueReasonCase{"two albums' 06.mp3: the second's name is numbered already", {"first.mp3", "06.mp3"},
        "#EXTM3U\nfirst.mp3\nA/06.mp3\nB/06.mp3\n",
        {"06.mp3: numbered already as \"02 - 06.mp3\", for line 3 of the playlist"},
        {"01 - first.mp3", "02 - 06.mp3"}},
    TrueReasonCase{"a file there only numbered, as after a first run", {"01 - c.mp3"}, "c.mp3\n",
        {"c.mp3: there as \"01 - c.mp3\"; --renumber gives it its new number"}, {"01 - c.mp3"}},
    TrueReasonCase{"of several numbered, the first in byte order", {"03 - c.mp3", "01 - c.mp3", "02 - 05 - c.mp3"},
        "c.mp3\n", {"c.mp3: there as \"01 - c.mp3\" and 2 more; --renumber gives it its new number"},
        {"01 - c.mp3", "02 - 05 - c.mp3", "03 - c.mp3"}},
    TrueReasonCase{"a stream's address", {}, "http://radio.example/live\n \tRTSP+tcp://cam.example:554/feed\n",
        {"live: a stream address, not a file", "feed: a stream address, not a file"}, {}},
    TrueReasonCase{"a stream's address that names a file of the folder finds it", {"live.mp3"},
        "https://radio.example/live.mp3\n", {}, {"01 - live.mp3"}},
    TrueReasonCase{"a file address is no stream", {}, "file:///music/lost.mp3\n1http://x/y.mp3\n",
        {"lost.mp3: not in the folder", "y.mp3: not in the folder"}, {}}),
    CaseName());
