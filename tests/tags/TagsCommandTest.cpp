// The command's --tags as a script runs it: the tag lines after the run's,
// the dry run's, a second run that writes nothing, and the undo that gives
// every value back before the names.

#include "fileservices/AnsiText.h"
#include "core/RunLog.h"
#include "core/UndoRun.h"
#include "fileservices/FileServices.h"
#include "fileservices/ForwardingFileServices.h"
#include "fileservices/ForwardingFolderHold.h"
#include "fileservices/SystemPaths.h"
#include "tags/TrackTags.h"

#include "tests/support/RunProgram.h"
#include "tests/support/SplitLines.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WithoutIdentities.h"
#include "tests/tags/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#else
#include "tests/support/posix/Stick.h"
#endif

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class TagsCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        Temp.Write("music/a.mp3", Fixtures().at("id3v23.mp3"));
        Temp.Write("music/b.flac", Fixtures().at("bare.flac"));
        Temp.Write("music/c.txt", "a text");
        Temp.Write("list.m3u", "a.mp3\nmissing.mp3\nb.flac\nc.txt\n");
    }

    ProgramRun Command(const Lines& args) const { return RunProgram(QUORVANE_CLI, args, Temp.Path().string()); }

    static Lines LinesOf(const std::string& text)
    {
        Lines lines;
        for (const auto line : SplitLines(text))
            lines.emplace_back(line);
        return lines;
    }

    // The log's lines after its header and the empty line.
    static Lines Entries(const ProgramRun& run)
    {
        const Lines lines = WithoutIdentities(LinesOf(run.Out));
        return lines.size() < 2 ? lines : Lines(lines.begin() + 2, lines.end());
    }

    // The file's main track field, as the tags read it.
    // The track of a file named as an 8-bit list and its log name it.
    std::string TrackOf(const std::string& name) const
    {
        const auto hold = PlatformFileServices().HoldFolder(Temp / "music/");
        return PlatformTrackTags().Foresee(*hold, EightBitToSystem(name).value(), {}).Before.Main;
    }

    TempFolder Temp;
};

const Lines Tagged = {"o -> \"a.mp3\" got index 01", "x -> \"missing.mp3\" could not be found or renamed",
    "o -> \"b.flac\" got index 02", "o -> \"c.txt\" got index 03", "t -> \"01 - a.mp3\" track 1/3, was 3/12",
    "t -> \"02 - b.flac\" track 2/3, was none", "t -> \"03 - c.txt\" not tagged: its kind of file gets no tags"};

