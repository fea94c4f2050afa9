// The held folder on Windows: every name asked about by its path on the
// folder's, which the hold keeps from being renamed or removed.

#include "fileservices/windows/WindowsFolderHold.h"

#include "fileservices/PathNames.h"
#include "fileservices/windows/WideText.h"
#include "fileservices/windows/WindowsLookUp.h"
#include "fileservices/windows/WindowsOpenFile.h"

namespace {

// Not every SDK names the volume-label attribute any more.
constexpr DWORD FileAttributeVolumeLabel = 0x8;
constexpr DWORD NotAVisibleFile =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FileAttributeVolumeLabel | FILE_ATTRIBUTE_DIRECTORY;

FileResult NotBare() { return RefusedFor(ERROR_INVALID_NAME); }

} // namespace

// The wide functions do no best fit, so no name becomes another on its way
// to the system, and the guard against it lives where names meet the code
// page (SystemToEightBit). IsBareName's guards stay: the wide functions too
// take a device's name for the device, wildcards for a search, and drop a
// trailing dot or blank.
const wchar_t* WindowsFolderHold::PathOf(std::string_view name, std::wstring& buffer) const
{
    const std::wstring wide = WideName(name);
    if (!IsBareName(name, Ansi) || wide.empty())
        return nullptr;
    buffer.assign(WidePrefix).append(wide);
    return buffer.c_str();
}

std::vector<std::string> WindowsFolderHold::Names() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search
        = FindFirstFileExW((WidePrefix + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (std::wstring_view name = found.cFileName; name != L"." && name != L"..")
            names.push_back(Utf8Name(name));
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The search also finds a file by its short name ("SONGWI~1.MP3"): only an
// entry whose own name is the one looked for counts, so that no file is
// renamed under another's name, nor loses its long name.
bool WindowsFolderHold::IsVisibleFile(std::string_view name)
{
    if (!PathOf(name, First))
        return false;
    FindSearch search(Prefix + std::string(name));
    while (search.HasEntry() && ((search.Attributes() & NotAVisibleFile) || !IsSameName(search.Name(), name)))
        search.Next();
    return search.HasEntry();
}

bool WindowsFolderHold::Exists(std::string_view name)
{
    const wchar_t* path = PathOf(name, First);
    return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// MoveFileW never replaces an existing file or folder. A new name that
// is already a second name of the very file, as a rename by hard link
// cut off before its unlink leaves it (on a POSIX system, say), finishes
// that rename: only the old name goes.
FileResult WindowsFolderHold::Rename(std::string_view from, std::string_view to)
{
    const wchar_t* source = PathOf(from, First);
    const wchar_t* target = PathOf(to, Second);
    if (!source || !target)
        return NotBare();
    if (MoveFileW(source, target))
        return {};
    if (const DWORD error = GetLastError(); error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
        return RefusedFor(error);
    if (!AreOneFile(from, to))
        return FileResult::TakenName();
    return DeleteFileW(PathOf(from, First)) ? FileResult{} : RefusedFor(GetLastError());
}

bool WindowsFolderHold::AreOneFile(std::string_view a, std::string_view b)
{
    const wchar_t* first = PathOf(a, First);
    const wchar_t* second = PathOf(b, Second);
    if (!first || !second)
        return false;
    const auto infoA = FileInformation(first);
    const auto infoB = FileInformation(second);
    return infoA && infoB && infoA->nNumberOfLinks > 1 && infoA->dwVolumeSerialNumber == infoB->dwVolumeSerialNumber
        && infoA->nFileIndexHigh == infoB->nFileIndexHigh && infoA->nFileIndexLow == infoB->nFileIndexLow;
}

// CreateHardLinkW never replaces.
FileResult WindowsFolderHold::Link(std::string_view existing, std::string_view name)
{
    const wchar_t* file = PathOf(existing, First);
    const wchar_t* link = PathOf(name, Second);
    if (!file || !link)
        return NotBare();
    if (CreateHardLinkW(link, file, nullptr))
        return {};
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? FileResult::TakenName() : RefusedFor(error);
}

std::optional<FileIdentity> WindowsFolderHold::IdentityOf(std::string_view name)
{
    const wchar_t* path = PathOf(name, First);
    const auto info = path ? FileInformation(path) : std::nullopt;
    if (!info)
        return std::nullopt;
    return FileIdentity{info->dwVolumeSerialNumber,
        static_cast<uint64_t>(info->nFileIndexHigh) << 32 | info->nFileIndexLow};
}

OpenedFile WindowsFolderHold::OpenToRead(std::string_view name)
{
    const wchar_t* path = PathOf(name, First);
    if (!path)
        return {nullptr, NotBare()};
    return Opened(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// A hidden file is hidden by the call that makes it, so that no listing
// ever shows it.
OpenedFile WindowsFolderHold::CreateNewFile(std::string_view name, NewFile sight)
{
    const wchar_t* path = PathOf(name, First);
    if (!path)
        return {nullptr, NotBare()};
    const DWORD attributes = sight == NewFile::Hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL;
    return Opened(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
}

FileResult WindowsFolderHold::RemoveFile(std::string_view name)
{
    const wchar_t* path = PathOf(name, First);
    if (!path)
        return NotBare();
    return DeleteFileW(path) ? FileResult{} : RefusedFor(GetLastError());
}

// A folder's handle opened for writing flushes its entries, where the file
// system flushes a folder alone; each file was flushed through its own
// handle. The held handle lists the folder only.
FileResult WindowsFolderHold::Flush()
{
    UniqueHandle folder(CreateFileW(WidePrefix.empty() ? L"." : WidePrefix.c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.Get() == INVALID_HANDLE_VALUE)
        return RefusedFor(GetLastError());
    if (FlushFileBuffers(folder.Get()))
        return {};
    const DWORD error = GetLastError();
    return error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER ? FileResult{} : RefusedFor(error);
}

std::optional<uint64_t> WindowsFolderHold::SizeOf(std::string_view name)
{
    const wchar_t* path = PathOf(name, First);
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
}

// The free bytes are asked of the folder itself, as quotas count them; the
// cluster of its volume's root, which alone GetDiskFreeSpace takes.
std::optional<FolderSpace> WindowsFolderHold::Space()
{
    const std::wstring folder = WidePrefix.empty() ? L"." : WidePrefix;
    ULARGE_INTEGER free, total;
    wchar_t root[MAX_PATH + 1];
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceExW(folder.c_str(), &free, &total, nullptr) || total.QuadPart == 0
        || !GetVolumePathNameW(folder.c_str(), root, MAX_PATH + 1)
        || !GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return std::nullopt;
    return FolderSpace{free.QuadPart, static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector};
}

std::string WindowsFolderHold::FileSystemKind()
{
    wchar_t root[MAX_PATH + 1];
    wchar_t kind[MAX_PATH + 1];
    if (!GetVolumePathNameW(WidePrefix.empty() ? L"." : WidePrefix.c_str(), root, MAX_PATH + 1)
        || !GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, kind, MAX_PATH + 1))
        return {};
    return Utf8Name(kind);
}

OpenedFile WindowsFolderHold::OpenToWrite(std::string_view name)
{
    const wchar_t* path = PathOf(name, First);
    if (!path)
        return {nullptr, NotBare()};
    return Opened(
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileResult WindowsFolderHold::ReplacingRename(std::string_view from, std::string_view to)
{
    const wchar_t* source = PathOf(from, First);
    const wchar_t* target = PathOf(to, Second);
    if (!source || !target)
        return NotBare();
    return MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? FileResult{}
                                                                                           : RefusedFor(GetLastError());
}
