// The system's text on Windows, UTF-8, and the ANSI code page of 8-bit
// texts, converted through UTF-16 with kernel32.

#include "fileservices/AnsiText.h"

#include "fileservices/windows/WideText.h"

#include <windows.h>

namespace {

// The text in UTF-16 exactly, or none where a byte is no character of the code page.
std::optional<std::wstring> ExactlyWidened(std::string_view text, UINT codePage)
{
    std::wstring wide = Widened(text, codePage, MB_ERR_INVALID_CHARS);
    if (wide.empty() && !text.empty())
        return std::nullopt;
    return wide;
}

const CodePage::SuperscriptDigits SuperscriptDigitsInUtf8 = {"\u00B9", "\u00B2", "\u00B3"};

} // namespace

// UTF-8 never has a separator's byte inside a character. Windows takes
// "COM¹" for a port: the superscript digits count in every code page,
// since the wide functions judge the name's characters themselves.
CodePage SystemCodePage() { return CodePage({}, SuperscriptDigitsInUtf8); }

bool SystemTextIsUtf8() { return true; }

CodePage EightBitCodePage()
{
    const UINT acp = GetACP();
    CodePage ansi;
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (IsDBCSLeadByteEx(acp, static_cast<BYTE>(byte)))
            ansi.SetLeadByte(static_cast<unsigned char>(byte));
    CodePage::SuperscriptDigits superscripts;
    for (size_t digit = 0; digit < superscripts.size(); ++digit)
        superscripts[digit] = SystemToEightBit(SuperscriptDigitsInUtf8[digit]).value_or("");
    ansi.SetSuperscriptDigits(std::move(superscripts));
    return ansi;
}

bool EightBitTextIsUtf8() { return GetACP() == CP_UTF8; }

bool EightBitTextIsSystemText() { return false; }

std::string EightBitCodePageName() { return std::to_string(GetACP()); }

std::optional<std::string> EightBitToSystem(std::string_view text)
{
    const auto wide = ExactlyWidened(text, CP_ACP);
    return wide ? std::optional(Utf8Name(*wide)) : std::nullopt;
}

std::optional<std::string> SystemToEightBit(std::string_view text)
{
    const auto wide = ExactlyWidened(text, CP_UTF8);
    if (!wide)
        return std::nullopt;
    BOOL lacked = FALSE;
    std::string ansi = Narrowed(CP_ACP, *wide, &lacked);
    if (lacked)
        return std::nullopt;
    return ansi;
}

std::string Utf8ToAnsi(std::string_view utf8) { return std::string(utf8); }

std::string AnsiToUtf8(std::string_view ansi) { return std::string(ansi); }

std::optional<std::string> Utf8ToAnsiPath(std::string_view utf8) { return std::string(utf8); }

std::optional<std::string> WideToAnsiPath(std::wstring_view wide)
{
    // WideCharToMultiByte makes a lone surrogate U+FFFD without a word.
    for (size_t i = 0; i < wide.size(); ++i) {
        const bool high = IS_HIGH_SURROGATE(wide[i]), low = IS_LOW_SURROGATE(wide[i]);
        if (low || (high && (i + 1 == wide.size() || !IS_LOW_SURROGATE(wide[i + 1]))))
            return std::nullopt;
        i += high;
    }
    return Utf8Name(wide);
}
