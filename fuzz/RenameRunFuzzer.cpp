// A whole run over any playlist bytes, under every code page the program
// knows, in a scratch folder set up afresh for each input. The first byte
// picks the code page; the second says how many of the bytes after it end
// the folder's name (up to three), whether its path ends in a "\", the
// numbers' digits and whether the run renumbers; the rest is the playlist.
// The playlist loads as it was written; the log has one line per entry with
// numbers that count up in their digits; no file is lost, doubled or
// changed; every name only gains numbers, or when renumbered changes only
// in its numbers; nothing beside the folder moves.
// A dry run before writes the same log and changes nothing, also where a
// link points at a file renamed before it, a numbered name is too long or
// already another name of the entry's file;
// the undo of the run's log gives every name back. On Windows the folder
// holds the files that its own names reach: a short name, wildcards,
// devices' names, trailing dots and blanks.

#include "core/DryRunFileServices.h"
#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/RenameByPlaylist.h"
#include "core/UndoRun.h"

#include "fuzz/FolderChecks.h"
#include "tests/support/SplitLines.h"
#include "tests/support/SystemFiles.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

#ifdef _WIN32
const std::string WindowsLongName = "Song with a long name.mp3";
#endif

// Relative path -> content: the relative path it started with, or "-> " and
// a link's target; a content twice is one file under two names. "l" points
// at a file the run may rename before it, "k" at a name the run may give.
// The long name, for which the input's "LONG" stands, fits the file system,
// its numbered form not.
Files StartingFiles(const std::string& longName)
{
    Files files = {{"a", "a"}, {"b.mp3", "b.mp3"}, {"01 - a", "01 - a"}, {"02 - b.mp3", "02 - b.mp3"},
        {"03 - c", "03 - c"}, {"04 - d", "04 - d"}, {"01 - 05 - d", "01 - 05 - d"}, {".hidden", ".hidden"},
        {"sub/inner", "sub/inner"}, {"outside", "outside"}};
#ifdef _WIN32
    // Windows holds no "\" in a name, and links only for those who may make
    // them; a short name, for which the input's "SHORT" stands, also finds
    // a file of a long name, and so may a wildcard, a device's name or a
    // trailing dot.
    files[WindowsLongName] = WindowsLongName;
    (void)longName;
#else
    files.insert({{"\x95\\a", "\x95\\a"}, {"l", "-> a"}, {"k", "-> 01 - b.mp3"}});
    files[longName] = "long";
#endif
    // "e.mp3" under the name a run gives it too, as a rename by hard link
    // cut off before its unlink leaves it. Wine, unlike Windows, renames a
    // file onto another of its names as POSIX rename does: it succeeds and
    // both names stay, so there the folder holds the one name.
    files["e.mp3"] = "e.mp3";
    if (!UnderWine())
        files["01 - e.mp3"] = "e.mp3";
    return files;
}

std::string LongName(const TempFolder& scratch)
{
    const size_t longest = PlatformFileServices().HoldFolder(scratch.Path().string() + "\\")->LongestNameInBytes();
    // "01 - " in front makes it one byte longer than the longest.
    return std::string(std::min<size_t>(longest, 255) - 4, 'n');
}

// Whether a byte of the folder's name would part its path or the log's
// header line, which the undo reads back. Windows holds a narrower set in a
// name, and the folder checks read names in ASCII there.
bool PartsPathOrLine(char byte)
{
#ifdef _WIN32
    return byte < ' ' || byte > '~' || std::string_view("<>:\"/\\|?*. ").find(byte) != std::string_view::npos;
#else
    return byte == '/' || byte == '\0' || byte == '\n' || byte == '\r';
#endif
}

// The folder's name: "music" and the ending the input gives, where a byte
// that parts the path or the line, or a "\" that is no trail byte, becomes
// an "a". Reports whether the name ends in a lead byte alone.
std::string FolderName(std::string_view ending, const CodePage& codePage, bool& endsInLeadByte)
{
    std::string name = "music";
    endsInLeadByte = false;
    for (size_t i = 0; i < ending.size(); ++i) {
        const char byte = ending[i];
        const bool lead = !PartsPathOrLine(byte) && codePage.IsLeadByte(static_cast<unsigned char>(byte));
        name += PartsPathOrLine(byte) || byte == '\\' ? 'a' : byte;
        if (lead && ++i < ending.size())
            name += PartsPathOrLine(ending[i]) ? 'a' : ending[i];
        endsInLeadByte = lead && i == ending.size();
    }
    return name;
}

// The scratch folder holds the folder renamed in and beside it the
// playlist, a file that must stay as it is, and decoys for every file of
// the folder: the names that folder and file make with a "\" that is no
// separator, and with none.
void ResetScratch(const TempFolder& scratch, const std::string& folder, const Files& startingFiles)
{
    for (const auto& entry : fs::directory_iterator(scratch.Path()))
        fs::remove_all(entry.path());
    // An entry names a file by its name alone: "sub/inner" looks for an
    // "inner" the folder does not hold, and were it taken as a path, it
    // would move into "01 - sub"; "../outside" finds the folder's own
    // "outside", never the one beside it.
    fs::create_directories(scratch.Path() / folder / "01 - sub");
    std::map<std::string, std::string> firstNameOf; // content -> the name it was written under
    for (const auto& [name, content] : startingFiles) {
        if (content.starts_with("-> "))
            fs::create_symlink(content.substr(3), scratch.Path() / folder / name);
        else if (const auto [first, isNew] = firstNameOf.emplace(content, name); !isNew)
            fs::create_hard_link(scratch.Path() / folder / first->second, scratch.Path() / folder / name);
        else
            scratch.Write(folder + "/" + name, content);
        if (name.find('/') == std::string::npos && content != "long") {
            scratch.Write(folder + name, "decoy");
#ifndef _WIN32
            scratch.Write(folder + "\\" + name, "decoy");
#endif
        }
    }
    scratch.Write("outside", "outside");
}

