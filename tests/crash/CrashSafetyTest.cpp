// Kills real runs, renumberings and undos right before and right after each
// call that changes a name or writes a log line, and at random moments, and
// checks after every kill that no file was lost, doubled or changed. Then
// the command finishes the job, `quorvane-cli --renumber` after a run or a
// renumbering and the same undo again after an undo, and the folder must be
// exactly what the uninterrupted renumbering, or undo, leaves.

#include "tests/support/CaseName.h"
#include "tests/support/NumberedNames.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string OriginalName(int i) { return "t" + std::to_string(i) + ".mp3"; }
std::string Content(int i) { return "track " + std::to_string(i) + "\n"; }

// A folder's names with their files' content.
using Folder = std::map<std::string, std::string>;

Folder Listing(const fs::path& folder)
{
    Folder names;
    for (const auto& entry : fs::directory_iterator(folder))
        names[entry.path().filename().string()] = TempFolder::Read(entry.path());
    return names;
}

// The names that are in one folder and not in the other, or name another
// file there: "+" those of the first, "-" those of the second.
Folder Changes(const Folder& got, const Folder& wanted)
{
    Folder changes;
    for (const auto& [a, b, sign] : {std::tuple(&got, &wanted, "+"), std::tuple(&wanted, &got, "-")})
        for (const auto& [name, content] : *a)
            if (const auto other = b->find(name); other == b->end() || other->second != content)
                changes[sign + name] = content;
    return changes;
}

// None when the two are the same.
std::string Differences(const Folder& got, const Folder& wanted)
{
    std::string differences;
    for (const auto& [name, content] : Changes(got, wanted))
        differences += " \"" + name + "\"";
    return differences;
}

// How many files are not under the names they have in the other folder.
size_t FilesChanged(const Folder& got, const Folder& wanted)
{
    std::set<std::string> files;
    for (const auto& [name, content] : Changes(got, wanted))
        files.insert(content);
    return files.size();
}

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

