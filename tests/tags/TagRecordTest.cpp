// The record of files found holding their fields: a later step leaves a
// file unopened only while its stamp says nothing changed it, and looks
// for temporaries wherever a step before may have left one. The steps'
// clock is set from the files' own change times, so that no row waits.

#include "fileservices/FileServices.h"
#include "fileservices/ForwardingFolderHold.h"
#include "tags/TagRecord.h"
#include "tags/TrackTags.h"

#include "tests/support/TempFolder.h"
#include "tests/support/posix/Needed.h"
#include "tests/support/posix/StampedPlace.h"
#include "tests/tags/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using Done = TagOutcome::Done;
using Clock = std::chrono::system_clock;

const std::vector<std::string> Names{"01 - a.mp3", "02 - b.mp3", "03 - c.mp3"};

// The real tags, counting what they are asked.
class CountingTags final : public TrackTags {
public:
    TagOutcome Tag(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        ++Tagged;
        return PlatformTrackTags().Tag(hold, name, fields);
    }
    TagOutcome Foresee(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        return PlatformTrackTags().Foresee(hold, name, fields);
    }
    TagOutcome TagCopy(OpenFile& copy, OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        return PlatformTrackTags().TagCopy(copy, original, name, fields);
    }
    TagOutcome ForeseeCopy(OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        return PlatformTrackTags().ForeseeCopy(original, name, fields);
    }
    std::vector<std::string> RemoveLeftTemporaries(FolderHold& hold) override
    {
        ++LookedForTemporaries;
        return PlatformTrackTags().RemoveLeftTemporaries(hold);
    }

    int Tagged = 0;
    int LookedForTemporaries = 0;
};

// A hold whose replacing rename never comes, as a step killed right
// before it leaves its temporary.
class KilledBeforeTheReplace final : public ForwardingFolderHold {
public:
    using ForwardingFolderHold::ForwardingFolderHold;
    FileResult ReplacingRename(std::string_view, std::string_view) override { throw std::runtime_error("killed"); }
};

