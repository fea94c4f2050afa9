#include "core/RenameByPlaylist.h"

#include "core/Playlist.h"
#include "core/ToolsUnt.h"

#include <string_view>

namespace {

// A name that would reach outside the folder: "/" separates folders on
// every system the run serves, and "." or ".." would be the folder itself
// or its parent.
bool LeavesFolder(std::string_view name)
{
    return name == "." || name == ".." || name.find('/') != std::string_view::npos;
}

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

void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files)
{
    log.Clear();
    const CodePage& codePage = files.AnsiCodePage();
    // A folder path ending in a lead byte is refused too: the "\" added after
    // it would become that character's second byte, and the paths built on it
    // would name files beside the folder instead of in it.
    if (!files.IsExistingNonFolder(playlistPath) || !files.IsFolder(folderPath)
        || codePage.EndsInLeadByte(folderPath)) {
        log.Append("Bad parametars, check fields!");
        return;
    }
    const std::string text = files.ReadWholeFile(playlistPath);

    log.Append("Renaming inside \"" + folderPath + "\"");
    log.Append("");
    const std::string folder = AddBackslash(folderPath);
    int counter = 1;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        const std::string name(EntryFileName(line, codePage));
        bool renamed = false;
        if (!LeavesFolder(name) && files.IsVisibleFile(folder + name)
            && files.RenameFile(folder + name, folder + IndexText(counter) + " - " + name)) {
            ++counter;
            renamed = true;
        }
        log.Append(renamed ? "o -> \"" + name + "\" got index " + IndexText(counter - 1)
                           : "x -> \"" + name + "\" could not be found or renamed");
    }
}
