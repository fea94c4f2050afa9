// The file services' rename on file systems that refuse RENAME_NOREPLACE
// (NFS, some FUSE mounts) or hard links too (vfat, exfat). This program
// defines renameat2 and link itself, so the file services call these
// stand-ins, which refuse as such a file system would or pass on to the
// kernel.

#include "FileServices.h"

#include "support/CaseName.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Refusals {
    int Renameat2 = 0; // errno, or 0 to pass on
    int Link = 0;
};
Refusals Refuse;

} // namespace

extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags)
{
    if (Refuse.Renameat2 != 0) {
        errno = Refuse.Renameat2;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

extern "C" int link(const char* oldPath, const char* newPath)
{
    if (Refuse.Link != 0) {
        errno = Refuse.Link;
        return -1;
    }
    return linkat(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}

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
