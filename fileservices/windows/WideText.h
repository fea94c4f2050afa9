#pragma once

// 8-bit text as the wide functions of Windows take it.

#include <windows.h>

#include <string>
#include <string_view>

// The text in UTF-16, read in the given code page: the ANSI one, as the
// system reads an 8-bit text, unless told otherwise.
inline std::wstring Widened(std::string_view text, UINT codePage = CP_ACP)
{
    // No code page takes more than one UTF-16 unit per byte.
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
        static_cast<int>(wide.size())));
    return wide;
}
