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

// Wine's CreateSymbolicLink makes nothing and says it did; a Unix program
// started from Wine makes the link, but Wine gives no handle that tells
// when it ends: the link shows once it is there, as one to a file that is.
void MakeSymbolicLink(const std::string& target, const std::string& link)
{
    if (!UnderWine()) {
        if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            throw std::runtime_error("can't make the link " + link);
        return;
    }
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* const unixLink = unixFileName ? unixFileName(Widened(link).c_str()) : nullptr;
    if (!unixLink)
        throw std::runtime_error("no Unix name for " + link);
    std::string command = "/bin/ln -s \"" + target + "\" \"" + unixLink + "\"";
    HeapFree(GetProcessHeap(), 0, unixLink);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        throw std::runtime_error("can't start " + command);
    for (int tries = 0; GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++tries) {
        if (tries == 1000)
            throw std::runtime_error("no link made at " + link);
        Sleep(10);
    }
    for (const HANDLE handle : {process.hThread, process.hProcess})
        if (handle)
            CloseHandle(handle);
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
    wchar_t text[1024];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        ERROR_SHARING_VIOLATION, 0, text, 1024, nullptr);
    return Utf8Name(std::wstring_view(text, length));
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
