// The held folder on POSIX systems: every name asked about beside its
// descriptor, by the system's *at calls.

#include "fileservices/posix/PosixFolderHold.h"

#include "fileservices/posix/NoReplaceRename.h"
#include "fileservices/posix/PosixOpenFile.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

std::optional<Location> PosixFolderHold::Locate(std::string_view name, std::string& buffer) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos || name.find('\0') != name.npos)
        return std::nullopt;
    buffer.assign(name);
    return Location{Fd.Get(), buffer.c_str()};
}

size_t PosixFolderHold::LongestNameInBytes() const
{
    // Where the file system does not say, the system judges each name.
    const long longest = fpathconf(Fd.Get(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : SIZE_MAX;
}

std::vector<std::string> PosixFolderHold::Names() const
{
    std::vector<std::string> names;
    const int listing = openat(Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (!folder) {
        if (listing >= 0)
            close(listing);
        return names;
    }
    while (const dirent* entry = readdir(folder))
        if (std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    closedir(folder);
    return names;
}

bool PosixFolderHold::IsVisibleFile(std::string_view name)
{
    const auto file = Locate(name, First);
    struct stat info;
    // A symlink counts as what it points to; the rename moves the link itself.
    if (!file || name.front() == '.' || fstatat(file->Folder, file->Name, &info, 0) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (const auto stamp = Kept ? StampFrom(info) : std::nullopt)
        Kept->Found.emplace_back(Kept->Kept(name), *stamp);
    return true;
}

bool PosixFolderHold::Exists(std::string_view name)
{
    const auto entry = Locate(name, First);
    struct stat info;
    return entry && fstatat(entry->Folder, entry->Name, &info, 0) == 0;
}

FileResult PosixFolderHold::Rename(std::string_view from, std::string_view to)
{
    const auto source = Locate(from, First);
    const auto target = Locate(to, Second);
    if (!source || !target)
        return RefusedFor(EINVAL);
    Forget(from, to);
    return RenameWithoutReplacing(*source, *target, Refused);
}

bool PosixFolderHold::AreOneFile(std::string_view a, std::string_view b)
{
    const auto first = Locate(a, First);
    const auto second = Locate(b, Second);
    return first && second && AreNamesOfOneFile(*first, *second);
}

// linkat(2) never replaces; without AT_SYMLINK_FOLLOW a link is given the
// name itself, as a rename moves a link.
FileResult PosixFolderHold::Link(std::string_view existing, std::string_view name)
{
    const auto file = Locate(existing, First);
    const auto link = Locate(name, Second);
    if (!file || !link)
        return RefusedFor(EINVAL);
    Forget(existing, name);
    if (linkat(file->Folder, file->Name, link->Folder, link->Name, 0) == 0)
        return {};
    return errno == EEXIST ? FileResult::TakenName() : RefusedFor(errno);
}

std::optional<FileIdentity> PosixFolderHold::IdentityOf(std::string_view name)
{
    const auto entry = Locate(name, First);
    struct stat info;
    if (!entry || fstatat(entry->Folder, entry->Name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// A FIFO put in a file's place is not waited on.
OpenedFile PosixFolderHold::OpenToRead(std::string_view name)
{
    const auto file = Locate(name, First);
    return file ? Opened(openat(file->Folder, file->Name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
                : OpenedFile{nullptr, RefusedFor(EINVAL)};
}

// A hidden file's name begins with a dot, which alone hides it here.
OpenedFile PosixFolderHold::CreateNewFile(std::string_view name, NewFile)
{
    const auto file = Locate(name, First);
    Forget(name);
    return file ? Opened(openat(file->Folder, file->Name, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666))
                : OpenedFile{nullptr, RefusedFor(EINVAL)};
}

FileResult PosixFolderHold::RemoveFile(std::string_view name)
{
    const auto file = Locate(name, First);
    if (!file)
        return RefusedFor(EINVAL);
    Forget(name);
    return unlinkat(file->Folder, file->Name, 0) == 0 ? FileResult{} : RefusedFor(errno);
}

// The folder's own entries where its file system syncs a folder alone,
// and then the whole file system, which also tells of a write that
// failed on its way to the device after its file was closed.
FileResult PosixFolderHold::Flush()
{
    const UniqueFd folder(openat(Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return RefusedFor(errno);
    if (fsync(folder.Get()) != 0 && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return RefusedFor(errno);
    return syncfs(folder.Get()) == 0 ? FileResult{} : RefusedFor(errno);
}

std::optional<uint64_t> PosixFolderHold::SizeOf(std::string_view name)
{
    const auto file = Locate(name, First);
    struct stat info;
    if (!file || fstatat(file->Folder, file->Name, &info, 0) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

std::optional<FolderSpace> PosixFolderHold::Space()
{
    struct statvfs info;
    if (fstatvfs(Fd.Get(), &info) != 0 || info.f_blocks == 0 || info.f_frsize == 0)
        return std::nullopt;
    return FolderSpace{static_cast<uint64_t>(info.f_bavail) * info.f_frsize, info.f_frsize};
}

// The mount whose device is the folder's, in the system's list of this
// process's mounts: its fifth field after the " - " that ends the optional
// ones. A FUSE mount names its program there ("fuse.fusefat"), which the
// kernel's own type does not.
std::string PosixFolderHold::FileSystemKind()
{
    struct stat info;
    if (fstat(Fd.Get(), &info) != 0)
        return {};
    const std::string device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, mountDevice;
        fields >> id >> parent >> mountDevice;
        const size_t optionalEnd = line.find(" - ");
        if (mountDevice != device || optionalEnd == std::string::npos)
            continue;
        std::istringstream rest(line.substr(optionalEnd + 3));
        std::string kind;
        rest >> kind;
        return kind;
    }
    return {};
}

OpenedFile PosixFolderHold::OpenToWrite(std::string_view name)
{
    const auto file = Locate(name, First);
    Forget(name);
    return file ? Opened(openat(file->Folder, file->Name, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
                : OpenedFile{nullptr, RefusedFor(EINVAL)};
}

FileResult PosixFolderHold::ReplacingRename(std::string_view from, std::string_view to)
{
    const auto source = Locate(from, First);
    const auto target = Locate(to, Second);
    if (!source || !target)
        return RefusedFor(EINVAL);
    Forget(from, to);
    return renameat(source->Folder, source->Name, target->Folder, target->Name) == 0 ? FileResult{}
                                                                                      : RefusedFor(errno);
}

// The local file systems whose change times are the kernel's own clock to
// the second or finer, set on every change and by no call: not FAT's or
// exFAT's (no change time, and no lasting inode numbers), nor a network's
// or a FUSE program's (another clock, or none).
std::optional<dev_t> PosixFolderHold::StampedDevice()
{
    if (!Stamped) {
        struct statfs system;
        struct stat folder;
        const bool keeps = fstatfs(Fd.Get(), &system) == 0 && fstat(Fd.Get(), &folder) == 0
            && (system.f_type == EXT4_SUPER_MAGIC || system.f_type == XFS_SUPER_MAGIC
                || system.f_type == BTRFS_SUPER_MAGIC || system.f_type == TMPFS_MAGIC
                || system.f_type == F2FS_SUPER_MAGIC);
        Stamped = keeps ? std::optional<dev_t>(folder.st_dev) : std::nullopt;
    }
    return *Stamped;
}

namespace {

// A folder's stamp has a file's fields.
FileStamp Stamp(const struct stat& info)
{
    return {{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)},
        static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec),
        static_cast<uint64_t>(info.st_size)};
}

} // namespace

std::optional<FileStamp> PosixFolderHold::FolderStamp()
{
    struct stat info;
    if (!StampedDevice() || fstat(Fd.Get(), &info) != 0)
        return std::nullopt;
    return Stamp(info);
}

std::optional<FileStamp> PosixFolderHold::StampFrom(const struct stat& info)
{
    if (info.st_dev != StampedDevice() || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Stamp(info);
}

std::optional<FileStamp> PosixFolderHold::StampOf(std::string_view name)
{
    // Looked for from the last one given on, a few places, past files
    // found that a step does not ask of.
    if (Kept && !Kept->Changed.contains(name))
        for (size_t at = Kept->Last; at < std::min(Kept->Last + 8, Kept->Found.size()); ++at)
            if (Kept->Found[at].first == name) {
                Kept->Last = at;
                return Kept->Found[at].second;
            }
    const auto file = Locate(name, First);
    struct stat info;
    if (!file || fstatat(file->Folder, file->Name, &info, 0) != 0)
        return std::nullopt;
    return StampFrom(info);
}

void PosixFolderHold::KeepStamps()
{
    if (!Kept)
        Kept = std::make_unique<KeptStamps>();
}

void PosixFolderHold::Forget(std::string_view a, std::string_view b)
{
    if (!Kept)
        return;
    for (const std::string_view name : {a, b})
        if (!name.empty() && !Kept->Changed.contains(name))
            Kept->Changed.insert(Kept->Kept(name));
}

// The name, copied into the memory of the stamps kept.
std::string_view PosixFolderHold::KeptStamps::Kept(std::string_view name)
{
    char* const copy = static_cast<char*>(Memory.allocate(name.size(), 1));
    return {copy, name.copy(copy, name.size())};
}
