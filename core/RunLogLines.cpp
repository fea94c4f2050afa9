/*
 * Writes the lines of a run's log as text and reads such lines back into names, numbers and file
 * identities. The writers join an entry's name with fixed phrases, and the readers look for the
 * same phrases, so one set of constants ties both sides together. As a name may hold quotes and
 * even the phrases, a reader works from the end: it cuts off the file's identity, takes the last
 * quote as the end of the name, and judges the line by what follows that quote. Nothing is kept
 * between calls, and a line that does not fit gives an empty optional.
 */
#include "core/RunLogLines.h"

#include "core/IndexText.h"
#include "core/ToolsUnt.h"

#include <charconv>

namespace {

// Writers and readers share these phrases, so a changed one makes the readers refuse lines written
// with the old one. The ends that ReadNumbers looks for hold one quote, their first character; a
// second quote in them would move the line's last quote, where the name is taken to end.
const std::string HeaderStart = "Renaming inside \"";
const std::string RenamedStart = "o -> \"";
const std::string RenamedEnd = "\" got index ";
const std::string InsteadOf = " instead of ";
const std::string AsStart = " as \"";
const std::string AsEnd = "\"";
const std::string KeptEnd = "\" kept index ";
const std::string GaveUpEnd = "\" gave up index ";
const std::string GaveUpFor = " for ";
const std::string TookOffEnd = "\" took off index ";
const std::string NotRenamedStart = "x -> \"";
const std::string NotRenamedEnd = "\" could not be found or renamed";
const std::string CopyHeaderStart = "Copying into \"";
const std::string NotCopiedEnd = "\" could not be found or copied";
const std::string SeveralNumberedEnd = "\" is there under more than one number";
const std::string SecondNameOf = "\" removed, a second name of \"";
const std::string GivenBackAsSecond = "\" given back as a second name of \"";
const std::string TagStart = "t -> \"";
const std::string TrackEnd = "\" track ";
const std::string WasStart = ", was ";
const std::string Id3v1Start = " (ID3v1 was ";
const std::string ApeStart = " (APE was ";
const std::string InfoStart = " (RIFF INFO was ";
const std::string NoTrack = "none";
const std::string Became = " became ";
// Ends a renamed line as " (file 5:77)", and a tagged one as " (file 5:77 became 5:80)".
const std::string FileStart = " (file ";
const std::string FileBetween = ":";
const std::string FileEnd = ")";

// Names may hold quotes themselves, so a line is read from both of its ends.
std::optional<std::string_view> Between(std::string_view line, std::string_view start, std::string_view end)
{
    // The size test keeps start and end from matching the same characters. The text of
    // CopyHeaderStart alone both starts and ends with its one quote; without the test it would
    // count as a header with an empty path, the length below having wrapped around.
    if (line.size() < start.size() + end.size() || !line.starts_with(start) || !line.ends_with(end))
        return std::nullopt;
    return line.substr(start.size(), line.size() - start.size() - end.size());
}

// A number as IndexText writes it: the fewest digits or more, of which those
// in front may be zeros; the undo checks that a run's numbers have its digits.
std::optional<int> ReadIndex(std::string_view digits, int fewest)
{
    // The limit on length is also what bounds the value, as the loop has no overflow test of its
    // own.
    if (digits.size() < static_cast<size_t>(fewest) || digits.size() > static_cast<size_t>(MostDigits))
        return std::nullopt;
    int index = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        // "012" goes through 0 and 1 to 12, so zeros in front change nothing.
        index = index * 10 + (digit - '0');
    }
    // Zeros alone are no index. Those of a file that gave its numbers up are read by ReadNumbers
    // in a branch of its own.
    if (index < 1)
        return std::nullopt;
    return index;
}

// Numbers as runs put them in front of a name: "03", "01 - 03".
bool AreNumbers(std::string_view numbers)
{
    // A name "x" is put behind the numbers, and the prefix found must reach right up to it. Text
    // that is numbers only in part gives a shorter prefix and is refused.
    return !numbers.empty() && NumberPrefixLength(Joined({numbers, NumberSeparator, "x"})) == numbers.size() + NumberSeparator.size();
}

