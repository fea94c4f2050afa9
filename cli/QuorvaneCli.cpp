// quorvane-cli: the renaming run as a command for scripts, with a dry run
// and an undo. The log goes to standard output as the run writes it.

#include "cli/CommandFileServices.h"
#include "cli/CommandLine.h"
#include "cli/OutputLog.h"
#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"
#include "core/RunLogLines.h"
#include "core/UndoRun.h"
#include "fileservices/AnsiText.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The exit statuses, as the help and the man page list them.
enum Status {
    Done = 0,
    Refused = 1,
    CannotOpen = 2,
    NotAllGivenBack = 3,
    UsageError = 64,
    CannotWrite = 74,
};

const char* const Help =
    "Usage: quorvane-cli [--dry-run] [--digits=N|auto] [--renumber] PLAYLIST FOLDER\n"
    "       quorvane-cli [--dry-run] --undo LOGFILE\n"
    "\n"
    "Renames every file of the M3U playlist PLAYLIST that FOLDER holds so that\n"
    "its name begins with its number in playlist order: \"Song.mp3\" becomes\n"
    "\"01 - Song.mp3\". Prints the run's log line by line. Nothing is replaced.\n"
    "A PLAYLIST or LOGFILE of \"-\" is standard input; a pipe is read to its end.\n"
    "\n"
    "  --dry-run       print the log the run would write, and rename nothing\n"
    "  --digits=N      give every number at least N digits, from 2 (the default)\n"
    "                  to 9; auto: as many as the count of entries has\n"
    "  --renumber      an entry whose file is there only with numbers in front\n"
    "                  (\"03 - Song.mp3\") takes part as that file, and every\n"
    "                  file gets its new number in place of the numbers it had\n"
    "  --undo=LOGFILE  give every file that the run logged in LOGFILE numbered\n"
    "                  its old name back, last first\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and the licence, and exit\n"
    "\n"
    "Exit status:\n"
    "  0   the run went through; with --undo, every name was given back\n"
    "  1   the paths were refused; with --undo, the log or its folder\n"
    "  2   the playlist or the log could not be opened\n"
    "  3   with --undo, some names were not given back\n"
    "  64  the command line is wrong\n"
    "  74  the log could not be written; the run stopped there\n";

const char* const VersionText =
    "quorvane-cli " QUORVANE_VERSION "\n"
    "Copyright " QUORVANE_COPYRIGHT "\n"
    "Released under the MIT licence; it comes with no warranty.\n";

void Say(const std::string& message) { std::fprintf(stderr, "quorvane-cli: %s\n", message.c_str()); }

int Usage(const std::string& fault)
{
    Say(fault + "\nTry \"quorvane-cli --help\".");
    return UsageError;
}

// Why the run refuses its paths, which its log does not say: `folder` is the
// folder's path as checked, `folderAsGiven` as the command line gave it.
std::string RefusalReason(const std::string& playlist, const std::string& folder, const std::string& folderAsGiven,
    FileServices& files)
{
    if (!files.IsExistingNonFolder(playlist))
        return Quoted(playlist) + (files.IsFolder(playlist) ? ": is a folder" : ": no such file");
    if (!files.IsFolder(folder))
        return Quoted(folderAsGiven) + (files.Exists(folder) ? ": not a folder" : ": no such folder");
    if (files.AnsiCodePage().EndsInLeadByte(folder))
        return Quoted(folderAsGiven) + ": ends in the first byte of a double-byte character";
    return Quoted(folderAsGiven) + ": its absolute path can't be told, or holds a \"\\\" that paths here take as a separator";
}

// The run, over the folder's absolute path, so that its log names the one
// folder it worked in wherever its undo is started. A path with a line
// break is refused: in the log it would part the header into two lines.
int Rename(const CommandLine& command, OutputLog& log, FileServices& files)
{
    const auto refuse = [&log](const std::string& reason) {
        log.Clear();
        log.Append(BadParametersLine);
        Say(reason);
        return Refused;
    };
    for (const std::string* path : {&command.Playlist, &command.Folder})
        if (path->find_first_of("\r\n") != std::string::npos)
            return refuse(Quoted(*path) + ": holds a line break, which would part the log's lines");
    const auto folder = AbsolutePath(command.Folder, files.AnsiCodePage());
    if (!folder)
        return refuse(RefusalReason(command.Playlist, command.Folder, command.Folder, files));
    RenameByPlaylist(command.Playlist, *folder, log, files,
        NumberingOptions{command.Digits.value_or(FewestDigits), command.Renumber});
    if (log.FirstLine() == BadParametersLine) {
        Say(RefusalReason(command.Playlist, *folder, command.Folder, files));
        return Refused;
    }
    return Done;
}

int Undo(const CommandLine& command, OutputLog& log, FileServices& files)
{
    switch (UndoRun(*command.UndoLog, log, files)) {
    case UndoResult::GivenBack:
        return Done;
    case UndoResult::Refused:
        Say(log.FirstLine());
        return Refused;
    case UndoResult::NotAllGivenBack:
        Say(Quoted(*command.UndoLog) + ": not every name was given back");
        return NotAllGivenBack;
    }
    return NotAllGivenBack;
}

int Run(const CommandLine& command)
{
    CommandFileServices system;
    DryRunFileServices dryRun(system);
    FileServices& files = command.DryRun ? dryRun : static_cast<FileServices&>(system);
    OutputLog log(stdout);
    try {
        return command.UndoLog ? Undo(command, log, files) : Rename(command, log, files);
    } catch (const FileOpenError& error) {
        Say(error.what());
        return CannotOpen;
    } catch (const OutputError& error) {
        if (!error.ReaderGone())
            Say(std::string("can't write the log: ") + error.what());
        return CannotWrite;
    }
}

// The command over its arguments, those after the program's name.
int Command(const std::vector<std::string>& args)
{
    const ReadCommandLine read = ParseCommandLine(args);
    if (!read.Fault.empty())
        return Usage(read.Fault);
    if (read.Command.Help) {
        std::fputs(Help, stdout);
        return Done;
    }
    if (read.Command.Version) {
        std::fputs(VersionText, stdout);
        return Done;
    }
    return Run(read.Command);
}

} // namespace

#ifdef _WIN32
// Windows hands the command its line as wide text (-municode). Each argument
// reaches the run as the ANSI code page spells it, never as a look-alike
// that the code page has ("..\" for "．．＼" names another folder); one that
// it can't hold names nothing, and the command refuses the line.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const auto arg = WideToAnsiPath(argv[i]);
        if (!arg) {
            Say("argument " + std::to_string(i) + " holds characters that the code page lacks");
            return Refused;
        }
        args.push_back(*arg);
    }
    return Command(args);
}
#else
int main(int argc, char** argv) { return Command({argv + 1, argv + argc}); }
#endif
