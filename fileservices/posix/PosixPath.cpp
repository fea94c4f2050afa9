// Paths on POSIX systems: "\" and "/" both separate folders, and the system
// resolves what a path names.

#include "fileservices/posix/PosixPath.h"

#include "fileservices/PathNames.h"
#include "fileservices/SystemPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

#include <memory>
#include <vector>

// Each character is a view into path, so its distance from the start of path is also its index in
// the copy. Comparing whole characters keeps a double-byte character whose second byte is that of
// "\" intact.
std::string NativePath(std::string_view path, const CodePage& ansi)
{
    std::string native(path);
    for (std::string_view character : ansi.CharactersOf(path))
        if (character == WindowsSeparator)
            native[static_cast<size_t>(character.data() - path.data())] = PosixSeparator[0];
    return native;
}

std::string CurrentFolderPath()
{
    // ERANGE means the buffer is too small, so it doubles, 4096 to 8192 and on; any other error
    // gives an empty path.
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return {};
        cwd.resize(cwd.size() * 2);
    }
    return cwd.data();
}

// From "/a/b", "../c//./d" gives "/a/c/d". Links are not followed, and a "\" stays part of a name.
// If the current folder is unknown, the path is taken from the root.
std::string AbsolutePathByName(const std::string& path)
{
    std::string joined = path;
    if (!path.starts_with(PosixSeparator))
        joined = CurrentFolderPath().append(PosixSeparator).append(path);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find(PosixSeparator, start);
        if (end == std::string::npos)
            end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // At the root, ".." has nothing to drop and stays there.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& part : parts)
        result.append(PosixSeparator).append(part);
    return result.empty() ? std::string(PosixSeparator) : result;
}

std::optional<std::string> AbsolutePath(const std::string& path, const CodePage& ansi)
{
    // Given no buffer, realpath allocates the result with malloc, hence free. It fails if part of
    // the path does not exist.
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(NativePath(path, ansi).c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    const std::string absolute = resolved.get();
    // A real folder's name may hold a "\", which a later NativePath would turn into "/": "/m/a\b"
    // would then name "/m/a/b". Such a path is refused.
    if (NativePath(absolute, ansi) != absolute)
        return std::nullopt;
    return absolute;
}

// PATH_MAX counts the closing zero byte.
size_t LongestPathInBytes() { return PATH_MAX - 1; }

std::string_view SystemSeparator() { return PosixSeparator; }

bool IsAbsolutePath(std::string_view path)
{
    // A leading "\" counts too, since NativePath makes it "/".
    return path.starts_with(PosixSeparator) || path.starts_with(WindowsSeparator);
}

// A relative $XDG_CACHE_HOME is to be ignored, as one that is not set.
std::optional<std::string> CacheFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/quorvane";
    // With HOME as "/home/u", this gives "/home/u/.cache/quorvane".
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/quorvane";
    return std::nullopt;
}
