// The renumbering run: files with numbers in front take part, each ending
// with its new number alone.

#include "core/RenameByPlaylist.h"

#include "core/RunLogLines.h"

#include "tests/core/MusicFolderTest.h"
#include "tests/support/CaseName.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WithoutIdentities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class RenumberingTest : public MusicFolderTest {};

// Every row's files hold "content of " and their first name; the folder
// afterwards is given as new name -> first name.
struct NumberingCase {
    const char* Says;
    Lines Files;
    std::string Playlist;
    NumberingOptions Options;
    Lines Log; // after the header
    std::map<std::string, std::string> Music;
};

class NumberingTest : public MusicFolderTest, public testing::WithParamInterface<NumberingCase> {};

// A renumbering's line of a file it renamed names one of the files the
// folder began with; a plain run's lines name none.
TEST_P(NumberingTest, LogsAndNumbers)
{
    const NumberingCase& row = GetParam();
    AddFiles(row.Files);
    std::vector<FileIdentity> files;
    const auto folder = PlatformFileServices().HoldFolder(Temp / "music/");
    for (const auto& name : row.Files)
        files.push_back(folder->IdentityOf(name).value());
    Lines expected = Header();
    expected.insert(expected.end(), row.Log.begin(), row.Log.end());
    const Lines log = Run(row.Playlist, PlatformFileServices(), row.Options);
    EXPECT_EQ(WithoutIdentities(log), expected);
    for (const auto& line : log) {
        const auto entry = ReadRenamedLine(line);
        const bool renamed = entry && entry->NewName() != entry->OldName();
        EXPECT_EQ(entry && entry->File, renamed && (row.Options.Renumber || row.Options.RemoveNumbers)) << line;
        if (entry && entry->File) {
            EXPECT_NE(std::find(files.begin(), files.end(), *entry->File), files.end()) << line;
        }
    }
    Listing music;
    for (const auto& [name, was] : row.Music)
        music[name] = "content of " + was;
    EXPECT_EQ(Music(), music);
}

const NumberingOptions Renumbering{FewestDigits, true};

