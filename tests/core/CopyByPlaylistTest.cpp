#include "core/CopyByPlaylist.h"

#include "core/DryRunFileServices.h"
#include "fileservices/ForwardingFileServices.h"
#include "fileservices/ForwardingFolderHold.h"
#include "fileservices/ForwardingOpenFile.h"
#include "fileservices/PathNames.h"

#include "tests/support/CaseName.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#ifndef _WIN32
#include "tests/support/posix/ScopedLocale.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Listing = std::map<std::string, std::string>;
using Outcome = CopyResult::Outcome;

namespace {

#ifdef _WIN32
const std::string Separator = "\\";
#else
const std::string Separator = "/";
#endif

// The log of a copy with its reasons, as the command shows them.
class ReasonLog final : public RunLog {
public:
    void Clear() override { Lines.clear(); }
    void Append(std::string line) override { Lines.push_back(std::move(line)); }
    void AppendReason(std::string_view name, const EntryReason& reason) override
    {
        Lines.push_back("  " + std::string(name) + ": " + ReasonText(reason));
    }

    ::Lines Lines;
};

// The real services, writing no more than so many bytes into new files in
// all, as a full stick refuses them.
class FullTargetFileServices final : public ForwardingFileServices {
public:
    FullTargetFileServices(FileServices& real, unsigned long long room) : ForwardingFileServices(real), Room(room) {}

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<FillingFolder>(Real.HoldFolder(prefix), Room);
    }

private:
    class FillingFile final : public ForwardingOpenFile {
    public:
        FillingFile(std::unique_ptr<OpenFile> file, unsigned long long& room)
            : ForwardingOpenFile(std::move(file)), Room(room)
        {
        }
        FileResult Write(const char* bytes, size_t size) override
        {
            const size_t fits = static_cast<size_t>(std::min<unsigned long long>(size, Room));
            Room -= fits;
            const FileResult written = Real->Write(bytes, fits);
            return written && fits == size ? written : FileResult::RefusedFor("No space left on device");
        }

    private:
        unsigned long long& Room;
    };

    class FillingFolder final : public ForwardingFolderHold {
    public:
        FillingFolder(std::unique_ptr<FolderHold> real, unsigned long long& room)
            : ForwardingFolderHold(std::move(real)), Room(room)
        {
        }
        OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
        {
            OpenedFile opened = Real->CreateNewFile(name, sight);
            if (opened.File)
                opened.File = std::make_unique<FillingFile>(std::move(opened.File), Room);
            return opened;
        }

    private:
        unsigned long long& Room;
    };

    unsigned long long Room;
};

// The real services, recording every entry made or taken away, by its name.
class RecordingFileServices final : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<RecordingFolder>(Real.HoldFolder(prefix), Made);
    }
    FileResult MakeFolder(const std::string& path) override
    {
        return Record(Made, "folder", LastName(path, AnsiCodePage()), Real.MakeFolder(path));
    }

    Lines Made;

private:
    class RecordingFolder final : public ForwardingFolderHold {
    public:
        RecordingFolder(std::unique_ptr<FolderHold> real, Lines& made) : ForwardingFolderHold(std::move(real)), Made(made)
        {
        }
        OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
        {
            return Record(Made, "file", name, Real->CreateNewFile(name, sight));
        }
        FileResult RemoveFile(std::string_view name) override
        {
            return Record(Made, "removed", name, Real->RemoveFile(name));
        }
        FileResult Rename(std::string_view from, std::string_view to) override
        {
            return Record(Made, "renamed", from, Real->Rename(from, to));
        }

    private:
        Lines& Made;
    };

    template <class Result>
    static Result Record(Lines& made, const std::string& what, std::string_view name, Result result)
    {
        made.push_back(what + " " + std::string(name));
        return result;
    }
};

// The real services, which change the file of a name when it is opened
// to be read for the second time: after the copy found the file, as its
// copy begins; before the open, or at the open file's first read.
class SwappingFileServices final : public ForwardingFileServices {
public:
    SwappingFileServices(FileServices& real, std::string name, std::function<void()> swap, bool whileRead)
        : ForwardingFileServices(real), Name(std::move(name)), Swap(std::move(swap)), WhileRead(whileRead)
    {
    }

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<SwappingFolder>(Real.HoldFolder(prefix), *this);
    }

