#include "core/UndoRun.h"

#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"

#include "tests/core/MusicFolderTest.h"
#include "tests/support/CaseName.h"
#include "tests/support/FaultInjectingFileServices.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WithoutIdentities.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The music folder numbered by a run, whose log is saved beside it.
class UndoRunTest : public MusicFolderTest {
protected:
    // Beside the music folder and not in it, so that Music() doesn't list the log among the files
    // compared.
    std::string SavedLog() const { return Temp / "saved.log"; }

    // The line end follows the last line too, and the start goes before the first as it is, with
    // no line end of its own.
    void Save(const Lines& log, const std::string& lineEnd = "\n", const std::string& start = "") const
    {
        std::string text = start;
        for (const auto& line : log)
            text += line + lineEnd;
        Temp.Write("saved.log", text);
    }

    // The log handed over already holds a line, so a test comparing all of UndoLog also proves
    // that the undo clears what was there. If UndoRun throws, UndoLog keeps the lines of the undo
    // before.
    UndoResult Undo(FileServices& files = PlatformFileServices())
    {
        StringListLog log;
        log.Append("left from before");
        const UndoResult result = UndoRun(SavedLog(), log, files);
        UndoLog = log.Lines;
        return result;
    }

    // These two lines head the undo of one run. Tests use their count to find where the lines
    // about files begin.
    Lines UndoHeader() const { return {"Giving back names inside \"" + Folder() + "\"", ""}; }

    // Overwritten by the next Undo(), so a test comparing two undos has to copy it in between.
    Lines UndoLog;
};

struct GiveBackCase {
    const char* Says;
    Lines Files;
    std::string Playlist;
    std::string LineEnd = "\n"; // of the saved log
    std::string Start = "";     // before its first line
    NumberingOptions Options = {};
};

// WithParamInterface adds the parameter alone: TestWithParam would bring a second testing::Test
// beside the one UndoRunTest already has.
class GiveBackTest : public UndoRunTest, public testing::WithParamInterface<GiveBackCase> {};

TEST_P(GiveBackTest, UndoAfterARunGivesBackTheFolderExactly)
{
    AddFiles(GetParam().Files);
    const Listing before = Music();
    const Lines log = Run(GetParam().Playlist, PlatformFileServices(), GetParam().Options);
    Save(log, GetParam().LineEnd, GetParam().Start);
    ASSERT_NE(Music(), before) << "the run renamed nothing to give back";

    EXPECT_EQ(Undo(), UndoResult::GivenBack) << testing::PrintToString(UndoLog);
    EXPECT_EQ(Music(), before);
    size_t renamed = 0;
    // The undo logs one line for a file whose name the run changed. A file that kept its number
    // has no other name to go back to and gets none, nor does an entry passed over with "x -> ".
    // In the first row three files are numbered and missing.mp3 is not, so the undo's log has 2 +
    // 3 = 5 lines.
    for (const auto& line : log)
        renamed += line.starts_with("o -> ") && line.find("\" kept index ") == std::string::npos;
    EXPECT_EQ(UndoLog.size(), UndoHeader().size() + renamed);
}

