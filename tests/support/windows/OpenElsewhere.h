#pragma once

#include <windows.h>

#include <memory>
#include <string>

// Keeps a file open through a handle of its own, with the given access and
// sharing, as another program would, until it goes out of scope.
class OpenElsewhere {
public:
    OpenElsewhere(const std::string& path, DWORD access, DWORD share)
        : Handle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    OpenElsewhere(const OpenElsewhere&) = delete;
    OpenElsewhere& operator=(const OpenElsewhere&) = delete;
    ~OpenElsewhere()
    {
        if (Opened())
            CloseHandle(Handle);
    }
    bool Opened() const { return Handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE Handle;
};

// The file opened so, or null when it could not be.
template <DWORD Access, DWORD Share>
std::shared_ptr<void> Opened(const std::string& path)
{
    auto other = std::make_shared<OpenElsewhere>(path, Access, Share);
    return other->Opened() ? other : nullptr;
}
