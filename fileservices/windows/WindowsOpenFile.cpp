// The files a copy opens on Windows.

#include "fileservices/windows/WindowsOpenFile.h"

#include "fileservices/windows/WindowsSystem.h"

#include <algorithm>

namespace {

// A file open for a copy.
class WindowsOpenFile final : public OpenFile {
public:
    explicit WindowsOpenFile(HANDLE file) : File(file) {}

    std::optional<unsigned long long> Size() override
    {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(File.Get(), &size))
            return std::nullopt;
        return static_cast<unsigned long long>(size.QuadPart);
    }

    std::optional<FileIdentity> Identity() override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(File.Get(), &info))
            return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
            static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    }

    bool IsPlainFile() override
    {
        BY_HANDLE_FILE_INFORMATION info;
        return GetFileType(File.Get()) == FILE_TYPE_DISK && GetFileInformationByHandle(File.Get(), &info)
            && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    FileResult Read(char* buffer, size_t size, size_t& got) override
    {
        DWORD read = 0;
        if (!ReadFile(File.Get(), buffer, static_cast<DWORD>(std::min<size_t>(size, 0x80000000u)), &read, nullptr))
            return RefusedFor(GetLastError());
        got = read;
        return {};
    }

    FileResult Write(const char* bytes, size_t size) override
    {
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(File.Get(), bytes, static_cast<DWORD>(std::min<size_t>(size, 0x80000000u)), &written,
                    nullptr)) {
                const DWORD error = GetLastError();
                return RefusedFor(error, error == ERROR_FILE_TOO_LARGE);
            }
            if (written == 0)
                return RefusedFor(ERROR_DISK_FULL);
            bytes += written;
            size -= written;
        }
        return {};
    }

    FileResult Flush() override { return FlushFileBuffers(File.Get()) ? FileResult{} : RefusedFor(GetLastError()); }

private:
    UniqueHandle File;
};

} // namespace

OpenedFile Opened(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return {nullptr, {FileResult::Outcome::Taken, {}}};
        return {nullptr, RefusedFor(error, error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE)};
    }
    return {std::make_unique<WindowsOpenFile>(file), {}};
}
