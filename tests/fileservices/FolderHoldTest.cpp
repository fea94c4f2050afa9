// A held folder answers for the names directly inside it, and refuses any
// name that would lead out of it, however it is asked.

#include "core/DryRunFileServices.h"
#include "fileservices/FileServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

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
        EXPECT_FALSE(hold.CreateNewFile(name).File);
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
