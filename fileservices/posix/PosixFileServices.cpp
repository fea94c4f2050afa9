// The file services on POSIX systems. Paths arrive in Windows form; the only
// rewrite is "\" to "/", so that the separator the run adds works here too.
// While the run holds its folder, every path directly inside it is found
// beside the folder's descriptor, so that the folder can't be swapped for
// another, or for a link to one, part way through.

#include "fileservices/FileServices.h"

#include "fileservices/AnsiText.h"
#include "fileservices/FolderServices.h"
#include "fileservices/TextAssembly.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd) : Fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd()
    {
        if (Fd >= 0)
            close(Fd);
    }
    int Get() const { return Fd; }

private:
    int Fd;
};

std::string CurrentFolderPath()
{
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return {};
        cwd.resize(cwd.size() * 2);
    }
    return cwd.data();
}

// The current folder and the path joined, with "." and ".." resolved by
// name alone, as the message of a failed open shows it.
std::string AbsolutePathByName(const std::string& path)
{
    std::string joined = path;
    if (!path.starts_with(PosixSeparator))
        joined = CurrentFolderPath().append(PosixSeparator).append(path);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find(PosixSeparator, start);
        if (end == std::string::npos)
            end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& part : parts)
        result.append(PosixSeparator).append(part);
    return result.empty() ? std::string(PosixSeparator) : result;
}

// The open error, with the system's reason for the failure.
[[noreturn]] void ThrowOpenError(const std::string& nativePath, const std::string& reason)
{
    throw FileOpenError(OpenErrorText(AbsolutePathByName(nativePath), reason));
}

// The error number comes in as an argument: taken before AbsolutePathByName, which
// may change errno.
[[noreturn]] void ThrowOpenError(const std::string& nativePath, int error)
{
    ThrowOpenError(nativePath, std::string(std::strerror(error)));
}

// Reads the descriptor into the text to its end; failed(error number) throws.
template <class Failed>
std::string ReadText(int fd, TextAssembly text, Failed failed)
{
    try {
        for (auto buffer = text.BufferForNextRead(); !buffer.empty(); buffer = text.BufferForNextRead()) {
            const ssize_t got = read(fd, buffer.data(), buffer.size());
            if (got >= 0)
                text.AcceptRead(static_cast<size_t>(got));
            else if (errno != EINTR)
                failed(errno);
        }
        return std::move(text).Text();
    } catch (const std::bad_alloc&) {
        failed(ENOMEM);
    }
    return {};
}

// Every "\" becomes "/", except the second byte of a double-byte character.
std::string NativePath(std::string_view path, const CodePage& ansi)
{
    std::string native(path);
    for (std::string_view character : ansi.CharactersOf(path))
        if (character == WindowsSeparator)
            native[static_cast<size_t>(character.data() - path.data())] = PosixSeparator[0];
    return native;
}

bool IsHiddenName(std::string_view nativePath)
{
    size_t slash = nativePath.rfind(PosixSeparator);
    size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    return nameStart < nativePath.size() && nativePath[nameStart] == '.';
}