// The line, ended by the identity of its file where it has one.
std::string WithFile(std::string line, const std::optional<FileIdentity>& file)
{
    if (file)
        line.append(
            Joined({FileStart, std::to_string(file->Device), FileBetween, std::to_string(file->Number), FileEnd}));
    return line;
}

// A number as std::to_string writes it: digits, none of them a zero in front.
std::optional<uint64_t> ReadFileNumber(std::string_view digits)
{
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that is no digit, so the end has to be reached as
    // well; empty text and values over 64 bits come back as errors. "0" passes, "07" does not.
    if (error != std::errc() || end != digits.data() + digits.size() || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    return number;
}

// The identity that the end of a line gives, after its last quote.
std::optional<FileIdentity> ReadFile(std::string_view end)
{
    const auto numbers = Between(end, FileStart, FileEnd);
    // In " (file 5:77)" the numbers are "5:77", parted at 1 into device 5 and number 77. A second
    // colon would land in the number and be refused there.
    const size_t between = numbers ? numbers->find(FileBetween) : std::string_view::npos;
    if (between == std::string_view::npos)
        return std::nullopt;
    const auto device = ReadFileNumber(numbers->substr(0, between));
    const auto number = ReadFileNumber(numbers->substr(between + FileBetween.size()));
    if (!device || !number)
        return std::nullopt;
    return FileIdentity{*device, *number};
}

// Where the identity a line ends in starts, after its last quote.
size_t FileAt(std::string_view line)
{
    const size_t quote = line.rfind('"');
    const size_t at = line.rfind(FileStart);
    // A name may hold " (file " itself, so only one after the last quote counts. Without an
    // identity the result is the line's size, which callers compare with to learn that there is
    // none, and which makes a cut at this place keep the whole line.
    return quote != std::string_view::npos && at != std::string_view::npos && at > quote && line.ends_with(FileEnd)
        ? at
        : line.size();
}

} // namespace

std::string HeaderLine(const std::string& folderPath) { return HeaderStart + folderPath + "\""; }

namespace {

// The line, in another form than the window's ended by the name the file got.
std::string WithNameGiven(std::string line, const NumberForm& form, int index, std::string_view name, int digits)
{
    // The default form adds nothing, so its lines end in their numbers. The name given lets
    // ReadNumbersAs find out the separator, which the line does not state otherwise.
    if (!form.IsDefault())
        line.append(Joined({AsStart, NumberedName(index, name, digits, form.Separator), AsEnd}));
    return line;
}

} // namespace

std::string RenamedLine(std::string_view name, int index, int digits, std::string_view separator)
{
    return WithNameGiven(Joined({RenamedStart, name, RenamedEnd, IndexText(index, digits)}), {digits, separator}, index,
        name, digits);
}

std::string RenumberedLine(std::string_view name, int index, int digits, std::string_view numbersBefore,
    const std::optional<FileIdentity>& file, std::string_view separator)
{
    std::string line = Joined({RenamedStart, name, RenamedEnd, IndexText(index, digits)});
    if (!numbersBefore.empty())
        line = Joined({line, InsteadOf, numbersBefore});
    // The parts are put on in the reverse of the order ReadRenamedLine takes them off: the
    // identity has to stay last, with the name given in front of it. FileAt would not find an
    // identity that had a quote after it.
    return WithFile(WithNameGiven(std::move(line), {digits, separator}, index, name, digits), file);
}

std::string KeptIndexLine(std::string_view name, int index, int digits, std::string_view separator)
{
    return WithNameGiven(Joined({RenamedStart, name, KeptEnd, IndexText(index, digits)}), {digits, separator}, index,
        name, digits);
}

std::string GaveUpIndexLine(std::string_view name, std::string_view numbersBefore, int zeros,
    const std::optional<FileIdentity>& file, const NumberForm& form)
{
    // zeros is a count of digits, not a number: the file's new number is index 0 written that
    // wide, as "00" for 2.
    const std::string line = Joined({RenamedStart, name, GaveUpEnd, numbersBefore, GaveUpFor, IndexText(0, zeros)});
    return WithFile(WithNameGiven(line, form, 0, name, zeros), file);
}

