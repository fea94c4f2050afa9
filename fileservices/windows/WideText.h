#pragma once

// 8-bit text as the wide functions of Windows take it, and back.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The text in UTF-16, read in the given code page: the ANSI one, as the
// system reads an 8-bit text, unless told otherwise. With
// MB_ERR_INVALID_CHARS, a text holding a byte that is no character there
// is empty.
inline std::wstring Widened(std::string_view text, UINT codePage = CP_ACP, DWORD flags = 0)
{
    // No code page takes more than one UTF-16 unit per byte.
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(),
        static_cast<int>(wide.size())));
    return wide;
}

// The UTF-16 text in the given code page. Into an ANSI one without best
// fit, so that a character it lacks becomes its stand-in, and reports
// whether one did.
inline std::string Narrowed(UINT codePage, std::wstring_view wide, BOOL* lacked = nullptr)
{
    // UTF-8 takes at most three bytes per UTF-16 unit, the ANSI code pages two.
    std::string text(wide.size() * 3, '\0');
    const bool ansi = codePage != CP_UTF8;
    text.resize(WideCharToMultiByte(codePage, ansi ? WC_NO_BEST_FIT_CHARS : 0, wide.data(),
        static_cast<int>(wide.size()), text.data(), static_cast<int>(text.size()), nullptr, ansi ? lacked : nullptr));
    return text;
}

// A name of the system's text, UTF-8, as the wide functions take it. One
// that is not UTF-8 is empty, which names no file, rather than a name with
// U+FFFD in it, which could.
inline std::wstring WideName(std::string_view utf8) { return Widened(utf8, CP_UTF8, MB_ERR_INVALID_CHARS); }

// A name as the wide functions give it, in UTF-8.
inline std::string Utf8Name(std::wstring_view wide) { return Narrowed(CP_UTF8, wide); }
