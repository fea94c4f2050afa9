#pragma once

// The folders that the crash tests lay, kill jobs over and compare, and the
// real command that finishes what a killed job left.

#include "tests/support/NumberedNames.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

inline std::string OriginalName(int i) { return "t" + std::to_string(i) + ".mp3"; }
inline std::string Content(int i) { return "track " + std::to_string(i) + "\n"; }

// A folder's names with their files' content.
using Folder = std::map<std::string, std::string>;

inline Folder Listing(const std::filesystem::path& folder)
{
    Folder names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names[entry.path().filename().string()] = TempFolder::Read(entry.path());
    return names;
}

// The names that are in one folder and not in the other, or name another
// file there: "+" those of the first, "-" those of the second.
inline Folder Changes(const Folder& got, const Folder& wanted)
{
    Folder changes;
    for (const auto& [a, b, sign] : {std::tuple(&got, &wanted, "+"), std::tuple(&wanted, &got, "-")})
        for (const auto& [name, content] : *a)
            if (const auto other = b->find(name); other == b->end() || other->second != content)
                changes[sign + name] = content;
    return changes;
}

// None when the two are the same.
inline std::string Differences(const Folder& got, const Folder& wanted)
{
    std::string differences;
    for (const auto& [name, content] : Changes(got, wanted))
        differences += " \"" + name + "\"";
    return differences;
}

// How many files are not under the names they have in the other folder.
inline size_t FilesChanged(const Folder& got, const Folder& wanted)
{
    std::set<std::string> files;
    for (const auto& [name, content] : Changes(got, wanted))
        files.insert(content);
    return files.size();
}

