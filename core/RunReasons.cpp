/*
 * Turns the codes for a refused run and for an entry without a number or a copy into the words of
 * a message. Two switches pick the text by code: a run's refusal needs only its code, while an
 * entry's reason may also draw on names, sizes or the system's words, which whoever made the
 * EntryReason must have filled in for that Fault. No state is kept and no file is touched, so the
 * calls need no order.
 */
#include "core/RunReasons.h"

#include "core/ToolsUnt.h"

// The view is of a string literal, so it stays valid after the call; None gives an empty one. With
// no default in the switch, a compiler can warn when a new refusal has no text.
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
    case RunRefusal::TargetExists:
        return "is there already: a copy makes its folder new, since FAT puts new entries in an emptied "
               "folder's free places out of order (--into-existing takes an empty one)";
    case RunRefusal::TargetNotEmpty:
        return "is not empty";
    case RunRefusal::TargetParentMissing:
        return "the folder to make it in is not there";
    case RunRefusal::TargetNotMade:
        return "could not be made";
    case RunRefusal::TargetNotFlushed:
        return "its copies could not be put onto the device";
    case RunRefusal::TargetTooSmall:
        return "too small for the copies";
    }
    return {};
}

// Every other refusal gives false, PathHoldsLineBreak too, although its text does not say which
// path it means.
bool IsPlaylistRefusal(RunRefusal refusal)
{
    return refusal == RunRefusal::PlaylistMissing || refusal == RunRefusal::PlaylistIsFolder;
}

// Only the fields that the case of Why names are read. One left unset shows as nothing or as 0, so
// a new Fault with details needs its fields set where it is raised.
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
    case Fault::NotNumbered:
        return "has no numbers in front to take off";
    case Fault::HoldsLineBreak:
        return std::string(RefusalText(RunRefusal::PathHoldsLineBreak));
    case Fault::NotInCodePage:
        // SystemReason is a code page's number here, the playlist's line number in NumberedAlready
        // and a count in ThereNumbered, each already as text.
        return Joined(
            {"holds characters code page ", reason.SystemReason, " can't hold, and no spelling of it is in the folder"});
    case Fault::NumberedAlready:
        return Joined({"numbered already as \"", reason.Numbered, "\", for line ", reason.SystemReason,
            " of the playlist"});
    case Fault::ThereNumbered:
        // With Numbered "01 - a.mp3" and SystemReason "2" this reads: there as "01 - a.mp3" and 2
        // more. An empty SystemReason drops the "and" part.
        return Joined({"there as \"", reason.Numbered, "\"",
            reason.SystemReason.empty() ? "" : Joined({" and ", reason.SystemReason, " more"}),
            "; --renumber gives it its new number"});
    case Fault::StreamAddress:
        return "a stream address, not a file";
    case Fault::BeyondLogCodePage:
        return Joined({"found as \"", reason.Numbered,
            "\", which this log's code page can't name; save the list as UTF-8 (.m3u8)"});
    case Fault::NoSuchFile:
        // The constructor takes no Path, so it is empty unless set afterwards; the shorter text
        // serves then.
        return reason.Path.empty() ? "no such file" : Joined({"no such file as \"", reason.Path, "\""});
    case Fault::TooLargeForFat:
        // Room is the largest size a file may have here, but the space left on the target in
        // DoesNotFit.
        return Joined(
            {"too large for FAT32: ", std::to_string(reason.Bytes), " bytes, at most ", std::to_string(reason.Room)});
    case Fault::DoesNotFit:
        return Joined(
            {"does not fit: ", std::to_string(reason.Bytes), " bytes, ", std::to_string(reason.Room), " are left"});
    case Fault::WindowsPath:
        return "a Windows path, which names no file here";
    case Fault::Unreadable:
        return Joined({"could not be read: ", reason.SystemReason});
    case Fault::NotCopied:
        return Joined({"could not be copied as \"", reason.Numbered, "\": ", reason.SystemReason});
    case Fault::Replaced:
        return "it was changed or replaced after it was found";
    case Fault::Changed:
        return "its size changed while it was copied";
    case Fault::Interrupted:
        return "interrupted while it was copied";
    }
    return {};
}

// For 700 needed and 500 free: "they need 700 bytes, 500 are free", where "they" are the copies
// that the text of TargetTooSmall ends in.
std::string TooSmallText(unsigned long long needed, unsigned long long free)
{
    return Joined({"they need ", std::to_string(needed), " bytes, ", std::to_string(free),
        " are free (--partial copies what fits)"});
}
