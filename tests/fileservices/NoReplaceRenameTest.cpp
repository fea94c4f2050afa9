// The held folder's rename that never replaces, on file systems that
// refuse RENAME_NOREPLACE or hard links too, through the stand-ins for
// those system calls.

#include "fileservices/FileServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/RefusedSystemCalls.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

struct FallbackCase {
    const char* Says;
    Refusals Refused;
};

// A folder of the test's own, held as a run holds its folder.
template <class Case> class HeldFolderTest : public testing::TestWithParam<Case> {
protected:
    void TearDown() override { Refuse = {}; }

    TempFolder Temp;
    const std::unique_ptr<FolderHold> Hold = PlatformFileServices().HoldFolder(Temp / "");
};

class NoReplaceRenameTest : public HeldFolderTest<FallbackCase> {
protected:
    void SetUp() override { Refuse = GetParam().Refused; }
};

TEST_P(NoReplaceRenameTest, RenamesToAFreeName)
{
    Temp.Write("a", "a");
    EXPECT_TRUE(Hold->Rename("a", "01 - a"));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}}));
}

TEST_P(NoReplaceRenameTest, NeverReplacesAnExistingName)
{
    Temp.Write("a", "a");
    Temp.Write("01 - a", "older");
    fs::create_directory(Temp / "02 - a");
    for (const std::string taken : {"01 - a", "02 - a"}) {
        const FileResult result = Hold->Rename("a", taken);
        EXPECT_EQ(result.Done, FileResult::Outcome::Taken) << taken;
        EXPECT_EQ(result.Reason, "") << taken;
    }
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "older"}, {"02 - a", "<dir>"}, {"a", "a"}}));
}

// Each way of renaming meets the missing file, and says so as the system does.
TEST_P(NoReplaceRenameTest, RefusesAMissingFileInTheSystemsWords)
{
    const FileResult result = Hold->Rename("a", "01 - a");
    EXPECT_EQ(result.Done, FileResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, std::strerror(ENOENT));
    EXPECT_EQ(result.Reason, FileResult::NoSuchFile().Reason);
    EXPECT_TRUE(Temp.Listing().empty());
}

// A rename cut off between its link and its unlink left one file under
// both names: renaming it again finishes the rename.
TEST_P(NoReplaceRenameTest, FinishesARenameLeftBetweenItsLinkAndItsUnlink)
{
    Temp.Write("a", "a");
    fs::create_hard_link(Temp / "a", Temp / "01 - a");
    EXPECT_TRUE(Hold->Rename("a", "01 - a"));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}}));
}

// Where the unlink that would finish it is refused, both names stay, for
// the system's reason.
TEST_P(NoReplaceRenameTest, ARefusedFinishOfARenameLeavesBothNames)
{
    Temp.Write("a", "a");
    fs::create_hard_link(Temp / "a", Temp / "01 - a");
    Refuse.Unlink = EROFS;
    const FileResult result = Hold->Rename("a", "01 - a");
    EXPECT_EQ(result.Done, FileResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, std::strerror(EROFS));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}, {"a", "a"}}));
}

// Within the held folder, a call the file system refused is not asked
// again: each rename after the first makes only the calls that work there.
TEST_P(NoReplaceRenameTest, AsksTheFileSystemOnceForWhatItLacks)
{
    constexpr int Renames = 3;
    for (int i = 0; i < Renames; ++i) {
        Temp.Write(std::to_string(i), "a");
        ASSERT_TRUE(Hold->Rename(std::to_string(i), "0" + std::to_string(i)));
    }
    const Refusals& refused = GetParam().Refused;
    const auto askedFor = [](bool reached, int refusal) { return !reached ? 0 : refusal != 0 ? 1 : Renames; };
    EXPECT_EQ(Refuse.Made.Renameat2, askedFor(true, refused.Renameat2));
    EXPECT_EQ(Refuse.Made.Link, askedFor(refused.Renameat2 != 0, refused.Link));
    EXPECT_EQ(Refuse.Made.Unlink, refused.Renameat2 != 0 && refused.Link == 0 ? Renames : 0);
    EXPECT_EQ(Refuse.Made.Rename, refused.Renameat2 != 0 && refused.Link != 0 ? Renames : 0);
}

