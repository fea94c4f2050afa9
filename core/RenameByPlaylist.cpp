#include "core/RenameByPlaylist.h"

#include "core/EntryFinder.h"
#include "core/FolderRenamer.h"
#include "core/LogForm.h"
#include "core/Playlist.h"
#include "core/Renumbering.h"
#include "core/RunLogLines.h"
#include "core/Spellings.h"
#include "core/UsableFolder.h"
#include "fileservices/SystemPaths.h"

#include <algorithm>
#include <optional>

namespace {

using Fault = EntryReason::Fault;

int DigitsFor(const PlaylistText& playlist, const NumberingOptions& options)
{
    return options.Digits == DigitsOfTheCount ? DigitsOfCount(EntryCount(playlist.Text)) : options.Digits;
}

void NumberInOrder(const Entries& entries, EntryFinder& finder, FolderRenamer& renamer, RunLog& log)
{
    int counter = 1;
    const auto isThere = [&renamer](std::string_view name) { return renamer.IsThere(name); };
    const auto whyNot = [&renamer](std::string_view name) { return renamer.WhyNotThere(name); };
    for (const Entry entry : entries) {
        EntryReason why{Fault::NoNumberLeft};
        const auto found = counter <= HighestNumber ? finder.Find(entry, why, isThere, whyNot) : std::nullopt;
        if (found && renamer.Move(*found, renamer.Numbered(counter, *found), why))
            log.Append(RenamedLine(*found, counter++, renamer.Digits));
        else
            LogNotNumbered(log, finder.Written(entry.FileName), why);
    }
}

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
    const bool whole = options.Renumber || options.Digits == DigitsOfTheCount;
    const std::unique_ptr<TextPieces> pieces = files.OpenText(playlistPath);
    const PlaylistText playlist = whole ? DecodedPlaylist(std::move(*pieces).Whole(), playlistPath) : PlaylistText{};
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
    FolderRenamer renamer(*folder.Hold, DigitsFor(playlist, options));
    EntryFinder finder(names, codePage, form);
    if (options.Renumber)
        Renumber(playlist, finder, renamer, *folder.Hold, formed);
    else if (whole)
        NumberInOrder(Entries(playlist.Text, names.TextCodePage()), finder, renamer, formed);
    else
        NumberInOrder(Entries(first, *pieces, names.TextCodePage(),
                          std::max(LongestPathInBytes(), LongestSpeltInto(longestName))),
            finder, renamer, formed);
    return RunRefusal::None;
}
