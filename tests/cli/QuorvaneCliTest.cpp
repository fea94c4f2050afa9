// The command as a script runs it: a process in a folder of its own, its
// paths counted from there, its exit status and output read back.

#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SplitLines.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WithoutIdentities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// The command runs inside the row's temporary folder, so relative paths such as "list.m3u" count
// from there. The exit status is returned unchecked: a caller that depends on it has to look at
// it, as the test body does for Before.
ProgramRun Command(const TempFolder& temp, const Lines& args) { return RunProgram(QUORVANE_CLI, args, temp.Path().string()); }

// On Windows the system's full path keeps a trailing separator; realpath drops it.
#ifdef _WIN32
const std::string Separator = "\\", KeptTrailingSeparator = "\\";
#else
const std::string Separator = "/", KeptTrailingSeparator = "";
#endif

// Fills the marks in an expected text with this run's own paths, which are not known when the
// constants are built. Each search starts again from the front of the text, so the loop ends
// because the path put in holds neither mark. A text without marks comes back as it was.
std::string Expanded(std::string text, const TempFolder& temp)
{
#ifdef _WIN32
    const std::string absolute = temp.Path().string();
#else
    // The temporary folder may itself be reached through a link, while the command logs the
    // resolved path, so the expected text needs the resolved one too. canonical throws for a path
    // that is not there, so this has to be called while temp still exists.
    const std::string absolute = fs::canonical(temp.Path()).string();
#endif
    // With a temporary folder that resolves to /tmp/t, "{music}" becomes "/tmp/t/music" and
    // "{temp}" becomes "/tmp/t". "{temp}" brings no separator at its end, so a text that goes on
    // below it adds its own.
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{music}", absolute + Separator + "music"},
             {"{temp}", absolute}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), path);
    return text;
}

// Taken by value, since the rows share constants such as RunLog: the marks are filled in a copy,
// and the next row still finds them there.
Lines Expanded(Lines lines, const TempFolder& temp)
{
    for (auto& line : lines)
        line = Expanded(line, temp);
    return lines;
}

// The lines are strings of their own, so the result can be kept after text is gone.
Lines LinesOf(const std::string& text)
{
    Lines lines;
    for (const auto line : SplitLines(text))
        lines.emplace_back(line);
    return lines;
}

// Both lists are compared whole and in the order of the folder's listing, so a new name has to be
// put in at its sorted place.
const Lines Original = {"a.mp3", "b.mp3"};
const Lines Numbered = {"01 - a.mp3", "02 - b.mp3"};
// "{music}" stands for the folder's absolute path as the system resolves it,
// which the command writes into its log, "{temp}" for the folder above.
const Lines RunLog = {"Renaming inside \"{music}\"", "", "o -> \"a.mp3\" got index 01",
    "x -> \"missing.mp3\" could not be found or renamed", "o -> \"b.mp3\" got index 02"};
// An undo goes through the run's log from its end, so b.mp3 comes before a.mp3. The entry
// missing.mp3 has no line here, because the run renamed nothing for it.
const Lines UndoLog = {"Giving back names inside \"{music}\"", "", "o -> \"b.mp3\" given back from \"02 - b.mp3\"",
    "o -> \"a.mp3\" given back from \"01 - a.mp3\""};
// What a refused run or copy writes on standard output. It is the same for a missing playlist, a
// wrong folder and a line break in a path, so the rows tell those apart by ErrStart.
const Lines Refused = {"Bad parametars, check fields!"};
// Why missing.mp3 got no number, on standard error.
const std::string MissingReason = "quorvane-cli: \"missing.mp3\": not in the folder\n";
// Ends inside the quoted path, as ErrStart is compared with the beginning of standard error alone.
// The path and what follows it are left open.
const std::string OpenError = "quorvane-cli: Cannot open file \"";
const Lines Run = {"list.m3u", "music"};
// The playlist's text, its last line without a break, as a pipe may end.
const std::string PipedPlaylist = "a.mp3\nmissing.mp3\nb.mp3";

