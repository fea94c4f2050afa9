#include "core/RenameByPlaylist.h"

#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/UsableFolder.h"

namespace {

// Finds an entry's file in the folder and gives it its number. The paths
// are built in the same two strings from entry to entry, so that an entry
// takes next to no new memory.
class Numbering {
public:
    Numbering(FileServices& files, std::string folder) : Files(files), Folder(std::move(folder)) {}

    bool Give(std::string_view name, int number)
    {
        Source.assign(Folder).append(name);
        if (!Files.IsVisibleFile(Source))
            return false;
        Target.assign(Folder).append(NumberedName(number, name));
        return Files.RenameFile(Source, Target);
    }

private:
    FileServices& Files;
    const std::string Folder;
    std::string Source;
    std::string Target;
};

} // namespace

void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files)
{
    log.Clear();
    const auto hold = files.IsExistingNonFolder(playlistPath) ? HoldUsableFolder(folderPath, files) : nullptr;
    if (!hold) {
        log.Append(BadParametersLine);
        return;
    }
    const std::string text = files.ReadWholeFile(playlistPath);

    log.Append(HeaderLine(folderPath));
    log.Append("");
    Numbering numbering(files, hold->Prefix());
    // A longer name can't be in the folder: it gets its line, and no path
    // is built from it.
    const size_t longestName = hold->LongestNameInBytes();
    int counter = 1;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        const std::string_view name = EntryFileName(line, files.AnsiCodePage());
        const bool renamed =
            name.size() <= longestName && IsBareName(name, files.AnsiCodePage()) && numbering.Give(name, counter);
        if (renamed)
            ++counter;
        log.Append(renamed ? RenamedLine(name, counter - 1) : NotRenamedLine(name));
    }
}
