// Kills the real quorvane-cli, as a user's machine may stop it, right before
// and right after each call of its own that changes a name or writes a line:
// a run, a renumbering, and the undo of a finished one's log. strace stops
// the command at the call and kills it there. After every kill no file is
// lost, doubled or changed, and the command finishes the job, `--renumber`
// after a run or a renumbering and the same undo again after an undo, to
// exactly what the uninterrupted job leaves.

#include "tests/crash/KilledJobs.h"

#include "tests/support/RunProgram.h"
#include "tests/support/posix/Needed.h"
#include "tests/support/posix/Strace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Six tracks, none numbered, played in another order than their names'.
Start PlayedOutOfOrder()
{
    return StartOf("played out of order", {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3", "t5.mp3"},
        {"t3.mp3", "t0.mp3", "t5.mp3", "t1.mp3", "t4.mp3", "t2.mp3"});
}

} // namespace

class SystemCallKillTest : public KilledJobTest {
protected:
    void SetUp() override { RequireUnlessMissing(StraceUnavailable(QUORVANE_CLI), "no kills through strace"); }

    // What a job or a kill left: the folder, and the log without identities.
    struct Left {
        Folder Files;
        std::string Log;
    };
    Left LeftBy(const ProgramRun& run) const { return {Listing(Music()), WithoutIdentities(run.Out)}; }

    // Every system call the whole job makes, in turn from its start, and what it leaves.
    struct Trace {
        std::vector<Call> Calls;
        Left Whole;
    };
    Trace TraceOf(Job job) const
    {
        const ProgramRun run = Traced(ListingCalls(Temp / "calls"), QUORVANE_CLI, CommandArgs(job), Temp.Path().string());
        EXPECT_LE(run.Status, 3) << run.Err;
        return {ListedCalls(TempFolder::Read(Temp / "calls")), LeftBy(run)};
    }

    // Runs the job killed right before the call given, of those TraceOf
    // listed, is made; its log in killed.log. Every track of the start is
    // there once after it.
    Left KilledBefore(Job job, const Start& start, const std::vector<Call>& calls, size_t call) const
    {
        const std::string& name = calls[call].Name;
        const long nth = NthOfItsName(calls, call);
        const ProgramRun run
            = Traced(KillingAt(name, nth, Watched), QUORVANE_CLI, CommandArgs(job), Temp.Path().string());
        EXPECT_EQ(run.Status, 128 + SIGKILL) << "not killed at " << name << " #" << nth << ": " << run.Err;
        std::ofstream(Temp / "killed.log", std::ios::binary) << run.Out;
        // Between a hard link to the new name and the unlink of the old.
        const auto made = std::find_if(std::make_reverse_iterator(calls.begin() + static_cast<long>(call)),
            calls.rend(), [](const Call& c) { return IsWatched(c.Name); });
        const bool linked = made != calls.rend() && made->Name == "linkat" && made->Result == "0";
        ExpectEveryFileOnce(start, linked ? 1 : 0);
        return LeftBy(run);
    }

    // Kills the job right before each watched call, and right after it,
    // which is right before the next call of any kind; the command
    // finishes what each kill left.
    void KillAtEveryCall(Job job, const Start& start)
    {
        SCOPED_TRACE(start.Says);
        const Ends ends = EndsOf(job, start);
        Lay(ends.Before);
        const Trace trace = TraceOf(job);
        const std::vector<Call>& calls = trace.Calls;
        HardLinkFallback = std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.Name == "linkat"; });
        std::vector<size_t> watched;
        for (size_t call = 0; call < calls.size(); ++call)
            if (IsWatched(calls[call].Name))
                watched.push_back(call);
        // What the kill before each watched call leaves, and at the end what the whole job does.
        std::vector<Left> left;
        for (size_t n = 0; n < watched.size() && !HasFailure(); ++n) {
            const size_t call = watched[n];
            SCOPED_TRACE("killed before call " + std::to_string(call) + ", " + calls[call].Name);
            Lay(ends.Before);
            left.push_back(KilledBefore(job, start, calls, call));
            Finish(job);
            EXPECT_EQ(Differences(Listing(Music()), ends.After), "");
        }
        left.push_back(trace.Whole);

        // The kill right after a call leaves what the kill before the next
        // watched one does, which shows that it came in between; then what
        // a killed run or renumbering logged is undone before the
        // renumbering that finishes it.
        for (size_t n = 0; n < watched.size() && !HasFailure(); ++n) {
            SCOPED_TRACE("killed after call " + std::to_string(watched[n]) + ", " + calls[watched[n]].Name);
            Lay(ends.Before);
            const Left got = KilledBefore(job, start, calls, watched[n] + 1);
            EXPECT_EQ(Differences(got.Files, left[n + 1].Files), "");
            EXPECT_EQ(got.Log, left[n + 1].Log);
            if (!IsUndo(job)) {
                Command({"--undo", Temp / "killed.log"});
                EXPECT_LE(FilesChanged(ExpectEveryFileOnce(start), ends.Before), LeftByTheUndoOf(Temp / "killed.log"))
                    << "the undo of the killed run's log gave back all but the one renamed as it was killed, and one "
                       "it took a number from";
            }
            Finish(job);
            EXPECT_EQ(Differences(Listing(Music()), ends.After), "");
        }
    }
};

TEST_F(SystemCallKillTest, ARenumberingFinishesAKilledRun)
{
    for (const Start& start :
        {PlayedOutOfOrder(), SomeNumbered(), NumbersGoingRound(), BareAndNumbered(), NumberedEntries()})
        KillAtEveryCall(Job::Run, start);
}

TEST_F(SystemCallKillTest, ARenumberingFinishesAKilledRenumbering)
{
    for (const Start& start :
        {PlayedOutOfOrder(), SomeNumbered(), NumbersGoingRound(), BareAndNumbered(), NumberedEntries()})
        KillAtEveryCall(Job::Renumbering, start);
}

TEST_F(SystemCallKillTest, TheUndoAgainFinishesAKilledUndo)
{
    KillAtEveryCall(Job::UndoOfARun, PlayedOutOfOrder());
    KillAtEveryCall(Job::UndoOfARenumbering, SomeNumbered());
    KillAtEveryCall(Job::UndoOfARenumbering, NumbersGoingRound());
    KillAtEveryCall(Job::UndoOfARenumbering, NumberedEntries());
}
