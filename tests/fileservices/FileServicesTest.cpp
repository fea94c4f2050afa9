/*
 * Checks what the platform's file services report when the system refuses an open or a rename, and
 * that a dry run foresees a rename's outcome. The playlist tests hold the file first, so that
 * opening it fails, and compare the whole message. The rename tests ask the dry run and then the
 * real folder, and expect the same answer from both.
 */
#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"
#include "fileservices/FileServices.h"

#include "tests/fileservices/PlaylistHoldTest.h"
#include "tests/support/CaseName.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST_P(PlaylistHoldTest, OnlyAHoldThatKeepsReadersOutStopsTheRun)
{
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    temp.Write("music/a", "a");
    const auto hold = GetParam().Hold(temp / "list.m3u");
    ASSERT_TRUE(hold);

    StringListLog log;
    // This line makes the empty log at the end mean something: a run whose playlist can't be
    // opened must still clear what was there before, and add nothing.
    log.Append("left from before");
    if (!GetParam().Blocks) {
        RenameByPlaylist(temp / "list.m3u", temp / "music", log);
        EXPECT_EQ(log.Lines.back(), "o -> \"a\" got index 01");
        return;
    }
    try {
        RenameByPlaylist(temp / "list.m3u", temp / "music", log);
        FAIL() << "the open succeeded";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(error.what(), OpenErrorText(temp / "list.m3u", HeldFileReason()));
    }
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_TRUE(fs::exists(temp.Path() / "music/a"));
}

TEST(FileServicesTest, TheOpenErrorShowsTheAbsoluteNormalisedPath)
{
    TempFolder temp;
    temp.Write("sub/x", "");
    temp.Write("list.m3u", "a\n");
    const auto hold = HoldFile(temp / "list.m3u");
    ASSERT_TRUE(hold);
    const fs::path before = fs::current_path();
    fs::current_path(temp.Path());
    std::string message;
    try {
        // The path is relative, so it only leads to the held file from the temp folder. "sub\.."
        // must drop out of the message, which then names list.m3u directly. If nothing is thrown,
        // the message stays empty and the comparison fails.
        PlatformFileServices().ReadWholeFile(".\\sub\\..\\list.m3u");
    } catch (const FileOpenError& error) {
        message = error.what();
    }
    // The working folder belongs to the whole process, so it is put back before the test ends and
    // the temp folder goes.
    fs::current_path(before);
    EXPECT_EQ(message, OpenErrorText(temp / "list.m3u", HeldFileReason()));
}

TEST(OpenErrorTextTest, TrimsTheReasonsTrailingBlanksControlsAndPeriods)
{
    EXPECT_EQ(OpenErrorText("/a", "Access is denied.\r\n"), "Cannot open file \"/a\". Access is denied");
    // Blanks, tabs and periods go in whatever order they are mixed, but only from the end: the
    // period inside "v1.2" stays.
    EXPECT_EQ(OpenErrorText("/a", "Busy . .\t "), "Cannot open file \"/a\". Busy");
    EXPECT_EQ(OpenErrorText("/a", "v1.2 ok"), "Cannot open file \"/a\". v1.2 ok");
}

// What a rename did, in a folder that holds the file "a", the file "b" and
// the folder "c": renamed to a free name; the name taken by what is there,
// which stays; or refused in the system's own words. The dry run foresees
// each, in the same words.
struct RenameOutcomeCase {
    const char* Says;
    std::string From;
    std::string To;
    FileResult::Outcome Done;
};

class RenameOutcomeTest : public testing::TestWithParam<RenameOutcomeCase> {};

TEST_P(RenameOutcomeTest, SaysWhatTheRenameDid)
{
    const RenameOutcomeCase& row = GetParam();
    TempFolder temp;
    temp.Write("a", "a");
    temp.Write("b", "b");
    fs::create_directory(AnsiPath(temp / "c"));
    auto expected = temp.Listing();
    if (row.Done == FileResult::Outcome::Done) {
        expected.erase(row.From);
        // Each file holds its own name as its content, so after "a" becomes "01 - a" the listing
        // must show "01 - a" with the content "a".
        expected[row.To] = row.From;
    }
    const bool refused = row.Done == FileResult::Outcome::Refused;
    const std::string reason = refused ? FileResult::NoSuchFile().Reason : "";
    // A refusal must have a reason to compare with; two empty texts would agree and prove nothing.
    ASSERT_NE(reason.empty(), refused);

    DryRunFileServices dryRun(PlatformFileServices());
    const std::string folder = temp / "";
    // The dry run has to go first: after the real rename "a" is gone, and it would foresee a
    // refusal.
    const FileResult foreseen = dryRun.HoldFolder(folder)->Rename(row.From, row.To);
    const FileResult done = PlatformFileServices().HoldFolder(folder)->Rename(row.From, row.To);
    for (const FileResult& result : {foreseen, done}) {
        EXPECT_EQ(result.Done, row.Done);
        EXPECT_EQ(result.Reason, reason);
    }
    EXPECT_EQ(temp.Listing(), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, RenameOutcomeTest, testing::Values(
    RenameOutcomeCase{"a free name is given", "a", "01 - a", FileResult::Outcome::Done},
    RenameOutcomeCase{"a file's name is taken", "a", "b", FileResult::Outcome::Taken},
    RenameOutcomeCase{"a folder's name is taken", "a", "c", FileResult::Outcome::Taken},
    RenameOutcomeCase{"a file that is not there is refused", "gone", "01 - gone", FileResult::Outcome::Refused}),
    CaseName());

TEST(FileResultTest, TheSystemsReasonIsTrimmedAsAnOpenErrorsIs)
{
    for (const std::string reason : {"Access is denied.\r\n", "Busy . .\t ", "v1.2 ok"}) {
        const FileResult refused = FileResult::RefusedFor(reason);
        EXPECT_EQ(refused.Done, FileResult::Outcome::Refused);
        // Both ways of trimming are held together: the untrimmed reason put through OpenErrorText
        // must end in exactly what RefusedFor kept.
        EXPECT_EQ(OpenErrorText("/a", reason), "Cannot open file \"/a\". " + refused.Reason);
    }
}