INSTANTIATE_TEST_SUITE_P(Runs, GiveBackTest, testing::Values(
    GiveBackCase{"numbered files get their names back", {"a.mp3", "b.mp3", "c.mp3", "other"},
        "#EXTM3U\r\nC:\\Music\\a.mp3\r\nmissing.mp3\r\nc.mp3\r\n\r\nb.mp3\r\n"},
    GiveBackCase{"a file numbered twice in one run loses both numbers", {"a", "b"}, "a\n01 - a\nb\n"},
    GiveBackCase{"a file that kept its name for a taken one keeps it", {"a", "01 - a", "b"}, "a\nb\n"},
    GiveBackCase{"a log with CR LF as the window's copied out", {"a", "b"}, "a\nb\n", "\r\n"},
    GiveBackCase{"a log saved after a UTF-8 byte order mark", {"a", "b"}, "a\nb\n", "\r\n", "\xEF\xBB\xBF"},
    GiveBackCase{"names with blanks, marks and other runs' numbers", {" a", "#1.mp3", "07 - x", "a.b.c"},
        "\\ a\n:#1.mp3\n07 - x\na.b.c\n"},
    GiveBackCase{"numbers of three digits", {"a", "b"}, "a\nb\n", "\n", "", {3}},
    GiveBackCase{"a renumbering of a reordered playlist", {"01 - a", "02 - b", "03 - c", "d"}, "c\nd\na\nb\n",
        "\n", "", {FewestDigits, true}},
    GiveBackCase{"a renumbering that kept a number, gave one up and took stacked ones away",
        {"01 - x", "02 - x", "02 - y", "01 - 04 - z"}, "02 - x\ny\n01 - x\nz\n", "\n", "", {FewestDigits, true}},
    GiveBackCase{"a renumbering whose numbers went round, behind two runs of zeros",
        {"01 - x", "02 - x", "03 - x"}, "03 - x\n01 - x\n02 - x\n", "\n", "", {FewestDigits, true}},
    GiveBackCase{"a run from a start", {"a", "b"}, "a\nb\n", "\n", "", {DefaultDigits, false, true, 99}},
    GiveBackCase{"a run in another separator", {"a", "b"}, "a\nb\n", "\n", "", {DefaultDigits, false, true, 1, ". "}},
    GiveBackCase{"a run of one digit past 9", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
        "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", "\n", "", {OneDigit, false, true, 1, "_"}},
    GiveBackCase{"a run from a start in a blank", {"a", "b"}, "a\nb\n", "\n", "",
        {FewestDigits, false, true, 99, " "}},
    GiveBackCase{"a renumbering into another separator that gave a number up",
        {"01 - x", "02. x", "03 - 01. y", "z"}, "02. x\n01 - x\nz\ny\n", "\n", "",
        {FewestDigits, true, true, 1, ". "}},
    GiveBackCase{"a renumbering of one digit from a start", {"1 - a", "2 - b", "c"}, "c\nb\na\n", "\n", "",
        {OneDigit, true, true, 2}},
    GiveBackCase{"a run over a list that zero bytes part, an entry of which holds a line break", {"a b", "c"},
        std::string("a b\0li\nne\0c\0", 12), "\n", "",
        {DefaultDigits, false, true, FirstNumber, std::string(NumberSeparator), false, LineEnd::ZeroBytes}},
    GiveBackCase{"numbers taken off", {"01 - a", "02 - 05 - b", "c"}, "a\nb\nc\n", "\n", "",
        {DefaultDigits, false, true, FirstNumber, std::string(NumberSeparator), true}},
    GiveBackCase{"numbers of one digit taken off in another separator", {"1. a", "02 - b"}, "a\nb\n", "\n", "",
        {OneDigit, false, true, FirstNumber, ". ", true}}),
    CaseName());

// A second undo of the same log finds every file given back already, even
// where the names alone would tell a renumbering's files from their undo's
// no more than a swap's: it changes nothing, and says so line by line.
struct SecondUndoCase {
    const char* Says;
    Lines Files;
    std::string Playlist;
    NumberingOptions Options = {};
};

class SecondUndoTest : public UndoRunTest, public testing::WithParamInterface<SecondUndoCase> {};