std::string TookOffLine(std::string_view name, std::string_view numbersBefore, const std::optional<FileIdentity>& file,
    const NumberForm& form)
{
    std::string line = Joined({RenamedStart, name, TookOffEnd, numbersBefore});
    // The file has no number now, so the name given is the bare name. ReadNumbersAs asks for just
    // that in a line of numbers taken off.
    if (!form.IsDefault())
        line.append(Joined({AsStart, name, AsEnd}));
    return WithFile(std::move(line), file);
}

std::string SeveralNumberedLine(std::string_view name) { return Joined({NotRenamedStart, name, SeveralNumberedEnd}); }

std::string SecondNameRemovedLine(std::string_view name, std::string_view kept, const std::optional<FileIdentity>& file)
{
    return WithFile(Joined({RenamedStart, name, SecondNameOf, kept, "\""}), file);
}

// The two names part where the only " removed, a second name of " is.
std::optional<RemovedName> ReadSecondNameLine(std::string_view line)
{
    const size_t fileAt = FileAt(line);
    const auto names = Between(line.substr(0, fileAt), RenamedStart, "\"");
    const size_t at = names ? names->find(SecondNameOf) : std::string_view::npos;
    // With the phrase there twice, one of the names holds it and the line could be parted in two
    // ways, so it is refused rather than guessed at.
    if (at == std::string_view::npos || names->find(SecondNameOf, at + 1) != std::string_view::npos)
        return std::nullopt;
    RemovedName removed{names->substr(0, at), names->substr(at + SecondNameOf.size()), {}};
    // A line without an identity is read with File left empty, but one whose identity can't be
    // read is refused whole.
    if (fileAt != line.size() && !(removed.File = ReadFile(line.substr(fileAt))))
        return std::nullopt;
    return removed;
}

// A line break kept as it is would split the entry over two lines of the log, and neither would be
// read as the whole.
std::string LineBreaksShown(std::string_view name)
{
    std::string shown;
    for (const char c : name)
        shown.append(c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string_view(&c, 1));
    return shown;
}

std::string LineBreaksOf(std::string_view shown)
{
    std::string name(shown);
    // Two characters become one, so the step of one goes on just behind the break put in.
    for (const auto& [break_, shownAs] : {std::pair{"\n", "\\n"}, {"\r", "\\r"}})
        for (size_t at = 0; (at = name.find(shownAs, at)) != std::string::npos; ++at)
            name.replace(at, 2, break_);
    return name;
}

std::string NotRenamedLine(std::string_view name)
{
    return Joined({NotRenamedStart, LineBreaksShown(name), NotRenamedEnd});
}

std::string CopyHeaderLine(const std::string& targetPath) { return CopyHeaderStart + targetPath + "\""; }

std::string CopiedLine(std::string_view name, std::string_view copyName)
{
    return Joined({RenamedStart, name, "\" copied as \"", copyName, "\""});
}

std::string NotCopiedLine(std::string_view name)
{
    return Joined({NotRenamedStart, LineBreaksShown(name), NotCopiedEnd});
}

std::string PlaylistWrittenLine(std::string_view name, size_t copies)
{
    // One gives "1 copy"; zero and the rest give "copies".
    return Joined({RenamedStart, name, "\" lists ", std::to_string(copies), copies == 1 ? " copy" : " copies"});
}

std::optional<std::string_view> CopyHeaderTarget(std::string_view line) { return Between(line, CopyHeaderStart, "\""); }

std::optional<std::string_view> HeaderFolder(std::string_view line) { return Between(line, HeaderStart, "\""); }

std::string RenamedEntry::OldName() const
{
    // Numbers before of "07" give "07", BeforeSeparator and the name; a file that had none had its
    // bare name.
    return NumbersBefore.empty() ? std::string(Name) : Joined({NumbersBefore, BeforeSeparator, Name});
}

