// The copy onto FAT as a stick holds it: into an image mounted through
// fusefat (the kernel's own FAT driver needs rights a test lacks), its
// folder read back afterwards with mtools, whose listing keeps the order of
// the folder's entries on the disk, the order a car stereo plays them in.

#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// The program's path on PATH; empty where it is none.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (const fs::path program = fs::path(folder) / name; !folder.empty() && access(program.c_str(), X_OK) == 0)
            return program;
    return {};
}

bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// An image mounted through fusefat, run in the foreground so that it has
// written the image whole once it has ended; unmounted when it goes.
class MountedImage {
public:
    MountedImage(const std::string& image, const fs::path& mountPoint) : MountPoint(mountPoint)
    {
        fs::create_directory(mountPoint);
        Daemon = Spawn(FindProgram("fusefat"), {"-f", "-o", "rw+", image, mountPoint}, [](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        });
        struct stat parent, mounted;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && waitpid(Daemon, nullptr, WNOHANG) == 0) {
            if (stat(mountPoint.parent_path().c_str(), &parent) == 0 && stat(mountPoint.c_str(), &mounted) == 0
                && parent.st_dev != mounted.st_dev) {
                Mounted = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~MountedImage() { Unmount(); }

    void Unmount()
    {
        if (Mounted)
            RunProgram(FindProgram("fusermount"), {"-u", MountPoint}, "/");
        else if (Daemon > 0)
            kill(Daemon, SIGTERM);
        if (Daemon > 0)
            waitpid(Daemon, nullptr, 0);
        Mounted = false;
        Daemon = -1;
    }

    bool Mounted = false;

private:
    const fs::path MountPoint;
    pid_t Daemon = -1;
};

} // namespace

struct ImageCase {
    const char* Says;
    Lines FormatArgs;      // of mformat, the image's kind
    size_t ImageKiB;
    size_t FileSize;       // of each file listed
    Lines Playlist;        // the names listed, each a file in music
    int Status;
    Lines Folder;          // the copy's folder on the image, in the order of its entries
};

class FatImageTest : public testing::TestWithParam<ImageCase> {};

TEST_P(FatImageTest, HoldsTheCopiesInPlaylistOrder)
{
    const ImageCase& row = GetParam();
    for (const char* program : {"fusefat", "fusermount", "mformat", "mdir", "mtype"})
        if (FindProgram(program).empty()) {
            if (UnderCi())
                FAIL() << "CI: no " << program << " (tools/install-deps test installs it)";
            GTEST_SKIP() << "no " << program;
        }
    TempFolder temp;
    const std::string image = temp / "stick.img";
    temp.Write("stick.img", "");
    fs::resize_file(image, row.ImageKiB * 1024);
    Lines format = row.FormatArgs;
    format.insert(format.begin(), {"-i", image});
    format.push_back("::");
    ASSERT_EQ(RunProgram(FindProgram("mformat"), format, temp.Path()).Status, 0);
    std::string playlist;
    for (size_t i = 0; i < row.Playlist.size(); ++i) {
        temp.Write("music/" + row.Playlist[i], std::string(row.FileSize, static_cast<char>('a' + i)));
        playlist += row.Playlist[i] + "\n";
    }
    temp.Write("list.m3u", playlist);

    MountedImage mounted(image, temp.Path() / "stick");
    if (!mounted.Mounted) {
        if (UnderCi())
            FAIL() << "CI: fusefat could not mount the image: FUSE is not usable here";
        GTEST_SKIP() << "fusefat could not mount the image: FUSE is not usable here";
    }
    const ProgramRun copy = RunProgram(QUORVANE_CLI, {"--copy-to", "stick/Trip", "list.m3u", "music"}, temp.Path());
    mounted.Unmount();
    EXPECT_EQ(copy.Status, row.Status) << copy.Err;

    // mtools reads the image alone, as it is on the disk.
    const ProgramRun listing = RunProgram(FindProgram("mdir"), {"-i", image, "-b", "::Trip"}, temp.Path());
    ASSERT_EQ(listing.Status, 0) << listing.Err;
    Lines folder;
    std::istringstream names(listing.Out);
    for (std::string line; std::getline(names, line);)
        if (!line.empty())
            folder.push_back(line.substr(line.rfind('/') + 1));
    EXPECT_EQ(folder, row.Folder);
    for (size_t i = 0; i < folder.size(); ++i) {
        const ProgramRun content = RunProgram(FindProgram("mtype"), {"-i", image, "::Trip/" + folder[i]}, temp.Path());
        EXPECT_EQ(content.Out, std::string(row.FileSize, static_cast<char>('a' + i))) << folder[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Images, FatImageTest, testing::Values(
    ImageCase{"a FAT32 stick holds them in playlist order under names it takes", {"-F"}, 40 * 1024, 20000,
        {"c.mp3", "What?.mp3", "a.mp3", "b.mp3", "d|live.mp3"}, 0,
        {"01 - c.mp3", "02 - What_.mp3", "03 - a.mp3", "04 - b.mp3", "05 - d_live.mp3"}},
    ImageCase{"a full stick holds those before the copy that filled it, whole", {"-f", "1440"}, 1440, 600000,
        {"a.mp3", "b.mp3", "c.mp3"}, 4, {"01 - a.mp3", "02 - b.mp3"}}),
    CaseName());
