/*
 * Compares two names without regard to letter case and reads a file's identifying facts through a
 * handle that is closed again before the answer is returned.
 */
#include "fileservices/windows/WindowsLookUp.h"

#include "fileservices/windows/WideText.h"
#include "fileservices/windows/WindowsSystem.h"

bool IsSameName(std::string_view a, std::string_view b)
{
    const std::wstring wideA = WideName(a), wideB = WideName(b);
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
               static_cast<int>(wideB.size()), TRUE)
        == CSTR_EQUAL;
}

std::optional<BY_HANDLE_FILE_INFORMATION> FileInformation(const wchar_t* path)
{
    // Backup semantics let a folder be opened too, and the reparse point flag makes a link answer
    // for itself, not for its target.
    UniqueHandle file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (file.Get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.Get(), &info))
        return std::nullopt;
    return info;
}
