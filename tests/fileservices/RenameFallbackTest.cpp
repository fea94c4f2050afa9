// The file services' rename on file systems that refuse RENAME_NOREPLACE
// or hard links too, through the stand-ins for those system calls, in a
// folder held as a run holds it.

#include "fileservices/FileServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/RefusedSystemCalls.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace fs = std::filesystem;

struct FallbackCase {
    const char* Says;
    Refusals Refused;
};

// A folder of the test's own, held as a run holds its folder.
template <class Case> class HeldFolderTest : public testing::TestWithParam<Case> {
protected:
    void TearDown() override { Refuse = {}; }

    // A path into the folder as the run builds it, which the hold serves.
    std::string Held(const std::string& name) const { return Prefix + name; }

    TempFolder Temp;
    const std::string Prefix = Temp.Path().string() + "\\";
    const std::unique_ptr<FolderHold> Hold = PlatformFileServices().HoldFolder(Prefix);
};

class RenameFallbackTest : public HeldFolderTest<FallbackCase> {
protected:
    void SetUp() override { Refuse = GetParam().Refused; }
};

TEST_P(RenameFallbackTest, RenamesToAFreeName)
{
    Temp.Write("a", "a");
    EXPECT_TRUE(PlatformFileServices().RenameFile(Held("a"), Held("01 - a")));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}}));
}

TEST_P(RenameFallbackTest, NeverReplacesAnExistingName)
{
    Temp.Write("a", "a");
    Temp.Write("01 - a", "older");
    fs::create_directory(Temp / "02 - a");
    for (const std::string taken : {"01 - a", "02 - a"}) {
        const RenameResult result = PlatformFileServices().RenameFile(Held("a"), Held(taken));
        EXPECT_EQ(result.Done, RenameResult::Outcome::Taken) << taken;
        EXPECT_EQ(result.Reason, "") << taken;
    }
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "older"}, {"02 - a", "<dir>"}, {"a", "a"}}));
}

// Each way of renaming meets the missing file, and says so as the system does.
TEST_P(RenameFallbackTest, RefusesAMissingFileInTheSystemsWords)
{
    const RenameResult result = PlatformFileServices().RenameFile(Held("a"), Held("01 - a"));
    EXPECT_EQ(result.Done, RenameResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, std::strerror(ENOENT));
    EXPECT_EQ(result.Reason, RenameResult::NoSuchFile().Reason);
    EXPECT_TRUE(Temp.Listing().empty());
}

// A rename cut off between its link and its unlink left one file under
// both names: renaming it again finishes the rename.
TEST_P(RenameFallbackTest, FinishesARenameLeftBetweenItsLinkAndItsUnlink)
{
    Temp.Write("a", "a");
    fs::create_hard_link(Temp / "a", Temp / "01 - a");
    EXPECT_TRUE(PlatformFileServices().RenameFile(Held("a"), Held("01 - a")));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}}));
}

// Where the unlink that would finish it is refused, both names stay, for
// the system's reason.
TEST_P(RenameFallbackTest, ARefusedFinishOfARenameLeavesBothNames)
{
    Temp.Write("a", "a");
    fs::create_hard_link(Temp / "a", Temp / "01 - a");
    Refuse.Unlink = EROFS;
    const RenameResult result = PlatformFileServices().RenameFile(Held("a"), Held("01 - a"));
    EXPECT_EQ(result.Done, RenameResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, std::strerror(EROFS));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}, {"a", "a"}}));
}

// Within the held folder, a call the file system refused is not asked
// again: each rename after the first makes only the calls that work there.
TEST_P(RenameFallbackTest, AsksTheFileSystemOnceForWhatItLacks)
{
    constexpr int Renames = 3;
    for (int i = 0; i < Renames; ++i) {
        Temp.Write(std::to_string(i), "a");
        ASSERT_TRUE(PlatformFileServices().RenameFile(Held(std::to_string(i)), Held("0" + std::to_string(i))));
    }
    const Refusals& refused = GetParam().Refused;
    const auto askedFor = [](bool reached, int refusal) { return !reached ? 0 : refusal != 0 ? 1 : Renames; };
    EXPECT_EQ(Refuse.Made.Renameat2, askedFor(true, refused.Renameat2));
    EXPECT_EQ(Refuse.Made.Link, askedFor(refused.Renameat2 != 0, refused.Link));
    EXPECT_EQ(Refuse.Made.Unlink, refused.Renameat2 != 0 && refused.Link == 0 ? Renames : 0);
    EXPECT_EQ(Refuse.Made.Rename, refused.Renameat2 != 0 && refused.Link != 0 ? Renames : 0);
}