// The way back from LinesOf: each line gets a "\n", the last one too, and an empty list gives "".
// Marks such as "{music}" pass through unfilled, so a log fed through a pipe is still to go
// through Expanded.
std::string TextOf(const Lines& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// HoldFile's pointer is handed on to the test body, which keeps it in held while the command runs.
// Were it dropped here, the playlist would no longer be held by then.
std::shared_ptr<void> HoldPlaylist(const TempFolder& temp) { return HoldFile(temp / "list.m3u"); }
std::shared_ptr<void> HoldSavedLog(const TempFolder& temp) { return HoldFile(temp / "saved.log"); }
// Meant for after a run: a.mp3 has become "01 - a.mp3" by then, so this makes a new, different
// file under the old name, and the undo finds its way back blocked for that one entry.
std::shared_ptr<void> TakeNameAgain(const TempFolder& temp)
{
    temp.Write("music/a.mp3", "a new a");
    return nullptr;
}
// The log still names the old absolute path, where nothing is left. Names under "moved/" don't
// begin with "music/", which is why the row expects an empty list for Music.
std::shared_ptr<void> MoveFolder(const TempFolder& temp)
{
    fs::rename(temp.Path() / "music", temp.Path() / "moved");
    return nullptr;
}

// One file under its name and the name a run gives it, as a run or an undo
// that was killed between the hard link and the unlink of its rename leaves
// it.
std::shared_ptr<void> LeaveARunUnderTwoNames(const TempFolder& temp)
{
    // A hard link and not a copy, since both names have to be one and the same file. That is the
    // difference from TakeNumberedName, where another file sits at the numbered name and blocks
    // the entry. Here a.mp3 still gets index 01 in the log.
    fs::create_hard_link(temp / "music/a.mp3", temp / "music/01 - a.mp3");
    return nullptr;
}
std::shared_ptr<void> LeaveAnUndoUnderTwoNames(const TempFolder& temp)
{
    // The same state seen from the undo: the numbered name is there already, so Before has to have
    // been a run. Without one there is no "01 - a.mp3" to link to, and create_hard_link throws.
    fs::create_hard_link(temp / "music/01 - a.mp3", temp / "music/a.mp3");
    return nullptr;
}

// Names no Windows file system takes, so that there the folder is not made:
// the command refuses the name before it looks for it all the same.
const std::string LineBreakFolder = ".\"\nRenaming inside \"music";
std::shared_ptr<void> MakeLineBreakNames(const TempFolder& temp)
{
    std::error_code unmade;
    fs::create_directory(temp.Path() / LineBreakFolder, unmade);
    // Where the file system takes the name, this playlist really exists, so the refusal can come
    // from the CR in the path alone and not from a missing file. A failure is swallowed by unmade,
    // as it is for the folder above.
    fs::copy_file(temp.Path() / "list.m3u", temp.Path() / "list.m3u\r", unmade);
    return nullptr;
}
// A log as a folder named with a line break would part it: a second header
// right after the first.
std::shared_ptr<void> ForgeHeader(const TempFolder& temp)
{
    temp.Write("saved.log", Expanded("Renaming inside \"{temp}\"\nRenaming inside \"{music}\"\n\n"
                                     "o -> \"a.mp3\" got index 01\n", temp));
    return nullptr;
}
std::shared_ptr<void> WriteRelativeLog(const TempFolder& temp)
{
    // Apart from its folder this is a log the undo could follow: the run before it made "01 -
    // a.mp3", and the command starts where "music" would be found. The relative path is thus the
    // one reason left to refuse it.
    temp.Write("saved.log", "Renaming inside \"music\"\n\no -> \"a.mp3\" got index 01\n");
    return nullptr;
}
// Another folder with a file of the name a run gave, where an undo started
// from there must not give it back.
std::shared_ptr<void> MakeOtherFolder(const TempFolder& temp)
{
    // The layout below "other" repeats the row's own, so the logged folder counted from where the
    // undo runs would lead to a file that fits the entry. The file's content differs from that of
    // the one in the run's folder.
    temp.Write("other/music/01 - a.mp3", "another a");
    return nullptr;
}
// The run's log with a zero byte after its first entry's line, as a log
// cut short in its writing may hold.
std::string WithZeroByte(const std::string& log)
{
    // Looks for the first "o -> " and then for the end of its line, and adds one to stand at the
    // start of the next. In RunLog's text the zero byte thus lands right before "x ->
    // \"missing.mp3\"". The log needs such an entry: without one, npos + 1 wraps round to 0 and
    // the byte goes to the very front.
    const size_t afterFirstEntry = log.find('\n', log.find("o -> ")) + 1;
    // The zero is added as a char. As a string literal "\0" it would count as empty, and nothing
    // would be put in.
    return log.substr(0, afterFirstEntry) + '\0' + log.substr(afterFirstEntry);
}
std::shared_ptr<void> PutZeroByteInSavedLog(const TempFolder& temp)
{
    // Reads back the log that the test body saved, so the row has to name a command in Before. The
    // byte goes in after the run, which leaves the folder numbered and the log the only thing
    // changed.
    temp.Write("saved.log", WithZeroByte(TempFolder::Read(temp.Path() / "saved.log")));
    return nullptr;
}
// A name no file system takes, in a log otherwise as the run writes it.
std::shared_ptr<void> WriteHugeName(const TempFolder& temp)
{
    temp.Write("saved.log", Expanded("Renaming inside \"{music}\"\n\no -> \"" + std::string(4096, 'a')
                                         + "\" got index 01\n", temp));
    return nullptr;
}

// A hundred entries, so that their count has three digits.
std::shared_ptr<void> ListAHundred(const TempFolder& temp)
{
    // One entry for a.mp3, 98 missing ones and one for b.mp3 make 100. Just two files get numbers,
    // yet the numbers are three digits wide, so the row shows that the width follows the count of
    // entries and not that of files found.
    std::string playlist = "a.mp3\n";
    for (int i = 0; i < 98; ++i)
        playlist += "missing.mp3\n";
    temp.Write("hundred.m3u", playlist + "b.mp3\n");
    return nullptr;
}
// Goes with ListAHundred: its 98 is the count of missing entries there, and the two have to change
// together. The missing ones use up no numbers, so b.mp3 follows a.mp3 with 002.
Lines HundredLog()
{
    Lines log = {RunLog[0], "", "o -> \"a.mp3\" got index 001"};
    log.insert(log.end(), 98, RunLog[3]);
    log.push_back("o -> \"b.mp3\" got index 002");
    return log;
}

// The playlist reordered after a run, by the names it had and by the
// numbered names a player lists after it.
std::shared_ptr<void> Reorder(const TempFolder& temp)
{
    // Both lists put b before a, once by plain names and once by numbered ones, the first of these
    // behind a Windows path. The rows for the two expect the same log, so the old numbers and the
    // folder in front must not count as part of the name.
    temp.Write("reordered.m3u", "b.mp3\na.mp3\n");
    temp.Write("numbered.m3u", "C:\\Music\\02 - b.mp3\n01 - a.mp3\n");
    return nullptr;
}
// The numbers change places, yet no file has to step aside: "01 - b.mp3" and "01 - a.mp3" are
// different names, so both can be there at once. Compare SwapNumbers, where the names clash.
const Lines RenumberedLog = {RunLog[0], "", "o -> \"b.mp3\" got index 01 instead of 02",
    "o -> \"a.mp3\" got index 02 instead of 01"};
const Lines Renumbered = {"01 - b.mp3", "02 - a.mp3"};
// Takes two commands where Before has room for one, so the whole scene is built here and the row
// leaves Before empty. The log saved is that of the renumbering, and its undo leads back to the
// names of the first run, Numbered, and not to Original.
std::shared_ptr<void> RenumberAfterReorder(const TempFolder& temp)
{
    Command(temp, Run);
    // Has to come before the renumbering, which reads reordered.m3u.
    Reorder(temp);
    temp.Write("saved.log", Command(temp, {"--renumber", "reordered.m3u", "music"}).Out);
    return nullptr;
}
// Two different files answer to "c.mp3", so nothing says which of them the entry means, and both
// keep their names. The entry takes no number either: a.mp3, listed second, gets index 01.
std::shared_ptr<void> NumberTwice(const TempFolder& temp)
{
    temp.Write("music/03 - c.mp3", "c");
    temp.Write("music/04 - c.mp3", "another c");
    temp.Write("c.m3u", "c.mp3\na.mp3\n");
    return nullptr;
}
// Two files of one name, whose numbers the playlist swaps.
std::shared_ptr<void> SwapNumbers(const TempFolder& temp)
{
    // Each file wants the name the other has, so one has to step aside first. The log shows the
    // steps: 01 goes to 00, then 02 to 01, then 00 to 02. The folder's names are the same before
    // and after, so the row's log is what shows that the files were swapped.
    temp.Write("music/01 - x.mp3", "first x");
    temp.Write("music/02 - x.mp3", "second x");
    temp.Write("swap.m3u", "02 - x.mp3\n01 - x.mp3\n");
    return nullptr;
}
// Leaves the first x at 01 and the second at 02 again, with the log of the swap still in
// saved.log. By names alone this can't be told from the folder right after the swap, so a second
// undo that went by names would swap the files once more.
std::shared_ptr<void> SwapNumbersAndUndo(const TempFolder& temp)
{
    SwapNumbers(temp);
    // Saved before the undo below, which needs the log, and left as it is afterwards, so that the
    // row can give the same log to a second undo.
    temp.Write("saved.log", Command(temp, {"--renumber", "swap.m3u", "music"}).Out);
    Command(temp, {"--undo", "saved.log"});
    return nullptr;
}

// A file already at a's numbered name, and a folder where the playlist
// lists a file.
std::shared_ptr<void> TakeNumberedName(const TempFolder& temp)
{
    // Another file, not a link to a.mp3, so the run must not replace it. The entry a.mp3 fails
    // without using up its number, and b.mp3 becomes "01 - b.mp3" next to the "01 - a.mp3" that
    // was there.
    temp.Write("music/01 - a.mp3", "another a");
    return nullptr;
}
std::shared_ptr<void> ListAFolder(const TempFolder& temp)
{
    // Writing a file below it makes sub.mp3 a folder with an audio file's name. The folder's
    // listing then holds both "sub.mp3" and "sub.mp3/inside", and the row expects the two
    // unchanged.
    temp.Write("music/sub.mp3/inside", "");
    temp.Write("folder.m3u", "sub.mp3\na.mp3\n");
    return nullptr;
}

} // namespace

// Every row starts from list.m3u, which lists a.mp3, missing.mp3 and b.mp3,
// and the folder music with a.mp3 and b.mp3 in it.
struct CommandCase {
    const char* Says;
    // Has to exit 0 or 3, or the test stops there. What it writes on standard error is not saved,
    // so saved.log holds the log alone.
    Lines Before; // a command run first, its output saved as saved.log; none when empty
    // A plain function pointer, so nullptr stands for a scene left as it is. It is called after
    // Before has run and its log is saved, and can therefore change or hold that log.
    std::shared_ptr<void> (*Then)(const TempFolder&); // changes the scene, and may hold something meanwhile
    Lines Args;
    int Status;
    // Compared line by line and in full, once the marks in it are filled. An empty list asks for
    // no output at all.
    Lines Out;
    // Anything but "" is compared as a beginning alone, so that a row can leave out later reasons
    // or the system's own words at the end.
    std::string ErrStart; // "" for nothing on standard error
    Lines Music;          // the folder's names afterwards
    // The members from here on have defaults, so most rows end at Music. They are filled by
    // position: a row that gives Stick has to write out RunsIn and Input before it, as "" and
    // std::nullopt.
    std::string RunsIn = ""; // the folder the command runs in, below the row's own
    std::optional<std::string> Input = std::nullopt; // given through a pipe on standard input
    // Not given, the target is not looked at. An empty list is a check of its own: it asks that
    // there be nothing in "stick".
    std::optional<Lines> Stick = std::nullopt;         // a copy's target's names afterwards, as it made them
};

