// Kills the real quorvane-cli right before and right after each call of its
// tag step that writes, renames or removes: a --tags run, and the undo of
// its log. A run killed so is finished by --renumber --tags, an undo by the
// same undo again, to the very bytes the uninterrupted job leaves: the same
// names, tag values and audio.

#include "tests/crash/KilledJobs.h"
#include "tests/tags/Fixtures.h"

#include "tests/support/RunProgram.h"
#include "tests/support/posix/Needed.h"
#include "tests/support/posix/Strace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// Files of three formats, the playlist in another order than their names.
const Folder Tracks = {{"a.mp3", Fixtures().at("id3v23.mp3")}, {"b.flac", Fixtures().at("tagged.flac")},
    {"c.m4a", Fixtures().at("bare.m4a")}};

class TagKillTest : public KilledJobTest {
protected:
    void SetUp() override
    {
        RequireUnlessMissing(StraceUnavailable(QUORVANE_CLI), "no kills through strace");
        std::ofstream(Temp / "list.m3u", std::ios::binary) << "c.m4a\na.mp3\nb.flac\n";
    }

    std::vector<std::string> Run(bool renumber = false) const
    {
        std::vector<std::string> args = {"--tags", Temp / "list.m3u", Music().string()};
        if (renumber)
            args.insert(args.begin(), "--renumber");
        return args;
    }
    std::vector<std::string> Undo() const { return {"--undo", Temp / "done.log"}; }

    // The folder as the run leaves it, with its log in done.log.
    void LayTagged() const
    {
        Lay(Tracks);
        Command(Run(), "done.log");
    }

    // The job's calls, each watched one's place among them.
    std::vector<Call> CallsOf(const std::vector<std::string>& job) const
    {
        const ProgramRun run = Traced(ListingCalls(Temp / "calls"), QUORVANE_CLI, job, Temp.Path().string());
        EXPECT_EQ(run.Status, 0) << run.Err;
        return ListedCalls(TempFolder::Read(Temp / "calls"));
    }

    // Kills the job before each watched call and after it, each time over
    // the folder that `lay` makes afresh, then finishes it; the folder must
    // end as the uninterrupted job leaves it.
    template <class LayFolder>
    void KillAtEveryCall(const std::vector<std::string>& job, const std::vector<std::string>& finish, LayFolder lay)
    {
        lay();
        const std::vector<Call> calls = CallsOf(job);
        lay();
        Command(job);
        const Folder whole = Listing(Music());
        for (size_t call = 0; call + 1 < calls.size() && !HasFailure(); ++call) {
            if (!IsWatched(calls[call].Name))
                continue;
            for (const size_t at : {call, call + 1}) {
                SCOPED_TRACE("killed before call " + std::to_string(at) + ", " + calls[at].Name);
                lay();
                const ProgramRun run = Traced(KillingAt(calls[at].Name, NthOfItsName(calls, at), Watched), QUORVANE_CLI,
                    job, Temp.Path().string());
                EXPECT_EQ(run.Status, 128 + SIGKILL) << run.Err;
                Command(finish);
                EXPECT_EQ(Differences(Listing(Music()), whole), "");
            }
        }
    }
};

TEST_F(TagKillTest, ARenumberingWithTagsFinishesAKilledRunWithTags)
{
    KillAtEveryCall(Run(), Run(true), [this] { Lay(Tracks); });
}

TEST_F(TagKillTest, TheUndoAgainFinishesAKilledUndoOfTags)
{
    KillAtEveryCall(Undo(), Undo(), [this] { LayTagged(); });
}

} // namespace
