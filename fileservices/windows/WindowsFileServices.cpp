// The file services on Windows: the ANSI functions of kernel32, with paths
// passed on exactly as given.

#include "fileservices/FileServices.h"

#include "fileservices/PathNames.h"
#include "fileservices/TextAssembly.h"
#include "fileservices/windows/WideText.h"
#include "fileservices/windows/WindowsFolderHold.h"
#include "fileservices/windows/WindowsOpenFile.h"
#include "fileservices/windows/WindowsPath.h"
#include "fileservices/windows/WindowsSystem.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>

namespace {

// Not every SDK names the volume-label attribute any more.
constexpr DWORD FileAttributeVolumeLabel = 0x8;
constexpr DWORD NotAVisibleFile =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FileAttributeVolumeLabel | FILE_ATTRIBUTE_DIRECTORY;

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
    const char* Name() const { return Found.cFileName; }
    void Next() { Done = !FindNextFileA(Handle, &Found); }

private:
    WIN32_FIND_DATAA Found{};
    HANDLE Handle;
    bool Done = false;
};

// The two names are one to the file system: equal but for letter case, as
// the system's own upper-case table tells, which is how NTFS and FAT
// compare names.
bool IsSameName(std::string_view a, std::string_view b)
{
    const std::wstring wideA = Widened(a), wideB = Widened(b);
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
               static_cast<int>(wideB.size()), TRUE)
        == CSTR_EQUAL;
}

// The error code comes in as an argument: taken before the calls that build
// the text, which may change the last error.
[[noreturn]] void ThrowOpenError(const std::string& path, DWORD error)
{
    throw FileOpenError(OpenErrorText(FullPath(path).value_or(path), SystemMessage(error)));
}

RenameResult Refused(DWORD error) { return RenameResult::RefusedFor(SystemMessage(error)); }

// The handle's text, read as it comes, where a pipe whose writer has gone
// ends too; the pieces keep the owner of the handle, if any, and
// failed(error code) throws.
template <class Failed>
std::unique_ptr<TextPieces> TextOf(HANDLE handle, std::shared_ptr<const UniqueHandle> owner, TextAssembly text,
    Failed failed)
{
    return std::make_unique<TextPieces>(
        std::move(text),
        [handle, owner, failed](std::span<char> buffer) {
            // One read takes at most 2 GiB here.
            const DWORD wanted = static_cast<DWORD>(std::min<size_t>(buffer.size(), 0x80000000u));
            DWORD got = 0;
            if (!ReadFile(handle, buffer.data(), wanted, &got, nullptr) && GetLastError() != ERROR_BROKEN_PIPE)
                failed(GetLastError());
            return static_cast<size_t>(got);
        },
        [failed] { failed(ERROR_NOT_ENOUGH_MEMORY); });
}

// What tells a file from every other: its volume and its number there,
// and how many names it has. Asks for no access, so a file in use answers.
std::optional<BY_HANDLE_FILE_INFORMATION> FileInformation(const std::string& path)
{
    UniqueHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (file.Get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.Get(), &info))
        return std::nullopt;
    return info;
}

