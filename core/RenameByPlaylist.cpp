#include "core/RenameByPlaylist.h"

#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/UsableFolder.h"

namespace {

// Finds an entry's file in the folder and gives it its number. The paths
// are built in the same two strings from entry to entry, so that an entry
// takes next to no new memory. A name longer than the folder's file system
// takes can't be there, nor be given: no path is built from it, and a dry
// run knows it as the run does.
class Numbering {
public:
    Numbering(FileServices& files, std::string folder, size_t longestName)
        : Files(files), Folder(std::move(folder)), LongestName(longestName)
    {
    }

    bool Give(std::string_view name, int number)
    {
        if (name.size() > LongestName)
            return false;
        Source.assign(Folder).append(name);
        if (!Files.IsVisibleFile(Source))
            return false;
        const std::string numbered = NumberedName(number, name);
        if (numbered.size() > LongestName)
            return false;
        Target.assign(Folder).append(numbered);
        return Files.RenameFile(Source, Target);
    }

private:
    FileServices& Files;
    const std::string Folder;
    const size_t LongestName;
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
    Numbering numbering(files, hold->Prefix(), hold->LongestNameInBytes());
    int counter = 1;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        const std::string_view name = EntryFileName(line, files.AnsiCodePage());
        const bool renamed = IsBareName(name, files.AnsiCodePage()) && numbering.Give(name, counter);
        if (renamed)
            ++counter;
        log.Append(renamed ? RenamedLine(name, counter - 1) : NotRenamedLine(name));
    }
}
