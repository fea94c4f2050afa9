#pragma once

#include "fileservices/ForwardingFileServices.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The file services as they would be after the renames, files and folders
// asked of them, none of which is made: each is recorded instead, and the
// look-ups in the real folders answer as if it had been. A run over them
// writes the log it would write for real and changes nothing; a copy reads
// every file it would copy. What the system alone decides (rights, two
// spellings it takes for one name) is not foreseen.
class DryRunFileServices final : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    bool IsExistingNonFolder(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    // A folder recorded as made is held as an empty one.
    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override;
    std::optional<std::string> LinkTarget(const std::string& path) override;
    FileResult MakeFolder(const std::string& path) override;
    // Only a folder recorded as made is removed, from the record.
    FileResult RemoveEmptyFolder(const std::string& path) override;

private:
    class Hold;

    // Where the entry that the path names would really be now: at the path
    // itself, at the real path of an entry renamed to it, or nowhere when it
    // was renamed away.
    std::optional<std::string> RealPath(const std::string& path) const;

    // The real path to ask the system about in place of the path: its real
    // path, or where a link leads when a rename lies on its way, as the
    // system would follow it after the renames. Nothing where that is gone.
    std::optional<std::string> AskedPath(const std::string& path);

    // By the paths' name keys, so that two spellings the file system takes
    // for one are one here too.
    std::map<std::string, std::string> RenamedTo; // path -> the real path of the entry renamed to it
    std::set<std::string> RenamedAway;            // paths whose entry was renamed away
    std::set<std::string> MadeFiles;
    std::map<std::string, std::string> MadeFolders; // MadeFolderKey -> the parent folder's path

    // A folder's key, held by its path with separators at its end or without.
    std::string MadeFolderKey(std::string_view path);
};
