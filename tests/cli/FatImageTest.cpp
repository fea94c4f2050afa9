// The copy onto FAT as a stick holds it: into an image mounted through
// fusefat (the kernel's own FAT driver needs rights a test lacks), its
// folder read back afterwards with mtools, whose listing keeps the order of
// the folder's entries on the disk, the order a car stereo plays them in.

#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/posix/MountedImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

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
    ASSERT_TRUE(MakeFatImage(image, row.ImageKiB, row.FormatArgs));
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
