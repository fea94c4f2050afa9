#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"
#include "core/UndoRun.h"
#include "fileservices/AnsiText.h"
#include "fileservices/FileServices.h"

#include "tests/core/ExistenceTest.h"
#include "tests/fileservices/PlaylistHoldTest.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/OpenElsewhere.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The playlist is read with read sharing only: other readers may stay; a
// handle that writes, or shares no reading, keeps the run out.
INSTANTIATE_TEST_SUITE_P(Handles, PlaylistHoldTest, testing::Values(
    HoldCase{"a reader that shares nothing", Opened<GENERIC_READ, 0>, true},
    HoldCase{"a writer that shares reading", Opened<GENERIC_WRITE, FILE_SHARE_READ>, true},
    HoldCase{"a writer that shares everything", Opened<GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE>, true},
    HoldCase{"a reader that shares reading", Opened<GENERIC_READ, FILE_SHARE_READ>, false},
    HoldCase{"a reader that shares everything",
        Opened<GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE>, false}), CaseName());

// Attributes, not names, hide a file here.
// Runs the folder's playlist as a dry run, then for real: both must log
// what the run is expected to.
static void ExpectDryRunAndRunToLog(const TempFolder& temp, const std::vector<std::string>& log)
{
    StringListLog dryLog, realLog;
    DryRunFileServices dryRun(PlatformFileServices());
    RenameByPlaylist(temp / "list.m3u", temp / "music", dryLog, dryRun);
    RenameByPlaylist(temp / "list.m3u", temp / "music", realLog);
    EXPECT_EQ(dryLog.Lines, log);
    EXPECT_EQ(realLog.Lines, log);
}

static void MakeWithAttributes(const TempFolder& temp, const std::string& name, DWORD attributes)
{
    MakeFile(temp, name);
    ASSERT_TRUE(SetFileAttributesA((temp / name).c_str(), attributes));
}

