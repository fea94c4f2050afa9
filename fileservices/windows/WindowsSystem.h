#pragma once

// What the Windows file services' files share about the system's calls: a
// handle closed with its owner, and a refusal in the system's words.

#include "fileservices/FileResult.h"
#include "fileservices/windows/WideText.h"

#include <windows.h>

#include <iterator>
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

// The system's text for an error code, in the user's language, in UTF-8
// as the system's text is.
inline std::string SystemMessage(DWORD error)
{
    wchar_t text[1024];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        text, static_cast<DWORD>(std::size(text)), nullptr);
    return length > 0 ? Utf8Name(std::wstring_view(text, length)) : "System error " + std::to_string(error);
}

inline FileResult RefusedFor(DWORD error, bool ofOneFile = false)
{
    return FileResult::RefusedFor(SystemMessage(error), ofOneFile);
}
