#include "core/RunReasons.h"

#include "core/ToolsUnt.h"

std::string_view RefusalText(RunRefusal refusal)
{
    switch (refusal) {
    case RunRefusal::None:
        break;
    case RunRefusal::PlaylistMissing:
        return "no such file";
    case RunRefusal::PlaylistIsFolder:
        return "is a folder";
    case RunRefusal::FolderMissing:
        return "no such folder";
    case RunRefusal::FolderNotAFolder:
        return "not a folder";
    case RunRefusal::FolderPathUnknown:
        return "its absolute path can't be told, or holds a \"\\\" that paths here take as a separator";
    case RunRefusal::PathHoldsLineBreak:
        return "holds a line break, which would part the log's lines";
    case RunRefusal::FolderEndsInLeadByte:
        return "ends in the first byte of a double-byte character";
    case RunRefusal::FolderGone:
        return "was gone before the run could hold it";
    }
    return {};
}

bool IsPlaylistRefusal(RunRefusal refusal)
{
    return refusal == RunRefusal::PlaylistMissing || refusal == RunRefusal::PlaylistIsFolder;
}

std::string ReasonText(const EntryReason& reason)
{
    using Fault = EntryReason::Fault;
    switch (reason.Why) {
    case Fault::NoFileName:
        return "names no file a folder can hold";
    case Fault::NotInFolder:
        return "not in the folder";
    case Fault::NotPlainFile:
        return "not a plain file, or hidden";
    case Fault::NameTaken:
        return Joined({"\"", reason.Numbered, "\" is taken"});
    case Fault::NameTooLong:
        return Joined({"\"", reason.Numbered, "\" is longer than the folder's file system takes"});
    case Fault::Refused:
        return Joined({"the system refused the rename: ", reason.SystemReason});
    case Fault::SeveralNumbered:
        return "there under more than one number";
    case Fault::NoNumberLeft:
        return "past the highest number a run gives";
    }
    return {};
}
