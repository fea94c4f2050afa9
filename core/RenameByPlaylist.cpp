#include "core/RenameByPlaylist.h"

#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/UsableFolder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// Looks for names in the folder and renames them there, giving numbers in
// the run's digits. The paths are built in the same two strings from entry
// to entry, so that an entry takes next to no new memory. A name longer
// than the folder's file system takes can't be there, nor be given: no path
// is built from it, and a dry run knows it as the run does.
class Numbering {
public:
    Numbering(FileServices& files, const FolderHold& hold, int digits)
        : Digits(digits), Files(files), Folder(hold.Prefix()), LongestName(hold.LongestNameInBytes())
    {
    }

    bool IsThere(std::string_view name)
    {
        return name.size() <= LongestName && Files.IsVisibleFile(Source.assign(Folder).append(name));
    }

    bool Give(std::string_view name, int number) { return IsThere(name) && Move(name, Numbered(number, name)); }

    std::string Numbered(int number, std::string_view name) const { return NumberedName(number, name, Digits); }

    bool Move(std::string_view from, std::string_view to)
    {
        if (to.size() > LongestName)
            return false;
        Source.assign(Folder).append(from);
        Target.assign(Folder).append(to);
        return static_cast<bool>(Files.RenameFile(Source, Target));
    }

    const int Digits;

private:
    FileServices& Files;
    const std::string& Folder;
    const size_t LongestName;
    std::string Source;
    std::string Target;
};

int DigitsFor(std::string_view text, const NumberingOptions& options)
{
    if (options.Digits != DigitsOfTheCount)
        return options.Digits;
    size_t entries = 0;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);)
        entries += IsEntry(line);
    return std::max(FewestDigits, static_cast<int>(std::to_string(entries).size()));
}

void Number(std::string_view text, Numbering& numbering, RunLog& log, const CodePage& codePage)
{
    int counter = 1;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        const std::string_view name = EntryFileName(line, codePage);
        const bool renamed = IsBareName(name, codePage) && numbering.Give(name, counter);
        if (renamed)
            ++counter;
        log.Append(renamed ? RenamedLine(name, counter - 1, numbering.Digits) : NotRenamedLine(name));
    }
}

// An entry of a renumbering and the file that takes part for it, if one
// does. The names are views into the playlist's text, as a name may be as
// long as the playlist; the file's fits the folder.
struct Part {
    std::string_view Listed; // the entry's file name
    std::string_view Name;   // without its numbers
    std::string Current;     // the file's name as it is now; empty when none takes part
    bool Several = false;    // more than one numbered file could be the entry's
};

// The entry's file: the one of its name, or else the one file whose name is
// the entry's without numbers, with or without numbers in front. A file
// takes part once, for the first entry that finds it.
class PartFinder {
public:
    PartFinder(Numbering& folder, const FolderHold& hold, const CodePage& codePage)
        : Folder(folder), Hold(hold), Code(codePage)
    {
    }

    Part Find(std::string_view listed)
    {
        Part part{listed, listed.substr(NumbersSize(listed)), {}};
        if (!IsBareName(listed, Code))
            return part;
        std::vector<std::string> found;
        if (Folder.IsThere(listed)) {
            found.emplace_back(listed);
        } else {
            if (part.Name != part.Listed && Folder.IsThere(part.Name))
                found.emplace_back(part.Name);
            if (const auto numbered = NumberedIn().find(part.Name); numbered != NumberedIn().end())
                for (const std::string& name : numbered->second)
                    if (name != part.Listed && Folder.IsThere(name))
                        found.push_back(name);
        }
        part.Several = found.size() > 1;
        if (found.size() == 1 && Taken.insert(found[0]).second)
            part.Current = found[0];
        return part;
    }

private:
    // The folder's names that have numbers in front, by the name after them,
    // listed when an entry first needs them.
    std::map<std::string, std::vector<std::string>, std::less<>>& NumberedIn()
    {
        if (!Listed) {
            Listed.emplace();
            for (std::string& name : Hold.Names())
                if (const size_t numbers = NumbersSize(name))
                    (*Listed)[name.substr(numbers)].push_back(std::move(name));
        }
        return *Listed;
    }

    Numbering& Folder;
    const FolderHold& Hold;
    const CodePage& Code;
    std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> Listed;
    std::set<std::string> Taken;
};

// The numbers in front of the name as the file had them: "03" for
// "03 - a.mp3"; empty for "a.mp3".
std::string_view NumbersBefore(const Part& part)
{
    const std::string_view current = part.Current;
    const size_t numbers = current.size() - part.Name.size();
    return numbers ? current.substr(0, numbers - 3) : std::string_view();
}

// Finds every entry's file first, then numbers them in playlist order. A
// number's name held by a file still to come is freed first: that file
// gives its numbers up for zeros, which no entry gets and which hide no
// file by its name, and takes its own number in turn. A file that is no
// longer there as a visible file when its turn comes (a link whose file an
// earlier rename moved) is left as it is, as a run that finds it gone.
void Renumber(std::string_view text, Numbering& numbering, const FolderHold& hold, RunLog& log,
    const CodePage& codePage)
{
    PartFinder finder(numbering, hold, codePage);
    std::vector<Part> parts;
    std::map<std::string, size_t> toCome; // name -> its part, of the files still to be numbered
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (!IsEntry(line))
            continue;
        parts.push_back(finder.Find(EntryFileName(line, codePage)));
        if (!parts.back().Current.empty())
            toCome[parts.back().Current] = parts.size() - 1;
    }

    int counter = 1;
    for (Part& part : parts) {
        if (part.Current.empty()) {
            log.Append(part.Several ? SeveralNumberedLine(part.Listed) : NotRenamedLine(part.Listed));
            continue;
        }
        toCome.erase(part.Current);
        const std::string numbered = numbering.Numbered(counter, part.Name);
        if (numbered == part.Current) {
            log.Append(KeptIndexLine(part.Name, counter++, numbering.Digits));
            continue;
        }
        if (const auto holder = toCome.find(numbered); holder != toCome.end()) {
            const size_t laterPart = holder->second;
            Part& later = parts[laterPart];
            const std::string aside = numbering.Numbered(0, later.Name);
            if (numbering.IsThere(later.Current) && numbering.Move(later.Current, aside)) {
                log.Append(GaveUpIndexLine(later.Name, NumbersBefore(later), numbering.Digits));
                later.Current = aside;
                toCome.erase(holder);
                toCome[later.Current] = laterPart;
            }
        }
        if (!numbering.IsThere(part.Current) || !numbering.Move(part.Current, numbered)) {
            log.Append(NotRenamedLine(part.Listed));
            continue;
        }
        const std::string_view before = NumbersBefore(part);
        log.Append(before.empty() ? RenamedLine(part.Name, counter, numbering.Digits)
                                  : RenumberedLine(part.Name, counter, numbering.Digits, before));
        ++counter;
    }
}

} // namespace

void RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files, const NumberingOptions& options)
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
    Numbering numbering(files, *hold, DigitsFor(text, options));
    if (options.Renumber)
        Renumber(text, numbering, *hold, log, files.AnsiCodePage());
    else
        Number(text, numbering, log, files.AnsiCodePage());
}
