// A whole run over any playlist bytes, under every code page the program
// knows, in a scratch folder set up afresh for each input. The first byte
// picks the code page; the second says how many of the bytes after it end
// the folder's name (up to three), whether its path ends in a "\", the
// numbers' digits, whether the run renumbers and how the list is written:
// its bytes named .m3u or .m3u8, or each byte a character of a UTF-16 list;
// the rest is the playlist.
// The playlist loads as it was written; the log has one line per entry with
// numbers that count up in their digits, names an entry not numbered as
// written, and one numbered by a name it is spelt in, the very name written
// wherever the folder had it; no file is lost, doubled or changed; every
// name only gains numbers, or when renumbered changes only in its numbers;
// no hidden file gains any; nothing beside the folder moves.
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
#include "core/RunLogLines.h"
#include "core/Spellings.h"
#include "core/UndoRun.h"
#include "fileservices/AnsiText.h"
#include "fileservices/PathNames.h"
#include "fileservices/UnicodeText.h"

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
    // Letters composed and decomposed in UTF-8, and in Windows-1252, which
    // Windows would read in its own code page.
    files.insert({{"\xC3\xA9.mp3", "\xC3\xA9.mp3"}, {"cafe\xCC\x81", "cafe\xCC\x81"}, {"\xE9t\xE9", "\xE9t\xE9"}});
#endif
    // Names an entry may reach by its escapes: a blank, a percent sign, and
    // an escape that stands in the name as written.
    files.insert({{"a b", "a b"}, {"a%20b", "a%20b"}, {"100%.mp3", "100%.mp3"}});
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
        if (name.starts_with('.'))
            HideFile(scratch / (folder + "/" + name));
        if (name.find('/') == std::string::npos && content != "long") {
            scratch.Write(folder + name, "decoy");
#ifndef _WIN32
            scratch.Write(folder + "\\" + name, "decoy");
#endif
        }
    }
    scratch.Write("outside", "outside");
}

// The list as the input writes it: its bytes, or each byte a character
// (as Latin-1 reads it) of a UTF-16 list with its mark, little or big endian.
enum class ListForm { Bytes, Utf8Name, Utf16, Utf16BigEndian };

std::string Written(std::string_view playlist, ListForm form)
{
    if (form != ListForm::Utf16 && form != ListForm::Utf16BigEndian)
        return std::string(playlist);
    const bool bigEndian = form == ListForm::Utf16BigEndian;
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char byte : playlist)
        bytes += bigEndian ? std::string{'\0', byte} : std::string{byte, '\0'};
    return bytes;
}

