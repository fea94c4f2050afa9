// The copy as a terminal meets it: its progress on one line of standard
// error shown in place where that is a terminal, and nowhere else; and
// Ctrl+C, a kill and a terminal's hang-up, the process getting SIGINT,
// SIGTERM or SIGHUP while it writes a file.

#include "tests/support/TempFolder.h"
#include "tests/support/posix/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <termios.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the copy of two files wrote to standard error, a terminal's or a file's.
std::string CopysErrors(bool toTerminal)
{
    TempFolder temp;
    temp.Write("music/a.mp3", "a");
    temp.Write("music/b.mp3", "b");
    temp.Write("list.m3u", "a.mp3\nb.mp3\n");
    const std::string folder = temp.Path().string();
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string errors = toTerminal ? ptsname(terminal) : (temp.Path() / "errors").string();
    const pid_t copy = Spawn(QUORVANE_CLI, {"--copy-to", "stick", "list.m3u", "music"},
        [&](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_NOCTTY,
                0600);
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        });
    int status = 0;
    waitpid(copy, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string said;
    if (toTerminal) {
        // All the copy wrote waits in the terminal, which its end left open here.
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        char piece[4096];
        for (ssize_t got; (got = read(terminal, piece, sizeof piece)) > 0;)
            said.append(piece, static_cast<size_t>(got));
    } else
        said = TempFolder::Read(errors);
    close(terminal);
    return said;
}

} // namespace

TEST(TerminalTest, TheProgressStandsOnATerminalsLineAndIsErasedAtTheEnd)
{
    const std::string said = CopysErrors(true);
    // Its words are ProgressTextTest's; a copy this short measures no rate.
    EXPECT_NE(said.find(" of 2 files, "), std::string::npos) << said;
    // The last thing shown is the line erased: blanks between two returns.
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said.back(), '\r') << said;
    EXPECT_EQ(said.find_last_not_of(' ', said.size() - 2), said.rfind('\r', said.size() - 2)) << said;
}

TEST(TerminalTest, AFileGetsNoProgress) { EXPECT_EQ(CopysErrors(false), ""); }

// A signal that ends a copy, and the status it ends with, as shells give it.
struct SignalCase {
    const char* Name;
    int Signal;
    int Status;
};

class CopySignalTest : public testing::TestWithParam<SignalCase> {};

// Standard error is a terminal whose output is suspended, as Ctrl+S
// suspends it, so the copy is held in its first progress line, which it
// writes once the big file's first piece is written: the signal lands there,
// with one file copied whole and the next in progress. The empty file's
// copy shows no progress.
TEST_P(CopySignalTest, RemovesTheCopyInProgressAndExitsWithTheShellsStatus)
{
    TempFolder temp;
    temp.Write("music/a.mp3", "");
    temp.Write("music/big.mp3", std::string(3 << 20, 'b'));
    temp.Write("list.m3u", "a.mp3\nbig.mp3\n");
    const fs::path partial = temp.Path() / "stick/02 - big.mp3";

    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_TRUE(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
    const std::string errors = ptsname(terminal);
    const int held = open(errors.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(tcflow(held, TCOOFF), 0);
    const std::string folder = temp.Path().string();
    const std::string out = (temp.Path() / "out").string();
    const pid_t copy = Spawn(QUORVANE_CLI, {"--copy-to", "stick", "list.m3u", "music"},
        [&](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0600);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_NOCTTY, 0);
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        });
    // Once the big file's copy has bytes, the copy waits on the terminal
    // until its output goes on.
    const auto underWay = [&partial] {
        std::error_code failed;
        const std::uintmax_t size = fs::file_size(partial, failed);
        return !failed && size > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!underWay() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(copy, GetParam().Signal);
    tcflow(held, TCOON);
    int status = 0;
    waitpid(copy, &status, 0);

    fcntl(terminal, F_SETFL, O_NONBLOCK);
    std::string said;
    char piece[4096];
    for (ssize_t got; (got = read(terminal, piece, sizeof piece)) > 0;)
        said.append(piece, static_cast<size_t>(got));
    close(held);
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == GetParam().Status) << status << said;
    EXPECT_NE(said.find("\"big.mp3\": interrupted while it was copied"), std::string::npos) << said;
    EXPECT_EQ(TempFolder::Read(out),
        "Copying into \"" + (fs::canonical(temp.Path()) / "stick").string() + "\"\n\no -> \"a.mp3\" copied as \"01 - a.mp3\"\nx -> \"big.mp3\" could not be found "
        "or copied\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.Path() / "stick"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"01 - a.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Signals, CopySignalTest,
    testing::Values(SignalCase{"CtrlC", SIGINT, 130}, SignalCase{"Terminate", SIGTERM, 143},
        SignalCase{"HangUp", SIGHUP, 129}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.Name); });
