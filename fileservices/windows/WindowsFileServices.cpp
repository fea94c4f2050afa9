// The file services on Windows: the wide functions of kernel32, with paths
// in UTF-8 passed on exactly as given. The names inside a held folder are its
// hold's (WindowsFolderHold).

#include "fileservices/FileServices.h"

#include "fileservices/PathNames.h"
#include "fileservices/TextAssembly.h"
#include "fileservices/windows/WideText.h"
#include "fileservices/windows/WindowsFolderHold.h"
#include "fileservices/windows/WindowsLookUp.h"
#include "fileservices/windows/WindowsPath.h"
#include "fileservices/windows/WindowsSystem.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>

namespace {

// The error code comes in as an argument: taken before the calls that build
// the text, which may change the last error.
[[noreturn]] void ThrowOpenError(const std::string& path, DWORD error)
{
    throw FileOpenError(OpenErrorText(FullPath(path).value_or(path), SystemMessage(error)));
}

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
        const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        // Listing access, since only a handle with some access to the
        // folder's contents keeps others from deleting it.
        const HANDLE folder = CreateFileW(WideName(prefix.empty() ? "." : prefix).c_str(), FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::make_unique<WindowsFolderHold>(folder, prefix, Ansi);
    }

    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override
    {
        // Others may read meanwhile, but not write.
        const auto file = std::make_shared<const UniqueHandle>(CreateFileW(WideName(path).c_str(), GENERIC_READ,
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

    // Windows takes a symbolic link on NTFS, a reparse point, as itself: the
    // search above judges it by its own attributes, and MoveFileW moves it.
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

    FileResult MakeFolder(const std::string& path) override
    {
        if (CreateDirectoryW(WideName(path).c_str(), nullptr))
            return {};
        const DWORD error = GetLastError();
        return error == ERROR_ALREADY_EXISTS ? FileResult::TakenName() : RefusedFor(error);
    }

    FileResult RemoveEmptyFolder(const std::string& path) override
    {
        return RemoveDirectoryA(path.c_str()) ? FileResult{} : RefusedFor(GetLastError());
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

    // Its UTF-16 in capitals by the system's table, as IsSameName compares.
    std::string NameKey(const std::string& path) override
    {
        std::wstring wide = WideName(path);
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
        return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }

private:
    const CodePage Ansi;
    const SizelessText Sizeless;
};

} // namespace

FileResult FileResult::NoSuchFile() { return ::RefusedFor(ERROR_FILE_NOT_FOUND); }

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