TEST_P(SecondUndoTest, ChangesNothing)
{
    const SecondUndoCase& row = GetParam();
    AddFiles(row.Files);
    const Listing before = Music();
    DryRunFileServices dryRun(PlatformFileServices());
    // The dry run has to come first, while the folder is still as the files were added; the real
    // run then starts from the same names, and its log can be compared with the foreseen one.
    const Lines foreseen = Run(row.Playlist, dryRun, row.Options);
    const Lines log = Run(row.Playlist, PlatformFileServices(), row.Options);
    EXPECT_EQ(foreseen, log) << "the dry run names the files the run does";
    Save(log);
    DryRunFileServices dryUndo(PlatformFileServices());
    ASSERT_EQ(Undo(dryUndo), UndoResult::GivenBack) << testing::PrintToString(UndoLog);
    // Copied before the real undo overwrites UndoLog. The dry undo left the run's names in place,
    // or the real one couldn't give them back with the same lines.
    const Lines undoForeseen = UndoLog;
    ASSERT_EQ(Undo(), UndoResult::GivenBack) << testing::PrintToString(UndoLog);
    EXPECT_EQ(UndoLog, undoForeseen);
    ASSERT_EQ(Music(), before);

    EXPECT_EQ(Undo(), UndoResult::NotAllGivenBack);
    EXPECT_EQ(Music(), before);
    // Without a line past the header the loop below would check nothing and pass.
    ASSERT_GT(UndoLog.size(), UndoHeader().size());
    for (size_t line = UndoHeader().size(); line < UndoLog.size(); ++line)
        EXPECT_TRUE(UndoLog[line].starts_with("x -> ")) << UndoLog[line];
}

INSTANTIATE_TEST_SUITE_P(Runs, SecondUndoTest, testing::Values(
    SecondUndoCase{"a plain run's", {"a", "b"}, "a\nb\n"},
    SecondUndoCase{"a renumbering that swapped two numbers", {"01 - x", "02 - x"}, "02 - x\n01 - x\n",
        {FewestDigits, true}},
    SecondUndoCase{"a renumbering whose numbers went round in a chain", {"01 - x", "02 - x", "03 - x"},
        "03 - x\n01 - x\n02 - x\n", {FewestDigits, true}},
    SecondUndoCase{"a renumbering that numbered a file afresh", {"a", "01 - b"}, "a\nb\n", {FewestDigits, true}},
    SecondUndoCase{"a taking off of numbers", {"01 - a", "02 - b"}, "b\na\n",
        {DefaultDigits, false, false, FirstNumber, std::string(NumberSeparator), true}}),
    CaseName());

// The file at a renumbered name is another than the one the run renamed:
// it came in its place, and is left as it is, while the run's other file,
// still the one its line names, is given back.
TEST_F(UndoRunTest, ARenumberingsFileReplacedByAnotherOfItsNameIsNotGivenBack)
{
    // The run makes "01 - a" of "02 - a" and "02 - b" of "b", so the number 02 passes from one
    // file to the other.
    AddFiles({"02 - a", "b"});
    Save(Run("a\nb\n", PlatformFileServices(), {FewestDigits, true}));
    // Made while the first is there, so that it can't be given the first's number.
    Temp.Write("music/new a", "a new a");
    fs::remove(Temp / "music/01 - a");
    fs::rename(Temp / "music/new a", Temp / "music/01 - a");

    // One file given back doesn't make up for the other: the result speaks for the whole log. The
    // line for "b" comes first, as the undo starts from the run's last line.
    EXPECT_EQ(Undo(), UndoResult::NotAllGivenBack);
    Lines expected = UndoHeader();
    expected.push_back("o -> \"b\" given back from \"02 - b\"");
    expected.push_back("x -> \"02 - a\" not given back: \"01 - a\" is another file now");
    EXPECT_EQ(UndoLog, expected);
    EXPECT_EQ(Music(), (Listing{{"01 - a", "a new a"}, {"b", "content of b"}}));
}

// A disk mounted anew may give its files other identities: where none of a
// run's is found under either of its names, and no line's old name is
// another's numbered name, its lines are given back by their names, as a
// log from before the lines named their files.
TEST_F(UndoRunTest, ARenumberingsFilesKnownByOtherIdentitiesNowAreGivenBackByName)
{
    AddFiles({"03 - x", "b"});
    const Listing before = Music();
    Save(WithOtherIdentities(Run("b\nx\n", PlatformFileServices(), {FewestDigits, true})));

    EXPECT_EQ(Undo(), UndoResult::GivenBack) << testing::PrintToString(UndoLog);
    EXPECT_EQ(Music(), before);
}

