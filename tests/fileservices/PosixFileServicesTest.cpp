#include "core/CopyByPlaylist.h"
#include "core/RenameByPlaylist.h"
#include "core/UndoRun.h"
#include "fileservices/FileServices.h"
#include "fileservices/ForwardingFileServices.h"

#include "tests/core/ExistenceTest.h"
#include "tests/fileservices/PlaylistHoldTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/LockHolder.h"
#include "tests/support/posix/Needed.h"
#include "tests/support/posix/StampedPlace.h"
#include "tests/support/posix/Stick.h"
#include "tests/support/posix/Unprivileged.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(Locks, PlaylistHoldTest, testing::Values(
    HoldCase{"flock exclusive here", Locked<FlockExclusive, false>, true},
    HoldCase{"open-file-description write lock here", Locked<OfdWriteLock, false>, true},
    HoldCase{"flock exclusive in a child", Locked<FlockExclusive, true>, true},
    HoldCase{"process write lock in a child", Locked<ProcessWriteLock, true>, true},
    HoldCase{"flock shared here lets it read", Locked<FlockShared, false>, false},
    HoldCase{"process read lock in a child lets it read", Locked<ProcessReadLock, true>, false}), CaseName());

// The open error's text for a playlist read by a user without the right to.
static std::string OpenErrorForUnprivilegedReader(const std::string& path)
{
    return AsUnprivilegedUser([&path]() -> std::string {
        try {
            PlatformFileServices().ReadWholeFile(path);
        } catch (const FileOpenError& error) {
            return error.what();
        }
        return "the open succeeded";
    });
}

