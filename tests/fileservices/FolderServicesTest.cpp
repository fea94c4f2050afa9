/*
 * Checks how a path is taken apart into the folders it passes, which is plain work on text, and
 * then what the platform's folder services do on the real disk: making folders, moving the current
 * folder and listing drives. The disk tests look at the result through std::filesystem as well, so
 * that a service's own word is not the only proof. The current folder is shared by the whole
 * process, so the test that moves it also puts it back.
 */
#include "fileservices/FolderServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using Folders = std::vector<std::string>;

struct WayCase {
    const char* Says;
    std::string Path;
    CodePage Ansi;
    Folders Expected;
};

class FoldersOnTheWayTest : public testing::TestWithParam<WayCase> {};

TEST_P(FoldersOnTheWayTest, GoesDownFromTheTop)
{
    EXPECT_EQ(FoldersOnTheWay(GetParam().Path, GetParam().Ansi), GetParam().Expected);
}

// Each entry is the path cut before a separator, as written, and the last is the whole path. A
// drive's root keeps its backslash, as "C:" alone means the current folder of that drive.
// Separators in a row are not merged: the single-byte "\x95\\\\x" is cut at both, which gives a
// middle entry that ends in a backslash.
INSTANTIATE_TEST_SUITE_P(Paths, FoldersOnTheWayTest, testing::Values(
    WayCase{"a drive path passes its drive's root", "C:\\Music\\New", CodePage::SingleByte(),
        {"C:\\", "C:\\Music", "C:\\Music\\New"}},
    WayCase{"a POSIX path passes the root", "/home/Music", CodePage::SingleByte(), {"/", "/home", "/home/Music"}},
    WayCase{"a root goes through itself alone", "C:\\", CodePage::SingleByte(), {"C:\\"}},
    WayCase{"a relative path begins with its first folder", "Music\\New", CodePage::SingleByte(), {"Music", "Music\\New"}},
    WayCase{"either slash separates", "a/b\\c", CodePage::SingleByte(), {"a", "a/b", "a/b\\c"}},
    // 0x95 0x5C is one character in Shift_JIS, two bytes elsewhere.
    WayCase{"a Shift_JIS trail byte separates nothing", "\x95\\\\x", CodePage::ShiftJis(), {"\x95\\", "\x95\\\\x"}},
    WayCase{"the same bytes in a single-byte page separate twice", "\x95\\\\x", CodePage::SingleByte(),
        {"\x95", "\x95\\", "\x95\\\\x"}},
    WayCase{"an empty path goes through nothing", "", CodePage::SingleByte(), {}}), CaseName());

// Made is both the answer expected of the call and whether the folder is there afterwards, so a
// folder that already exists counts as made.
struct CreateCase {
    const char* Says;
    std::string Name; // below the temporary folder, "/" between folders
    bool Made;
};

class CreateFolderTest : public testing::TestWithParam<CreateCase> {};

TEST_P(CreateFolderTest, MakesEveryMissingFolderAndKeepsWhatIsThere)
{
    const TempFolder temp;
    temp.Write("Old/kept", "kept");
    temp.Write("a file", "a file");
    const auto before = temp.Listing();

    EXPECT_EQ(PlatformFolderServices().CreateFolderWithParents(temp / GetParam().Name), GetParam().Made);
    // For "a file/Sub" this is false and does not throw: std::filesystem takes a path below a
    // plain file as not found.
    EXPECT_EQ(fs::is_directory(AnsiPath(temp / GetParam().Name)), GetParam().Made);
    auto after = temp.Listing();
    // Drops what the call added, so that only a lost or changed file makes a difference. erase
    // gives the next entry, as the erased one can't be stepped on from.
    for (auto made = after.begin(); made != after.end();)
        made = before.contains(made->first) ? std::next(made) : after.erase(made);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Names, CreateFolderTest, testing::Values(
    CreateCase{"a missing folder is made with every missing one above it", "New/Deeper/Deepest", true},
    CreateCase{"an existing folder stays with what it holds", "Old", true},
    CreateCase{"a folder in an existing one is made", "Old/New", true},
    CreateCase{"nothing is made below a file", "a file/Sub", false}), CaseName());

// The folder chooser moves the process's current folder as it browses.
TEST(FolderServicesTest, TheCurrentFolderMovesToAnExistingFolderOnly)
{
    const TempFolder temp;
    temp.Write("Sub/x", "");
    FolderServices& folders = PlatformFolderServices();
    const std::string before = folders.CurrentFolder();

    ASSERT_TRUE(folders.SetCurrentFolder(temp / "Sub"));
    const std::string moved = folders.CurrentFolder();
    // Compared as folders and not as text, because the temporary path may go through a link that
    // the system resolves in the current folder's name.
    EXPECT_TRUE(fs::equivalent(AnsiPath(moved), temp.Path() / "Sub")) << moved;
    EXPECT_EQ(AnsiText(fs::current_path()), moved);
    EXPECT_FALSE(folders.SetCurrentFolder(temp / "Missing"));
    EXPECT_EQ(folders.CurrentFolder(), moved);

    // Windows won't delete a folder that is some process's current one, so the test leaves it
    // before temp goes.
    ASSERT_TRUE(folders.SetCurrentFolder(before));
}

TEST(FolderServicesTest, TheDrivesHoldTheTemporaryFolder)
{
    const std::vector<std::string> drives = PlatformFolderServices().Drives();
    for (const std::string& root : drives)
        EXPECT_TRUE(fs::is_directory(AnsiPath(root))) << root;
    // Links are resolved first, so that the path begins with the root it really lies under. An
    // empty list of drives passes the loop above but fails here.
    const std::string temp = AnsiText(fs::canonical(fs::temp_directory_path()));
    EXPECT_TRUE(std::ranges::any_of(drives, [&temp](const std::string& root) { return temp.starts_with(root); }))
        << temp;
}
