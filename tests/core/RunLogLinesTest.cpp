/*
 * Pins the text format of the log lines from both sides: a row spells a line out literally, builds
 * the same line through its writer where there is one, and states what the readers must get from
 * it. Lines of runs and undos go to RunLogLinesTest, which offers a row to four readers, so a line
 * claimed by the wrong reader fails as surely as one misread. Tag lines go to TagLinesTest, which
 * also checks that the two rename readers leave them alone. The readings are copied into plain
 * structs with defaulted equality, so one comparison covers a whole result, and rows share no
 * changing state.
 */
#include "core/RunLogLines.h"

#include "core/IndexText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

// What ReadRenamedLine reads in a line, with the names the undo makes of it.
struct RenamedReading {
    // The quoted name without any number: "Song.mp3" where the file became "01 - Song.mp3". It may
    // hold quotes, since the reader takes the line's last fitting end as the real one.
    std::string Name;
    // The value of Number, so "002" gives 2. Zero is accepted only on a line that gave a number
    // up; "got index 00" and "kept index 00" must read as nothing.
    int Index;
    // The digits as the line shows them, kept beside Index because the zeros in front are part of
    // the file name: 2 alone could not tell "002 - a" from "02 - a". A single digit is read only
    // where the line also names the result, as in 5 as "5 - a".
    std::string Number;
    // Empty when the line tells of no earlier number. A kept line repeats Number here. The
    // separator that a line with an "as" part writes after these numbers is left out: "instead of
    // 01 -  as" reads as "01".
    std::string NumbersBefore;
    // The name to return to, made of the earlier numbers, their separator and Name: "01 - 03" and
    // "a" give "01 - 03 - a". Without earlier numbers it equals Name. The separator may differ
    // from the new one, as when "01 - a" became "01. a".
    std::string OldName;
    // The name the file was given. The separator comes from the line's "as" part if there is one,
    // so 05 as "05. a" gives "05. a"; otherwise it is " - ".
    std::string NewName;
    // Empty for a line without "(file device:number)" at its end, and defaulted so that such rows
    // can omit it. Both numbers are unsigned 64-bit decimals with no sign and no zero in front:
    // 18446744073709551615 is read, one more makes the whole line unreadable.
    std::optional<FileIdentity> File = {};

    // Compares the members one by one, File included, so a field added to the struct joins the
    // checks by itself.
    bool operator==(const RenamedReading&) const = default;
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// of RenamedReading. Without it a failed comparison would show the struct's raw bytes. A field
// added to the struct belongs here too, or two unequal readings could print alike.
void PrintTo(const RenamedReading& read, std::ostream* out)
{
    *out << "name \"" << read.Name << "\", index " << read.Index << " as \"" << read.Number << "\", before \""
         << read.NumbersBefore << "\": \"" << read.OldName << "\" -> \"" << read.NewName << "\"";
    // Printed only when present, so a missing identity cannot be mistaken for one with zeros, such
    // as 0:7.
    if (read.File)
        *out << ", file " << read.File->Device << ":" << read.File->Number;
}

// What ReadSecondNameLine reads in a line.
struct RemovedReading {
    // The name that was taken off the file, quoted first in the line.
    std::string Name;
    // The name the file still has, quoted after "a second name of". It comes back whole, number
    // included, as in "05 - c.mp3".
    std::string Kept;
    std::optional<FileIdentity> File = {};