TEST_F(TagsCommandTest, ADryRunPrintsTheLinesOfTheRunAndChangesNothing)
{
    const auto before = Temp.Listing();
    const ProgramRun dryRun = Command({"--dry-run", "--tags", "list.m3u", "music"});
    EXPECT_EQ(dryRun.Status, 0) << dryRun.Err;
    EXPECT_EQ(Entries(dryRun), Tagged);
    EXPECT_EQ(Temp.Listing(), before);
    const ProgramRun run = Command({"--tags", "list.m3u", "music"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Entries(run), Tagged);
}

TEST_F(TagsCommandTest, ASecondRunWritesNothingAndTheUndoGivesTheValuesBackBeforeTheNames)
{
    const ProgramRun run = Command({"--tags", "list.m3u", "music"});
    ASSERT_EQ(Entries(run), Tagged);
    EXPECT_EQ(TrackOf("01 - a.mp3"), "1/3");
    EXPECT_EQ(TrackOf("02 - b.flac"), "2/3");
    const auto tagged = Temp.Listing();

    const ProgramRun again = Command({"--renumber", "--tags", "list.m3u", "music"});
    EXPECT_EQ(Entries(again),
        (Lines{"o -> \"a.mp3\" kept index 01", "x -> \"missing.mp3\" could not be found or renamed",
            "o -> \"b.flac\" kept index 02", "o -> \"c.txt\" kept index 03",
            "t -> \"03 - c.txt\" not tagged: its kind of file gets no tags"}));
    EXPECT_EQ(Temp.Listing(), tagged);

    Temp.Write("run.log", run.Out);
    const ProgramRun undo = Command({"--undo", "run.log"});
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    EXPECT_EQ(Entries(undo),
        (Lines{"t -> \"02 - b.flac\" track given back: none", "t -> \"01 - a.mp3\" track given back: 3/12",
            "o -> \"c.txt\" given back from \"03 - c.txt\"", "o -> \"b.flac\" given back from \"02 - b.flac\"",
            "o -> \"a.mp3\" given back from \"01 - a.mp3\""}));
    EXPECT_EQ(TrackOf("a.mp3"), "3/12");
    EXPECT_EQ(TrackOf("b.flac"), "");
}

// The renumbering's lines name the files they renamed, which the tag step
// replaced by their tagged copies: the undo follows them to those.
TEST_F(TagsCommandTest, TheUndoOfARenumberingSwapFindsTheTaggedFiles)
{
    fs::rename(fs::path(Temp / "music") / "a.mp3", fs::path(Temp / "music") / "02 - a.mp3");
    fs::rename(fs::path(Temp / "music") / "b.flac", fs::path(Temp / "music") / "01 - b.flac");
    Temp.Write("list.m3u", "a.mp3\nb.flac\n");
    const auto before = Temp.Listing();
    const ProgramRun run = Command({"--renumber", "--tags", "list.m3u", "music"});
    EXPECT_EQ(TrackOf("01 - a.mp3"), "1/2");
    EXPECT_EQ(TrackOf("02 - b.flac"), "2/2");
    Temp.Write("run.log", run.Out);
    const ProgramRun undo = Command({"--undo", "run.log"});
    EXPECT_EQ(undo.Status, 0) << undo.Out << undo.Err;
    EXPECT_EQ(TrackOf("02 - a.mp3"), "3/12");
    EXPECT_EQ(TrackOf("01 - b.flac"), "");
    fs::remove(Temp / "run.log");
    EXPECT_EQ(Temp.Listing().size(), before.size());
}

// Hidden, as a kill leaves it on Windows too.
TEST_F(TagsCommandTest, ATemporaryThatACutShortTaggingLeftIsRemovedWithALine)
{
    Temp.Write("music/.quorvane-tag-1-2.tmp", "half a copy");
    HideFile(Temp / "music/.quorvane-tag-1-2.tmp");
    const ProgramRun run = Command({"--tags", "list.m3u", "music"});
    Lines expected = Tagged;
    expected.insert(expected.begin() + 4, "t -> \".quorvane-tag-1-2.tmp\" removed, left by a tagging cut short");
    EXPECT_EQ(Entries(run), expected);
    EXPECT_FALSE(fs::exists(fs::path(Temp / "music") / ".quorvane-tag-1-2.tmp"));
}

// A WAV's RIFF INFO track is named apart where it held another value than
// the ID3 chunk, and the undo reads it from the line to give it back.
TEST_F(TagsCommandTest, TheUndoGivesARiffInfoTrackBackFromItsLine)
{
    Temp.Write("music/d.wav", Fixtures().at("info.wav"));
    Temp.Write("list.m3u", "d.wav\n");
    const ProgramRun run = Command({"--tags", "list.m3u", "music"});
    EXPECT_EQ(Entries(run),
        (Lines{"o -> \"d.wav\" got index 01", "t -> \"01 - d.wav\" track 1/1, was none (RIFF INFO was 3)"}));
    Temp.Write("run.log", run.Out);
    const ProgramRun undo = Command({"--undo", "run.log"});
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    const auto hold = PlatformFileServices().HoldFolder(Temp / "music/");
    EXPECT_EQ(PlatformTrackTags().Foresee(*hold, "d.wav", {}).Before,
        (TrackFields{"", std::nullopt, std::nullopt, "3"}));
}

// The copies are tagged as they are made, the originals only read; the
// total counts the files found.
TEST_F(TagsCommandTest, ACopyTagsEachCopyAndLeavesTheOriginals)
{
    const Lines copied = {"o -> \"a.mp3\" copied as \"01 - a.mp3\"", "t -> \"01 - a.mp3\" track 1/3, was 3/12",
        "x -> \"missing.mp3\" could not be found or copied", "o -> \"b.flac\" copied as \"02 - b.flac\"",
        "t -> \"02 - b.flac\" track 2/3, was none", "o -> \"c.txt\" copied as \"03 - c.txt\"",
        "t -> \"03 - c.txt\" not tagged: its kind of file gets no tags", "o -> \"list.m3u8\" lists 3 copies"};
    const auto before = Temp.Listing();
    const ProgramRun dryRun = Command({"--dry-run", "--tags", "--copy-to", "stick", "list.m3u", "music"});
    EXPECT_EQ(dryRun.Status, 3) << dryRun.Err;
    EXPECT_EQ(Entries(dryRun), copied);
    EXPECT_EQ(Temp.Listing(), before);

    const ProgramRun copy = Command({"--tags", "--copy-to", "stick", "list.m3u", "music"});
    EXPECT_EQ(copy.Status, 3) << copy.Err;
    EXPECT_EQ(Entries(copy), copied);
    auto after = Temp.Listing();
    std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("stick"); });
    EXPECT_EQ(after, before);
    const auto stick = PlatformFileServices().HoldFolder(Temp / "stick/");
    EXPECT_EQ(PlatformTrackTags().Foresee(*stick, "01 - a.mp3", {}).Before.Main, "1/3");
    EXPECT_EQ(PlatformTrackTags().Foresee(*stick, "02 - b.flac", {}).Before.Main, "2/3");
    EXPECT_EQ(TempFolder::Read(fs::path(Temp / "stick") / "03 - c.txt"), "a text");
}

