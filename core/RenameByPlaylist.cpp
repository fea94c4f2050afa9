#include "core/RenameByPlaylist.h"

#include "core/EntryFinder.h"
#include "core/FolderRenamer.h"
#include "core/Playlist.h"
#include "core/Renumbering.h"
#include "core/RunLogLines.h"
#include "core/Spellings.h"
#include "core/TagStep.h"
#include "core/UsableFolder.h"
#include "fileservices/SystemPaths.h"

#include <algorithm>
#include <optional>

namespace {

using Fault = EntryReason::Fault;

int DigitsFor(const PlaylistText& playlist, const NumberingOptions& options)
{
    return options.Digits == DigitsOfTheCount
        ? DigitsOfCount(static_cast<size_t>(options.Start) + EntryCount(playlist.Text, playlist.Ends) - 1)
        : options.Digits;
}

void NumberInOrder(const Entries& entries, EntryFinder& finder, FolderRenamer& renamer, int start, RunLog& log)
{
    int counter = start;
    const auto isThere = [&renamer](std::string_view name) { return renamer.IsThere(name); };
    const auto whyNot = [&renamer](std::string_view name) { return renamer.WhyNotThere(name); };
    for (const Entry entry : entries) {
        EntryReason why{Fault::NoNumberLeft};
        const auto found = counter <= HighestNumber ? finder.Find(entry, why, isThere, whyNot) : std::nullopt;
        if (found && renamer.Move(*found, renamer.Numbered(counter, *found), why))
            log.Append(RenamedLine(*found, counter++, renamer.Digits, renamer.Separator));
        else
            LogNotNumbered(log, finder.Written(entry.FileName), why);
    }
}

// The run's log, passed on, keeping every file its lines number for the
// tag step, the files that kept their numbers too.
class NumberedFilesLog final : public RunLog {
public:
    explicit NumberedFilesLog(RunLog& log) : Log(log) {}

    void Clear() override { Log.Clear(); }
    void Append(std::string line) override
    {
        if (const auto entry = ReadRenamedLine(line); entry && entry->Index > 0)
            Files.push_back({entry->NewName(), entry->Index});
        Log.Append(std::move(line));
    }
    void AppendReason(std::string_view name, const EntryReason& reason) override { Log.AppendReason(name, reason); }

    std::vector<NumberedFile> Files;

private:
    RunLog& Log;
};

} // namespace

RunRefusal RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files, const NumberingOptions& options)
{
    log.Clear();
    RunRefusal refusal = PlaylistRefusal(playlistPath, files);
    UsableFolder folder;
    if (refusal == RunRefusal::None) {
        folder = HoldUsableFolder(folderPath, files, options.LogAbsoluteFolder);
        refusal = folder.Refusal;
    }
    if (refusal != RunRefusal::None) {
        log.Append(BadParametersLine);
        return refusal;
    }
    // A renumbering and the digits of the count need every entry first;
    // fixed digits take the entries as they come, from a pipe that never
    // ends too, keeping no more of a line than the longest path, or than a
    // name any of whose spellings fits the folder.
    const bool whole = options.Renumber || options.RemoveNumbers || options.Digits == DigitsOfTheCount;
    const std::unique_ptr<TextPieces> pieces
        = files.OpenText(playlistPath, options.Ends == LineEnd::ZeroBytes ? EndingZero::None : EndingZero::Dropped);
    PlaylistText playlist = whole ? DecodedPlaylist(std::move(*pieces).Whole(), playlistPath) : PlaylistText{};
    playlist.Ends = options.Ends;
    std::string_view first = whole ? std::string_view() : pieces->Next();
    std::string converted;
    const PlaylistEncoding encoding = whole ? playlist.Encoding : DecodedStart(first, playlistPath, converted);

    log.Append(HeaderLine(folder.Path));
    log.Append("");
    const CodePage& codePage = files.AnsiCodePage();
    const size_t longestName = folder.Hold->LongestNameInBytes();
    Spellings names(encoding, codePage, longestName);
    FolderRenamer renamer(*folder.Hold, DigitsFor(playlist, options), options.Separator);
    EntryFinder finder(names, codePage);
    NumberedFilesLog numbered(log);
    RunLog& entryLog = options.Tags ? numbered : log;
    if (options.RemoveNumbers)
        RemoveNumbers(playlist, finder, renamer, *folder.Hold, log);
    else if (options.Renumber)
        Renumber(playlist, finder, renamer, *folder.Hold, options.Start, entryLog);
    else if (whole)
        NumberInOrder(
            Entries(playlist.Text, names.TextCodePage(), playlist.Ends), finder, renamer, options.Start, entryLog);
    else
        NumberInOrder(Entries(first, *pieces, names.TextCodePage(),
                          std::max(LongestPathInBytes(), LongestSpeltInto(longestName)), playlist.Ends),
            finder, renamer, options.Start, entryLog);
    if (options.Tags)
        TagNumbered(*folder.Hold, numbered.Files, *options.Tags, log);
    if (const auto zero = pieces->ZeroBeforeText())
        log.AppendZeroEnd(*zero);
    return RunRefusal::None;
}
