#pragma once

// How the Windows file services and the held folder look a name up: the
// system's search of a folder's entries, names compared as its file
// systems compare them, and what tells a file from every other. Names are
// UTF-8, given to the wide functions.

#include "fileservices/windows/WideText.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

class FindSearch {
public:
    // FindExInfoBasic: the short name, never looked at, is not asked for.
    explicit FindSearch(const std::string& path)
        : Handle(FindFirstFileExW(WideName(path).c_str(), FindExInfoBasic, &Found, FindExSearchNameMatch, nullptr, 0))
    {
    }
    FindSearch(const FindSearch&) = delete;
    FindSearch& operator=(const FindSearch&) = delete;
    ~FindSearch()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            FindClose(Handle);
    }

    bool HasEntry() const { return Handle != INVALID_HANDLE_VALUE && !Done; }
    DWORD Attributes() const { return Found.dwFileAttributes; }
    std::string Name() const { return Utf8Name(Found.cFileName); }
    void Next() { Done = !FindNextFileW(Handle, &Found); }

private:
    WIN32_FIND_DATAW Found{};
    HANDLE Handle;
    bool Done = false;
};

// The two names are one to the file system: equal but for letter case, as
// the system's own upper-case table tells, which is how NTFS and FAT
// compare names.
bool IsSameName(std::string_view a, std::string_view b);

// What tells a file from every other: its volume and its number there,
// and how many names it has. Asks for no access, so a file in use answers.
std::optional<BY_HANDLE_FILE_INFORMATION> FileInformation(const wchar_t* path);