class TagRecordTest : public testing::Test {
protected:
    TagRecordTest()
    {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        Before = cache ? std::optional<std::string>(cache) : std::nullopt;
        setenv("XDG_CACHE_HOME", (Temp / "cache").c_str(), 1);
        for (const std::string& name : Names)
            Temp.Write("music/" + name, Fixtures().at("id3v23.mp3"));
    }
    void SetUp() override { RequireUnlessMissing(StampsUnavailable(), "no stamped files"); }
    ~TagRecordTest() override
    {
        if (Before)
            setenv("XDG_CACHE_HOME", Before->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    fs::path Music() const { return fs::path(Temp / "music"); }

    // The steps' clock is set later than the files' changes, as a step's
    // real one is: a change the row makes now must come later too.
    void LetTheClockPass() const
    {
        std::vector<fs::path> paths{Music()};
        for (const std::string& name : Names)
            paths.push_back(Music() / name);
        UntilTheClockPasses(paths);
    }

    // The latest change time among the folder's files.
    Clock::time_point LastChange() const
    {
        Clock::time_point last;
        for (const std::string& name : Names) {
            struct stat info;
            EXPECT_EQ(stat((Music() / name).c_str(), &info), 0);
            last = std::max(last, Clock::time_point(std::chrono::seconds(info.st_ctim.tv_sec)));
        }
        return last;
    }

    // A step over every file as a run numbers them, its clock this long
    // after the files' last change, through a hold made by `wrap`.
    std::vector<Done> Step(std::chrono::seconds after,
        const std::function<std::unique_ptr<FolderHold>(std::unique_ptr<FolderHold>)>& wrap = {})
    {
        const Clock::time_point now = LastChange() + after;
        RecordedTrackTags recorded(Counting, PlatformFileServices(), [now] { return now; });
        std::unique_ptr<FolderHold> hold = PlatformFileServices().HoldFolder(Temp / "music/");
        if (wrap)
            hold = wrap(std::move(hold));
        hold->KeepStamps();
        for (const std::string& name : Names)
            EXPECT_TRUE(hold->IsVisibleFile(name));
        std::vector<Done> done;
        recorded.RemoveLeftTemporaries(*hold);
        for (const size_t i : Order)
            done.push_back(recorded.Tag(*hold, Names[i], FieldsOfTrack(std::to_string(i + 1) + "/3")).What);
        recorded.Save();
        return done;
    }

    // The step's calls to the real tags, from now on.
    int Tagged()
    {
        const int tagged = Counting.Tagged;
        Counting.Tagged = 0;
        return tagged;
    }

    bool RecordIsThere() const
    {
        return fs::exists(Temp.Path() / "cache/quorvane/tagged") && !fs::is_empty(Temp.Path() / "cache/quorvane/tagged");
    }

    // The order the step asks the files in.
    std::vector<size_t> Order{0, 1, 2};
    TempFolder Temp{StampedPlace().value_or(fs::temp_directory_path())};
    CountingTags Counting;
    std::optional<std::string> Before;
};

const std::vector<Done> AllUnchanged(Names.size(), Done::Unchanged);
constexpr std::chrono::seconds Later(10);

TEST_F(TagRecordTest, AFileFoundHoldingItsFieldsIsNotOpenedAgainWhileItsStampHolds)
{
    EXPECT_EQ(Step(Later), std::vector<Done>(Names.size(), Done::Written));
    EXPECT_EQ(Tagged(), 3);
    // A file just written is recorded once a step has read it.
    EXPECT_EQ(Step(Later), AllUnchanged);
    EXPECT_EQ(Tagged(), 3);
    Counting.LookedForTemporaries = 0;
    EXPECT_EQ(Step(Later), AllUnchanged);
    EXPECT_EQ(Tagged(), 0);
    EXPECT_EQ(Counting.LookedForTemporaries, 0);
}

TEST_F(TagRecordTest, FilesAskedInAnotherOrderAreFoundInTheRecordAllTheSame)
{
    Step(Later);
    Step(Later);
    Tagged();
    Order = {2, 0, 1};
    EXPECT_EQ(Step(Later), AllUnchanged);
    EXPECT_EQ(Tagged(), 0);
}

TEST_F(TagRecordTest, ASpoiltLineIsNoFilesAndItsFileIsReadAgain)
{
    Step(Later);
    Step(Later);
    Tagged();
    const fs::path record = fs::directory_iterator(Temp.Path() / "cache/quorvane/tagged")->path();
    std::string text = TempFolder::Read(record);
    text.replace(text.find(" =2/3 "), 6, " =2/x ");
    std::ofstream(record, std::ios::binary) << text;
    EXPECT_EQ(Step(Later), AllUnchanged);
    EXPECT_EQ(Tagged(), 1);
}

struct ChangeCase {
    const char* Name;
    std::function<void(const fs::path& file)> Change;
};

class ChangedTest : public TagRecordTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedTest, AFileChangedSinceItsRecordIsReadAgainAndGetsItsFields)
{
    Step(Later);
    Step(Later);
    Tagged();
    ASSERT_EQ(Step(Later), AllUnchanged);
    ASSERT_EQ(Tagged(), 0);
    LetTheClockPass();
    GetParam().Change(Music() / Names[1]);
    const std::vector<Done> done = Step(Later);
    EXPECT_EQ(Tagged(), 1);
    EXPECT_EQ(done[0], Done::Unchanged);
    EXPECT_EQ(done[2], Done::Unchanged);
    const auto hold = PlatformFileServices().HoldFolder(Temp / "music/");
    EXPECT_EQ(PlatformTrackTags().Foresee(*hold, Names[1], FieldsOfTrack("2/3")).What, Done::Unchanged);
}

// Each change gives the file a new change time, which no program can set
// back: its modification time set back as it was does not hide it.
INSTANTIATE_TEST_SUITE_P(Changes, ChangedTest,
    testing::Values(
        ChangeCase{"ItsTrackSetByAnother",
            [](const fs::path& file) {
                const auto hold = PlatformFileServices().HoldFolder(file.parent_path().string() + "/");
                ASSERT_EQ(PlatformTrackTags().Tag(*hold, file.filename().string(), FieldsOfTrack("7/9")).What,
                    Done::Written);
            }},
        ChangeCase{"ItsBytesWrittenInPlaceAndItsTimeSetBack",
            [](const fs::path& file) {
                const auto time = fs::last_write_time(file);
                // The track's first letter, after the frame's header, its
                // text's encoding and UTF-16's byte-order mark: 2 becomes 5.
                std::string bytes = TempFolder::Read(file);
                const size_t track = bytes.find("TRCK");
                ASSERT_NE(track, std::string::npos);
                ASSERT_EQ(bytes.substr(track + 10, 4), std::string("\x01\xff\xfe" "2", 4));
                bytes[track + 13] = '5';
                std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
                fs::last_write_time(file, time);
            }},
        ChangeCase{"AnotherFileUnderItsName",
            [](const fs::path& file) {
                fs::copy_file(file, file.string() + ".new");
                fs::rename(file.string() + ".new", file);
            }},
        ChangeCase{"ItsRightsChanged", [](const fs::path& file) { fs::permissions(file, fs::perms::owner_all); }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct RecentCase {
    const char* Name;
    std::chrono::seconds After; // the step's clock, after the files' last change
    bool Recorded;
};

class RecentTest : public TagRecordTest, public testing::WithParamInterface<RecentCase> {};

TEST_P(RecentTest, AChangeIsRecordedOnlyWhereNoLaterChangeCanShareItsTime)
{
    Step(Later);
    Step(GetParam().After);
    Tagged();
    Step(Later);
    EXPECT_EQ(Tagged(), GetParam().Recorded ? 0 : 3);
}

// File systems keep change times to the second at the coarsest, and the
// clock they are read from may stand anywhere within that second.
INSTANTIATE_TEST_SUITE_P(Seconds, RecentTest,
    testing::Values(RecentCase{"InTheStepsOwnSecond", std::chrono::seconds(0), false},
        RecentCase{"InTheSecondBefore", std::chrono::seconds(1), false},
        RecentCase{"TwoSecondsBefore", std::chrono::seconds(2), true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TagRecordTest, ATemporaryMadeSinceTheRecordIsLookedForAndRemoved)
{
    Step(Later);
    Step(Later);
    Counting.LookedForTemporaries = 0;
    Step(Later);
    ASSERT_EQ(Counting.LookedForTemporaries, 0);
    // Another total: the first file is to be written, and the step is cut
    // short before its copy takes its place.
    LetTheClockPass();
    const Clock::time_point now = LastChange() + Later;
    RecordedTrackTags recorded(Counting, PlatformFileServices(), [now] { return now; });
    KilledBeforeTheReplace hold(PlatformFileServices().HoldFolder(Temp / "music/"));
    recorded.RemoveLeftTemporaries(hold);
    EXPECT_THROW(recorded.Tag(hold, Names[0], FieldsOfTrack("1/4")), std::runtime_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(Music()), {}), 4);

    Counting.LookedForTemporaries = 0;
    EXPECT_EQ(Step(Later), AllUnchanged);
    EXPECT_EQ(Counting.LookedForTemporaries, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(Music()), {}), 3);
}

TEST_F(TagRecordTest, AfterAStepThatLeftATemporaryTheNextLooksForIt)
{
    const auto keepingTemporaries = [](std::unique_ptr<FolderHold> real) -> std::unique_ptr<FolderHold> {
        class KeepingTemporaries final : public ForwardingFolderHold {
        public:
            using ForwardingFolderHold::ForwardingFolderHold;
            // The copy can't be written, and its temporary can't be removed.
            OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
            {
                Real->CreateNewFile(name, sight);
                return {nullptr, FileResult::RefusedFor("No space left on device")};
            }
            FileResult RemoveFile(std::string_view name) override
            {
                return IsTagTemporary(name) ? FileResult::RefusedFor("Device or resource busy") : Real->RemoveFile(name);
            }
        };
        return std::make_unique<KeepingTemporaries>(std::move(real));
    };
    EXPECT_EQ(Step(Later, keepingTemporaries), std::vector<Done>(Names.size(), Done::Refused));
    EXPECT_EQ(std::distance(fs::directory_iterator(Music()), {}), 6);
    Counting.LookedForTemporaries = 0;
    Step(Later);
    EXPECT_EQ(Counting.LookedForTemporaries, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(Music()), {}), 3);
}

TEST(TagRecordTextTest, ARecordCutShortOrSpoiltIsNone)
{
    const TrackFields asked = FieldsOfTrack("1/2"), held{"1/2", std::nullopt, std::nullopt, std::nullopt};
    const std::string first = RecordLine({{7, 20}, 1799000000, 5, 1480}, asked, held),
                      second = RecordLine({{7, 3}, 1799000001, 6, 1480}, asked, held);
    EXPECT_EQ(first, "7 20 1799000000 5 1480 =1/2 =1 =1/2 =1 =1/2 - - -");
    const RecordedTrackTags::Record record{FileStamp{{7, 1}, 1799000000, 4, 4096}, {first, second}};
    const std::string text = RecordText(record);
    const auto read = ReadRecord(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Folder, record.Folder);
    EXPECT_EQ(read->Files, record.Files);
    EXPECT_EQ(ReadRecord(RecordText({std::nullopt, record.Files}))->Folder, std::nullopt);
    for (size_t size = 0; size < text.size(); ++size)
        EXPECT_FALSE(ReadRecord(text.substr(0, size))) << size;
    // The lines: the first, the folder's, two files', the count.
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size(); start = text.find('\n', start) + 1)
        lines.push_back(text.substr(start, text.find('\n', start) + 1 - start));
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& spoilt : {
             lines[0] + lines[1] + lines[2] + lines[4], // a line gone: its count is off
             lines[0] + lines[2] + lines[3] + lines[4],
             lines[0] + "folder 7 1 1799000000 4\n" + lines[2] + lines[3] + lines[4],
             std::string(text).replace(0, 1, "Q"),
             text + "\n",
         })
        EXPECT_FALSE(ReadRecord(spoilt)) << spoilt;
}

} // namespace
