// quorvane-cli: the renaming run as a command for scripts, with a dry run
// and an undo. The log goes to standard output as the run writes it.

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
    "Usage: quorvane-cli [--dry-run] PLAYLIST FOLDER\n"
    "       quorvane-cli [--dry-run] --undo LOGFILE\n"
    "\n"
    "Renames every file of the M3U playlist PLAYLIST that FOLDER holds so that\n"
    "its name begins with its number in playlist order: \"Song.mp3\" becomes\n"
    "\"01 - Song.mp3\". Prints the run's log line by line. Nothing is replaced.\n"
    "\n"
    "  --dry-run       print the log the run would write, and rename nothing\n"
    "  --undo=LOGFILE  give every file that the run logged in LOGFILE numbered\n"
    "                  its old name back, last first\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0   the run went through; with --undo, every name was given back\n"
    "  1   the paths were refused; with --undo, the log or its folder\n"
    "  2   the playlist or the log could not be opened\n"
    "  3   with --undo, some names were not given back\n"
    "  64  the command line is wrong\n"
    "  74  the log could not be written; the run stopped there\n";

int Usage(const std::string& fault)
{
    std::fprintf(stderr, "quorvane-cli: %s\nTry \"quorvane-cli --help\".\n", fault.c_str());
    return UsageError;
}

int Run(const CommandLine& command)
{
    DryRunFileServices dryRun(PlatformFileServices());
    FileServices& files = command.DryRun ? dryRun : PlatformFileServices();
    OutputLog log(stdout);
    try {
        if (command.UndoLog) {
            const UndoResult result = UndoRun(*command.UndoLog, log, files);
            return result == UndoResult::GivenBack ? Done : result == UndoResult::Refused ? Refused : NotAllGivenBack;
        }
        RenameByPlaylist(command.Playlist, command.Folder, log, files);
        return log.FirstLine() == BadParametersLine ? Refused : Done;
    } catch (const FileOpenError& error) {
        std::fprintf(stderr, "quorvane-cli: %s\n", error.what());
        return CannotOpen;
    } catch (const OutputError& error) {
        if (!error.ReaderGone())
            std::fprintf(stderr, "quorvane-cli: can't write the log: %s\n", error.what());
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
        std::printf("quorvane-cli %s\n", QUORVANE_VERSION);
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
            std::fprintf(stderr, "quorvane-cli: argument %d holds characters that the code page lacks\n", i);
            return Refused;
        }
        args.push_back(*arg);
    }
    return Command(args);
}
#else
int main(int argc, char** argv) { return Command({argv + 1, argv + argc}); }
#endif
