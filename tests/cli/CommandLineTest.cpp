/*
 * Checks what ParseCommandLine makes of a list of arguments, by turning its result into one line
 * of text and comparing that with the line each case expects. Reading does the turning, and a
 * single parameterized test runs it over five groups of cases: runs, undos, copies, the forms
 * numbers and separators take, and options as such. A fault is read the same way, behind "fault:
 * ", so accepted and refused command lines sit in the same tables. SeparatorFault and Quoted are
 * also called directly, for rules that are easier to show without a whole command line.
 */
#include "cli/CommandLine.h"

#include "core/IndexText.h"
#include "core/RenameByPlaylist.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Lines = std::vector<std::string>;

// The arguments after the program's name, and what the command reads in
// them: every part of the command it asks for, or the fault it reports.
struct CommandLineCase {
    // The case in words, for people only: neither the parser nor the comparison gets it. Each case
    // gives a string literal, so the pointer needs no owner.
    const char* Says;
    // One element for each word as a shell would hand it over, so {"--digits", "3"} and
    // {"--digits=3"} are different input and both forms need cases.
    Lines Args;
    // The whole text that Reading must give, compared exactly: parts joined by ", " in Reading's
    // order, or "fault: " and the message.
    std::string Reads;
};

// Holds nothing of its own: it ties the case type to TEST_P, and every group below names it to
// have its cases run by the same test.
class ParseCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

namespace {

// Puts the parts of a read command into words in a fixed order, whatever order the arguments had:
// "--renumber --dry-run" after its operands reads "dry run, renumbering, run of ...". A member
// added to CommandLine stays unseen by these tests until it gets a part here.
std::string Reading(const ReadCommandLine& read)
{
    // A fault stands alone. Whatever the command holds beside it is left out, so the cases promise
    // nothing about a command that came with a fault.
    if (!read.Fault.empty())
        return "fault: " + read.Fault;
    const CommandLine& command = read.Command;
    std::vector<std::string> parts;
    if (command.Help)
        parts.push_back("help");
    if (command.Version)
        parts.push_back("version");
    if (command.DryRun)
        parts.push_back("dry run");
    // Asks whether a log was given, not whether its name has text, so the log "-" reads as undo of
    // "-".
    if (command.UndoLog)
        parts.push_back("undo of \"" + *command.UndoLog + "\"");
    // DigitsOfTheCount is a marker kept in the same member as real counts. It has to be told apart
    // before the number is printed, or "--digits=auto" would show the marker's value. The count
    // gets no singular, hence "1 digits" in the cases.
    if (command.Digits)
        parts.push_back(*command.Digits == DigitsOfTheCount ? "digits of the count"
                                                            : std::to_string(*command.Digits) + " digits");
    // Prints the number that was read, not the word that was typed: "--start=007" gives "from 7".
    if (command.Start)
        parts.push_back("from " + std::to_string(*command.Start));
    // Quoted adds the quotes itself, so none are written here as they are for the other texts.
    if (command.Separator)
        parts.push_back("separated by " + Quoted(*command.Separator));
    if (command.Renumber)
        parts.push_back("renumbering");
    // This part and the next are told whether or not there is a copy target, so one that slipped
    // into a run would show in its reading.
    if (command.Partial)
        parts.push_back("partial");
    if (command.NoPlaylist)
        parts.push_back("no playlist");
    if (command.RemoveNumbers)
        parts.push_back("taking numbers off");
    if (command.ZeroSeparated)
        parts.push_back("zero-parted");
    // IntoExisting and RelativeTo are told only as part of a copy; without a target they leave no
    // trace here, and the cases for their faults are what guard a run against them. The folder is
    // told by FolderGiven, so a Folder filled in without that flag does not show. The branch below
    // takes either operand alone as a run, so an operand left over in an undo would add a part and
    // fail its case.
    if (command.CopyTarget)
        parts.push_back((command.IntoExisting ? "copy into existing \"" : "copy into \"") + *command.CopyTarget
            + "\" of \"" + command.Playlist + "\"" + (command.FolderGiven ? " from \"" + command.Folder + "\"" : "")
            + (command.RelativeTo ? " relative to \"" + *command.RelativeTo + "\"" : ""));
    else if (!command.Playlist.empty() || !command.Folder.empty())
        parts.push_back("run of \"" + command.Playlist + "\" in \"" + command.Folder + "\"");
    // Every part has text, so an empty reading means the first part is being added and needs no
    // comma: "dry run" and "3 digits" become "dry run, 3 digits". A command that asks for nothing
    // reads as empty text.
    std::string reading;
    for (const auto& part : parts)
        reading += (reading.empty() ? "" : ", ") + part;
    return reading;
}

// Taken from the parser's own limits, so the cases at the limits move with them. Most has to stand
// above DigitsFault, which is built from it: objects in one source file are initialized from top
// to bottom.
const std::string Fewest = std::to_string(FewestDigits), Most = std::to_string(MostDigits);
// Begins with the quote that closes the refused argument, so a case writes the opening quote and
// the argument before it: "invalid argument \"0" and this. The range starts at OneDigit, not at
// FewestDigits, which has a case of its own.
const std::string DigitsFault
    = "\" for \"--digits\": a number from " + std::to_string(OneDigit) + " to " + Most + ", or auto";

} // namespace

