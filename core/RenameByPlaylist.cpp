#include "core/RenameByPlaylist.h"

#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/ToolsUnt.h"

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

std::string NumberedName(int index, const std::string& name) { return IndexText(index) + " - " + name; }

bool LeavesFolder(std::string_view name)
{
    return name == "." || name == ".." || name.find(PosixSeparator) != std::string_view::npos;
}

bool IsUsableFolder(const std::string& folderPath, FileServices& files)
{
    return files.IsFolder(folderPath) && !files.AnsiCodePage().EndsInLeadByte(folderPath);
}

void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files)
{
    log.Clear();
    if (!files.IsExistingNonFolder(playlistPath) || !IsUsableFolder(folderPath, files)) {
        log.Append(BadParametersLine);
        return;
    }
    const std::string text = files.ReadWholeFile(playlistPath);

    log.Append(HeaderLine(folderPath));
    log.Append("");
    const std::string folder = AddBackslash(folderPath, files.AnsiCodePage());
    int counter = 1;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        const std::string name(EntryFileName(line, files.AnsiCodePage()));
        bool renamed = false;
        if (!LeavesFolder(name) && files.IsVisibleFile(folder + name)
            && files.RenameFile(folder + name, folder + NumberedName(counter, name))) {
            ++counter;
            renamed = true;
        }
        log.Append(renamed ? RenamedLine(name, counter - 1) : NotRenamedLine(name));
    }
}
