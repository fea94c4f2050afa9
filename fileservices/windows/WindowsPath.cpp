// Paths on Windows: passed to the system exactly as given, which resolves
// them itself, in UTF-16.

#include "fileservices/windows/WindowsPath.h"

#include "fileservices/CodePage.h"
#include "fileservices/PathNames.h"
#include "fileservices/SystemPaths.h"
#include "fileservices/windows/WideText.h"
#include "fileservices/windows/WindowsSystem.h"

#include <windows.h>

#include <vector>

std::optional<std::string> FullPath(const std::string& path)
{
    const std::wstring wide = WideName(path);
    if (wide.empty())
        return std::nullopt;
    std::vector<wchar_t> full(MAX_PATH);
    // When the buffer is too small the result counts the closing null, otherwise it does not. A
    // path of 260 characters first answers 261, the buffer grows to that, and the second call
    // returns 260.
    DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    // Zero is a failure. A length that still does not fit means the result grew between the two
    // calls, as when the current folder changed, and the buffer holds no usable path.
    if (length == 0 || length >= full.size())
        return std::nullopt;
    return Utf8Name(std::wstring_view(full.data(), length));
}

std::optional<std::string> FinalPath(const std::string& path)
{
    // Opened without the reparse point flag, so the handle is that of a link's target, and a link
    // whose target is gone gives no path. Backup semantics admit folders.
    UniqueHandle file(CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<wchar_t> final(MAX_PATH);
    DWORD length = GetFinalPathNameByHandleW(file.Get(), final.data(), static_cast<DWORD>(final.size()), 0);
    // The same two-step sizing as in FullPath: a result that reaches the buffer's size is the room
    // needed, null included.
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(file.Get(), final.data(), static_cast<DWORD>(final.size()), 0);
    }
    if (length == 0 || length >= final.size())
        return std::nullopt;
    return Utf8Name(std::wstring_view(final.data(), length));
}

std::optional<std::string> AbsolutePath(const std::string& path, const CodePage&)
{
    return path.empty() ? std::nullopt : FullPath(path);
}

// A path of the form \\?\C:\... takes 32767 UTF-16 units, and UTF-8 spends
// no more than 3 bytes on one.
size_t LongestPathInBytes() { return 3 * 32767; }

std::string_view SystemSeparator() { return WindowsSeparator; }

bool IsAbsolutePath(std::string_view path)
{
    // Two separators in front, as in \\server\share, make a share. One alone, as in \Music, does
    // not, since that path still depends on the current drive.
    const bool share = path.size() >= 2 && IsPathSeparator(path.substr(0, 1)) && IsPathSeparator(path.substr(1, 1));
    return IsDrivePath(path) || share;
}

std::optional<std::string> CacheFolder() { return std::nullopt; }
