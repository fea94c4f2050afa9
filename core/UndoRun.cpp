#include "core/UndoRun.h"

#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/UsableFolder.h"

#include <memory>
#include <vector>

namespace {

struct LoggedRun {
    std::string Folder;
    std::vector<RenamedEntry> Renamed;
    std::unique_ptr<FolderHold> Hold;
};

// The runs a log holds, or the reason it is none: every line but empty ones
// must be one the run writes, in the order it writes them.
struct ReadLog {
    std::vector<LoggedRun> Runs;
    std::string Fault;
};

ReadLog ReadRuns(const std::string& logPath, std::string_view text, const CodePage& codePage)
{
    ReadLog read;
    bool refusedRun = false;
    bool inRun = false; // after a header, before a refused run's line
    int number = 0;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        ++number;
        if (line.empty())
            continue;
        if (const auto folder = HeaderFolder(line)) {
            read.Runs.push_back({*folder, {}, nullptr});
            inRun = true;
            continue;
        }
        if (line == BadParametersLine) {
            refusedRun = true;
            inRun = false;
            continue;
        }
        const auto entry = ReadRenamedLine(line);
        // A name the run renamed stands in its folder; its numbers count up
        // from 01.
        const bool renamedEntry = inRun && entry && IsBareName(entry->Name, codePage)
            && entry->Index == static_cast<int>(read.Runs.back().Renamed.size()) + 1;
        if (renamedEntry)
            read.Runs.back().Renamed.push_back(*entry);
        else if (!inRun || !IsNotRenamedLine(line))
            return {{}, NothingGivenBackLine(
                            "line " + std::to_string(number) + " of \"" + logPath + "\" is not a line of a run's log")};
    }
    if (read.Runs.empty() && !refusedRun)
        read.Fault = NothingGivenBackLine("\"" + logPath + "\" logs no run");
    return read;
}

// Gives one file its old name back, if it can without replacing anything.
bool GiveBack(const std::string& folder, const RenamedEntry& entry, RunLog& log, FileServices& files)
{
    const std::string numbered = NumberedName(entry.Index, entry.Name);
    if (!files.IsVisibleFile(folder + numbered)) {
        log.Append(NotGivenBackLine(entry.Name, "\"" + numbered + "\" is gone"));
        return false;
    }
    if (!files.RenameFile(folder + numbered, folder + entry.Name)) {
        log.Append(NotGivenBackLine(entry.Name,
            files.Exists(folder + entry.Name) ? "the name is taken" : "\"" + numbered + "\" could not be renamed"));
        return false;
    }
    log.Append(GivenBackLine(entry.Name, numbered));
    return true;
}

} // namespace

UndoResult UndoRun(const std::string& logPath, RunLog& log, FileServices& files)
{
    log.Clear();
    if (!files.IsExistingNonFolder(logPath)) {
        log.Append(NothingGivenBackLine("\"" + logPath + "\" is not a file"));
        return UndoResult::Refused;
    }
    const std::string text = files.ReadWholeFile(logPath);
    // An editor may put a UTF-8 byte order mark before the window's log
    // pasted into it; no run's log begins with those bytes.
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const std::string_view lines = text.starts_with(byteOrderMark) ? std::string_view(text).substr(3) : text;
    ReadLog read = ReadRuns(logPath, lines, files.AnsiCodePage());
    if (!read.Fault.empty()) {
        log.Append(read.Fault);
        return UndoResult::Refused;
    }
    // Every folder is held from its check to the end, as the run holds its own.
    for (auto& run : read.Runs) {
        run.Hold = HoldUsableFolder(run.Folder, files);
        if (!run.Hold) {
            log.Append(NothingGivenBackLine("\"" + run.Folder + "\" is not a folder"));
            return UndoResult::Refused;
        }
    }

    bool allGivenBack = true;
    for (auto run = read.Runs.rbegin(); run != read.Runs.rend(); ++run) {
        log.Append(GivingBackLine(run->Folder));
        log.Append("");
        for (auto entry = run->Renamed.rbegin(); entry != run->Renamed.rend(); ++entry)
            allGivenBack = GiveBack(run->Hold->Prefix(), *entry, log, files) && allGivenBack;
    }
    return allGivenBack ? UndoResult::GivenBack : UndoResult::NotAllGivenBack;
}
