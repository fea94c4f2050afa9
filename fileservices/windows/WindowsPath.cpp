// Paths on Windows: passed to the system exactly as given, which resolves
// them itself.

#include "fileservices/windows/WindowsPath.h"

#include "fileservices/CodePage.h"
#include "fileservices/PathNames.h"
#include "fileservices/SystemPaths.h"
#include "fileservices/windows/WindowsSystem.h"

#include <windows.h>

#include <vector>

std::optional<std::string> FullPath(const std::string& path)
{
    std::vector<char> full(MAX_PATH);
    DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return std::nullopt;
    return std::string(full.data(), length);
}

std::optional<std::string> FinalPath(const std::string& path)
{
    UniqueHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<char> final(MAX_PATH);
    DWORD length = GetFinalPathNameByHandleA(file.Get(), final.data(), static_cast<DWORD>(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleA(file.Get(), final.data(), static_cast<DWORD>(final.size()), 0);
    }
    if (length == 0 || length >= final.size())
        return std::nullopt;
    return std::string(final.data(), length);
}

std::optional<std::string> AbsolutePath(const std::string& path, const CodePage&)
{
    return path.empty() ? std::nullopt : FullPath(path);
}

// A path of the form \\?\C:\... takes 32767 UTF-16 units, and no ANSI code
// page spends more than 3 bytes on one.
size_t LongestPathInBytes() { return 3 * 32767; }

std::string_view SystemSeparator() { return WindowsSeparator; }

bool IsAbsolutePath(std::string_view path)
{
    const bool share = path.size() >= 2 && IsPathSeparator(path.substr(0, 1)) && IsPathSeparator(path.substr(1, 1));
    return IsDrivePath(path) || share;
}
