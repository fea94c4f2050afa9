#include "tests/support/RefusedSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

constinit Refusals Refuse;

namespace {

// The other program's turn, which leaves errno as the call set it.
void Turn(std::string_view call, bool made)
{
    if (Refuse.Around) {
        const int error = errno;
        Refuse.Around(call, made);
        errno = error;
    }
}

// Makes a call that changes names, or refuses it with the error given.
template <class Call> int Around(std::string_view name, int& count, int refusal, Call call)
{
    ++count;
    Turn(name, false);
    int result = -1;
    if (refusal != 0)
        errno = refusal;
    else
        result = static_cast<int>(call());
    Turn(name, true);
    return result;
}

int Refused(int error)
{
    errno = error;
    return -1;
}

} // namespace

extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags)
{
    return Around("renameat2", Refuse.Made.Renameat2, Refuse.Renameat2,
        [&] { return syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags); });
}

extern "C" int linkat(int oldDir, const char* oldPath, int newDir, const char* newPath, int flags)
{
    // The kernel finds the file before it judges a link to it.
    struct stat file;
    const bool refused = (!Refuse.LinkRefusedTo || std::strcmp(newPath, Refuse.LinkRefusedTo) == 0)
        && fstatat(oldDir, oldPath, &file, AT_SYMLINK_NOFOLLOW) == 0;
    return Around("linkat", Refuse.Made.Link, refused ? Refuse.Link : 0,
        [&] { return syscall(SYS_linkat, oldDir, oldPath, newDir, newPath, flags); });
}

extern "C" int unlinkat(int dir, const char* path, int flags)
{
    return Around("unlinkat", Refuse.Made.Unlink, Refuse.Unlink, [&] { return syscall(SYS_unlinkat, dir, path, flags); });
}

extern "C" int renameat(int oldDir, const char* oldPath, int newDir, const char* newPath)
{
    return Around("renameat", Refuse.Made.Rename, 0,
        [&] { return syscall(SYS_renameat, oldDir, oldPath, newDir, newPath); });
}

extern "C" uid_t geteuid() { return Refuse.Euid.value_or(static_cast<uid_t>(syscall(SYS_geteuid))); }

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    if (Refuse.ReadPiece != 0)
        count = std::min(count, Refuse.ReadPiece);
    if (Refuse.ReadStopsAfter) {
        if (*Refuse.ReadStopsAfter == 0)
            return Refuse.ReadError != 0 ? Refused(Refuse.ReadError) : 0;
        count = std::min(count, *Refuse.ReadStopsAfter);
    }
    const ssize_t got = syscall(SYS_read, fd, buffer, count);
    if (got > 0 && Refuse.ReadStopsAfter)
        *Refuse.ReadStopsAfter -= static_cast<size_t>(got);
    return got;
}

// Over the limit it fails; within it, the allocator the program would have
// used serves, so that its operator delete still matches.
void* operator new(size_t size)
{
    if (Refuse.MemoryLimit != 0 && size > Refuse.MemoryLimit)
        throw std::bad_alloc();
    static const auto next = reinterpret_cast<void* (*)(size_t)>(dlsym(RTLD_NEXT, "_Znwm"));
    return next(size);
}