class CommandTest : public testing::TestWithParam<CommandCase> {};

// Sets the scene in a fixed order: the playlist and folder, then Before and its log, then the
// row's own change, then the command under test. Status, output, standard error and names are
// checked with EXPECT, so one run reports everything that differs.
TEST_P(CommandTest, ExitsWithItsStatusAndLog)
{
    const CommandCase& row = GetParam();
    TempFolder temp;
    temp.Write("list.m3u", "a.mp3\nmissing.mp3\nb.mp3\n");
    for (const auto& name : Original)
        temp.Write("music/" + name, "content of " + name);
    if (!row.Before.empty()) {
        // An ASSERT follows, because a command that failed here leaves no log worth going on with,
        // and the row would then fail for a reason not its own.
        const ProgramRun before = Command(temp, row.Before);
        // A copy that leaves out the missing entry exits 3.
        ASSERT_TRUE(before.Status == 0 || before.Status == 3) << before.Err;
        // Written before Then is called, since some of those functions read this file, replace it
        // or hold it.
        temp.Write("saved.log", before.Out);
    }
    // Keeps whatever Then holds until the end of the test, past the command's run. Being declared
    // after temp it is destroyed before it, so a held file is let go before the folder's own
    // clean-up.
    const auto held = row.Then ? row.Then(temp) : nullptr;

    // A log given through the pipe names the folder by its mark, as RunLog does, so the input is
    // filled in like the expected output. No input stays std::nullopt, and is not turned into an
    // empty text.
    const auto input = row.Input ? std::optional(Expanded(*row.Input, temp)) : std::nullopt;
    // An empty RunsIn leaves the path at temp itself. A row with "other" starts one folder down
    // and writes its paths to match, such as "../saved.log".
    const ProgramRun run = RunProgram(QUORVANE_CLI, row.Args, (temp.Path() / row.RunsIn).string(), input);
    EXPECT_EQ(run.Status, row.Status);
    // The rows are written without the identities a log may hold, so these are taken out of the
    // output first. What is left has to match to the line.
    EXPECT_EQ(WithoutIdentities(LinesOf(run.Out)), Expanded(row.Out, temp));
    // Windows ends the lines of standard error with CR LF.
    const std::string err = TextOf(LinesOf(run.Err));
    // Needs a branch of its own: every text starts with "", so starts_with would let any message
    // through where the row asks for silence.
    if (row.ErrStart.empty())
        EXPECT_EQ(err, "");
    else
        EXPECT_TRUE(err.starts_with(Expanded(row.ErrStart, temp))) << err;
    Lines music;
    // The listing covers the whole temporary folder, the playlists and logs too. The 6 is the
    // length of "music/", and of "stick/" further down; names in deeper folders keep the rest of
    // their path.
    for (const auto& [name, content] : temp.Listing())
        if (name.starts_with("music/"))
            music.push_back(name.substr(6));
    EXPECT_EQ(music, row.Music);
    // A copy that made no folder gives an empty list here, which is what the rows with Lines{} ask
    // for.
    if (row.Stick) {
        Lines stick;
        for (const auto& [name, content] : temp.Listing())
            if (name.starts_with("stick/"))
                stick.push_back(name.substr(6));
        EXPECT_EQ(stick, *row.Stick);
    }
}

