#include "tests/support/SystemFiles.h"

#include "fileservices/windows/WideText.h"

#include "tests/support/windows/OpenElsewhere.h"

#include <stdexcept>

std::filesystem::path AnsiPath(const std::string& path) { return Widened(path); }

std::string AnsiText(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    std::string text(wide.size() * 2, '\0');
    text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
        static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

// Asked of the file's own folder alone: under Wine, GetShortPathNameA looks
// up every folder on the way, and a busy shared Temp folder can fail it.
std::string ShortName(const std::string& path)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return "";
    FindClose(search);
    return found.cAlternateFileName;
}

void HideFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN))
        throw std::runtime_error("can't hide " + path);
}

std::shared_ptr<void> HoldFile(const std::string& path) { return Opened<GENERIC_READ | GENERIC_WRITE, 0>(path); }

std::string HeldFileReason()
{
    char text[1024];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        ERROR_SHARING_VIOLATION, 0, text, sizeof text, nullptr);
    return std::string(text, length);
}

bool TakesPathsIn(const CodePage& codePage)
{
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (codePage.IsLeadByte(static_cast<unsigned char>(byte)) != bool(IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(byte))))
            return false;
    return true;
}

bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
