#pragma once

#include "core/IndexText.h"
#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"

#include <optional>
#include <string>
#include <string_view>

// The lines of a run's log, written by the run and read back by its undo,
// and the undo's own.

inline const std::string BadParametersLine = "Bad parametars, check fields!";

std::string HeaderLine(const std::string& folderPath);
// A run's line for a file it numbered; numbers in another form than the
// window's add the name the file got: ` as "05. a.mp3"`.
std::string RenamedLine(std::string_view name, int index, int digits = FewestDigits,
    std::string_view separator = NumberSeparator);
// A name's line breaks as a line shows them, "\n" and "\r", so that it
// stays one line, and the name they stand for: a name of a playlist's
// entry holds no "\".
std::string LineBreaksShown(std::string_view name);
std::string LineBreaksOf(std::string_view shown);
// An entry's line that left its file as it was, its name's breaks shown.
std::string NotRenamedLine(std::string_view name);

// A renumbering's lines for a file: it got a number, in place of those it
// had in front of the name ("03", or "01 - 03" where runs put two) if any,
// kept the one it had, or gave its numbers up for zeros, a number no entry
// gets, so that an earlier entry could take its name. A line of a file it
// renamed ends in the file's identity, " (file 2049:1837261)", so that its
// undo gives back that very file alone: names can't tell a swap from its
// undo. Older logs, and an identity the system could not give, have none.
// In another form than the window's, the numbers it had end in their
// separator, as either form may have put them ("03 - ", "01. 03. "), and
// the line names the name the file got, before its identity.
std::string RenumberedLine(std::string_view name, int index, int digits, std::string_view numbersBefore,
    const std::optional<FileIdentity>& file, std::string_view separator = NumberSeparator);
std::string KeptIndexLine(std::string_view name, int index, int digits, std::string_view separator = NumberSeparator);
// The zeros have their own digits, in the run's form.
std::string GaveUpIndexLine(std::string_view name, std::string_view numbersBefore, int zeros,
    const std::optional<FileIdentity>& file, const NumberForm& form = {});
// The line of a file whose numbers in front were taken off, named as they
// were written by the renumbering's lines; in another form than the
// window's, the line names the name the file got.
std::string TookOffLine(std::string_view name, std::string_view numbersBefore, const std::optional<FileIdentity>& file,
    const NumberForm& form = {});
// A renumbering's line for an entry that more than one numbered file could be.
std::string SeveralNumberedLine(std::string_view name);

// A renumbering's line for a second name it took off a file, as a rename
// cut off between its hard link and its unlink leaves two: the file keeps
// the other name, and the undo gives it this one again.
std::string SecondNameRemovedLine(std::string_view name, std::string_view kept, const std::optional<FileIdentity>& file);

// What such a line says, in views into the line read; nothing for any
// other line, and for one whose names can't be told apart.
struct RemovedName {
    std::string_view Name;
    std::string_view Kept;
    std::optional<FileIdentity> File;
};
std::optional<RemovedName> ReadSecondNameLine(std::string_view line);

// A copy's lines: its header, naming the folder copied into, and an
// entry's, copied under the name it got there or not copied.
std::string CopyHeaderLine(const std::string& targetPath);
std::string CopiedLine(std::string_view name, std::string_view copyName);
std::string NotCopiedLine(std::string_view name);
// A copy's last line, for the playlist it wrote beside its copies.
std::string PlaylistWrittenLine(std::string_view name, size_t copies);

// The target folder of a copy's header line; nothing for any other line.
std::optional<std::string_view> CopyHeaderTarget(std::string_view line);

// The folder path of a header line; nothing for any other line.
std::optional<std::string_view> HeaderFolder(std::string_view line);

// What a run's line says it did to one file of its folder, in views into
// the line read.
struct RenamedEntry {
    std::string_view Name;                        // as the line shows it, without the numbers shown apart
    int Index = 0;                                // the number given; 0 when the file gave its numbers up for zeros
    std::string_view Number;                      // that number as written, "01" or "001", or the zeros
    std::string_view NumbersBefore;               // as written; empty when the file had the name alone
    std::string_view Separator = NumberSeparator; // between the number given and the name
    std::string_view BeforeSeparator = NumberSeparator; // between the numbers before and the name
    std::optional<FileIdentity> File;             // the file renamed, where the line names it

    std::string OldName() const;
    std::string NewName() const;
};

// What a line that renamed a file, or kept its number, says; nothing for
// any other line.
std::optional<RenamedEntry> ReadRenamedLine(std::string_view line);

// The line without the identity of a file that it ends in.
std::string_view WithoutIdentity(std::string_view line);

// The name of the line of an entry that left its file as it was; nothing
// for any other line.
std::optional<std::string_view> ReadNotRenamedLine(std::string_view line);

// The tag step's lines, after a run's: a file's track set, with what its
// fields held before ("none" where nothing; ID3v1's, APE's and RIFF
// INFO's where they held another value than the main field), or the file
// left as it was, and why; a temporary that a tagging cut short left,
// removed. A script tells them from the rename lines by their "t".
// A tagged file's line ends in the identities of the file before and of
// the one that took its place, " (file 2049:1837261 became 2049:1837270)",
// so that the undo knows the file that a rename line names in its new one.
std::string TaggedLine(std::string_view name, std::string_view track, const TrackFields& before,
    const std::optional<FileIdentity>& was, const std::optional<FileIdentity>& now);
std::string NotTaggedLine(std::string_view name, std::string_view why);
std::string TemporaryRemovedLine(std::string_view name);

// What a line that set a file's track says, in views into the line read.
struct TaggedEntry {
    std::string_view Name;
    std::string_view Track;
    // ID3v1's, APE's and RIFF INFO's as the main field's, where the line names none apart.
    TrackFields Before;
    std::optional<FileIdentity> Was, Now;
};

// What a line that set a file's track says; nothing for any other line.
std::optional<TaggedEntry> ReadTaggedLine(std::string_view line);

// The line is one of the tag step's.
bool IsTagLine(std::string_view line);

// An undo's line for a file whose track fields hold their old values again.
std::string TrackGivenBackLine(std::string_view name, std::string_view track);

// An undo's lines for one entry, in the run's style: the name given back
// from its numbered name; or the number kept, and why.
std::string NameRestoredLine(std::string_view name, std::string_view numbered);
std::string NumberKeptLine(std::string_view name, std::string_view why);
std::string SecondNameGivenBackLine(std::string_view name, std::string_view kept);

// The undo's header for each run it gives back, in the style of the run's.
std::string UndoHeaderLine(const std::string& folderPath);

// The undo's only line when it refuses its log and gives nothing back, and why.
std::string LogRefusedLine(std::string_view why);
