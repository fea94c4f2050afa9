// A held folder answers for the names directly inside it, and refuses any
// name that would lead out of it, however it is asked.

#include "core/DryRunFileServices.h"
#include "fileservices/FileServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// "held" holds "a" and a folder "sub" with "x"; "outside" lies beside it.
class LeadingOutTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        Temp.Write("held/a", "a");
        Temp.Write("held/sub/x", "x");
        Temp.Write("outside", "outside");
        Before = Temp.Listing();
    }

    // Every call the hold takes a name in, with the name of the row, each
    // of which must refuse it and change nothing.
    void AskEveryCall(FolderHold& hold) const
    {
        const std::string name = GetParam();
        EXPECT_FALSE(hold.IsVisibleFile(name));
        EXPECT_FALSE(hold.Exists(name));
        EXPECT_FALSE(hold.Rename(name, "moved"));
        EXPECT_FALSE(hold.Rename("a", name));
        EXPECT_FALSE(hold.AreOneFile(name, "a"));
        EXPECT_FALSE(hold.OpenToRead(name).File);
        EXPECT_FALSE(hold.CreateNewFile(name, NewFile::Shown).File);
        EXPECT_FALSE(hold.CreateNewFile(name, NewFile::Hidden).File);
        EXPECT_FALSE(hold.RemoveFile(name));
        EXPECT_EQ(Temp.Listing(), Before);
    }

    TempFolder Temp;
    std::map<std::string, std::string> Before;
};

TEST_P(LeadingOutTest, IsRefusedByEveryCall)
{
    const auto hold = PlatformFileServices().HoldFolder(Temp / "held/");
    ASSERT_TRUE(hold);
    AskEveryCall(*hold);
}

TEST_P(LeadingOutTest, IsRefusedInADryRunToo)
{
    DryRunFileServices dryRun(PlatformFileServices());
    const auto hold = dryRun.HoldFolder(Temp / "held/");
    ASSERT_TRUE(hold);
    AskEveryCall(*hold);
}

const char* const LeadingOut[] = {"", ".", "..", "../outside", "sub/x",
#ifdef _WIN32
    "..\\outside", "sub\\x", "C:outside",
#endif
};

INSTANTIATE_TEST_SUITE_P(Names, LeadingOutTest, testing::ValuesIn(LeadingOut));

} // namespace

namespace {

// "folder" holds "a" (5 bytes), "b" (1 byte) and a folder "sub"; each case
// holds it for real and in a dry run, which must answer alike and change
// nothing.
class FolderHoldTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        Temp.Write("folder/a", "abcde");
        Temp.Write("folder/b", "b");
        Temp.Write("folder/sub/x", "x");
        Before = Temp.Listing();
        Hold = DryRun() ? Dry.HoldFolder(Temp / "folder/") : PlatformFileServices().HoldFolder(Temp / "folder/");
        ASSERT_TRUE(Hold);
    }

    bool DryRun() const { return GetParam(); }

    // As the system would leave the folder, or as it was in a dry run.
    std::map<std::string, std::string> After(std::map<std::string, std::string> real) const
    {
        return DryRun() ? Before : real;
    }

    TempFolder Temp;
    std::map<std::string, std::string> Before;
    DryRunFileServices Dry{PlatformFileServices()};
    std::unique_ptr<FolderHold> Hold;
};

TEST_P(FolderHoldTest, TellsAFilesSizeAndNothingForAnythingElse)
{
    EXPECT_EQ(Hold->SizeOf("a"), 5u);
    EXPECT_EQ(Hold->SizeOf("sub"), std::nullopt);
    EXPECT_EQ(Hold->SizeOf("gone"), std::nullopt);
    ASSERT_TRUE(Hold->Rename("a", "01 - a"));
    EXPECT_EQ(Hold->SizeOf("01 - a"), 5u);
    EXPECT_EQ(Hold->SizeOf("a"), std::nullopt);
}

TEST_P(FolderHoldTest, TellsTheRoomAndKindOfItsFileSystem)
{
    const auto space = Hold->Space();
    ASSERT_TRUE(space);
    EXPECT_GE(space->Cluster, 512u);
    EXPECT_EQ(space->Cluster & (space->Cluster - 1), 0u) << space->Cluster << " is no power of two";
    EXPECT_LE(space->Free, std::filesystem::space(Temp.Path()).capacity);
    EXPECT_FALSE(Hold->FileSystemKind().empty());
}

TEST_P(FolderHoldTest, WritesAFileInPlaceAndMakesNone)
{
    OpenedFile opened = Hold->OpenToWrite("a");
    ASSERT_TRUE(opened.File) << opened.Result.Reason;
    EXPECT_TRUE(opened.File->Write("X", 1));
    EXPECT_EQ(opened.File->Size(), 5u);
    opened.File.reset();
    EXPECT_FALSE(Hold->OpenToWrite("gone").File);
    auto real = Before;
    real["folder/a"] = "Xbcde";
    EXPECT_EQ(Temp.Listing(), After(real));
}

TEST_P(FolderHoldTest, TheReplacingRenameTakesTheNameOfAFileThere)
{
    ASSERT_TRUE(Hold->ReplacingRename("a", "b"));
    EXPECT_FALSE(Hold->IsVisibleFile("a"));
    EXPECT_EQ(Hold->SizeOf("b"), 5u);
    EXPECT_FALSE(Hold->ReplacingRename("gone", "b"));
    auto real = Before;
    real.erase("folder/a");
    real["folder/b"] = "abcde";
    EXPECT_EQ(Temp.Listing(), After(real));
}

INSTANTIATE_TEST_SUITE_P(Holds, FolderHoldTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "InADryRun" : "ForReal"; });

// A folder a dry run only made has its parent's file system.
TEST(DryRunFolderHoldTest, AFolderOnlyMadeHasItsParentsRoomAndKind)
{
    TempFolder temp;
    DryRunFileServices dryRun(PlatformFileServices());
    ASSERT_TRUE(dryRun.MakeFolder(temp / "made"));
    const auto made = dryRun.HoldFolder(temp / "made/");
    const auto parent = PlatformFileServices().HoldFolder(temp / "");
    ASSERT_TRUE(made && parent);
    EXPECT_EQ(made->FileSystemKind(), parent->FileSystemKind());
    ASSERT_TRUE(made->Space());
    EXPECT_EQ(made->Space()->Cluster, parent->Space()->Cluster);
    EXPECT_TRUE(made->Names().empty());
}

#ifndef _WIN32
// The kind as the system's list of mounts names it: /proc is always procfs.
TEST(FolderHoldKindTest, IsTheMountsKind)
{
    const auto proc = PlatformFileServices().HoldFolder("/proc/");
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->FileSystemKind(), "proc");
}
#endif

} // namespace
