#include "core/Renumbering.h"

#include "core/IndexText.h"
#include "core/RunLogLines.h"
#include "core/ToolsUnt.h"
#include "fileservices/PathNames.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Fault = EntryReason::Fault;

// An entry of a renumbering and the file that takes part for it, if one
// does. The entry's name is a view into the playlist's text, as a name may
// be as long as the playlist; the file's fits the folder, and so does the
// spelling it was found by.
struct Part {
    std::string_view EntryName; // the entry's file name as written
    std::string Spelling;       // as the entry was found
    std::string Current;        // the file's name as it is now; empty when none takes part
    EntryReason Missing;        // why none takes part
    size_t Numbers = 0;         // the bytes of the spelling's numbers in front, in the run's form or the window's
    bool Settled = false;       // of several numbered files, the one under the number foreseen for the entry

    // The spelling without its numbers.
    std::string_view Name() const { return std::string_view(Spelling).substr(Numbers); }
};

// The entry's file: the one of its name, or else the one file whose name is
// the entry's without numbers, with or without numbers in front; in each
// of the entry's spellings in turn. A file takes part once, for the first
// entry that finds it.
class PartFinder {
public:
    PartFinder(FolderRenamer& renamer, FolderHold& hold, const CodePage& codePage, RunLog& log)
        : Renamer(renamer), Hold(hold), Code(codePage), Log(log)
    {
    }

    // The entry's part, for the number it is to get where every entry
    // before it takes its own; none (0) where it is to get none.
    Part Find(const Entry& entry, EntryFinder& finder, int number)
    {
        Part part{entry.FileName, {}, {}, {}};
        std::vector<std::string> found;
        const auto spelling = finder.Find(
            entry, part.Missing,
            [&](std::string_view name) {
                found = FilesOf(name);
                return !found.empty();
            },
            [this](std::string_view name) { return Renamer.WhyNotThere(name); });
        if (!spelling)
            return part;
        part.Spelling = *spelling;
        part.Numbers = Renamer.Form().PrefixLength(part.Spelling);
        // One file under two names is one file, under the first of them.
        std::sort(found.begin(), found.end());
        for (size_t other = 1; other < found.size();)
            if (DropSecondName(found[0], found[other]))
                found.erase(found.begin() + static_cast<std::ptrdiff_t>(other));
            else
                ++other;
        const auto file = found.size() == 1 ? std::optional(found[0]) : Settled(found, part, number);
        // Its lines must name a file an undo can give back: "03 - .." is none.
        if (!IsBareName(part.Name(), Code))
            part.Missing = {Fault::NoFileName};
        else if (!file)
            part.Missing = {Fault::SeveralNumbered};
        else if (!Taken.insert(*file).second)
            part.Missing = {Fault::NotInFolder}; // an earlier entry's file
        else
            part.Current = *file;
        return part;
    }

    // The part will take the number, as far as can be foreseen: no file
    // that no entry takes stands at its numbered name. Those that entries
    // still to come take give way then.
    bool TakesNumber(const Part& part, int number)
    {
        const std::string_view numbered = Renamer.Numbered(number, part.Name());
        return numbered == part.Current || Taken.contains(numbered) || !Hold.Exists(numbered);
    }

private:
    // The files that may be the entry's under this spelling of its name: a
    // file there under the very spelling, with any numbered name of it that
    // a rename cut off between its link and its unlink left, or else the
    // others. A numbered spelling an earlier entry's file took is not this
    // entry's, as a renumbering cut off after that file took the name left
    // this one's under other numbers.
    std::vector<std::string> FilesOf(std::string_view spelling)
    {
        std::vector<std::string> found;
        const std::string_view name = spelling.substr(Renamer.Form().PrefixLength(spelling));
        const bool asSpelt = Renamer.IsThere(spelling) && !(name != spelling && Taken.contains(spelling));
        if (asSpelt)
            found.emplace_back(spelling);
        else if (name != spelling && Renamer.IsThere(name))
            found.emplace_back(name);
        const auto numbered = NumberedByName().find(LettersInOneCase(name));
        if (numbered == NumberedByName().end())
            return found;
        // A file an earlier entry took is none of this one's, as a file
        // given up for zeros by a run cut off is the one left for it.
        for (const std::string& file : numbered->second)
            if (file != spelling && !Taken.contains(file) && IsNumbered(file, name, numbered->second)
                && (asSpelt ? Renamer.AreOneFile(spelling, file) : Renamer.IsThere(file)))
                found.push_back(file);
        return found;
    }