INSTANTIATE_TEST_SUITE_P(Options, NumberingTest, testing::Values(
    NumberingCase{"three digits for every number", {"a", "b"}, "a\nb\n", {3},
        {"o -> \"a\" got index 001", "o -> \"b\" got index 002"}, {{"001 - a", "a"}, {"002 - b", "b"}}},
    NumberingCase{"a reordered playlist's files get new numbers in place of the old",
        {"01 - a", "02 - b", "03 - c"}, "c\na\nb\n", Renumbering,
        {"o -> \"c\" got index 01 instead of 03", "o -> \"a\" got index 02 instead of 01",
            "o -> \"b\" got index 03 instead of 02"},
        {{"01 - c", "03 - c"}, {"02 - a", "01 - a"}, {"03 - b", "02 - b"}}},
    NumberingCase{"a playlist of numbered names gets no second numbers", {"01 - a", "02 - b"},
        "C:\\Music\\02 - b\n01 - a\n", Renumbering,
        {"o -> \"b\" got index 01 instead of 02", "o -> \"a\" got index 02 instead of 01"},
        {{"01 - b", "02 - b"}, {"02 - a", "01 - a"}}},
    NumberingCase{"a file that has its number keeps it", {"01 - a", "b"}, "a\nb\n", Renumbering,
        {"o -> \"a\" kept index 01", "o -> \"b\" got index 02"}, {{"01 - a", "01 - a"}, {"02 - b", "b"}}},
    NumberingCase{"a number held by a file still to come is given up for the moment", {"01 - x", "02 - x"},
        "02 - x\n01 - x\n", Renumbering,
        {"o -> \"x\" gave up index 01 for 00", "o -> \"x\" got index 01 instead of 02",
            "o -> \"x\" got index 02 instead of 00"},
        {{"01 - x", "02 - x"}, {"02 - x", "01 - x"}}},
    NumberingCase{"numbers that go round are all given, each file giving its own up behind as few zeros as are free",
        {"01 - x", "02 - x", "03 - x"}, "03 - x\n01 - x\n02 - x\n", Renumbering,
        {"o -> \"x\" gave up index 01 for 00", "o -> \"x\" got index 01 instead of 03",
            "o -> \"x\" gave up index 02 for 000", "o -> \"x\" got index 02 instead of 00",
            "o -> \"x\" got index 03 instead of 000"},
        {{"01 - x", "03 - x"}, {"02 - x", "01 - x"}, {"03 - x", "02 - x"}}},
    NumberingCase{"a file a cut-off renumbering left behind zeros comes home", {"00 - x", "02 - x"},
        "02 - x\n01 - x\n", Renumbering,
        {"o -> \"x\" got index 01 instead of 02", "o -> \"x\" got index 02 instead of 00"},
        {{"01 - x", "02 - x"}, {"02 - x", "00 - x"}}},
    NumberingCase{"a name that alone would be hidden gives its number up as well", {"01 - .x", "02 - .x"},
        "02 - .x\n01 - .x\n.x\n", Renumbering,
        {"o -> \".x\" gave up index 01 for 00", "o -> \".x\" got index 01 instead of 02",
            "o -> \".x\" got index 02 instead of 00", "x -> \".x\" could not be found or renamed"},
        {{"01 - .x", "02 - .x"}, {"02 - .x", "01 - .x"}}},
    NumberingCase{"numbers stacked by earlier runs all go", {"01 - 03 - a", "b"}, "b\na\n", Renumbering,
        {"o -> \"b\" got index 01", "o -> \"a\" got index 02 instead of 01 - 03"},
        {{"01 - b", "b"}, {"02 - a", "01 - 03 - a"}}},
    NumberingCase{"a name under two numbers, neither the one it is to get, is left as it is",
        {"02 - a", "03 - a", "b"}, "a\nb\n", Renumbering,
        {"x -> \"a\" is there under more than one number", "o -> \"b\" got index 01"},
        {{"02 - a", "02 - a"}, {"03 - a", "03 - a"}, {"01 - b", "b"}}},
    NumberingCase{"a second renumbering leaves the file that took its number beside an older one of its name",
        {"01 - c", "03 - c", "02 - e"}, "c\ne\n", Renumbering,
        {"o -> \"c\" kept index 01", "o -> \"e\" kept index 02"},
        {{"01 - c", "01 - c"}, {"03 - c", "03 - c"}, {"02 - e", "02 - e"}}},
    NumberingCase{"a file under the number its entry is to get is the entry's, though a later entry names it",
        {"00 - x", "01 - x"}, "03 - x\n01 - x\n", Renumbering,
        {"o -> \"x\" kept index 01", "o -> \"x\" got index 02 instead of 00"},
        {{"01 - x", "01 - x"}, {"02 - x", "00 - x"}}},
    NumberingCase{"a file a plain run numbered under the entry's very spelling is the entry's",
        {"01 - 03 - x", "01 - x"}, "03 - x\n01 - x\n", Renumbering,
        {"o -> \"x\" gave up index 01 for 00", "o -> \"x\" got index 01 instead of 01 - 03",
            "o -> \"x\" got index 02 instead of 00"},
        {{"01 - x", "01 - 03 - x"}, {"02 - x", "01 - x"}}},
    NumberingCase{"the file of the entry's own name takes part", {"a", "03 - a"}, "a\n", Renumbering,
        {"o -> \"a\" got index 01"}, {{"01 - a", "a"}, {"03 - a", "03 - a"}}},
    NumberingCase{"a file takes part for its first entry alone", {"03 - a"}, "a\n03 - a\n", Renumbering,
        {"o -> \"a\" got index 01 instead of 03", "x -> \"03 - a\" could not be found or renamed"},
        {{"01 - a", "03 - a"}}},
    NumberingCase{"a numbered file that takes no part keeps its name, and the number goes on", {"03 - a", "01 - a", "b"},
        "03 - a\nb\n", Renumbering,
        {"x -> \"03 - a\" could not be found or renamed", "o -> \"b\" got index 01"},
        {{"01 - a", "01 - a"}, {"03 - a", "03 - a"}, {"01 - b", "b"}}},
    NumberingCase{"renumbering with three digits", {"01 - a", "02 - b"}, "b\na\n", {3, true},
        {"o -> \"b\" got index 001 instead of 02", "o -> \"a\" got index 002 instead of 01"},
        {{"001 - b", "02 - b"}, {"002 - a", "01 - a"}}}),
    CaseName());

const NumberingOptions InDots{FewestDigits, true, false, FirstNumber, ". "};
const NumberingOptions TakingOff{DefaultDigits, false, false, FirstNumber, std::string(NumberSeparator), true};

