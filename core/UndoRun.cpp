#include "core/UndoRun.h"

#include "core/IndexText.h"
#include "core/LogForm.h"
#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/TagStep.h"
#include "core/ToolsUnt.h"
#include "core/UsableFolder.h"
#include "fileservices/AnsiText.h"
#include "fileservices/PathNames.h"
#include "fileservices/SystemPaths.h"
#include "fileservices/UnicodeText.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace {

struct LoggedRun {
    std::string Folder;
    std::unique_ptr<FolderHold> Hold; // from the folder's check to the undo's end, as the run holds its own
    std::vector<RenamedEntry> Renamed;
    std::vector<RemovedName> Removed; // second names a renumbering took off
    std::vector<TaggedEntry> Tagged;
    // Of each renamed entry: its line, read in the code page, is UTF-8 beyond
    // ASCII, as a log re-saved as UTF-8 without its mark is on Windows.
    std::vector<bool> MaybeUtf8;
    int Numbered = 0; // the number of the last entry that has one
    int Digits = 0;   // as many as its first number has
};

// A run's next line counts its numbers up from the first, which any may
// be, all with the fewest digits that the first one has; one that gave its
// numbers up counts none.
bool NumbersOn(LoggedRun& run, const RenamedEntry& entry)
{
    if (entry.Index == 0)
        return true;
    if (run.Numbered == 0)
        run.Digits = static_cast<int>(entry.Number.size());
    else if (entry.Index != run.Numbered + 1)
        return false;
    run.Numbered = entry.Index;
    return entry.Number == IndexText(entry.Index, run.Digits);
}

// Both paths name one place in the same words, but for the file system's
// letter case and a separator at the end.
bool IsSamePath(std::string_view a, std::string_view b, FileServices& files)
{
    const auto withoutEnd = [&files](std::string_view path) {
        while (path.size() > 1 && IsFolderSeparator(files.AnsiCodePage().LastCharacter(path)))
            path.remove_suffix(1);
        return files.NameKey(std::string(path));
    };
    return withoutEnd(a) == withoutEnd(b);
}

// The runs a log holds, with their folders held, or the reason it is none.
struct ReadLog {
    std::vector<LoggedRun> Runs;
    std::string Fault;
    bool HoldsZeroByte = false;
    std::deque<std::string> Lines; // those the runs' entries view, as the log's text goes by
};

// A log refused, and why.
ReadLog Refusal(const std::string& why, bool holdsZeroByte = false)
{
    ReadLog read;
    read.Fault = LogRefusedLine(why);
    read.HoldsZeroByte = holdsZeroByte;
    return read;
}