    bool operator==(const RemovedReading&) const = default;
};

// Chosen over the other PrintTo by the argument's type, and subject to the same namespace rule.
void PrintTo(const RemovedReading& read, std::ostream* out)
{
    *out << "\"" << read.Name << "\" of \"" << read.Kept << "\"";
    if (read.File)
        *out << ", file " << read.File->Device << ":" << read.File->Number;
}

// A line of a log, and what each reader reads in it: nothing, but for the
// line's own reader.
struct LogLineCase {
    // Tells a reader of the table what the row is about; the test body compares nothing with it.
    const char* Says;
    std::string Line;                      // as the log shows it
    // Having a writer's text does not mean having a reading: RenamedLine("a", 0) writes "got index
    // 00", which no reader accepts. Such rows show that the readers check the content and not only
    // the shape.
    std::optional<std::string> Written;    // as its writer writes it; none for a line no writer writes
    // Rows fill these members by position, so a {} skips one and expects no reading from that
    // reader. That differs from "", which would expect a reading that is an empty string.
    // Reordering the members would shift the expectations of the rows.
    std::optional<std::string> Folder = {}; // of a header
    // Expected for the three kinds of line that tell of a number: "got index", "kept index" and
    // "gave up index".
    std::optional<RenamedReading> Renamed = {};
    // The name from either kind of line that left an entry as it was: not found or renamed, or
    // there under more than one number.
    std::optional<std::string> NotRenamed = {};
    std::optional<RemovedReading> Removed = {};
};

// Holds nothing of its own. The suites below add their rows to this one test under separate
// prefixes, so a row added to any of them passes through the same checks.
class RunLogLinesTest : public testing::TestWithParam<LogLineCase> {};

TEST_P(RunLogLinesTest, AreReadByTheirOwnReaderAlone)
{
    const LogLineCase& row = GetParam();
    if (row.Written) {
        // Comparing with the literal keeps a writer and its reader from changing together
        // unnoticed, which a mere write-then-read check would let through. Logs already on disk
        // depend on the exact text.
        EXPECT_EQ(*row.Written, row.Line);
    }
    // The folder reaches to the line's last quote, so a "b" c comes back whole. A line ending at
    // the opening quote gives nothing: one quote cannot serve as both opening and closing.
    EXPECT_EQ(HeaderFolder(row.Line), row.Folder);
    // Stays empty when the reader refuses the line, so the one comparison below serves both the
    // rows that expect a reading and those that expect none.
    std::optional<RenamedReading> renamed;
    // The braces follow the member order of RenamedReading. OldName and NewName are computed by
    // the entry, so this also checks how the names are put together. With the name a" got index 01
    // and number 02, the later end must win, which gives "02 - a" got index 01".
    if (const auto entry = ReadRenamedLine(row.Line))
        renamed = {std::string(entry->Name), entry->Index, std::string(entry->Number),
            std::string(entry->NumbersBefore), entry->OldName(), entry->NewName(), entry->File};
    EXPECT_EQ(renamed, row.Renamed);
    // Only a line that reads as a rename has its identity ending checked, as the expected numbers
    // come from that reading.
    if (row.Renamed) {
        const auto& file = row.Renamed->File;
        // Puts the expected identity back on what WithoutIdentity leaves, which must restore the
        // line exactly. For "got index 01 (file 0:7)" it has to cut just " (file 0:7)". Without an
        // identity it has to cut nothing, even when the name itself holds "(file 1:2)". The
        // parentheses around the choice are needed because + binds tighter than ?:.
        EXPECT_EQ(std::string(WithoutIdentity(row.Line))
                + (file ? " (file " + std::to_string(file->Device) + ":" + std::to_string(file->Number) + ")" : ""),
            row.Line);
    }
    EXPECT_EQ(ReadNotRenamedLine(row.Line), row.NotRenamed);
    std::optional<RemovedReading> removed;
    // Two quoted names can make a line ambiguous. When " removed, a second name of " occurs twice,
    // the line parts in two places and the reader must give nothing rather than pick one. Quotes
    // alone do no harm: a"b and 05 - a"b are still told apart.
    if (const auto second = ReadSecondNameLine(row.Line))
        removed = {std::string(second->Name), std::string(second->Kept), second->File};
    EXPECT_EQ(removed, row.Removed);
}

// The start shared by rows that differ only after the number, with the name fixed as "a". It is a
// std::string so that literals and computed digit runs can be appended with +. One such run is
// built with FewestDigits - 2 zeros, so that constant must not drop below 2.
const std::string Got = "o -> \"a\" got index ";

// The digit count is a minimum width: 2 in three digits gives "002", while 100 in two digits stays
// "100". The row of MostDigits nines goes through std::stoi, which throws if the value does not
// fit an int, so raising MostDigits to ten would break the building of the rows where int has 32
// bits.
INSTANTIATE_TEST_SUITE_P(Runs, RunLogLinesTest, testing::Values(
    LogLineCase{"a header", "Renaming inside \"C:\\Music\"", HeaderLine("C:\\Music"), "C:\\Music"},
    LogLineCase{"a header's folder holding quotes", "Renaming inside \"a \"b\" c\"", HeaderLine("a \"b\" c"),
        "a \"b\" c"},
    LogLineCase{"the empty line after a header", "", std::nullopt},
    LogLineCase{"a renamed file", "o -> \"Song.mp3\" got index 01", RenamedLine("Song.mp3", 1), {},
        RenamedReading{"Song.mp3", 1, "01", "", "Song.mp3", "01 - Song.mp3"}},
    LogLineCase{"a number past its digits", "o -> \"a\" got index 100", RenamedLine("a", 100, 2), {},
        RenamedReading{"a", 100, "100", "", "a", "100 - a"}},
    LogLineCase{"the largest number of the most digits", Got + std::string(MostDigits, '9'),
        RenamedLine("a", std::stoi(std::string(MostDigits, '9')), MostDigits), {},
        RenamedReading{"a", std::stoi(std::string(MostDigits, '9')), std::string(MostDigits, '9'), "", "a",
            std::string(MostDigits, '9') + " - a"}},
    LogLineCase{"a renumbered file with the numbers it had",
        "o -> \"a\" got index 002 instead of 01 - 03 (file 2049:1837261)",
        RenumberedLine("a", 2, 3, "01 - 03", FileIdentity{2049, 1837261}), {},
        RenamedReading{"a", 2, "002", "01 - 03", "01 - 03 - a", "002 - a", FileIdentity{2049, 1837261}}},
    LogLineCase{"a renumbered file that had the name alone", "o -> \"a\" got index 01 (file 0:7)",
        RenumberedLine("a", 1, 2, "", FileIdentity{0, 7}), {},
        RenamedReading{"a", 1, "01", "", "a", "01 - a", FileIdentity{0, 7}}},
    LogLineCase{"a renumbered file of an older log, or whose identity the system could not give",
        "o -> \"a\" got index 01 instead of 03", RenumberedLine("a", 1, 2, "03", std::nullopt), {},
        RenamedReading{"a", 1, "01", "03", "03 - a", "01 - a"}},
    LogLineCase{"a file that kept its number", "o -> \"a\" kept index 01", KeptIndexLine("a", 1, 2), {},
        RenamedReading{"a", 1, "01", "01", "01 - a", "01 - a"}},
    LogLineCase{"a file that gave its number up for zeros", "o -> \"x\" gave up index 03 for 00 (file "
        + std::to_string(UINT64_MAX) + ":" + std::to_string(UINT64_MAX) + ")",
        GaveUpIndexLine("x", "03", 2, FileIdentity{UINT64_MAX, UINT64_MAX}), {},
        RenamedReading{"x", 0, "00", "03", "03 - x", "00 - x", FileIdentity{UINT64_MAX, UINT64_MAX}}},
    LogLineCase{"a file that gave its number up, of an older log", "o -> \"x\" gave up index 03 for 00",
        GaveUpIndexLine("x", "03", 2, std::nullopt), {}, RenamedReading{"x", 0, "00", "03", "03 - x", "00 - x"}},
    LogLineCase{"a file not renamed", "x -> \"b.mp3\" could not be found or renamed", NotRenamedLine("b.mp3"), {}, {},
        "b.mp3"},
    LogLineCase{"an entry that several numbered files could be", "x -> \".x\" is there under more than one number",
        SeveralNumberedLine(".x"), {}, {}, ".x"},
    LogLineCase{"a second name taken off a file", "o -> \"c.mp3\" removed, a second name of \"05 - c.mp3\" (file 1:2)",
        SecondNameRemovedLine("c.mp3", "05 - c.mp3", FileIdentity{1, 2}), {}, {}, {},
        RemovedReading{"c.mp3", "05 - c.mp3", FileIdentity{1, 2}}},
    LogLineCase{"a second name taken off a file whose identity the system could not give",
        "o -> \"03 - y\" removed, a second name of \"01 - y\"", SecondNameRemovedLine("03 - y", "01 - y", std::nullopt),
        {}, {}, {}, RemovedReading{"03 - y", "01 - y"}},
    LogLineCase{"a refused run", "Bad parametars, check fields!", BadParametersLine}),
    CaseName());

// These rows expect no reading at all, though the lines open with the same "o -> " and "x -> " as
// a run's. A reader that judged by the start alone would take "a" given back from "01 - a" for a
// rename.
INSTANTIATE_TEST_SUITE_P(Undos, RunLogLinesTest, testing::Values(
    LogLineCase{"an undo's header", "Giving back names inside \"C:\\Music\"", UndoHeaderLine("C:\\Music")},
    LogLineCase{"a name given back", "o -> \"a\" given back from \"01 - a\"", NameRestoredLine("a", "01 - a")},
    LogLineCase{"a name not given back", "x -> \"a\" not given back: the name is taken",
        NumberKeptLine("a", "the name is taken")},
    LogLineCase{"a second name given back", "o -> \"c\" given back as a second name of \"05 - c\"",
        SecondNameGivenBackLine("c", "05 - c")},
    LogLineCase{"nothing given back", "Nothing given back: \"x.log\" logs no run",
        LogRefusedLine("\"x.log\" logs no run")}),
    CaseName());

// Names may hold quotes and the very words that end a line.
INSTANTIATE_TEST_SUITE_P(Quotes, RunLogLinesTest, testing::Values(
    LogLineCase{"a renamed name holding a renamed line's end", "o -> \"a\" got index 01\" got index 02",
        RenamedLine("a\" got index 01", 2), {},
        RenamedReading{"a\" got index 01", 2, "02", "", "a\" got index 01", "02 - a\" got index 01"}},
    LogLineCase{"a kept name holding a renumbered line's end", "o -> \"a\" got index 01 instead of 03\" kept index 02",
        KeptIndexLine("a\" got index 01 instead of 03", 2, 2), {},
        RenamedReading{"a\" got index 01 instead of 03", 2, "02", "02", "02 - a\" got index 01 instead of 03",
            "02 - a\" got index 01 instead of 03"}},
    LogLineCase{"a renamed name holding an identity", "o -> \"a (file 1:2)\" got index 01",
        RenamedLine("a (file 1:2)", 1), {},
        RenamedReading{"a (file 1:2)", 1, "01", "", "a (file 1:2)", "01 - a (file 1:2)"}},
    LogLineCase{"a name not renamed holding its line's end",
        "x -> \"a\" could not be found or renamed\" could not be found or renamed",
        NotRenamedLine("a\" could not be found or renamed"), {}, {}, "a\" could not be found or renamed"},
    LogLineCase{"second names holding quotes", "o -> \"a\"b\" removed, a second name of \"05 - a\"b\"",
        SecondNameRemovedLine("a\"b", "05 - a\"b", std::nullopt), {}, {}, {}, RemovedReading{"a\"b", "05 - a\"b"}},
    LogLineCase{"second names that part in two places, which no reading tells apart",
        "o -> \"a\" removed, a second name of \"b\" removed, a second name of \"c\"",
        SecondNameRemovedLine("a\" removed, a second name of \"b", "c", std::nullopt)},
    LogLineCase{"a header's start alone", "Renaming inside \"", std::nullopt},
    LogLineCase{"a renamed line's start alone", "o -> \"", std::nullopt},
    LogLineCase{"a not renamed line's start alone", "x -> \"", std::nullopt}),
    CaseName());

// Lines that no run logs, even where a writer can be made to write them.
INSTANTIATE_TEST_SUITE_P(Foreign, RunLogLinesTest, testing::Values(
    LogLineCase{"a number of fewer digits than the fewest, without the name it gave",
        Got + std::string(FewestDigits - 2, '0') + "1", std::nullopt},
    LogLineCase{"a number of more digits than the most", Got + std::string(MostDigits, '0') + "1",
        RenamedLine("a", 1, MostDigits + 1)},
    LogLineCase{"a renamed file given the zeros", "o -> \"a\" got index 00", RenamedLine("a", 0)},
    LogLineCase{"a kept number of zeros", "o -> \"a\" kept index 00", KeptIndexLine("a", 0, 2)},
    LogLineCase{"numbers before that are none", "o -> \"a\" got index 01 instead of 3",
        RenumberedLine("a", 1, 2, "3", std::nullopt)},
    LogLineCase{"no numbers before", "o -> \"a\" got index 01 instead of ", std::nullopt},
    LogLineCase{"numbers given up for one digit", "o -> \"x\" gave up index 03 for 0",
        GaveUpIndexLine("x", "03", 1, std::nullopt)},
    LogLineCase{"a kept number's file", "o -> \"a\" kept index 01 (file 1:2)", std::nullopt},
    LogLineCase{"a file without its device", "o -> \"a\" got index 01 (file :2)", std::nullopt},
    LogLineCase{"a file of one number", "o -> \"a\" got index 01 (file 2)", std::nullopt},
    LogLineCase{"a file's number with a zero in front", "o -> \"a\" got index 01 (file 1:02)", std::nullopt},
    LogLineCase{"a file's number with a sign", "o -> \"a\" got index 01 (file +1:2)", std::nullopt},
    LogLineCase{"a file's number past 64 bits", "o -> \"a\" got index 01 (file 1:18446744073709551616)", std::nullopt},
    LogLineCase{"a blank after the file", "o -> \"a\" got index 01 (file 1:2) ", std::nullopt},
    LogLineCase{"a file after a file", "o -> \"a\" got index 01 (file 1:2) (file 1:2)", std::nullopt},
    LogLineCase{"a file on a line not renamed", "x -> \"a\" could not be found or renamed (file 1:2)", std::nullopt},
    LogLineCase{"numbers given up for a number", "o -> \"x\" gave up index 03 for 01", std::nullopt},
    LogLineCase{"a number with a sign", "o -> \"a\" got index -1", std::nullopt},
    LogLineCase{"a blank after the number", "o -> \"a\" got index 01 ", std::nullopt},
    LogLineCase{"a header without its closing quote", "Renaming inside \"C:\\Music", std::nullopt},
    LogLineCase{"a renamed line's end after a not renamed line's start", "x -> \"a\" got index 01", std::nullopt},
    LogLineCase{"a not renamed line's end after a renamed line's start", "o -> \"a\" could not be found or renamed",
        std::nullopt},
    LogLineCase{"a name given that is not the number's", Got + "05 as \"06. a\"", std::nullopt},
    LogLineCase{"a name given that is not the name's", Got + "05 as \"05. b\"", std::nullopt},
    LogLineCase{"a name given without a separator", Got + "5 as \"5a\"", std::nullopt},
    LogLineCase{"a name given with a separator no run takes", Got + "05 as \"05/a\"", std::nullopt},
    LogLineCase{"a name given without its closing quote", Got + "05 as \"05. a", std::nullopt},
    LogLineCase{"a name given for zeros", "o -> \"x\" gave up index 03 for 00 as \"00. x\"", std::nullopt},
    LogLineCase{"a copy's line", "o -> \"a\" copied as \"01 - a\"", CopiedLine("a", "01 - a")}),
    CaseName());

// Numbers in another form than the window's name what the file became.
INSTANTIATE_TEST_SUITE_P(Forms, RunLogLinesTest, testing::Values(
    LogLineCase{"another separator", Got + "05 as \"05. a\"", RenamedLine("a", 5, 2, ". "), {},
        RenamedReading{"a", 5, "05", "", "a", "05. a"}},
    LogLineCase{"one digit", Got + "5 as \"5 - a\"", RenamedLine("a", 5, OneDigit), {},
        RenamedReading{"a", 5, "5", "", "a", "5 - a"}},
    LogLineCase{"one digit past 9", Got + "10 as \"10_a\"", RenamedLine("a", 10, OneDigit, "_"), {},
        RenamedReading{"a", 10, "10", "", "a", "10_a"}},
    LogLineCase{"the window's separator given", Got + "05", RenamedLine("a", 5, 2, NumberSeparator), {},
        RenamedReading{"a", 5, "05", "", "a", "05 - a"}},
    LogLineCase{"a name holding the name given", "o -> \"a\" as \"b\" got index 05 as \"05. a\" as \"b\"",
        RenamedLine("a\" as \"b", 5, 2, ". "), {},
        RenamedReading{"a\" as \"b", 5, "05", "", "a\" as \"b", "05. a\" as \"b"}},
    LogLineCase{"a renumbered file's numbers with their separator", Got + "01 instead of 01 -  as \"01. a\" (file 1:2)",
        RenumberedLine("a", 1, 2, "01 - ", FileIdentity{1, 2}, ". "), {},
        RenamedReading{"a", 1, "01", "01", "01 - a", "01. a", FileIdentity{1, 2}}},
    LogLineCase{"a kept number in the form", "o -> \"a\" kept index 1 as \"1. a\"", KeptIndexLine("a", 1, 1, ". "), {},
        RenamedReading{"a", 1, "1", "1", "1. a", "1. a"}},
    LogLineCase{"numbers given up for zeros in the form", "o -> \"x\" gave up index 03.  for 00 as \"00. x\"",
        GaveUpIndexLine("x", "03. ", 2, std::nullopt, {FewestDigits, ". "}), {},
        RenamedReading{"x", 0, "00", "03", "03. x", "00. x"}},
    LogLineCase{"numbers before without their separator", Got + "01 instead of 01 as \"01. a\"", std::nullopt},
    LogLineCase{"numbers before of neither form", Got + "01 instead of 01_ as \"01. a\"", std::nullopt}),
    CaseName());

// What ReadTaggedLine reads in a tag line: the track set, and the fields
// that give the old values back.
struct TaggedReading {
    std::string Name;
    // The value set, as written after "track": "1/12", total included.
    std::string Track;
    // In order: the main value, then those of ID3v1, APE and RIFF INFO, with "" meaning none. The
    // line names the last three only where they differ, and the reader fills in the rest from the
    // main value. So "was 3/12" reads as 3/12, 3, 3/12, 3, the second and fourth taking just the
    // part before the slash.
    TrackFields Before;
    // The identities before and after tagging, read from one ending: "(file 2049:7 became 2049:8)"
    // gives 2049:7 and 2049:8. Both are empty when the line has no such ending.
    std::optional<FileIdentity> Was = {}, Now = {};

