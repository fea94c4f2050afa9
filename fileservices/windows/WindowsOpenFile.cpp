// The files a copy opens on Windows.

#include "fileservices/windows/WindowsOpenFile.h"

#include "fileservices/windows/WindowsSystem.h"

#include <algorithm>

namespace {

// A file open for a copy.
class WindowsOpenFile final : public OpenFile {
public:
    // Takes over the handle, which is closed with this object, so the caller must not close it.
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
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 2 give 0x100000002.
        return FileIdentity{info.dwVolumeSerialNumber,
            static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    }

    bool IsPlainFile() override
    {
        BY_HANDLE_FILE_INFORMATION info;
        // Pipes and consoles fail the type test, but a folder's handle counts as disk too, so its
        // attribute has to rule it out. A failed query answers false.
        return GetFileType(File.Get()) == FILE_TYPE_DISK && GetFileInformationByHandle(File.Get(), &info)
            && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // One call reads at most 2 GiB, as the system counts in 32 bits, and may give fewer bytes than
    // asked. Callers go by got: success with 0 bytes for a nonzero size is the end of the file. On
    // failure got keeps its old value.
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
        // WriteFile takes a 32-bit count, so 5 GiB go out as 2, 2 and 1. The loop also carries on
        // after a partial write, and a size of 0 succeeds without a call.
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(File.Get(), bytes, static_cast<DWORD>(std::min<size_t>(size, 0x80000000u)), &written,
                    nullptr)) {
                const DWORD error = GetLastError();
                // A file too large for the file system is marked as a refusal of this one file;
                // other write errors are not.
                return RefusedFor(error, error == ERROR_FILE_TOO_LARGE);
            }
            // A success that wrote nothing would repeat this loop forever, so it ends as a full
            // disk.
            if (written == 0)
                return RefusedFor(ERROR_DISK_FULL);
            bytes += written;
            size -= written;
        }
        return {};
    }

    FileResult Flush() override { return FlushFileBuffers(File.Get()) ? FileResult{} : RefusedFor(GetLastError()); }

    FileResult Seek(unsigned long long offset) override
    {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(File.Get(), at, nullptr, FILE_BEGIN) ? FileResult{} : RefusedFor(GetLastError());
    }

    FileResult Truncate(unsigned long long size) override
    {
        // Sets the end by size and leaves the file position alone, where SetEndOfFile would cut at
        // the position. A size beyond the present end makes the file longer.
        FILE_END_OF_FILE_INFO end;
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        return SetFileInformationByHandle(File.Get(), FileEndOfFileInfo, &end, sizeof end) ? FileResult{}
                                                                                           : RefusedFor(GetLastError());
    }

    std::optional<FileFacts> Facts() override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(File.Get(), &info))
            return std::nullopt;
        return FileFacts{info.nNumberOfLinks, (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0,
            static_cast<uint32_t>(info.dwFileAttributes), 0, 0};
    }

    // The attributes alone, all of them, so that a temporary made hidden
    // shows once it takes the file's place: a new file takes its folder's
    // rights, as the file it replaces did when it was made there.
    FileResult TakeRights(const FileFacts& facts) override
    {
        FILE_BASIC_INFO basic{}; // times of zero stay as they are
        // Zero attributes would mean "leave unchanged" to the system, so a file with none is given
        // NORMAL, which clears those the temporary had.
        basic.FileAttributes = facts.Rights ? facts.Rights : FILE_ATTRIBUTE_NORMAL;
        return SetFileInformationByHandle(File.Get(), FileBasicInfo, &basic, sizeof basic) ? FileResult{}
                                                                                           : RefusedFor(GetLastError());
    }

private:
    UniqueHandle File;
};

} // namespace

OpenedFile Opened(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE) {
        // The error is read before any other system call can replace it. For the same reason,
        // callers must pass the handle on straight after the open.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return {nullptr, {FileResult::Outcome::Taken, {}}};
        return {nullptr, RefusedFor(error, error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE)};
    }
    return {std::make_unique<WindowsOpenFile>(file), {}};
}