std::string RenamedEntry::NewName() const
{
    // Number stays empty when a line says that numbers were taken off, so the new name is then the
    // bare one.
    return Number.empty() ? std::string(Name) : Joined({Number, Separator, Name});
}

std::string_view WithoutIdentity(std::string_view line) { return line.substr(0, FileAt(line)); }

namespace {

// A line's numbers read from the line without its file's identity, which
// it names or not. The name ends at the line's last quote, as none of the
// ends after it holds one. In another form than the window's, numbers of
// one digit count, and those the form's separator holds are for its reader
// to check.
std::optional<RenamedEntry> ReadNumbers(std::string_view line, bool namesFile, bool inForm)
{
    // In another form this test lets everything through, as the separator is not known yet;
    // ReadNumbersAs checks the numbers once it has it.
    const auto areNumbers = [inForm](std::string_view numbers) { return inForm || AreNumbers(numbers); };
    const size_t quote = line.rfind('"');
    // RenamedStart is six characters long with its own quote at 5. A last quote at 5 is that
    // opening one, so the name has no end, and the length below would wrap around.
    if (quote == std::string_view::npos || quote < RenamedStart.size() || !line.starts_with(RenamedStart))
        return std::nullopt;
    RenamedEntry entry;
    entry.Name = line.substr(RenamedStart.size(), quote - RenamedStart.size());
    const std::string_view end = line.substr(quote);
    std::string_view number;
    if (end.starts_with(GaveUpEnd)) {
        const std::string_view rest = end.substr(GaveUpEnd.size());
        // The last " for " parts the two, as the zeros after it can't hold one: "07 for 00" gives
        // "07" before and "00" now. Index is not set here.
        const size_t zeros = rest.rfind(GaveUpFor);
        if (zeros == std::string_view::npos)
            return std::nullopt;
        entry.NumbersBefore = rest.substr(0, zeros);
        entry.Number = rest.substr(zeros + GaveUpFor.size());
        const bool allZeros = entry.Number.find_first_not_of('0') == std::string_view::npos;
        return areNumbers(entry.NumbersBefore) && allZeros && areNumbers(entry.Number) ? std::optional(entry)
                                                                                       : std::nullopt;
    }
    if (end.starts_with(TookOffEnd)) {
        // Number is left empty, which is how ReadNumbersAs and NewName know that the file has none
        // now.
        entry.NumbersBefore = end.substr(TookOffEnd.size());
        return !entry.NumbersBefore.empty() && areNumbers(entry.NumbersBefore) ? std::optional(entry) : std::nullopt;
    }
    if (end.starts_with(KeptEnd)) {
        // A file that kept its number was not renamed.
        if (namesFile)
            return std::nullopt;
        number = end.substr(KeptEnd.size());
        // The number is both the old and the new one, as the file's name did not change.
        entry.NumbersBefore = number;
    } else if (end.starts_with(RenamedEnd)) {
        number = end.substr(RenamedEnd.size());
        // "03 instead of 07" gives 03 as the number and 07 as the numbers before. Without the
        // phrase the file had no numbers, and NumbersBefore stays empty.
        if (const size_t instead = number.find(InsteadOf); instead != std::string_view::npos) {
            entry.NumbersBefore = number.substr(instead + InsteadOf.size());
            number = number.substr(0, instead);
            if (!areNumbers(entry.NumbersBefore))
                return std::nullopt;
        }
    } else {
        // A line in another form ends in a quote, so its end is that quote alone and comes out
        // here; ReadRenamedLine then tries ReadNumbersAs.
        return std::nullopt;
    }
    const auto index = ReadIndex(number, inForm ? OneDigit : FewestDigits);
    if (!index)
        return std::nullopt;
    entry.Index = *index;
    entry.Number = number;
    return entry;
}

// The numbers before as a line of another form writes them, ended by
// their separator: either form's, and every number of them of either.
bool ReadNumbersBefore(RenamedEntry& entry, const NumberForm& form)
{
    if (entry.NumbersBefore.empty())
        return true;
    const std::string_view before = entry.NumbersBefore;
    // As in AreNumbers, an "x" stands for the name, but here the numbers bring their last
    // separator along: with "_" as the separator, all three characters of "07_" have to count as
    // prefix.
    if (form.PrefixLength(Joined({before, "x"})) != before.size())
        return false;
    // Only the last separator is cut off and kept apart, for OldName to put back; those between
    // several numbers stay in NumbersBefore.
    entry.BeforeSeparator = before.ends_with(form.Separator) ? form.Separator : NumberSeparator;
    entry.NumbersBefore = before.substr(0, before.size() - entry.BeforeSeparator.size());
    return true;
}

// The numbers taken off as a line of another form writes them, ended by
// their separator: the run's form is that of the separator after their
// first number or after their last.
bool ReadNumbersTakenOff(RenamedEntry& entry)
{
    const std::string_view before = entry.NumbersBefore;
    const size_t firstEnd = before.find_first_not_of("0123456789");
    const size_t lastEnd = before.find_last_of("0123456789") + 1;
    // Text that starts with no digit, is empty, or is digits to its end has no separator after a
    // first number. Leaving here also covers the case of no digits at all, where lastEnd has
    // wrapped around to 0.
    if (firstEnd == 0 || firstEnd == std::string_view::npos)
        return false;
    // "3_07 - " gives "_" after its first number and " - " after its last, tried in that order.
    // With one number, as in "3_", no digit follows, the count runs past the end and is cut there,
    // and both tries are the same "_".
    for (const std::string_view separator :
        {before.substr(firstEnd, before.find_first_of("0123456789", firstEnd) - firstEnd), before.substr(lastEnd)}) {
        RenamedEntry read = entry;
        if (SeparatorFault(separator).empty() && ReadNumbersBefore(read, {OneDigit, separator})) {
            entry = read;
            return true;
        }
    }
    return false;
}

// A line of numbers in another form than the window's: one of the window's
// lines, then the name the file got, which is the number, a separator that
// a run takes, and the name. Names may hold ` as "` too, so each place it
// stands is tried from the end.
std::optional<RenamedEntry> ReadNumbersAs(std::string_view line, bool namesFile)
{
    if (!line.ends_with(AsEnd))
        return std::nullopt;
    // The test for as > 0 keeps as - 1 from wrapping around, which would start the search at the
    // end again.
    for (size_t as = line.rfind(AsStart); as != std::string_view::npos && as > 0; as = line.rfind(AsStart, as - 1)) {
        // For a file named x as "y, the last place found lies inside the name given. What is in
        // front of it does not read as a line of numbers, so the search goes on to the place
        // before.
        auto entry = ReadNumbers(line.substr(0, as), namesFile, true);
        const size_t start = as + AsStart.size();
        const std::string_view given = line.substr(start, line.size() - AsEnd.size() - start);
        // No index and no number mark numbers taken off. A file that gave its numbers up has no
        // index either, but its zeros are in Number.
        if (entry && entry->Index == 0 && entry->Number.empty()) {
            if (given == entry->Name && ReadNumbersTakenOff(*entry))
                return entry;
            continue;
        }
        // The name given must be longer than number and name together, which leaves at least one
        // character for the separator and keeps the two from overlapping.
        if (!entry || given.size() <= entry->Number.size() + entry->Name.size() || !given.starts_with(entry->Number)
            || !given.ends_with(entry->Name))
            continue;
        // In o -> "a.mp3" got index 3 as "3_a.mp3" the name given has 7 characters, number and
        // name take 1 and 5, and the one between them is the separator "_".
        entry->Separator = given.substr(entry->Number.size(), given.size() - entry->Number.size() - entry->Name.size());
        if (!SeparatorFault(entry->Separator).empty())
            continue;
        // A kept number is its numbers before; any other's end in their separator.
        if (line.substr(0, as).ends_with(Joined({KeptEnd, entry->Number})))
            entry->BeforeSeparator = entry->Separator;
        else if (!ReadNumbersBefore(*entry, {OneDigit, entry->Separator}))
            continue;
        return entry;
    }
    return std::nullopt;
}

} // namespace