// Where the names run into each other, as a swap's do, they stand the same
// after the run and after its undo: by names alone a second undo would swap
// the files again, once their identities are not the log's (the folder
// copied, a disk mounted anew). Nothing is given back, and each line says why.
TEST_F(UndoRunTest, ARenumberingsSwapKnownByOtherIdentitiesNowIsNotGivenBackByName)
{
    AddFiles({"01 - x", "02 - x", "b"});
    Save(WithOtherIdentities(Run("02 - x\n01 - x\nb\n", PlatformFileServices(), {FewestDigits, true})));
    const Listing after = Music();

    EXPECT_EQ(Undo(), UndoResult::NotAllGivenBack);
    const std::string why = "no file of the run is the one its line names, and by names alone the run's files "
                            "could go back to one another's names";
    ASSERT_GT(UndoLog.size(), UndoHeader().size() + 2);
    for (size_t line = UndoHeader().size(); line < UndoLog.size(); ++line)
        EXPECT_TRUE(UndoLog[line].starts_with("x -> ") && UndoLog[line].ends_with(" not given back: " + why))
            << UndoLog[line];
    EXPECT_EQ(Music(), after);
}

// A log of a renumbering from before its lines named their files is given
// back by the names alone.
TEST_F(UndoRunTest, ARenumberingsLogWithoutItsFilesIsGivenBackByName)
{
    AddFiles({"01 - x", "02 - x", "b"});
    const Listing before = Music();
    Save(WithoutIdentities(Run("02 - x\n01 - x\nb\n", PlatformFileServices(), {FewestDigits, true})));

    EXPECT_EQ(Undo(), UndoResult::GivenBack) << testing::PrintToString(UndoLog);
    // The swapped files bear the same two names before and after the run, so it is the contents in
    // the listing that show whether the swap was undone.
    EXPECT_EQ(Music(), before);
}

TEST_F(UndoRunTest, NeverReplacesAndSaysWhatItCouldNotGiveBack)
{
    AddFiles({"a", "b", "c", "d"});
    Save(Run("a\nb\nc\nd\n"));
    // Three of the four files meet an obstacle of their own: the old name "a" is taken by a new
    // file, "02 - b" is removed, and renaming "03 - c" is made to fail. "d" is left free, to show
    // that the undo goes on past what it can't do.
    Temp.Write("music/a", "a new a");
    fs::remove(Temp / "music/02 - b");
    FaultInjectingFileServices files(PlatformFileServices(), {"03 - c"});

    EXPECT_EQ(Undo(files), UndoResult::NotAllGivenBack);
    Lines expected = UndoHeader();
    // From the last entry to the first, so "d" is given back before the first failure is met.
    expected.insert(expected.end(), {
        "o -> \"d\" given back from \"04 - d\"",
        "x -> \"c\" not given back: \"03 - c\" could not be renamed",
        "x -> \"b\" not given back: \"02 - b\" is gone",
        "x -> \"a\" not given back: the name is taken"});
    EXPECT_EQ(UndoLog, expected);
    // The new "a" keeps its content and the old one stays under its number: a name that is taken
    // costs neither file anything.
    EXPECT_EQ(Music(), (Listing{
        {"01 - a", "content of a"}, {"03 - c", "content of c"}, {"a", "a new a"}, {"d", "content of d"}}));
}