    // Of several numbered files, the entry's where a run cut off shows which:
    // the one a plain run numbered under the very spelling ("01 - 03 - x"
    // for "03 - x"), or else the one already under the number the entry is
    // to get, as a renumbering cut off after it took that number leaves it.
    std::optional<std::string> Settled(const std::vector<std::string>& found, Part& part, int number)
    {
        const std::string_view spelling = part.Spelling;
        const auto one = [&found](auto is) -> std::optional<std::string> {
            if (std::count_if(found.begin(), found.end(), is) != 1)
                return std::nullopt;
            return *std::find_if(found.begin(), found.end(), is);
        };
        if (part.Name() != spelling)
            if (auto numbered = one([&](std::string_view file) {
                    const std::string_view numbers = file.substr(0, file.size() - spelling.size());
                    return file.size() > spelling.size() && file.ends_with(spelling)
                        && Renamer.Form().PrefixLength(Joined({numbers, "x"})) == numbers.size();
                }))
                return numbered;
        const auto given = number > 0 ? Renamer.Identity(Renamer.Numbered(number, part.Name())) : std::nullopt;
        auto settled = given ? one([&](std::string_view file) { return Renamer.Identity(file) == given; }) : std::nullopt;
        part.Settled = settled.has_value();
        return settled;
    }

    // The second name is another of the first's file, as a rename cut off
    // between its link and its unlink leaves them; it goes, as that rename
    // would have ended, and its line lets the undo give it back, as it may
    // have been a name of the user's own.
    bool DropSecondName(const std::string& name, const std::string& second)
    {
        if (!Renamer.AreOneFile(name, second) || !Hold.Rename(second, name))
            return false;
        if (!Hold.Exists(second))
            Log.Append(SecondNameRemovedLine(second, name, Renamer.Identity(name)));
        return true;
    }

    // The file is the name with numbers in front: in its letters, or in
    // others where the file system takes the name in the name's letters, with
    // those numbers, for that file: no file of the folder has that very name,
    // and yet the file system finds one by it.
    bool IsNumbered(std::string_view file, std::string_view name, const std::vector<std::string>& sameLetters)
    {
        const std::string_view numbers = file.substr(0, Renamer.Form().PrefixLength(file));
        if (file.substr(numbers.size()) == name)
            return true;
        const std::string inNameLetters = Joined({numbers, name});
        return std::find(sameLetters.begin(), sameLetters.end(), inNameLetters) == sameLetters.end()
            && Renamer.IsThere(inNameLetters);
    }

    // ASCII letters in one case, as file systems that ignore case take them.
    static std::string LettersInOneCase(std::string_view name)
    {
        std::string folded(name);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }

    // The folder's names that have numbers in front, by the name after them
    // in one case, listed when an entry first needs them.
    std::map<std::string, std::vector<std::string>, std::less<>>& NumberedByName()
    {
        if (!Numbered) {
            Numbered.emplace();
            for (std::string& name : Hold.Names())
                if (const size_t prefix = Renamer.Form().PrefixLength(name))
                    (*Numbered)[LettersInOneCase(std::string_view(name).substr(prefix))].push_back(std::move(name));
        }
        return *Numbered;
    }

    FolderRenamer& Renamer;
    FolderHold& Hold;
    const CodePage& Code;
    RunLog& Log;
    std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> Numbered;
    std::set<std::string, std::less<>> Taken;
};

// The numbers in front of the name as the file had them, as the run's
// lines name them: "03" for "03 - a.mp3", and in another form than the
// window's with their separator, "03. " for "03. a.mp3"; empty for "a.mp3".
std::string_view NumbersBefore(const Part& part, const NumberForm& form)
{
    const std::string_view current = part.Current;
    const size_t prefix = current.size() - part.Name().size();
    const size_t separator = form.IsDefault() ? NumberSeparator.size() : 0;
    return prefix ? current.substr(0, prefix - separator) : std::string_view();
}

