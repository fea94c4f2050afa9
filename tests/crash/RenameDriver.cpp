// Runs one renaming over the playlist and folder its command line names (a
// renumbering with --renumber, numbers taken off with --remove-numbers, in a
// form with --separator TEXT and --start N before all else), or with --undo
// the undo of a saved log, as
// quorvane-cli does, and prints each log line as it is written, so that a
// test can kill a real run part way and still read what it logged. The file
// system may act as one that keeps RENAME_NOREPLACE ("keeps-flag"), one
// without it ("no-flag") or one without hard links either ("no-links"). A
// stop, "before:CALL:N" or "after:CALL:N", kills the run right before or
// after the N-th renameat2, linkat, unlinkat, renameat or write of a log
// line, or the N-th of them all for a CALL of "any"; the call it stopped at
// is said on standard error first. With "count:CALL" it stops nowhere and
// says at its end, on standard error, how many of those calls it made.

#include "core/RenameByPlaylist.h"
#include "core/UndoRun.h"

#include "tests/support/RefusedSystemCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The turn of a stop, if one is set, right before or after a call.
void Turn(std::string_view call, bool made)
{
    if (Refuse.Around)
        Refuse.Around(call, made);
}

// Each line goes out at once, with nothing kept back in a buffer for a
// kill to lose.
class PrintedLog final : public RunLog {
public:
    void Clear() override {}
    void Append(std::string line) override
    {
        const std::string text = line + "\n";
        Turn("write", false);
        for (size_t done = 0; done < text.size();) {
            const ssize_t wrote = write(STDOUT_FILENO, text.data() + done, text.size() - done);
            if (wrote < 0 && errno != EINTR)
                break;
            done += wrote > 0 ? static_cast<size_t>(wrote) : 0;
        }
        Turn("write", true);
    }
};

struct Stop {
    bool After = false;
    std::string Call;
    int Nth = 0; // 0 to count the calls only
    int Seen = 0;
};
Stop StopAt;

bool ReadStop(const std::string& text)
{
    const size_t first = text.find(':');
    if (first == std::string::npos)
        return false;
    const std::string when = text.substr(0, first);
    if (when == "count") {
        StopAt.Call = text.substr(first + 1);
    } else {
        const size_t second = text.rfind(':');
        if (first == second || (when != "before" && when != "after"))
            return false;
        StopAt.After = when == "after";
        StopAt.Call = text.substr(first + 1, second - first - 1);
        StopAt.Nth = std::atoi(text.c_str() + second + 1);
        if (StopAt.Nth <= 0)
            return false;
    }
    Refuse.Around = [](std::string_view call, bool made) {
        if (call != StopAt.Call && StopAt.Call != "any")
            return;
        if (!made)
            ++StopAt.Seen;
        if (StopAt.Seen == StopAt.Nth && made == StopAt.After) {
            const std::string said = std::string(made ? "after " : "before ").append(call);
            (void)!::write(STDERR_FILENO, said.data(), said.size());
            raise(SIGKILL);
        }
    };
    return !StopAt.Call.empty();
}

bool ReadFileSystem(const std::string& name)
{
    if (name == "no-flag")
        Refuse = {EINVAL, 0};
    else if (name == "no-links")
        Refuse = {EINVAL, EPERM};
    return name == "keeps-flag" || name == "no-flag" || name == "no-links";
}

} // namespace

int main(int argc, char** argv)
{
    const char* const program = argv[0];
    NumberingOptions options{DefaultDigits, false, true};
    for (; argc > 2 && std::strcmp(argv[1], "--separator") == 0; argc -= 2, argv += 2)
        options.Separator = argv[2];
    for (; argc > 2 && std::strcmp(argv[1], "--start") == 0; argc -= 2, argv += 2)
        options.Start = std::atoi(argv[2]);
    // "--renumber" or "--remove-numbers" may come next; "--undo LOG" takes
    // the two places of "PLAYLIST FOLDER".
    options.Renumber = argc > 1 && std::strcmp(argv[1], "--renumber") == 0;
    options.RemoveNumbers = argc > 1 && std::strcmp(argv[1], "--remove-numbers") == 0;
    const int mode = options.Renumber || options.RemoveNumbers;
    char** args = argv + mode;
    const int count = argc - mode;
    const bool undo = count > 1 && std::strcmp(args[1], "--undo") == 0;
    if (count < 3 || count > 5 || (count > 3 && !ReadFileSystem(args[3])) || (count > 4 && !ReadStop(args[4]))) {
        std::fprintf(stderr,
            "usage: %s ([--separator TEXT] [--start N] [--renumber|--remove-numbers] PLAYLIST FOLDER | --undo LOG) "
            "[keeps-flag|no-flag|no-links [before|after:CALL:N | count:CALL]]\n",
            program);
        return 2;
    }

    PrintedLog log;
    try {
        if (undo)
            UndoRun(args[2], log);
        else
            RenameByPlaylist(args[1], args[2], log, PlatformFileServices(), options);
    } catch (const FileOpenError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (!StopAt.Call.empty() && StopAt.Nth == 0)
        std::fprintf(stderr, "%d\n", StopAt.Seen);
    return 0;
}