#ifndef _WIN32
// Only a run with --tags keeps a record of the files it found tagged, in
// the cache folder the environment names, where the folder's files are
// stamped; a dry run keeps none.
TEST_F(TagsCommandTest, OnlyARunWithTagsKeepsARecordInTheCacheFolder)
{
    const std::string before = std::getenv("XDG_CACHE_HOME");
    const fs::path cache = Temp.Path() / "cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    EXPECT_EQ(Command({"list.m3u", "music"}).Status, 0);
    EXPECT_EQ(Command({"--dry-run", "--tags", "--renumber", "list.m3u", "music"}).Status, 0);
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_EQ(Command({"--tags", "--renumber", "list.m3u", "music"}).Status, 0);
    setenv("XDG_CACHE_HOME", before.c_str(), 1);
    const bool stamped = PlatformFileServices().HoldFolder(Temp / "music/")->FolderStamp().has_value();
    EXPECT_EQ(fs::exists(cache / "quorvane/tagged"), stamped);
}
#endif

#ifndef _WIN32
// Tagged in place, the copies stand on the device in playlist order still:
// one whose tag grows, one whose tag fits its padding. (fusefat, which the
// FAT32 sticks are mounted through here, keeps no write inside a file.)
TEST_F(TagsCommandTest, TaggedCopiesStandOnAnExfatStickInPlaylistOrder)
{
    RequireStick(StickFormat::Exfat);
    if (IsSkipped())
        return;
    Stick stick(StickFormat::Exfat, SmallestExfat + 2);
    Temp.Write("music/bare.mp3", Fixtures().at("bare.mp3"));
    Temp.Write("list.m3u", "bare.mp3\na.mp3\n");
    const ProgramRun copy = Command({"--tags", "--copy-to", stick.Root() + "/Trip", "list.m3u", "music"});
    EXPECT_EQ(copy.Status, 0) << copy.Err;
    {
        const auto hold = PlatformFileServices().HoldFolder(stick.Root() + "/Trip/");
        ASSERT_TRUE(hold);
        EXPECT_EQ(PlatformTrackTags().Foresee(*hold, "01 - bare.mp3", {}).Before.Main, "1/2");
        EXPECT_EQ(PlatformTrackTags().Foresee(*hold, "02 - a.mp3", {}).Before.Main, "2/2");
    }
    EXPECT_EQ(
        stick.OnDiskOrder("Trip"), (std::vector<std::string>{"01 - bare.mp3", "02 - a.mp3", "list.m3u8"}));
}