private:
    class SwappingFile final : public ForwardingOpenFile {
    public:
        SwappingFile(std::unique_ptr<OpenFile> file, std::function<void()> swap)
            : ForwardingOpenFile(std::move(file)), Swap(std::move(swap))
        {
        }
        FileResult Read(char* buffer, size_t size, size_t& got) override
        {
            if (Swap)
                std::exchange(Swap, nullptr)();
            return Real->Read(buffer, size, got);
        }

    private:
        std::function<void()> Swap;
    };

    class SwappingFolder final : public ForwardingFolderHold {
    public:
        SwappingFolder(std::unique_ptr<FolderHold> real, SwappingFileServices& services)
            : ForwardingFolderHold(std::move(real)), Services(services)
        {
        }
        OpenedFile OpenToRead(std::string_view name) override
        {
            if (name != Services.Name || ++Services.Opens != 2)
                return Real->OpenToRead(name);
            if (!Services.WhileRead)
                Services.Swap();
            OpenedFile opened = Real->OpenToRead(name);
            if (Services.WhileRead && opened.File)
                opened.File = std::make_unique<SwappingFile>(std::move(opened.File), Services.Swap);
            return opened;
        }

    private:
        SwappingFileServices& Services;
    };

    const std::string Name;
    const std::function<void()> Swap;
    const bool WhileRead;
    int Opens = 0;
};

// A copy's options without the playlist written beside the copies, which
// cases of their own cover.
CopyOptions CopiesOnly(bool intoExisting = false, int digits = DefaultDigits)
{
    CopyOptions options;
    options.Digits = digits;
    options.IntoExisting = intoExisting;
    options.WritesPlaylist = false;
    return options;
}

class CopyByPlaylistTest : public testing::Test {
protected:
    // The fixture never makes this folder: the copy does, or a test that wants it there
    // beforehand.
    std::string Target() const { return Temp / "stick"; }

    // The copy's log, after the playlist list.m3u is written with the text.
    Lines Copy(const std::string& playlist, std::optional<std::string> folder = {},
        FileServices& files = PlatformFileServices(), const CopyOptions& options = CopiesOnly())
    {
        Temp.Write("list.m3u", playlist);
        ReasonLog log;
        Result = CopyByPlaylist(Temp / "list.m3u", folder, Target(), log, files, options);
        return log.Lines;
    }

    // Every file below the folder, with its content.
    Listing Below(const std::string& folder) const
    {
        Listing files;
        // The "/" in the prefix keeps out a neighbour whose name merely starts the same, and is
        // cut off with it: for "stick", "stick/01 - a.mp3" becomes "01 - a.mp3".
        for (const auto& [name, content] : Temp.Listing())
            if (name.starts_with(folder + "/"))
                files[name.substr(folder.size() + 1)] = content;
        return files;
    }

    // What the log starts with once the copy has begun. A refused run has its one line instead,
    // without this header.
    Lines Header() const { return {"Copying into \"" + Target() + "\"", ""}; }

    TempFolder Temp;
    CopyResult Result;
};

// "file:", the host, and the path with "/" between its folders and its
// blanks escaped.
std::string AddressOf(const std::string& path, const std::string& host = "")
{
    std::string address = "file://" + host + (path.starts_with("/") ? "" : "/");
    for (const char c : path)
        address += c == ' ' ? "%20" : c == '\\' ? "/" : std::string(1, c);
    return address;
}

} // namespace

TEST_F(CopyByPlaylistTest, GathersTheFilesThatTheEntriesPathsName)
{
    Temp.Write("Queen/Opera/Bohemian Rhapsody.mp3", "queen");
    Temp.Write("far away/b.mp3", "b");
    Temp.Write("far away/c d.mp3", "c d");
    Temp.Write("e.mp3", "e");
    Temp.Write("f.mp3", "f");
    const Lines log = Copy("#EXTM3U\n"
                           "Queen\\Opera\\Bohemian Rhapsody.mp3\n" +
        Temp / "far away/b.mp3" + "\n" + AddressOf(Temp / "far away/c d.mp3") + "\n"
        + "lost.mp3\nQueen/Opera\ne.mp3\n" + AddressOf(Temp / "f.mp3", "localhost") + "\n");

    Lines expected = Header();
    expected.insert(expected.end(), {"o -> \"Bohemian Rhapsody.mp3\" copied as \"01 - Bohemian Rhapsody.mp3\"",
        "o -> \"b.mp3\" copied as \"02 - b.mp3\"", "o -> \"c d.mp3\" copied as \"03 - c d.mp3\"",
        "x -> \"lost.mp3\" could not be found or copied", "  lost.mp3: no such file as \"" + Temp / "lost.mp3" + "\"",
        "x -> \"Opera\" could not be found or copied", "  Opera: not a plain file, or hidden",
        "o -> \"e.mp3\" copied as \"04 - e.mp3\"", "o -> \"f.mp3\" copied as \"05 - f.mp3\""});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Result.End, Outcome::Done);
    EXPECT_EQ(Below("stick"),
        (Listing{{"01 - Bohemian Rhapsody.mp3", "queen"}, {"02 - b.mp3", "b"}, {"03 - c d.mp3", "c d"},
            {"04 - e.mp3", "e"}, {"05 - f.mp3", "f"}}));
    EXPECT_EQ(TempFolder::Read(Temp.Path() / "far away/b.mp3"), "b");
}