// An undo cut off between the hard link and the unlink of its rename left
// the file under both names: the next undo of the same log finishes it.
TEST_F(UndoRunTest, FinishesAGivingBackThatLeftTheFileUnderBothNames)
{
    AddFiles({"a", "b"});
    Save(Run("a\nb\n"));
    // Here the old name is taken by the very file to be given back, not by another as in the test
    // above, so it must not count as an obstacle.
    fs::create_hard_link(Temp / "music/01 - a", Temp / "music/a");

    EXPECT_EQ(Undo(), UndoResult::GivenBack);
    Lines expected = UndoHeader();
    expected.insert(expected.end(), {"o -> \"b\" given back from \"02 - b\"", "o -> \"a\" given back from \"01 - a\""});
    EXPECT_EQ(UndoLog, expected);
    Listing after{{"a", "content of a"}, {"b", "content of b"}};
    // Under Wine the rename succeeds and leaves both names, as in the run.
    if (UnderWine())
        after["01 - a"] = "content of a";
    EXPECT_EQ(Music(), after);
}

// A renumbering takes a second name off a file, as a rename cut off between
// its hard link and its unlink leaves two; as it may have been the user's
// own, the undo gives it back, the one file under both names again.
TEST_F(UndoRunTest, GivesBackASecondNameARenumberingTookOff)
{
    AddFiles({"c"});
    fs::create_hard_link(Temp / "music/c", Temp / "music/05 - c");
    Save(Run("c\n", PlatformFileServices(), {FewestDigits, true}));

    EXPECT_EQ(Undo(), UndoResult::GivenBack) << testing::PrintToString(UndoLog);
    Lines expected = UndoHeader();
    expected.insert(expected.end(), {"o -> \"05 - c\" given back from \"01 - c\"",
                                        "o -> \"c\" given back as a second name of \"05 - c\""});
    // Wine's MoveFileW takes another name of the same file for the file's
    // own and succeeds, leaving both names: the renumbering took none off.
    if (UnderWine())
        expected.pop_back();
    EXPECT_EQ(UndoLog, expected);
    EXPECT_EQ(Music(), (Listing{{"05 - c", "content of c"}, {"c", "content of c"}}));
    EXPECT_TRUE(fs::equivalent(Temp / "music/c", Temp / "music/05 - c"));
}

TEST_F(UndoRunTest, RunsLoggedOneAfterTheOtherAreUndoneLastFirst)
{
    // In the first run "b" isn't there yet and is passed over, which leaves a line in the log that
    // the undo has nothing to say about. In the second "01 - a" becomes "01 - 01 - a" and "b"
    // becomes "02 - b".
    AddFiles({"a"});
    Lines log = Run("a\nb\n");
    AddFiles({"b"});
    const Lines second = Run("01 - a\nb\n");
    log.insert(log.end(), second.begin(), second.end());
    Save(log);

    EXPECT_EQ(Undo(), UndoResult::GivenBack);
    const Lines header = UndoHeader();
    Lines expected = header;
    // The second run's lines come first under a header of their own. Its undo must be finished
    // before the first run's, which looks for "01 - a", a name that is back only by then.
    expected.insert(expected.end(), {
        "o -> \"b\" given back from \"02 - b\"", "o -> \"01 - a\" given back from \"01 - 01 - a\""});
    expected.insert(expected.end(), header.begin(), header.end());
    expected.push_back("o -> \"a\" given back from \"01 - a\"");
    EXPECT_EQ(UndoLog, expected);
    EXPECT_EQ(Music(), (Listing{{"a", "content of a"}, {"b", "content of b"}}));
}

// Only a log its runs wrote could have numbered those files: anything else
// changes nothing, even where it names files that exist.
struct ForeignCase {
    const char* Says;
    std::string Text; // "{folder}" stands for the folder's path
    // Counted from 1 over all lines of the text, empty ones included.
    int FaultyLine;   // 0: no run at all
};

