#include "cli/ConsoleLine.h"

#include "fileservices/windows/WideText.h"

#include <windows.h>

#include <io.h>

#include <string>

namespace {

bool WriteToConsole(HANDLE console, std::string_view line)
{
    const std::wstring wide = Widened(line) + L'\n';
    // A console may take a long line in parts.
    for (size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written, nullptr)
            || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

std::optional<bool> WriteConsoleLine(std::FILE* stream, std::string_view line)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode;
    if (!GetConsoleMode(handle, &mode))
        return std::nullopt;
    return std::fflush(stream) == 0 && WriteToConsole(handle, line);
}
