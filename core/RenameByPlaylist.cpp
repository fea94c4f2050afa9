#include "core/RenameByPlaylist.h"

#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/ToolsUnt.h"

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

std::string IndexText(int n)
{
    if (n < 0)
        return "00";
    // Padded in place: "0" + text trips a false -Wrestrict in GCC 12's -O3.
    std::string text = std::to_string(n);
    if (n < 10)
        text.insert(text.begin(), '0');
    return text;
}

std::string NumberedName(int index, std::string_view name) { return Joined({IndexText(index), " - ", name}); }

bool LeavesFolder(std::string_view name)
{
    return name == "." || name == ".." || name.find(PosixSeparator) != std::string_view::npos;
}

std::unique_ptr<FolderHold> HoldUsableFolder(const std::string& folderPath, FileServices& files)
{
    if (!files.IsFolder(folderPath) || files.AnsiCodePage().EndsInLeadByte(folderPath))
        return nullptr;
    return files.HoldFolder(AddBackslash(folderPath, files.AnsiCodePage()));
}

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
    Numbering numbering(files, AddBackslash(folderPath, files.AnsiCodePage()));
    // A longer name can't be in the folder: it gets its line, and no path
    // is built from it.
    const size_t longestName = hold->LongestFileName();
    int counter = 1;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        const std::string_view name = EntryFileName(line, files.AnsiCodePage());
        const bool renamed =
            name.size() <= longestName && !LeavesFolder(name) && numbering.Give(name, counter);
        if (renamed)
            ++counter;
        log.Append(renamed ? RenamedLine(name, counter - 1) : NotRenamedLine(name));
    }
}