// Comparing text needs neither an equality nor a printer for ReadCommandLine, and it also fails on
// a part that was set without being asked for.
TEST_P(ParseCommandLineTest, ReadsTheCommandOrItsFault)
{
    EXPECT_EQ(Reading(ParseCommandLine(GetParam().Args)), GetParam().Reads);
}

// The reading of the operands most of these cases use. It comes last in a reading, so the options'
// parts go in front of it. Being const at namespace scope it has internal linkage, even outside
// the unnamed namespace.
const std::string ListInMusic = "run of \"list.m3u\" in \"music\"";

// A run needs exactly two operands, and each wrong number of them has its own message. Only the
// first "--" ends the options: in {"--", "--", "music"} the second is the playlist. The count one
// past the limit is worked out from MostDigits, while 0 and 1 are written out.
INSTANTIATE_TEST_SUITE_P(Runs, ParseCommandLineTest, testing::Values(
    CommandLineCase{"a playlist and a folder are a run", {"list.m3u", "music"}, ListInMusic},
    CommandLineCase{"options may follow the operands", {"list.m3u", "music", "--renumber", "--dry-run"},
        "dry run, renumbering, " + ListInMusic},
    CommandLineCase{"a dash alone is an operand", {"-", "music"}, "run of \"-\" in \"music\""},
    CommandLineCase{"a double dash ends the options", {"--", "--dry-run", "-h"}, "run of \"--dry-run\" in \"-h\""},
    CommandLineCase{"a double dash after it is an operand", {"--", "--", "music"}, "run of \"--\" in \"music\""},
    CommandLineCase{"the fewest digits", {"--digits=" + Fewest, "list.m3u", "music"},
        Fewest + " digits, " + ListInMusic},
    CommandLineCase{"the most digits, apart from their option", {"--digits", Most, "list.m3u", "music"},
        Most + " digits, " + ListInMusic},
    CommandLineCase{"the digits of the count of entries", {"--digits=auto", "list.m3u", "music"},
        "digits of the count, " + ListInMusic},
    CommandLineCase{"one digit", {"--digits=1", "list.m3u", "music"}, "1 digits, " + ListInMusic},
    CommandLineCase{"a digit too few", {"--digits=0", "list.m3u", "music"},
        "fault: invalid argument \"0" + DigitsFault},
    CommandLineCase{"a digit too many", {"--digits", std::to_string(MostDigits + 1), "list.m3u", "music"},
        "fault: invalid argument \"" + std::to_string(MostDigits + 1) + DigitsFault},
    CommandLineCase{"digits that are no number", {"--digits=x", "list.m3u", "music"},
        "fault: invalid argument \"x" + DigitsFault},
    CommandLineCase{"no operands", {"--dry-run"}, "fault: missing operand: a PLAYLIST and a FOLDER"},
    CommandLineCase{"a playlist without its folder", {"list.m3u"}, "fault: missing FOLDER after \"list.m3u\""},
    CommandLineCase{"an operand too many", {"list.m3u", "music", "more"}, "fault: extra operand \"more\""},
    CommandLineCase{"an operand's line break stays in the fault's line", {"list.m3u", "music", "a\nb"},
        "fault: extra operand \"a\\nb\""}),
    CaseName());