TEST(PosixFileServicesTest, ADeniedPlaylistGivesTheSystemsReason)
{
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    fs::permissions(temp.Path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(temp / "list.m3u", fs::perms::none);
    EXPECT_EQ(OpenErrorForUnprivilegedReader(temp / "list.m3u"),
        "Cannot open file \"" + (temp / "list.m3u") + "\". Permission denied");
}

TEST(PosixFileServicesTest, AFifoOrDeviceAsPlaylistReadsAsEmpty)
{
    TempFolder temp;
    fs::create_directory(temp / "music");
    ASSERT_EQ(mkfifo((temp / "fifo.m3u").c_str(), 0600), 0);
    for (const std::string& playlist : {temp / "fifo.m3u", std::string("/dev/zero")}) {
        StringListLog log;
        RenameByPlaylist(playlist, temp / "music", log);
        EXPECT_EQ(log.Lines, (Lines{"Renaming inside \"" + (temp / "music") + "\"", ""})) << playlist;
    }
}

// The system's own files say they hold nothing (/proc's are 0 bytes to
// stat), yet end: the window's services read them to their end as the
// command's do.
TEST(PosixFileServicesTest, AFileOfTheSystemsOwnIsReadToItsEnd)
{
    struct stat info;
    ASSERT_EQ(stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    for (const SizelessText sizeless : {SizelessText::Empty, SizelessText::ToItsEnd}) {
        const std::string text =
            CreatePlatformFileServices(CodePage::SingleByte(), sizeless)->ReadWholeFile("/proc/self/status");
        EXPECT_TRUE(text.starts_with("Name:\t")) << text;
        EXPECT_NE(text.find("\nPid:\t" + std::to_string(getpid()) + "\n"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("\n")) << text;
    }
}

// Swaps the folder for a link to "victim" at the first look-up or new file
// in a held folder once the folder is there, as another program might part
// way through a run, an undo or a copy.
class FolderSwappingFileServices final : public ForwardingFileServices {
public:
    explicit FolderSwappingFileServices(const TempFolder& temp, std::string folder = "music")
        : ForwardingFileServices(PlatformFileServices()), Temp(temp), Folder(std::move(folder))
    {
    }

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<SwappingFolder>(Real.HoldFolder(prefix), *this);
    }

private:
    class SwappingFolder final : public ForwardingFolderHold {
    public:
        SwappingFolder(std::unique_ptr<FolderHold> real, FolderSwappingFileServices& services)
            : ForwardingFolderHold(std::move(real)), Services(services)
        {
        }
        bool IsVisibleFile(std::string_view name) override
        {
            Services.Swap();
            return Real->IsVisibleFile(name);
        }
        OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
        {
            Services.Swap();
            return Real->CreateNewFile(name, sight);
        }

    private:
        FolderSwappingFileServices& Services;
    };

    void Swap()
    {
        if (!Swapped && fs::exists(Temp.Path() / Folder)) {
            fs::rename(Temp.Path() / Folder, Temp.Path() / (Folder + ".old"));
            fs::create_directory_symlink(Temp.Path() / "victim", Temp.Path() / Folder);
            Swapped = true;
        }
    }

    const TempFolder& Temp;
    const std::string Folder;
    bool Swapped = false;
};

// The folder "music" with these files, a decoy of each in "victim", and
// what the temporary folder holds once "music" is a link to "victim": the
// checked folder, now "music.old", with the files by their names, and every
// decoy as it was.
class FolderSwapTest : public testing::Test {
protected:
    void AddFiles(const Lines& names) const
    {
        for (const auto& name : names) {
            Temp.Write("music/" + name, name);
            Temp.Write("victim/" + name, "victim's " + name);
        }
    }

    std::map<std::string, std::string> Swapped(const std::map<std::string, std::string>& checkedFolder) const
    {
        std::map<std::string, std::string> listing{{"music", "-> " + (Temp / "victim")}, {"music.old", "<dir>"},
            {"victim", "<dir>"}};
        for (const auto& [name, content] : checkedFolder) {
            listing["music.old/" + name] = content;
            listing["victim/" + content] = "victim's " + content;
        }
        return listing;
    }

    TempFolder Temp;
};

TEST_F(FolderSwapTest, TheRunGoesOnInTheCheckedFolder)
{
    AddFiles({"a", "b"});
    Temp.Write("list.m3u", "a\nb\n");
    FolderSwappingFileServices files(Temp);
    StringListLog log;
    RenameByPlaylist(Temp / "list.m3u", Temp / "music", log, files);
    EXPECT_EQ(log.Lines, (Lines{"Renaming inside \"" + (Temp / "music") + "\"", "", "o -> \"a\" got index 01",
        "o -> \"b\" got index 02"}));
    auto expected = Swapped({{"01 - a", "a"}, {"02 - b", "b"}});
    expected["list.m3u"] = "a\nb\n";
    EXPECT_EQ(Temp.Listing(), expected);
}

TEST_F(FolderSwapTest, TheUndoGoesOnInTheCheckedFolder)
{
    AddFiles({"01 - a", "02 - b"});
    const std::string runLog =
        "Renaming inside \"" + (Temp / "music") + "\"\n\no -> \"a\" got index 01\no -> \"b\" got index 02\n";
    Temp.Write("run.log", runLog);
    FolderSwappingFileServices files(Temp);
    StringListLog log;
    EXPECT_EQ(UndoRun(Temp / "run.log", log, files), UndoResult::GivenBack);
    auto expected = Swapped({{"a", "01 - a"}, {"b", "02 - b"}});
    expected["run.log"] = runLog;
    EXPECT_EQ(Temp.Listing(), expected);
}

// The copy makes its target and holds it from then on: every copy goes into
// the folder it made, though a link to another stands at its path after the
// first.
TEST_F(FolderSwapTest, TheCopyGoesOnInTheFolderItMade)
{
    AddFiles({"a", "b"});
    Temp.Write("list.m3u", "a\nb\n");
    FolderSwappingFileServices files(Temp, "stick");
    StringListLog log;
    const CopyResult copied = CopyByPlaylist(Temp / "list.m3u", Temp / "music", Temp / "stick", log, files);
    EXPECT_EQ(copied.End, CopyResult::Outcome::Done);
    const std::map<std::string, std::string> expected{{"list.m3u", "a\nb\n"}, {"music", "<dir>"},
        {"music/a", "a"}, {"music/b", "b"}, {"stick", "-> " + (Temp / "victim")}, {"stick.old", "<dir>"},
        {"stick.old/01 - a", "a"}, {"stick.old/02 - b", "b"}, {"stick.old/list.m3u8", "#EXTM3U\r\n01 - a\r\n02 - b\r\n"},
        {"victim", "<dir>"}, {"victim/a", "victim's a"}, {"victim/b", "victim's b"}};
    EXPECT_EQ(Temp.Listing(), expected);
}

// Links and FIFOs: a link counts as what it points to, and the link itself
// is renamed; a FIFO is a system file.
static void MakeFileLink(const TempFolder& temp, const std::string& name)
{
    MakeFile(temp, "music/real.mp3");
    fs::create_symlink(temp.Path() / "music/real.mp3", temp / name);
}

static void MakeFolderLink(const TempFolder& temp, const std::string& name)
{
    fs::create_directories(temp.Path() / "music/folder");
    fs::create_directory_symlink(temp.Path() / "music/folder", temp / name);
}

static void MakeDanglingLink(const TempFolder& temp, const std::string& name)
{
    fs::create_directories(temp.Path() / "music");
    fs::create_symlink(temp.Path() / "nowhere", temp / name);
}

static void MakeFifo(const TempFolder& temp, const std::string& name)
{
    fs::create_directories(temp.Path() / "music");
    ASSERT_EQ(mkfifo((temp / name).c_str(), 0600), 0);
}

INSTANTIATE_TEST_SUITE_P(Posix, ExistenceTest, testing::Values(
    ExistenceCase{"a link to a file is renamed itself", MakeFileLink, "link.mp3", "link.mp3", ExistenceCase::Found},
    ExistenceCase{"a link to a folder is not found", MakeFolderLink, "link.mp3", "link.mp3", ExistenceCase::NotFound},
    ExistenceCase{"a dangling link is not found", MakeDanglingLink, "link.mp3", "link.mp3", ExistenceCase::NotFound},
    ExistenceCase{"a FIFO is not found", MakeFifo, "fifo.mp3", "fifo.mp3", ExistenceCase::NotFound},
    // Names that Windows can't hold are plain ones here.
    ExistenceCase{"wildcards are plain characters", MakeFile, "a*b?.mp3", "a*b?.mp3", ExistenceCase::Found},
    ExistenceCase{"a Windows device's name is a plain one", MakeFile, "nul.mp3", "nul.mp3", ExistenceCase::Found},
    ExistenceCase{"a trailing dot stays", MakeFile, "a.mp3.", "a.mp3.", ExistenceCase::Found}), CaseName());

// "C:" is a folder's name here like any other, counted from the current
// folder: the run adds its separator.
TEST(PosixFileServicesTest, AFolderNamedLikeADriveIsAPlainOne)
{
    TempFolder temp;
    temp.Write("C:/a.mp3", "a");
    temp.Write("list.m3u", "a.mp3\n");
    const fs::path previous = fs::current_path();
    fs::current_path(temp.Path());
    StringListLog log;
    RenameByPlaylist("list.m3u", "C:", log);
    fs::current_path(previous);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"Renaming inside \"C:\"", "", "o -> \"a.mp3\" got index 01"}));
    EXPECT_EQ(temp.Listing(), (std::map<std::string, std::string>{{"C:", "<dir>"}, {"C:/01 - a.mp3", "a"},
                                  {"list.m3u", "a.mp3\n"}}));
}

