// The file services on POSIX systems. Paths arrive in Windows form; the only
// rewrite is "\" to "/", so that the separator the run adds works here too.
// The names inside a held folder are its hold's (PosixFolderHold).

#include "fileservices/FileServices.h"

#include "fileservices/PathNames.h"
#include "fileservices/TextAssembly.h"
#include "fileservices/posix/PosixFolderHold.h"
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
        struct stat info;
        return stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    }

    bool IsFolder(const std::string& path) override
    {
        struct stat info;
        return stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        const int fd = open(prefix.empty() ? "." : NativePath(prefix).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::make_unique<PosixFolderHold>(fd);
    }

    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override
    {
        const std::string native = NativePath(path);
        // Where a FIFO reads as empty it is opened without waiting for a
        // writer, so that it can't hang the run.
        const int waiting = Sizeless == SizelessText::ToItsEnd ? 0 : O_NONBLOCK;
        const auto fd = std::make_shared<const UniqueFd>(
            open(native.c_str(), O_RDONLY | waiting | O_NOCTTY | O_CLOEXEC));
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

    std::optional<std::string> LinkTarget(const std::string& path) override
    {
        const std::string native = NativePath(path);
        std::vector<char> target(256);
        ssize_t size;
        while ((size = readlink(native.c_str(), target.data(), target.size()))
            == static_cast<ssize_t>(target.size()))
            target.resize(target.size() * 2);
        if (size < 0)
            return std::nullopt;
        const std::string text(target.data(), static_cast<size_t>(size));
        if (text.starts_with(PosixSeparator))
            return text;
        const size_t folderEnd = native.rfind(PosixSeparator);
        return (folderEnd == std::string::npos ? std::string() : path.substr(0, folderEnd + 1)) + text;
    }

    FileResult MakeFolder(const std::string& path) override
    {
        if (mkdir(NativePath(path).c_str(), 0777) == 0)
            return {};
        return errno == EEXIST ? FileResult::TakenName() : RefusedFor(errno);
    }

    FileResult RemoveEmptyFolder(const std::string& path) override
    {
        return rmdir(NativePath(path).c_str()) == 0 ? FileResult{} : RefusedFor(errno);
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

    // Where a file system ignores case (vfat, a casefolded folder), the
    // system alone knows.
    std::string NameKey(const std::string& path) override { return path; }

private:
    std::string NativePath(std::string_view path) const { return ::NativePath(path, Ansi); }

    const CodePage Ansi;
    const SizelessText Sizeless;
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