// The log is the next word even if it begins with a dash, and a joined value starts after the
// first equals sign: "--undo=a=b.log" gives "a=b.log". An option for runs is refused whether it
// stands before or after --undo, so the check can't rest on what was read so far.
INSTANTIATE_TEST_SUITE_P(Undos, ParseCommandLineTest, testing::Values(
    CommandLineCase{"the log follows its option", {"--undo", "saved.log"}, "undo of \"saved.log\""},
    CommandLineCase{"the log joined to its option", {"--undo=saved.log"}, "undo of \"saved.log\""},
    CommandLineCase{"a joined log that holds an equals sign", {"--undo=a=b.log"}, "undo of \"a=b.log\""},
    CommandLineCase{"a log after its option that begins with a dash", {"--undo", "-saved.log"},
        "undo of \"-saved.log\""},
    CommandLineCase{"a dry run of an undo", {"--undo", "-", "--dry-run"}, "dry run, undo of \"-\""},
    CommandLineCase{"an undo without its log", {"--undo"}, "fault: option \"--undo\" requires an argument"},
    CommandLineCase{"an undo given twice", {"--undo=a.log", "--undo=b.log"}, "fault: option \"--undo\" given twice"},
    CommandLineCase{"an undo with digits", {"--undo", "saved.log", "--digits=" + Fewest},
        "fault: option \"--digits\" is for a run, not --undo"},
    CommandLineCase{"an undo with renumbering", {"--renumber", "--undo", "saved.log"},
        "fault: option \"--renumber\" is for a run, not --undo"},
    CommandLineCase{"an undo with a start", {"--undo", "saved.log", "--start=5"},
        "fault: option \"--start\" is for a run, not --undo"},
    CommandLineCase{"an undo with a separator", {"--separator=_", "--undo", "saved.log"},
        "fault: option \"--separator\" is for a run, not --undo"},
    CommandLineCase{"an undo with an operand", {"--undo", "saved.log", "music"}, "fault: extra operand \"music\""}),
    CaseName());

