#pragma once

// What the POSIX held folder shares with its rename without replacing: the
// place of a name beside the folder's descriptor, and what the folder's
// file system has refused once.

#include "fileservices/FolderHold.h"
#include "fileservices/posix/PosixSystem.h"

#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// What a folder's file system has refused once, and so is not asked again:
// renames that refuse to replace (RENAME_NOREPLACE; NFS, FUSE mounts such
// as ntfs-3g), and hard links (FAT, exFAT, SMB).
struct RefusedCalls {
    bool NoReplace = false;
    bool Links = false;
};

// A name as the system's *at calls find it: beside a folder's descriptor.
struct Location {
    int Folder;
    const char* Name;
};

// The held folder's descriptor, opened as a place in the file system only
// (O_PATH): that takes no right to list the folder, as working in it by
// name takes none. Every name is found beside it, so that the folder can't
// be swapped for another, or for a link to one, part way through.
class PosixFolderHold final : public FolderHold {
public:
    explicit PosixFolderHold(int fd) : Fd(fd) {}

    size_t LongestNameInBytes() const override;
    std::vector<std::string> Names() const override;
    bool IsVisibleFile(std::string_view name) override;
    bool Exists(std::string_view name) override;
    FileResult Rename(std::string_view from, std::string_view to) override;
    bool AreOneFile(std::string_view a, std::string_view b) override;
    FileResult Link(std::string_view existing, std::string_view name) override;
    std::optional<FileIdentity> IdentityOf(std::string_view name) override;
    OpenedFile OpenToRead(std::string_view name) override;
    OpenedFile CreateNewFile(std::string_view name, NewFile sight) override;
    FileResult RemoveFile(std::string_view name) override;
    FileResult Flush() override;
    std::optional<uint64_t> SizeOf(std::string_view name) override;
    std::optional<FolderSpace> Space() override;
    std::string FileSystemKind() override;
    OpenedFile OpenToWrite(std::string_view name) override;
    FileResult ReplacingRename(std::string_view from, std::string_view to) override;
    std::optional<FileStamp> FolderStamp() override;
    std::optional<FileStamp> StampOf(std::string_view name) override;
    void KeepStamps() override;

private:
    // The name beside the folder, ended by a zero byte in the buffer given;
    // none for a name that would lead out of the folder or that the system
    // can't take ("", ".", "..", a "/" or a zero byte in it).
    std::optional<Location> Locate(std::string_view name, std::string& buffer) const;

    // The folder's device, where its file system keeps true change times.
    std::optional<dev_t> StampedDevice();
    // The stamp of what the stat found, where that is a plain file on it.
    std::optional<FileStamp> StampFrom(const struct stat& info);
    // The hold changes what has the names: their kept stamps go.
    void Forget(std::string_view a, std::string_view b = {});

    UniqueFd Fd;
    RefusedCalls Refused;
    // Where the names asked about are ended, so that a look takes no new memory.
    std::string First;
    std::string Second;
    // The stamps of the files found visible since KeepStamps, in the order
    // they were found, which is the order a tag step asks them in; and the
    // names the hold changed since, whose stamps are no longer sure. Their
    // names are in Memory, taken in large pieces and given back at once.
    struct KeptStamps {
        std::pmr::monotonic_buffer_resource Memory;
        std::vector<std::pair<std::string_view, FileStamp>> Found;
        size_t Last = 0; // the stamp given last
        std::pmr::unordered_set<std::string_view> Changed{&Memory};

        std::string_view Kept(std::string_view name);
    };
    std::unique_ptr<KeptStamps> Kept;
    // StampedDevice, once asked.
    std::optional<std::optional<dev_t>> Stamped;
};