// Outside any held folder nothing is remembered.
TEST(RenameFallbackTest, AsksAgainOutsideAHeldFolder)
{
    TempFolder temp;
    temp.Write("a", "a");
    temp.Write("b", "b");
    Refuse = {EINVAL, EPERM};
    EXPECT_TRUE(PlatformFileServices().RenameFile(temp / "a", temp / "01 - a"));
    EXPECT_TRUE(PlatformFileServices().RenameFile(temp / "b", temp / "01 - b"));
    const CallCounts made = Refuse.Made;
    Refuse = {};
    EXPECT_EQ(made.Renameat2, 2);
    EXPECT_EQ(made.Link, 2);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenameFallbackTest, testing::Values(
    FallbackCase{"one that keeps the flag", {}},
    FallbackCase{"one that rejects the flag as invalid", {EINVAL, 0}},
    FallbackCase{"one without the system call", {ENOSYS, 0}},
    FallbackCase{"one without the flag or hard links", {EINVAL, EPERM}},
    FallbackCase{"one without the flag or link support", {EOPNOTSUPP, EOPNOTSUPP}}), CaseName());

// Another program changes the folder while the hard-link fallback works. A
// name is unlinked only while the other still names the same file, so no
// file is lost, and the rename is refused: for the refused unlink's reason,
// or because a name changed.
struct MeanwhileCase {
    const char* Says;
    int RefusedUnlink;
    void (*Act)(std::string_view call, const TempFolder& temp); // right after each link and unlink
    std::map<std::string, std::string> After;
    std::string Reason;
};

class MeanwhileTest : public HeldFolderTest<MeanwhileCase> {
protected:
    void SetUp() override
    {
        Running = this;
        Refuse = {EINVAL, 0, GetParam().RefusedUnlink};
        Refuse.Around = [](std::string_view call, bool made) {
            if (made)
                Running->GetParam().Act(call, Running->Temp);
        };
    }

    static inline const MeanwhileTest* Running = nullptr;
};

TEST_P(MeanwhileTest, NoFileIsLost)
{
    Temp.Write("a", "a");
    const RenameResult result = PlatformFileServices().RenameFile(Held("a"), Held("01 - a"));
    EXPECT_EQ(result.Done, RenameResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, GetParam().Reason);
    EXPECT_EQ(Temp.Listing(), GetParam().After);
}

// Moves the file away to a hidden name and puts another in its place.
static void Replace(const TempFolder& temp, const std::string& name)
{
    fs::rename(temp / name, temp / ".moved");
    temp.Write(name, "other");
}

INSTANTIATE_TEST_SUITE_P(Links, MeanwhileTest, testing::Values(
    MeanwhileCase{"another file put at the source right after the link", 0,
        [](std::string_view call, const TempFolder& temp) {
            if (call == "linkat")
                Replace(temp, "a");
        },
        {{".moved", "a"}, {"01 - a", "a"}, {"a", "other"}}, "The file or its new name changed during the rename"},
    MeanwhileCase{"a refused unlink of the source is rolled back", EPERM,
        [](std::string_view call, const TempFolder&) {
            if (call == "unlinkat")
                Refuse.Unlink = 0;
        },
        {{"a", "a"}}, std::strerror(EPERM)},
    MeanwhileCase{"another file put at the target before the rollback", EPERM,
        [](std::string_view call, const TempFolder& temp) {
            if (call == "unlinkat" && Refuse.Unlink != 0) {
                Refuse.Unlink = 0;
                Replace(temp, "01 - a");
            }
        },
        {{".moved", "a"}, {"01 - a", "other"}, {"a", "a"}}, std::strerror(EPERM)}), CaseName());

TEST(RenameFallbackTest, OtherFailuresAreNotRetried)
{
    TempFolder temp;
    temp.Write("a", "a");
    Refuse = {EACCES, 0};
    const RenameResult result = PlatformFileServices().RenameFile(temp / "a", temp / "01 - a");
    Refuse = {};
    EXPECT_EQ(result.Done, RenameResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, std::strerror(EACCES));
    EXPECT_TRUE(fs::exists(temp / "a"));
    EXPECT_FALSE(fs::exists(temp / "01 - a"));
}
