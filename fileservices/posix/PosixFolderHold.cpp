// The held folder on POSIX systems, asked about through its descriptor.

#include "fileservices/posix/PosixFolderHold.h"

#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

size_t PosixFolderHold::LongestNameInBytes() const
{
    // Where the file system does not say, the system judges each name.
    const long longest = fpathconf(Fd.Get(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : SIZE_MAX;
}

std::vector<std::string> PosixFolderHold::Names() const
{
    std::vector<std::string> names;
    const int listing = openat(Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (!folder) {
        if (listing >= 0)
            close(listing);
        return names;
    }
    while (const dirent* entry = readdir(folder))
        if (std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    closedir(folder);
    return names;
}
