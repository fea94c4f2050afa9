#pragma once

#include <string>
#include <string_view>
#include <utility>

// Why a run refused its two paths, from the one check both pass. The log
// shows only "Bad parametars, check fields!"; the command says which.
enum class RunRefusal {
    None,
    PlaylistMissing,
    PlaylistIsFolder,
    FolderMissing,
    FolderNotAFolder,
    FolderPathUnknown,    // its absolute path can't be told, or not in a form the run's paths take
    PathHoldsLineBreak,   // in the log, the path would part a line into two
    FolderEndsInLeadByte, // its "\" would become a double-byte character's second byte
    FolderGone,           // passed its check, gone before it could be held
    // A copy's target folder:
    TargetExists,        // a new one is asked for, and something has its name
    TargetNotEmpty,      // an existing one is asked for, and it holds something
    TargetParentMissing, // a new one is asked for, and the folder to make it in is not there
    TargetNotMade,       // the system refused to make it
    TargetNotFlushed,    // the system could not put its copies onto the device
    TargetTooSmall,      // its file system has less room than the copies take
};

// Why an entry got no number. Its log line says only that it "could not be
// found or renamed"; the command says which of these it was.
struct EntryReason {
    enum class Fault {
        NoFileName, // its file name is empty, "." or "..", or no name the folder can hold
        NotInFolder,
        NotPlainFile,    // a folder, a hidden or system file, or anything but a plain file
        NameTaken,       // the numbered name names something already
        NameTooLong,     // the numbered name is longer than the folder's file system takes
        Refused,         // the system refused the rename, for SystemReason
        SeveralNumbered, // renumbering: more than one numbered file could be the entry's
        NoNumberLeft,    // past the highest number a run gives
        NotNumbered,     // taking numbers off: its file has none in front
        HoldsLineBreak,  // of a list that zero bytes part: it would part the log's lines
        // On Windows, where names are UTF-8 and 8-bit text is the ANSI code page's:
        NotInCodePage,     // an entry that code page SystemReason can't read, and no spelling found
        BeyondLogCodePage, // found as Numbered, which the 8-bit log can't name
        // Where the log takes reasons, in place of NotInFolder:
        NumberedAlready, // an earlier entry, of line SystemReason, numbered the name as Numbered
        ThereNumbered,   // there only numbered, as Numbered and SystemReason more, or none
        StreamAddress,   // in place of NoFileName too: the entry is a stream's address, as "http://"
        // A copy's, by the path the entry names:
        NoSuchFile,     // at Path
        WindowsPath,    // a drive's path, on a system that has no drives
        TooLargeForFat, // larger than FAT holds a file, by Bytes
        DoesNotFit,     // more than the room left on the target, by Bytes
        Unreadable,     // the system refused to read it, for SystemReason
        NotCopied,      // the system refused to make or write its copy Numbered, for SystemReason
        Replaced,       // when its copy began, another file had its path, or it had another size
        Changed,        // its size changed while it was copied
        Interrupted,    // the copy was interrupted while it copied this one
    };
    EntryReason(Fault why = Fault::NotInFolder, std::string numbered = {}, std::string systemReason = {})
        : Why(why), Numbered(std::move(numbered)), SystemReason(std::move(systemReason))
    {
    }

    Fault Why;
    // The numbered name, for NameTaken, NameTooLong and NotCopied; the name
    // found for BeyondLogCodePage.
    std::string Numbered;
    std::string SystemReason;     // for Refused, Unreadable and NotCopied; the code page's number for NotInCodePage
    std::string Path;             // the path tried, for NoSuchFile
    unsigned long long Bytes = 0; // the file's size, for TooLargeForFat and DoesNotFit
    unsigned long long Room = 0;  // the room there is, for TooLargeForFat and DoesNotFit
};

// The refusal and the reason as the command's messages say them, after the
// path or the entry's name: "no such folder", "\"01 - a.mp3\" is taken".
std::string_view RefusalText(RunRefusal refusal);
bool IsPlaylistRefusal(RunRefusal refusal);
std::string ReasonText(const EntryReason& reason);

// What a target too small for the copies lacks, after RefusalText.
std::string TooSmallText(unsigned long long needed, unsigned long long free);
