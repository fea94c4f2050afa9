// Kills real runs at random moments, many times over, each run going on over
// what the one before left, and checks after every kill that no file was
// lost, doubled or changed; then kills runs and undos at each step of each
// way the file services rename, and checks what the next one makes of it.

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

// The folder's names grouped by the file they name, by the number its
// content gives; a file whose content is not a track's fails the test.
std::map<int, std::vector<std::string>> NamesByTrack(const fs::path& folder)
{
    std::map<ino_t, std::vector<std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info;
        if (lstat(entry.path().c_str(), &info) != 0)
            ADD_FAILURE() << "vanished while listed: " << entry.path();
        else
            files[info.st_ino].push_back(entry.path().filename().string());
    }
    std::map<int, std::vector<std::string>> tracks;
    for (auto& [file, names] : files) {
        const std::string content = TempFolder::Read(folder / names.front());
        const int i = content.rfind("track ", 0) == 0 ? std::atoi(content.c_str() + 6) : -1;
        if (i < 0 || content != Content(i) || tracks.contains(i))
            ADD_FAILURE() << names.front() << " holds \"" << content << "\"";
        else
            tracks[i] = std::move(names);
    }
    return tracks;
}

class Driver {
public:
    // The driver's arguments; its log goes to the output file.
    explicit Driver(const std::vector<std::string>& args, const std::string& output = "/dev/null")
    {
        Pid = Spawn(RENAME_DRIVER, args, [&output](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        });
    }

    // True when the kill came before the run's end.
    bool Kill()
    {
        kill(Pid, SIGKILL);
        return Stopped();
    }

    int Wait()
    {
        while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
        }
        return Status;
    }

    // True when the driver ended by SIGKILL, before the end of its run.
    bool Stopped() { return WIFSIGNALED(Wait()) && WTERMSIG(Status) == SIGKILL; }

private:
    pid_t Pid = -1;
    int Status = 0;
};

} // namespace

struct CrashCase {
    const char* Says;
    const char* FileSystem; // the driver's: "keeps-flag", "no-flag" or "no-links"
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
        const auto tracks = NamesByTrack(Temp.Path() / "music");
        for (const auto& [i, names] : tracks) {
            EXPECT_LT(i, FileCount);
            all.insert(names.begin(), names.end());
            for (const auto& name : names)
                EXPECT_GE(NumbersGained(name, OriginalName(i)), 0) << "named " << name;
            if (!GetParam().HardLinkFallback) {
                EXPECT_EQ(names.size(), 1u) << OriginalName(i) << " is there as " << testing::PrintToString(names);
            }
        }
        EXPECT_EQ(tracks.size(), static_cast<size_t>(FileCount));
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
    Driver({Temp / "list.m3u", Temp / "music", GetParam().FileSystem}).Wait();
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
        Driver driver({Temp / "list.m3u", Temp / "music", GetParam().FileSystem});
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
    CrashCase{"one that renames without replacing", "keeps-flag", false},
    CrashCase{"one that falls back to a hard link", "no-flag", true},
    CrashCase{"one that checks the target and renames", "no-links", false}), CaseName());

// Kills a run, and an undo, right before and right after each call of one
// way of renaming, at its third rename (or at the one call that a refusal,
// remembered from then on, costs). Afterwards every file is under exactly
// one name, but for the kill right after a hard link, which leaves one file
// under its old name and its new one. The undo of what the killed run
// logged and a second run finish that rename; a second undo of a run's log
// finishes the undo's own.
struct StepCase {
    const char* Says;
    const char* FileSystem;
    const char* Call;
    int Nth;
};

class StepKillTest : public testing::TestWithParam<StepCase> {
protected:
    static constexpr int Files = 5;

    // The folder of tracks, afresh, and the playlist that lists them.
    void MakeFolder() const
    {
        fs::create_directory(Temp / "music");
        std::ofstream playlist(Temp / "list.m3u", std::ios::binary);
        for (int i = 0; i < Files; ++i) {
            std::ofstream(Temp / ("music/" + OriginalName(i)), std::ios::binary) << Content(i);
            playlist << OriginalName(i) << "\n";
        }
    }

