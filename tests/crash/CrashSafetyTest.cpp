// Kills real runs, renumberings and undos right before and right after each
// call that changes a name or writes a log line, and at random moments, and
// checks after every kill that no file was lost, doubled or changed. Then
// the command finishes the job, `quorvane-cli --renumber` after a run or a
// renumbering and the same undo again after an undo, and the folder must be
// exactly what the uninterrupted renumbering, or undo, leaves.

#include "tests/crash/KilledJobs.h"

#include "tests/support/CaseName.h"
#include "tests/support/CrashSeed.h"
#include "tests/support/posix/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// Many tracks in a random order, each second one numbered: right, under any
// number, or given up for zeros of the count's digits or of two; and, if
// asked, of every eighth another file of its name under a number beyond the
// count, as an older run may have left. A renumbering tells the file that
// took its number from such a one; a plain run's numbers are not the
// renumbering's, so after it nothing tells them apart.
Start ManyNumbered(int count, std::mt19937& random, bool older)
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
    std::vector<std::string> names(static_cast<size_t>(count)), entries, others;
    for (int place = 0; place < count; ++place) {
        const int i = order[static_cast<size_t>(place)];
        entries.push_back(OriginalName(i));
        std::string& name = names[static_cast<size_t>(i)] = OriginalName(i);
        switch (place % 8) {
        case 1: name.insert(0, number(place + 1)); break;
        case 3: name.insert(0, number(std::uniform_int_distribution(1, count)(random))); break;
        case 5: name.insert(0, number(0)); break;
        case 6:
            if (older)
                others.push_back(number(count + place) + OriginalName(i));
            break;
        case 7: name.insert(0, "00 - "); break;
        }
    }
    names.insert(names.end(), others.begin(), others.end());
    return StartOf("many, each second numbered", names, entries);
}

} // namespace

struct FileSystemCase {
    const char* Says;
    const char* FileSystem; // the driver's: "keeps-flag", "no-flag" or "no-links"
    bool HardLinkFallback;
    const char* Renames; // the call that takes a file's old name away there
};

class CrashTest : public KilledJobTest, public testing::WithParamInterface<FileSystemCase> {
protected:
    void SetUp() override { HardLinkFallback = GetParam().HardLinkFallback; }

    // The driver's arguments for the job, to its end or to the stop given.
    std::vector<std::string> DriverArgs(Job job, const std::string& stop = "") const
    {
        std::vector<std::string> args = CommandArgs(job);
        args.emplace_back(GetParam().FileSystem);
        if (!stop.empty())
            args.push_back(stop);
        return args;
    }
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
                ExpectEveryFileOnce(start, linked ? 1 : 0);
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
                    EXPECT_LE(FilesChanged(ExpectEveryFileOnce(start), ends.Before),
                        LeftByTheUndoOf(Temp / "killed.log"))
                        << "the undo of the killed run's log gave back all but the one renamed as it was killed, "
                           "and one it took a number from";
                    Finish(job);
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
    KillAtEveryCall(Job::Run, BareAndNumbered());
    KillAtEveryCall(Job::Run, NumberedEntries());
}

TEST_P(EveryCallTest, ARenumberingFinishesAKilledRenumbering)
{
    KillAtEveryCall(Job::Renumbering, NothingNumbered());
    KillAtEveryCall(Job::Renumbering, SomeNumbered());
    KillAtEveryCall(Job::Renumbering, NumbersGoingRound());
    KillAtEveryCall(Job::Renumbering, BareAndNumbered());
    KillAtEveryCall(Job::Renumbering, NumberedEntries());
}

TEST_P(EveryCallTest, TheUndoAgainFinishesAKilledUndo)
{
    for (const Job job : {Job::UndoOfARun, Job::UndoOfARenumbering}) {
        KillAtEveryCall(job, NothingNumbered());
        KillAtEveryCall(job, SomeNumbered());
        KillAtEveryCall(job, NumbersGoingRound());
        KillAtEveryCall(job, BareAndNumbered());
        KillAtEveryCall(job, NumberedEntries());
    }
}

TEST_P(EveryCallTest, TakingNumbersOffAgainFinishesAKilledTakingOff)
{
    KillAtEveryCall(Job::RemovingNumbers, SomeNumbered());
    KillAtEveryCall(Job::RemovingNumbers, NumbersGoingRound());
}

