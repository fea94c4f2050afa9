#pragma once

#include "fileservices/ForwardingFileServices.h"

#include <map>
#include <optional>
#include <set>
#include <string>

// The file services as they would be after the renames asked of them, none
// of which is made: each rename is recorded instead, and look-ups answer as
// if the renames so far had been made. A run over them writes the log it
// would write for real and changes nothing.
//
// Paths are told apart by their name keys (letter case aside on Windows),
// as the run builds them all on the one folder path it was given, and a
// link's target as the link spells it. What the system alone decides is not
// foreseen: a rename it would refuse for want of rights, two spellings it
// takes for one name otherwise (letter case on a POSIX file system that
// ignores it; a link's target spelt another way), or a hidden name on a
// link whose way the renames changed, which the system would judge by the
// link's name and the dry run by the name at its end.
//
// The real folder is held, and the look-ups go on in it; the real playlist
// is read, which the run reads before it renames anything.
//
// A copy's folder and files are recorded as made, and what is written to
// them is counted and dropped; the files copied are read whole, so that a
// dry run meets a file it can't read as the copy would.
class DryRunFileServices final : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    bool IsExistingNonFolder(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool IsVisibleFile(const std::string& path) override;
    std::optional<std::string> LinkTarget(const std::string& path) override;
    RenameResult RenameFile(const std::string& from, const std::string& to) override;
    // Asks the system about the names' real paths.
    bool AreOneFile(const std::string& a, const std::string& b) override;
    OpenedFile CreateNewFile(const std::string& path) override;
    FileResult RemoveFile(const std::string& path) override;
    FileResult MakeFolder(const std::string& path) override;
    FileResult FlushFolder(const std::string& path) override;

private:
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
    std::set<std::string> MadeFolders;
};
