// quorvane-cli: the renaming run as a command for scripts, with a dry run,
// an undo and a copy in playlist order. The log goes to standard output as
// the run writes it.

#include "cli/CommandFileServices.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleLine.h"
#include "cli/OutputLog.h"
#include "cli/ProgressLine.h"
#include "core/CopyByPlaylist.h"
#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"
#include "core/RunLogLines.h"
#include "core/UndoRun.h"
#include "fileservices/AnsiText.h"
#include "tags/DryRunTrackTags.h"
#include "tags/TagRecord.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The exit statuses, as the help and the man page list them.
enum Status {
    Done = 0,
    Refused = 1,
    CannotOpen = 2,
    NotAllDone = 3,
    Stopped = 4,
    SignalBase = 128, // plus the number of the signal that ended a copy, as shells give it
    UsageError = 64,
    CannotWrite = 74,
};

// The digits as --digits takes them.
std::string DigitsName(int digits) { return digits == DigitsOfTheCount ? "auto" : std::to_string(digits); }

// The help, with the digits' limits as the run keeps them.
std::string Help()
{
    return "Usage: quorvane-cli [--dry-run] [FORM] [--renumber] [--tags] PLAYLIST FOLDER\n"
           "       quorvane-cli [--dry-run] [FORM] [--into-existing] [--partial]\n"
           "                    [--no-playlist] [--tags] --copy-to TARGET PLAYLIST [FOLDER]\n"
           "       quorvane-cli [--dry-run] [FORM] [--into-existing] [--partial]\n"
           "                    [--no-playlist] [--tags] --relative-to DIR --copy-to TARGET PLAYLIST\n"
           "       quorvane-cli [--dry-run] --undo LOGFILE\n"
           "       quorvane-cli [--dry-run] [FORM] --remove-numbers PLAYLIST FOLDER\n"
           "\n"
           "Renames every file of the M3U playlist PLAYLIST that FOLDER holds so that\n"
           "its name begins with its number in playlist order: \"Song.mp3\" becomes\n"
           "\"" + NumberedName(1, "Song.mp3") + "\". Prints the run's log line by line. Nothing is replaced.\n"
           "A PLAYLIST or LOGFILE of \"-\" is standard input; a pipe is read to its end.\n"
           "Each entry that gets no number is named on standard error with the reason.\n"
           "\n"
           "  --dry-run       print the log the run would write, and rename nothing\n"
           "  --renumber      an entry whose file is there only with numbers in front\n"
           "                  (\"" + NumberedName(3, "Song.mp3") + "\") takes part as that file, and every\n"
           "                  file gets its new number in place of the numbers it had\n"
           "  --tags          after the renames, write each numbered file's number and\n"
           "                  the highest number given as its track and total tags\n"
           "                  (MP3, FLAC, Ogg, Opus, MP4, WMA, WAV), through a copy\n"
           "                  that takes the file's place; the undo gives them back;\n"
           "                  with --copy-to, each copy is tagged as it is made\n"
           "  --copy-to=TARGET\n"
           "                  copy the files into the new folder TARGET in playlist\n"
           "                  order, each made as \"" + NumberedName(1, "Song.mp3") + "\" after the one before,\n"
           "                  as a stick's player plays them; with FOLDER, the files\n"
           "                  are found there, else by the entries' paths\n"
           "  --into-existing copy into a TARGET that exists and is empty\n"
           "  --no-playlist   write no playlist of the copies into TARGET\n"
           "  --partial       where TARGET has less room than the copies take, copy\n"
           "                  the whole files that fit, in order, rather than none\n"
           "  --relative-to=DIR\n"
           "                  find the entries' relative paths from DIR rather than\n"
           "                  from the playlist's folder\n"
           "  -0, --null      zero bytes part the playlist's entries, as find -print0\n"
           "                  writes them, rather than line breaks\n"
           "  --remove-numbers\n"
           "                  give every entry whose file is there only with numbers\n"
           "                  in front, as --renumber finds it, its name without them\n"
           "  --undo=LOGFILE  give every file that the run logged in LOGFILE numbered\n"
           "                  its old name back, last first\n"
           "  -h, --help      show this help and exit\n"
           "  --version       show the version and the licence, and exit\n"
           "\n"
           "FORM, for a run, a renumbering, a copy and --remove-numbers (not --start):\n"
           "  --digits=N      give every number at least N digits, from " + std::to_string(OneDigit) + " to "
           + std::to_string(MostDigits) + ", or\n"
           "                  auto: as many as the last number has, at least " + std::to_string(FewestDigits) + "\n"
           "                  (default: " + DigitsName(DefaultDigits) + "); with 1, \"" + NumberedName(10, "b.mp3", OneDigit)
           + "\" sorts before\n"
           "                  \"" + NumberedName(2, "a.mp3", OneDigit) + "\" by name\n"
           "  --start=N       give the first file the number N, from " + std::to_string(FirstNumber) + " to "
           + std::to_string(HighestNumber) + "\n"
           "                  (default: " + std::to_string(FirstNumber) + "): --start=21 makes \"" + NumberedName(21, "Song.mp3")
           + "\"\n"
           "  --separator=TEXT\n"
           "                  put TEXT between the number and the name (default: \""
           + std::string(NumberSeparator) + "\"):\n"
           "                  --separator=\". \" makes \"" + NumberedName(1, "Song.mp3", FewestDigits, ". ")
           + "\"; up to " + std::to_string(LongestSeparator) + " bytes,\n"
           "                  no digit at either end, nothing a Windows name can't hold\n"
           "\n"
           "Exit status:\n"
           "  0   the run went through; with --undo, every name was given back\n"
           "  1   the paths were refused; with --copy-to, a TARGET too small for the\n"
           "      copies too; with --undo, the log or its folder\n"
           "  2   the playlist or the log could not be opened\n"
           "  3   with --copy-to, some entries were not copied; with --undo, some\n"
           "      names were not given back, or none: the log holds a zero byte\n"
           "  4   with --copy-to, the copy stopped part way at a file it could not\n"
           "      copy, which is removed, or with --partial at one that did not fit\n"
           "  130 with --copy-to, interrupted by Ctrl+C (SIGINT), 143 by SIGTERM,\n"
           "      129 by SIGHUP; the copy in progress is removed\n"
           "  64  the command line is wrong\n"
           "  74  the log could not be written; the run stopped there\n";
}

