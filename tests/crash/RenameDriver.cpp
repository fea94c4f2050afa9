// Runs one renaming over the playlist and folder its command line names and
// prints the log, so that a test can kill a real run part way. A third
// argument makes the file system act as one without RENAME_NOREPLACE
// ("no-flag") or without hard links either ("no-links").

#include "core/RenameByPlaylist.h"

#include "tests/support/RefusedSystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s playlist folder [no-flag|no-links]\n", argv[0]);
        return 2;
    }
    const char* fileSystem = argc == 4 ? argv[3] : "";
    if (std::strcmp(fileSystem, "no-flag") == 0)
        Refuse = {EINVAL, 0};
    else if (std::strcmp(fileSystem, "no-links") == 0)
        Refuse = {EINVAL, EPERM};
    else if (*fileSystem) {
        std::fprintf(stderr, "unknown file system \"%s\"\n", fileSystem);
        return 2;
    }

    StringListLog log;
    try {
        RenameByPlaylist(argv[1], argv[2], log);
    } catch (const FileOpenError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    for (const auto& line : log.Lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