// Takes, without waiting, a shared lock of both kinds that POSIX programs
// use, so that a writer holding or wanting an exclusive one is kept out.
// Only a conflict fails; a file system without locks is read unlocked.
bool LockShared(int fd)
{
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// What a folder's file system has refused once, and so is not asked again:
// renames that refuse to replace (RENAME_NOREPLACE; NFS, FUSE mounts such
// as ntfs-3g), and hard links (FAT, exFAT, SMB).
struct RefusedCalls {
    bool NoReplace = false;
    bool Links = false;
};

// The held folder's descriptor, opened as a place in the file system only
// (O_PATH): that takes no right to list the folder, as working in it by
// name takes none. The services find the paths that begin with the prefix
// of a hold that lives in its folder, and keep there what its file system
// refused.
class PosixFolderHold final : public FolderHold {
public:
    PosixFolderHold(std::vector<PosixFolderHold*>& living, int fd, const std::string& prefix)
        : FolderHold(prefix), Living(living), Fd(fd)
    {
        Living.push_back(this);
    }
    ~PosixFolderHold() override { std::erase(Living, this); }

    size_t LongestNameInBytes() const override
    {
        // Where the file system does not say, the system judges each name.
        const long longest = fpathconf(Fd.Get(), _PC_NAME_MAX);
        return longest > 0 ? static_cast<size_t>(longest) : SIZE_MAX;
    }

    std::vector<std::string> Names() const override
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

    int Folder() const { return Fd.Get(); }

    RefusedCalls Refused;

private:
    std::vector<PosixFolderHold*>& Living;
    UniqueFd Fd;
};

// Where the system is to find a path: a path directly inside a held folder
// as its name beside the folder's descriptor, where the name points into
// the path asked about; any other path as it is.
class Location {
public:
    Location(PosixFolderHold& hold, const char* name) : Hold(&hold), Folder(hold.Folder()), Path(name) {}
    explicit Location(std::string nativePath) : Native(std::move(nativePath)), Path(Native.c_str()) {}
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

private:
    const std::string Native;

public:
    PosixFolderHold* const Hold = nullptr;
    const int Folder = AT_FDCWD;
    const char* const Path;
};

// Both names are links to one file, checked without following symlinks.
bool SameFile(const Location& a, const Location& b)
{
    struct stat infoA, infoB;
    return fstatat(a.Folder, a.Path, &infoA, AT_SYMLINK_NOFOLLOW) == 0
        && fstatat(b.Folder, b.Path, &infoB, AT_SYMLINK_NOFOLLOW) == 0 && infoA.st_dev == infoB.st_dev
        && infoA.st_ino == infoB.st_ino;
}

// Both names are links to one file of more than one link. Only such a file
// counts: a file system that numbers its files loosely may give two files
// one number, but then each has a single link.
bool AreNamesOfOneFile(const Location& a, const Location& b)
{
    struct stat info;
    return fstatat(a.Folder, a.Path, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_nlink > 1 && SameFile(a, b);
}

// The target already names the very file the source does, as a rename by
// hard link leaves it when it is cut off before its unlink: the rename is
// finished by unlinking the source.
bool FinishInterruptedRename(const Location& source, const Location& target)
{
    return AreNamesOfOneFile(source, target) && unlinkat(source.Folder, source.Path, 0) == 0;
}

// The errors by which a file system says it lacks a call or a flag.
bool IsUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// A refused hard link. EPERM is also how the kernel keeps a user from
// linking another's file (fs.protected_hardlinks), so it speaks for the
// file system only for a file of the user's own, or for root.
bool RefusesLinks(const Location& source, int error)
{
    if (IsUnsupported(error))
        return true;
    struct stat info;
    return error == EPERM
        && (geteuid() == 0
            || (fstatat(source.Folder, source.Path, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == geteuid()));
}

// The kernel's and the system's own mounts, on which no user keeps files;
// removable media may be mounted below /run/media.
bool IsSystemMount(const std::string& root)
{
    const auto isBelow = [&root](const std::string& folder) {
        return root.compare(0, folder.size(), folder) == 0 && (root.size() == folder.size() || root[folder.size()] == '/');
    };
    return isBelow("/dev") || isBelow("/proc") || isBelow("/sys") || (isBelow("/run") && !isBelow("/run/media"));
}

class PosixFileServices final : public FileServices, public FolderServices {
public:
    PosixFileServices(const CodePage& ansi, SizelessText sizeless) : Ansi(ansi), Sizeless(sizeless) {}

    bool IsExistingNonFolder(const std::string& path) override
    {
        const Location entry = Locate(path);
        struct stat info;
        return fstatat(entry.Folder, entry.Path, &info, 0) == 0 && !S_ISDIR(info.st_mode);
    }

    bool IsFolder(const std::string& path) override
    {
        const Location entry = Locate(path);
        struct stat info;
        return fstatat(entry.Folder, entry.Path, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        const int fd = open(NativePath(prefix).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::make_unique<PosixFolderHold>(Holds, fd, prefix);
    }

    std::string ReadWholeFile(const std::string& path) override
    {
        const Location file = Locate(path);
        const std::string native = NativePath(path);
        // Where a FIFO reads as empty it is opened without waiting for a
        // writer, so that it can't hang the run.
        const int waiting = Sizeless == SizelessText::ToItsEnd ? 0 : O_NONBLOCK;
        UniqueFd fd(openat(file.Folder, file.Path, O_RDONLY | waiting | O_NOCTTY | O_CLOEXEC));
        if (fd.Get() < 0)
            ThrowOpenError(native, errno);
        if (!LockShared(fd.Get()))
            ThrowOpenError(native, "The file is locked by another process");
        struct stat info;
        if (fstat(fd.Get(), &info) != 0)
            ThrowOpenError(native, errno);

        // Only a regular file has a size; a pipe or a character device is
        // read as the services were asked to, anything else as empty.
        const bool stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
        TextAssembly text = S_ISREG(info.st_mode) ? TextAssembly(static_cast<size_t>(info.st_size))
            : stream && Sizeless == SizelessText::ToItsEnd ? TextAssembly::ToItsEnd()
                                                           : TextAssembly(0);
        return ReadText(fd.Get(), std::move(text), [&native](int error) { ThrowOpenError(native, error); });
    }

    bool IsVisibleFile(const std::string& path) override
    {
        const Location file = Locate(path);
        struct stat info;
        // A symlink counts as what it points to; the rename moves the link itself.
        return !IsHiddenName(file.Path) && fstatat(file.Folder, file.Path, &info, 0) == 0
            && S_ISREG(info.st_mode);
    }

    std::optional<std::string> LinkTarget(const std::string& path) override
    {
        const Location link = Locate(path);
        std::vector<char> target(256);
        ssize_t size;
        while ((size = readlinkat(link.Folder, link.Path, target.data(), target.size()))
            == static_cast<ssize_t>(target.size()))
            target.resize(target.size() * 2);
        if (size < 0)
            return std::nullopt;
        const std::string text(target.data(), static_cast<size_t>(size));
        if (text.starts_with(PosixSeparator))
            return text;
        const size_t folderEnd = NativePath(path).rfind(PosixSeparator);
        return (folderEnd == std::string::npos ? std::string() : path.substr(0, folderEnd + 1)) + text;
    }

    RenameResult RenameFile(const std::string& from, const std::string& to) override
    {
        return Rename(from, to) ? RenameResult{} : RenameResult{RenameResult::Outcome::Refused, {}};
    }

    bool Rename(const std::string& from, const std::string& to)
    {
        const Location source = Locate(from);
        const Location target = Locate(to);
        // Within a held folder each refusal is asked once; elsewhere, each rename asks anew.
        RefusedCalls once;
        RefusedCalls& refused = source.Hold && source.Hold == target.Hold ? source.Hold->Refused : once;

        if (!refused.NoReplace) {
            if (renameat2(source.Folder, source.Path, target.Folder, target.Path, RENAME_NOREPLACE) == 0)
                return true;
            if (errno == EEXIST)
                return FinishInterruptedRename(source, target);
            if (!IsUnsupported(errno))
                return false;
            refused.NoReplace = true;
        }

        // The file system can't refuse to replace while renaming: a hard
        // link refuses an existing target just the same.
        if (!refused.Links) {
            if (linkat(source.Folder, source.Path, target.Folder, target.Path, 0) == 0) {
                // Another program may put a different file at either name
                // meanwhile: a name goes only while the other still names the
                // same file; otherwise both stay.
                if (!SameFile(source, target))
                    return false;
                if (unlinkat(source.Folder, source.Path, 0) == 0)
                    return true;
                if (SameFile(source, target))
                    unlinkat(target.Folder, target.Path, 0);
                return false;
            }
            if (errno == EEXIST)
                return FinishInterruptedRename(source, target);
            if (errno != EPERM && !IsUnsupported(errno))
                return false;
            refused.Links = RefusesLinks(source, errno);
        }

        // No hard links either (vfat, exfat): look right before renaming.
        // Nothing closes the gap between the two, in which another program
        // may put a file at the target that the rename then replaces.
        struct stat info;
        if (fstatat(target.Folder, target.Path, &info, AT_SYMLINK_NOFOLLOW) == 0)
            return FinishInterruptedRename(source, target);
        if (errno != ENOENT)
            return false;
        return renameat(source.Folder, source.Path, target.Folder, target.Path) == 0;
    }

    bool AreOneFile(const std::string& a, const std::string& b) override
    {
        return AreNamesOfOneFile(Locate(a), Locate(b));
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

    // Where a file system ignores case (vfat, a casefolded folder), the
    // system alone knows.
    std::string NameKey(const std::string& path) override { return path; }

    std::string CurrentFolder() override { return CurrentFolderPath(); }

    bool SetCurrentFolder(const std::string& path) override { return chdir(NativePath(path).c_str()) == 0; }

    std::vector<std::string> Drives() override
    {
        std::vector<std::string> roots;
        FILE* mounts = setmntent("/proc/self/mounts", "r");
        if (!mounts)
            return {"/"};
        while (const mntent* mount = getmntent(mounts)) {
            const std::string root = mount->mnt_dir;
            if (!IsSystemMount(root) && std::ranges::find(roots, root) == roots.end())
                roots.push_back(root);
        }
        endmntent(mounts);
        return roots;
    }

    bool CreateFolderWithParents(const std::string& path) override
    {
        // Those on the way that exist already fail harmlessly.
        for (const std::string& folder : FoldersOnTheWay(path, Ansi))
            mkdir(NativePath(folder).c_str(), 0777);
        return IsFolder(path);
    }

private:
    std::string NativePath(std::string_view path) const { return ::NativePath(path, Ansi); }

    // The prefix of a hold ends in a whole "\", so the rest after it begins
    // with a character of its own.
    Location Locate(const std::string& path) const
    {
        for (PosixFolderHold* hold : Holds) {
            const std::string& prefix = hold->Prefix();
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0
                && IsBareName(std::string_view(path).substr(prefix.size()), Ansi))
                return Location(*hold, path.c_str() + prefix.size());
        }
        return Location(NativePath(path));
    }

    const CodePage Ansi;
    const SizelessText Sizeless;
    std::vector<PosixFolderHold*> Holds;
};

} // namespace

std::optional<std::string> AbsolutePath(const std::string& path, const CodePage& ansi)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(NativePath(path, ansi).c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    const std::string absolute = resolved.get();
    if (NativePath(absolute, ansi) != absolute)
        return std::nullopt;
    return absolute;
}

// PATH_MAX counts the closing zero byte.
size_t LongestPathInBytes() { return PATH_MAX - 1; }

bool IsAbsolutePath(std::string_view path)
{
    return path.starts_with(PosixSeparator) || path.starts_with(WindowsSeparator);
}

std::unique_ptr<FileServices> CreatePlatformFileServices(const CodePage& ansi, SizelessText sizeless)
{
    return std::make_unique<PosixFileServices>(ansi, sizeless);
}

std::string ReadStandardInput()
{
    return ReadText(STDIN_FILENO, TextAssembly::ToItsEnd(), [](int error) -> void {
        throw FileOpenError(StandardInputErrorText(std::strerror(error)));
    });
}

FolderServices& PlatformFolderServices()
{
    static PosixFileServices services(SystemCodePage(), SizelessText::Empty);
    return services;
}