std::optional<RenamedEntry> ReadRenamedLine(std::string_view line)
{
    const size_t fileAt = FileAt(line);
    std::optional<FileIdentity> file;
    // An identity that is there but can't be read refuses the line, instead of passing it on as
    // one that names no file.
    if (fileAt != line.size() && !(file = ReadFile(line.substr(fileAt))))
        return std::nullopt;
    const std::string_view numbers = line.substr(0, fileAt);
    // The window's form is tried first, and the other only when that gives nothing. Whether there
    // is an identity is passed along because a line of a kept number must not have one.
    auto entry = ReadNumbers(numbers, file.has_value(), false);
    if (!entry)
        entry = ReadNumbersAs(numbers, file.has_value());
    if (entry)
        entry->File = file;
    return entry;
}

// The name comes back as the line shows it, with line breaks still written out; LineBreaksOf turns
// them back. It is a view into the line, so the line has to outlive it.
std::optional<std::string_view> ReadNotRenamedLine(std::string_view line)
{
    const auto name = Between(line, NotRenamedStart, NotRenamedEnd);
    return name ? name : Between(line, NotRenamedStart, SeveralNumberedEnd);
}

namespace {

std::string IdentityText(const FileIdentity& file)
{
    return Joined({std::to_string(file.Device), FileBetween, std::to_string(file.Number)});
}

// An empty track is written as a word, so that the line shows there was none; TrackRead turns it
// back to empty.
std::string TrackShown(std::string_view track) { return track.empty() ? NoTrack : std::string(track); }
std::string TrackRead(std::string_view shown) { return shown == NoTrack ? std::string() : std::string(shown); }

// The value of a field shown apart, " (ID3v1 was 3)", at the line's end:
// the line's end before it is cut off.
std::optional<std::string> ReadApart(std::string_view& line, std::string_view start)
{
    const size_t at = line.rfind(start);
    if (at == std::string_view::npos || !line.ends_with(")"))
        return std::nullopt;
    // The last 1 leaves out the closing bracket. From "3/12 (ID3v1 was 4)" the value is "4", and
    // the line is left as "3/12" for the next call.
    std::string value = TrackRead(line.substr(at + start.size(), line.size() - at - start.size() - 1));
    line = line.substr(0, at);
    return value;
}

} // namespace