// Returns how many entries got a number.
int CheckLog(
    const std::vector<std::string>& log, const std::string& folder, std::string_view playlist, NumberingOptions options)
{
    size_t entries = 0;
    for (std::string_view line : SplitLines(playlist))
        entries += IsEntry(line);
    const int digits = options.Digits == DigitsOfTheCount
        ? std::max(FewestDigits, static_cast<int>(std::to_string(entries).size()))
        : options.Digits;
    Check(log.size() >= 2 && log[0] == "Renaming inside \"" + folder + "\"" && log[1].empty(),
        "the header names the folder");

    int renamed = 0;
    size_t gaveUp = 0;
    for (size_t i = 2; i < log.size(); ++i) {
        const std::string& line = log[i];
        const std::string number = IndexText(renamed + 1, digits);
        const bool renumbered = options.Renumber
            && (line.find("\" got index " + number + " instead of ") != std::string::npos
                || line.ends_with("\" kept index " + number));
        if (line.starts_with("o -> \"") && (line.ends_with("\" got index " + number) || renumbered))
            ++renamed;
        else if (options.Renumber && line.starts_with("o -> \"") && line.ends_with(" for " + IndexText(0, digits)))
            ++gaveUp;
        else
            Check(line.starts_with("x -> \"")
                    && (line.ends_with("\" could not be found or renamed")
                        || (options.Renumber && line.ends_with("\" is there under more than one number"))),
                "a log line says got or could not");
    }
    Check(log.size() == 2 + entries + gaveUp, "one log line per entry after the header, and one per number given up");
    return renamed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FileServices& files = FileServicesFor(data[0]);
    const size_t endingSize = std::min<size_t>(data[1] & 3, size - 2);
    const bool typedBackslash = data[1] & 4;
    const NumberingOptions options{std::array{FewestDigits, 3, DigitsOfTheCount, 9}[(data[1] >> 3) & 3],
        (data[1] & 32) != 0};
    const std::string_view ending(reinterpret_cast<const char*>(data) + 2, endingSize);
    std::string playlist(reinterpret_cast<const char*>(data) + 2 + endingSize, size - 2 - endingSize);

    // libFuzzer may end the process without running destructors, so the
    // folder can stay behind: under TMPDIR, which may name a folder of the
    // fuzzing's own.
    static const TempFolder scratch;
    static const std::string longName = LongName(scratch);
    static const Files startingFiles = StartingFiles(longName);
    for (size_t at = playlist.find("LONG"); at != std::string::npos; at = playlist.find("LONG", at + longName.size()))
        playlist.replace(at, 4, longName);
#ifdef _WIN32
    static const std::string shortName = [] {
        ResetScratch(scratch, "music", startingFiles);
        return ShortName(scratch / ("music/" + WindowsLongName));
    }();
    for (size_t at = playlist.find("SHORT"); at != std::string::npos; at = playlist.find("SHORT", at + shortName.size()))
        playlist.replace(at, 5, shortName);
#endif
    bool endsInLeadByte = false;
    const std::string folder = FolderName(ending, files.AnsiCodePage(), endsInLeadByte);
    const fs::path music = scratch.Path() / folder;
    ResetScratch(scratch, folder, startingFiles);
    scratch.Write("list.m3u", playlist);
    Check(files.ReadWholeFile(scratch / "list.m3u") == playlist.substr(0, playlist.find('\0')),
        "the playlist loads as it was written, up to its first zero byte");
    const auto before = Beside(scratch, folder);
    const std::string folderPath = scratch / folder + (typedBackslash ? "\\" : "");

    StringListLog dryLog;
    DryRunFileServices dryRun(files);
    RenameByPlaylist(scratch / "list.m3u", folderPath, dryLog, dryRun, options);
    Check(CountNumbers(music, startingFiles, Numbers::Gained) == 0 && NamesGone(music, startingFiles) == 0,
        "a dry run renames nothing");

    StringListLog log;
    RenameByPlaylist(scratch / "list.m3u", folderPath, log, files, options);
    Check(dryLog.Lines == log.Lines, "a dry run writes the run's log");

    // A lead byte alone at the end is refused, and so is the character that
    // a "\" after it makes: no folder has that name.
    if (endsInLeadByte)
        Check(log.Lines == std::vector<std::string>{"Bad parametars, check fields!"}, "half a character is refused");
    const int renamed = endsInLeadByte ? 0 : CheckLog(log.Lines, folderPath, playlist, options);
    if (options.Renumber)
        CountNumbers(music, startingFiles, Numbers::Changed);
    else
        Check(CountNumbers(music, startingFiles, Numbers::Gained) + NamesGone(music, startingFiles) == renamed,
            "the files gained as many numbers as the log gave, or lost a name to a rename finished");
    Check(Beside(scratch, folder) == before, "nothing beside the folder moves");

    std::string saved;
    for (const auto& line : log.Lines)
        saved += line + "\n";
    scratch.Write("run.log", saved);
    StringListLog undoLog;
    Check(UndoRun(scratch / "run.log", undoLog, files) == UndoResult::GivenBack, "the run's undo gives back all");
    Check(CountNumbers(music, startingFiles, Numbers::Gained) == 0, "the undo gives every name back");
    fs::remove(scratch.Path() / "run.log");
    Check(Beside(scratch, folder) == before, "nothing beside the folder moves in the undo");
    return 0;
}