// In another form, from a start, every job killed anywhere is finished as
// in the window's.
TEST_P(EveryCallTest, EveryJobInAnotherFormIsFinishedAsIfWhole)
{
    Separator = ". ";
    for (const Job job : {Job::Run, Job::Renumbering, Job::RemovingNumbers, Job::UndoOfARenumbering}) {
        // Taking numbers off gives none to start from.
        Form = {"--separator", Separator};
        if (job != Job::RemovingNumbers)
            Form.insert(Form.end(), {"--start", "8"});
        KillAtEveryCall(job, SomeNumbered());
        KillAtEveryCall(job, NumbersGoingRound());
    }
}

namespace {

const auto FileSystems = testing::Values(
    FileSystemCase{"one that renames without replacing", "keeps-flag", false, "renameat2"},
    FileSystemCase{"one that falls back to a hard link", "no-flag", true, "unlinkat"},
    FileSystemCase{"one that checks the target and renames", "no-links", false, "renameat"});

} // namespace

INSTANTIATE_TEST_SUITE_P(FileSystems, EveryCallTest, FileSystems, CaseName());

// Kills jobs over many files, each time from the same start: in turn right
// before one of their renames after the first, and right before or after
// any of their calls that change a name or write a line, picked at random.
// QUORVANE_CRASH_SEED=N repeats the start and the kills of a seed printed.
class RandomKillTest : public CrashTest {
protected:
    static constexpr int FileCount = 3000;
    static constexpr int Rounds = 30;
};

TEST_P(RandomKillTest, AJobKilledAtAnyMomentIsFinishedAsIfWhole)
{
    const unsigned seed = CrashSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The same playlist and files, the second with older files beside.
    std::mt19937 same = random;
    const Start plain = ManyNumbered(FileCount, same, false);
    const Start withOlder = ManyNumbered(FileCount, random, true);
    const std::string renames = GetParam().Renames;

    const Job jobs[] = {Job::Run, Job::Renumbering, Job::UndoOfARenumbering};
    std::map<Job, const Start*> starts{{Job::Run, &plain}, {Job::Renumbering, &withOlder},
        {Job::UndoOfARenumbering, &withOlder}};
    std::map<Job, Ends> ends;
    std::map<Job, Folder> wholeJob;
    std::map<Job, int> renamesOf, callsOf;
    // What a whole job makes of the calls counted.
    const auto counted = [&](Job job, const std::string& calls) {
        Lay(ends[job].Before);
        EXPECT_EQ(Driver(DriverArgs(job, "count:" + calls), "/dev/null", Temp / "count").Wait(), 0);
        return std::atoi(TempFolder::Read(Temp / "count").c_str());
    };
    for (const Job job : jobs) {
        ends[job] = EndsOf(job, *starts[job]);
        callsOf[job] = counted(job, "any");
        renamesOf[job] = counted(job, renames);
        wholeJob[job] = Listing(Music());
        ASSERT_GE(renamesOf[job], 2);
    }

    // Killed before or after a call of the job's, if it comes to it.
    const auto killedAtACall = [&](Job job) {
        const std::string stop = std::string(std::uniform_int_distribution(0, 1)(random) ? "before" : "after")
            + ":any:" + std::to_string(std::uniform_int_distribution(1, callsOf[job])(random));
        SCOPED_TRACE(stop);
        Driver(DriverArgs(job, stop)).Wait();
    };
    for (int round = 0; round < Rounds && !HasFailure(); ++round) {
        const Job job = jobs[round % std::size(jobs)];
        const Start& start = *starts[job];
        SCOPED_TRACE("round " + std::to_string(round));
        Lay(ends[job].Before);
        if (round % 2 == 0) {
            // Some renames made, and some to come.
            const std::string stop
                = "before:" + renames + ":" + std::to_string(std::uniform_int_distribution(2, renamesOf[job])(random));
            SCOPED_TRACE(stop);
            EXPECT_TRUE(Driver(DriverArgs(job, stop)).Stopped());
            // Where the old name goes by an unlink, the file has its new one already.
            const Folder left = ExpectEveryFileOnce(start, GetParam().HardLinkFallback ? 1 : 0);
            EXPECT_TRUE(left != ends[job].Before && left != wholeJob[job])
                << "the kill came before or after the renames";
        } else {
            killedAtACall(job);
            ExpectEveryFileOnce(start);
        }
        // What finishes the job may be killed too, over what the kill left.
        killedAtACall(Finishing(job));
        ExpectEveryFileOnce(start);
        Finish(job);
        EXPECT_EQ(Differences(Listing(Music()), ends[job].After), "");
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RandomKillTest, FileSystems, CaseName());