// The folder's names grouped by the file they name, by the number its
// content gives; a file whose content is not a track's fails the test.
inline std::map<int, std::vector<std::string>> NamesByTrack(const std::filesystem::path& folder)
{
    std::map<ino_t, std::vector<std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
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

// How many files the undo of a killed job's log may leave changed: the one
// renamed as the job was killed, whose line is missing, and where the log
// says a file gave its number up, that file too, which finds its name taken
// by the first.
inline size_t LeftByTheUndoOf(const std::filesystem::path& killedLog)
{
    return TempFolder::Read(killedLog).find("\" gave up index ") != std::string::npos ? 2 : 1;
}

// The calls a kill comes before or after: every one that changes a name or
// writes to a file, the log's lines among them.
inline const std::string Watched = "rename,renameat,renameat2,link,linkat,unlink,unlinkat,write";

inline bool IsWatched(const std::string& call)
{
    std::istringstream names(Watched);
    for (std::string name; std::getline(names, name, ',');)
        if (name == call)
            return true;
    return false;
}

// What is killed, and how the command finishes after it.
enum class Job { Run, Renumbering, RemovingNumbers, UndoOfARun, UndoOfARenumbering };

inline bool IsUndo(Job job) { return job == Job::UndoOfARun || job == Job::UndoOfARenumbering; }

// A folder to start from, each track under one name, and the playlist of
// the entries given.
struct Start {
    std::string Says;
    Folder Files;
    std::string Playlist;
};

inline Start StartOf(
    const std::string& says, const std::vector<std::string>& names, const std::vector<std::string>& entries)
{
    Start start{says, {}, "#EXTM3U\r\n"};
    for (size_t i = 0; i < names.size(); ++i)
        start.Files[names[i]] = Content(static_cast<int>(i));
    for (const std::string& entry : entries)
        start.Playlist += "C:\\Music\\" + entry + "\r\n";
    return start;
}

// Five tracks, none numbered yet.
inline Start NothingNumbered()
{
    return StartOf("nothing numbered", {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3"},
        {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3"});
}

// What earlier runs leave: a track numbered right, one under the number the
// first entry is to take, one given up for zeros, one beyond the count, one
// numbered twice, and plain ones between.
inline Start SomeNumbered()
{
    return StartOf("some numbered",
        {"t0.mp3", "02 - t1.mp3", "01 - t2.mp3", "00 - t3.mp3", "t4.mp3", "09 - t5.mp3", "07 - 03 - t6.mp3"},
        {"t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3", "t5.mp3", "t6.mp3"});
}

// Numbers that go round, entries that name files with their numbers, with
// other numbers, twice, or none there.
inline Start NumbersGoingRound()
{
    return StartOf("numbers going round",
        {"03 - t0.mp3", "01 - t1.mp3", "02 - t2.mp3", "t3.mp3", "00 - 04 - t4.mp3"},
        {"t0.mp3", "01 - t1.mp3", "t4.mp3", "04 - 02 - t2.mp3", "t3.mp3", "t9.mp3", "02 - t3.mp3"});
}

// Names that stand both bare and numbered, as a run cut off or an older
// run leaves them: another file of a listed name under a number within the
// count and one beyond it.
inline Start BareAndNumbered()
{
    return StartOf("bare and numbered", {"t0.mp3", "03 - t0.mp3", "t2.mp3", "t3.mp3", "07 - t3.mp3"},
        {"t0.mp3", "t2.mp3", "t3.mp3"});
}

// Entries that are numbered names of one name, the first to get the
// second's number.
inline Start NumberedEntries()
{
    return StartOf("entries of numbered names", {"03 - t0.mp3", "01 - t0.mp3", "t2.mp3"},
        {"03 - t0.mp3", "01 - t0.mp3", "t2.mp3"});
}

// A folder and its playlist in a temporary folder, and the real command
// run over them to its end.
class KilledJobTest : public testing::Test {
protected:
    std::filesystem::path Music() const { return Temp.Path() / "music"; }

    // The folder afresh, as the files given, and the cache without the
    // records of jobs before, so that each job runs its calls as the first
    // over the folder; the playlist of the start.
    void Lay(const Folder& files) const
    {
        std::filesystem::remove_all(std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / "quorvane");
        std::filesystem::remove_all(Music());
        std::filesystem::create_directory(Music());
        for (const auto& [name, content] : files)
            std::ofstream(Music() / name, std::ios::binary) << content;
    }
    void Lay(const Start& start) const
    {
        Lay(start.Files);
        std::ofstream(Temp / "list.m3u", std::ios::binary) << start.Playlist;
    }

    // The command's arguments for the job: an undo undoes the log saved as
    // done.log; a run and a renumbering number in the form given.
    std::vector<std::string> CommandArgs(Job job) const
    {
        if (IsUndo(job))
            return {"--undo", Temp / "done.log"};
        std::vector<std::string> args = Form;
        if (job == Job::Renumbering)
            args.emplace_back("--renumber");
        if (job == Job::RemovingNumbers)
            args.emplace_back("--remove-numbers");
        args.insert(args.end(), {Temp / "list.m3u", Music().string()});
        return args;
    }

    // The real command, run to its end; its log in the output file.
    void Command(std::vector<std::string> args, const std::string& output = "") const
    {
        const ProgramRun run = RunProgram(QUORVANE_CLI, args, Temp.Path().string());
        EXPECT_LE(run.Status, 3) << testing::PrintToString(args) << ": " << run.Err;
        if (!output.empty())
            std::ofstream(Temp / output, std::ios::binary) << run.Out;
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
            Command(CommandArgs(job == Job::UndoOfARun ? Job::Run : Job::Renumbering), "done.log");
            ForgetIdentities(Temp / "done.log");
            const Folder before = Listing(Music());
            Command(CommandArgs(job));
            return {before, Listing(Music())};
        }
        Finish(job);
        return {start.Files, Listing(Music())};
    }

    // Each kill lays the folder afresh, as new files that may take the old
    // ones' identities in another order: the log names its files by their
    // names alone, as a log of an earlier version does.
    static void ForgetIdentities(const std::filesystem::path& log)
    {
        const std::string kept = WithoutIdentities(TempFolder::Read(log));
        std::ofstream(log, std::ios::binary) << kept;
    }
    // The log's lines without the identities of their files.
    static std::string WithoutIdentities(const std::string& log)
    {
        const std::regex identity(" \\(file [0-9]+:[0-9]+\\)$");
        std::istringstream lines(log);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            kept += std::regex_replace(line, identity, "") + "\n";
        return kept;
    }

    // The job that finishes what a killed one left: the same undo or taking
    // off of numbers, or a renumbering.
    static Job Finishing(Job job) { return IsUndo(job) || job == Job::RemovingNumbers ? job : Job::Renumbering; }

    // The command's finish of what a killed job left.
    void Finish(Job job) const { Command(CommandArgs(Finishing(job))); }

    // Every track of the start is there, under names that are its name there
    // with or without numbers, once; as many under two names as given, or
    // where it is not known whether a hard link was made and its unlink not
    // yet, at most one if the file system falls back to them. Returns the
    // names.
    Folder ExpectEveryFileOnce(const Start& start, std::optional<int> twoNames = std::nullopt) const
    {
        std::map<std::string, std::string> unnumbered; // content -> the name in the start without numbers
        for (const auto& [name, content] : start.Files)
            unnumbered[content] = WithoutNumbers(name);
        const auto found = NamesByTrack(Music());
        int twice = 0;
        for (const auto& [i, names] : found) {
            for (const auto& name : names)
                EXPECT_GE(NumbersGained(name, unnumbered[Content(i)], Separator), 0) << "named " << name;
            EXPECT_LE(names.size(), 2u) << testing::PrintToString(names);
            twice += names.size() == 2;
        }
        EXPECT_EQ(found.size(), start.Files.size());
        if (twoNames)
            EXPECT_EQ(twice, *twoNames);
        else
            EXPECT_LE(twice, HardLinkFallback ? 1 : 0);
        return Listing(Music());
    }

    bool HardLinkFallback = false;
    // The options of the form that runs and renumberings number in, and its separator.
    std::vector<std::string> Form;
    std::string Separator = " - ";
    TempFolder Temp;
};