std::string TaggedLine(std::string_view name, std::string_view track, const TrackFields& before,
    const std::optional<FileIdentity>& was, const std::optional<FileIdentity>& now)
{
    std::string line = Joined({TagStart, name, TrackEnd, track, WasStart, TrackShown(before.Main)});
    // Of "3/12" only "3" is compared with the ID3v1 and INFO fields, while APE is compared with
    // the whole. A field that agrees is left out just like one that is not there, so the line does
    // not tell these two apart.
    const std::string number = before.Main.substr(0, before.Main.find('/'));
    if (before.Id3v1 && *before.Id3v1 != number)
        line += Joined({Id3v1Start, TrackShown(*before.Id3v1), ")"});
    if (before.Ape && *before.Ape != before.Main)
        line += Joined({ApeStart, TrackShown(*before.Ape), ")"});
    if (before.Info && *before.Info != number)
        line += Joined({InfoStart, TrackShown(*before.Info), ")"});
    // The identities are written as a pair or not at all, as ReadTaggedLine refuses a line with
    // only one of them.
    if (was && now)
        line += Joined({FileStart, IdentityText(*was), Became, IdentityText(*now), FileEnd});
    return line;
}

std::string NotTaggedLine(std::string_view name, std::string_view why)
{
    return Joined({TagStart, name, "\" not tagged: ", why});
}

std::string TemporaryRemovedLine(std::string_view name)
{
    return Joined({TagStart, name, "\" removed, left by a tagging cut short"});
}

// TagStart ends in a quote itself, so the last quote has to lie beyond it: the name must be
// closed. This takes in the lines of files not tagged too, which ReadTaggedLine does not read.
bool IsTagLine(std::string_view line) { return line.starts_with(TagStart) && line.rfind('"') >= TagStart.size(); }