    // Runs the driver to its end, or to the stop given, with its log in the
    // output file; true when it stopped there.
    bool Drive(std::vector<std::string> args, const std::string& stop, const std::string& output) const
    {
        args.emplace_back(GetParam().FileSystem);
        if (!stop.empty())
            args.push_back(stop);
        Driver driver(args, Temp / output);
        return stop.empty() ? driver.Wait() == 0 : driver.Stopped();
    }
    bool Run(const std::string& stop, const std::string& output) const
    {
        return Drive({Temp / "list.m3u", Temp / "music"}, stop, output);
    }
    bool Undo(const std::string& log, const std::string& stop, const std::string& output) const
    {
        return Drive({"--undo", Temp / log}, stop, output);
    }

    // Every file is there under one name that only gained numbers, or, where
    // a kill came right after a hard link, one file under two. Returns the
    // names of each file by its number.
    std::map<int, std::vector<std::string>> ExpectEveryFileOnce(bool oneUnderTwoNames) const
    {
        const auto tracks = NamesByTrack(Temp.Path() / "music");
        EXPECT_EQ(tracks.size(), static_cast<size_t>(Files));
        int twice = 0;
        for (const auto& [i, names] : tracks) {
            for (const auto& name : names)
                EXPECT_GE(NumbersGained(name, OriginalName(i)), 0) << "named " << name;
            EXPECT_LE(names.size(), 2u) << testing::PrintToString(names);
            twice += names.size() == 2;
        }
        EXPECT_EQ(twice, oneUnderTwoNames ? 1 : 0);
        return tracks;
    }

    // Between the hard link and the unlink.
    bool LeavesTwoNames(bool after) const
    {
        const std::string_view call = GetParam().Call;
        return std::string_view(GetParam().FileSystem) == "no-flag"
            && ((after && call == "linkat") || (!after && call == "unlinkat"));
    }

    std::string StopAt(bool after) const
    {
        return std::string(after ? "after:" : "before:") + GetParam().Call + ":" + std::to_string(GetParam().Nth);
    }

    TempFolder Temp;
};

TEST_P(StepKillTest, TheNextRunFinishesWhatAKilledRunLeft)
{
    for (bool after : {false, true}) {
        SCOPED_TRACE(StopAt(after));
        MakeFolder();
        ASSERT_TRUE(Run(StopAt(after), "killed.log")) << "the run did not reach its stop";
        ExpectEveryFileOnce(LeavesTwoNames(after));

        ASSERT_TRUE(Undo("killed.log", "", "undo.log"));
        ASSERT_TRUE(Run("", "again.log"));
        ExpectEveryFileOnce(false);
        fs::remove_all(Temp / "music");
    }
}

TEST_P(StepKillTest, TheNextUndoFinishesWhatAKilledUndoLeft)
{
    for (bool after : {false, true}) {
        SCOPED_TRACE(StopAt(after));
        MakeFolder();
        ASSERT_TRUE(Run("", "run.log"));
        ASSERT_TRUE(Undo("run.log", StopAt(after), "killed.log")) << "the undo did not reach its stop";
        ExpectEveryFileOnce(LeavesTwoNames(after));

        ASSERT_TRUE(Undo("run.log", "", "again.log"));
        for (const auto& [i, names] : ExpectEveryFileOnce(false))
            EXPECT_EQ(names, std::vector<std::string>{OriginalName(i)});
        fs::remove_all(Temp / "music");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepKillTest, testing::Values(
    StepCase{"a rename without replacing", "keeps-flag", "renameat2", 3},
    StepCase{"the refused flag", "no-flag", "renameat2", 1},
    StepCase{"the hard link", "no-flag", "linkat", 3},
    StepCase{"the unlink after the hard link", "no-flag", "unlinkat", 3},
    StepCase{"the refused flag where links are refused too", "no-links", "renameat2", 1},
    StepCase{"the refused hard link", "no-links", "linkat", 1},
    StepCase{"the rename after the look", "no-links", "renameat", 3}), CaseName());
