#include "FileServices.h"
#include "RenameByPlaylist.h"

#include "support/TempFolder.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Holds a lock on a file through an open file description of its own, in
// this process or in a child, until it goes out of scope.
class LockHolder {
public:
    using Locker = std::function<bool(int fd)>;

    LockHolder(const std::string& path, const Locker& lock, bool inChild)
    {
        if (!inChild) {
            Fd = open(path.c_str(), O_RDWR);
            Locked = Fd >= 0 && lock(Fd);
            return;
        }
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        Child = fork();
        if (Child == 0) {
            close(ready[0]);
            close(release[1]);
            int fd = open(path.c_str(), O_RDWR);
            char ok = fd >= 0 && lock(fd) ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            (void)!read(release[0], &ok, 1); // until the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char ok = '0';
        Locked = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
        Release = release[1];
    }
    ~LockHolder()
    {
        if (Fd >= 0)
            close(Fd);
        if (Child > 0) {
            close(Release);
            waitpid(Child, nullptr, 0);
        }
    }
    bool Locked = false;

private:
    int Fd = -1;
    pid_t Child = -1;
    int Release = -1;
};

bool FlockExclusive(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool FlockShared(int fd) { return flock(fd, LOCK_SH | LOCK_NB) == 0; }

bool RecordLock(int fd, int command, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, command, &lock) == 0;
}
bool OfdWriteLock(int fd) { return RecordLock(fd, F_OFD_SETLK, F_WRLCK); }
bool ProcessWriteLock(int fd) { return RecordLock(fd, F_SETLK, F_WRLCK); }
bool ProcessReadLock(int fd) { return RecordLock(fd, F_SETLK, F_RDLCK); }

} // namespace

struct LockCase {
    const char* Says;
    LockHolder::Locker Lock;
    bool InChild;
    bool Blocks;
};

class PlaylistLockTest : public testing::TestWithParam<LockCase> {};

TEST_P(PlaylistLockTest, AnExclusiveLockElsewhereFailsTheOpen)
{
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    temp.Write("music/a", "a");
    LockHolder holder(temp / "list.m3u", GetParam().Lock, GetParam().InChild);
    ASSERT_TRUE(holder.Locked);

    StringListLog log;
    if (!GetParam().Blocks) {
        RenameByPlaylist(temp / "list.m3u", temp / "music", log);
        EXPECT_EQ(log.Lines.back(), "o -> \"a\" got index 01");
        return;
    }
    try {
        RenameByPlaylist(temp / "list.m3u", temp / "music", log);
        FAIL() << "the open succeeded";
    } catch (const FileOpenError& error) {
        EXPECT_STREQ(error.what(),
            ("Cannot open file \"" + (temp / "list.m3u") + "\". The file is locked by another process").c_str());
    }
    EXPECT_TRUE(log.Lines.empty());
    EXPECT_TRUE(fs::exists(temp / "music/a"));
}

INSTANTIATE_TEST_SUITE_P(Locks, PlaylistLockTest, testing::Values(
    LockCase{"flock exclusive here", FlockExclusive, false, true},
    LockCase{"open-file-description write lock here", OfdWriteLock, false, true},
    LockCase{"flock exclusive in a child", FlockExclusive, true, true},
    LockCase{"process write lock in a child", ProcessWriteLock, true, true},
    LockCase{"flock shared here lets it read", FlockShared, false, false},
    LockCase{"process read lock in a child lets it read", ProcessReadLock, true, false}), CaseName());

TEST(PosixFileServicesTest, TheOpenErrorShowsTheAbsoluteNormalisedPath)
{
    TempFolder temp;
    temp.Write("sub/x", "");
    temp.Write("list.m3u", "a\n");
    LockHolder holder(temp / "list.m3u", FlockExclusive, false);
    const fs::path before = fs::current_path();
    fs::current_path(temp.Path());
    std::string message;
    try {
        PlatformFileServices().ReadWholeFile(".\\sub\\..\\list.m3u");
    } catch (const FileOpenError& error) {
        message = error.what();
    }
    fs::current_path(before);
    EXPECT_EQ(message, "Cannot open file \"" + (temp / "list.m3u") + "\". The file is locked by another process");
}

// The open error's text for a playlist read by a user without the right to,
// read in a child that drops root's rights first, since root is never denied.
static std::string OpenErrorForUnprivilegedReader(const std::string& path)
{
    int message[2];
    if (pipe(message) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(message[0]);
        std::string text = "the open succeeded";
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
            try {
                PlatformFileServices().ReadWholeFile(path);
            } catch (const FileOpenError& error) {
                text = error.what();
            }
        }
        (void)!write(message[1], text.data(), text.size());
        _exit(0);
    }
    close(message[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(message[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(message[0]);
    waitpid(child, nullptr, 0);
    return text;
}

TEST(PosixFileServicesTest, ADeniedPlaylistGivesTheSystemsReason)
{
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    fs::permissions(temp.Path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(temp / "list.m3u", fs::perms::none);
    EXPECT_EQ(OpenErrorForUnprivilegedReader(temp / "list.m3u"),
        "Cannot open file \"" + (temp / "list.m3u") + "\". Permission denied");
}

TEST(PosixFileServicesTest, AFifoOrDeviceAsPlaylistReadsAsEmpty)
{
    TempFolder temp;
    fs::create_directory(temp / "music");
    ASSERT_EQ(mkfifo((temp / "fifo.m3u").c_str(), 0600), 0);
    for (const std::string& playlist : {temp / "fifo.m3u", std::string("/dev/zero")}) {
        StringListLog log;
        RenameByPlaylist(playlist, temp / "music", log);
        EXPECT_EQ(log.Lines, (Lines{"Renaming inside \"" + (temp / "music") + "\"", ""})) << playlist;
    }
}

TEST(OpenErrorTextTest, TrimsTheReasonsTrailingBlanksControlsAndPeriods)
{
    EXPECT_EQ(OpenErrorText("/a", "Access is denied.\r\n"), "Cannot open file \"/a\". Access is denied");
    EXPECT_EQ(OpenErrorText("/a", "Busy . .\t "), "Cannot open file \"/a\". Busy");
    EXPECT_EQ(OpenErrorText("/a", "v1.2 ok"), "Cannot open file \"/a\". v1.2 ok");
}