// The statuses told apart here: 0 for a run that went through, even with an entry missing; 1 for a
// refused path or log; 2 for a file that can't be opened; 3 for an undo that left something not
// given back; 64 for wrong arguments. Rows that end in 1, 2 or 64 also check that the folder
// stayed as it was. For an undo that means Numbered, as Before has already renamed the files.
INSTANTIATE_TEST_SUITE_P(Runs, CommandTest, testing::Values(
    CommandCase{"a run that goes through exits 0 with its log", {}, nullptr, Run, 0, RunLog, MissingReason, Numbered},
    CommandCase{"paths count from the current folder in either form", {}, nullptr, {".\\list.m3u", "./music\\"},
        0, {"Renaming inside \"{music}" + KeptTrailingSeparator + "\"", "", RunLog[2], RunLog[3], RunLog[4]}, MissingReason,
        Numbered},
    CommandCase{"a playlist that is not there is refused with 1", {}, nullptr, {"missing.m3u", "music"}, 1, Refused,
        "quorvane-cli: \"missing.m3u\": no such file", Original},
    CommandCase{"a folder that is a file is refused with 1", {}, nullptr, {"list.m3u", "list.m3u"}, 1, Refused,
        "quorvane-cli: \"list.m3u\": not a folder", Original},
    CommandCase{"an empty folder path is refused with 1", {}, nullptr, {"list.m3u", ""}, 1, Refused,
        "quorvane-cli: \"\": no such folder", Original},
    CommandCase{"a path that looks like an option is one after --", {}, nullptr, {"--", "--dry-run", "music"}, 1,
        Refused, "quorvane-cli: \"--dry-run\": no such file", Original},
    CommandCase{"a folder path with a line break is refused with 1", {}, MakeLineBreakNames,
        {"list.m3u", LineBreakFolder}, 1, Refused,
        "quorvane-cli: \".\"\\nRenaming inside \"music\": holds a line break", Original},
    CommandCase{"a playlist path with a CR is refused with 1", {}, MakeLineBreakNames, {"list.m3u\r", "music"}, 1,
        Refused, "quorvane-cli: \"list.m3u\\r\": holds a line break", Original},
    CommandCase{"a playlist held by another program exits 2 with the open error", {}, HoldPlaylist, Run, 2, {},
        OpenError, Original},
    CommandCase{"a playlist of - is standard input, read to its end", {}, nullptr, {"-", "music"}, 0, RunLog, MissingReason,
        Numbered, "", PipedPlaylist},
    CommandCase{"a dry run exits 0 with the run's log and renames nothing", {}, nullptr,
        {"--dry-run", "list.m3u", "music"}, 0, RunLog, MissingReason, Original},
    CommandCase{"a dry run finishes a rename left under two names as the run does", {}, LeaveARunUnderTwoNames,
        {"--dry-run", "list.m3u", "music"}, 0, RunLog, MissingReason, {"01 - a.mp3", "a.mp3", "b.mp3"}},
    CommandCase{"undo after a run exits 0 with every name given back", Run, nullptr, {"--undo", "saved.log"}, 0,
        UndoLog, "", Original},
    CommandCase{"undo from another folder gives back in the run's folder", Run, MakeOtherFolder,
        {"--undo", "../saved.log"}, 0, UndoLog, "", Original, "other"},
    CommandCase{"undo of - reads the log from standard input", Run, nullptr, {"--undo", "-"}, 0, UndoLog, "",
        Original, "", TextOf(RunLog)},
    CommandCase{"a dry run of the undo tells and gives back nothing", Run, nullptr,
        {"--dry-run", "--undo", "saved.log"}, 0, UndoLog, "", Numbered},
    CommandCase{"a dry run of the undo finishes a giving back left under two names as the undo does", Run,
        LeaveAnUndoUnderTwoNames, {"--dry-run", "--undo", "saved.log"}, 0, UndoLog, "",
        {"01 - a.mp3", "02 - b.mp3", "a.mp3"}},
    CommandCase{"undo with a name taken again exits 3", Run, TakeNameAgain, {"--undo", "saved.log"}, 3,
        {UndoLog[0], "", UndoLog[2], "x -> \"a.mp3\" not given back: the name is taken"},
        "quorvane-cli: \"saved.log\": not every name was given back", {"01 - a.mp3", "a.mp3", "b.mp3"}},
    CommandCase{"undo of a dry run's log exits 3 and changes nothing", {"--dry-run", "list.m3u", "music"}, nullptr,
        {"--undo", "saved.log"}, 3,
        {UndoLog[0], "", "x -> \"b.mp3\" not given back: \"02 - b.mp3\" is gone",
            "x -> \"a.mp3\" not given back: \"01 - a.mp3\" is gone"},
        "quorvane-cli: \"saved.log\": not every name was given back", Original},
    CommandCase{"undo of a text that is no run's log exits 1", {}, nullptr, {"--undo", "list.m3u"}, 1,
        {"Nothing given back: line 1 of \"list.m3u\" is not a line of a run's log"},
        "quorvane-cli: Nothing given back: line 1 of \"list.m3u\"", Original},
    CommandCase{"undo of a log with a second header in the first's place exits 1", Run, ForgeHeader,
        {"--undo", "saved.log"}, 1, {"Nothing given back: line 2 of \"saved.log\" is not a line of a run's log"},
        "quorvane-cli: Nothing given back: line 2", Numbered},
    CommandCase{"undo of a log with a relative folder exits 1", Run, WriteRelativeLog, {"--undo", "saved.log"}, 1,
        {"Nothing given back: \"music\" is not an absolute path"},
        "quorvane-cli: Nothing given back: \"music\" is not an absolute path", Numbered},
    CommandCase{"undo of a name longer than the folder takes exits 1", Run, WriteHugeName, {"--undo", "saved.log"},
        1, {"Nothing given back: line 3 of \"saved.log\" is not a line of a run's log"},
        "quorvane-cli: Nothing given back: line 3", Numbered},
    CommandCase{"undo of a log whose folder is gone exits 1", Run, MoveFolder, {"--undo", "saved.log"}, 1,
        {"Nothing given back: \"{music}\" is not a folder"},
        "quorvane-cli: Nothing given back: \"{music}\" is not a folder", {}},
    CommandCase{"undo of a log holding a zero byte exits 3 and changes nothing", Run, PutZeroByteInSavedLog,
        {"--undo", "saved.log"}, 3, {"Nothing given back: \"saved.log\" holds a zero byte, which no run's log does"},
        "quorvane-cli: Nothing given back: \"saved.log\" holds a zero byte", Numbered},
    CommandCase{"undo of - holding a zero byte exits 3 and changes nothing", Run, nullptr, {"--undo", "-"}, 3,
        {"Nothing given back: \"-\" holds a zero byte, which no run's log does"},
        "quorvane-cli: Nothing given back: \"-\" holds a zero byte", Numbered, "", WithZeroByte(TextOf(RunLog))},
    CommandCase{"undo of a log held by another program exits 2 with the open error", Run, HoldSavedLog,
        {"--undo", "saved.log"}, 2, {}, OpenError, Numbered},
    CommandCase{"no arguments are a usage error", {}, nullptr, {}, 64, {},
        "quorvane-cli: missing operand: a PLAYLIST and a FOLDER", Original},
    CommandCase{"a playlist alone is a usage error", {}, nullptr, {"list.m3u"}, 64, {},
        "quorvane-cli: missing FOLDER after \"list.m3u\"", Original},
    CommandCase{"three paths are an extra operand", {}, nullptr, {"list.m3u", "music", "more"}, 64, {},
        "quorvane-cli: extra operand \"more\"", Original},
    CommandCase{"an unknown option is a usage error", {}, nullptr, {"--force", "list.m3u", "music"}, 64, {},
        "quorvane-cli: unrecognized option \"--force\"", Original},
    CommandCase{"an option is never abbreviated", {}, nullptr, {"--dry", "list.m3u", "music"}, 64, {},
        "quorvane-cli: unrecognized option \"--dry\"", Original},
    CommandCase{"undo without its log is a usage error", {}, nullptr, {"--undo"}, 64, {},
        "quorvane-cli: option \"--undo\" requires an argument", Original},
    CommandCase{"undo takes its log after an equals sign too", Run, nullptr, {"--undo=saved.log"}, 0, UndoLog, "",
        Original},
    CommandCase{"a dry run given a value is a usage error", {}, nullptr, {"--dry-run=yes", "list.m3u", "music"}, 64,
        {}, "quorvane-cli: option \"--dry-run\" doesn't allow an argument", Original},
    CommandCase{"undo with paths to run is an extra operand", Run, nullptr,
        {"--undo", "saved.log", "list.m3u", "music"}, 64, {}, "quorvane-cli: extra operand \"list.m3u\"", Numbered},
    CommandCase{"the version says the licence", {}, nullptr, {"--version", "--no-such-option"}, 0,
        {"quorvane-cli " QUORVANE_VERSION, "Copyright 2026 the Quorvane authors",
            "Released under the MIT licence; it comes with no warranty."},
        "", Original},
    CommandCase{"undo given twice is a usage error", Run, nullptr, {"--undo", "saved.log", "--undo=saved.log"}, 64,
        {}, "quorvane-cli: option \"--undo\" given twice", Numbered}),
    CaseName());

// The width is given both ways, as the next argument and after "=", and has to work in both. For
// the hundred entries the row names two missing reasons: standard error has one for each such
// entry, and the comparison stops after the second. The undo is given no width: it finds "001 -
// a.mp3" from the log alone, and "--digits" next to "--undo" is refused.
INSTANTIATE_TEST_SUITE_P(Digits, CommandTest, testing::Values(
    CommandCase{"digits as asked", {}, nullptr, {"--digits", "3", "list.m3u", "music"}, 0,
        {RunLog[0], "", "o -> \"a.mp3\" got index 001", RunLog[3], "o -> \"b.mp3\" got index 002"}, MissingReason,
        {"001 - a.mp3", "002 - b.mp3"}},
    CommandCase{"digits of the count of entries", {}, ListAHundred, {"--digits=auto", "hundred.m3u", "music"}, 0,
        HundredLog(), MissingReason + MissingReason, {"001 - a.mp3", "002 - b.mp3"}},
    CommandCase{"undo of a run with more digits gives the names back", {"--digits=3", "list.m3u", "music"}, nullptr,
        {"--undo", "saved.log"}, 0,
        {UndoLog[0], "", "o -> \"b.mp3\" given back from \"002 - b.mp3\"",
            "o -> \"a.mp3\" given back from \"001 - a.mp3\""}, "", Original},
    CommandCase{"a digit too few is a usage error", {}, nullptr, {"--digits", "0", "list.m3u", "music"}, 64, {},
        "quorvane-cli: invalid argument \"0\" for \"--digits\"", Original},
    CommandCase{"digits for an undo are a usage error", Run, nullptr, {"--undo", "saved.log", "--digits=3"}, 64, {},
        "quorvane-cli: option \"--digits\" is for a run, not --undo", Numbered}),
    CaseName());

