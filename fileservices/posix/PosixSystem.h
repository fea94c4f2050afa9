#pragma once

// What the POSIX file services' files share about the system's calls: a
// descriptor closed with its owner, and a refusal in the system's words.

#include "fileservices/FileResult.h"

#include <cstring>
#include <unistd.h>

class UniqueFd {
public:
    explicit UniqueFd(int fd) : Fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd()
    {
        if (Fd >= 0)
            close(Fd);
    }
    int Get() const { return Fd; }

private:
    int Fd;
};

inline FileResult RefusedFor(int error, bool ofOneFile = false)
{
    return FileResult::RefusedFor(std::strerror(error), ofOneFile);
}