// fusefat keeps no write inside a file: the copies onto a FAT32 stick it
// mounts are the originals' bytes, each with the reason it got no tags.
TEST_F(TagsCommandTest, CopiesOntoAStickFusefatMountsAreNotTagged)
{
    RequireStick(StickFormat::Fat32);
    if (IsSkipped())
        return;
    Stick stick(StickFormat::Fat32, SmallestFat32);
    Temp.Write("list.m3u", "a.mp3\nb.flac\n");
    const ProgramRun copy = Command({"--tags", "--copy-to", stick.Root() + "/Trip", "list.m3u", "music"});
    EXPECT_EQ(copy.Status, 0) << copy.Err;
    const std::string reason = TagRefusalText(TagRefusal::NoWritesInPlace);
    EXPECT_EQ(Entries(copy), (Lines{"o -> \"a.mp3\" copied as \"01 - a.mp3\"", "t -> \"01 - a.mp3\" not tagged: " + reason,
                                 "o -> \"b.flac\" copied as \"02 - b.flac\"", "t -> \"02 - b.flac\" not tagged: " + reason,
                                 "o -> \"list.m3u8\" lists 2 copies"}));
    EXPECT_EQ(stick.ReadOnImage("Trip/01 - a.mp3"), Fixtures().at("id3v23.mp3"));
}
#endif

// A name beyond ASCII, in the system's 8-bit text: the ANSI code page's on
// Windows (Shift_JIS's or Windows-1252's), UTF-8 elsewhere.
std::string NameBeyondAscii()
{
#ifdef _WIN32
    const std::wstring word = GetACP() == 932 ? L"\u8868\u793A.flac" : L"Caf\u00E9.flac";
    std::string ansi(word.size() * 2, '\0');
    ansi.resize(WideCharToMultiByte(CP_ACP, 0, word.data(), static_cast<int>(word.size()), ansi.data(),
        static_cast<int>(ansi.size()), nullptr, nullptr));
    return ansi;
#else
    return "Caf\xC3\xA9.flac";
#endif
}

TEST_F(TagsCommandTest, AFileNamedBeyondAsciiIsTaggedAndGivenBack)
{
    const std::string name = NameBeyondAscii();
    Temp.Write("music/" + name, Fixtures().at("tagged.flac"));
    Temp.Write("list.m3u", name + "\n");
    const ProgramRun run = Command({"--tags", "list.m3u", "music"});
    EXPECT_EQ(Entries(run),
        (Lines{"o -> \"" + name + "\" got index 01", "t -> \"01 - " + name + "\" track 1/1, was 3/12"}));
    EXPECT_EQ(TrackOf("01 - " + name), "1/1");
    Temp.Write("run.log", run.Out);
    EXPECT_EQ(Command({"--undo", "run.log"}).Status, 0);
    EXPECT_EQ(TrackOf(name), "3/12");
}

} // namespace

namespace {

// A hold that gives each file an identity of its own making, as the log of
// a run named them, and a new one where the tags below replace a file: the
// number of a file the run replaced, as a system that reuses numbers gives.
class ScriptedIdentities final : public ForwardingFolderHold {
public:
    ScriptedIdentities(std::unique_ptr<FolderHold> real, std::map<std::string, FileIdentity>& identities)
        : ForwardingFolderHold(std::move(real)), Identities(identities)
    {
    }
    std::optional<FileIdentity> IdentityOf(std::string_view name) override
    {
        const auto found = Identities.find(std::string(name));
        return found == Identities.end() ? std::nullopt : std::optional(found->second);
    }
    FileResult Rename(std::string_view from, std::string_view to) override
    {
        FileResult renamed = Real->Rename(from, to);
        if (renamed && Identities.contains(std::string(from))) {
            Identities[std::string(to)] = Identities[std::string(from)];
            Identities.erase(std::string(from));
        }
        return renamed;
    }

