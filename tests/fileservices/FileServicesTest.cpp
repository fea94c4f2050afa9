#include "core/RenameByPlaylist.h"
#include "fileservices/FileServices.h"

#include "tests/fileservices/PlaylistHoldTest.h"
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
        PlatformFileServices().ReadWholeFile(".\\sub\\..\\list.m3u");
    } catch (const FileOpenError& error) {
        message = error.what();
    }
    fs::current_path(before);
    EXPECT_EQ(message, OpenErrorText(temp / "list.m3u", HeldFileReason()));
}

TEST(OpenErrorTextTest, TrimsTheReasonsTrailingBlanksControlsAndPeriods)
{
    EXPECT_EQ(OpenErrorText("/a", "Access is denied.\r\n"), "Cannot open file \"/a\". Access is denied");
    EXPECT_EQ(OpenErrorText("/a", "Busy . .\t "), "Cannot open file \"/a\". Busy");
    EXPECT_EQ(OpenErrorText("/a", "v1.2 ok"), "Cannot open file \"/a\". v1.2 ok");
}
