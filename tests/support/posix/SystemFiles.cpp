/*
 * Gives the tests the POSIX side of what differs between systems: path text, links, hidden names
 * and held files. No path is converted to another encoding, so TakesPathsIn() accepts whatever
 * code page it is asked about.
 */
#include "tests/support/SystemFiles.h"

#include "tests/support/posix/LockHolder.h"

#include <stdexcept>

// Paths are bytes here, passed on untouched.
std::filesystem::path AnsiPath(const std::string& path) { return path; }
std::string AnsiText(const std::filesystem::path& path) { return path.string(); }

void MakeSymbolicLink(const std::string& target, const std::string& link)
{
    std::filesystem::create_symlink(target, link);
}

void HideFile(const std::string& path)
{
    // rfind from position 0 can match only at the start: ".cover.jpg" passes and "cover.jpg"
    // throws. Nothing on the disk is changed either way.
    if (std::filesystem::path(path).filename().string().rfind('.', 0) != 0)
        throw std::logic_error("only a name beginning with \".\" is hidden here: " + path);
}

std::shared_ptr<void> HoldFile(const std::string& path) { return Locked<FlockExclusive, false>(path); }

std::string HeldFileReason() { return "The file is locked by another process"; }

bool TakesPathsIn(const CodePage&) { return true; }

bool UnderWine() { return false; }
