// The files a copy opens on POSIX systems.

#include "fileservices/posix/PosixOpenFile.h"

#include "fileservices/posix/PosixSystem.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file open for a copy. Every call goes on where a signal cut it short.
class PosixOpenFile final : public OpenFile {
public:
    explicit PosixOpenFile(int fd) : Fd(fd) {}

    std::optional<unsigned long long> Size() override
    {
        struct stat info;
        if (fstat(Fd.Get(), &info) != 0)
            return std::nullopt;
        return static_cast<unsigned long long>(info.st_size);
    }

    std::optional<FileIdentity> Identity() override
    {
        struct stat info;
        if (fstat(Fd.Get(), &info) != 0)
            return std::nullopt;
        return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    }

    bool IsPlainFile() override
    {
        struct stat info;
        return fstat(Fd.Get(), &info) == 0 && S_ISREG(info.st_mode);
    }

    FileResult Read(char* buffer, size_t size, size_t& got) override
    {
        ssize_t read;
        // A signal that comes before any byte was read gives EINTR, and the read is tried again.
        // At the end of the file the result is 0, a success that sets got to 0.
        while ((read = ::read(Fd.Get(), buffer, size)) < 0)
            if (errno != EINTR)
                return RefusedFor(errno);
        got = static_cast<size_t>(read);
        return {};
    }

    FileResult Write(const char* bytes, size_t size) override
    {
        while (size > 0) {
            const ssize_t written = write(Fd.Get(), bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return written < 0 ? RefusedFor(errno, errno == EFBIG) : RefusedFor(ENOSPC);
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        return {};
    }

    FileResult Flush() override { return fsync(Fd.Get()) == 0 ? FileResult{} : RefusedFor(errno); }

    FileResult Seek(unsigned long long offset) override
    {
        return lseek(Fd.Get(), static_cast<off_t>(offset), SEEK_SET) >= 0 ? FileResult{} : RefusedFor(errno);
    }

    FileResult Truncate(unsigned long long size) override
    {
        while (ftruncate(Fd.Get(), static_cast<off_t>(size)) != 0)
            if (errno != EINTR)
                return RefusedFor(errno);
        return {};
    }

    std::optional<FileFacts> Facts() override
    {
        struct stat info;
        if (fstat(Fd.Get(), &info) != 0)
            return std::nullopt;
        return FileFacts{static_cast<uint64_t>(info.st_nlink), (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0,
            static_cast<uint32_t>(info.st_mode & 07777), static_cast<uint32_t>(info.st_uid),
            static_cast<uint32_t>(info.st_gid)};
    }

    // The owner first, as a change of owner clears the set-user-ID bits.
    // Only the superuser may give a file away: for others it stays theirs.
    FileResult TakeRights(const FileFacts& facts) override
    {
        if (fchown(Fd.Get(), facts.Owner, facts.Group) != 0 && errno != EPERM)
            return RefusedFor(errno);
        return fchmod(Fd.Get(), static_cast<mode_t>(facts.Rights)) == 0 ? FileResult{} : RefusedFor(errno);
    }

private:
    UniqueFd Fd;
};

} // namespace

OpenedFile Opened(int fd)
{
    // A name its file system can't hold: FUSE drivers refuse one with EPERM
    // or EINVAL, the kernel's FAT with EINVAL or EILSEQ. Out of room, fusefat
    // refuses a write with EPERM too, which stops a copy as ENOSPC does.
    const bool refusedName = errno == EPERM || errno == EINVAL || errno == ENAMETOOLONG || errno == EILSEQ;
    if (fd < 0)
        return {nullptr, errno == EEXIST ? FileResult{FileResult::Outcome::Taken, {}} : RefusedFor(errno, refusedName)};
    return {std::make_unique<PosixOpenFile>(fd), {}};
}
