// The copy as a terminal meets it: its progress on one line of standard
// error shown in place where that is a terminal, and nowhere else; and
// Ctrl+C, as a terminal sends it, the process getting SIGINT while it writes
// a file.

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
#include <stdlib.h>
#include <thread>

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

TEST(TerminalTest, CtrlCRemovesTheCopyInProgressAndExits130)
{
    TempFolder temp;
    temp.Write("music/a.mp3", "a");
    // A hole reads as zeros fast, and takes a while to be written out.
    temp.Write("music/big.mp3", "");
    fs::resize_file(temp.Path() / "music/big.mp3", std::uintmax_t(4) << 30);
    temp.Write("list.m3u", "a.mp3\nbig.mp3\n");
    const fs::path partial = temp.Path() / "stick/02 - big.mp3";

    std::FILE* const err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const std::string folder = temp.Path().string();
    const pid_t copy = Spawn(QUORVANE_CLI, {"--copy-to", "stick", "list.m3u", "music"},
        [&](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        });
    // Once the big file's copy has bytes, the copy is under way.
    const auto underWay = [&partial] {
        std::error_code failed;
        const std::uintmax_t size = fs::file_size(partial, failed);
        return !failed && size > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!underWay() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(copy, SIGINT);
    int status = 0;
    waitpid(copy, &status, 0);

    std::rewind(err);
    std::string said;
    for (int c; (c = std::fgetc(err)) != EOF;)
        said += static_cast<char>(c);
    std::fclose(err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << said;
    EXPECT_NE(said.find("\"big.mp3\": interrupted while it was copied"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(temp.Path() / "stick/01 - a.mp3"));
    EXPECT_FALSE(fs::exists(partial));
}
