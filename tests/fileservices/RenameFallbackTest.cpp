// The file services' rename on file systems that refuse RENAME_NOREPLACE
// or hard links too, through the stand-ins for those system calls.

#include "fileservices/FileServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/RefusedSystemCalls.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;

struct FallbackCase {
    const char* Says;
    Refusals Refused;
};

class RenameFallbackTest : public testing::TestWithParam<FallbackCase> {
protected:
    void SetUp() override { Refuse = GetParam().Refused; }
    void TearDown() override { Refuse = {}; }
    TempFolder Temp;
};

TEST_P(RenameFallbackTest, RenamesToAFreeName)
{
    Temp.Write("a", "a");
    EXPECT_TRUE(PlatformFileServices().RenameFile(Temp / "a", Temp / "01 - a"));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "a"}}));
}

TEST_P(RenameFallbackTest, NeverReplacesAnExistingName)
{
    Temp.Write("a", "a");
    Temp.Write("01 - a", "older");
    fs::create_directory(Temp / "02 - a");
    EXPECT_FALSE(PlatformFileServices().RenameFile(Temp / "a", Temp / "01 - a"));
    EXPECT_FALSE(PlatformFileServices().RenameFile(Temp / "a", Temp / "02 - a"));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"01 - a", "older"}, {"02 - a", "<dir>"}, {"a", "a"}}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenameFallbackTest, testing::Values(
    FallbackCase{"one that keeps the flag", {}},
    FallbackCase{"one that rejects the flag as invalid", {EINVAL, 0}},
    FallbackCase{"one without the system call", {ENOSYS, 0}},
    FallbackCase{"one without the flag or hard links", {EINVAL, EPERM}},
    FallbackCase{"one without the flag or link support", {EOPNOTSUPP, EOPNOTSUPP}}), CaseName());

TEST(RenameFallbackTest, OtherFailuresAreNotRetried)
{
    TempFolder temp;
    temp.Write("a", "a");
    Refuse = {EACCES, 0};
    EXPECT_FALSE(PlatformFileServices().RenameFile(temp / "a", temp / "01 - a"));
    Refuse = {};
    EXPECT_TRUE(fs::exists(temp / "a"));
    EXPECT_FALSE(fs::exists(temp / "01 - a"));
}