// A playlist's entries count from its own folder, and a drive's path names
// no file where there are no drives.
TEST_F(CopyByPlaylistTest, TakesRelativePathsFromThePlaylistsFolder)
{
    Temp.Write("lists/sub/a.mp3", "a");
    Temp.Write("lists/list.m3u", "sub/a.mp3\nC:\\Music\\x.mp3\n");
    ReasonLog log;
    CopyByPlaylist(Temp / "lists/list.m3u", std::nullopt, Target(), log, PlatformFileServices(), CopiesOnly());
    Lines expected = Header();
    expected.push_back("o -> \"a.mp3\" copied as \"01 - a.mp3\"");
#ifndef _WIN32
    expected.insert(expected.end(),
        {"x -> \"x.mp3\" could not be found or copied", "  x.mp3: a Windows path, which names no file here"});
#else
    expected.insert(expected.end(),
        {"x -> \"x.mp3\" could not be found or copied", "  x.mp3: no such file as \"C:\\Music\\x.mp3\""});
#endif
    EXPECT_EQ(log.Lines, expected);
}

TEST_F(CopyByPlaylistTest, FindsEntriesInTheFolderByTheRunsSpellings)
{
    for (const std::string name : {"a.mp3", "b.mp3", "My Song.mp3"})
        Temp.Write("music/" + name, "content of " + name);
    const Lines log = Copy("C:\\Music\\b.mp3\n  a.mp3 \nMy%20Song.mp3\nmissing.mp3\n", Temp / "music");

    Lines expected = Header();
    expected.insert(expected.end(), {"o -> \"b.mp3\" copied as \"01 - b.mp3\"",
        "o -> \"a.mp3\" copied as \"02 - a.mp3\"", "o -> \"My Song.mp3\" copied as \"03 - My Song.mp3\"",
        "x -> \"missing.mp3\" could not be found or copied", "  missing.mp3: not in the folder"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - b.mp3", "content of b.mp3"}, {"02 - a.mp3", "content of a.mp3"},
                                  {"03 - My Song.mp3", "content of My Song.mp3"}}));
    EXPECT_EQ(Below("music").size(), 3u);
}

// POSIX only: Windows names are UTF-16, so no file there is named with a
// byte that is not UTF-8.
#ifndef _WIN32
TEST_F(CopyByPlaylistTest, CopiesANameThatIsNotUtf8UnderAnUnderscore)
{
    const ScopedLocale locale(nullptr); // the C locale, whose names are UTF-8
    Temp.Write("music/Caf\xE9.mp3", "latin");
    const Lines log = Copy("Caf\xE9.mp3\n", Temp / "music");

    Lines expected = Header();
    expected.push_back("o -> \"Caf\xE9.mp3\" copied as \"01 - Caf_.mp3\"");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - Caf_.mp3", "latin"}}));
}
#endif

// Each copy is made under its own name, one after the other in playlist
// order, with no other name on the way and nothing removed: the order in
// which FAT's folder holds them.
TEST_F(CopyByPlaylistTest, MakesEachCopyUnderItsOwnNameInPlaylistOrder)
{
    // The playlist's order is not the alphabetical one, so a copy that sorted its files would
    // show.
    for (const std::string name : {"c.mp3", "a.mp3", "b.mp3"})
        Temp.Write("music/" + name, name);
    RecordingFileServices files(PlatformFileServices());
    Copy("c.mp3\na.mp3\nb.mp3\n", Temp / "music", files);
    // The whole list is compared, so a temporary name, a rename or a removal would each add a line
    // and fail the test.
    EXPECT_EQ(files.Made, (Lines{"folder stick", "file 01 - c.mp3", "file 02 - a.mp3", "file 03 - b.mp3"}));
}

// Before prepares the target once the music and the playlist are written; IntoExisting is passed
// on as the copy's option.
struct CopyTargetCase {
    const char* Says;
    std::function<void(const TempFolder&)> Before;
    bool IntoExisting;
    RunRefusal Refusal;
};

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CopyTargetTest : public CopyByPlaylistTest, public testing::WithParamInterface<CopyTargetCase> {};