class ForeignTextTest : public UndoRunTest, public testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignTextTest, ChangesNothing)
{
    AddFiles({"a.mp3", "b.mp3"});
    // The run's own log is dropped, but its files stay numbered: an undo that took a row's text
    // for a log would find "01 - a.mp3" to rename, and the listing would change.
    Run("a.mp3\nb.mp3\n");
    std::string text = GetParam().Text;
    // The 8 is the length of "{folder}". The search starts from the beginning each time, so the
    // folder's path must not contain that mark itself, or the loop wouldn't end.
    for (size_t at; (at = text.find("{folder}")) != std::string::npos;)
        text.replace(at, 8, Folder());
    Temp.Write("saved.log", text);
    const Listing before = Temp.Listing();

    EXPECT_EQ(Undo(), UndoResult::Refused);
    const int line = GetParam().FaultyLine;
    // The refusal is the whole log, without the header an undo begins with, since the text is
    // judged before the folder's files are.
    EXPECT_EQ(UndoLog, Lines{line ? "Nothing given back: line " + std::to_string(line) + " of \"" + SavedLog()
                                        + "\" is not a line of a run's log"
                                  : "Nothing given back: \"" + SavedLog() + "\" logs no run"});
    EXPECT_EQ(Temp.Listing(), before);
}

const std::string Header = "Renaming inside \"{folder}\"\n\n";

INSTANTIATE_TEST_SUITE_P(Texts, ForeignTextTest, testing::Values(
    ForeignCase{"an empty file", "", 0},
    ForeignCase{"only empty lines", "\n\r\n\n", 0},
    ForeignCase{"plain text", "hello\nworld\n", 1},
    ForeignCase{"an entry before any header", "o -> \"a.mp3\" got index 01\n", 1},
    ForeignCase{"a folder longer than any path", "Renaming inside \"{folder}" + std::string(200000, 'a') + "\"\n\n", 1},
    ForeignCase{"a header without its quotes", "Renaming inside {folder}\n\no -> \"a.mp3\" got index 01\n", 1},
    ForeignCase{"another line among the entries", Header + "o -> \"a.mp3\" got index 01\nhello\n", 4},
    ForeignCase{"a header right after a header", "Renaming inside \"{folder}\"\n" + Header + "o -> \"a.mp3\" got index 01\n",
        2},
    ForeignCase{"an entry in the header's empty line", "Renaming inside \"{folder}\"\no -> \"a.mp3\" got index 01\n", 2},
    ForeignCase{"an empty line among the entries",
        Header + "o -> \"a.mp3\" got index 01\n\no -> \"b.mp3\" got index 02\n", 4},
    ForeignCase{"a name passed over with a separator", Header + "x -> \"C:a.mp3\" could not be found or renamed\n", 3},
    ForeignCase{"a run's log with a line of its own after it",
        Header + "o -> \"a.mp3\" got index 01\no -> \"b.mp3\" got index 02\n-- the end\n", 5},
    ForeignCase{"a number out of order", Header + "o -> \"a.mp3\" got index 01\no -> \"b.mp3\" got index 03\n", 4},
    ForeignCase{"a number with a zero too many for its run",
        Header + "o -> \"a.mp3\" got index 01\no -> \"b.mp3\" got index 002\n", 4},
    ForeignCase{"a number with a zero too few for its run",
        Header + "o -> \"a.mp3\" got index 001\no -> \"b.mp3\" got index 02\n", 4},
    ForeignCase{"numbers before that are none", Header + "o -> \"a.mp3\" got index 01 instead of 3\n", 3},
    ForeignCase{"numbers given up that are none", Header + "o -> \"a.mp3\" gave up index 03 - for 00\n", 3},
    ForeignCase{"numbers given up for a number", Header + "o -> \"a.mp3\" gave up index 03 for 01\n", 3},
    ForeignCase{"a number kept that is none", Header + "o -> \"a.mp3\" kept index 1\n", 3},
    ForeignCase{"a number kept out of order",
        Header + "o -> \"a.mp3\" got index 02\no -> \"b.mp3\" kept index 04\n", 4},
    ForeignCase{"one digit without the name it gave", Header + "o -> \"a.mp3\" got index 1\n", 3},
    ForeignCase{"one digit after two", Header + "o -> \"a.mp3\" got index 09 as \"09. a.mp3\"\n"
        "o -> \"b.mp3\" got index 10 as \"10. b.mp3\"\no -> \"c.mp3\" got index 1 as \"1. c.mp3\"\n", 5},
    ForeignCase{"a number without its zero", Header + "o -> \"a.mp3\" got index 1\n", 3},
    ForeignCase{"a number that is no number", Header + "o -> \"a.mp3\" got index 0x1\n", 3},
    ForeignCase{"a name with a slash", Header + "o -> \"sub/a.mp3\" got index 01\n", 3},
    ForeignCase{"a name with a backslash", Header + "o -> \"sub\\a.mp3\" got index 01\n", 3},
    ForeignCase{"a name with a drive", Header + "o -> \"C:a.mp3\" got index 01\n", 3},
    ForeignCase{"the folder's parent as a name", Header + "o -> \"..\" got index 01\n", 3},
    ForeignCase{"an empty name", Header + "o -> \"\" got index 01\n", 3},
    ForeignCase{"an entry after a refused run's line",
        Header + "o -> \"a.mp3\" got index 01\nBad parametars, check fields!\no -> \"b.mp3\" got index 02\n", 5}),
    CaseName());