// A playlist that a zero byte ends: the command says so where more than
// zeros follow it, after the log, from a file read whole or a pipe read as
// it comes alike; never for UTF-16, whose zero character is its end.
std::shared_ptr<void> WriteZeroEndedLists(const TempFolder& temp)
{
    // The lengths are given because a string built from a bare literal ends at its first zero
    // byte. Here they are 6 + 1 + 6 = 13 bytes, and 6 + 3 = 9 in the next line.
    temp.Write("zero.m3u", std::string("a.mp3\n\0b.mp3\n", 13));
    temp.Write("zeros.m3u", std::string("a.mp3\n\0\0\0", 9));
    // The mark's 2 bytes and 8 characters of 2 bytes each make 18. The literal is parted in two
    // places on purpose: "\xFE" followed by "a" would read on as a longer hex escape, and "\0"
    // followed by "3" as the one octal escape "\03".
    temp.Write("utf16.m3u", std::string("\xFF\xFE" "a\0.\0m\0p\0" "3\0\n\0\0\0b\0", 18));
    return nullptr;
}
// b.mp3 stands after the zero byte and is never read, so it gets no line in the log, not even as
// missing, and keeps its name in the folder.
const Lines OnlyA = {RunLog[0], "", "o -> \"a.mp3\" got index 01"};
// A Unicode list's log: on Windows UTF-8 after its mark, as the 8-bit
// lists' logs are in the code page; elsewhere as any.
Lines OfAUnicodeList(Lines log)
{
#ifdef _WIN32
    // The mark goes in front of the header, the first line of the output, so log must not be
    // empty. It is a copy, and OnlyA stays without the mark for the other rows.
    log.front().insert(0, "\xEF\xBB\xBF");
#endif
    return log;
}
// "a.mp3" and its line break fill offsets 0 to 5, which puts the zero byte at 6 in the file and in
// the pipe alike.
const std::string ZeroEnd = "the playlist ends at a zero byte at offset 6 (from 0); the rest is not read\n";

// The message on standard error doesn't change the exit status: the rows that get it still expect
// 0. The pipe's row gives "--digits=2", since with a fixed width the entries are taken as they
// come, while a width counted from the entries would need the whole list first. In the copy's row
// the folder music keeps its names, and the list made in the target is named after the playlist.
INSTANTIATE_TEST_SUITE_P(ZeroBytes, CommandTest, testing::Values(
    CommandCase{"a zero byte before more of the list is said", {}, WriteZeroEndedLists, {"zero.m3u", "music"}, 0,
        OnlyA, "quorvane-cli: \"zero.m3u\": " + ZeroEnd, {"01 - a.mp3", "b.mp3"}},
    CommandCase{"so is one in a pipe read as it comes", {}, nullptr, {"--digits=2", "-", "music"}, 0, OnlyA,
        "quorvane-cli: \"-\": " + ZeroEnd, {"01 - a.mp3", "b.mp3"}, "", std::string("a.mp3\n\0b.mp3\n", 13)},
    CommandCase{"zeros alone after it are not", {}, WriteZeroEndedLists, {"zeros.m3u", "music"}, 0, OnlyA, "",
        {"01 - a.mp3", "b.mp3"}},
    CommandCase{"nor is a UTF-16 list's zero character", {}, WriteZeroEndedLists, {"utf16.m3u", "music"}, 0,
        OfAUnicodeList(OnlyA), "", {"01 - a.mp3", "b.mp3"}},
    CommandCase{"a copy says it too", {}, WriteZeroEndedLists, {"--copy-to", "stick", "zero.m3u", "music"}, 0,
        {"Copying into \"{temp}" + Separator + "stick\"", "", "o -> \"a.mp3\" copied as \"01 - a.mp3\"",
            "o -> \"zero.m3u8\" lists 1 copy"},
        "quorvane-cli: \"zero.m3u\": " + ZeroEnd, Original, "", std::nullopt, Lines{"01 - a.mp3", "zero.m3u8"}}),
    CaseName());

// Names as find -print0 parts them: with blanks, a dash in front, and a
// line break, which would part the log's lines.
std::shared_ptr<void> AddOddNames(const TempFolder& temp)
{
    // The file with the line break is not made here; its name comes up in the rows' input alone.
    // The entry is refused for the break in its name, so no such file is needed, and the scene can
    // be built on Windows too.
    temp.Write("music/a b.mp3", "a b");
    temp.Write("music/-x.mp3", "-x");
    return nullptr;
}

// The input's length is spelled out to keep its zero bytes: 10 + 7 + 12 + 6 = 35, each entry
// counted with the zero that ends it. The "--null" row has no zero byte at all, so its two lines
// make one entry up to the pipe's end. "-x.mp3" comes from the pipe and is not taken for an
// option. The same refused entry leaves a run at status 0 and a copy at 3.
INSTANTIATE_TEST_SUITE_P(ZeroParted, CommandTest, testing::Values(
    CommandCase{"zero bytes part the entries", {}, AddOddNames, {"-0", "-", "music"}, 0,
        {RunLog[0], "", "o -> \"a b.mp3\" got index 01", "o -> \"-x.mp3\" got index 02",
            "x -> \"li\\nne.mp3\" could not be found or renamed", "o -> \"b.mp3\" got index 03"},
        "quorvane-cli: \"li\\nne.mp3\": holds a line break, which would part the log's lines\n",
        {"01 - a b.mp3", "02 - -x.mp3", "03 - b.mp3", "a.mp3"}, "",
        std::string("./a b.mp3\0-x.mp3\0./li\nne.mp3\0b.mp3\0", 35)},
    CommandCase{"and name the whole line, breaks and all, with --null", {}, nullptr, {"--null", "-", "music"}, 0,
        {RunLog[0], "", "x -> \"a.mp3\\r\\nb.mp3\" could not be found or renamed"},
        "quorvane-cli: \"a.mp3\\r\\nb.mp3\": holds a line break", Original, "", std::string("a.mp3\r\nb.mp3")},
    CommandCase{"a copy takes them too, by their names in FOLDER or by their paths", {}, AddOddNames,
        {"-0", "--copy-to", "stick", "-", "music"}, 3,
        {"Copying into \"{temp}" + Separator + "stick\"", "", "o -> \"a b.mp3\" copied as \"01 - a b.mp3\"",
            "o -> \"-x.mp3\" copied as \"02 - -x.mp3\"", "x -> \"li\\nne.mp3\" could not be found or copied",
            "o -> \"b.mp3\" copied as \"03 - b.mp3\"", "o -> \"stdin.m3u8\" lists 3 copies"},
        "quorvane-cli: \"li\\nne.mp3\": holds a line break, which would part the log's lines\n",
        {"-x.mp3", "a b.mp3", "a.mp3", "b.mp3"}, "", std::string("./a b.mp3\0-x.mp3\0./li\nne.mp3\0b.mp3\0", 35),
        Lines{"01 - a b.mp3", "02 - -x.mp3", "03 - b.mp3", "stdin.m3u8"}}),
    CaseName());

// The form given, and its undo from the log alone.
const Lines FormRun = {"--start=9", "--separator=. ", "--digits", "1", "list.m3u", "music"};