// A copy takes one operand or two: the playlist, then a folder if wanted. That is why its message
// for a missing operand names the playlist alone, and why "more" is extra only in third place. A
// folder and --relative-to shut each other out. Options for copies are refused in a run by the
// name of the option, even where both operands are right.
INSTANTIATE_TEST_SUITE_P(Copies, ParseCommandLineTest, testing::Values(
    CommandLineCase{"a copy of a playlist's paths", {"--copy-to", "stick", "list.m3u"},
        "copy into \"stick\" of \"list.m3u\""},
    CommandLineCase{"a copy from a folder, its target joined", {"list.m3u", "--copy-to=stick", "music"},
        "copy into \"stick\" of \"list.m3u\" from \"music\""},
    CommandLineCase{"a dry copy into an existing folder with digits",
        {"--dry-run", "--into-existing", "--digits=3", "--copy-to", "stick", "-"},
        "dry run, 3 digits, copy into existing \"stick\" of \"-\""},
    CommandLineCase{"a copy without its playlist", {"--copy-to", "stick"}, "fault: missing operand: a PLAYLIST"},
    CommandLineCase{"a copy with a third operand", {"--copy-to", "stick", "list.m3u", "music", "more"},
        "fault: extra operand \"more\""},
    CommandLineCase{"a copy without its target", {"list.m3u", "--copy-to"},
        "fault: option \"--copy-to\" requires an argument"},
    CommandLineCase{"a copy given twice", {"--copy-to=a", "--copy-to=b", "list.m3u"},
        "fault: option \"--copy-to\" given twice"},
    CommandLineCase{"a copy renumbers nothing", {"--renumber", "--copy-to", "stick", "list.m3u"},
        "fault: option \"--renumber\" is for a run, not --copy-to"},
    CommandLineCase{"an existing folder is only for a copy", {"--into-existing", "list.m3u", "music"},
        "fault: option \"--into-existing\" is for --copy-to"},
    CommandLineCase{"a copy is no undo", {"--undo", "saved.log", "--copy-to", "stick"},
        "fault: option \"--copy-to\" is not for --undo"},
    CommandLineCase{"a copy of what fits, without a playlist, from a music folder",
        {"--partial", "--no-playlist", "--relative-to=music", "--copy-to", "stick", "mpd.m3u"},
        "partial, no playlist, copy into \"stick\" of \"mpd.m3u\" relative to \"music\""},
    CommandLineCase{"relative paths are for a copy by the entries' paths",
        {"--relative-to", "music", "--copy-to", "stick", "list.m3u", "music"},
        "fault: option \"--relative-to\" is for a copy without a FOLDER"},
    CommandLineCase{"relative paths are only for a copy", {"--relative-to", "music", "list.m3u", "music"},
        "fault: option \"--relative-to\" is for --copy-to"},
    CommandLineCase{"what fits is only for a copy", {"--partial", "list.m3u", "music"},
        "fault: option \"--partial\" is for --copy-to"},
    CommandLineCase{"no playlist is only for a copy", {"--no-playlist", "list.m3u", "music"},
        "fault: option \"--no-playlist\" is for --copy-to"},
    CommandLineCase{"relative paths given twice", {"--relative-to=a", "--relative-to=b", "--copy-to=s", "l.m3u"},
        "fault: option \"--relative-to\" given twice"}),
    CaseName());

// Starts with the closing quote, as DigitsFault does, so the empty start reads: invalid argument
// "" for "--start". The case past the limit is written as 1000000000, which holds only while
// HighestNumber is below that.
const std::string StartFault = "\" for \"--start\": a number from 1 to " + std::to_string(HighestNumber);
// Ends with the opening quote, the other way round from StartFault: each case adds the separator
// as shown, the closing quote and the reason.
const std::string SeparatorFor = "fault: invalid argument \"";
// The parentheses matter: braces would choose the constructor that takes a list of characters. An
// underline is one byte in UTF-8, so this is the longest separator allowed, and one more "_" is
// the shortest that is too long. The message for that one spells out 16 bytes and has to change
// along with LongestSeparator.
const std::string LongestUnderlines(LongestSeparator, '_');