const char* const VersionText =
    "quorvane-cli " QUORVANE_VERSION "\n"
    "Copyright " QUORVANE_COPYRIGHT "\n"
    "Released under the MIT licence; it comes with no warranty.\n";

// A message of the system's text: on a Windows console as its characters,
// elsewhere in the code page where it holds them all, as the logs of 8-bit
// lists are.
void Say(const std::string& message)
{
    const std::string line = "quorvane-cli: " + message;
    if (!WriteConsoleLine(stderr, line, SystemTextIsUtf8()))
        std::fprintf(stderr, "%s\n", SystemToEightBit(line).value_or(line).c_str());
}

// What is wrong with a path or an entry's name.
void SayOf(std::string_view what, std::string_view why) { Say(Quoted(what) + ": " + std::string(why)); }

int Usage(const std::string& fault)
{
    Say(fault + "\nTry \"quorvane-cli --help\".");
    return UsageError;
}

// The first of the paths that holds a line break, which in the log would
// part its header into two lines; the run refuses it as it refuses a folder
// whose absolute path holds one.
const std::string* PathWithLineBreak(std::initializer_list<const std::string*> paths)
{
    for (const std::string* path : paths)
        if (path->find_first_of("\r\n") != std::string::npos)
            return path;
    return nullptr;
}

int RefuseLineBreak(const std::string& path, OutputLog& log)
{
    log.Append(BadParametersLine);
    SayOf(path, RefusalText(RunRefusal::PathHoldsLineBreak));
    return Refused;
}

// The run, over the folder's absolute path, so that its log names the one
// folder it worked in wherever its undo is started.
int Rename(const CommandLine& command, OutputLog& log, FileServices& files, TrackTags& tags)
{
    if (const std::string* path = PathWithLineBreak({&command.Playlist, &command.Folder}))
        return RefuseLineBreak(*path, log);
    const RunRefusal refusal = RenameByPlaylist(command.Playlist, command.Folder, log, files,
        NumberingOptions{command.Digits.value_or(DefaultDigits), command.Renumber, true,
            command.Start.value_or(FirstNumber), command.Separator.value_or(std::string(NumberSeparator)),
            command.RemoveNumbers, command.ZeroSeparated ? LineEnd::ZeroBytes : LineEnd::Breaks,
            command.Tags ? &tags : nullptr});
    if (refusal == RunRefusal::None)
        return Done;
    SayOf(IsPlaylistRefusal(refusal) ? command.Playlist : command.Folder, RefusalText(refusal));
    return Refused;
}