// Numbers taken off as the renumbering finds them, and only where the file
// has numbers and its name is free.
INSTANTIATE_TEST_SUITE_P(TakingOff, NumberingTest, testing::Values(
    NumberingCase{"after a run", {"01 - a", "02 - b", "c"}, "a\nmissing\nb\nc\n", TakingOff,
        {"o -> \"a\" took off index 01", "x -> \"missing\" could not be found or renamed",
            "o -> \"b\" took off index 02", "x -> \"c\" could not be found or renamed"},
        {{"a", "01 - a"}, {"b", "02 - b"}, {"c", "c"}}},
    NumberingCase{"numbers stacked and given up", {"01 - 03 - a", "00 - b"}, "a\nb\n", TakingOff,
        {"o -> \"a\" took off index 01 - 03", "o -> \"b\" took off index 00"}, {{"a", "01 - 03 - a"}, {"b", "00 - b"}}},
    NumberingCase{"a name taken keeps its file numbered", {"01 - a", "a"}, "01 - a\n", TakingOff,
        {"x -> \"01 - a\" could not be found or renamed"}, {{"01 - a", "01 - a"}, {"a", "a"}}},
    NumberingCase{"a file under two numbers is left", {"01 - a", "02 - a"}, "a\n", TakingOff,
        {"x -> \"a\" is there under more than one number"}, {{"01 - a", "01 - a"}, {"02 - a", "02 - a"}}},
    NumberingCase{"in another separator, either form's", {"01. a", "02 - b"}, "a\nb\n",
        {DefaultDigits, false, false, FirstNumber, ". ", true},
        {"o -> \"a\" took off index 01.  as \"a\"", "o -> \"b\" took off index 02 -  as \"b\""},
        {{"a", "01. a"}, {"b", "02 - b"}}},
    NumberingCase{"one digit with one digit asked for", {"1 - a"}, "a\n",
        {OneDigit, false, false, FirstNumber, std::string(NumberSeparator), true},
        {"o -> \"a\" took off index 1 -  as \"a\""}, {{"a", "1 - a"}}}),
    CaseName());

// In another form the renumbering takes the window's numbers and the form's
// alike, and its lines name the numbers it took away with their separator.
INSTANTIATE_TEST_SUITE_P(Forms, NumberingTest, testing::Values(
    NumberingCase{"the window's numbers move to another separator", {"01 - a", "02 - b"}, "a\nb\n", InDots,
        {"o -> \"a\" got index 01 instead of 01 -  as \"01. a\"",
            "o -> \"b\" got index 02 instead of 02 -  as \"02. b\""},
        {{"01. a", "01 - a"}, {"02. b", "02 - b"}}},
    NumberingCase{"a number in the form is kept", {"01. a", "b"}, "a\nb\n", InDots,
        {"o -> \"a\" kept index 01 as \"01. a\"", "o -> \"b\" got index 02 as \"02. b\""},
        {{"01. a", "01. a"}, {"02. b", "b"}}},
    NumberingCase{"numbers of both forms stacked all go", {"01. 03 - a"}, "a\n", InDots,
        {"o -> \"a\" got index 01 instead of 01. 03 -  as \"01. a\""}, {{"01. a", "01. 03 - a"}}},
    NumberingCase{"a number held by a file to come is given up for zeros in the form", {"01. x", "02. x"},
        "02. x\n01. x\n", InDots,
        {"o -> \"x\" gave up index 01.  for 00 as \"00. x\"", "o -> \"x\" got index 01 instead of 02.  as \"01. x\"",
            "o -> \"x\" got index 02 instead of 00.  as \"02. x\""},
        {{"01. x", "02. x"}, {"02. x", "01. x"}}},
    NumberingCase{"from a start in the window's form", {"01 - a", "02 - b"}, "b\na\n",
        {FewestDigits, true, false, 5},
        {"o -> \"b\" got index 05 instead of 02", "o -> \"a\" got index 06 instead of 01"},
        {{"05 - b", "02 - b"}, {"06 - a", "01 - a"}}},
    NumberingCase{"one digit counts with one digit asked for", {"1 - a", "2 - b"}, "b\na\n", {OneDigit, true},
        {"o -> \"b\" got index 1 instead of 2 -  as \"1 - b\"", "o -> \"a\" got index 2 instead of 1 -  as \"2 - a\""},
        {{"1 - b", "2 - b"}, {"2 - a", "1 - a"}}},
    NumberingCase{"one digit is no number otherwise", {"1 - a"}, "a\n", Renumbering,
        {"x -> \"a\" could not be found or renamed"}, {{"1 - a", "1 - a"}}},
    NumberingCase{"a blank takes a title's number for one", {"99 Luftballons"}, "Luftballons\n",
        {FewestDigits, true, false, FirstNumber, " "},
        {"o -> \"Luftballons\" got index 01 instead of 99  as \"01 Luftballons\""},
        {{"01 Luftballons", "99 Luftballons"}}}),
    CaseName());

