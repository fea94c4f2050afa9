// Kills real runs at random moments, many times over, each run going on over
// what the one before left, and checks after every kill that no file was
// lost, doubled or changed.

#include "tests/support/CaseName.h"
#include "tests/support/NumberedNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int FileCount = 3000;
constexpr int Rounds = 40;

std::string OriginalName(int i) { return "t" + std::to_string(i) + ".mp3"; }
std::string Content(int i) { return "track " + std::to_string(i) + "\n"; }

// The folder's names grouped by the file they name.
std::map<ino_t, std::vector<std::string>> NamesByFile(const fs::path& folder)
{
    std::map<ino_t, std::vector<std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info;
        if (lstat(entry.path().c_str(), &info) != 0)
            ADD_FAILURE() << "vanished while listed: " << entry.path();
        else
            files[info.st_ino].push_back(entry.path().filename().string());
    }
    return files;
}

class Driver {
public:
    Driver(const std::string& playlist, const std::string& folder, const char* fileSystem)
    {
        std::vector<std::string> args{playlist, folder};
        if (*fileSystem)
            args.emplace_back(fileSystem);
        Pid = Spawn(RENAME_DRIVER, args, [](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        });
    }

    // True when the kill came before the run's end.
    bool Kill()
    {
        kill(Pid, SIGKILL);
        return WIFSIGNALED(Wait()) && WTERMSIG(Status) == SIGKILL;
    }

    int Wait()
    {
        while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
        }
        return Status;
    }

private:
    pid_t Pid = -1;
    int Status = 0;
};

} // namespace

struct CrashCase {
    const char* Says;
    const char* FileSystem; // the driver's third argument
    bool HardLinkFallback;
};

class CrashSafetyTest : public testing::TestWithParam<CrashCase> {
protected:
    void SetUp() override
    {
        fs::create_directory(Temp / "music");
        for (int i = 0; i < FileCount; ++i)
            std::ofstream(Temp / ("music/" + OriginalName(i)), std::ios::binary) << Content(i);
    }

    // Lists every name the folder holds now, in a random order.
    void WritePlaylist(std::mt19937& random) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Temp / "music"))
            names.push_back(entry.path().filename().string());
        std::shuffle(names.begin(), names.end(), random);
        std::ofstream playlist(Temp / "list.m3u", std::ios::binary);
        playlist << "#EXTM3U\r\n";
        for (const auto& name : names)
            playlist << "C:\\Music\\" << name << "\r\n";
    }

    // Every file is there once, under its name or a numbered one, with its
    // content. A kill between the link and the unlink of the hard-link
    // fallback leaves one file under two names: no data is lost or copied,
    // but the file is no longer there exactly once. Returns the names.
    std::set<std::string> ExpectEveryFileOnce() const
    {
        std::set<std::string> all;
        std::vector<int> seen(FileCount);
        for (const auto& [file, names] : NamesByFile(Temp.Path() / "music")) {
            all.insert(names.begin(), names.end());
            const std::string content = TempFolder::Read(Temp.Path() / "music" / names.front());
            const int i = content.rfind("track ", 0) == 0 ? std::atoi(content.c_str() + 6) : -1;
            if (i < 0 || i >= FileCount || content != Content(i)) {
                ADD_FAILURE() << names.front() << " holds \"" << content << "\"";
                continue;
            }
            ++seen[i];
            for (const auto& name : names)
                EXPECT_GE(NumbersGained(name, OriginalName(i)), 0) << "named " << name;
            if (!GetParam().HardLinkFallback) {
                EXPECT_EQ(names.size(), 1u) << OriginalName(i) << " is there as " << testing::PrintToString(names);
            }
        }
        for (int i = 0; i < FileCount; ++i)
            EXPECT_EQ(seen[i], 1) << OriginalName(i);
        return all;
    }

    TempFolder Temp;
};

TEST_P(CrashSafetyTest, AKilledRunLeavesEveryFileOnceWithItsContent)
{
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // A first whole run shows how long one takes, to spread the kills over.
    WritePlaylist(random);
    const auto start = std::chrono::steady_clock::now();
    Driver(Temp / "list.m3u", Temp / "music", GetParam().FileSystem).Wait();
    const auto wholeRun = std::chrono::steady_clock::now() - start;
    std::set<std::string> names = ExpectEveryFileOnce();

    // Kills in the first half of a run's time still come part way when a
    // busy machine made the first run slow. A kill that came before the first
    // rename or after the last checks little, so the rounds go on past
    // their number until enough have come part way, however the machine's
    // load shifts the program's start against the run.
    int killedPartWay = 0;
    for (int round = 0; (round < Rounds || killedPartWay < Rounds / 2) && round < 4 * Rounds && !HasFailure(); ++round) {
        WritePlaylist(random);
        Driver driver(Temp / "list.m3u", Temp / "music", GetParam().FileSystem);
        std::this_thread::sleep_for(
            std::uniform_int_distribution<std::chrono::nanoseconds::rep>(0, wholeRun.count() / 2)(random) * 1ns);
        const bool beforeTheEnd = driver.Kill();
        std::set<std::string> left = ExpectEveryFileOnce();
        killedPartWay += beforeTheEnd && left != names;
        names = std::move(left);
    }
    EXPECT_GE(killedPartWay, Rounds / 2) << "too few kills came after some renames and before the run's end";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CrashSafetyTest, testing::Values(
    CrashCase{"one that renames without replacing", "", false},
    CrashCase{"one that falls back to a hard link", "no-flag", true},
    CrashCase{"one that checks the target and renames", "no-links", false}), CaseName());