TEST_P(CopyTargetTest, IsRefusedBeforeAnythingIsMade)
{
    Temp.Write("music/a.mp3", "a");
    Temp.Write("list.m3u", "a.mp3\n");
    GetParam().Before(Temp);
    const Listing before = Temp.Listing();
    const CopyOptions options = CopiesOnly(GetParam().IntoExisting);
    const Lines log = Copy("a.mp3\n", Temp / "music", PlatformFileServices(), options);
    EXPECT_EQ(log, Lines{"Bad parametars, check fields!"});
    EXPECT_EQ(Result.End, Outcome::Refused);
    EXPECT_EQ(Result.Refusal, GetParam().Refusal);
    EXPECT_EQ(Result.Path, Target());
    EXPECT_EQ(Temp.Listing(), before);
}

// Without IntoExisting whatever stands at the target refuses the copy, folder or file; with it the
// folder must be there and be empty.
INSTANTIATE_TEST_SUITE_P(Targets, CopyTargetTest, testing::Values(
    CopyTargetCase{"an existing folder", [](const TempFolder& temp) { fs::create_directory(temp.Path() / "stick"); },
        false, RunRefusal::TargetExists},
    CopyTargetCase{"an existing file", [](const TempFolder& temp) { temp.Write("stick", "x"); }, false,
        RunRefusal::TargetExists},
    CopyTargetCase{"an existing folder that holds a file", [](const TempFolder& temp) { temp.Write("stick/x", "x"); },
        true, RunRefusal::TargetNotEmpty},
    CopyTargetCase{"an existing folder that is not there", [](const TempFolder&) {}, true, RunRefusal::FolderMissing}),
    CaseName());

TEST_F(CopyByPlaylistTest, RefusesATargetWhoseParentIsNotThere)
{
    Temp.Write("music/a.mp3", "a");
    Temp.Write("list.m3u", "a.mp3\n");
    ReasonLog log;
    // Called directly because Copy always aims at Target(), whose parent exists.
    const CopyResult result = CopyByPlaylist(Temp / "list.m3u", Temp / "music", Temp / "gone/stick", log);
    EXPECT_EQ(result.Refusal, RunRefusal::TargetParentMissing);
    EXPECT_FALSE(fs::exists(Temp.Path() / "gone"));
}

TEST_F(CopyByPlaylistTest, CopiesIntoAnExistingEmptyFolder)
{
    Temp.Write("music/a.mp3", "a");
    fs::create_directory(Temp.Path() / "stick");
    Copy("a.mp3\n", Temp / "music", PlatformFileServices(), CopiesOnly(true));
    EXPECT_EQ(Result.End, Outcome::Done);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - a.mp3", "a"}}));
}