// A renumbering finds the file in other letters wherever the plain run
// would: where the file system ignores letter case, and there alone. The
// new name takes the entry's letters, as the plain run's does.
TEST_F(RenumberingTest, FindsANumberedFileInOtherLettersWhereTheFileSystemDoes)
{
    AddFiles({"03 - track.mp3", "04 - Other.mp3", "04 - OTHER.MP3"});
    const Lines log = WithoutIdentities(Run("TRACK.MP3\nother.mp3\n", PlatformFileServices(), Renumbering));
    if (Temp.IgnoresLetterCase()) {
        // There the second of Other's two spellings was the first file again.
        EXPECT_EQ(log, Lines({Header()[0], "", "o -> \"TRACK.MP3\" got index 01 instead of 03",
                           "o -> \"other.mp3\" got index 02 instead of 04"}));
        EXPECT_TRUE(Music().contains("01 - TRACK.MP3"));
    } else {
        EXPECT_EQ(log, Lines({Header()[0], "", "x -> \"TRACK.MP3\" could not be found or renamed",
                           "x -> \"other.mp3\" could not be found or renamed"}));
        EXPECT_TRUE(Music().contains("03 - track.mp3"));
    }
}

// A renumbering writes no line its own undo would refuse: an entry whose
// name without its numbers is no file's name takes no part.
TEST_F(RenumberingTest, LeavesANumberedNameWithoutAFileNameAfterItsNumbers)
{
#ifdef _WIN32
    const std::string noName = "03 - CON.mp3"; // a device's name alone
#else
    const std::string noName = "03 - ..";
#endif
    AddFiles({noName, "04 - a"});
    const Lines log = WithoutIdentities(Run(noName + "\na\n", PlatformFileServices(), Renumbering));
    EXPECT_EQ(log, Lines({Header()[0], "", "x -> \"" + noName + "\" could not be found or renamed",
                       "o -> \"a\" got index 01 instead of 04"}));
    EXPECT_TRUE(Music().contains(noName));
}

// A run cut off between the hard link and the unlink of a rename left the
// file under its name and a numbered one, beside another file under that
// name with other numbers: a renumbering takes the one file once, and only
// its new name is left.
TEST_F(RenumberingTest, FinishesAFileLeftUnderItsNameAndANumber)
{
    AddFiles({"b", "y", "07 - y"});
    fs::create_hard_link(Temp / "music/y", Temp / "music/02 - y");
    const Lines log = WithoutIdentities(Run("y\nb\n", PlatformFileServices(), Renumbering));
    Lines expected{Header()[0], "", "o -> \"y\" removed, a second name of \"02 - y\"",
        "o -> \"y\" got index 01 instead of 02", "o -> \"b\" got index 02"};
    Listing after{{"01 - y", "content of y"}, {"02 - b", "content of b"}, {"07 - y", "content of 07 - y"}};
    // Wine's MoveFileW takes another name of the same file for the file's
    // own and succeeds, leaving both names.
    if (UnderWine()) {
        after["y"] = "content of y";
        expected.erase(expected.begin() + 2);
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Music(), after);
}

// A renumbering cut off between the hard link and the unlink of a rename
// left one file under two numbers: the next renumbering takes it as one,
// under the first of its names, and the other goes.
TEST_F(RenumberingTest, FinishesAFileLeftUnderTwoNumbers)
{
    AddFiles({"03 - y", "b"});
    fs::create_hard_link(Temp / "music/03 - y", Temp / "music/01 - y");
    const Lines log = WithoutIdentities(Run("b\ny\n", PlatformFileServices(), Renumbering));
    Lines expected{Header()[0], "", "o -> \"03 - y\" removed, a second name of \"01 - y\"",
        "o -> \"b\" got index 01", "o -> \"y\" got index 02 instead of 01"};
    Listing after{{"01 - b", "content of b"}, {"02 - y", "content of 03 - y"}};
    // Wine's MoveFileW takes another name of the same file for the file's
    // own and succeeds, leaving both names.
    if (UnderWine()) {
        after["03 - y"] = "content of 03 - y";
        expected.erase(expected.begin() + 2);
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Music(), after);
}
