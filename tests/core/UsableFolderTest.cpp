#include "core/UsableFolder.h"

#include "fileservices/ForwardingFileServices.h"
#include "fileservices/SystemPaths.h"

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Services whose folder goes away between its check and its hold.
class FolderGoneFileServices final : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    std::unique_ptr<FolderHold> HoldFolder(const std::string&) override { return nullptr; }
};

} // namespace

struct UsableFolderCase {
    const char* Says;
    std::string Playlist; // relative to the scene: list.m3u, and the folder music with a file in it
    std::string Folder;
    RunRefusal Refusal;
};

class UsableFolderTest : public testing::TestWithParam<UsableFolderCase> {};

// The one check both paths pass says which of them failed, and how.
TEST_P(UsableFolderTest, SaysWhichPathIsRefusedAndWhy)
{
    const UsableFolderCase& row = GetParam();
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    temp.Write("music/a", "a");
    FileServices& files = PlatformFileServices();

    RunRefusal refusal = PlaylistRefusal(temp / row.Playlist, files);
    if (refusal == RunRefusal::None) {
        const UsableFolder folder = HoldUsableFolder(temp / row.Folder, files);
        EXPECT_EQ(folder.Hold == nullptr, folder.Refusal != RunRefusal::None);
        refusal = folder.Refusal;
    }
    EXPECT_EQ(refusal, row.Refusal);
}

INSTANTIATE_TEST_SUITE_P(Paths, UsableFolderTest, testing::Values(
    UsableFolderCase{"a playlist and a folder pass", "list.m3u", "music", RunRefusal::None},
    UsableFolderCase{"a playlist that is not there", "lost.m3u", "music", RunRefusal::PlaylistMissing},
    UsableFolderCase{"a playlist that is a folder", "music", "music", RunRefusal::PlaylistIsFolder},
    UsableFolderCase{"a folder that is not there", "list.m3u", "lost", RunRefusal::FolderMissing},
    UsableFolderCase{"a folder that is a file", "list.m3u", "list.m3u", RunRefusal::FolderNotAFolder}),
    CaseName());

TEST(UsableFolderTest, AFolderGoneBeforeItIsHeldIsRefused)
{
    TempFolder temp;
    temp.Write("music/a", "a");
    FolderGoneFileServices files(PlatformFileServices());

    const UsableFolder folder = HoldUsableFolder(temp / "music", files);
    EXPECT_EQ(folder.Hold, nullptr);
    EXPECT_EQ(folder.Refusal, RunRefusal::FolderGone);
}

// A log names the folder as given, or by its absolute path from wherever
// the path was counted.
TEST(UsableFolderTest, NamesTheFolderAsGivenOrByItsAbsolutePath)
{
    TempFolder temp;
    temp.Write("music/a", "a");
    const fs::path before = fs::current_path();
    fs::current_path(temp.Path());
    const UsableFolder asGiven = HoldUsableFolder("music", PlatformFileServices());
    const UsableFolder absolute = HoldUsableFolder("music", PlatformFileServices(), true);
    fs::current_path(before);

    EXPECT_EQ(asGiven.Path, "music");
    ASSERT_NE(absolute.Hold, nullptr);
    EXPECT_TRUE(IsAbsolutePath(absolute.Path)) << absolute.Path;
    EXPECT_TRUE(fs::equivalent(absolute.Path, temp.Path() / "music")) << absolute.Path;
}

#ifndef _WIN32
// A path that ends in a character may still resolve to one that ends in a
// lead byte, after which the separator would be that character's second
// byte. POSIX names a folder by any bytes; Windows keeps no such name.
TEST(UsableFolderTest, AnAbsolutePathEndingInALeadByteIsRefused)
{
    TempFolder temp;
    temp.Write("music\x95/a", "a");
    const auto files = CreatePlatformFileServices(CodePage::ShiftJis());

    const UsableFolder folder = HoldUsableFolder(temp / "music\x95/.", *files, true);
    EXPECT_EQ(folder.Refusal, RunRefusal::FolderEndsInLeadByte);
    EXPECT_EQ(HoldUsableFolder(temp / "music\x95/.", *files).Refusal, RunRefusal::None);
}
#endif