// Moves a file still to come out of an earlier entry's way: to its name
// behind zeros, which no entry gets and which hide no file by its name, as
// few as are free, since one given up before may hold the fewest. The
// zeros' digits, or none when it can't move.
int MoveAside(FolderRenamer& renamer, Part& later, EntryReason& why)
{
    if (!renamer.IsThere(later.Current))
        return 0;
    for (int zeros = renamer.Digits; zeros <= MostDigits; ++zeros) {
        std::string aside = NumberedName(0, later.Name(), zeros, renamer.Separator);
        if (renamer.Move(later.Current, aside, why)) {
            later.Current = std::move(aside);
            later.Settled = false;
            return zeros;
        }
        if (why.Why != Fault::NameTaken)
            return 0;
    }
    return 0;
}

} // namespace

void Renumber(const PlaylistText& playlist, EntryFinder& entries, FolderRenamer& renamer, FolderHold& hold, int start,
    RunLog& log)
{
    PartFinder finder(renamer, hold, entries.NamesCodePage(), log);
    std::vector<Part> parts;
    std::map<std::string, size_t> toCome; // name -> its part, of the files still to be numbered
    int foreseen = start;                 // the number the next entry found is to get
    for (const Entry entry : Entries(playlist.Text, entries.TextCodePage(), playlist.Ends)) {
        const Part& part = parts.emplace_back(finder.Find(entry, entries, foreseen));
        if (part.Current.empty())
            continue;
        toCome[part.Current] = parts.size() - 1;
        foreseen += finder.TakesNumber(part, foreseen);
    }

    int counter = start;
    for (Part& part : parts) {
        if (part.Current.empty() || counter > HighestNumber) {
            LogNotNumbered(log, entries.Written(part.EntryName),
                part.Current.empty() ? part.Missing : EntryReason{Fault::NoNumberLeft});
            continue;
        }
        toCome.erase(part.Current);
        const std::string numbered(renamer.Numbered(counter, part.Name()));
        // Foreseen wrong, as an earlier entry's rename failed: which of the
        // files is the entry's was never settled.
        if (part.Settled && numbered != part.Current) {
            LogNotNumbered(log, entries.Written(part.EntryName), {Fault::SeveralNumbered});
            continue;
        }
        if (numbered == part.Current) {
            log.Append(KeptIndexLine(part.Name(), counter, renamer.Digits, renamer.Separator));
            log.AppendNumbered(numbered, counter++);
            continue;
        }
        EntryReason why;
        if (const auto holder = toCome.find(numbered); holder != toCome.end()) {
            const size_t laterPart = holder->second;
            Part& later = parts[laterPart];
            const std::string numbersBefore(NumbersBefore(later, renamer.Form()));
            if (const int zeros = MoveAside(renamer, later, why)) {
                log.Append(GaveUpIndexLine(later.Name(), numbersBefore, zeros, renamer.Identity(later.Current),
                    renamer.Form()));
                toCome.erase(holder);
                toCome[later.Current] = laterPart;
            }
        }
        if (!renamer.IsThere(part.Current, why) || !renamer.Move(part.Current, numbered, why)) {
            LogNotNumbered(log, entries.Written(part.EntryName), why);
            continue;
        }
        log.Append(RenumberedLine(part.Name(), counter, renamer.Digits, NumbersBefore(part, renamer.Form()),
            renamer.Identity(numbered), renamer.Separator));
        log.AppendNumbered(numbered, counter++);
    }
}

void RemoveNumbers(
    const PlaylistText& playlist, EntryFinder& entries, FolderRenamer& renamer, FolderHold& hold, RunLog& log)
{
    PartFinder finder(renamer, hold, entries.NamesCodePage(), log);
    for (const Entry entry : Entries(playlist.Text, entries.TextCodePage(), playlist.Ends)) {
        const Part part = finder.Find(entry, entries, 0);
        EntryReason why = part.Missing;
        if (!part.Current.empty() && part.Current == part.Name()) {
            why = {Fault::NotNumbered};
        } else if (!part.Current.empty() && renamer.Move(part.Current, part.Name(), why)) {
            log.Append(TookOffLine(part.Name(), NumbersBefore(part, renamer.Form()), renamer.Identity(part.Name()),
                renamer.Form()));
            continue;
        }
        LogNotNumbered(log, entries.Written(part.EntryName), why);
    }
}
