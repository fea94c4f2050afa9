// The system's 8-bit text on Windows: the ANSI code page, converted through
// UTF-16 with kernel32.

#include "fileservices/AnsiText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

std::wstring Widened(UINT codePage, std::string_view text)
{
    // No code page takes more than one UTF-16 unit per byte.
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
        static_cast<int>(wide.size())));
    return wide;
}

// Into the ANSI code page without best fit, so that a character it lacks
// becomes its stand-in, and reports whether one did.
std::string Narrowed(UINT codePage, std::wstring_view wide, BOOL* lacked = nullptr)
{
    // UTF-8 takes at most three bytes per UTF-16 unit, the ANSI code pages two.
    std::string text(wide.size() * 3, '\0');
    const bool ansi = codePage != CP_UTF8;
    text.resize(WideCharToMultiByte(codePage, ansi ? WC_NO_BEST_FIT_CHARS : 0, wide.data(),
        static_cast<int>(wide.size()), text.data(), static_cast<int>(text.size()), nullptr, ansi ? lacked : nullptr));
    return text;
}

} // namespace

CodePage SystemCodePage()
{
    const UINT acp = GetACP();
    CodePage ansi;
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (IsDBCSLeadByteEx(acp, static_cast<BYTE>(byte)))
            ansi.SetLeadByte(static_cast<unsigned char>(byte));
    return ansi;
}

std::string Utf8ToAnsi(std::string_view utf8) { return Narrowed(CP_ACP, Widened(CP_UTF8, utf8)); }

std::string AnsiToUtf8(std::string_view ansi) { return Narrowed(CP_UTF8, Widened(CP_ACP, ansi)); }

std::optional<std::string> Utf8ToAnsiPath(std::string_view utf8) { return WideToAnsiPath(Widened(CP_UTF8, utf8)); }

std::optional<std::string> WideToAnsiPath(std::wstring_view wide)
{
    BOOL lacked = FALSE;
    std::string ansi = Narrowed(CP_ACP, wide, &lacked);
    if (lacked)
        return std::nullopt;
    return ansi;
}
