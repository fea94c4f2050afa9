// The rename without replacing on POSIX systems. Another program may change
// the folder between any two calls made here, so no name goes unless the
// other still names the same file.

#include "fileservices/posix/NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

FileResult Refused(int error) { return FileResult::RefusedFor(std::strerror(error)); }

// Both names are links to one file, checked without following symlinks.
bool SameFile(const Location& a, const Location& b)
{
    struct stat infoA, infoB;
    return fstatat(a.Folder, a.Name, &infoA, AT_SYMLINK_NOFOLLOW) == 0
        && fstatat(b.Folder, b.Name, &infoB, AT_SYMLINK_NOFOLLOW) == 0 && infoA.st_dev == infoB.st_dev
        && infoA.st_ino == infoB.st_ino;
}

// The target names something already. Where that is the very file the
// source names, as a rename by hard link leaves it when it is cut off
// before its unlink, the rename is finished by unlinking the source;
// anything else keeps the name.
FileResult FinishInterruptedRename(const Location& source, const Location& target)
{
    if (!AreNamesOfOneFile(source, target))
        return FileResult::TakenName();
    return unlinkat(source.Folder, source.Name, 0) == 0 ? FileResult{} : Refused(errno);
}

// The target is a hard link to the source now, and the source's name is to
// go. Another program may put a different file at either name meanwhile: a
// name goes only while the other still names the same file; otherwise both
// stay.
FileResult UnlinkSource(const Location& source, const Location& target)
{
    if (!SameFile(source, target))
        return FileResult::RefusedFor("The file or its new name changed during the rename");
    if (unlinkat(source.Folder, source.Name, 0) == 0)
        return {};
    const int error = errno;
    if (SameFile(source, target))
        unlinkat(target.Folder, target.Name, 0);
    return Refused(error);
}

// The errors by which a file system says it lacks a call or a flag.
bool IsUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// A refused hard link says that the file system makes none only where the
// refusal can mean nothing else for this file; any other refusal is the
// entry's own, and the next entry tries its link again, since the look
// before a plain rename can't keep another program's file from being
// replaced.
//
//   linkat's error       the file                 says
//   ENOSYS, EOPNOTSUPP   any                      no hard links here
//   EPERM                ours, or we are root     no hard links here (FAT, exFAT, SMB): protected_hardlinks
//                                                 never refuses the owner or root
//   EPERM                another user's           refused for its rights (protected_hardlinks), even where
//                                                 it means no links (FAT mounted for that user)
//   EINVAL               any                      refused for its name (ntfs-3g's windows_names)
//   any other            any                      refused for the entry
//
// Once a refusal says there are none, the held folder is not asked again (RefusedCalls).
bool LacksLinks(const Location& source, int error)
{
    if (error == ENOSYS || error == EOPNOTSUPP)
        return true;
    struct stat info;
    return error == EPERM
        && (geteuid() == 0
            || (fstatat(source.Folder, source.Name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == geteuid()));
}

} // namespace

bool AreNamesOfOneFile(const Location& a, const Location& b)
{
    struct stat info;
    return fstatat(a.Folder, a.Name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_nlink > 1 && SameFile(a, b);
}

FileResult RenameWithoutReplacing(const Location& source, const Location& target, RefusedCalls& refused)
{
    if (!refused.NoReplace) {
        if (renameat2(source.Folder, source.Name, target.Folder, target.Name, RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EEXIST)
            return FinishInterruptedRename(source, target);
        if (!IsUnsupported(errno))
            return Refused(errno);
        refused.NoReplace = true;
    }

    // The file system can't refuse to replace while renaming: a hard link
    // refuses an existing target just the same.
    if (!refused.Links) {
        if (linkat(source.Folder, source.Name, target.Folder, target.Name, 0) == 0)
            return UnlinkSource(source, target);
        const int error = errno;
        if (error == EEXIST)
            return FinishInterruptedRename(source, target);
        if (!LacksLinks(source, error))
            return Refused(error);
        refused.Links = true;
    }

    // No hard links either (vfat, exfat): look right before renaming.
    // Nothing closes the gap between the two, in which another program may
    // put a file at the target that the rename then replaces.
    struct stat info;
    if (fstatat(target.Folder, target.Name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return FinishInterruptedRename(source, target);
    if (errno != ENOENT)
        return Refused(errno);
    return renameat(source.Folder, source.Name, target.Folder, target.Name) == 0 ? FileResult{} : Refused(errno);
}

FileResult FileResult::NoSuchFile() { return Refused(ENOENT); }