    // Inside Before, an empty string and an absent value are unequal, so a row has to list the
    // filled-in values and not the ones handed to the writer.
    bool operator==(const TaggedReading&) const = default;
};

struct TagLineCase {
    const char* Says;
    std::string Line;
    std::optional<std::string> Written; // none for a line no writer writes
    // Empty both for a malformed line and for a well-formed tag line that sets no track, such as
    // "not tagged", a removed temporary or a track given back.
    std::optional<TaggedReading> Read;
};

class TagLinesTest : public testing::TestWithParam<TagLineCase> {};

TEST_P(TagLinesTest, AreReadBackAsWritten)
{
    const TagLineCase& row = GetParam();
    if (row.Written) {
        EXPECT_EQ(*row.Written, row.Line);
    }
    // Looser than ReadTaggedLine: it must accept a row even where the details cannot be read, such
    // as a RIFF INFO part that is not closed.
    EXPECT_TRUE(IsTagLine(row.Line));
    // A filled optional counts as true here, so any reading at all fails the row. This keeps tag
    // lines from being taken for renames.
    EXPECT_FALSE(ReadRenamedLine(row.Line));
    EXPECT_FALSE(ReadNotRenamedLine(row.Line));
    std::optional<TaggedReading> read;
    if (const auto entry = ReadTaggedLine(row.Line))
        read = {std::string(entry->Name), std::string(entry->Track), entry->Before, entry->Was, entry->Now};
    // Read need not equal what was written: an absent value passed to TaggedLine comes back filled
    // in. With the main value "03" and no RIFF INFO value given, the reading holds "03" there.
    EXPECT_EQ(read, row.Read);
}

// The empty main value is written as "was none", and the absent others add nothing to the line.
// Read back, the four values are all "".
const TrackFields NoTrack{"", std::nullopt, std::nullopt, std::nullopt};

// The extra values have a fixed order, ID3v1, APE, RIFF INFO, and a line with RIFF INFO before APE
// gives no reading; neither does a value like "A1". The name may hold such a part itself: in the
// row named "a" (RIFF INFO was 2), the 2 belongs to the name and the value read is the 3 after the
// closing quote.
INSTANTIATE_TEST_SUITE_P(Tags, TagLinesTest,
    testing::Values(TagLineCase{"a track set where there was none", "t -> \"01 - a.mp3\" track 1/12, was none",
                        TaggedLine("01 - a.mp3", "1/12", NoTrack, std::nullopt, std::nullopt),
                        TaggedReading{"01 - a.mp3", "1/12", {"", "", "", ""}}},
        TagLineCase{"a track set, with the files before and after",
            "t -> \"01 - a.mp3\" track 1/12, was 3/12 (file 2049:7 became 2049:8)",
            TaggedLine("01 - a.mp3", "1/12", {"3/12", "3", "3/12", "3"}, FileIdentity{2049, 7}, FileIdentity{2049, 8}),
            TaggedReading{"01 - a.mp3", "1/12", {"3/12", "3", "3/12", "3"}, FileIdentity{2049, 7}, FileIdentity{2049, 8}}},
        TagLineCase{"ID3v1 and APE holding other values", "t -> \"a\" track 2/2, was 03 (ID3v1 was none) (APE was 4/9)",
            TaggedLine("a", "2/2", {"03", "", "4/9", std::nullopt}, std::nullopt, std::nullopt),
            TaggedReading{"a", "2/2", {"03", "", "4/9", "03"}}},
        TagLineCase{"RIFF INFO holding another value, in a quoted name",
            "t -> \"\"a\" (RIFF INFO was 2)\" track 1/2, was none (RIFF INFO was 3) (file 1:2 became 1:3)",
            TaggedLine("\"a\" (RIFF INFO was 2)", "1/2", {"", std::nullopt, std::nullopt, "3"}, FileIdentity{1, 2},
                FileIdentity{1, 3}),
            TaggedReading{"\"a\" (RIFF INFO was 2)", "1/2", {"", "", "", "3"}, FileIdentity{1, 2}, FileIdentity{1, 3}}},
        TagLineCase{"RIFF INFO holding none, after ID3v1's and APE's",
            "t -> \"a\" track 2/2, was 3/12 (ID3v1 was 4) (APE was 5) (RIFF INFO was none)",
            TaggedLine("a", "2/2", {"3/12", "4", "5", ""}, std::nullopt, std::nullopt),
            TaggedReading{"a", "2/2", {"3/12", "4", "5", ""}}},
        TagLineCase{"RIFF INFO holding other text", "t -> \"a\" track 1/2, was none (RIFF INFO was A1)", std::nullopt,
            std::nullopt},
        TagLineCase{"RIFF INFO before APE", "t -> \"a\" track 1/2, was none (RIFF INFO was 3) (APE was 4)",
            std::nullopt, std::nullopt},
        TagLineCase{"RIFF INFO not closed", "t -> \"a\" track 1/2, was none (RIFF INFO was 3", std::nullopt, std::nullopt},
        TagLineCase{"a name holding a tag line's end", "t -> \"a\" track 1/1, was 2\" track 1/2, was none",
            TaggedLine("a\" track 1/1, was 2", "1/2", NoTrack, std::nullopt, std::nullopt),
            TaggedReading{"a\" track 1/1, was 2", "1/2", {"", "", "", ""}}},
        TagLineCase{"a file left untagged", "t -> \"01 - a.txt\" not tagged: it is read-only",
            NotTaggedLine("01 - a.txt", "it is read-only"), std::nullopt},
        TagLineCase{"a temporary removed", "t -> \".quorvane-tag-1-2.tmp\" removed, left by a tagging cut short",
            TemporaryRemovedLine(".quorvane-tag-1-2.tmp"), std::nullopt},
        TagLineCase{"a track given back", "t -> \"01 - a.mp3\" track given back: none",
            TrackGivenBackLine("01 - a.mp3", ""), std::nullopt}),
    CaseName());
