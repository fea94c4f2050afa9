// The copy onto a stick as a car stereo reads it: FAT32 and exFAT images
// mounted through FUSE, their folders' entries read back from the image in
// the order they stand on the device.

#include "tests/support/CaseName.h"
#include "tests/support/CrashSeed.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/Needed.h"
#include "tests/support/posix/Spawn.h"
#include "tests/support/posix/Stick.h"
#include "tests/support/posix/Strace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <regex>
#include <tuple>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// Where on the stick the copy goes: a new folder, or with --into-existing
// the root of the freshly formatted stick; and the smallest stick of its
// file system.
struct TargetCase {
    const char* Says;
    StickFormat Format;
    std::string Folder;
    bool IntoExisting;
    int SmallestMegabytes;
};

namespace {

// A file's bytes, the same for the same seed.
std::string Content(unsigned seed, size_t size)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// A library of files in several folders, and a playlist in a folder of its
// own that lists them as a player writes them: from the playlist's folder,
// by absolute paths and by "file:" addresses, with names FAT can't hold.
struct Library {
    struct Track {
        std::string Path; // below the library's folder
        std::string Entry;
        std::string Copy; // the name its copy gets
        size_t Size;
    };

    explicit Library(const TempFolder& temp)
    {
        const std::string root = fs::canonical(temp.Path()).string();
        Tracks = {
            {"Queen/Opera/Bohemian Rhapsody.mp3", "../Queen/Opera/Bohemian Rhapsody.mp3",
                "01 - Bohemian Rhapsody.mp3", 300'000},
            {"Abba/Waterloo.mp3", root + "/Abba/Waterloo.mp3", "02 - Waterloo.mp3", 1},
            {"Various/What? Now: \"Yes\".mp3", "file://" + root + "/Various/What%3F%20Now%3A%20%22Yes%22.mp3",
                "03 - What_ Now_ _Yes_.mp3", 65'536},
            {"Various/A<b>|c*.mp3", "../Various/A<b>|c*.mp3", "04 - A_b__c_.mp3", 4'097},
            {"Abba/Dots and blanks. .", "../Abba/Dots and blanks. .", "05 - Dots and blanks___", 0},
            {"Queen/Another One.mp3", "file://" + root + "/Queen/Another%20One.mp3", "06 - Another One.mp3", 150'000},
        };
        std::string playlist = "#EXTM3U\n";
        for (size_t i = 0; i < Tracks.size(); ++i) {
            temp.Write(Tracks[i].Path, Content(static_cast<unsigned>(i), Tracks[i].Size));
            playlist += "#EXTINF:1,Track\n" + Tracks[i].Entry + "\n";
        }
        temp.Write("Lists/mix.m3u", playlist);
    }

    Lines Copies() const
    {
        Lines names;
        for (const auto& track : Tracks)
            names.push_back(track.Copy);
        return names;
    }

    // The playlist the copy writes beside its copies.
    std::string StickPlaylist() const
    {
        std::string text = "#EXTM3U\r\n";
        for (const auto& track : Tracks)
            text += track.Copy + "\r\n";
        return text;
    }

    std::vector<Track> Tracks;
};

class StickCopyTest : public testing::TestWithParam<TargetCase> {
protected:
    void SetUp() override { RequireStick(GetParam().Format); }

    ProgramRun Copy(const Stick& stick, const std::vector<std::string>& playlistAndFolder)
    {
        std::vector<std::string> args = {"--copy-to", Target(stick)};
        if (GetParam().IntoExisting)
            args.insert(args.begin(), "--into-existing");
        args.insert(args.end(), playlistAndFolder.begin(), playlistAndFolder.end());
        return RunProgram(QUORVANE_CLI, args, Temp.Path().string());
    }

    std::string Target(const Stick& stick) const
    {
        return GetParam().Folder.empty() ? stick.Root() : stick.Root() + "/" + GetParam().Folder;
    }

    // The target's files by name, with their contents.
    std::map<std::string, std::string> Copied(const Stick& stick) const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Target(stick)))
            files[entry.path().filename().string()] = TempFolder::Read(entry.path());
        return files;
    }

    TempFolder Temp;
};

TEST_P(StickCopyTest, TheCopiesStandOnTheStickInPlaylistOrder)
{
    const Library library(Temp);
    Stick stick(GetParam().Format, 40);
    const ProgramRun run = Copy(stick, {"Lists/mix.m3u"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::string log = "Copying into \"" + Target(stick) + "\"\n\n";
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < library.Tracks.size(); ++i) {
        const auto& track = library.Tracks[i];
        log += "o -> \"" + fs::path(track.Path).filename().string() + "\" copied as \"" + track.Copy + "\"\n";
        expected[track.Copy] = Content(static_cast<unsigned>(i), track.Size);
    }
    log += "o -> \"mix.m3u8\" lists 6 copies\n";
    expected["mix.m3u8"] = library.StickPlaylist();
    EXPECT_EQ(run.Out, log);
    EXPECT_EQ(Copied(stick), expected);
    Lines order = library.Copies();
    order.push_back("mix.m3u8");
    EXPECT_EQ(stick.OnDiskOrder(GetParam().Folder), order);
    if (GetParam().Format == StickFormat::Fat32) {
        EXPECT_EQ(stick.ReadOnImage(GetParam().Folder + "/mix.m3u8"), library.StickPlaylist());
    }
}

// fusefat gives no figures of its room, so that the copy finds the stick
// full at the file that did not fit; exFAT's are checked first, and with
// --partial the files that fit are copied all the same. The playlist
// lists the copies made.
TEST_P(StickCopyTest, ATargetTooSmallStopsAtTheFileThatDidNotFit)
{
    const Lines names = {"a.mp3", "b.mp3", "big.mp3", "c.mp3"};
    const int megabytes = GetParam().SmallestMegabytes;
    const std::vector<size_t> sizes = {200'000, 300'000, static_cast<size_t>(megabytes + 1) << 20, 100'000};
    std::string playlist;
    for (size_t i = 0; i < names.size(); ++i) {
        Temp.Write("music/" + names[i], Content(static_cast<unsigned>(i), sizes[i]));
        playlist += names[i] + "\n";
    }
    Temp.Write("list.m3u", playlist);
    Stick stick(GetParam().Format, megabytes);

    std::vector<std::string> args = {"list.m3u", "music"};
    if (GetParam().Format == StickFormat::Exfat)
        args.insert(args.begin(), "--partial");
    const ProgramRun run = Copy(stick, args);
    EXPECT_EQ(run.Status, 4) << run.Out << run.Err;
    EXPECT_NE(run.Err.find("\"big.mp3\""), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out.find("c.mp3"), std::string::npos) << "the copy went on past the file that did not fit";
    const std::map<std::string, std::string> whole = {{"01 - a.mp3", Content(0, sizes[0])},
        {"02 - b.mp3", Content(1, sizes[1])}, {"list.m3u8", "#EXTM3U\r\n01 - a.mp3\r\n02 - b.mp3\r\n"}};
    EXPECT_EQ(Copied(stick), whole);
    EXPECT_EQ(stick.OnDiskOrder(GetParam().Folder), (Lines{"01 - a.mp3", "02 - b.mp3", "list.m3u8"}));
}

// Kills copies, each into a new folder of the same stick: right before one
// of their writes into a copy, and at random moments, which may fall
// between any two calls. What each leaves is whole copies in playlist
// order, and at most one last copy cut short; a kill at a write comes part
// way. QUORVANE_CRASH_SEED=N repeats the writes and the moments' delays of
// a seed printed.
TEST_P(StickCopyTest, AKilledCopyLeavesWholeCopiesAndAtMostOnePartialLast)
{
    RequireUnlessMissing(StraceUnavailable(QUORVANE_CLI), "no kills through strace");
    if (IsSkipped())
        return;
    constexpr int Files = 8, Rounds = 5;
    std::string playlist;
    for (int i = 0; i < Files; ++i) {
        Temp.Write("music/t" + std::to_string(i) + ".mp3", Content(static_cast<unsigned>(i), 256 << 10));
        playlist += "t" + std::to_string(i) + ".mp3\n";
    }
    Temp.Write("list.m3u", playlist);
    Stick stick(GetParam().Format, 40);
    const auto args = [&](const std::string& folder) {
        return std::vector<std::string>{"--copy-to", stick.Root() + "/" + folder, "list.m3u", "music"};
    };
    const auto copy = [&](const std::string& folder) {
        return Spawn(QUORVANE_CLI, args(folder), [&](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addchdir_np(&actions, Temp.Path().c_str());
        });
    };
    const auto wait = [](pid_t pid) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    };

    // Checks what a killed copy left in the folder; true when it came part
    // way. The playlist, written after every copy, sorts after them too.
    std::map<std::string, Lines> left;
    const auto leftPartWay = [&](const std::string& folder) {
        if (!fs::exists(stick.Root() + "/" + folder))
            return false;
        Lines& names = left[folder];
        for (const auto& entry : fs::directory_iterator(stick.Root() + "/" + folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        const bool listed = !names.empty() && names.back() == "list.m3u8";
        const size_t copies = names.size() - (listed ? 1 : 0);
        EXPECT_LE(copies, static_cast<size_t>(Files));
        bool playlistShort = false;
        if (listed) {
            EXPECT_EQ(copies, static_cast<size_t>(Files)) << "a playlist before the last copy";
            std::string playlist = "#EXTM3U\r\n";
            for (size_t i = 0; i < copies; ++i)
                playlist += names[i] + "\r\n";
            const std::string written = TempFolder::Read(stick.Root() + "/" + folder + "/list.m3u8");
            EXPECT_TRUE(playlist.starts_with(written));
            playlistShort = written != playlist;
        }
        bool partial = false;
        for (size_t i = 0; i < copies; ++i) {
            SCOPED_TRACE(folder + "/" + names[i]);
            const std::string want = Content(static_cast<unsigned>(i), 256 << 10);
            const std::string got = TempFolder::Read(stick.Root() + "/" + folder + "/" + names[i]);
            EXPECT_EQ(names[i], (i < 9 ? "0" : "") + std::to_string(i + 1) + " - t" + std::to_string(i) + ".mp3");
            partial = got != want;
            if (i + 1 < copies)
                EXPECT_TRUE(got == want) << "an earlier copy is not whole";
            else
                EXPECT_TRUE(want.starts_with(got)) << "the last copy holds other bytes than its file's";
        }
        return copies > 0 && (partial || copies < static_cast<size_t>(Files) || playlistShort);
    };

    const unsigned seed = CrashSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // The calls of a whole copy, and among them the writes into its copies.
    const ProgramRun whole = Traced(ListingCalls(Temp / "calls"), QUORVANE_CLI, args("traced"), Temp.Path().string());
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const std::vector<Call> calls = ListedCalls(TempFolder::Read(Temp / "calls"));
    const std::string copies = "<" + fs::canonical(stick.Root() + "/traced").string() + "/";
    std::vector<size_t> intoCopies;
    for (size_t call = 0; call < calls.size(); ++call) {
        const std::string& arguments = calls[call].Arguments;
        const size_t file = arguments.find('<');
        if (calls[call].Name == "write" && file != std::string::npos
            && arguments.compare(file, copies.size(), copies) == 0)
            intoCopies.push_back(call);
    }
    ASSERT_GE(intoCopies.size(), static_cast<size_t>(Files));
    for (int round = 0; round < Rounds && !HasFailure(); ++round) {
        const std::string folder = "write" + std::to_string(round);
        const size_t call = intoCopies[std::uniform_int_distribution<size_t>(0, intoCopies.size() - 1)(random)];
        SCOPED_TRACE(folder + ": killed before call " + std::to_string(call) + ", " + calls[call].Arguments);
        const ProgramRun run
            = Traced(KillingAt("write", NthOfItsName(calls, call)), QUORVANE_CLI, args(folder), Temp.Path().string());
        EXPECT_EQ(run.Status, 128 + SIGKILL) << run.Err;
        EXPECT_TRUE(leftPartWay(folder)) << "the kill at a write into a copy did not come part way";
    }

    // A whole copy shows how long one takes, to spread the kills at moments over.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(wait(copy("whole")), 0);
    const auto wholeCopy = std::chrono::steady_clock::now() - start;
    for (int round = 0; round < Rounds && !HasFailure(); ++round) {
        const std::string folder = "moment" + std::to_string(round);
        const pid_t pid = copy(folder);
        std::this_thread::sleep_for(
            std::uniform_int_distribution<std::chrono::nanoseconds::rep>(0, wholeCopy.count())(random) * 1ns);
        kill(pid, SIGKILL);
        wait(pid);
        leftPartWay(folder);
    }
    for (const auto& [folder, names] : left)
        EXPECT_EQ(stick.OnDiskOrder(folder), names) << folder;
}

// The copies onto one stick of a file system of its own, each into a new
// folder "Music".
class OneStickTest : public testing::Test {
protected:
    ProgramRun Copy(Stick& stick, std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--copy-to", Target(stick)});
        return RunProgram(QUORVANE_CLI, args, Temp.Path().string());
    }

    static std::string Target(const Stick& stick) { return stick.Root() + "/Music"; }

    // The album's files in the music folder, and a playlist of them.
    void WriteAlbum(const Lines& names)
    {
        std::string playlist;
        for (size_t i = 0; i < names.size(); ++i) {
            Temp.Write("music/" + names[i], Content(static_cast<unsigned>(i), 1000));
            playlist += names[i] + "\n";
        }
        Temp.Write("album.m3u", playlist);
    }

    TempFolder Temp;
};

// fusefat refuses a name beyond ASCII as cp meets it; the entry after it
// takes its number, and the playlist lists the copies made.
TEST_F(OneStickTest, AnAlbumGoesOnPastANameFat32Refuses)
{
    RequireStick(StickFormat::Fat32);
    WriteAlbum({"Intro.mp3", "\xC3\x81ngel de la Noche.mp3", "Outro.mp3"});
    Stick stick(StickFormat::Fat32, SmallestFat32);
    const ProgramRun run = Copy(stick, {"album.m3u", "music"});

    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(run.Out,
        "Copying into \"" + Target(stick) + "\"\n\n"
        "o -> \"Intro.mp3\" copied as \"01 - Intro.mp3\"\n"
        "x -> \"\xC3\x81ngel de la Noche.mp3\" could not be found or copied\n"
        "o -> \"Outro.mp3\" copied as \"02 - Outro.mp3\"\n"
        "o -> \"album.m3u8\" lists 2 copies\n");
    EXPECT_NE(run.Err.find("could not be copied as \"02 - \xC3\x81ngel de la Noche.mp3\": "), std::string::npos)
        << run.Err;
    EXPECT_EQ(stick.OnDiskOrder("Music"), (Lines{"01 - Intro.mp3", "02 - Outro.mp3", "album.m3u8"}));
    EXPECT_EQ(stick.ReadOnImage("Music/album.m3u8"), "#EXTM3U\r\n01 - Intro.mp3\r\n02 - Outro.mp3\r\n");
}

// A file of 4 GiB or more is no FAT32 file: it gets its "x" before any
// byte, in the dry run alike, and the others are copied.
TEST_F(OneStickTest, AFileTooLargeForFat32IsLeftOutAtOnce)
{
    RequireStick(StickFormat::Fat32);
    WriteAlbum({"a.mp3", "huge.mp3", "b.mp3"});
    fs::resize_file(Temp.Path() / "music/huge.mp3", 5ull << 30); // sparse: nothing is written
    Stick stick(StickFormat::Fat32, SmallestFat32);
    const ProgramRun dryRun = Copy(stick, {"--dry-run", "album.m3u", "music"});
    const ProgramRun run = Copy(stick, {"album.m3u", "music"});

    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(run.Out,
        "Copying into \"" + Target(stick) + "\"\n\n"
        "o -> \"a.mp3\" copied as \"01 - a.mp3\"\n"
        "x -> \"huge.mp3\" could not be found or copied\n"
        "o -> \"b.mp3\" copied as \"02 - b.mp3\"\n"
        "o -> \"album.m3u8\" lists 2 copies\n");
    EXPECT_EQ(run.Err, "quorvane-cli: \"huge.mp3\": too large for FAT32: 5368709120 bytes, at most 4294967295\n");
    EXPECT_EQ(std::tie(dryRun.Status, dryRun.Out, dryRun.Err), std::tie(run.Status, run.Out, run.Err));
    EXPECT_EQ(stick.OnDiskOrder("Music"), (Lines{"01 - a.mp3", "02 - b.mp3", "album.m3u8"}));
}

// exFAT gives its room: a copy that can't fit is refused before any byte,
// with the figures, in the dry run alike.
TEST_F(OneStickTest, ACopyTooLargeForTheExfatStickIsRefusedBeforeAnyByte)
{
    RequireStick(StickFormat::Exfat);
    WriteAlbum({"a.mp3", "b.mp3"});
    Temp.Write("music/b.mp3", std::string(static_cast<size_t>(SmallestExfat) << 20, 'b'));
    Stick stick(StickFormat::Exfat, SmallestExfat);
    const ProgramRun dryRun = Copy(stick, {"--dry-run", "album.m3u", "music"});
    const ProgramRun run = Copy(stick, {"album.m3u", "music"});

    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Bad parametars, check fields!\n");
    const std::regex said("quorvane-cli: \"" + Target(stick)
        + "\": too small for the copies: they need [0-9]+ bytes, [0-9]+ are free \\(--partial copies what fits\\)\n");
    EXPECT_TRUE(std::regex_match(run.Err, said)) << run.Err;
    EXPECT_EQ(std::tie(dryRun.Status, dryRun.Out, dryRun.Err), std::tie(run.Status, run.Out, run.Err));
    EXPECT_FALSE(fs::exists(Target(stick)));
}

INSTANTIATE_TEST_SUITE_P(Sticks, StickCopyTest, testing::Values(
    TargetCase{"a new folder on FAT32", StickFormat::Fat32, "Music", false, SmallestFat32},
    TargetCase{"the root of a fresh exFAT stick", StickFormat::Exfat, "", true, SmallestExfat}), CaseName());

} // namespace
