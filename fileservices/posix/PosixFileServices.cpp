// The file services on POSIX systems. Paths arrive in Windows form; the only
// rewrite is "\" to "/", so that the separator the run adds works here too.
// While the run holds its folder, every path directly inside it is found
// beside the folder's descriptor, so that the folder can't be swapped for
// another, or for a link to one, part way through.

#include "fileservices/FileServices.h"

#include "fileservices/PathNames.h"
#include "fileservices/TextAssembly.h"
#include "fileservices/posix/NoReplaceRename.h"
#include "fileservices/posix/PosixFolderHold.h"
#include "fileservices/posix/PosixOpenFile.h"
#include "fileservices/posix/PosixPath.h"
#include "fileservices/posix/PosixSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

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

// The descriptor's text, which the pieces own, read as it comes; failed(error
// number) throws.
template <class Failed>
std::unique_ptr<TextPieces> TextOf(std::shared_ptr<const UniqueFd> file, TextAssembly text, Failed failed)
{
    return std::make_unique<TextPieces>(
        std::move(text),
        [file, failed](std::span<char> buffer) {
            for (;;) {
                const ssize_t got = read(file->Get(), buffer.data(), buffer.size());
                if (got >= 0)
                    return static_cast<size_t>(got);
                if (errno != EINTR)
                    failed(errno);
            }
        },
        [failed] { failed(ENOMEM); });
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

class PosixFileServices final : public FileServices {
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

    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override
    {
        const Location file = Locate(path);
        const std::string native = NativePath(path);
        // Where a FIFO reads as empty it is opened without waiting for a
        // writer, so that it can't hang the run.
        const int waiting = Sizeless == SizelessText::ToItsEnd ? 0 : O_NONBLOCK;
        const auto fd = std::make_shared<const UniqueFd>(
            openat(file.Folder, file.Path, O_RDONLY | waiting | O_NOCTTY | O_CLOEXEC));
        if (fd->Get() < 0)
            ThrowOpenError(native, errno);
        if (!LockShared(fd->Get()))
            ThrowOpenError(native, "The file is locked by another process");
        struct stat info;
        if (fstat(fd->Get(), &info) != 0)
            ThrowOpenError(native, errno);

        // Only a regular file has a size, and the system's own (/proc's) say
        // 0 whatever they hold: those, and a block device, end and are read
        // to their end. A pipe or a character device may never end, and is
        // read as the services were asked to.
        const bool mayNotEnd = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
        TextAssembly text = S_ISREG(info.st_mode) && info.st_size > 0
            ? TextAssembly(static_cast<size_t>(info.st_size), zero)
            : !mayNotEnd || Sizeless == SizelessText::ToItsEnd ? TextAssembly::ToItsEnd(zero)
                                                               : TextAssembly(0, zero);
        return TextOf(fd, std::move(text), [native](int error) { ThrowOpenError(native, error); });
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
        const Location source = Locate(from);
        const Location target = Locate(to);
        // Within a held folder each refusal is asked once; elsewhere, each rename asks anew.
        RefusedCalls once;
        return RenameWithoutReplacing(source, target,
            source.Hold && source.Hold == target.Hold ? source.Hold->Refused : once);
    }

    bool AreOneFile(const std::string& a, const std::string& b) override
    {
        return AreNamesOfOneFile(Locate(a), Locate(b));
    }

    std::optional<FileIdentity> IdentityOf(const std::string& path) override
    {
        const Location entry = Locate(path);
        struct stat info;
        if (fstatat(entry.Folder, entry.Path, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    }

    // A FIFO put in a file's place is not waited on.
    OpenedFile OpenToRead(const std::string& path) override
    {
        const Location file = Locate(path);
        return Opened(openat(file.Folder, file.Path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }

    OpenedFile CreateNewFile(const std::string& path) override
    {
        const Location file = Locate(path);
        return Opened(openat(file.Folder, file.Path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    }

    FileResult RemoveFile(const std::string& path) override
    {
        const Location file = Locate(path);
        return unlinkat(file.Folder, file.Path, 0) == 0 ? FileResult{} : RefusedFor(errno);
    }

    FileResult MakeFolder(const std::string& path) override
    {
        const Location folder = Locate(path);
        if (mkdirat(folder.Folder, folder.Path, 0777) == 0)
            return {};
        return errno == EEXIST ? FileResult{FileResult::Outcome::Taken, {}} : RefusedFor(errno);
    }

    // The folder's own entries where its file system syncs a folder alone,
    // and then the whole file system, which also tells of a write that
    // failed on its way to the device after its file was closed.
    FileResult FlushFolder(const std::string& path) override
    {
        const Location folder = Locate(path);
        const UniqueFd fd(openat(folder.Folder, folder.Path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.Get() < 0)
            return RefusedFor(errno);
        if (fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return RefusedFor(errno);
        return syncfs(fd.Get()) == 0 ? FileResult{} : RefusedFor(errno);
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

    // Where a file system ignores case (vfat, a casefolded folder), the
    // system alone knows.
    std::string NameKey(const std::string& path) override { return path; }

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

std::unique_ptr<FileServices> CreatePlatformFileServices(const CodePage& ansi, SizelessText sizeless)
{
    return std::make_unique<PosixFileServices>(ansi, sizeless);
}

std::unique_ptr<TextPieces> StandardInputText(EndingZero zero)
{
    // The command's own input, which stays open to its end.
    return TextOf(std::make_shared<UniqueFd>(dup(STDIN_FILENO)), TextAssembly::ToItsEnd(zero), [](int error) -> void {
        throw FileOpenError(StandardInputErrorText(std::strerror(error)));
    });
}