// The signals that end a copy as Ctrl+C does, the copy in progress
// removed: a plain kill and a terminal's hang-up too. Windows raises
// neither; its console's close and logoff come another way.
constexpr int CopyEndingSignals[] = {
    SIGINT,
#ifndef _WIN32
    SIGTERM,
    SIGHUP,
#endif
};

// The number of the signal that ended the copy, 0 while it goes on.
volatile std::sig_atomic_t CopyInterruptedBy = 0;

extern "C" void InterruptCopy(int signal) { CopyInterruptedBy = signal; }

// Takes the signals while the copy goes on, and gives them back as they
// were after it. One ignored stays ignored, as nohup and a shell's
// background jobs ask.
class CopySignals {
public:
    CopySignals()
    {
        for (size_t i = 0; i < std::size(CopyEndingSignals); ++i) {
            Before[i] = std::signal(CopyEndingSignals[i], InterruptCopy);
            if (Before[i] == SIG_IGN)
                std::signal(CopyEndingSignals[i], SIG_IGN);
        }
    }
    ~CopySignals()
    {
        for (size_t i = 0; i < std::size(CopyEndingSignals); ++i)
            std::signal(CopyEndingSignals[i], Before[i]);
    }
    CopySignals(const CopySignals&) = delete;
    CopySignals& operator=(const CopySignals&) = delete;

private:
    void (*Before[std::size(CopyEndingSignals)])(int);
};

// The run's log on standard output, and beside it on standard error why
// each entry that got no number got none, so that a script can tell a
// missing file from a clash; a copy's progress line is put out of its way.
class CommandLog final : public OutputLog {
public:
    explicit CommandLog(std::FILE* stream, ProgressLine* progress = nullptr, std::string playlist = {})
        : OutputLog(stream), Progress(progress), Playlist(std::move(playlist))
    {
    }

    void Append(std::string line) override
    {
        if (Progress)
            Progress->Erase();
        OutputLog::Append(std::move(line));
    }
    void AppendReason(std::string_view name, const EntryReason& reason) override
    {
        SayOf(name, ReasonText(reason));
    }
    void AppendZeroEnd(uint64_t offset) override
    {
        SayOf(Playlist,
            "the playlist ends at a zero byte at offset " + std::to_string(offset) + " (from 0); the rest is not read");
    }
    bool TakesReasons() const override { return true; }

private:
    ProgressLine* const Progress;
    const std::string Playlist;
};

// The refusal that ended a copy, in the system's words too where it gave any.
std::string WhyRefused(const CopyResult& copied)
{
    const std::string refusal(RefusalText(copied.Refusal));
    return copied.SystemReason.empty() ? refusal : refusal + ": " + copied.SystemReason;
}