// The name ends at the line's last quote, as the values after it hold none.
std::optional<TaggedEntry> ReadTaggedLine(std::string_view line)
{
    const size_t quote = line.rfind('"');
    if (!line.starts_with(TagStart) || quote == std::string_view::npos || quote < TagStart.size()
        || line.substr(quote).find(TrackEnd) != 0)
        return std::nullopt;
    TaggedEntry entry;
    entry.Name = line.substr(TagStart.size(), quote - TagStart.size());
    std::string_view rest = line.substr(quote + TrackEnd.size());
    if (const size_t files = rest.rfind(FileStart); files != std::string_view::npos) {
        const std::string_view both = rest.substr(files);
        const size_t became = both.find(Became);
        if (became == std::string_view::npos)
            return std::nullopt;
        // Each half is made up to a whole identity for ReadFile: " (file 5:77" gets its bracket
        // back, and "5:80)" its start. ReadFile returns numbers and no views, so the joined texts
        // need not last.
        entry.Was = ReadFile(Joined({both.substr(0, became), FileEnd}));
        entry.Now = ReadFile(Joined({FileStart, both.substr(became + Became.size())}));
        if (!entry.Was || !entry.Now)
            return std::nullopt;
        rest = rest.substr(0, files);
    }
    // These have to be read in the reverse of the order TaggedLine writes them, as each call takes
    // all from its start to the end of what is left. With ID3v1 read first, an APE part behind it
    // would end up in its value.
    const auto info = ReadApart(rest, InfoStart);
    const auto ape = ReadApart(rest, ApeStart);
    const auto id3v1 = ReadApart(rest, Id3v1Start);
    const size_t was = rest.find(WasStart);
    if (was == std::string_view::npos)
        return std::nullopt;
    entry.Track = rest.substr(0, was);
    entry.Before.Main = TrackRead(rest.substr(was + WasStart.size()));
    const std::string number = entry.Before.Main.substr(0, entry.Before.Main.find('/'));
    // A field the line does not show gets what the main one implies: with "3/12" that is "3" for
    // ID3v1 and INFO, and "3/12" for APE.
    entry.Before.Id3v1 = id3v1.value_or(number);
    entry.Before.Ape = ape.value_or(entry.Before.Main);
    entry.Before.Info = info.value_or(number);
    const auto isTrack
        = [](std::string_view text) { return text.find_first_not_of("0123456789/") == std::string_view::npos; };
    // The new track must be there, while the earlier values may be empty, for none. Only digits
    // and slashes pass, so text wrongly taken into a value refuses the line.
    if (!isTrack(entry.Track) || entry.Track.empty() || !isTrack(entry.Before.Main) || !isTrack(*entry.Before.Id3v1)
        || !isTrack(*entry.Before.Ape) || !isTrack(*entry.Before.Info))
        return std::nullopt;
    return entry;
}

std::string TrackGivenBackLine(std::string_view name, std::string_view track)
{
    // This starts as a tagged line does, up to and with the word track, so it passes the first
    // test of ReadTaggedLine; it is refused there because no ", was " follows.
    return Joined({TagStart, name, "\" track given back: ", TrackShown(track)});
}

std::string NameRestoredLine(std::string_view name, std::string_view numbered)
{
    return Joined({RenamedStart, name, "\" given back from \"", numbered, "\""});
}

std::string NumberKeptLine(std::string_view name, std::string_view why)
{
    return Joined({NotRenamedStart, name, "\" not given back: ", why});
}

std::string SecondNameGivenBackLine(std::string_view name, std::string_view kept)
{
    // The phrase differs from that of a second name removed, so ReadSecondNameLine does not take a
    // name given back for one removed.
    return Joined({RenamedStart, name, GivenBackAsSecond, kept, "\""});
}

// The start differs from HeaderStart, so HeaderFolder gives nothing for the header of an undo.
std::string UndoHeaderLine(const std::string& folderPath) { return "Giving back names inside \"" + folderPath + "\""; }

// Without an arrow in front, the line is passed over by the readers of renamed, not renamed and
// tagged lines.
std::string LogRefusedLine(std::string_view why) { return Joined({"Nothing given back: ", why}); }
