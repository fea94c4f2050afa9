#include "core/RenameByPlaylist.h"

#include "core/EntryFinder.h"
#include "core/FolderRenamer.h"
#include "core/LogForm.h"
#include "core/Playlist.h"
#include "core/Renumbering.h"
#include "core/RunLogLines.h"
#include "core/Spellings.h"
#include "core/TagStep.h"
#include "core/UsableFolder.h"
#include "fileservices/SystemPaths.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Fault = EntryReason::Fault;

int DigitsFor(const PlaylistText& playlist, const NumberingOptions& options)
{
    return options.Digits == DigitsOfTheCount
        ? DigitsOfCount(static_cast<size_t>(options.Start) + EntryCount(playlist.Text, playlist.Ends) - 1)
        : options.Digits;
}

// Where the log takes reasons, what it says of an entry not in the folder:
// that an earlier entry of the run numbered its name, or that it stands
// there only with numbers, as after a first run. The folder is listed once,
// at the first entry not in it; the names numbered are no more than the
// numbers a run gives.
class NotThereReasons {
public:
    explicit NotThereReasons(const FolderHold& hold) : Hold(hold) {}

    void Numbered(std::string_view name, std::string_view numbered, size_t line)
    {
        ByName.try_emplace(std::string(name), std::string(numbered), line);
    }

    void Tell(std::string_view written, EntryReason& why)
    {
        if (why.Why != Fault::NotInFolder)
            return;
        if (const auto earlier = ByName.find(std::string(written)); earlier != ByName.end()) {
            why = {Fault::NumberedAlready, earlier->second.first, std::to_string(earlier->second.second)};
            return;
        }
        if (!Listed) {
            Listed.emplace();
            for (std::string& name : Hold.Names())
                if (const size_t numbers = NumberPrefixLength(name); numbers > 0)
                    (*Listed)[name.substr(numbers)].push_back(std::move(name));
        }
        const auto there = Listed->find(std::string(written));
        if (there == Listed->end())
            return;
        std::vector<std::string>& numbered = there->second;
        std::sort(numbered.begin(), numbered.end());
        why = {Fault::ThereNumbered, numbered.front(), numbered.size() > 1 ? std::to_string(numbered.size() - 1) : ""};
    }

private:
    const FolderHold& Hold;
    std::unordered_map<std::string, std::pair<std::string, size_t>> ByName;
    std::optional<std::unordered_map<std::string, std::vector<std::string>>> Listed;
};

void NumberInOrder(const Entries& entries, EntryFinder& finder, FolderRenamer& renamer, const FolderHold& hold,
    int start, RunLog& log)
{
    int counter = start;
    const auto isThere = [&renamer](std::string_view name) { return renamer.IsThere(name); };
    const auto whyNot = [&renamer](std::string_view name) { return renamer.WhyNotThere(name); };
    std::optional<NotThereReasons> reasons;
    if (log.TakesReasons())
        reasons.emplace(hold);
    for (const Entry entry : entries) {
        EntryReason why{Fault::NoNumberLeft};
        const auto found = counter <= HighestNumber ? finder.Find(entry, why, isThere, whyNot) : std::nullopt;
        const std::string_view numbered = found ? renamer.Numbered(counter, *found) : std::string_view();
        if (found && renamer.Move(*found, numbered, why)) {
            if (reasons)
                reasons->Numbered(*found, numbered, entry.LineNumber);
            log.Append(RenamedLine(*found, counter, renamer.Digits, renamer.Separator));
            log.AppendNumbered(numbered, counter++);
            continue;
        }
        const std::string_view written = finder.Written(entry.FileName);
        if (reasons)
            reasons->Tell(written, why);
        LogNotNumbered(log, written, why);
    }
}

// The run's log, passed on, keeping every file its lines number for the
// tag step, the files that kept their numbers too.
class NumberedFilesLog final : public ForwardingRunLog {
public:
    using ForwardingRunLog::ForwardingRunLog;

    void AppendNumbered(std::string_view name, int number) override { Files.push_back({std::string(name), number}); }

    std::vector<NumberedFile> Files;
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
    // The tag step asks again of the files the entries find.
    if (options.Tags)
        folder.Hold->KeepStamps();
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

    const std::string header = HeaderLine(folder.Path);
    const LogForm form = LogFormFor(encoding, header);
    FormedLog formed(log);
    formed.SetForm(form);
    formed.Append(header);
    formed.Append("");
    const CodePage& codePage = files.AnsiCodePage();
    const size_t longestName = folder.Hold->LongestNameInBytes();
    Spellings names(encoding, codePage, longestName);
    FolderRenamer renamer(*folder.Hold, DigitsFor(playlist, options), options.Separator);
    EntryFinder finder(names, codePage, form);
    NumberedFilesLog numbered(formed);
    RunLog& entryLog = options.Tags ? numbered : static_cast<RunLog&>(formed);
    if (options.RemoveNumbers)
        RemoveNumbers(playlist, finder, renamer, *folder.Hold, formed);
    else if (options.Renumber)
        Renumber(playlist, finder, renamer, *folder.Hold, options.Start, entryLog);
    else if (whole)
        NumberInOrder(Entries(playlist.Text, names.TextCodePage(), playlist.Ends), finder, renamer, *folder.Hold,
            options.Start, entryLog);
    else
        NumberInOrder(Entries(first, *pieces, names.TextCodePage(),
                          std::max(LongestPathInBytes(), LongestSpeltInto(longestName)), playlist.Ends),
            finder, renamer, *folder.Hold, options.Start, entryLog);
    if (options.Tags)
        TagNumbered(*folder.Hold, numbered.Files, *options.Tags, formed);
    if (const auto zero = pieces->ZeroBeforeText())
        formed.AppendZeroEnd(*zero);
    return RunRefusal::None;
}