// Separators are judged as UTF-8 text: \xE9 alone is a lead byte with nothing after it, while
// \xC2\x85 is well formed but a control character, U+0085. In the faults a line break is shown as
// \n, but a tab or DEL appears as it is. Taking numbers off accepts digits and a separator, but no
// start. In a new case, mind that a hex escape swallows any hex digits that follow it.
INSTANTIATE_TEST_SUITE_P(Forms, ParseCommandLineTest, testing::Values(
    CommandLineCase{"a start and a separator", {"--start", "5", "--separator=. ", "l", "m"},
        "from 5, separated by \". \", run of \"l\" in \"m\""},
    CommandLineCase{"the highest start", {"--start=" + std::to_string(HighestNumber), "l", "m"},
        "from " + std::to_string(HighestNumber) + ", run of \"l\" in \"m\""},
    CommandLineCase{"a start with zeros in front", {"--start=007", "l", "m"}, "from 7, run of \"l\" in \"m\""},
    CommandLineCase{"a start of zero", {"--start=0", "l", "m"}, "fault: invalid argument \"0" + StartFault},
    CommandLineCase{"a start past the highest number", {"--start=1000000000", "l", "m"},
        "fault: invalid argument \"1000000000" + StartFault},
    CommandLineCase{"a start with a sign", {"--start=+5", "l", "m"}, "fault: invalid argument \"+5" + StartFault},
    CommandLineCase{"an empty start", {"--start=", "l", "m"}, "fault: invalid argument \"" + StartFault},
    CommandLineCase{"a blank as the separator", {"--separator", " ", "l", "m"},
        "separated by \" \", run of \"l\" in \"m\""},
    CommandLineCase{"a separator of UTF-8 text", {"--separator", " \xE2\x80\x94 ", "l", "m"},
        "separated by \" \xE2\x80\x94 \", run of \"l\" in \"m\""},
    CommandLineCase{"a separator of the most bytes", {"--separator", LongestUnderlines, "l", "m"},
        "separated by \"" + LongestUnderlines + "\", run of \"l\" in \"m\""},
    CommandLineCase{"an empty separator", {"--separator=", "l", "m"},
        SeparatorFor + "\" for \"--separator\": it is empty"},
    CommandLineCase{"a separator too long", {"--separator", LongestUnderlines + "_", "l", "m"},
        SeparatorFor + LongestUnderlines + "_\" for \"--separator\": it is longer than 16 bytes"},
    CommandLineCase{"a separator that begins with a digit", {"--separator=1_", "l", "m"},
        SeparatorFor + "1_\" for \"--separator\": it begins or ends with a digit, which would join the number"},
    CommandLineCase{"a separator that ends with a digit", {"--separator=_1", "l", "m"},
        SeparatorFor + "_1\" for \"--separator\": it begins or ends with a digit, which would join the number"},
    CommandLineCase{"a separator that is not UTF-8", {"--separator=\xE9", "l", "m"},
        SeparatorFor + "\xE9\" for \"--separator\": it is not UTF-8 text"},
    CommandLineCase{"a separator with a slash", {"--separator= / ", "l", "m"},
        SeparatorFor + " / \" for \"--separator\": it holds a path separator"},
    CommandLineCase{"a separator with a backslash", {"--separator=\\", "l", "m"},
        SeparatorFor + "\\\" for \"--separator\": it holds a path separator"},
    CommandLineCase{"a separator with a line break, shown on one line", {"--separator=\n", "l", "m"},
        SeparatorFor + "\\n\" for \"--separator\": it holds a control character"},
    CommandLineCase{"a separator with a tab", {"--separator=\t", "l", "m"},
        SeparatorFor + "\t\" for \"--separator\": it holds a control character"},
    CommandLineCase{"a separator with DEL", {"--separator=\x7F", "l", "m"},
        SeparatorFor + "\x7F\" for \"--separator\": it holds a control character"},
    CommandLineCase{"a separator with a control beyond ASCII", {"--separator=\xC2\x85", "l", "m"},
        SeparatorFor + "\xC2\x85\" for \"--separator\": it holds a control character"},
    CommandLineCase{"a separator with a character Windows refuses", {"--separator=:", "l", "m"},
        SeparatorFor + ":\" for \"--separator\": it holds a character that Windows names can't hold (<>:\"|?*)"},
    CommandLineCase{"a copy from a start with a separator", {"--start=3", "--separator=_", "--copy-to", "stick", "-"},
        "from 3, separated by \"_\", copy into \"stick\" of \"-\""},
    CommandLineCase{"a renumbering from a start", {"--renumber", "--start=3", "l", "m"},
        "from 3, renumbering, run of \"l\" in \"m\""},
    CommandLineCase{"numbers taken off in a form", {"--remove-numbers", "--separator=_", "--digits=1", "l", "m"},
        "1 digits, separated by \"_\", taking numbers off, run of \"l\" in \"m\""},
    CommandLineCase{"numbers taken off from a start", {"--remove-numbers", "--start=3", "l", "m"},
        "fault: option \"--start\" is not for --remove-numbers"},
    CommandLineCase{"numbers taken off and renumbered", {"--remove-numbers", "--renumber", "l", "m"},
        "fault: option \"--renumber\" is not for --remove-numbers"},
    CommandLineCase{"numbers taken off in a copy", {"--remove-numbers", "--copy-to", "stick", "l"},
        "fault: option \"--remove-numbers\" is for a run, not --copy-to"},
    CommandLineCase{"zero bytes parting a run's playlist", {"-0", "l", "m"}, "zero-parted, run of \"l\" in \"m\""},
    CommandLineCase{"zero bytes parting a copy's playlist", {"-0", "--copy-to", "stick", "l"},
        "zero-parted, copy into \"stick\" of \"l\""},
    CommandLineCase{"zero bytes parting an undo's log", {"--undo", "saved.log", "--null"},
        "fault: option \"--null\" is for a run, not --undo"},
    CommandLineCase{"numbers taken off by an undo", {"--remove-numbers", "--undo", "saved.log"},
        "fault: option \"--remove-numbers\" is for a run, not --undo"}),
    CaseName());

