#pragma once

// What the Windows file services' files share about the system's calls: a
// handle closed with its owner, and a refusal in the system's words.

#include "fileservices/FileResult.h"

#include <windows.h>

#include <string>

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle) : Handle(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            CloseHandle(Handle);
    }
    HANDLE Get() const { return Handle; }

private:
    HANDLE Handle;
};

// The system's text for an error code, in the user's language.
inline std::string SystemMessage(DWORD error)
{
    char text[1024];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, text, sizeof text, nullptr);
    return length > 0 ? std::string(text, length) : "System error " + std::to_string(error);
}

inline FileResult RefusedFor(DWORD error, bool ofOneFile = false)
{
    return FileResult::RefusedFor(SystemMessage(error), ofOneFile);
}