// The test's rename driver, a run in a process of its own.
class Driver {
public:
    // The driver's arguments; its log goes to the output file, and the call
    // it was stopped at, if one, to the stop file.
    explicit Driver(const std::vector<std::string>& args, const std::string& output = "/dev/null",
        const std::string& stop = "/dev/null")
    {
        Pid = Spawn(RENAME_DRIVER, args, [&](posix_spawn_file_actions_t& actions) {
            const int flags = O_WRONLY | O_CREAT | O_TRUNC;
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), flags, 0644);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stop.c_str(), flags, 0644);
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

// What is killed, and how the command finishes after it.
enum class Job { Run, Renumbering, UndoOfARun, UndoOfARenumbering };

bool IsUndo(Job job) { return job == Job::UndoOfARun || job == Job::UndoOfARenumbering; }

// A folder to start from, each track under one name, and the playlist of
// the entries given.
struct Start {
    std::string Says;
    Folder Files;
    std::string Playlist;
};

Start StartOf(const std::string& says, const std::vector<std::string>& names, const std::vector<std::string>& entries)
{
    Start start{says, {}, "#EXTM3U\r\n"};
    for (size_t i = 0; i < names.size(); ++i)
        start.Files[names[i]] = Content(static_cast<int>(i));
    for (const std::string& entry : entries)
        start.Playlist += "C:\\Music\\" + entry + "\r\n";
    return start;
}

// Five tracks, none numbered yet.
Start NothingNumbered()
{
    return StartOf("nothing numbered", {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3"},
        {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3"});
}

// What earlier runs leave: a track numbered right, one under the number the
// first entry is to take, one given up for zeros, one beyond the count, one
// numbered twice, and plain ones between.
Start SomeNumbered()
{
    return StartOf("some numbered",
        {"t0.mp3", "02 - t1.mp3", "01 - t2.mp3", "00 - t3.mp3", "t4.mp3", "09 - t5.mp3", "07 - 03 - t6.mp3"},
        {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3", "t5.mp3", "t6.mp3"});
}

// Numbers that go round, entries that name files with their numbers, with
// other numbers, twice, or none there.
Start NumbersGoingRound()
{
    return StartOf("numbers going round",
        {"03 - t0.mp3", "01 - t1.mp3", "02 - t2.mp3", "t3.mp3", "00 - 04 - t4.mp3"},
        {"t0.mp3", "01 - t1.mp3", "t4.mp3", "04 - 02 - t2.mp3", "t3.mp3", "t9.mp3", "02 - t3.mp3"});
}

// Many tracks in a random order, each second one numbered: right, under any
// number, or given up for zeros of the count's digits or of two.
Start ManyNumbered(int count, std::mt19937& random)
{
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    const auto number = [digits](int n) {
        std::string text = std::to_string(n);
        text.insert(0, static_cast<size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0');
        return text + " - ";
    };
    std::vector<std::string> names(static_cast<size_t>(count)), entries;
    for (int place = 0; place < count; ++place) {
        const int i = order[static_cast<size_t>(place)];
        entries.push_back(OriginalName(i));
        std::string& name = names[static_cast<size_t>(i)] = OriginalName(i);
        switch (place % 8) {
        case 1: name.insert(0, number(place + 1)); break;
        case 3: name.insert(0, number(std::uniform_int_distribution(1, count)(random))); break;
        case 5: name.insert(0, number(0)); break;
        case 7: name.insert(0, "00 - "); break;
        }
    }
    return StartOf("many, each second numbered", names, entries);
}

} // namespace

struct FileSystemCase {
    const char* Says;
    const char* FileSystem; // the driver's: "keeps-flag", "no-flag" or "no-links"
    bool HardLinkFallback;
};

class CrashTest : public testing::TestWithParam<FileSystemCase> {
protected:
    fs::path Music() const { return Temp.Path() / "music"; }

    // The folder afresh, as the files given; the playlist of the start.
    void Lay(const Folder& files) const
    {
        fs::remove_all(Music());
        fs::create_directory(Music());
        for (const auto& [name, content] : files)
            std::ofstream(Music() / name, std::ios::binary) << content;
    }
    void Lay(const Start& start) const
    {
        Lay(start.Files);
        std::ofstream(Temp / "list.m3u", std::ios::binary) << start.Playlist;
    }

    // The real command, run to its end; its log in the output file.
    void Command(std::vector<std::string> args, const std::string& output = "") const
    {
        const ProgramRun run = RunProgram(QUORVANE_CLI, args, Temp.Path().string());
        EXPECT_LE(run.Status, 3) << testing::PrintToString(args) << ": " << run.Err;
        if (!output.empty())
            std::ofstream(Temp / output, std::ios::binary) << run.Out;
    }
    void Renumber() const { Command({"--renumber", Temp / "list.m3u", Music().string()}); }

    // The driver's arguments for the job, to its end or to the stop given.
    std::vector<std::string> DriverArgs(Job job, const std::string& stop = "") const
    {
        std::vector<std::string> args;
        if (IsUndo(job))
            args = {"--undo", Temp / "done.log"};
        else
            args = {Temp / "list.m3u", Music().string()};
        if (job == Job::Renumbering)
            args.insert(args.begin(), "--renumber");
        args.emplace_back(GetParam().FileSystem);
        if (!stop.empty())
            args.push_back(stop);
        return args;
    }

    // For an undo, the run or renumbering it undoes, from the start, with
    // its log; the folder the job starts from, and the one the command
    // leaves when it finishes the job uninterrupted.
    struct Ends {
        Folder Before;
        Folder After;
    };
    Ends EndsOf(Job job, const Start& start) const
    {
        Lay(start);
        if (IsUndo(job)) {
            std::vector<std::string> args = {Temp / "list.m3u", Music().string()};
            if (job == Job::UndoOfARenumbering)
                args.insert(args.begin(), "--renumber");
            Command(args, "done.log");
            ForgetIdentities(Temp / "done.log");
            const Folder before = Listing(Music());
            Command({"--undo", Temp / "done.log"});
            return {before, Listing(Music())};
        }
        Renumber();
        return {start.Files, Listing(Music())};
    }

    // Each kill lays the folder afresh, as new files that may take the old
    // ones' identities in another order: the log names its files by their
    // names alone, as a log of an earlier version does.
    static void ForgetIdentities(const fs::path& log)
    {
        const std::regex identity(" \\(file [0-9]+:[0-9]+\\)$");
        std::istringstream lines(TempFolder::Read(log));
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            kept += std::regex_replace(line, identity, "") + "\n";
        std::ofstream(log, std::ios::binary) << kept;
    }

    // The job that finishes what a killed one left: the same undo, or a renumbering.
    static Job Finishing(Job job) { return IsUndo(job) ? job : Job::Renumbering; }

    // The command's finish of what a killed job left.
    void Finish(Job job) const
    {
        if (IsUndo(job))
            Command({"--undo", Temp / "done.log"});
        else
            Renumber();
    }

    // Every track is there, under names that are its own with or without
    // numbers, once; as many under two names as given, or where it is not
    // known whether a hard link was made and its unlink not yet, at most one.
    // Returns the names.
    Folder ExpectEveryFileOnce(size_t tracks, std::optional<int> twoNames = std::nullopt) const
    {
        const auto found = NamesByTrack(Music());
        int twice = 0;
        for (const auto& [i, names] : found) {
            for (const auto& name : names)
                EXPECT_GE(NumbersGained(name, OriginalName(i)), 0) << "named " << name;
            EXPECT_LE(names.size(), 2u) << testing::PrintToString(names);
            twice += names.size() == 2;
        }
        EXPECT_EQ(found.size(), tracks);
        if (twoNames)
            EXPECT_EQ(twice, *twoNames);
        else
            EXPECT_LE(twice, GetParam().HardLinkFallback ? 1 : 0);
        return Listing(Music());
    }

    TempFolder Temp;
};

// The calls the driver's stop counts, before and after each: every one that
// changes a name or writes a log line.
class EveryCallTest : public CrashTest {
protected:
    // Kills the job at each call in turn; the command finishes what it left.
    void KillAtEveryCall(Job job, const Start& start)
    {
        SCOPED_TRACE(start.Says);
        const Ends ends = EndsOf(job, start);
        for (const char* when : {"before", "after"}) {
            bool stopped = true;
            for (int n = 1; stopped && !HasFailure(); ++n) {
                const std::string stop = std::string(when) + ":any:" + std::to_string(n);
                SCOPED_TRACE(stop);
                Lay(ends.Before);
                stopped = Driver(DriverArgs(job, stop), Temp / "killed.log", Temp / "stop").Stopped();
                const std::string call = TempFolder::Read(Temp / "stop");
                SCOPED_TRACE(call);
                // Between the hard link and the unlink.
                const bool linked
                    = GetParam().HardLinkFallback && (call == "after linkat" || call == "before unlinkat");
                ExpectEveryFileOnce(start.Files.size(), linked ? 1 : 0);
                Finish(job);
                EXPECT_EQ(Differences(Listing(Music()), ends.After), "");
                // The same, finished through the file system's calls as the driver makes them.
                Lay(ends.Before);
                Driver(DriverArgs(job, stop)).Wait();
                EXPECT_EQ(Driver(DriverArgs(Finishing(job))).Wait(), 0);
                EXPECT_EQ(Differences(Listing(Music()), ends.After), "") << "finished on " << GetParam().FileSystem;
                if (stopped && !IsUndo(job)) {
                    // The undo of what the killed run logged, then the renumbering.
                    Lay(ends.Before);
                    Driver(DriverArgs(job, stop), Temp / "killed.log").Wait();
                    Command({"--undo", Temp / "killed.log"});
                    EXPECT_LE(FilesChanged(ExpectEveryFileOnce(start.Files.size()), ends.Before), 1u)
                        << "the undo of the killed run's log gave back all but the one renamed as it was killed";
                    Renumber();
                    EXPECT_EQ(Differences(Listing(Music()), ends.After), "")
                        << "after the undo of the killed run's log";
                }
            }
        }
    }
};

TEST_P(EveryCallTest, ARenumberingFinishesAKilledRun)
{
    // From nothing numbered, the renumbering leaves what the plain run does.
    Lay(NothingNumbered());
    Command({Temp / "list.m3u", Music().string()});
    const Folder numbered = Listing(Music());
    EXPECT_EQ(Differences(EndsOf(Job::Run, NothingNumbered()).After, numbered), "");
    KillAtEveryCall(Job::Run, NothingNumbered());
    KillAtEveryCall(Job::Run, SomeNumbered());
    KillAtEveryCall(Job::Run, NumbersGoingRound());
}

TEST_P(EveryCallTest, ARenumberingFinishesAKilledRenumbering)
{
    KillAtEveryCall(Job::Renumbering, NothingNumbered());
    KillAtEveryCall(Job::Renumbering, SomeNumbered());
    KillAtEveryCall(Job::Renumbering, NumbersGoingRound());
}

TEST_P(EveryCallTest, TheUndoAgainFinishesAKilledUndo)
{
    for (const Job job : {Job::UndoOfARun, Job::UndoOfARenumbering}) {
        KillAtEveryCall(job, NothingNumbered());
        KillAtEveryCall(job, SomeNumbered());
        KillAtEveryCall(job, NumbersGoingRound());
    }
}

namespace {

const auto FileSystems = testing::Values(
    FileSystemCase{"one that renames without replacing", "keeps-flag", false},
    FileSystemCase{"one that falls back to a hard link", "no-flag", true},
    FileSystemCase{"one that checks the target and renames", "no-links", false});

} // namespace

INSTANTIATE_TEST_SUITE_P(FileSystems, EveryCallTest, FileSystems, CaseName());

// Kills jobs over many files at random moments, each time from the same
// start. QUORVANE_CRASH_SEED=N repeats the start and the kills' delays of a
// seed printed; where in a job they fall depends on the machine's speed.
class RandomKillTest : public CrashTest {
protected:
    static constexpr int FileCount = 3000;
    static constexpr int Rounds = 30;
};

TEST_P(RandomKillTest, AJobKilledAtAnyMomentIsFinishedAsIfWhole)
{
    const char* given = std::getenv("QUORVANE_CRASH_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device()();
    std::printf("seed %u (QUORVANE_CRASH_SEED=%u repeats the start and the kills' delays)\n", seed, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Start start = ManyNumbered(FileCount, random);

    const Job jobs[] = {Job::Run, Job::Renumbering, Job::UndoOfARenumbering};
    std::map<Job, Ends> ends;
    std::map<Job, Folder> wholeJob;
    std::map<Job, std::chrono::steady_clock::duration> took;
    for (const Job job : jobs) {
        ends[job] = EndsOf(job, start);
        // A whole job shows how long one takes, to spread the kills over.
        Lay(ends[job].Before);
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(Driver(DriverArgs(job)).Wait(), 0);
        took[job] = std::chrono::steady_clock::now() - begun;
        wholeJob[job] = Listing(Music());
    }

    // The kills are spread over a whole job's time. One that came before the
    // first rename or after the last checks little, so the rounds go on past
    // their number until enough have come part way, however the machine's
    // load shifts the program's start against the job.
    const auto killed = [&](Job job) {
        Driver driver(DriverArgs(job));
        std::this_thread::sleep_for(
            std::uniform_int_distribution<std::chrono::nanoseconds::rep>(0, took[job].count())(random) * 1ns);
        return driver.Kill();
    };
    int killedPartWay = 0;
    for (int round = 0; (round < Rounds || killedPartWay < Rounds / 2) && round < 4 * Rounds && !HasFailure(); ++round) {
        const Job job = jobs[round % std::size(jobs)];
        SCOPED_TRACE("round " + std::to_string(round));
        Lay(ends[job].Before);
        const bool beforeTheEnd = killed(job);
        const Folder left = ExpectEveryFileOnce(start.Files.size());
        killedPartWay += beforeTheEnd && left != ends[job].Before && left != wholeJob[job];
        // What finishes the job may be killed too, over what the kill left.
        killed(Finishing(job));
        ExpectEveryFileOnce(start.Files.size());
        Finish(job);
        EXPECT_EQ(Differences(Listing(Music()), ends[job].After), "");
    }
    EXPECT_GE(killedPartWay, Rounds / 2) << "too few kills came after some renames and before the job's end";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RandomKillTest, FileSystems, CaseName());
