/*
 * Writes a line to a Windows console as UTF-16, and returns nullopt with nothing written when the
 * stream is not a console.
 */
#include "cli/ConsoleLine.h"

#include "fileservices/windows/WideText.h"

#include <windows.h>

#include <io.h>

#include <string>

namespace {

bool WriteToConsole(HANDLE console, std::string_view line, bool utf8)
{
    // The added newline means even an empty line makes one write.
    const std::wstring wide = Widened(line, utf8 ? CP_UTF8 : CP_ACP) + L'\n';
    // A console may take a long line in parts.
    for (size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        // Success with zero characters written counts as failure, or the loop would never end.
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written, nullptr)
            || written == 0)
            return false;
        done += written;
    }
    return true;
}

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

} // namespace

// _isatty would also take the NUL device for a terminal.
bool IsTerminal(std::FILE* stream)
{
    DWORD mode;
    return GetConsoleMode(HandleOf(stream), &mode);
}

std::optional<bool> WriteConsoleLine(std::FILE* stream, std::string_view line, bool utf8)
{
    // WriteConsoleW bypasses the stream's buffer, so text already buffered there is flushed first
    // to keep the order.
    return IsTerminal(stream) ? std::optional(std::fflush(stream) == 0 && WriteToConsole(HandleOf(stream), line, utf8))
                              : std::nullopt;
}
