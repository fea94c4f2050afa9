#pragma once

#include "fileservices/FileIdentity.h"
#include "fileservices/FileResult.h"
#include "fileservices/OpenFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the folder's file system has room for: the bytes it can still give
// this user, and the unit it gives them in, to which every file's size is
// rounded up.
struct FolderSpace {
    uint64_t Free = 0;
    uint64_t Cluster = 0;
};

// A file's identity with its size and the time of its last change, where
// its file system keeps a change time that no program can set: any change
// to the file's bytes, names or rights gives it a later one.
struct FileStamp {
    FileIdentity File;
    int64_t ChangeSeconds = 0;
    int64_t ChangeNanoseconds = 0;
    uint64_t Size = 0;

    bool operator==(const FileStamp&) const = default;
};

// Whether a new file shows in its folder's listings. A temporary of the
// program's own is hidden from its making on: on Windows by its attribute,
// elsewhere by the dot its name begins with.
enum class NewFile { Shown, Hidden };

// A hold on a folder, taken right after the folder's check and kept to the
// job's end: while it lives, every name asked about is looked for in the
// very folder that was checked, even if that is renamed or swapped for
// another meanwhile, as openat(2) and its family look beside a descriptor.
//
// A name is a bare name (IsBareName): the caller checks it where it comes
// in, from a playlist or a log, and the names made from it (with a number
// in front) stay bare. A hold refuses any name that would lead out of its
// folder all the same, as nothing outside the folder may be touched. Destroy
// a hold before the file services that made it.
class FolderHold {
public:
    virtual ~FolderHold() = default;

    // The length, in bytes, of the longest file name that the folder's file
    // system takes: a longer name can't be there.
    virtual size_t LongestNameInBytes() const = 0;

    // Where the file system counts a name's length otherwise, as Windows'
    // do in UTF-16 units, the name is no longer than it takes; elsewhere
    // LongestNameInBytes alone tells.
    virtual bool NameFits(std::string_view /*name*/) const { return true; }

    // The names of the folder's entries, but "." and "..", as the system
    // lists them; none where it can't.
    virtual std::vector<std::string> Names() const = 0;

    // A plain file has the name, and it is neither hidden, nor a system
    // file, nor a folder; a link counts as what it points to.
    virtual bool IsVisibleFile(std::string_view name) = 0;

    // Something has the name, folder or not; a link as the system sees it:
    // on POSIX systems what it points to, and one that leads nowhere as nothing.
    virtual bool Exists(std::string_view name) = 0;

    // Renames a file; fails rather than replace anything at the new name.
    // A new name that already names the very file (AreOneFile) finishes
    // that rename: only the old name goes.
    virtual FileResult Rename(std::string_view from, std::string_view to) = 0;

    // Both names are names of one file that has more than one name, as a
    // rename by hard link cut off before its unlink leaves it.
    virtual bool AreOneFile(std::string_view a, std::string_view b) = 0;

    // Gives the file another name, a hard link, only where nothing has that
    // name yet (Taken otherwise): a name a renumbering took off a file with
    // two comes back so.
    virtual FileResult Link(std::string_view existing, std::string_view name) = 0;

    // The identity of what the name names, a link itself and not its file,
    // as a rename moves it and keeps it; nothing where nothing is there.
    virtual std::optional<FileIdentity> IdentityOf(std::string_view name) = 0;

    // Opens a file to read it, and no further; others may read it meanwhile.
    virtual OpenedFile OpenToRead(std::string_view name) = 0;

    // Makes a new empty file to write and read back, only where nothing has
    // the name yet (Taken otherwise): nothing is ever written over.
    virtual OpenedFile CreateNewFile(std::string_view name, NewFile sight) = 0;

    // Removes a file.
    virtual FileResult RemoveFile(std::string_view name) = 0;

    // Puts the folder's entries, and what its file system holds of files
    // written before, onto the device.
    virtual FileResult Flush() = 0;

    // The size in bytes of the plain file the name is of, through a link;
    // nothing for anything else.
    virtual std::optional<uint64_t> SizeOf(std::string_view name) = 0;

    // The room on the folder's file system; nothing where the system gives
    // no figures (fusefat gives none).
    virtual std::optional<FolderSpace> Space() = 0;

    // The kind of the folder's file system as the system names it: on Linux
    // as /proc/self/mountinfo does ("ext4", "vfat", "fuse.fusefat",
    // "fuseblk"), on Windows as the volume does ("NTFS", "FAT32", "exFAT");
    // empty where the system can't tell.
    virtual std::string FileSystemKind() = 0;

    // Opens a file that is there to read and write it in place, its
    // contents kept; nothing is made.
    virtual OpenedFile OpenToWrite(std::string_view name) = 0;

    // Renames a file over whatever file has the new name, in one step: the
    // one rename that replaces, kept for a file's rewritten copy taking the
    // place of the file it was copied from, once checked to be still there.
    virtual FileResult ReplacingRename(std::string_view from, std::string_view to) = 0;

    // The held folder's own stamp, where its files are stamped (StampOf):
    // a name made, renamed or removed in it gives it another.
    virtual std::optional<FileStamp> FolderStamp() = 0;

    // The stamp of the plain file the name is of, through a link, where the
    // file system keeps a true change time and the file is on it; nothing
    // elsewhere (FAT, network and FUSE file systems, Windows).
    virtual std::optional<FileStamp> StampOf(std::string_view name) = 0;

    // From now on, the stamp of each file found visible is kept and given
    // by StampOf until the hold itself changes that name, so that no file
    // is looked at twice: a change made by another meanwhile counts as made
    // after the look. Kept for files asked in about the order they were
    // found, as a tag step asks them; others are looked at again.
    virtual void KeepStamps() = 0;
};