// The copy that fills the stick is removed, the last entry made, so that
// those before it stand whole and in order.
TEST_F(CopyByPlaylistTest, StopsAtAFullTargetWithoutTheCopyThatFilledIt)
{
    for (const std::string name : {"a.mp3", "b.mp3", "c.mp3"})
        Temp.Write("music/" + name, std::string(10, name[0]));
    // Three files of 10 bytes against room for 25: two fit and leave 5, so the third is cut off
    // half way and must be removed.
    FullTargetFileServices files(PlatformFileServices(), 25);
    const Lines log = Copy("a.mp3\nb.mp3\nc.mp3\n", Temp / "music", files);

    Lines expected = Header();
    expected.insert(expected.end(), {"o -> \"a.mp3\" copied as \"01 - a.mp3\"",
        "o -> \"b.mp3\" copied as \"02 - b.mp3\"", "x -> \"c.mp3\" could not be found or copied",
        "  c.mp3: could not be copied as \"03 - c.mp3\": No space left on device"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Result.End, Outcome::Stopped);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - a.mp3", std::string(10, 'a')}, {"02 - b.mp3", std::string(10, 'b')}}));
}

// Ctrl+C part way through a file of several pieces: that copy goes, and
// nothing after it is made, not even the playlist.
TEST_F(CopyByPlaylistTest, InterruptedRemovesTheCopyInProgress)
{
    Temp.Write("music/a.mp3", "a");
    // Three mebibytes, large enough that progress is told before the file is complete.
    Temp.Write("music/b.mp3", std::string(3 << 20, 'b'));
    Temp.Write("music/c.mp3", "c");
    bool interrupted = false;
    CopyOptions options;
    options.Progress = [&interrupted](const CopyProgress& progress) {
        // After a.mp3 the count is exactly 1, which doesn't interrupt yet; the first piece of
        // b.mp3 takes it above 1, and the copy learns of it when it next asks Interrupted.
        interrupted = progress.BytesDone > 1;
    };
    options.Interrupted = [&interrupted] { return interrupted; };
    const Lines log = Copy("a.mp3\nb.mp3\nc.mp3\n", Temp / "music", PlatformFileServices(), options);

    Lines expected = Header();
    expected.insert(expected.end(), {"o -> \"a.mp3\" copied as \"01 - a.mp3\"",
        "x -> \"b.mp3\" could not be found or copied", "  b.mp3: interrupted while it was copied"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Result.End, Outcome::Interrupted);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - a.mp3", "a"}}));
}

TEST_F(CopyByPlaylistTest, TellsItsProgressInFilesAndBytes)
{
    Temp.Write("music/a.mp3", "aaa");
    Temp.Write("music/b.mp3", "bb");
    std::vector<std::pair<size_t, unsigned long long>> told;
    CopyOptions options = CopiesOnly();
    options.Progress = [&told](const CopyProgress& progress) {
        EXPECT_EQ(progress.Files, 2u);
        EXPECT_EQ(progress.Bytes, 5u);
        told.emplace_back(progress.FilesDone, progress.BytesDone);
    };
    Copy("a.mp3\nmissing.mp3\nb.mp3\n", Temp / "music", PlatformFileServices(), options);
    EXPECT_EQ(told, (std::vector<std::pair<size_t, unsigned long long>>{{0, 3}, {1, 5}}));
}

// The dry run writes the copy's log, reasons and all, and makes nothing.
TEST_F(CopyByPlaylistTest, ADryRunLogsWhatTheCopyDoes)
{
    for (const std::string name : {"a.mp3", "b.mp3"})
        Temp.Write("music/" + name, name);
    const std::string playlist = "a.mp3\nmissing.mp3\nb.mp3\na.mp3\n";
    DryRunFileServices dryRun(PlatformFileServices());
    const Lines dry = Copy(playlist, Temp / "music", dryRun, CopiesOnly(false, 3));
    EXPECT_FALSE(fs::exists(Temp.Path() / "stick"));
    EXPECT_EQ(dry, Copy(playlist, Temp / "music", PlatformFileServices(), CopiesOnly(false, 3)));
    EXPECT_EQ(Below("stick").size(), 3u);
}

struct SwappedSourceCase {
    const char* Says;
    std::function<void(const TempFolder&)> Swap; // of music/b.mp3
    bool WhileRead;
    std::string Reason;
    Outcome End;
};

class SwappedSourceTest : public CopyByPlaylistTest, public testing::WithParamInterface<SwappedSourceCase> {};

// A source is copied from the very file found, a plain file, and no more
// of it than the size found, whatever took its path since: that entry
// alone is not copied where it is no longer the file found, and the copy
// stops where it grows while it is copied.
TEST_P(SwappedSourceTest, CopiesNoMoreThanTheFileFound)
{
    Temp.Write("music/a.mp3", "a");
    Temp.Write("music/b.mp3", "bbbb");
    Temp.Write("music/c.mp3", "c");
    Temp.Write("big", std::string(3 << 20, 'x'));
    SwappingFileServices files(PlatformFileServices(), "b.mp3", [this] { GetParam().Swap(Temp); },
        GetParam().WhileRead);
    CopyOptions options = CopiesOnly();
    options.Progress = [](const CopyProgress& progress) { EXPECT_LE(progress.BytesDone, progress.Bytes); };
    const Lines log = Copy("a.mp3\nb.mp3\nc.mp3\n", Temp / "music", files, options);

    Lines expected = Header();
    expected.insert(expected.end(), {"o -> \"a.mp3\" copied as \"01 - a.mp3\"",
        "x -> \"b.mp3\" could not be found or copied", "  b.mp3: " + GetParam().Reason});
    Listing copies{{"01 - a.mp3", "a"}};
    if (GetParam().End == Outcome::Done) {
        expected.push_back("o -> \"c.mp3\" copied as \"02 - c.mp3\"");
        copies["02 - c.mp3"] = "c";
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Result.End, GetParam().End);
    EXPECT_EQ(Below("stick"), copies);
}

namespace {

// Another file takes the path, as a rename over it gives it.
void ReplaceBy(const TempFolder& temp, const std::string& content)
{
    temp.Write("new", content);
    fs::rename(temp.Path() / "new", temp.Path() / "music/b.mp3");
}

void Grow(const TempFolder& temp)
{
    std::ofstream(temp.Path() / "music/b.mp3", std::ios::binary | std::ios::app) << std::string(3 << 20, 'b');
}

const std::string Replaced = "it was changed or replaced after it was found";

} // namespace

// Windows lets nobody write to a file while its copy reads it, and makes
// symbolic links only for those allowed to.
#ifndef _WIN32
const SwappedSourceCase PosixSwaps[] = {
    {"a link to a bigger file", [](const TempFolder& temp) {
        fs::remove(temp.Path() / "music/b.mp3");
        fs::create_symlink(temp.Path() / "big", temp.Path() / "music/b.mp3");
    }, false, Replaced, Outcome::Done},
    {"the file growing while it is copied", Grow, true, "its size changed while it was copied", Outcome::Stopped},
};
INSTANTIATE_TEST_SUITE_P(PosixSources, SwappedSourceTest, testing::ValuesIn(PosixSwaps), CaseName());
#endif

INSTANTIATE_TEST_SUITE_P(Sources, SwappedSourceTest, testing::Values(
    SwappedSourceCase{"another file of another size", [](const TempFolder& temp) { ReplaceBy(temp, "more bytes"); },
        false, Replaced, Outcome::Done},
    SwappedSourceCase{"another file of the same size", [](const TempFolder& temp) { ReplaceBy(temp, "BBBB"); }, false,
        Replaced, Outcome::Done},
    SwappedSourceCase{"the file grown", Grow, false, Replaced, Outcome::Done}), CaseName());

namespace {

constexpr unsigned long long FiveGiB = 5ull << 30;

// The real services, their holds telling of a target's file system what
// the system would: its kind and its room; refusing one name as a FAT
// driver refuses a name it can't hold, or taking it; and "huge.mp3"
// telling a size of 5 GiB, of which no byte is ever read here.
class StandInFileServices final : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<StandInFolder>(Real.HoldFolder(prefix), *this);
    }

    std::string Kind = "ext4";
    std::optional<FolderSpace> Room;
    std::string RefusedName, TakenName;

private:
    class HugeFile final : public ForwardingOpenFile {
    public:
        using ForwardingOpenFile::ForwardingOpenFile;
        std::optional<unsigned long long> Size() override { return FiveGiB; }
        FileResult Read(char*, size_t, size_t&) override { return FileResult::RefusedFor("read of a stand-in"); }
        FileResult Write(const char*, size_t) override { return FileResult::RefusedFor("write of a stand-in"); }
        FileResult Flush() override { return {}; }
    };

    class StandInFolder final : public ForwardingFolderHold {
    public:
        StandInFolder(std::unique_ptr<FolderHold> real, StandInFileServices& services)
            : ForwardingFolderHold(std::move(real)), Services(services)
        {
        }
        std::optional<FolderSpace> Space() override { return Services.Room; }
        std::string FileSystemKind() override { return Services.Kind; }
        OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
        {
            if (name == Services.RefusedName)
                return {nullptr, FileResult::RefusedFor("Operation not permitted", true)};
            if (name == Services.TakenName)
                return {nullptr, FileResult::TakenName()};
            return Real->CreateNewFile(name, sight);
        }
        OpenedFile OpenToRead(std::string_view name) override
        {
            OpenedFile opened = Real->OpenToRead(name);
            if (name == "huge.mp3" && opened.File)
                opened.File = std::make_unique<HugeFile>(std::move(opened.File));
            return opened;
        }

    private:
        StandInFileServices& Services;
    };
};

struct FileSystemCase {
    const char* Says;
    std::string Kind;
    bool IsFat;
};

class TargetFileSystemTest : public CopyByPlaylistTest, public testing::WithParamInterface<FileSystemCase> {};

// On FAT a file of 4 GiB or more is left out at once, and the others fit;
// elsewhere it is one of the copies, which then need more than the room.
TEST_P(TargetFileSystemTest, LeavesOutAFileTooLargeForFat)
{
    for (const std::string name : {"a.mp3", "huge.mp3", "b.mp3"})
        Temp.Write("music/" + name, name);
    StandInFileServices files(PlatformFileServices());
    files.Kind = GetParam().Kind;
    files.Room = FolderSpace{1 << 20, 4096};
    const std::string playlist = "a.mp3\nhuge.mp3\nb.mp3\n";
    const Lines log = Copy(playlist, Temp / "music", files);

    if (GetParam().IsFat) {
        Lines expected = Header();
        expected.insert(expected.end(),
            {"o -> \"a.mp3\" copied as \"01 - a.mp3\"", "x -> \"huge.mp3\" could not be found or copied",
                "  huge.mp3: too large for FAT32: 5368709120 bytes, at most 4294967295",
                "o -> \"b.mp3\" copied as \"02 - b.mp3\""});
        EXPECT_EQ(log, expected);
        EXPECT_EQ(Result.End, Outcome::Done);
        EXPECT_TRUE(Result.SomeNotCopied);
    } else {
        EXPECT_EQ(log, Lines{"Bad parametars, check fields!"});
        EXPECT_EQ(Result.Refusal, RunRefusal::TargetTooSmall);
        EXPECT_FALSE(fs::exists(Target()));
    }
    fs::remove_all(Target());
    DryRunFileServices dryRun(files);
    EXPECT_EQ(Copy(playlist, Temp / "music", dryRun), log) << "the dry run";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TargetFileSystemTest, testing::Values(
    FileSystemCase{"the kernel's vfat", "vfat", true},
    FileSystemCase{"the kernel's msdos", "msdos", true},
    FileSystemCase{"fusefat", "fuse.fusefat", true},
    FileSystemCase{"a Windows FAT32 volume", "FAT32", true},
    FileSystemCase{"a Windows FAT16 volume", "FAT", true},
    FileSystemCase{"exFAT", "exFAT", false},
    FileSystemCase{"a fuseblk mount, which names only its device", "fuseblk", false},
    FileSystemCase{"a kind the system can't tell", "", false}), CaseName());

// Each file takes whole clusters: three files of a byte take three
// clusters, more than two clusters and a bit of room hold.
TEST_F(CopyByPlaylistTest, RefusesATargetTooSmallBeforeAnythingIsMade)
{
    for (const std::string name : {"a.mp3", "b.mp3", "c.mp3"})
        Temp.Write("music/" + name, name.substr(0, 1));
    StandInFileServices files(PlatformFileServices());
    files.Room = FolderSpace{10000, 4096};
    const std::string playlist = "a.mp3\nmissing.mp3\nb.mp3\nc.mp3\n";
    const Lines log = Copy(playlist, Temp / "music", files);

    EXPECT_EQ(log, Lines{"Bad parametars, check fields!"});
    EXPECT_EQ(Result.End, Outcome::Refused);
    EXPECT_EQ(Result.Refusal, RunRefusal::TargetTooSmall);
    EXPECT_EQ(Result.SystemReason, "they need 12288 bytes, 10000 are free (--partial copies what fits)");
    EXPECT_FALSE(fs::exists(Target()));
    DryRunFileServices dryRun(files);
    EXPECT_EQ(Copy(playlist, Temp / "music", dryRun), log) << "the dry run";

    // Where the system gives no figures, nothing can be told before.
    files.Room.reset();
    Copy(playlist, Temp / "music", files);
    EXPECT_EQ(Below("stick").size(), 3u);
}

// With Partial the whole files that fit are copied, in order, and the copy
// stops at the first that does not; the playlist's room is kept for it.
TEST_F(CopyByPlaylistTest, CopiesWhatFitsWithPartial)
{
    for (const std::string name : {"a.mp3", "b.mp3", "c.mp3"})
        Temp.Write("music/" + name, name.substr(0, 1));
    StandInFileServices files(PlatformFileServices());
    files.Room = FolderSpace{10000, 4096};
    CopyOptions options;
    options.Partial = true;
    const Lines log = Copy("a.mp3\nb.mp3\nc.mp3\n", Temp / "music", files, options);

    Lines expected = Header();
    expected.insert(expected.end(),
        {"o -> \"a.mp3\" copied as \"01 - a.mp3\"", "x -> \"b.mp3\" could not be found or copied",
            "  b.mp3: does not fit: 4096 bytes, 1808 are left", "o -> \"list.m3u8\" lists 1 copy"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Result.End, Outcome::Stopped);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - a.mp3", "a"}, {"list.m3u8", "#EXTM3U\r\n01 - a.mp3\r\n"}}));
    DryRunFileServices dryRun(files);
    fs::remove_all(Temp.Path() / "stick");
    EXPECT_EQ(Copy("a.mp3\nb.mp3\nc.mp3\n", Temp / "music", dryRun, options), log) << "the dry run";
}

// A name the target refuses alone, as fusefat refuses one beyond ASCII, is
// that entry's alone: the next takes the number.
TEST_F(CopyByPlaylistTest, GoesOnPastANameTheTargetRefuses)
{
    for (const std::string name : {"a.mp3", "b.mp3", "c.mp3"})
        Temp.Write("music/" + name, name);
    StandInFileServices files(PlatformFileServices());
    files.RefusedName = "02 - b.mp3";
    const Lines log = Copy("a.mp3\nb.mp3\nc.mp3\n", Temp / "music", files);

    Lines expected = Header();
    expected.insert(expected.end(),
        {"o -> \"a.mp3\" copied as \"01 - a.mp3\"", "x -> \"b.mp3\" could not be found or copied",
            "  b.mp3: could not be copied as \"02 - b.mp3\": Operation not permitted",
            "o -> \"c.mp3\" copied as \"02 - c.mp3\""});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Result.End, Outcome::Done);
    EXPECT_TRUE(Result.SomeNotCopied);
    EXPECT_EQ(Result.Copies, 2u);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - a.mp3", "a.mp3"}, {"02 - c.mp3", "c.mp3"}}));
}

// The playlist of the copies is made after them, so that it stands last
// on the device, and lists them as made, in order.
TEST_F(CopyByPlaylistTest, WritesThePlaylistOfTheCopiesLast)
{
    for (const std::string name : {"b.mp3", "a.mp3"})
        Temp.Write("music/" + name, name);
    RecordingFileServices files(PlatformFileServices());
    const Lines log = Copy("b.mp3\nmissing.mp3\na.mp3\n", Temp / "music", files, CopyOptions());

    EXPECT_EQ(log.back(), "o -> \"list.m3u8\" lists 2 copies");
    EXPECT_EQ(files.Made, (Lines{"folder stick", "file 01 - b.mp3", "file 02 - a.mp3", "file list.m3u8"}));
    EXPECT_EQ(Below("stick")["list.m3u8"], "#EXTM3U\r\n01 - b.mp3\r\n02 - a.mp3\r\n");
}

TEST_F(CopyByPlaylistTest, GivesATakenPlaylistNameItsX)
{
    Temp.Write("music/a.mp3", "a");
    StandInFileServices files(PlatformFileServices());
    files.TakenName = "list.m3u8";
    const Lines log = Copy("a.mp3\n", Temp / "music", files, CopyOptions());

    EXPECT_EQ(Lines(log.end() - 2, log.end()),
        (Lines{"x -> \"list.m3u8\" could not be found or copied", "  list.m3u8: \"list.m3u8\" is taken"}));
    EXPECT_EQ(Result.End, Outcome::Done);
    EXPECT_TRUE(Result.SomeNotCopied);
    EXPECT_EQ(Below("stick"), (Listing{{"01 - a.mp3", "a"}}));
}

// A copy that copies nothing leaves no folder it made, and no playlist.
TEST_F(CopyByPlaylistTest, RemovesTheFolderItMadeWhenNothingWasCopied)
{
    fs::create_directory(Temp.Path() / "music");
    Copy("missing.mp3\n", Temp / "music", PlatformFileServices(), CopyOptions());
    EXPECT_EQ(Result.End, Outcome::Done);
    EXPECT_EQ(Result.Copies, 0u);
    EXPECT_FALSE(fs::exists(Target()));

    DryRunFileServices dryRun(PlatformFileServices());
    Copy("missing.mp3\n", Temp / "music", dryRun, CopyOptions());
    EXPECT_EQ(Result.Copies, 0u);

    fs::create_directory(Temp.Path() / "stick");
    CopyOptions intoExisting;
    intoExisting.IntoExisting = true;
    Copy("missing.mp3\n", Temp / "music", PlatformFileServices(), intoExisting);
    EXPECT_TRUE(fs::is_directory(Target())) << "an existing folder stays";
    EXPECT_TRUE(Below("stick").empty());
}

// A playlist kept in a player's playlist folder lists its paths from the
// music folder; a stream's address is no file.
TEST_F(CopyByPlaylistTest, TakesRelativePathsFromTheFolderAskedFor)
{
    Temp.Write("music/Artist/a.mp3", "a");
    CopyOptions options = CopiesOnly();
    options.RelativeTo = Temp / "music";
    const Lines log
        = Copy("Artist/a.mp3\nhttp://radio.example/live.mp3\n", std::nullopt, PlatformFileServices(), options);

    Lines expected = Header();
    expected.insert(expected.end(),
        {"o -> \"a.mp3\" copied as \"01 - a.mp3\"", "x -> \"live.mp3\" could not be found or copied",
            "  live.mp3: a stream address, not a file"});
    EXPECT_EQ(log, expected);
}

#ifndef _WIN32
// The playlist is UTF-8 whatever the locale's text is.
TEST_F(CopyByPlaylistTest, WritesThePlaylistInUtf8UnderALatin1Locale)
{
    const ScopedLocale locale("de_DE.ISO-8859-1");
    Temp.Write("music/Caf\xE9.mp3", "latin");
    Copy("Caf\xE9.mp3\n", Temp / "music", PlatformFileServices(), CopyOptions());
    EXPECT_EQ(Below("stick"),
        (Listing{{"01 - Caf\xE9.mp3", "latin"}, {"list.m3u8", "#EXTM3U\r\n01 - Caf\xC3\xA9.mp3\r\n"}}));
}
#endif

} // namespace