// Every line must be one the run writes, in the order it writes them: a
// refused run's one line, or a header, its empty line and the entries'
// lines. Empty lines may only end the text, as an editor may leave them.
// A folder must be named by its absolute path, as the command writes it,
// so that no other folder can be meant, and be there. The lines are read
// as they come, and the first that is none ends the reading.
ReadLog ReadRuns(const std::string& logPath, LineReader& lines, LogForm form, FileServices& files, bool takesTags)
{
    const CodePage& codePage = files.AnsiCodePage();
    ReadLog read;
    bool refusedRun = false;
    bool inRun = false;        // after a header, before a refused run's line
    bool headerEnded = true;   // the empty line after the last header came
    int firstEmptyLine = 0;    // of those after the last line that is not empty
    int number = 0;
    const auto notALogLine = [&logPath](int line) {
        return Refusal("line " + std::to_string(line) + " of \"" + logPath + "\" is not a line of a run's log");
    };
    // An 8-bit log's line in the system's text; one the code page can't
    // read names no file the run renamed, and stays as it is. An entry's
    // line names it as the run parted the list, in the code page.
    const bool convert = form == LogForm::EightBit && !EightBitTextIsSystemText();
    const CodePage textCodePage = convert ? EightBitCodePage() : codePage;
    std::string converted;
    for (std::string_view line; lines.Next(line);) {
        ++number;
        const std::string_view asWritten = line;
        if (convert)
            if (auto inSystemText = EightBitToSystem(line))
                line = converted = std::move(*inSystemText);
        // A text ends at its first zero byte: a log cut there would give
        // back only the files before it.
        if (line.find('\0') != std::string_view::npos)
            return Refusal("\"" + logPath + "\" holds a zero byte, which no run's log does", true);
        if (!headerEnded) {
            if (!line.empty())
                return notALogLine(number);
            headerEnded = true;
            continue;
        }
        if (line.empty()) {
            firstEmptyLine = firstEmptyLine ? firstEmptyLine : number;
            continue;
        }
        if (firstEmptyLine)
            return notALogLine(firstEmptyLine);
        if (CopyHeaderTarget(line))
            return Refusal("\"" + logPath + "\" is a copy's log: its copies are new files, "
                           "and the files copied never changed");
        if (const auto header = HeaderFolder(line)) {
            // A path longer than the system takes names no folder: it is
            // never copied into paths or messages.
            if (header->size() > LongestPathInBytes())
                return notALogLine(number);
            const std::string folder(*header);
            if (!IsAbsolutePath(folder))
                return Refusal("\"" + folder + "\" is not an absolute path");
            // The run logged the folder's path as the system resolved it: one
            // that resolves to another now, as a link put in its place does,
            // is not the folder the run worked in.
            UsableFolder usable = HoldUsableFolder(folder, files, true);
            if (!usable.Hold)
                return Refusal("\"" + folder + "\" is not a folder");
            if (!IsSamePath(usable.Path, folder, files))
                return Refusal("\"" + folder + "\" is now \"" + usable.Path + "\", not the folder logged");
            read.Runs.push_back({folder, std::move(usable.Hold), {}, {}, {}, {}});
            inRun = true;
            headerEnded = false;
            continue;
        }
        if (line == BadParametersLine) {
            refusedRun = true;
            inRun = false;
            continue;
        }
        // A tag line's file is one the run numbered; those of the files
        // left untagged and of temporaries removed name nothing to give back.
        if (takesTags && inRun && IsTagLine(line)) {
            const std::string& kept = read.Lines.emplace_back(line);
            const auto tagged = ReadTaggedLine(kept);
            if (tagged && IsBareName(tagged->Name, codePage)
                && tagged->Name.size() <= read.Runs.back().Hold->LongestNameInBytes())
                read.Runs.back().Tagged.push_back(*tagged);
            else
                read.Lines.pop_back();
            continue;
        }
        // A name the run renamed stands in its folder, and is no longer,
        // with its numbers or without, than the folder's file system takes;
        // the name alone is measured first, so that one too long for the
        // folder is never copied into its numbered forms. One it passed
        // over is an entry's file name.
        // Kept while the run's entries view it, and dropped if it is none.
        const std::string& kept = read.Lines.emplace_back(line);
        const auto entry = ReadRenamedLine(kept);
        const auto fits = [&read](std::string_view name) {
            return name.size() <= read.Runs.back().Hold->LongestNameInBytes();
        };
        const bool renamedEntry = inRun && entry && IsBareName(entry->Name, codePage) && fits(entry->Name)
            && fits(entry->OldName()) && fits(entry->NewName()) && NumbersOn(read.Runs.back(), *entry);
        if (renamedEntry) {
            read.Runs.back().Renamed.push_back(*entry);
            read.Runs.back().MaybeUtf8.push_back(convert && !IsAscii(asWritten) && IsUtf8(asWritten));
            continue;
        }
        const auto removed = inRun && !entry ? ReadSecondNameLine(kept) : std::nullopt;
        if (removed && IsBareName(removed->Name, codePage) && IsBareName(removed->Kept, codePage) && fits(removed->Name)
            && fits(removed->Kept)) {
            read.Runs.back().Removed.push_back(*removed);
            continue;
        }
        read.Lines.pop_back();
        const auto passedOver = entry ? std::nullopt : ReadNotRenamedLine(asWritten);
        const std::string passedOverName = passedOver ? LineBreaksOf(*passedOver) : std::string();
        if (!inRun || !passedOver || EntryFileName(passedOverName, textCodePage) != passedOverName)
            return notALogLine(number);
    }
    if (read.Runs.empty() && !refusedRun)
        read.Fault = LogRefusedLine("\"" + logPath + "\" logs no run");
    return read;
}

// How a run's lines are given back: by the identities they name while those
// still find their files; by their names alone where they name none (a log
// from before they did), or where a disk mounted anew gave every file another
// (FAT and exFAT number them afresh) and no line's old name is another's
// numbered name. Names that run into each other, as a swap's or a chain's
// do, stand the same after the run and after its undo, and by names alone
// would go back to the wrong files: none is given back then.
enum class GivenBackBy { Identity, Name, Nothing };