class WindowsFileServices final : public FileServices {
public:
    WindowsFileServices(const CodePage& ansi, SizelessText sizeless) : Ansi(ansi), Sizeless(sizeless) {}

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

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        // Listing access, since only a handle with some access to the
        // folder's contents keeps others from deleting it.
        const HANDLE folder = CreateFileA(prefix.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::make_unique<WindowsFolderHold>(folder, prefix);
    }

    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override
    {
        // Others may read meanwhile, but not write.
        const auto file = std::make_shared<const UniqueHandle>(CreateFileA(path.c_str(), GENERIC_READ,
            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file->Get() == INVALID_HANDLE_VALUE)
            ThrowOpenError(path, GetLastError());
        const auto failed = [path](DWORD error) { ThrowOpenError(path, error); };
        // Only a disk file has a size; a pipe or a device is read as the
        // services were asked to.
        const DWORD type = GetFileType(file->Get());
        if (type != FILE_TYPE_DISK) {
            const bool none = Sizeless == SizelessText::Empty || (type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR);
            return TextOf(file->Get(), file, none ? TextAssembly(0, zero) : TextAssembly::ToItsEnd(zero), failed);
        }
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file->Get(), &size))
            ThrowOpenError(path, GetLastError());
        return TextOf(file->Get(), file, TextAssembly(static_cast<size_t>(size.QuadPart), zero), failed);
    }

    // The search also finds a file by its short name ("SONGWI~1.MP3"), and
    // other files by wildcards: only an entry whose own name is the one
    // looked for counts, so that no file is renamed under another's name,
    // nor loses its long name.
    bool IsVisibleFile(const std::string& path) override
    {
        const std::string_view name = LastName(path, Ansi);
        FindSearch search(path);
        while (search.HasEntry() && ((search.Attributes() & NotAVisibleFile) || !IsSameName(search.Name(), name)))
            search.Next();
        return search.HasEntry();
    }

    // Windows takes a symbolic link on NTFS, a reparse point, as itself: the
    // search above judges it by its own attributes, and MoveFileA moves it.
    // Wine shows a Unix link as no reparse point and follows it, as POSIX
    // systems do, but tells only where it ends: the final path of an entry
    // whose name or folder is not its own. A target in the link's folder is
    // spelt on the path's folder, as the run spells the paths there.
    std::optional<std::string> LinkTarget(const std::string& path) override
    {
        FindSearch search(path);
        if (!search.HasEntry() || (search.Attributes() & FILE_ATTRIBUTE_REPARSE_POINT))
            return std::nullopt;
        const std::string folder = path.substr(0, path.size() - LastName(path, Ansi).size());
        const auto target = FinalPath(path);
        const auto linkFolder = FinalPath(folder.empty() ? "." : folder);
        if (!target || !linkFolder)
            return std::nullopt;
        const std::string_view name = LastName(*target, Ansi);
        const bool sameFolder = IsSameName(std::string_view(*target).substr(0, target->size() - name.size() - 1),
            *linkFolder);
        if (sameFolder && IsSameName(name, search.Name()))
            return std::nullopt;
        return sameFolder ? folder + std::string(name) : *target;
    }

    // MoveFileA never replaces an existing file or folder. A new name that
    // is already a second name of the very file, as a rename by hard link
    // cut off before its unlink leaves it (on a POSIX system, say), finishes
    // that rename: only the old name goes.
    RenameResult RenameFile(const std::string& from, const std::string& to) override
    {
        if (MoveFileA(from.c_str(), to.c_str()))
            return {};
        if (const DWORD error = GetLastError(); error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return Refused(error);
        if (!AreOneFile(from, to))
            return {RenameResult::Outcome::Taken, {}};
        return DeleteFileA(from.c_str()) ? RenameResult{} : Refused(GetLastError());
    }

    bool AreOneFile(const std::string& a, const std::string& b) override
    {
        const auto infoA = FileInformation(a);
        const auto infoB = FileInformation(b);
        return infoA && infoB && infoA->nNumberOfLinks > 1 && infoA->dwVolumeSerialNumber == infoB->dwVolumeSerialNumber
            && infoA->nFileIndexHigh == infoB->nFileIndexHigh && infoA->nFileIndexLow == infoB->nFileIndexLow;
    }

    std::optional<FileIdentity> IdentityOf(const std::string& path) override
    {
        const auto info = FileInformation(path);
        if (!info)
            return std::nullopt;
        return FileIdentity{info->dwVolumeSerialNumber,
            static_cast<uint64_t>(info->nFileIndexHigh) << 32 | info->nFileIndexLow};
    }

    OpenedFile OpenToRead(const std::string& path) override
    {
        return Opened(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    }

    OpenedFile CreateNewFile(const std::string& path) override
    {
        return Opened(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    FileResult RemoveFile(const std::string& path) override
    {
        return DeleteFileA(path.c_str()) ? FileResult{} : RefusedFor(GetLastError());
    }

    FileResult MakeFolder(const std::string& path) override
    {
        if (CreateDirectoryA(path.c_str(), nullptr))
            return {};
        const DWORD error = GetLastError();
        return error == ERROR_ALREADY_EXISTS ? FileResult{FileResult::Outcome::Taken, {}} : RefusedFor(error);
    }

    // A folder's handle opened for writing flushes its entries, where the
    // file system flushes a folder alone; each file was flushed through its
    // own handle.
    FileResult FlushFolder(const std::string& path) override
    {
        UniqueHandle folder(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (folder.Get() == INVALID_HANDLE_VALUE)
            return RefusedFor(GetLastError());
        if (FlushFileBuffers(folder.Get()))
            return {};
        const DWORD error = GetLastError();
        return error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER ? FileResult{} : RefusedFor(error);
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

    // Its UTF-16 in capitals by the system's table, as IsSameName compares.
    std::string NameKey(const std::string& path) override
    {
        std::wstring wide = Widened(path);
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
        return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }

private:
    const CodePage Ansi;
    const SizelessText Sizeless;
};

} // namespace

RenameResult RenameResult::NoSuchFile() { return Refused(ERROR_FILE_NOT_FOUND); }

std::unique_ptr<FileServices> CreatePlatformFileServices(const CodePage& ansi, SizelessText sizeless)
{
    return std::make_unique<WindowsFileServices>(ansi, sizeless);
}

std::unique_ptr<TextPieces> StandardInputText(EndingZero zero)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || !input)
        throw FileOpenError(StandardInputErrorText(SystemMessage(ERROR_INVALID_HANDLE)));
    // The process's own handle, which stays open after its text.
    return TextOf(input, nullptr, TextAssembly::ToItsEnd(zero),
        [](DWORD error) -> void { throw FileOpenError(StandardInputErrorText(SystemMessage(error))); });
}
