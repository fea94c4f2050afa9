// The system's 8-bit text on Windows: the ANSI code page, converted through
// UTF-16 with kernel32.

#include "fileservices/AnsiText.h"

#include "fileservices/windows/WideText.h"

#include <windows.h>

CodePage SystemCodePage()
{
    const UINT acp = GetACP();
    CodePage ansi;
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (IsDBCSLeadByteEx(acp, static_cast<BYTE>(byte)))
            ansi.SetLeadByte(static_cast<unsigned char>(byte));
    CodePage::SuperscriptDigits superscripts;
    for (size_t digit = 0; digit < superscripts.size(); ++digit)
        superscripts[digit] = WideToAnsiPath(std::wstring(1, L"\u00B9\u00B2\u00B3"[digit])).value_or("");
    ansi.SetSuperscriptDigits(std::move(superscripts));
    return ansi;
}

bool SystemTextIsUtf8() { return GetACP() == CP_UTF8; }

std::string Utf8ToAnsi(std::string_view utf8) { return Narrowed(CP_ACP, Widened(utf8, CP_UTF8)); }

std::string AnsiToUtf8(std::string_view ansi) { return Narrowed(CP_UTF8, Widened(ansi)); }

std::optional<std::string> Utf8ToAnsiPath(std::string_view utf8) { return WideToAnsiPath(Widened(utf8, CP_UTF8)); }

std::optional<std::string> WideToAnsiPath(std::wstring_view wide)
{
    BOOL lacked = FALSE;
    std::string ansi = Narrowed(CP_ACP, wide, &lacked);
    if (lacked)
        return std::nullopt;
    return ansi;
}

std::wstring AnsiToWide(std::string_view ansi) { return Widened(ansi); }
