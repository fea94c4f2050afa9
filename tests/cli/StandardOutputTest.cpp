// What the command does when its standard output can't take a line: the
// reader of a pipe went away, or the disk is full.

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 2000;

// Long names, so that the log of all of them is many times what a pipe holds.
std::string Name(int i) { return std::string(200, 'n') + std::to_string(i) + ".mp3"; }

// A folder of FileCount files and the playlist that lists them all.
void MakeScene(const TempFolder& temp)
{
    std::string playlist;
    for (int i = 0; i < FileCount; ++i) {
        temp.Write("music/" + Name(i), "");
        playlist += Name(i) + "\n";
    }
    temp.Write("list.m3u", playlist);
}

int NumberedFiles(const TempFolder& temp)
{
    int numbered = 0;
    for (const auto& entry : fs::directory_iterator(temp.Path() / "music"))
        numbered += !entry.path().filename().string().starts_with("n");
    return numbered;
}

// Runs the command, over the scene unless given other arguments, with its
// standard output on the given descriptor, SIGPIPE at its default or
// ignored, and returns its wait status.
class Command {
public:
    Command(const TempFolder& temp, int out, bool ignorePipeSignal,
        std::vector<std::string> args = {"list.m3u", "music"})
        : Err(std::tmpfile())
    {
        std::string program = QUORVANE_CLI;
        std::vector<char*> argv = {program.data()};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fileno(Err), STDERR_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, temp.Path().c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
        posix_spawnattr_setflags(&attributes, ignorePipeSignal ? 0 : POSIX_SPAWN_SETSIGDEF);
        // An ignored signal stays ignored in the program started.
        const auto before = std::signal(SIGPIPE, ignorePipeSignal ? SIG_IGN : SIG_DFL);
        const int failed = posix_spawn(&Pid, QUORVANE_CLI, &actions, &attributes, argv.data(), environ);
        std::signal(SIGPIPE, before);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (failed)
            throw std::runtime_error("can't start " QUORVANE_CLI);
    }
    ~Command() { std::fclose(Err); }

    int Wait()
    {
        int status;
        while (waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    std::string ErrText()
    {
        std::rewind(Err);
        std::string text;
        for (int c; (c = std::fgetc(Err)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* Err;
    pid_t Pid;
};

} // namespace

struct ReaderGoneCase {
    const char* Says;
    bool IgnorePipeSignal;
    bool (*Ended)(int status);
};

class ReaderGoneTest : public testing::TestWithParam<ReaderGoneCase> {};

// Lines go out as the run writes them: a reader that stops after the first
// one ends the run quietly, long before its end, with every file still there.
TEST_P(ReaderGoneTest, EndsTheRunQuietly)
{
    TempFolder temp;
    MakeScene(temp);
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    Command command(temp, pipeEnds[1], GetParam().IgnorePipeSignal);
    close(pipeEnds[1]);

    std::string first;
    for (char c; first.find('\n') == std::string::npos && read(pipeEnds[0], &c, 1) == 1;)
        first += c;
    close(pipeEnds[0]);
    const int status = command.Wait();

    EXPECT_EQ(first, "Renaming inside \"" + fs::canonical(temp.Path() / "music").string() + "\"\n");
    EXPECT_TRUE(GetParam().Ended(status)) << "wait status " << status;
    EXPECT_EQ(command.ErrText(), "");
    // At most what the pipe held was written before the reader went.
    EXPECT_LT(NumberedFiles(temp), FileCount / 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path() / "music"), fs::directory_iterator()), FileCount);
}

INSTANTIATE_TEST_SUITE_P(PipeSignal, ReaderGoneTest, testing::Values(
    ReaderGoneCase{"SIGPIPE at its default ends the command", false,
        [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE; }},
    ReaderGoneCase{"SIGPIPE ignored ends it with 74", true,
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 74; }}),
    CaseName());

TEST(StandardOutputTest, AFullDiskStopsTheRunBeforeItsFirstRename)
{
    TempFolder temp;
    MakeScene(temp);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Command command(temp, full, false);
    close(full);
    const int status = command.Wait();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 74) << "wait status " << status;
    EXPECT_EQ(command.ErrText(), "quorvane-cli: can't write the log: " + std::string(std::strerror(ENOSPC)) + "\n");
    EXPECT_EQ(NumberedFiles(temp), 0);
}

// What the command prints besides a log fails on a full disk as the log does.
TEST(StandardOutputTest, HelpAndVersionOnAFullDiskExit74)
{
    TempFolder temp;
    for (const auto& [option, what] : {std::pair{"--help", "the help"}, {"--version", "the version"}}) {
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        Command command(temp, full, false, {option});
        close(full);
        const int status = command.Wait();

        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 74) << option << ": wait status " << status;
        EXPECT_EQ(command.ErrText(), "quorvane-cli: can't write " + std::string(what) + ": "
                + std::strerror(ENOSPC) + "\n");
    }
}
