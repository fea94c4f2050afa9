// Reading the playlist through the stand-ins for read and operator new: a
// disk that fails part way, a file that ends before its size at opening,
// pieces of any size, memory that runs out.

#include "core/RenameByPlaylist.h"
#include "fileservices/FileServices.h"

#include "tests/support/CaseName.h"
#include "tests/support/RefusedSystemCalls.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;
using namespace std::string_literals;

struct ReadCase {
    const char* Says;
    std::string Bytes;
    Refusals Refused;
    std::string Text;   // what is read, when the reason is empty
    std::string Reason; // the open error's
};

class PlaylistReadTest : public testing::TestWithParam<ReadCase> {
protected:
    TempFolder Temp;
};

// Whole, or piece by piece as it comes.
TEST_P(PlaylistReadTest, GivesTheTextOrTheOpenError)
{
    const ReadCase& row = GetParam();
    Temp.Write("list.m3u", row.Bytes);
    for (const bool whole : {true, false}) {
        std::string text, error;
        Refuse = row.Refused;
        try {
            if (whole)
                text = PlatformFileServices().ReadWholeFile(Temp / "list.m3u");
            else {
                const auto pieces = PlatformFileServices().OpenText(Temp / "list.m3u");
                for (std::string_view piece = pieces->Next(); !piece.empty(); piece = pieces->Next())
                    text += piece;
            }
        } catch (const FileOpenError& e) {
            text.clear();
            error = e.what();
        }
        Refuse = {};
        EXPECT_EQ(text, row.Text) << (whole ? "whole" : "in pieces");
        EXPECT_EQ(error, row.Reason.empty() ? "" : OpenErrorText(Temp / "list.m3u", row.Reason))
            << (whole ? "whole" : "in pieces");
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, PlaylistReadTest, testing::Values(
    ReadCase{"pieces of three bytes give the whole text", "a\r\nb\nc", {.ReadPiece = 3}, "a\r\nb\nc", ""},
    ReadCase{"a zero byte in a later piece ends the text", "abc\ndef\0ghi"s, {.ReadPiece = 5}, "abc\ndef", ""},
    ReadCase{"a read error part way is the open error", "a\nSong.mp3.part\n",
        {.ReadStopsAfter = 10, .ReadError = EIO}, "", std::strerror(EIO)},
    ReadCase{"an early end drops the cut last line", "a\nSong.mp3.part\n", {.ReadStopsAfter = 10}, "a\n", ""},
    ReadCase{"an early end right after a break keeps every line", "a\r\nb\r\nc\r\n", {.ReadStopsAfter = 6},
        "a\r\nb\r\n", ""},
    ReadCase{"an early end after a lone CR keeps its line", "a\rb\n", {.ReadStopsAfter = 2}, "a\r", ""},
    ReadCase{"an early end in the first line leaves no line", "Song.mp3.part\n", {.ReadStopsAfter = 8}, "", ""},
    ReadCase{"a text larger than the memory is the open error", std::string(1 << 21, 'a'),
        {.MemoryLimit = 1 << 20}, "", std::strerror(ENOMEM)}), CaseName());

// Only what is read takes memory: a sparse file reads up to its first zero
// byte, however large it is.
TEST(PlaylistReadTest, ASparseFileLargerThanTheMemoryReadsToItsFirstZero)
{
    TempFolder temp;
    temp.Write("list.m3u", "a\n");
    fs::resize_file(temp / "list.m3u", 1 << 30);
    Refuse = {.MemoryLimit = 1 << 24};
    const std::string text = PlatformFileServices().ReadWholeFile(temp / "list.m3u");
    Refuse = {};
    EXPECT_EQ(text, "a\n");
}

// The cut line "Song.mp3" must not rename a file the playlist never listed.
TEST(PlaylistReadTest, ACutLineRenamesNothing)
{
    TempFolder temp;
    temp.Write("music/Song.mp3", "song");
    temp.Write("list.m3u", "Song.mp3.part\r\n");
    StringListLog log;
    Refuse = {.ReadStopsAfter = 8};
    RenameByPlaylist(temp / "list.m3u", temp / "music", log);
    Refuse = {};
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"Renaming inside \"" + (temp / "music") + "\"", ""}));
    EXPECT_EQ(temp.Listing().at("music/Song.mp3"), "song");
}

// A run with fixed digits takes the entries as they come: a read error
// after its header stops it there, with the open error that names the
// playlist, and what it renamed stays renamed.
TEST(PlaylistReadTest, AReadErrorAfterTheHeaderStopsARunWithFixedDigits)
{
    TempFolder temp;
    temp.Write("music/a.mp3", "a");
    temp.Write("music/b.mp3", "b");
    temp.Write("list.m3u", "a.mp3\nb.mp3\n");
    StringListLog log;
    std::string error;
    Refuse = {.ReadStopsAfter = 6, .ReadError = EIO};
    try {
        RenameByPlaylist(temp / "list.m3u", temp / "music", log, PlatformFileServices(), {.Digits = 2});
    } catch (const FileOpenError& e) {
        error = e.what();
    }
    Refuse = {};
    EXPECT_EQ(error, OpenErrorText(temp / "list.m3u", std::strerror(EIO)));
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"Renaming inside \"" + (temp / "music") + "\"", "",
                             "o -> \"a.mp3\" got index 01"}));
    EXPECT_EQ(temp.Listing().at("music/b.mp3"), "b");
}