// A hold that keeps stamps gives the one it found a file with, whatever
// another did to the file since, until the hold itself changes the name.
TEST(PosixFileServicesTest, AKeptStampHoldsUntilTheHoldChangesTheName)
{
    RequireUnlessMissing(StampsUnavailable(), "no stamped files");
    const TempFolder temp(StampedPlace().value_or(fs::temp_directory_path()));
    temp.Write("music/a.mp3", "a");
    const fs::path file = fs::path(temp / "music") / "a.mp3";
    const auto hold = PlatformFileServices().HoldFolder(temp / "music/");
    const auto fresh = [&] {
        const auto other = PlatformFileServices().HoldFolder(temp / "music/");
        return other->StampOf("a.mp3");
    };
    const auto folder = hold->FolderStamp();
    ASSERT_TRUE(folder);
    hold->KeepStamps();
    ASSERT_TRUE(hold->IsVisibleFile("a.mp3"));
    const auto found = hold->StampOf("a.mp3");
    ASSERT_TRUE(found);
    UntilTheClockPasses({file, file.parent_path()});
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_NE(fresh(), found);
    EXPECT_EQ(hold->StampOf("a.mp3"), found);
    ASSERT_TRUE(hold->Rename("a.mp3", "b.mp3"));
    ASSERT_TRUE(hold->Rename("b.mp3", "a.mp3"));
    EXPECT_EQ(hold->StampOf("a.mp3"), fresh());
    EXPECT_NE(hold->StampOf("a.mp3"), found);
    // The renames changed the folder's entries.
    EXPECT_NE(hold->FolderStamp(), folder);
}

TEST(PosixFileServicesTest, OnAStickNoFileIsStamped)
{
    RequireStick(StickFormat::Exfat);
    const Stick stick(StickFormat::Exfat, SmallestExfat);
    std::ofstream(stick.Root() + "/a.mp3") << "a";
    const auto hold = PlatformFileServices().HoldFolder(stick.Root() + "/");
    ASSERT_TRUE(hold->IsVisibleFile("a.mp3"));
    EXPECT_EQ(hold->StampOf("a.mp3"), std::nullopt);
    EXPECT_EQ(hold->FolderStamp(), std::nullopt);
}