// With one digit the numbers are not padded, and 10 simply grows wider than 9; by name "10. b.mp3"
// then sorts before "9. a.mp3". The log adds the new name after "as" in this form, while a changed
// start alone is logged as usual. From 98, three entries could reach 100, and the row expects 098
// and 099 although missing.mp3 takes no number. Taking numbers off logs the number each file had.
INSTANTIATE_TEST_SUITE_P(Forms, CommandTest, testing::Values(
    CommandCase{"a start, a separator and one digit", {}, nullptr, FormRun, 0,
        {RunLog[0], "", "o -> \"a.mp3\" got index 9 as \"9. a.mp3\"", RunLog[3],
            "o -> \"b.mp3\" got index 10 as \"10. b.mp3\""},
        MissingReason, {"10. b.mp3", "9. a.mp3"}},
    CommandCase{"undo of a run in another form", FormRun, nullptr, {"--undo", "saved.log"}, 0,
        {UndoLog[0], "", "o -> \"b.mp3\" given back from \"10. b.mp3\"",
            "o -> \"a.mp3\" given back from \"9. a.mp3\""}, "", Original},
    CommandCase{"a start alone keeps the log's form", {}, nullptr, {"--start", "98", "list.m3u", "music"}, 0,
        {RunLog[0], "", "o -> \"a.mp3\" got index 098", RunLog[3], "o -> \"b.mp3\" got index 099"}, MissingReason,
        {"098 - a.mp3", "099 - b.mp3"}},
    CommandCase{"numbers taken off after a run", Run, nullptr, {"--remove-numbers", "list.m3u", "music"}, 0,
        {RunLog[0], "", "o -> \"a.mp3\" took off index 01", RunLog[3], "o -> \"b.mp3\" took off index 02"},
        MissingReason, Original},
    CommandCase{"a dry run of taking numbers off", Run, nullptr, {"--dry-run", "--remove-numbers", "list.m3u", "music"},
        0, {RunLog[0], "", "o -> \"a.mp3\" took off index 01", RunLog[3], "o -> \"b.mp3\" took off index 02"},
        MissingReason, Numbered},
    CommandCase{"a file without numbers has nothing to take off", {}, nullptr,
        {"--remove-numbers", "list.m3u", "music"}, 0,
        {RunLog[0], "", "x -> \"a.mp3\" could not be found or renamed", RunLog[3],
            "x -> \"b.mp3\" could not be found or renamed"},
        "quorvane-cli: \"a.mp3\": has no numbers in front to take off\n", Original},
    CommandCase{"a refused separator is a usage error", {}, nullptr, {"--separator=a/b", "list.m3u", "music"}, 64, {},
        "quorvane-cli: invalid argument \"a/b\" for \"--separator\": it holds a path separator", Original},
    CommandCase{"a copy from a start in a separator", {}, nullptr,
        {"--start=7", "--separator=_", "--copy-to", "stick", "list.m3u", "music"}, 3,
        {"Copying into \"{temp}" + Separator + "stick\"", "", "o -> \"a.mp3\" copied as \"07_a.mp3\"",
            "x -> \"missing.mp3\" could not be found or copied", "o -> \"b.mp3\" copied as \"08_b.mp3\"",
            "o -> \"list.m3u8\" lists 2 copies"},
        MissingReason, Original, "", std::nullopt, Lines{"07_a.mp3", "08_b.mp3", "list.m3u8"}}),
    CaseName());

// A script tells a missing file from a clash by what is said on standard
// error, in a dry run as in the run.
INSTANTIATE_TEST_SUITE_P(Reasons, CommandTest, testing::Values(
    CommandCase{"a numbered name that is taken is named as the reason", {}, TakeNumberedName, Run, 0,
        {RunLog[0], "", "x -> \"a.mp3\" could not be found or renamed", RunLog[3], "o -> \"b.mp3\" got index 01"},
        "quorvane-cli: \"a.mp3\": \"01 - a.mp3\" is taken\n" + MissingReason, {"01 - a.mp3", "01 - b.mp3", "a.mp3"}},
    CommandCase{"a dry run names the same reasons", {}, TakeNumberedName, {"--dry-run", "list.m3u", "music"}, 0,
        {RunLog[0], "", "x -> \"a.mp3\" could not be found or renamed", RunLog[3], "o -> \"b.mp3\" got index 01"},
        "quorvane-cli: \"a.mp3\": \"01 - a.mp3\" is taken\n" + MissingReason, {"01 - a.mp3", "a.mp3", "b.mp3"}},
    CommandCase{"an entry that names a folder is not a plain file", {}, ListAFolder, {"folder.m3u", "music"}, 0,
        {RunLog[0], "", "x -> \"sub.mp3\" could not be found or renamed", "o -> \"a.mp3\" got index 01"},
        "quorvane-cli: \"sub.mp3\": not a plain file, or hidden\n", {"01 - a.mp3", "b.mp3", "sub.mp3", "sub.mp3/inside"}}),
    CaseName());

// An undo takes the steps in reverse, so the swap's three lines come back last to first. In the
// second undo the first two steps find their names there but held by the other file, and the third
// finds no "00 - x.mp3". Nothing is renamed and the status is 3. The undo of the plain renumbering
// ends at Numbered, one step back and not two.
INSTANTIATE_TEST_SUITE_P(Renumbering, CommandTest, testing::Values(
    CommandCase{"a reordered playlist's files get their new numbers in place of the old", Run, Reorder,
        {"--renumber", "reordered.m3u", "music"}, 0, RenumberedLog, "", Renumbered},
    CommandCase{"a playlist of numbered names gets no second numbers", Run, Reorder,
        {"--renumber", "numbered.m3u", "music"}, 0, RenumberedLog, "", Renumbered},
    CommandCase{"a dry run of a renumbering renames nothing", Run, Reorder,
        {"--dry-run", "--renumber", "reordered.m3u", "music"}, 0, RenumberedLog, "", Numbered},
    CommandCase{"a name under two numbers is left as it is", {}, NumberTwice, {"--renumber", "c.m3u", "music"}, 0,
        {RunLog[0], "", "x -> \"c.mp3\" is there under more than one number", RunLog[2]},
        "quorvane-cli: \"c.mp3\": there under more than one number\n",
        {"01 - a.mp3", "03 - c.mp3", "04 - c.mp3", "b.mp3"}},
    CommandCase{"a number taken by a file still to come does not block", {}, SwapNumbers,
        {"--renumber", "swap.m3u", "music"}, 0,
        {RunLog[0], "", "o -> \"x.mp3\" gave up index 01 for 00", "o -> \"x.mp3\" got index 01 instead of 02",
            "o -> \"x.mp3\" got index 02 instead of 00"}, "", {"01 - x.mp3", "02 - x.mp3", "a.mp3", "b.mp3"}},
    CommandCase{"a second undo of a renumbering that swapped two files finds them given back", {},
        SwapNumbersAndUndo, {"--undo", "saved.log"}, 3,
        {UndoLog[0], "", "x -> \"00 - x.mp3\" not given back: \"02 - x.mp3\" is another file now",
            "x -> \"02 - x.mp3\" not given back: \"01 - x.mp3\" is another file now",
            "x -> \"01 - x.mp3\" not given back: \"00 - x.mp3\" is gone"},
        "quorvane-cli: \"saved.log\": not every name was given back", {"01 - x.mp3", "02 - x.mp3", "a.mp3", "b.mp3"}},
    CommandCase{"undo of a renumbering gives the folder back as it was before it", {}, RenumberAfterReorder,
        {"--undo", "saved.log"}, 0,
        {UndoLog[0], "", "o -> \"01 - a.mp3\" given back from \"02 - a.mp3\"",
            "o -> \"02 - b.mp3\" given back from \"01 - b.mp3\""}, "", Numbered}),
    CaseName());

namespace {

// Built from Separator, which has to stay above it: constants in one file are set up from top to
// bottom, and one further down would still be empty here. The missing entry uses up no number, so
// b.mp3 is copied as 02.
const Lines CopyLog = {"Copying into \"{temp}" + Separator + "stick\"", "", "o -> \"a.mp3\" copied as \"01 - a.mp3\"",
    "x -> \"missing.mp3\" could not be found or copied", "o -> \"b.mp3\" copied as \"02 - b.mp3\"",
    "o -> \"list.m3u8\" lists 2 copies"};
// The target holds the copies and a playlist of them, which keeps the name of the list given but
// ends in ".m3u8".
const Lines Copies = {"01 - a.mp3", "02 - b.mp3", "list.m3u8"};
// Also serves as a Before. It exits 3 because of missing.mp3, which is why the test body lets that
// status pass there.
const Lines Copy = {"--copy-to", "stick", "list.m3u", "music"};
// A playlist in MPD's playlist folder, its paths from the music folder.
std::shared_ptr<void> ListFromTheMusicFolder(const TempFolder& temp)
{
    // From the list's own folder these names would lead to "playlists/b.mp3", which is not there.
    // One row gives "--relative-to music" and finds both files; another leaves it out and finds
    // none.
    temp.Write("playlists/mpd.m3u", "b.mp3\na.mp3\n");
    return nullptr;
}
std::shared_ptr<void> ListByPaths(const TempFolder& temp)
{
    // One entry with a backslash and one with a slash, so both forms have to lead to the file on
    // any system. They count from the playlist's folder, as the row gives no folder after the
    // list.
    temp.Write("paths.m3u", "music\\b.mp3\nmusic/a.mp3\n");
    return nullptr;
}
std::shared_ptr<void> MakeStick(const TempFolder& temp)
{
    // Empty, and so taken as a target, but only with "--into-existing"; without that option a
    // folder that is there already is refused, as the row that copies into music shows.
    fs::create_directory(temp.Path() / "stick");
    return nullptr;
}
std::shared_ptr<void> FillStick(const TempFolder& temp)
{
    // One file is enough for the target to count as not empty. The row then expects "x" alone in
    // it, so nothing may have been copied before the refusal.
    temp.Write("stick/x", "x");
    return nullptr;
}

} // namespace

