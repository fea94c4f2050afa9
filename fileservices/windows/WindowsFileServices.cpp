// The file services on Windows: the ANSI functions of kernel32, with paths
// passed on exactly as given.

#include "fileservices/FileServices.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Not every SDK names the volume-label attribute any more.
constexpr DWORD FileAttributeVolumeLabel = 0x8;
constexpr DWORD NotAVisibleFile =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FileAttributeVolumeLabel | FILE_ATTRIBUTE_DIRECTORY;

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle) : Handle(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            CloseHandle(Handle);
    }
    HANDLE Get() const { return Handle; }

private:
    HANDLE Handle;
};

class FindSearch {
public:
    explicit FindSearch(const std::string& path) : Handle(FindFirstFileA(path.c_str(), &Found)) {}
    FindSearch(const FindSearch&) = delete;
    FindSearch& operator=(const FindSearch&) = delete;
    ~FindSearch()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            FindClose(Handle);
    }

    bool HasEntry() const { return Handle != INVALID_HANDLE_VALUE && !Done; }
    DWORD Attributes() const { return Found.dwFileAttributes; }
    void Next() { Done = !FindNextFileA(Handle, &Found); }

private:
    WIN32_FIND_DATAA Found{};
    HANDLE Handle;
    bool Done = false;
};

std::string AbsolutePath(const std::string& path)
{
    std::vector<char> full(MAX_PATH);
    DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    return length > 0 && length < full.size() ? std::string(full.data(), length) : path;
}

// The system's text for an error code, in the user's language.
std::string SystemMessage(DWORD error)
{
    char text[1024];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, text, sizeof text, nullptr);
    return length > 0 ? std::string(text, length) : "System error " + std::to_string(error);
}

[[noreturn]] void ThrowOpenError(const std::string& path)
{
    // Taken first: the calls that build the text may change the last error.
    const DWORD error = GetLastError();
    throw FileOpenError(OpenErrorText(AbsolutePath(path), SystemMessage(error)));
}

class WindowsFileServices final : public FileServices {
public:
    explicit WindowsFileServices(const CodePage& ansi) : Ansi(ansi) {}

    bool IsExistingNonFolder(const std::string& path) override
    {
        FindSearch search(path);
        return search.HasEntry() && !(search.Attributes() & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool IsFolder(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::string ReadWholeFile(const std::string& path) override
    {
        // Others may read meanwhile, but not write.
        UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Get() == INVALID_HANDLE_VALUE)
            ThrowOpenError(path);
        // Only a disk file has a size; a pipe or a device reads as empty.
        if (GetFileType(file.Get()) != FILE_TYPE_DISK)
            return {};
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file.Get(), &size))
            ThrowOpenError(path);

        // One read of the size found at opening; only a file of more than
        // the 2 GiB that one read takes here needs more.
        std::string text(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        while (done < text.size()) {
            const DWORD wanted = static_cast<DWORD>(std::min<size_t>(text.size() - done, 0x80000000u));
            DWORD got = 0;
            if (!ReadFile(file.Get(), text.data() + done, wanted, &got, nullptr) || got == 0)
                break;
            done += got;
        }
        text.resize(done);
        return text;
    }

    bool IsVisibleFile(const std::string& path) override
    {
        FindSearch search(path);
        while (search.HasEntry() && (search.Attributes() & NotAVisibleFile))
            search.Next();
        return search.HasEntry();
    }

    // MoveFileA never replaces an existing file or folder.
    bool RenameFile(const std::string& from, const std::string& to) override
    {
        return MoveFileA(from.c_str(), to.c_str());
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

private:
    const CodePage Ansi;
};

} // namespace

std::unique_ptr<FileServices> CreatePlatformFileServices(const CodePage& ansi)
{
    return std::make_unique<WindowsFileServices>(ansi);
}