INSTANTIATE_TEST_SUITE_P(Windows, ExistenceTest, testing::Values(
    ExistenceCase{"a system file is not found",
        [](const TempFolder& temp, const std::string& name) { MakeWithAttributes(temp, name, FILE_ATTRIBUTE_SYSTEM); },
        "a.mp3", "a.mp3", ExistenceCase::NotFound},
    ExistenceCase{"a read-only archive file is found",
        [](const TempFolder& temp, const std::string& name) {
            MakeWithAttributes(temp, name, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        },
        "a.mp3", "a.mp3", ExistenceCase::Found},
    ExistenceCase{"a name beginning with a dot is not hidden here", MakeFile, ".a.mp3", ".a.mp3",
        ExistenceCase::Found}),
    CaseName());

// Only a disk file has a size: a device or a pipe must not hold the run up.
TEST(WindowsFileServicesTest, ADeviceOrPipeAsPlaylistReadsAsEmpty)
{
    const std::string pipe = "\\\\.\\pipe\\quorvane-" + std::to_string(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(PlatformFileServices().ReadWholeFile(pipe), "");
    EXPECT_EQ(PlatformFileServices().ReadWholeFile("NUL"), "");
    CloseHandle(server);
}

// The command's services read a pipe to its end, where its writer closes it.
TEST(WindowsFileServicesTest, APipeIsReadToItsEndWhereAskedTo)
{
    const std::string pipe = "\\\\.\\pipe\\quorvane-end-" + std::to_string(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const auto write = [](void* server) -> DWORD {
        DWORD written;
        ConnectNamedPipe(server, nullptr);
        WriteFile(server, "a\r\nb", 4, &written, nullptr);
        CloseHandle(server);
        return 0;
    };
    const HANDLE writer = CreateThread(nullptr, 0, write, server, 0, nullptr);
    ASSERT_NE(writer, nullptr);
    const auto files = CreatePlatformFileServices(SystemCodePage(), SizelessText::ToItsEnd);
    EXPECT_EQ(files->ReadWholeFile(pipe), "a\r\nb");
    WaitForSingleObject(writer, INFINITE);
    CloseHandle(writer);
    EXPECT_EQ(files->ReadWholeFile("NUL"), "");
}

// While a run holds its folder, the folder can't be renamed or removed, so
// the paths the run builds on it keep naming the folder that was checked.
// Hidden by the call that makes it, a program's temporary shows at no time;
// a copy stays shown.
TEST(WindowsFileServicesTest, ANewFileIsHiddenWhereAskedToAlone)
{
    TempFolder temp;
    temp.Write("held/a", "a");
    const auto hold = PlatformFileServices().HoldFolder(temp / "held/");
    ASSERT_TRUE(hold);
    ASSERT_TRUE(hold->CreateNewFile("hidden.tmp", NewFile::Hidden).File);
    ASSERT_TRUE(hold->CreateNewFile("shown.mp3", NewFile::Shown).File);
    EXPECT_TRUE(hold->Exists("hidden.tmp"));
    EXPECT_FALSE(hold->IsVisibleFile("hidden.tmp"));
    EXPECT_TRUE(hold->IsVisibleFile("shown.mp3"));
}

TEST(WindowsFileServicesTest, AHeldFolderCanBeNeitherRenamedNorRemoved)
{
    TempFolder temp;
    const std::string music = temp / "music";
    const std::string moved = temp / "moved";
    fs::create_directory(AnsiPath(music));
    {
        const auto hold = PlatformFileServices().HoldFolder(music + "\\");
        ASSERT_TRUE(hold);
        EXPECT_FALSE(MoveFileA(music.c_str(), moved.c_str()));
        EXPECT_FALSE(RemoveDirectoryA(music.c_str()));
    }
    EXPECT_TRUE(MoveFileA(music.c_str(), moved.c_str()));
}

// The search finds a file by its short 8.3 name too, which Wine makes as
// "SONG~451.MP3" and NTFS as "SONGWI~1.MP3" in the order the files were
// made: only the file's own name, in any letter case, finds it, in the run
// and the dry run alike, so that no file loses its long name.
struct ShortNameCase {
    const char* Says;
    std::string (*Entry)(const std::string& longName, const std::string& shortName);
    bool Found;
};

class ShortNameTest : public testing::TestWithParam<ShortNameCase> {};

static std::string InCase(std::string name, int (*toCase)(int))
{
    for (char& c : name)
        c = static_cast<char>(toCase(static_cast<unsigned char>(c)));
    return name;
}

TEST_P(ShortNameTest, FindsAFileByItsOwnNameAlone)
{
    const ShortNameCase& row = GetParam();
    TempFolder temp;
    const std::string longName = "Song with a long name.mp3";
    temp.Write("music/" + longName, "long");
    const std::string shortName = ShortName(temp / "music/" + longName);
    ASSERT_FALSE(shortName.empty());
    ASSERT_NE(shortName, longName);
    const std::string entry = row.Entry(longName, shortName);
    temp.Write("list.m3u", entry + "\n");
    auto expected = temp.Listing();
    if (row.Found) {
        expected.erase("music/" + longName);
        expected["music/01 - " + entry] = "long";
    }
    const std::vector<std::string> log = {"Renaming inside \"" + (temp / "music") + "\"", "",
        row.Found ? "o -> \"" + entry + "\" got index 01" : "x -> \"" + entry + "\" could not be found or renamed"};

    ExpectDryRunAndRunToLog(temp, log);
    EXPECT_EQ(temp.Listing(), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ShortNameTest, testing::Values(
    ShortNameCase{"the long name is found", [](const std::string& name, const std::string&) { return name; }, true},
    ShortNameCase{"the long name in capitals is found",
        [](const std::string& name, const std::string&) { return InCase(name, toupper); }, true},
    ShortNameCase{"the short name is not found",
        [](const std::string&, const std::string& shortName) { return shortName; }, false},
    ShortNameCase{"the short name in small letters is not found",
        [](const std::string&, const std::string& shortName) { return InCase(shortName, tolower); }, false}),
    CaseName());

// Names Windows can't hold as a file's name are not looked for, in the run
// and the dry run alike: wildcards would match other files, a device is
// found in every folder, and a trailing dot or blank would be dropped, so
// that "a.mp3." would rename a.mp3. The folder holds the file each name
// could reach. (An entry with a blank at its end is found without it, as
// its other spelling.)
struct WindowsNameRunCase {
    const char* Says;
    std::string File; // in the folder
    std::string Entry;
};

class WindowsNameRunTest : public testing::TestWithParam<WindowsNameRunCase> {};

TEST_P(WindowsNameRunTest, LooksForNoNameThatWindowsCantHold)
{
    const WindowsNameRunCase& row = GetParam();
    TempFolder temp;
    temp.Write("music/" + row.File, "file");
    temp.Write("list.m3u", row.Entry + "\n");
    const auto before = temp.Listing();
    const std::vector<std::string> log = {"Renaming inside \"" + (temp / "music") + "\"", "",
        "x -> \"" + row.Entry + "\" could not be found or renamed"};

    ExpectDryRunAndRunToLog(temp, log);
    EXPECT_EQ(temp.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsNameRunTest, testing::Values(
    WindowsNameRunCase{"a star", "a.mp3", "*.mp3"},
    WindowsNameRunCase{"a question mark", "intro.mp3", "?ntro.mp3"},
    WindowsNameRunCase{"a star at the end", "Song.mp3", "S*"},
    WindowsNameRunCase{"the null device with an extension", "a.mp3", "nul.mp3"},
    WindowsNameRunCase{"the console", "a.mp3", "CON"},
    WindowsNameRunCase{"a port with an extension", "a.mp3", "com1.txt"},
    WindowsNameRunCase{"the console's input", "a.mp3", "CONIN$"},
    WindowsNameRunCase{"a trailing dot", "a.mp3", "a.mp3."},
    WindowsNameRunCase{"angle brackets", "a.mp3", "<a.mp3>"},
    WindowsNameRunCase{"a tab", "a.mp3", "a\t.mp3"}), CaseName());

// A bare drive ("C:") is the drive's current folder: the run checks it and
// renames there, and "C:\" is the drive's root, which does not hold the
// file. The undo takes "C:" as the relative path it is, which it refuses,
// never as the root. Each row runs in the folder cur, on the drive of the
// temporary folder, which holds song.mp3.
struct BareDriveCase {
    const char* Says;
    std::string AfterDrive;
    bool DryRun;
    bool Found;
};

class BareDriveTest : public testing::TestWithParam<BareDriveCase> {};

TEST_P(BareDriveTest, WorksInTheFolderItChecked)
{
    const BareDriveCase& row = GetParam();
    TempFolder temp;
    temp.Write("cur/song.mp3", "song");
    temp.Write("list.m3u", "song.mp3\n");
    const std::string folder = (temp / "cur").substr(0, 1) + ":" + row.AfterDrive;
    char previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA((temp / "cur").c_str()));
    auto expected = temp.Listing();
    if (row.Found && !row.DryRun) {
        expected.erase("cur/song.mp3");
        expected["cur/01 - song.mp3"] = "song";
    }

    StringListLog log;
    DryRunFileServices dryRun(PlatformFileServices());
    RenameByPlaylist(temp / "list.m3u", folder, log, row.DryRun ? static_cast<FileServices&>(dryRun)
                                                                : PlatformFileServices());
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"Renaming inside \"" + folder + "\"", "",
                             row.Found ? "o -> \"song.mp3\" got index 01"
                                       : "x -> \"song.mp3\" could not be found or renamed"}));
    EXPECT_EQ(temp.Listing(), expected);

    std::string saved;
    for (const auto& line : log.Lines)
        saved += line + "\n";
    temp.Write("run.log", saved);
    StringListLog undoLog;
    const UndoResult undone = UndoRun(temp / "run.log", undoLog);
    std::filesystem::remove(AnsiPath(temp / "run.log"));
    EXPECT_EQ(undone, row.AfterDrive.empty() ? UndoResult::Refused : UndoResult::GivenBack);
    EXPECT_EQ(temp.Listing(), expected);
    SetCurrentDirectoryA(previous);
}

INSTANTIATE_TEST_SUITE_P(Drives, BareDriveTest, testing::Values(
    BareDriveCase{"a bare drive is its current folder", "", false, true},
    BareDriveCase{"the dry run looks there too", "", true, true},
    BareDriveCase{"a drive and a backslash are its root", "\\", false, false}), CaseName());

// Windows takes names in either letter case for one, and the dry run tells
// them apart as it does: an entry in other letters finds the file, one
// renamed before is gone, and a new name is found in other letters too.
TEST(WindowsFileServicesTest, ADryRunTakesLetterCaseAsTheRunDoes)
{
    TempFolder temp;
    temp.Write("music/a", "a");
    temp.Write("music/b.mp3", "b");
    temp.Write("list.m3u", "A\na\n01 - a\nB.MP3\nb.mp3\n");
    const std::vector<std::string> log = {"Renaming inside \"" + (temp / "music") + "\"", "",
        "o -> \"A\" got index 01", "x -> \"a\" could not be found or renamed", "o -> \"01 - a\" got index 02",
        "o -> \"B.MP3\" got index 03", "x -> \"b.mp3\" could not be found or renamed"};

    ExpectDryRunAndRunToLog(temp, log);
}
