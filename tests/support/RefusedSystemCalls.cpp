#include "tests/support/RefusedSystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

Refusals Refuse;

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
