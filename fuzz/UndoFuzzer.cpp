// An undo of any log text, under every code page the program knows (the
// first byte picks it), over a scratch folder set up afresh for each input,
// with numbered files in it. No file is lost, doubled or changed; every
// name only loses numbers, one for each name given back, or where the log
// renumbered changes only in its numbers; a refused log changes nothing, in
// one line; nothing outside the folder moves.

#include "core/UndoRun.h"

#include "fuzz/FolderChecks.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// Relative path -> content, which is the relative path it started with.
// Windows holds no "\" in a name.
const std::map<std::string, std::string> StartingFiles = {{"a", "a"}, {"01 - a", "01 - a"},
    {"02 - 01 - b.mp3", "02 - 01 - b.mp3"}, {"01 - .hidden", "01 - .hidden"}, {"sub/01 - inner", "sub/01 - inner"},
#ifndef _WIN32
    {"01 - \x95\\a", "01 - \x95\\a"},
#endif
    {"001 - c", "001 - c"}, {"02 - c", "02 - c"}, {"00 - d", "00 - d"}};

void ResetScratch(const TempFolder& scratch)
{
    fs::remove_all(scratch.Path() / "music");
    for (const auto& [name, content] : StartingFiles)
        scratch.Write("music/" + name, content);
    scratch.Write("outside", "outside");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FileServices& files = FileServicesFor(data[0]);

    // As in the run fuzzer, the folder may stay behind under TMPDIR.
    static const TempFolder scratch;
    ResetScratch(scratch);
    // The inputs call the folder "music"; the log names it by its full path.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string folder = scratch / "music";
    for (size_t at = text.find("music"); at != std::string::npos; at = text.find("music", at + folder.size()))
        text.replace(at, 5, folder);
    scratch.Write("saved.log", text);
    const auto before = Beside(scratch, "music");
    const auto folderBefore = scratch.Listing();

    StringListLog log;
    const UndoResult result = UndoRun(scratch / "saved.log", log, files);

    int givenBack = 0, notGivenBack = 0;
    for (const auto& line : log.Lines) {
        givenBack += line.starts_with("o -> \"");
        notGivenBack += line.starts_with("x -> \"");
    }
    // A renumbering's undo gives numbers back in place of others.
    const bool renumbered = text.find(" instead of ") != std::string::npos
        || text.find("\" gave up index ") != std::string::npos;
    const int lost = CountNumbers(scratch.Path() / "music", StartingFiles, renumbered ? Numbers::Changed : Numbers::Lost);
    Check(renumbered || lost == givenBack, "one number is gone for each name given back");
    Check(result != UndoResult::Refused || (scratch.Listing() == folderBefore && log.Lines.size() == 1),
        "a refused log changes nothing");
    Check((result == UndoResult::NotAllGivenBack) == (notGivenBack > 0), "some not given back, all said");
    Check(Beside(scratch, "music") == before, "nothing outside the folder moves");
    return 0;
}