// A text ends at its first zero byte as players read it, so that a log cut
// there would give back only the files before it: since no run writes a
// zero byte, a log holding one is refused whole.
struct ZeroByteCase {
    const char* Says;
    // A plain function pointer, so the lambdas in the rows can't capture anything and have to work
    // from the log passed in.
    std::string (*Saved)(const std::string& log); // the text saved, from the run's log
};

class ZeroByteLogTest : public UndoRunTest, public testing::WithParamInterface<ZeroByteCase> {};

TEST_P(ZeroByteLogTest, ChangesNothing)
{
    AddFiles({"a", "b"});
    std::string log;
    for (const auto& line : Run("a\nb\n"))
        log += line + "\n";
    Temp.Write("saved.log", GetParam().Saved(log));
    const Listing before = Temp.Listing();

    // A result apart from Refused, so a caller can tell this case without reading the message.
    EXPECT_EQ(Undo(), UndoResult::HoldsZeroByte);
    EXPECT_EQ(UndoLog, Lines{"Nothing given back: \"" + SavedLog() + "\" holds a zero byte, which no run's log does"});
    EXPECT_EQ(Temp.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Texts, ZeroByteLogTest, testing::Values(
    ZeroByteCase{"a zero byte between two entries",
        [](const std::string& log) {
            const size_t second = log.rfind("o -> ");
            return log.substr(0, second) + '\0' + log.substr(second);
        }},
    ZeroByteCase{"a zero byte first", [](const std::string& log) { return '\0' + log; }},
    ZeroByteCase{"a zero byte at the end", [](const std::string& log) { return log + '\0'; }},
    ZeroByteCase{"a log saved as UTF-16", [](const std::string&) { return std::string("R\0e\0n\0", 6); }}),
    CaseName());

// A log saved as UTF-16 after its mark, either way round, as Notepad's
// "Unicode" saves it, is refused as what it is.
TEST_F(UndoRunTest, AUtf16LogIsRefusedAsOne)
{
    AddFiles({"a"});
    Run("a\n");
    for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
        Temp.Write("saved.log", mark + std::string("R\0e\0n\0", 6));
        const Listing before = Temp.Listing();
        EXPECT_EQ(Undo(), UndoResult::Refused);
        EXPECT_EQ(UndoLog, Lines{"Nothing given back: \"" + SavedLog()
                                 + "\" is UTF-16, which no run's log is: save it as UTF-8 with a mark"});
        EXPECT_EQ(Temp.Listing(), before);
    }
}