    std::map<std::string, FileIdentity>& Identities;
};

// Tags that write nothing: a file "replaced" takes the next identity given.
class ReplacingTags final : public TrackTags {
public:
    explicit ReplacingTags(std::vector<FileIdentity> next) : Next(std::move(next)) {}
    TagOutcome Tag(FolderHold& hold, std::string_view name, const TrackFields&) override
    {
        static_cast<ScriptedIdentities&>(hold).Identities[std::string(name)] = Next.at(Given++);
        return {TagOutcome::Done::Written, {}, TagRefusal::None, {}, std::nullopt, std::nullopt};
    }
    TagOutcome Foresee(FolderHold&, std::string_view, const TrackFields&) override { return {}; }
    // Spelt "class": windows.h has a function of the name.
    TagOutcome TagCopy(class OpenFile&, class OpenFile&, std::string_view, const TrackFields&) override { return {}; }
    TagOutcome ForeseeCopy(class OpenFile&, std::string_view, const TrackFields&) override { return {}; }
    std::vector<std::string> RemoveLeftTemporaries(FolderHold&) override { return {}; }

private:
    std::vector<FileIdentity> Next;
    size_t Given = 0;
};

class ScriptedFileServices final : public ForwardingFileServices {
public:
    ScriptedFileServices(std::map<std::string, FileIdentity>& identities)
        : ForwardingFileServices(PlatformFileServices()), Identities(identities)
    {
    }
    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<ScriptedIdentities>(Real.HoldFolder(prefix), Identities);
    }

private:
    std::map<std::string, FileIdentity>& Identities;
};

} // namespace

// A file made as the undo gives a track back may take the number of a file
// that another tag line names as replaced: each rename line follows only
// the file that replaced its own, and every name comes back.
TEST_F(TagsCommandTest, TheUndoFollowsEachReplacedFileOnceWhereANumberComesBackForAnother)
{
    Temp.Write("music/02 - a.mp3", "a");
    Temp.Write("music/01 - b.flac", "b");
    const std::string folder = AbsolutePath(Temp / "music", PlatformFileServices().AnsiCodePage()).value();
    // The run: a and b swapped their numbers, and the tag step replaced
    // a's file 9:1 by 9:3, b's 9:2 by 9:4.
    Temp.Write("run.log",
        "Renaming inside \"" + folder + "\"\n\n"
        "o -> \"a.mp3\" got index 01 instead of 02 (file 9:1)\n"
        "o -> \"b.flac\" got index 02 instead of 01 (file 9:2)\n"
        "t -> \"01 - a.mp3\" track 1/2, was 3/12 (file 9:1 became 9:3)\n"
        "t -> \"02 - b.flac\" track 2/2, was none (file 9:2 became 9:4)\n");
    fs::rename(fs::path(Temp / "music") / "02 - a.mp3", fs::path(Temp / "music") / "01 - a.mp3");
    fs::rename(fs::path(Temp / "music") / "01 - b.flac", fs::path(Temp / "music") / "02 - b.flac");
    std::map<std::string, FileIdentity> identities{{"01 - a.mp3", {9, 3}}, {"02 - b.flac", {9, 4}}};
    ScriptedFileServices files(identities);
    // Given back last first: b's file comes back as 9:1, the number of the
    // file a's tag line names as replaced; a's as 9:5.
    ReplacingTags tags({{9, 1}, {9, 5}});
    StringListLog log;
    EXPECT_EQ(UndoRun(Temp / "run.log", log, files, &tags), UndoResult::GivenBack) << log.Text();
    EXPECT_TRUE(fs::exists(fs::path(Temp / "music") / "02 - a.mp3"));
    EXPECT_TRUE(fs::exists(fs::path(Temp / "music") / "01 - b.flac"));
}