// A copy never touches its source, so every row expects Original for Music, whatever its status.
// Unlike a run, a copy with an entry missing exits 3, in its dry run too. One that finds nothing
// leaves no target behind. Without its playlist the log simply ends before the last line of
// CopyLog. An undo refuses a copy's log with 1, and the copies stay where they are.
INSTANTIATE_TEST_SUITE_P(Copies, CommandTest, testing::Values(
    CommandCase{"a copy from a folder exits 3 for the entry not there and leaves the folder as it was", {}, nullptr,
        Copy, 3, CopyLog, "quorvane-cli: \"missing.mp3\": not in the folder\n", Original, "", std::nullopt, Copies},
    CommandCase{"a copy by the entries' paths takes them from the playlist's folder", {}, ListByPaths,
        {"--copy-to=stick", "paths.m3u"}, 0,
        {CopyLog[0], "", "o -> \"b.mp3\" copied as \"01 - b.mp3\"", "o -> \"a.mp3\" copied as \"02 - a.mp3\"",
            "o -> \"paths.m3u8\" lists 2 copies"},
        "", Original, "", std::nullopt, Lines{"01 - b.mp3", "02 - a.mp3", "paths.m3u8"}},
    CommandCase{"a copy of - reads the playlist from standard input", {}, nullptr,
        {"--digits=3", "--copy-to", "stick", "-", "music"}, 3,
        {CopyLog[0], "", "o -> \"a.mp3\" copied as \"001 - a.mp3\"", CopyLog[3],
            "o -> \"b.mp3\" copied as \"002 - b.mp3\"", "o -> \"stdin.m3u8\" lists 2 copies"},
        "quorvane-cli: \"missing.mp3\": not in the folder\n", Original, "", PipedPlaylist,
        Lines{"001 - a.mp3", "002 - b.mp3", "stdin.m3u8"}},
    CommandCase{"a dry run of a copy logs it and makes nothing", {}, nullptr,
        {"--dry-run", "--copy-to", "stick", "list.m3u", "music"}, 3, CopyLog,
        "quorvane-cli: \"missing.mp3\": not in the folder\n", Original, "", std::nullopt, Lines{}},
    CommandCase{"a copy into an existing target is refused with 1", {}, nullptr,
        {"--copy-to", "music", "list.m3u", "music"}, 1, Refused, "quorvane-cli: \"music\": is there already", Original},
    CommandCase{"a copy into an existing empty folder goes through", {}, MakeStick,
        {"--into-existing", "--copy-to", "stick", "list.m3u", "music"}, 3, CopyLog,
        "quorvane-cli: \"missing.mp3\": not in the folder\n", Original, "", std::nullopt, Copies},
    CommandCase{"a copy into an existing folder that is not empty is refused with 1", {}, FillStick,
        {"--into-existing", "--copy-to", "stick", "list.m3u", "music"}, 1, Refused,
        "quorvane-cli: \"stick\": is not empty", Original, "", std::nullopt, Lines{"x"}},
    CommandCase{"a copy of a playlist held by another program exits 2 and makes nothing", {}, HoldPlaylist, Copy,
        2, {}, OpenError, Original, "", std::nullopt, Lines{}},
    CommandCase{"undo of a copy's log is refused with 1", Copy, nullptr, {"--undo", "saved.log"}, 1,
        {"Nothing given back: \"saved.log\" is a copy's log: its copies are new files, and the files copied never "
         "changed"},
        "quorvane-cli: Nothing given back: \"saved.log\" is a copy's log", Original, "", std::nullopt, Copies},
    CommandCase{"a copy takes relative paths from the folder asked for", {}, ListFromTheMusicFolder,
        {"--relative-to", "music", "--copy-to", "stick", "playlists/mpd.m3u"}, 0,
        {CopyLog[0], "", "o -> \"b.mp3\" copied as \"01 - b.mp3\"", "o -> \"a.mp3\" copied as \"02 - a.mp3\"",
            "o -> \"mpd.m3u8\" lists 2 copies"},
        "", Original, "", std::nullopt, Lines{"01 - b.mp3", "02 - a.mp3", "mpd.m3u8"}},
    CommandCase{"a copy that finds nothing exits 3 and leaves no folder", {}, ListFromTheMusicFolder,
        {"--copy-to", "stick", "playlists/mpd.m3u"}, 3,
        {CopyLog[0], "", "x -> \"b.mp3\" could not be found or copied", "x -> \"a.mp3\" could not be found or copied"},
        "quorvane-cli: \"b.mp3\": no such file as \"playlists/b.mp3\"\n", Original, "", std::nullopt, Lines{}},
    CommandCase{"a copy without its playlist", {}, nullptr, {"--no-playlist", "--copy-to", "stick", "list.m3u", "music"},
        3, {CopyLog[0], CopyLog[1], CopyLog[2], CopyLog[3], CopyLog[4]},
        "quorvane-cli: \"missing.mp3\": not in the folder\n", Original, "", std::nullopt,
        Lines{"01 - a.mp3", "02 - b.mp3"}},
    CommandCase{"a copy is no renumbering", {}, nullptr, {"--renumber", "--copy-to", "stick", "list.m3u"}, 64, {},
        "quorvane-cli: option \"--renumber\" is for a run, not --copy-to", Original}),
    CaseName());

#ifndef _WIN32
// Windows names no pipe of its standard input; "-" names it there too.
INSTANTIATE_TEST_SUITE_P(Pipes, CommandTest, testing::Values(
    CommandCase{"a playlist that is a pipe is read to its end", {}, nullptr, {"/dev/stdin", "music"}, 0, RunLog, MissingReason,
        Numbered, "", PipedPlaylist}),
    CaseName());

namespace {

// A name of 251 bytes fits ext4 and most others, its numbered form not; a
// link points at a file that the same run renames before it.
const std::string LongName(251, 'n');
// "02 - " adds 5 bytes to the 251 and makes 256, one more than the 255 that ext4 takes for a name.
std::shared_ptr<void> AddLongNameAndLink(const TempFolder& temp)
{
    temp.Write("music/" + LongName, "long");
    // The link's target is relative, so it counts from music and means the a.mp3 beside it. It
    // leads nowhere once a.mp3 has become "01 - a.mp3".
    fs::create_symlink("a.mp3", temp / "music/l.mp3");
    // The order matters: a.mp3 stands before the link, so a real run would have renamed it by the
    // time it came to l.mp3. A dry run renames nothing and has to reckon with that itself. Neither
    // failed entry uses up a number, and b.mp3 gets 02.
    temp.Write("more.m3u", "a.mp3\n" + LongName + "\nl.mp3\nb.mp3\n");
    return nullptr;
}

} // namespace