GivenBackBy HowGivenBack(FolderHold& folder, const std::vector<RenamedEntry>& renamed)
{
    const bool named = std::ranges::any_of(renamed, [](const RenamedEntry& entry) { return entry.File.has_value(); });
    const bool found = std::ranges::any_of(renamed, [&](const RenamedEntry& entry) {
        return entry.File
            && (folder.IdentityOf(entry.NewName()) == entry.File || folder.IdentityOf(entry.OldName()) == entry.File);
    });
    if (found)
        return GivenBackBy::Identity;
    std::set<std::string> numbered;
    for (const RenamedEntry& entry : renamed)
        numbered.insert(entry.NewName());
    const bool chained = std::ranges::any_of(renamed, [&](const RenamedEntry& entry) {
        return entry.OldName() != entry.NewName() && numbered.contains(entry.OldName());
    });
    return named && chained ? GivenBackBy::Nothing : GivenBackBy::Name;
}

// Gives one file its old name back, if it can without replacing anything;
// one that kept its number has it. Where the line names its file, and the
// identities hold, only that file is given back: another at its numbered
// name was given back already, as a swap's files are, or came in its place.
bool GiveBack(FolderHold& folder, const RenamedEntry& entry, GivenBackBy by, bool maybeUtf8, RunLog& log)
{
    const std::string numbered = entry.NewName();
    const std::string name = entry.OldName();
    if (name == numbered)
        return true;
    if (by == GivenBackBy::Nothing) {
        log.Append(NumberKeptLine(name, "no file of the run is the one its line names, and by names alone the "
                                        "run's files could go back to one another's names"));
        return false;
    }
    if (!folder.IsVisibleFile(numbered)) {
        log.Append(NumberKeptLine(name, "\"" + numbered + "\" is gone"
                + (maybeUtf8 ? "; a log saved as UTF-8 is read so only with its mark (UTF-8 with BOM)" : "")));
        return false;
    }
    if (by == GivenBackBy::Identity && entry.File && folder.IdentityOf(numbered) != entry.File) {
        log.Append(NumberKeptLine(name, "\"" + numbered + "\" is another file now"));
        return false;
    }
    if (const FileResult renamed = folder.Rename(numbered, name); !renamed) {
        const bool taken = renamed.Done == FileResult::Outcome::Taken;
        log.Append(NumberKeptLine(name, taken ? "the name is taken" : "\"" + numbered + "\" could not be renamed"));
        return false;
    }
    log.Append(NameRestoredLine(name, numbered));
    return true;
}

// Gives a file a second name back that a renumbering took off it, once its
// other name is given back: the name the file kept then.
bool GiveBack(FolderHold& folder, const RemovedName& removed, GivenBackBy by, RunLog& log)
{
    const std::string kept(removed.Kept), name(removed.Name);
    if (!folder.IsVisibleFile(kept)) {
        log.Append(NumberKeptLine(name, "\"" + kept + "\" is gone"));
        return false;
    }
    if (by == GivenBackBy::Identity && removed.File && folder.IdentityOf(kept) != removed.File) {
        log.Append(NumberKeptLine(name, "\"" + kept + "\" is another file now"));
        return false;
    }
    if (const FileResult linked = folder.Link(kept, name); !linked) {
        const bool taken = linked.Done == FileResult::Outcome::Taken;
        log.Append(NumberKeptLine(name, taken ? "the name is taken" : "\"" + kept + "\" could not be given it"));
        return false;
    }
    log.Append(SecondNameGivenBackLine(name, kept));
    return true;
}

// A file that took another's place, by the identity the log gave the one
// it replaced and its own.
using Followed = std::vector<std::pair<FileIdentity, FileIdentity>>;

