// The file services on POSIX systems. Paths arrive in Windows form; the only
// rewrite is "\" to "/", so that the separator the run adds works here too.

#include "fileservices/FileServices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The current folder and the path joined, with "." and ".." resolved by
// name alone, as the message of a failed open shows it.
std::string AbsolutePath(const std::string& path)
{
    std::string joined = path;
    if (path.empty() || path[0] != '/') {
        std::vector<char> cwd(4096);
        while (!getcwd(cwd.data(), cwd.size()) && errno == ERANGE)
            cwd.resize(cwd.size() * 2);
        joined = std::string(cwd.data()) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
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
        result += "/" + part;
    return result.empty() ? "/" : result;
}

bool IsHiddenName(const std::string& nativePath)
{
    size_t slash = nativePath.rfind(PosixSeparator);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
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
    explicit PosixFileServices(const CodePage& ansi) : Ansi(ansi) {}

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

    std::string ReadWholeFile(const std::string& path) override
    {
        const std::string native = NativePath(path);
        // Non-blocking, so that a FIFO or a device named here can't hang the run.
        UniqueFd fd(open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.Get() < 0)
            throw FileOpenError(OpenErrorText(AbsolutePath(native), std::strerror(errno)));
        if (!LockShared(fd.Get()))
            throw FileOpenError(OpenErrorText(AbsolutePath(native), "The file is locked by another process"));
        struct stat info;
        if (fstat(fd.Get(), &info) != 0)
            throw FileOpenError(OpenErrorText(AbsolutePath(native), std::strerror(errno)));

        // Only a regular file has a size; anything else reads as empty.
        std::string text(S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0, '\0');
        size_t done = 0;
        while (done < text.size()) {
            ssize_t got = read(fd.Get(), text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        text.resize(done);
        return text;
    }

    bool IsVisibleFile(const std::string& path) override
    {
        const std::string native = NativePath(path);
        struct stat info;
        // A symlink counts as what it points to; the rename moves the link itself.
        return !IsHiddenName(native) && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    bool RenameFile(const std::string& from, const std::string& to) override
    {
        const std::string source = NativePath(from);
        const std::string target = NativePath(to);
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;

        // The file system can't refuse to replace while renaming: a hard
        // link refuses an existing target just the same.
        if (link(source.c_str(), target.c_str()) == 0) {
            if (unlink(source.c_str()) == 0)
                return true;
            unlink(target.c_str());
            return false;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return false;

        // No hard links either (vfat, exfat): look right before renaming.
        struct stat info;
        if (lstat(target.c_str(), &info) == 0 || errno != ENOENT)
            return false;
        return std::rename(source.c_str(), target.c_str()) == 0;
    }

    const CodePage& AnsiCodePage() override { return Ansi; }

private:
    // Every "\" becomes "/", except the second byte of a double-byte character.
    std::string NativePath(const std::string& path) const
    {
        std::string native = path;
        for (std::string_view character : Ansi.CharactersOf(path))
            if (character == WindowsSeparator)
                native[static_cast<size_t>(character.data() - path.data())] = PosixSeparator[0];
        return native;
    }

    const CodePage Ansi;
};

} // namespace

std::unique_ptr<FileServices> CreatePlatformFileServices(const CodePage& ansi)
{
    return std::make_unique<PosixFileServices>(ansi);
}