// Each character that no Windows name holds is refused.
TEST(SeparatorFaultTest, RefusesEveryCharacterThatWindowsNamesCanNotHold)
{
    // The view leaves out the literal's closing zero byte, which a loop over the literal itself
    // would try as well. Each character stands between underlines, so it is tested inside a
    // separator, not at its ends, where digits have a rule of their own.
    for (const char c : std::string_view("<>:\"|?*"))
        EXPECT_EQ(SeparatorFault(std::string{'_', c, '_'}),
            "it holds a character that Windows names can't hold (<>:\"|?*)")
            << c;
    // U+00A0 comes just after the control characters U+0080 to U+009F and shares the lead byte
    // \xC2 with the refused U+0085, so a check by the first byte alone would fail here.
    EXPECT_EQ(SeparatorFault("\xC2\xA0"), "") << "a no-break space is no control";
}

// Words are read from left to right, and the first fault, help or version ends the reading. So
// "--dry-run --help --force" keeps the dry run and never reaches --force, "--force --help" is a
// fault, and the --undo after --version isn't missed its log. Long options must be written in
// full, unlike with getopt_long, and an unknown one is named only up to its equals sign.
INSTANTIATE_TEST_SUITE_P(Options, ParseCommandLineTest, testing::Values(
    CommandLineCase{"help ends the reading where it stands", {"--dry-run", "--help", "--force", "more"},
        "help, dry run"},
    CommandLineCase{"the short help", {"-h"}, "help"},
    CommandLineCase{"the version ends the reading", {"--version", "--undo"}, "version"},
    CommandLineCase{"a fault before help is the fault", {"--force", "--help"}, "fault: unrecognized option \"--force\""},
    CommandLineCase{"an unknown option", {"--force", "list.m3u", "music"}, "fault: unrecognized option \"--force\""},
    CommandLineCase{"an option is never abbreviated", {"--dry", "list.m3u", "music"},
        "fault: unrecognized option \"--dry\""},
    CommandLineCase{"an unknown option is named without its value", {"--force=yes"},
        "fault: unrecognized option \"--force\""},
    CommandLineCase{"an unknown short option", {"-x", "list.m3u", "music"}, "fault: invalid option \"-x\""},
    CommandLineCase{"an option given a value it does not take", {"--dry-run=yes", "list.m3u", "music"},
        "fault: option \"--dry-run\" doesn't allow an argument"},
    CommandLineCase{"digits without their value", {"list.m3u", "music", "--digits"},
        "fault: option \"--digits\" requires an argument"}),
    CaseName());

TEST(QuotedTest, KeepsAMessageOnOneLine)
{
    // Only line breaks and carriage returns are rewritten. Inner quotes, a lone backslash and a
    // byte that is not UTF-8 pass unchanged, so the result is for reading and can't be turned
    // back: a real line break and a typed backslash with an n look alike.
    const std::vector<std::pair<std::string, std::string>> cases = {{"", "\"\""}, {"a b", "\"a b\""},
        {"a\nb\r\n", "\"a\\nb\\r\\n\""}, {"say \"a\"", "\"say \"a\"\""}, {"\x95\\", "\"\x95\\\""}};
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(Quoted(text), quoted) << text;
}
