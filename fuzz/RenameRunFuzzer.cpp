// A whole run over any playlist bytes, under every code page the program
// knows (the first byte picks it), in a scratch folder set up afresh for
// each input. The playlist loads as it was written; the log has one line
// per entry with numbers that count up; no file is lost, doubled or
// changed; every name only gains numbers; nothing outside the folder moves.
// A dry run before writes the same log and changes nothing, and the undo of
// the run's log gives every name back.

#include "core/DryRunFileServices.h"
#include "core/Playlist.h"
#include "core/RenameByPlaylist.h"
#include "core/UndoRun.h"

#include "fuzz/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Relative path -> content, which is the relative path it started with.
const std::map<std::string, std::string> StartingFiles = {{"a", "a"}, {"b.mp3", "b.mp3"}, {"01 - a", "01 - a"},
    {".hidden", ".hidden"}, {"sub/inner", "sub/inner"}, {"\x95\\a", "\x95\\a"}};

// The scratch folder holds "music", the folder renamed in, and beside it
// the playlist and a file that must stay as it is.
void ResetScratch(const TempFolder& scratch)
{
    fs::remove_all(scratch.Path() / "music");
    // Were "sub/inner" taken as a path, it would move into "01 - sub".
    fs::create_directories(scratch.Path() / "music/01 - sub");
    for (const auto& [name, content] : StartingFiles)
        scratch.Write("music/" + name, content);
    scratch.Write("outside", "outside");
}

// Returns how many entries got a number.
int CheckLog(const std::vector<std::string>& log, const std::string& folder, std::string_view playlist)
{
    size_t entries = 0;
    for (std::string_view line : SplitLines(playlist))
        entries += IsEntry(line);
    Check(log.size() == 2 + entries, "one log line per entry after the header");
    Check(log[0] == "Renaming inside \"" + folder + "\"" && log[1].empty(), "the header names the folder");

    int renamed = 0;
    for (size_t i = 2; i < log.size(); ++i) {
        const std::string& line = log[i];
        const std::string got = "\" got index " + IndexText(renamed + 1);
        const std::string failed = "\" could not be found or renamed";
        if (line.starts_with("o -> \"") && line.ends_with(got))
            ++renamed;
        else
            Check(line.starts_with("x -> \"") && line.ends_with(failed), "a log line says got or could not");
    }
    return renamed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FileServices& files = FileServicesFor(data[0]);
    const std::string_view playlist(reinterpret_cast<const char*>(data) + 1, size - 1);

    // libFuzzer may end the process without running destructors, so the
    // folder can stay behind under TMPDIR, which tools/fuzz points into the
    // build folder.
    static const TempFolder scratch;
    ResetScratch(scratch);
    scratch.Write("list.m3u", std::string(playlist));
    Check(files.ReadWholeFile(scratch / "list.m3u") == playlist, "the playlist loads as it was written");

    StringListLog dryLog;
    DryRunFileServices dryRun(files);
    RenameByPlaylist(scratch / "list.m3u", scratch / "music", dryLog, dryRun);
    Check(CountNumbers(scratch.Path() / "music", StartingFiles, Numbers::Gained) == 0, "a dry run renames nothing");

    StringListLog log;
    RenameByPlaylist(scratch / "list.m3u", scratch / "music", log, files);
    Check(dryLog.Lines == log.Lines, "a dry run writes the run's log");

    Check(CountNumbers(scratch.Path() / "music", StartingFiles, Numbers::Gained)
            == CheckLog(log.Lines, scratch / "music", playlist),
        "the files gained as many numbers as the log gave");
    CheckNothingOutside(scratch, 2);

    std::string saved;
    for (const auto& line : log.Lines)
        saved += line + "\n";
    scratch.Write("run.log", saved);
    StringListLog undoLog;
    Check(UndoRun(scratch / "run.log", undoLog, files) == UndoResult::GivenBack, "the run's undo gives back all");
    Check(CountNumbers(scratch.Path() / "music", StartingFiles, Numbers::Gained) == 0, "the undo gives every name back");
    fs::remove(scratch.Path() / "run.log");
    return 0;
}
