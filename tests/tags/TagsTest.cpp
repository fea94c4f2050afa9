// The track fields written into real audio files of every format, read
// back by an independent reader (exiftool) where the system has one, their
// audio decoded unchanged (ffmpeg), and the files refused left as they were.

#include "fileservices/FileServices.h"
#include "fileservices/ForwardingFolderHold.h"
#include "fileservices/ForwardingOpenFile.h"
#include "tags/TrackTags.h"

#include "tests/support/TempFolder.h"
#include "tests/tags/Fixtures.h"
#ifndef _WIN32
#include "tests/support/ManualDiagnostics.h"
#include "tests/support/RunProgram.h"
#include "tests/support/posix/Needed.h"
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Done = TagOutcome::Done;
using Fields = std::map<std::string, std::string>; // "[ID3v2_3] Track" -> "1/16"

const TrackFields FirstOfSixteen = FieldsOfTrack("1/16");

// The fields of a file that has its format's own tag alone.
TrackFields OwnTag(const char* track) { return {track, std::nullopt, std::nullopt, std::nullopt}; }

std::string Fixture(const std::string& name) { return Fixtures().at(name); }

// A row's name after its file's: "bare.mp3" is BareMp3.
std::string RowName(const char* file)
{
    std::string name;
    bool upper = true;
    for (const char* c = file; *c; ++c) {
        const bool alphanumeric = std::isalnum(static_cast<unsigned char>(*c));
        if (alphanumeric)
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = !alphanumeric;
    }
    return name;
}

class TagsTest : public testing::Test {
protected:
    void Put(const std::string& name, const std::string& bytes) { Temp.Write("music/" + name, bytes); }
    std::unique_ptr<FolderHold> Hold() { return PlatformFileServices().HoldFolder(Temp / "music/"); }
    std::string Bytes(const std::string& name) { return TempFolder::Read(fs::path(Temp / "music") / name); }

    TempFolder Temp;
};

#ifndef _WIN32
// The track and title fields as exiftool reads them in a file, or in the
// bytes it is given on its input ("-"), by group and name.
void ReadFields(const std::string& exiftool, const std::string& path, Fields& fields,
    const std::optional<std::string>& input = std::nullopt)
{
    const ProgramRun run = RunProgram(exiftool,
        {"-S", "-G1", "-a", "-Track", "-TrackNumber", "-TrackTotal", "-Title", "-Artist", "-Comment", path}, "/", input);
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);)
        // An empty field is none: TagLib writes ASF's title so.
        if (const size_t colon = line.find(": "); colon != std::string::npos && colon + 2 < line.size())
            fields[line.substr(0, colon)] = line.substr(colon + 2);
}

Fields ReadBack(const std::string& path)
{
    const auto exiftool = FindProgram("exiftool");
    if (!exiftool)
        return {};
    Fields fields;
    ReadFields(*exiftool, path, fields);
    // exiftool gives the chunks it does not know only as bytes: RIFF INFO's
    // track, and the ID3 chunk as TagLib spells it, "ID3 ", whose bytes are
    // a tag it reads.
    if (path.ends_with(".wav")) {
        const auto chunk = [&](const std::string& tag) {
            return RunProgram(*exiftool, {"-u", "-b", "-" + tag, path}, "/").Out;
        };
        if (const std::string part = chunk("Unknown_IPRT"); !part.empty())
            fields["[RIFF] Unknown_IPRT"] = part;
        if (const std::string id3 = chunk("Unknown_ID3"); !id3.empty())
            ReadFields(*exiftool, "-", fields, id3);
    }
    return fields;
}

// The audio decoded, by its digest.
std::string DecodedAudio(const std::string& path)
{
    const auto ffmpeg = FindProgram("ffmpeg");
    return ffmpeg ? RunProgram(*ffmpeg, {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}, "/").Out : "";
}
#endif

