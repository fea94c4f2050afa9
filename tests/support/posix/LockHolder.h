#pragma once

#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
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

inline bool FlockExclusive(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
inline bool FlockShared(int fd) { return flock(fd, LOCK_SH | LOCK_NB) == 0; }

inline bool RecordLock(int fd, int command, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, command, &lock) == 0;
}
inline bool OfdWriteLock(int fd) { return RecordLock(fd, F_OFD_SETLK, F_WRLCK); }
inline bool ProcessWriteLock(int fd) { return RecordLock(fd, F_SETLK, F_WRLCK); }
inline bool ProcessReadLock(int fd) { return RecordLock(fd, F_SETLK, F_RDLCK); }

// The lock held, or null when it could not be taken.
template <bool (*Lock)(int fd), bool InChild>
std::shared_ptr<void> Locked(const std::string& path)
{
    auto holder = std::make_shared<LockHolder>(path, Lock, InChild);
    return holder->Locked ? holder : nullptr;
}