// Gives a file's track fields their old values back, where its name holds
// still the file the tag step wrote, or one that has them already, as an
// undo cut short leaves it. That file took the place of the one the run
// renamed: the file the name holds now is followed from the one it replaced.
bool GiveTrackBack(FolderHold& folder, const TaggedEntry& entry, TrackTags& tags, Followed& followed, RunLog& log)
{
    const bool tagged = !entry.Now || folder.IdentityOf(entry.Name) == entry.Now;
    const TagOutcome outcome
        = tagged ? tags.Tag(folder, entry.Name, entry.Before) : tags.Foresee(folder, entry.Name, entry.Before);
    if (outcome.What == TagOutcome::Done::Refused) {
        log.Append(NotTaggedLine(entry.Name, outcome.Reason));
        return false;
    }
    if (!tagged && outcome.What != TagOutcome::Done::Unchanged) {
        log.Append(NotTaggedLine(entry.Name, Joined({"\"", entry.Name, "\" is another file now"})));
        return false;
    }
    if (entry.Was)
        if (const auto now = folder.IdentityOf(entry.Name))
            followed.emplace_back(*entry.Was, *now);
    log.Append(TrackGivenBackLine(entry.Name, entry.Before.Main));
    return true;
}

// The rename lines that name a file replaced name the one that took its
// place: each by the identity its line gives, once all are followed, as a
// file made now may have the number of one the log names.
void Follow(std::vector<LoggedRun>& runs, const Followed& followed)
{
    const auto follow = [&followed](std::optional<FileIdentity>& file) {
        for (const auto& [was, now] : followed)
            if (file == was) {
                file = now;
                return;
            }
    };
    for (LoggedRun& run : runs) {
        for (RenamedEntry& renamed : run.Renamed)
            follow(renamed.File);
        for (RemovedName& removed : run.Removed)
            follow(removed.File);
    }
}

} // namespace

UndoResult UndoRun(const std::string& logPath, RunLog& log, FileServices& files, TrackTags* tags)
{
    log.Clear();
    if (!files.IsExistingNonFolder(logPath)) {
        log.Append(LogRefusedLine("\"" + logPath + "\" is not a file"));
        return UndoResult::Refused;
    }
    const std::unique_ptr<TextPieces> pieces = files.OpenText(logPath, EndingZero::Kept);
    std::string_view first = pieces->Next();
    // An editor may put a UTF-8 byte-order mark before the window's log
    // pasted into it, and the command writes one before a Unicode list's
    // log on Windows: there such a log is UTF-8, any other 8-bit text. On
    // POSIX systems every log is the system's text.
    // A UTF-16 log, as Notepad's "Unicode" saves one, is none a run writes.
    if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
        log.Append(LogRefusedLine("\"" + logPath + "\" is UTF-16, which no run's log is: save it as UTF-8 with a mark"));
        return UndoResult::Refused;
    }
    const bool marked = first.starts_with(Utf8Mark);
    if (marked)
        first.remove_prefix(Utf8Mark.size());
    const LogForm form = marked && !EightBitTextIsSystemText() ? LogForm::Utf8 : LogForm::EightBit;
    FormedLog formed(log);
    formed.SetForm(form);
    LineReader lines(first, *pieces, SIZE_MAX);
    ReadLog read = ReadRuns(logPath, lines, form, files, tags != nullptr);
    if (!read.Fault.empty()) {
        formed.Append(read.Fault);
        return read.HoldsZeroByte ? UndoResult::HoldsZeroByte : UndoResult::Refused;
    }

    bool allGivenBack = true;
    for (auto run = read.Runs.rbegin(); run != read.Runs.rend(); ++run) {
        formed.Append(UndoHeaderLine(run->Folder));
        formed.Append("");
        FolderHold& folder = *run->Hold;
        if (!run->Tagged.empty()) {
            RemoveLeftTemporaries(folder, *tags, formed);
            Followed followed;
            for (auto entry = run->Tagged.rbegin(); entry != run->Tagged.rend(); ++entry)
                allGivenBack = GiveTrackBack(folder, *entry, *tags, followed, formed) && allGivenBack;
            Follow(read.Runs, followed);
        }
        const GivenBackBy by = HowGivenBack(folder, run->Renamed);
        for (size_t i = run->Renamed.size(); i-- > 0;)
            allGivenBack = GiveBack(folder, run->Renamed[i], by, run->MaybeUtf8[i], formed) && allGivenBack;
        // A renumbering takes second names off before it renames anything.
        for (auto removed = run->Removed.rbegin(); removed != run->Removed.rend(); ++removed)
            allGivenBack = GiveBack(folder, *removed, by, formed) && allGivenBack;
    }
    return allGivenBack ? UndoResult::GivenBack : UndoResult::NotAllGivenBack;
}