// What one hold learnt another hold of the same folder asks anew.
TEST(NoReplaceRenameTest, EachHoldAsksAnew)
{
    TempFolder temp;
    temp.Write("a", "a");
    temp.Write("b", "b");
    Refuse = {EINVAL, EPERM};
    for (const char* name : {"a", "b"})
        EXPECT_TRUE(PlatformFileServices().HoldFolder(temp / "")->Rename(name, "01 - " + std::string(name)));
    const CallCounts made = Refuse.Made;
    Refuse = {};
    EXPECT_EQ(made.Renameat2, 2);
    EXPECT_EQ(made.Link, 2);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NoReplaceRenameTest, testing::Values(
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
    const FileResult result = Hold->Rename("a", "01 - a");
    EXPECT_EQ(result.Done, FileResult::Outcome::Refused);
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

TEST(NoReplaceRenameTest, OtherFailuresAreNotRetried)
{
    TempFolder temp;
    temp.Write("a", "a");
    Refuse = {EACCES, 0};
    const FileResult result = PlatformFileServices().HoldFolder(temp / "")->Rename("a", "01 - a");
    Refuse = {};
    EXPECT_EQ(result.Done, FileResult::Outcome::Refused);
    EXPECT_EQ(result.Reason, std::strerror(EACCES));
    EXPECT_TRUE(fs::exists(temp / "a"));
    EXPECT_FALSE(fs::exists(temp / "01 - a"));
}

// A refused hard link gives its entry its refusal, and says that the file
// system makes none only where it can mean nothing else for that file. Three
// files are renamed in turn without RENAME_NOREPLACE; right before the call
// that makes the last one's new name, another program puts a file there,
// which only the look before a plain rename lets the rename replace.
enum class RunningAs { Owner, AnotherUser, Root };

struct LinkRefusalCase {
    const char* Says;
    int Refusal;
    const char* RefusedTo; // the one new name whose link is refused; every one's where null
    RunningAs User;
    std::vector<std::string> Results; // each entry's, in turn
    std::map<std::string, std::string> After;
    int Links;
    int PlainRenames;
};

// A rename's result as the cases write it.
static std::string Shown(const FileResult& result)
{
    switch (result.Done) {
    case FileResult::Outcome::Done: return "renamed";
    case FileResult::Outcome::Taken: return "taken";
    case FileResult::Outcome::Refused: return "refused: " + result.Reason;
    }
    return {};
}

const std::vector<std::pair<std::string, std::string>> Renames = {
    {"a.mp3", "01 - a.mp3"}, {"b.mp3", "02 - b.mp3"}, {"c.mp3", "03 - c.mp3"}};

class LinkRefusalTest : public HeldFolderTest<LinkRefusalCase> {
protected:
    void SetUp() override
    {
        // Root owns no file of a user of its own: the files go to nobody.
        for (const auto& [name, numbered] : Renames) {
            Temp.Write(name, name.substr(0, 1));
            if (geteuid() == 0) {
                ASSERT_EQ(chown((Temp / name).c_str(), 65534, 65534), 0);
            }
        }
        struct stat info;
        ASSERT_EQ(stat((Temp / "a.mp3").c_str(), &info), 0);
        const LinkRefusalCase& row = GetParam();
        Refuse = {.Renameat2 = EINVAL, .Link = row.Refusal, .LinkRefusedTo = row.RefusedTo};
        Refuse.Euid = row.User == RunningAs::Owner ? info.st_uid
            : row.User == RunningAs::AnotherUser   ? info.st_uid + 1
                                                   : 0;
        Running = this;
        Refuse.Around = [](std::string_view call, bool made) {
            if (Running->Intruding && !made && (call == "linkat" || call == "renameat")) {
                Running->Temp.Write(Renames.back().second, "other");
                Running->Intruding = false;
            }
        };
    }

    static inline LinkRefusalTest* Running = nullptr;
    bool Intruding = false;
};

TEST_P(LinkRefusalTest, GivesTheEntryItsRefusalAndReplacesNothingWhereLinksAreMade)
{
    std::vector<std::string> results;
    for (const auto& [name, numbered] : Renames) {
        Intruding = numbered == Renames.back().second;
        results.push_back(Shown(Hold->Rename(name, numbered)));
    }
    EXPECT_EQ(results, GetParam().Results);
    EXPECT_EQ(Temp.Listing(), GetParam().After);
    EXPECT_EQ(Refuse.Made.Link, GetParam().Links);
    EXPECT_EQ(Refuse.Made.Rename, GetParam().PlainRenames);
}

const std::string Invalid = "refused: " + std::string(std::strerror(EINVAL));
const std::string NotPermitted = "refused: " + std::string(std::strerror(EPERM));

INSTANTIATE_TEST_SUITE_P(Refusals, LinkRefusalTest, testing::Values(
    LinkRefusalCase{"a link refused as invalid for one name refuses that entry alone, and the next links again",
        EINVAL, "01 - a.mp3", RunningAs::Owner, {Invalid, "renamed", "taken"},
        {{"a.mp3", "a"}, {"02 - b.mp3", "b"}, {"03 - c.mp3", "other"}, {"c.mp3", "c"}}, 3, 0},
    LinkRefusalCase{"a link not permitted for a file of another user refuses that entry alone, and the next links again",
        EPERM, "01 - a.mp3", RunningAs::AnotherUser, {NotPermitted, "renamed", "taken"},
        {{"a.mp3", "a"}, {"02 - b.mp3", "b"}, {"03 - c.mp3", "other"}, {"c.mp3", "c"}}, 3, 0},
    LinkRefusalCase{"links not permitted for every file of another user refuse each entry, as its rights may",
        EPERM, nullptr, RunningAs::AnotherUser, {NotPermitted, NotPermitted, NotPermitted},
        {{"a.mp3", "a"}, {"b.mp3", "b"}, {"03 - c.mp3", "other"}, {"c.mp3", "c"}}, 3, 0},
    LinkRefusalCase{"a link not permitted for a file of our own says there are none, and every entry looks before "
                    "a rename that can replace",
        EPERM, nullptr, RunningAs::Owner, {"renamed", "renamed", "renamed"},
        {{"01 - a.mp3", "a"}, {"02 - b.mp3", "b"}, {"03 - c.mp3", "c"}}, 1, 3},
    LinkRefusalCase{"a link not permitted to root says there are none, since root is never refused one for rights",
        EPERM, nullptr, RunningAs::Root, {"renamed", "renamed", "renamed"},
        {{"01 - a.mp3", "a"}, {"02 - b.mp3", "b"}, {"03 - c.mp3", "c"}}, 1, 3},
    LinkRefusalCase{"a link unsupported says there are none, whoever owns the file",
        EOPNOTSUPP, nullptr, RunningAs::AnotherUser, {"renamed", "renamed", "renamed"},
        {{"01 - a.mp3", "a"}, {"02 - b.mp3", "b"}, {"03 - c.mp3", "c"}}, 1, 3}), CaseName());

// protected_hardlinks for real, as a user without root's rights meets it: a
// file of another user's and one of our own are renamed by their links in
// turn, as on a file system without RENAME_NOREPLACE. Only root can make a
// file of another user's: root makes both and hands the folder to nobody,
// whom a child becomes. Without root the case runs through the stand-ins
// alone, refused as protected_hardlinks would refuse.
struct RightsCase {
    const char* Says;
    bool ForReal;
};

class UnprivilegedRightsTest : public HeldFolderTest<RightsCase> {
protected:
    // Each entry's result, a line each, and the calls made.
    std::string RenameTheirsThenOurs()
    {
        Refuse.Renameat2 = EINVAL;
        std::string results;
        for (const auto& [name, numbered] : {std::pair{"theirs.mp3", "01 - theirs.mp3"}, {"ours.mp3", "02 - ours.mp3"}})
            results += Shown(Hold->Rename(name, numbered)) + "\n";
        return results + "links " + std::to_string(Refuse.Made.Link) + ", plain renames "
            + std::to_string(Refuse.Made.Rename);
    }
};

// The kernel's switch, set for the test where it is off and root may, and
// put back after.
class ProtectedHardlinks {
public:
    ProtectedHardlinks() : Before(TempFolder::Read(Switch))
    {
        if (!On())
            std::ofstream(Switch) << "1\n";
    }
    ~ProtectedHardlinks()
    {
        if (TempFolder::Read(Switch) != Before)
            std::ofstream(Switch) << Before;
    }
    static bool On() { return TempFolder::Read(Switch).starts_with("1"); }

private:
    static constexpr const char* Switch = "/proc/sys/fs/protected_hardlinks";
    const std::string Before;
};

TEST_P(UnprivilegedRightsTest, ALinkRefusedForAnotherUsersFileRefusesThatEntryAloneAndTheNextLinksAgain)
{
    Temp.Write("theirs.mp3", "theirs");
    Temp.Write("ours.mp3", "ours");
    std::string results;
    std::string refusedForTheirs = NotPermitted;
    if (GetParam().ForReal) {
        const ProtectedHardlinks switched;
        const char* why = "protected_hardlinks is on: nobody is refused a link to another user's file";
        if (!ProtectedHardlinks::On()) {
            refusedForTheirs = "renamed";
            why = "protected_hardlinks is off and can't be set here: the kernel links another user's file";
            std::cout << why << "\n";
        }
        SCOPED_TRACE(why);
        ASSERT_EQ(chown((Temp / "theirs.mp3").c_str(), Nobody - 1, Nobody - 1), 0);
        ASSERT_EQ(chown((Temp / "ours.mp3").c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(chown(Temp.Path().c_str(), Nobody, Nobody), 0);
        results = AsUnprivilegedUser([this] { return RenameTheirsThenOurs(); });
    } else {
        struct stat info;
        ASSERT_EQ(stat((Temp / "theirs.mp3").c_str(), &info), 0);
        Refuse = {.Link = EPERM, .LinkRefusedTo = "01 - theirs.mp3", .Euid = info.st_uid + 1};
        results = RenameTheirsThenOurs();
    }
    EXPECT_EQ(results, refusedForTheirs + "\nrenamed\nlinks 2, plain renames 0");
    EXPECT_TRUE(fs::exists(Temp / (refusedForTheirs == "renamed" ? "01 - theirs.mp3" : "theirs.mp3")));
    EXPECT_EQ(TempFolder::Read(Temp / "02 - ours.mp3"), "ours");
}

INSTANTIATE_TEST_SUITE_P(ProtectedHardlinks, UnprivilegedRightsTest, testing::Values(geteuid() == 0
    ? RightsCase{"for real as nobody, in a child of root", true}
    : RightsCase{"through the stand-ins only, since only root can make a file of another user", false}), CaseName());