struct FormatCase {
    const char* Fixture;
    TrackFields Before;
    Fields Written; // as exiftool reads them after the track 1 of 16
};

void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.Fixture; }

class FormatTest : public TagsTest, public testing::WithParamInterface<FormatCase> {};

// Each format with its own tag and without, ID3v2.3, 2.4, ID3v1 alone, APE,
// and RIFF INFO with an ID3 chunk and without.
const FormatCase Formats[] = {
    {"bare.mp3", OwnTag(""), {{"[ID3v2_3] Track", "1/16"}}},
    {"id3v1.mp3", {"", "3", std::nullopt, std::nullopt},
        {{"[ID3v2_3] Track", "1/16"}, {"[ID3v1] Track", "1"}, {"[ID3v1] Comment", "A comment"}}},
    {"id3v23.mp3", OwnTag("3/12"),
        {{"[ID3v2_3] Track", "1/16"}, {"[ID3v2_3] Title", "Song"}, {"[ID3v2_3] Artist", "Artist"}}},
    {"id3v24.mp3", OwnTag("3/12"), {{"[ID3v2_4] Track", "1/16"}, {"[ID3v2_4] Title", "Song"}}},
    {"ape.mp3", {"3/12", std::nullopt, "3/12", std::nullopt}, {{"[ID3v2_3] Track", "1/16"}, {"[APE] Track", "1/16"}}},
    {"bare.wav", OwnTag(""), {{"[ID3v2_3] Track", "1/16"}, {"[RIFF] Unknown_IPRT", "(none)"}}},
    {"info.wav", {"", std::nullopt, std::nullopt, "3"},
        {{"[ID3v2_3] Track", "1/16"}, {"[RIFF] Unknown_IPRT", "1"}, {"[RIFF] Title", "Song"}}},
    {"id3-info.wav", {"3/12", std::nullopt, std::nullopt, "3"},
        {{"[ID3v2_3] Track", "1/16"}, {"[RIFF] Unknown_IPRT", "1"}, {"[RIFF] Title", "Song"}}},
    {"bare.flac", OwnTag(""), {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Tracktotal", "16"}}},
    {"tagged.flac", OwnTag("3/12"),
        {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Tracktotal", "16"}, {"[Vorbis] Title", "Song"}}},
    // The ID3v2.3 tag in front keeps its version and its track.
    {"id3v23.flac", OwnTag(""),
        {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Tracktotal", "16"}, {"[Vorbis] Title", "Song"},
            {"[ID3v2_3] Track", "3/12"}, {"[ID3v2_3] Title", "Song"}}},
    {"bare.ogg", OwnTag(""), {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Tracktotal", "16"}}},
    {"tagged.ogg", OwnTag("3/12"), {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Title", "Song"}}},
    {"bare.opus", OwnTag(""), {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Tracktotal", "16"}}},
    {"tagged.opus", OwnTag("3/12"), {{"[Vorbis] TrackNumber", "1"}, {"[Vorbis] Title", "Song"}}},
    {"bare.m4a", OwnTag(""), {{"[ItemList] TrackNumber", "1 of 16"}}},
    {"tagged.m4a", OwnTag("3/12"), {{"[ItemList] TrackNumber", "1 of 16"}, {"[ItemList] Title", "Song"}}},
    {"bare.wma", OwnTag(""), {{"[ASF] TrackNumber", "1"}}},
    {"tagged.wma", OwnTag("3"), {{"[ASF] TrackNumber", "1"}, {"[ASF] Title", "Song"}}},
};

// The format keeps the total where it has room for it.
std::string TrackKept(const std::string& fixture) { return fixture.ends_with(".wma") ? "1" : "1/16"; }

TEST_P(FormatTest, GetsItsTrackOnceAndGivesTheOldOneBack)
{
    const FormatCase& row = GetParam();
    const std::string name = std::string("01 - ") + row.Fixture;
    Put(name, Fixture(row.Fixture));
    const auto hold = Hold();
    ASSERT_TRUE(hold);
    TrackTags& tags = PlatformTrackTags();

    const TagOutcome tagged = tags.Tag(*hold, name, FirstOfSixteen);
    ASSERT_EQ(tagged.What, Done::Written) << tagged.Reason;
    EXPECT_EQ(tagged.Before, row.Before);
    EXPECT_NE(tagged.Was, tagged.Now);
    EXPECT_EQ(tags.Foresee(*hold, name, {}).Before.Main, TrackKept(row.Fixture));
    EXPECT_EQ(Temp.Listing().size(), 2u) << "no temporary is left";
    const std::string written = Bytes(name);
    EXPECT_EQ(tags.Tag(*hold, name, FirstOfSixteen).What, Done::Unchanged);
    EXPECT_EQ(Bytes(name), written);
#ifndef _WIN32
    const std::string path = Temp / ("music/" + name);
    const Fields read = ReadBack(path);
    for (const auto& [field, value] : row.Written) {
        if (!read.empty()) {
            EXPECT_EQ(read.count(field) ? read.at(field) : "(none)", value) << field;
        }
    }
    // Named as the fixture, as exiftool reads a file by its name's ending too.
    const std::string original = Temp / row.Fixture;
    Temp.Write(row.Fixture, Fixture(row.Fixture));
    EXPECT_EQ(DecodedAudio(path), DecodedAudio(original));
#endif

    const TagOutcome givenBack = tags.Tag(*hold, name, tagged.Before);
    ASSERT_NE(givenBack.What, Done::Refused) << givenBack.Reason;
    EXPECT_EQ(tags.Foresee(*hold, name, {}).Before, row.Before);
#ifndef _WIN32
    EXPECT_EQ(ReadBack(path), ReadBack(original));
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatTest, testing::ValuesIn(Formats),
    [](const auto& info) { return RowName(info.param.Fixture); });

// A FLAC's bytes around its metadata blocks: those in front of "fLaC",
// and the audio frames after the last block.
std::pair<std::string, std::string> AroundFlacBlocks(const std::string& bytes)
{
    const size_t start = bytes.find("fLaC");
    size_t at = start + 4;
    for (bool last = false; !last && at + 4 <= bytes.size();) {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        last = byte(0) & 0x80;
        at += 4 + (byte(1) << 16 | byte(2) << 8 | byte(3));
    }
    return {bytes.substr(0, start), bytes.substr(std::min(at, bytes.size()))};
}

// TagLib's FLAC class would render an ID3v2 tag in front anew, as 2.4: it
// stays byte for byte, tagged, given back and in a copy tagged in place, as
// do the audio frames, which the Vorbis comment, having no padding, moves.
TEST_F(TagsTest, AnId3v2TagInFrontOfAFlacStaysByteForByte)
{
    const std::string fixture = Fixture("id3v23.flac");
    const auto around = AroundFlacBlocks(fixture);
    ASSERT_EQ(around.first.substr(0, 4), std::string("ID3\x03", 4));
    // Compared whole, not printed: a few kilobytes of bytes would tell nothing.
    const auto expectKept = [&](const std::string& name) {
        const auto now = AroundFlacBlocks(Bytes(name));
        EXPECT_TRUE(now.first == around.first) << name << ": the tag in front changed";
        EXPECT_TRUE(now.second == around.second) << name << ": the audio frames changed";
    };
    Put("a.flac", fixture);
    const auto hold = Hold();
    TrackTags& tags = PlatformTrackTags();
    const TagOutcome tagged = tags.Tag(*hold, "a.flac", FirstOfSixteen);
    ASSERT_EQ(tagged.What, Done::Written) << tagged.Reason;
    EXPECT_GT(Bytes("a.flac").size(), fixture.size());
    expectKept("a.flac");
    ASSERT_EQ(tags.Tag(*hold, "a.flac", tagged.Before).What, Done::Written);
    expectKept("a.flac");
    EXPECT_EQ(tags.Foresee(*hold, "a.flac", {}).Before.Main, "");

    OpenedFile copy = hold->CreateNewFile("copy.flac", NewFile::Shown);
    ASSERT_TRUE(copy.File);
    ASSERT_TRUE(copy.File->Write(fixture.data(), fixture.size()));
    const OpenedFile original = hold->OpenToRead("a.flac");
    ASSERT_TRUE(original.File);
    EXPECT_EQ(tags.TagCopy(*copy.File, *original.File, "copy.flac", FirstOfSixteen).What, Done::Written);
    copy.File.reset();
    expectKept("copy.flac");
    EXPECT_EQ(tags.Foresee(*hold, "copy.flac", {}).Before.Main, "1/16");
}

TEST_F(TagsTest, AnId3v1TrackIsLeftWhereItWouldCutTheCommentOrCanNotHoldTheNumber)
{
    Put("a.mp3", Fixture("id3v1.mp3"));
    const auto hold = Hold();
    // Past 255 ID3v1 keeps its 3; the ID3v2 tag takes the number.
    const TagOutcome outcome = PlatformTrackTags().Tag(*hold, "a.mp3", FieldsOfTrack("300/301"));
    ASSERT_EQ(outcome.What, Done::Written) << outcome.Reason;
    EXPECT_EQ(PlatformTrackTags().Foresee(*hold, "a.mp3", {}).Before,
        (TrackFields{"300/301", "3", std::nullopt, std::nullopt}));
}

// A track of other text could not be given back as the log's numbers.
TEST_F(TagsTest, ATrackFieldOfOtherTextIsLeftAsItIs)
{
    const std::pair<const char*, TrackFields> otherTexts[] = {
        {"bare.mp3", OwnTag("A1")},
        {"info.wav", {"", std::nullopt, std::nullopt, "A1"}},
    };
    for (const auto& [fixture, fields] : otherTexts) {
        Put(fixture, Fixture(fixture));
        const auto hold = Hold();
        ASSERT_EQ(PlatformTrackTags().Tag(*hold, fixture, fields).What, Done::Written) << fixture;
        const std::string bytes = Bytes(fixture);
        const TagOutcome outcome = PlatformTrackTags().Tag(*hold, fixture, FirstOfSixteen);
        EXPECT_EQ(outcome.Why, TagRefusal::NotANumber) << fixture;
        EXPECT_EQ(outcome.Before, fields) << fixture;
        EXPECT_EQ(Bytes(fixture), bytes) << fixture;
    }
}

struct RefusedCase {
    const char* Name;
    const char* Fixture; // or the text itself, where no fixture has the name
    TagRefusal Why;
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.Name; }

class RefusedTest : public TagsTest, public testing::WithParamInterface<RefusedCase> {};

// TagLib would take a text for an MP3 and write ID3 into an MP3 named .flac.
const RefusedCase Refusals[] = {
    {"text.mp3", "just a text, named as a song\n", TagRefusal::NotItsKind},
    {"mp3.flac", "bare.mp3", TagRefusal::NotItsKind},
    {"flac.ogg", "bare.flac", TagRefusal::NotItsKind},
    {"ogg.m4a", "bare.ogg", TagRefusal::NotItsKind},
    {"m4a.wma", "bare.m4a", TagRefusal::NotItsKind},
    {"wma.wav", "bare.wma", TagRefusal::NotItsKind},
    {"empty.mp3", "", TagRefusal::NotItsKind},
    {"film.mkv", "bare.ogg", TagRefusal::NoTagFormat},
    {"notes.txt", "a text", TagRefusal::NoTagFormat},
};

TEST_P(RefusedTest, LeavesTheFileAsItWas)
{
    const RefusedCase& row = GetParam();
    const std::string bytes = Fixtures().count(row.Fixture) ? Fixture(row.Fixture) : row.Fixture;
    Put(row.Name, bytes);
    const auto before = Temp.Listing();
    const TagOutcome outcome = PlatformTrackTags().Tag(*Hold(), row.Name, FirstOfSixteen);
    EXPECT_EQ(outcome.What, Done::Refused);
    EXPECT_EQ(outcome.Why, row.Why);
    EXPECT_EQ(outcome.Reason, TagRefusalText(row.Why));
    EXPECT_EQ(Temp.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedTest, testing::ValuesIn(Refusals),
    [](const auto& info) { return RowName(info.param.Name); });

TEST_F(TagsTest, AReadOnlyFileIsRefused)
{
    Put("a.mp3", Fixture("bare.mp3"));
    const fs::path path = fs::path(Temp / "music") / "a.mp3";
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
    const TagOutcome outcome = PlatformTrackTags().Tag(*Hold(), "a.mp3", FirstOfSixteen);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(outcome.Why, TagRefusal::ReadOnly);
    EXPECT_EQ(Bytes("a.mp3"), Fixture("bare.mp3"));
}

#ifndef _WIN32
TEST(TagRefusalTest, EveryRefusalHasATextOfItsOwnInTheManual)
{
    const std::string manual = ManualDiagnostics(QUORVANE_CLI_MANUAL);
    std::set<std::string> texts;
    for (int value = static_cast<int>(TagRefusal::NoTagFormat); value < static_cast<int>(TagRefusal::Refused); ++value) {
        const std::string text = TagRefusalText(static_cast<TagRefusal>(value));
        EXPECT_TRUE(texts.insert(text).second) << text;
        EXPECT_TRUE(manual.find(text) != std::string::npos) << "not in the manual: " << text;
    }
}

TEST_F(TagsTest, AFileWithAnotherNameIsRefused)
{
    Put("a.mp3", Fixture("bare.mp3"));
    fs::create_hard_link(fs::path(Temp / "music") / "a.mp3", Temp / "elsewhere.mp3");
    EXPECT_EQ(PlatformTrackTags().Tag(*Hold(), "a.mp3", FirstOfSixteen).Why, TagRefusal::SeveralNames);
    EXPECT_EQ(Bytes("a.mp3"), Fixture("bare.mp3"));
    EXPECT_TRUE(fs::equivalent(fs::path(Temp / "music") / "a.mp3", Temp / "elsewhere.mp3"));
}

TEST_F(TagsTest, TheReplacementKeepsTheFilesMode)
{
    Put("a.mp3", Fixture("bare.mp3"));
    const fs::path path = fs::path(Temp / "music") / "a.mp3";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(PlatformTrackTags().Tag(*Hold(), "a.mp3", FirstOfSixteen).What, Done::Written);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// A hold that puts another file at the name once the copy is tagged, right
// before the name's file is checked, as another program might between the
// read and the replace.
class SwappingHold final : public ForwardingFolderHold {
public:
    using ForwardingFolderHold::ForwardingFolderHold;
    std::optional<FileIdentity> IdentityOf(std::string_view name) override
    {
        if (!Swapped) {
            Swapped = true;
            EXPECT_TRUE(Real->RemoveFile("a.mp3"));
            EXPECT_TRUE(Real->Rename("other.mp3", "a.mp3"));
        }
        return Real->IdentityOf(name);
    }

private:
    bool Swapped = false;
};

TEST_F(TagsTest, AFileThatTookTheNameMeanwhileIsNotReplaced)
{
    Put("a.mp3", Fixture("bare.mp3"));
    Put("other.mp3", Fixture("id3v23.mp3"));
    SwappingHold hold(Hold());
    const TagOutcome outcome = PlatformTrackTags().Tag(hold, "a.mp3", FirstOfSixteen);
    EXPECT_EQ(outcome.Why, TagRefusal::Changed);
    EXPECT_EQ(Temp.Listing(),
        (std::map<std::string, std::string>{{"music", "<dir>"}, {"music/a.mp3", Fixture("id3v23.mp3")}}));
}

// Writes to a new file fail once it holds this many bytes, as a full disk's do.
class FullDiskHold final : public ForwardingFolderHold {
public:
    using ForwardingFolderHold::ForwardingFolderHold;
    OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
    {
        OpenedFile opened = Real->CreateNewFile(name, sight);
        if (opened.File)
            opened.File = std::make_unique<FullFile>(std::move(opened.File));
        return opened;
    }

private:
    class FullFile final : public ForwardingOpenFile {
    public:
        using ForwardingOpenFile::ForwardingOpenFile;
        FileResult Write(const char* bytes, size_t size) override
        {
            return size > 100 ? FileResult::RefusedFor("No space left on device") : Real->Write(bytes, size);
        }
    };
};

TEST_F(TagsTest, ACopyThatCanNotBeWrittenIsRemovedAndTheFileStays)
{
    Put("a.mp3", Fixture("bare.mp3"));
    FullDiskHold hold(Hold());
    const TagOutcome outcome = PlatformTrackTags().Tag(hold, "a.mp3", FirstOfSixteen);
    EXPECT_EQ(outcome.Why, TagRefusal::Refused);
    EXPECT_EQ(outcome.Reason, "No space left on device");
    EXPECT_EQ(Temp.Listing(),
        (std::map<std::string, std::string>{{"music", "<dir>"}, {"music/a.mp3", Fixture("bare.mp3")}}));
}

// Stops a tagging right after its temporary is made, as a kill would, and
// looks whether the temporary shows in the folder meanwhile.
class StoppingHold final : public ForwardingFolderHold {
public:
    using ForwardingFolderHold::ForwardingFolderHold;
    OpenedFile CreateNewFile(std::string_view name, NewFile sight) override
    {
        Made = std::string(name);
        Shown = Real->CreateNewFile(name, sight).File && Real->IsVisibleFile(name);
        return {nullptr, FileResult::RefusedFor("Killed")};
    }

    std::string Made;
    bool Shown = true;
};

// On Windows the temporary is hidden by its attribute, which the file that
// takes the original's place must not keep: the run looks for visible files.
TEST_F(TagsTest, TheTemporaryIsHiddenFromItsMakingOnAndTheFileInItsPlaceIsNot)
{
    Put("a.mp3", Fixture("bare.mp3"));
    std::string left;
    {
        StoppingHold stopped(Hold());
        EXPECT_EQ(PlatformTrackTags().Tag(stopped, "a.mp3", FirstOfSixteen).Reason, "Killed");
        left = stopped.Made;
        EXPECT_TRUE(IsTagTemporary(left));
        EXPECT_TRUE(stopped.Exists(left));
        EXPECT_FALSE(stopped.Shown);
    }
    const auto hold = Hold();
    EXPECT_EQ(PlatformTrackTags().RemoveLeftTemporaries(*hold), std::vector<std::string>{left});
    ASSERT_EQ(PlatformTrackTags().Tag(*hold, "a.mp3", FirstOfSixteen).What, Done::Written);
    EXPECT_TRUE(hold->IsVisibleFile("a.mp3"));
    EXPECT_EQ(PlatformTrackTags().Tag(*hold, "a.mp3", FirstOfSixteen).What, Done::Unchanged);
    EXPECT_EQ(Temp.Listing().size(), 2u);
}

TEST_F(TagsTest, TheTemporariesACutShortTaggingLeftAreRemovedAndNothingElse)
{
    Put("a.mp3", Fixture("bare.mp3"));
    Put(".quorvane-tag-2049-1837261.tmp", "half a copy");
    Put(".quorvane-tag-notes", "kept");
    EXPECT_EQ(PlatformTrackTags().RemoveLeftTemporaries(*Hold()),
        std::vector<std::string>{".quorvane-tag-2049-1837261.tmp"});
    EXPECT_EQ(Temp.Listing().size(), 3u);
}

} // namespace