// Windows holds no name with a quote, so that no run there logs one.
TEST_F(UndoRunTest, ANameWithQuotesIsReadUpToItsLastQuote)
{
    // The line below holds the name a" got index 01, itself ending like an entry. Read up to its
    // last quote, it was numbered to 01 - a" got index 01, which isn't in the folder; read up to
    // an earlier one, the name would be the existing "a".
    AddFiles({"a"});
    Temp.Write("saved.log", "Renaming inside \"" + Folder() + "\"\n\no -> \"a\" got index 01\" got index 01\n");
#ifdef _WIN32
    EXPECT_EQ(Undo(), UndoResult::Refused);
    EXPECT_EQ(UndoLog.back(), "Nothing given back: line 3 of \"" + SavedLog() + "\" is not a line of a run's log");
#else
    EXPECT_EQ(Undo(), UndoResult::NotAllGivenBack);
    EXPECT_EQ(UndoLog.back(), "x -> \"a\" got index 01\" not given back: \"01 - a\" got index 01\" is gone");
#endif
}

TEST_F(UndoRunTest, ALogWhoseFolderIsGoneOrALogThatIsNotThereChangesNothing)
{
    AddFiles({"a"});
    Save(Run("a\n"));
    // The log still names the folder by its old path, where nothing is now.
    fs::rename(Temp / "music", Temp / "moved");
    const Listing moved = Temp.Listing();
    EXPECT_EQ(Undo(), UndoResult::Refused);
    EXPECT_EQ(UndoLog, Lines{"Nothing given back: \"" + Folder() + "\" is not a folder"});
    EXPECT_EQ(Temp.Listing(), moved);

    // The folder is still missing as well, yet the message is about the log: it has to be read
    // before a folder is known.
    fs::remove(Temp / "saved.log");
    const Listing withoutLog = Temp.Listing();
    EXPECT_EQ(Undo(), UndoResult::Refused);
    EXPECT_EQ(UndoLog, Lines{"Nothing given back: \"" + SavedLog() + "\" is not a file"});
    EXPECT_EQ(Temp.Listing(), withoutLog);
}

TEST_F(UndoRunTest, ADryRunsOrASecondRunsLogChangesNothing)
{
    AddFiles({"a", "b"});
    DryRunFileServices dryRun(PlatformFileServices());
    // The log reads like a real run's, but "01 - a" and "02 - b" were not made, so the undo finds
    // both gone.
    Save(Run("a\nb\n", dryRun));
    const Listing before = Music();
    EXPECT_EQ(Undo(), UndoResult::NotAllGivenBack);
    EXPECT_EQ(UndoLog.back(), "x -> \"a\" not given back: \"01 - a\" is gone");
    EXPECT_EQ(Music(), before);

    Run("a\nb\n");
    // The first run has numbered both files, so this one finds neither "a" nor "b" and its log
    // holds no renaming. Such a log is still a run's: its undo has nothing to do, counts as
    // complete and logs the header alone.
    Save(Run("a\nb\n"));
    const Listing numbered = Music();
    EXPECT_EQ(Undo(), UndoResult::GivenBack);
    EXPECT_EQ(UndoLog, UndoHeader());
    EXPECT_EQ(Music(), numbered);
}

TEST_F(UndoRunTest, ALogThatCantBeOpenedIsTheOpenError)
{
    AddFiles({"a"});
    Save(Run("a\n"));
    const auto held = HoldFile(SavedLog());
    ASSERT_TRUE(held);
    StringListLog log;
    // An exception and not a result: a log that is there but can't be opened differs from one that
    // isn't there, which is Refused.
    EXPECT_THROW(UndoRun(SavedLog(), log), FileOpenError);
    // The file still has its number, so nothing was given back before the error.
    EXPECT_TRUE(fs::exists(Temp / "music/01 - a"));
}