namespace {

// A folder whose name holds a line break, reached through a link to it or
// as "." from inside it: its absolute path would part the log's header.
const std::string BrokenName = "a\nb";
std::shared_ptr<void> LinkALineBreakFolder(const TempFolder& temp)
{
    // Writing the file makes the folder on the way. The link's target is again relative and counts
    // from the temporary folder, so "link" leads to the folder while its own name holds no break.
    temp.Write(BrokenName + "/a.mp3", "a");
    fs::create_directory_symlink(BrokenName, temp / "link");
    return nullptr;
}
// The logged folder moved away, a link to another in its place: the undo
// refuses the log before it renames anything there.
std::shared_ptr<void> PutALinkInTheFoldersPlace(const TempFolder& temp)
{
    // The old folder has to move first, or its name would not be free for the link. The file
    // written next fits the log's first entry by name, so an undo that followed the link would
    // find something to rename. The row expects no names under "music/".
    fs::rename(temp / "music", temp / "music.moved");
    temp.Write("other/01 - a.mp3", "another a");
    fs::create_directory_symlink("other", temp / "music");
    return nullptr;
}

} // namespace

// POSIX names a folder with any bytes but "/", and resolves links in a path.
INSTANTIATE_TEST_SUITE_P(ResolvedFolders, CommandTest, testing::Values(
    CommandCase{"a link to a folder whose name holds a line break is refused with 1", {}, LinkALineBreakFolder,
        {"list.m3u", "link"}, 1, Refused, "quorvane-cli: \"link\": holds a line break", Original},
    CommandCase{"so is the dot from inside that folder", {}, LinkALineBreakFolder, {"../list.m3u", "."}, 1,
        Refused, "quorvane-cli: \".\": holds a line break", Original, BrokenName},
    CommandCase{"undo of a log whose folder resolves to another now exits 1", Run, PutALinkInTheFoldersPlace,
        {"--undo", "saved.log"}, 1, {"Nothing given back: \"{music}\" is now \"{temp}/other\", not the folder logged"},
        "quorvane-cli: Nothing given back", {}}),
    CaseName());

// Windows' services take a link as itself, and measure a name in UTF-16.
INSTANTIATE_TEST_SUITE_P(DryRuns, CommandTest, testing::Values(
    CommandCase{"a dry run meets a name too long and a link left pointing nowhere as the run does", {},
        AddLongNameAndLink, {"--dry-run", "more.m3u", "music"}, 0,
        {RunLog[0], "", RunLog[2], "x -> \"" + LongName + "\" could not be found or renamed",
            "x -> \"l.mp3\" could not be found or renamed", "o -> \"b.mp3\" got index 02"},
        "quorvane-cli: \"" + LongName + "\": \"02 - " + LongName + "\" is longer than the folder's file system takes\n"
        "quorvane-cli: \"l.mp3\": not in the folder\n",
        {"a.mp3", "b.mp3", "l.mp3", LongName}}),
    CaseName());
#endif

// A plain TEST may share the name CommandTest with the rows above, because theirs run under a
// prefix, such as Runs/CommandTest.
TEST(CommandTest, HelpExitsZero)
{
    TempFolder temp;
    for (const char* help : {"-h", "--help"}) {
        // The unknown option after it would end in status 64 by itself, so this also checks that
        // help is answered before the rest of the arguments is judged.
        const ProgramRun run = Command(temp, {help, "--no-such-option"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.starts_with("Usage: quorvane-cli [--dry-run]")) << run.Out;
        // The blanks around each number keep one from being found inside another: "  4 " doesn't
        // match within "  64 ", nor "  1 " within "  130 ".
        for (const char* status : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  130 ", "  64 ", "  74 "})
            EXPECT_NE(run.Out.find(status), std::string::npos) << "exit status" << status;
    }
}

// A pipe that never ends, as `yes` feeds one: the undo refuses it at its
// first line, which is no log line, and ends with the pipe still open.
TEST(EndlessPipeTest, TheUndoRefusesItsFirstLineThatIsNoLogLine)
{
    TempFolder temp;
    // Stays alive outside the callback, which hands out a view of it again and again. The block is
    // made of whole "y\n" pairs, 65536 bytes of them, so it can be repeated with no broken line
    // where two blocks meet.
    std::string yes;
    while (yes.size() < 64 * 1024)
        yes += "y\n";
    // The callback never returns an empty view, which is what would end the pipe. An undo that
    // read its input to the end before judging it would therefore never finish this test.
    const ProgramRun run = RunFedProgram(QUORVANE_CLI, {"--undo", "-"}, temp.Path().string(), [&] {
        return std::string_view(yes);
    });
    EXPECT_EQ(run.Status, 1);
    const auto lines = SplitLines(run.Out);
    // Exactly one line, so the many "y" lines that may already be in the pipe must not each get a
    // message.
    EXPECT_EQ(Lines(lines.begin(), lines.end()),
        Lines{"Nothing given back: line 1 of \"-\" is not a line of a run's log"});
}

// With fixed digits a run takes the entries as they come, in memory that a
// line longer than any name doesn't grow: such a line is an entry that
// names nothing, logged by its end alone. Here 200 MB come through, in
// lines of 1 MB and then one with no end but the pipe's.
TEST(EndlessPipeTest, ARunWithFixedDigitsTakesTheEntriesAsTheyCome)
{
    TempFolder temp;
    temp.Write("music/a.mp3", "");
    // One line of 1,000,007 bytes with its folder and line break. The folder in front lets the
    // checks below see that the log keeps the end of such an entry: what they look for after the
    // quote is "b", not "Music/".
    const std::string longLine = "Music/" + std::string(1'000'000, 'b') + "\n";
    // Has no line break, so the 100 times it is sent make one single entry of 100,000,000 bytes.
    const std::string endless(1'000'000, 'c');
    // Piece 1 holds the list's head and a.mp3, pieces 2 to 100 are 99 long lines, pieces 101 to
    // 200 the line without an end. The empty view at piece 201 closes the pipe.
    int pieces = 0;
    const ProgramRun run = RunFedProgram(QUORVANE_CLI, {"--digits", "2", "-", "music"}, temp.Path().string(), [&] {
        ++pieces;
        return pieces == 1 ? std::string_view("#EXTM3U\na.mp3\n")
            : pieces <= 100  ? std::string_view(longLine)
            : pieces <= 200  ? std::string_view(endless)
                             : std::string_view();
    });
    EXPECT_EQ(run.Status, 0) << run.Err;
    const auto lines = SplitLines(run.Out);
    // Header and empty line, a.mp3, the 99 long lines and the endless one make 103; "#EXTM3U" gets
    // no line. It is an ASSERT because the checks below index into lines, and the message is cut
    // to 200 characters as the output may be megabytes long.
    ASSERT_EQ(lines.size(), 2 + 1 + 99 + 1) << run.Out.substr(0, 200);
    EXPECT_EQ(lines[2], "o -> \"a.mp3\" got index 01");
    // The log line alone could come from a dry run as well; the file under its new name shows that
    // the rename was done.
    EXPECT_TRUE(fs::exists(temp.Path() / "music/01 - a.mp3"));
    for (size_t i = 3; i < lines.size(); ++i) {
        // The last line belongs to the entry of "c", the ones before it to those of "b".
        const char kept = i + 1 < lines.size() ? 'b' : 'c';
        EXPECT_TRUE(lines[i].starts_with("x -> \"" + std::string(100, kept))) << i;
        // Far below the 1,000,000 bytes of the shortest of these entries, so a log that wrote them
        // out whole would fail here.
        EXPECT_LT(lines[i].size(), 200'000u) << i;
    }
    // Without this, a peak that was never measured and stayed 0 would pass the limit below.
    EXPECT_GT(run.PeakBytes, 0u);
    // About 199 MB go through the pipe, and the endless line alone is 100,000,000 bytes, so
    // keeping just that one entry whole in memory would already break the limit.
    EXPECT_LT(run.PeakBytes, 100'000'000u);
}