// The copy, with its progress where standard error is a terminal, and
// Ctrl+C, SIGTERM and SIGHUP taken as the end of the copy in progress,
// which is removed.
int Copy(const CommandLine& command, FileServices& files, TrackTags& tags)
{
    std::optional<ProgressLine> progress;
    if (IsTerminal(stderr))
        progress.emplace();
    CommandLog log(stdout, progress ? &*progress : nullptr, command.Playlist);
    CopyOptions options;
    options.Digits = command.Digits.value_or(DefaultDigits);
    options.IntoExisting = command.IntoExisting;
    options.Partial = command.Partial;
    options.WritesPlaylist = !command.NoPlaylist;
    options.RelativeTo = command.RelativeTo;
    options.Interrupted = [] { return CopyInterruptedBy != 0; };
    options.Start = command.Start.value_or(FirstNumber);
    options.Separator = command.Separator.value_or(std::string(NumberSeparator));
    options.Ends = command.ZeroSeparated ? LineEnd::ZeroBytes : LineEnd::Breaks;
    options.Tags = command.Tags ? &tags : nullptr;
    if (progress)
        options.Progress = [&progress](const CopyProgress& done) { progress->Show(done); };
    const std::string& target = *command.CopyTarget;
    const std::string& relativeTo = command.RelativeTo.value_or("");
    if (const std::string* path = PathWithLineBreak({&command.Playlist, &command.Folder, &target, &relativeTo}))
        return RefuseLineBreak(*path, log);
    const CopyResult copied = [&] {
        const CopySignals taken;
        return CopyByPlaylist(command.Playlist, command.FolderGiven ? std::optional(command.Folder) : std::nullopt,
            target, log, files, options);
    }();
    if (progress)
        progress->Erase();
    switch (copied.End) {
    case CopyResult::Outcome::Done:
        return copied.SomeNotCopied || copied.Copies == 0 ? NotAllDone : Done;
    case CopyResult::Outcome::Refused:
        SayOf(copied.Path, WhyRefused(copied));
        return Refused;
    case CopyResult::Outcome::Stopped:
        if (copied.Refusal != RunRefusal::None)
            SayOf(copied.Path, WhyRefused(copied));
        else
            SayOf(target, "the copy stopped part way; the copies logged before stand");
        return Stopped;
    case CopyResult::Outcome::Interrupted:
        SayOf(target, "the copy was interrupted; the copies logged before stand");
        return SignalBase + CopyInterruptedBy;
    }
    return Stopped;
}

int Undo(const CommandLine& command, OutputLog& log, FileServices& files, TrackTags& tags)
{
    switch (UndoRun(*command.UndoLog, log, files, &tags)) {
    case UndoResult::GivenBack:
        return Done;
    case UndoResult::Refused:
        Say(log.FirstLine());
        return Refused;
    case UndoResult::HoldsZeroByte:
        Say(log.FirstLine());
        return NotAllDone;
    case UndoResult::NotAllGivenBack:
        Say(Quoted(*command.UndoLog) + ": not every name was given back");
        return NotAllDone;
    }
    return NotAllDone;
}

// A write error, as for the log: a reader gone needs no message.
int CannotWriteOut(const OutputError& error, std::string_view what)
{
    if (!error.ReaderGone())
        Say("can't write " + std::string(what) + ": " + error.what());
    return CannotWrite;
}

// The help or the version on standard output, which may fail as the log's lines may.
int Print(const std::string& text, std::string_view what)
{
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return CannotWriteOut(OutputError(errno ? errno : EIO), what);
    return Done;
}

int Run(const CommandLine& command)
{
    CommandFileServices system;
    DryRunFileServices dryRun(system);
    FileServices& files = command.DryRun ? dryRun : static_cast<FileServices&>(system);
    DryRunTrackTags dryRunTags(PlatformTrackTags());
    // A dry run's holds stamp no file, and it keeps no record.
    RecordedTrackTags tags(command.DryRun ? dryRunTags : PlatformTrackTags(), files);
    CommandLog log(stdout, nullptr, command.Playlist);
    try {
        if (command.CopyTarget)
            return Copy(command, files, tags);
        const int status = command.UndoLog ? Undo(command, log, files, tags) : Rename(command, log, files, tags);
        tags.Save();
        return status;
    } catch (const FileOpenError& error) {
        Say(error.what());
        return CannotOpen;
    } catch (const OutputError& error) {
        return CannotWriteOut(error, "the log");
    }
}

// The command over its arguments, those after the program's name.
int Command(const std::vector<std::string>& args)
{
    const ReadCommandLine read = ParseCommandLine(args);
    if (!read.Fault.empty())
        return Usage(read.Fault);
    if (read.Command.Help || read.Command.Version)
        return read.Command.Help ? Print(Help(), "the help") : Print(VersionText, "the version");
    return Run(read.Command);
}

} // namespace

#ifdef _WIN32
// Windows hands the command its line as wide text (-municode). Each argument
// reaches the run in UTF-8, every character as given, never a look-alike
// of it; one that is no Unicode text, as a lone surrogate is not, names
// nothing, and the command refuses the line.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const auto arg = WideToAnsiPath(argv[i]);
        if (!arg) {
            Say("argument " + std::to_string(i) + " is not valid Unicode");
            return Refused;
        }
        args.push_back(*arg);
    }
    return Command(args);
}
#else
int main(int argc, char** argv) { return Command({argv + 1, argv + argc}); }
#endif