bool HasUtf16Mark(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

// The list's bytes as they load: up to the first zero byte, or after a
// UTF-16 mark up to the first zero character.
std::string_view Loaded(std::string_view bytes)
{
    if (!HasUtf16Mark(bytes))
        return bytes.substr(0, bytes.find('\0'));
    for (size_t unit = 2; unit + 1 < bytes.size(); unit += 2)
        if (bytes[unit] == '\0' && bytes[unit + 1] == '\0')
            return bytes.substr(0, unit);
    return bytes;
}

// The list's text as the run reads it, and whether it is Unicode, as its
// mark or its name say: then its entries' folders part in single bytes.
struct ListText {
    std::string Text;
    bool Unicode;
};

ListText TextOf(std::string_view loaded, ListForm form)
{
    if (HasUtf16Mark(loaded))
        return {Utf16ToUtf8(loaded.substr(2), loaded[0] == '\xFE'), true};
    if (loaded.starts_with("\xEF\xBB\xBF"))
        return {std::string(loaded.substr(3)), true};
    return {std::string(loaded), form == ListForm::Utf8Name};
}

// The names an entry's file may be found under (core/Spellings.h): its file
// name as written; the entry without the blanks and tabs around it, and
// that decoded; the decoded name composed and decomposed, read as UTF-8, or
// where it is none as Windows-1252. So where the system's text is UTF-8:
// elsewhere they pass through the code page, which needn't give them back.
std::vector<std::string> SpellingsOf(std::string_view line, const CodePage& textCodePage)
{
    const size_t first = line.find_first_not_of(" \t");
    const std::string_view trimmed =
        first == std::string_view::npos ? "" : line.substr(first, line.find_last_not_of(" \t") - first + 1);
    const std::string_view name = LastName(trimmed, textCodePage);
    const std::string decoded = PercentDecoded(name);
    std::vector<std::string> spellings = {std::string(EntryFileName(line, textCodePage)), std::string(name), decoded};
    for (const NormalForm form : {NormalForm::Composed, NormalForm::Decomposed})
        if (const auto normal = Normalized(IsUtf8(decoded) ? decoded : Windows1252ToUtf8(decoded), form))
            spellings.push_back(*normal);
    return spellings;
}

// An entry as the log is checked against it: its file name as written, in
// a Unicode list as the system's code page holds it where that is one name
// (as the log names it), and where the spellings are known, those and whether the folder held a
// visible file of the name as written when the run began.
struct ListedEntry {
    std::string FileName;
    std::vector<std::string> Spellings;
    bool WrittenThere = false;
};

// A renumbering's log names a file by its name without numbers.
std::string_view WithoutNumbers(std::string_view name) { return name.substr(NumberPrefixLength(name)); }

bool IsSpelling(std::string_view name, const ListedEntry& entry, bool renumber)
{
    return std::ranges::any_of(entry.Spellings, [&](std::string_view spelling) {
        return name == (renumber ? WithoutNumbers(spelling) : spelling);
    });
}

// The list's entries; where the system's text is UTF-8 and an 8-bit list's
// too, with their spellings and whether the folder has a visible file of
// the name as written, as the run looks for it. On Windows an 8-bit list
// is parted in the ANSI code page, its names UTF-8.
std::vector<ListedEntry> ListedEntries(const ListText& list, FileServices& files, const std::string& folder)
{
    static const bool spelt = SystemTextIsUtf8() && EightBitTextIsSystemText();
    const CodePage eightBit = EightBitTextIsSystemText() ? files.AnsiCodePage() : EightBitCodePage();
    const CodePage textCodePage = list.Unicode ? CodePage::SingleByte() : eightBit;
    const auto hold = files.HoldFolder(folder + "\\");
    Check(hold != nullptr, "the folder is there");
    std::vector<ListedEntry> entries;
    for (std::string_view line : SplitLines(list.Text)) {
        line = LineWithoutMark(line);
        if (!IsEntry(line))
            continue;
        const std::string name(EntryFileName(line, textCodePage));
        const auto inCodePage = list.Unicode ? Utf8ToAnsiPath(name) : std::nullopt;
        const bool oneName = inCodePage && EntryFileName(*inCodePage, files.AnsiCodePage()) == *inCodePage;
        entries.push_back({oneName ? *inCodePage : name, {}, false});
        if (!spelt)
            continue;
        entries.back().Spellings = SpellingsOf(line, textCodePage);
        entries.back().WrittenThere = IsBareName(name, files.AnsiCodePage())
            && name.size() <= hold->LongestNameInBytes() && hold->IsVisibleFile(name);
    }
    return entries;
}

// Returns how many entries got a number.
int CheckLog(const std::vector<std::string>& log, const std::string& folder, const std::vector<ListedEntry>& entries,
    NumberingOptions options)
{
    const int digits = options.Digits == DigitsOfTheCount
        ? std::max(FewestDigits, static_cast<int>(std::to_string(entries.size()).size()))
        : options.Digits;
    Check(log.size() >= 2 && log[0] == "Renaming inside \"" + folder + "\"" && log[1].empty(),
        "the header names the folder");

    int renamed = 0;
    size_t gaveUp = 0, secondNames = 0, next = 0;
    // In order, the folder is as it began until the first rename; a
    // renumbering finds every entry's file before it renames any.
    bool asItBegan = true;
    for (size_t i = 2; i < log.size(); ++i) {
        // A renumbering takes a second name off a file, as a rename cut off
        // between its link and its unlink leaves two, before it renames any.
        if (options.Renumber && next == 0 && gaveUp == 0 && ReadSecondNameLine(log[i])) {
            ++secondNames;
            continue;
        }
        // A renumbering's renamed files are named by identities, which the undo checks.
        const std::string line(WithoutIdentity(log[i]));
        const std::string number = IndexText(renamed + 1, digits);
        const bool renumbered = options.Renumber
            && (line.find("\" got index " + number + " instead of ") != std::string::npos
                || line.ends_with("\" kept index " + number));
        const bool given = line.starts_with("o -> \"") && (line.ends_with("\" got index " + number) || renumbered);
        const bool givenUp = !given && options.Renumber && line.starts_with("o -> \"")
            && line.ends_with(" for " + IndexText(0, digits));
        const bool notGiven = line.starts_with("x -> \"")
            && (line.ends_with("\" could not be found or renamed")
                || (options.Renumber && line.ends_with("\" is there under more than one number")));
        Check(given || givenUp || notGiven, "a log line says got or could not");
        const std::string_view name = std::string_view(line).substr(6, line.rfind('"') - 6);
        if (givenUp) {
            // for the file of an entry still to come
            ++gaveUp;
            Check(next < entries.size()
                    && (entries[next].Spellings.empty()
                        || std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(next) + 1, entries.end(),
                            [&](const ListedEntry& later) { return IsSpelling(name, later, true); })),
                "a number given up is a later entry's");
            continue;
        }
        Check(next < entries.size(), "one log line per entry");
        const ListedEntry& entry = entries[next++];
        if (notGiven) {
            Check(name == entry.FileName, "an entry not numbered is logged as written");
            continue;
        }
        ++renamed;
        Check(entry.Spellings.empty() || IsSpelling(name, entry, options.Renumber),
            "an entry is numbered by one of its spellings");
        Check(!entry.WrittenThere || !asItBegan
                || name == (options.Renumber ? WithoutNumbers(entry.FileName) : entry.FileName),
            "an entry whose file is there as written is numbered as written");
        asItBegan = options.Renumber;
    }
    Check(next == entries.size() && log.size() == 2 + entries.size() + gaveUp + secondNames,
        "one log line per entry after the header, one per number given up and one per second name taken off");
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
    const auto form = static_cast<ListForm>(data[1] >> 6);
    const std::string listName = form == ListForm::Utf8Name ? "list.m3u8" : "list.m3u";
    const std::string list = scratch / listName;
    const std::string written = Written(playlist, form);
    scratch.Write(listName, written);
    const std::string_view loaded = Loaded(written);
    Check(files.ReadWholeFile(list) == loaded,
        "the playlist loads as it was written, up to its first zero byte, or zero character in UTF-16");
    const auto before = Beside(scratch, folder);
    const std::string folderPath = scratch / folder + (typedBackslash ? "\\" : "");

    StringListLog dryLog;
    DryRunFileServices dryRun(files);
    RenameByPlaylist(list, folderPath, dryLog, dryRun, options);
    Check(CountNumbers(music, startingFiles, Numbers::Gained) == 0 && NamesGone(music, startingFiles) == 0,
        "a dry run renames nothing");
    // Looked at in the folder as it began, which the dry run left so.
    const std::vector<ListedEntry> entries =
        endsInLeadByte ? std::vector<ListedEntry>() : ListedEntries(TextOf(loaded, form), files, scratch / folder);

    StringListLog log;
    RenameByPlaylist(list, folderPath, log, files, options);
    Check(dryLog.Lines == log.Lines, "a dry run writes the run's log");

    // A lead byte alone at the end is refused, and so is the character that
    // a "\" after it makes: no folder has that name.
    if (endsInLeadByte)
        Check(log.Lines == std::vector<std::string>{"Bad parametars, check fields!"}, "half a character is refused");
    const int renamed = endsInLeadByte ? 0 : CheckLog(log.Lines, folderPath, entries, options);
    if (options.Renumber)
        CountNumbers(music, startingFiles, Numbers::Changed);
    else
        Check(CountNumbers(music, startingFiles, Numbers::Gained) + NamesGone(music, startingFiles) == renamed,
            "the files gained as many numbers as the log gave, or lost a name to a rename finished");
    Check(Beside(scratch, folder) == before, "nothing beside the folder moves");
    Check(fs::exists(music / ".hidden"), "a hidden file gains no number");

    scratch.Write("run.log", log.Text());
    StringListLog undoLog;
    Check(UndoRun(scratch / "run.log", undoLog, files) == UndoResult::GivenBack, "the run's undo gives back all");
    Check(CountNumbers(music, startingFiles, Numbers::Gained) == 0, "the undo gives every name back");
    const auto givenBack = scratch.Listing();
    UndoRun(scratch / "run.log", undoLog, files);
    Check(scratch.Listing() == givenBack, "a second undo changes nothing");
    fs::remove(scratch.Path() / "run.log");
    Check(Beside(scratch, folder) == before, "nothing beside the folder moves in the undo");
    return 0;
}
