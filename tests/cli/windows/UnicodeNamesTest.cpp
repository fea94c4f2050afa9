// Every name Windows holds is reached from a UTF-8 or UTF-16 list, whose
// log is UTF-8 after the byte-order mark, which the undo reads back; an
// 8-bit list's log stays the code page's bytes, as logs were before (and so
// its undo is that of an old log), and a file such a list finds only under
// a name beyond the code page is not renamed. Each run of the suite takes
// the rows of its own code page.

#include "fileservices/UnicodeText.h"

#include "tests/support/CaseName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SplitLines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path Utf8Path(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The folder's names in UTF-8, in byte order.
std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::ranges::sort(names);
    return names;
}

// A UTF-16 list, little endian after its mark.
std::string Utf16(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text)
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

} // namespace

struct UnicodeNamesCase {
    const char* Says;
    UINT CodePage; // 0 for every one
    std::string ListName;
    std::string List;
    std::vector<std::string> Files; // in UTF-8, in byte order
    bool Utf8Log;                   // the log is UTF-8 after its mark, else the code page's bytes
    std::vector<std::string> Lines; // the entries' lines, in the log's text
    std::vector<std::string> After; // in UTF-8, in byte order
    std::string Err;                // what standard error holds, "" for nothing
};

class UnicodeNamesTest : public testing::TestWithParam<UnicodeNamesCase> {};

TEST_P(UnicodeNamesTest, AreFoundAndGivenBack)
{
    const UnicodeNamesCase& row = GetParam();
    TempFolder temp;
    fs::create_directories(temp.Path() / "music");
    for (const std::string& name : row.Files)
        std::ofstream(temp.Path() / "music" / Utf8Path(name)) << name;
    temp.Write(row.ListName, row.List);

    const ProgramRun run = RunProgram(QUORVANE_CLI, {row.ListName, "music"}, temp.Path().string());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.starts_with(Utf8Mark), row.Utf8Log);
    const std::string text = run.Out.substr(row.Utf8Log ? Utf8Mark.size() : 0);
    std::vector<std::string> out;
    for (const auto line : SplitLines(text))
        out.emplace_back(line);
    std::vector<std::string> expected = {"Renaming inside \"" + (temp / "music") + "\"", ""};
    expected.insert(expected.end(), row.Lines.begin(), row.Lines.end());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(NamesIn(temp.Path() / "music"), row.After);
    if (row.Err.empty())
        EXPECT_EQ(run.Err, "");
    else
        EXPECT_NE(run.Err.find(row.Err), std::string::npos) << run.Err;

    // The log saved as the command wrote it gives every name back.
    temp.Write("run.log", run.Out);
    const ProgramRun undo = RunProgram(QUORVANE_CLI, {"--undo", "run.log"}, temp.Path().string());
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    EXPECT_EQ(undo.Out.starts_with(Utf8Mark), row.Utf8Log);
    EXPECT_EQ(NamesIn(temp.Path() / "music"), row.Files);
}

const UnicodeNamesCase UnicodeNames[] = {
    {"a UTF-8 list reaches Japanese, Cyrillic, Greek and emoji names", 0, "p.m3u8",
        "#EXTM3U\n春の歌.flac\nCafé.mp3\nЖёлтый.mp3\nΕλλάδα.mp3\n🎵.mp3\n",
        {"Café.mp3", "Ελλάδα.mp3", "Жёлтый.mp3", "春の歌.flac", "🎵.mp3"}, true,
        {"o -> \"春の歌.flac\" got index 01", "o -> \"Café.mp3\" got index 02", "o -> \"Жёлтый.mp3\" got index 03",
            "o -> \"Ελλάδα.mp3\" got index 04", "o -> \"🎵.mp3\" got index 05"},
        {"01 - 春の歌.flac", "02 - Café.mp3", "03 - Жёлтый.mp3", "04 - Ελλάδα.mp3", "05 - 🎵.mp3"}, ""},
    {"a UTF-16 list too, a surrogate pair among them", 0, "p.m3u", Utf16(u"春の歌.flac\r\n🎵.mp3\r\nmissing.mp3\r\n"),
        {"春の歌.flac", "🎵.mp3"}, true,
        {"o -> \"春の歌.flac\" got index 01", "o -> \"🎵.mp3\" got index 02",
            "x -> \"missing.mp3\" could not be found or renamed"},
        {"01 - 春の歌.flac", "02 - 🎵.mp3"}, "quorvane-cli: \"missing.mp3\": not in the folder"},
    {"1252, an 8-bit list's log is the code page's bytes", 1252, "p.m3u", "Caf\xE9.mp3\n", {"Café.mp3"}, false,
        {"o -> \"Caf\xE9.mp3\" got index 01"}, {"01 - Café.mp3"}, ""},
    {"1252, a file an 8-bit list finds only beyond the code page keeps its name", 1252, "p.m3u",
        "春の歌.flac\nCafé.mp3\n", {"Café.mp3", "春の歌.flac"}, false,
        {"x -> \"春の歌.flac\" could not be found or renamed", "o -> \"Caf\xE9.mp3\" got index 01"},
        {"01 - Café.mp3", "春の歌.flac"},
        "found as \"春の歌.flac\", which this log's code page can't name; save the list as UTF-8 (.m3u8)"},
    {"932, an 8-bit list's log is the code page's bytes, a trail byte 5C in it", 932, "p.m3u",
        "C:\\Music\\\x95\\\x8E\xA6.mp3\n", {"表示.mp3"}, false, {"o -> \"\x95\\\x8E\xA6.mp3\" got index 01"},
        {"01 - 表示.mp3"}, ""},
    {"932, a file an 8-bit list finds only beyond the code page keeps its name", 932, "p.m3u", "Café.mp3\n",
        {"Café.mp3"}, false, {"x -> \"Café.mp3\" could not be found or renamed"}, {"Café.mp3"},
        "found as \"Café.mp3\", which this log's code page can't name; save the list as UTF-8 (.m3u8)"},
    {"932, an 8-bit entry that is no text in the code page", 932, "p.m3u", "a\x95.mp3\n", {"a.mp3"}, false,
        {"x -> \"a\x95.mp3\" could not be found or renamed"}, {"a.mp3"},
        "holds characters code page 932 can't hold, and no spelling of it is in the folder"},
};

namespace {

std::vector<UnicodeNamesCase> RowsOfThisCodePage()
{
    std::vector<UnicodeNamesCase> rows;
    for (const auto& row : UnicodeNames)
        if (row.CodePage == 0 || row.CodePage == GetACP())
            rows.push_back(row);
    return rows;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(CodePages, UnicodeNamesTest, testing::ValuesIn(RowsOfThisCodePage()), CaseName());

// A UTF-8 list's log re-saved as UTF-8 without its mark reads as the code
// page's text: a name beyond ASCII is gone so, and its line says why.
TEST(UnicodeLogTest, AUtf8LogWithoutItsMarkSaysToKeepTheMark)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "music");
    std::ofstream(temp.Path() / "music" / Utf8Path("Café.mp3")) << "a";
    temp.Write("p.m3u8", "Café.mp3\n");
    const ProgramRun run = RunProgram(QUORVANE_CLI, {"p.m3u8", "music"}, temp.Path().string());
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_TRUE(run.Out.starts_with(Utf8Mark));
    temp.Write("run.log", run.Out.substr(Utf8Mark.size()));

    const ProgramRun undo = RunProgram(QUORVANE_CLI, {"--undo", "run.log"}, temp.Path().string());
    EXPECT_EQ(undo.Status, 3);
    EXPECT_NE(undo.Out.find("; a log saved as UTF-8 is read so only with its mark (UTF-8 with BOM)"), std::string::npos)
        << undo.Out;
    EXPECT_EQ(NamesIn(temp.Path() / "music"), std::vector<std::string>{"01 - Café.mp3"});
}

// A copy gathers every name a UTF-8 list gives and makes each on the target.
TEST(UnicodeCopyTest, MakesEveryName)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "music");
    for (const char* name : {"春の歌.flac", "🎵.mp3"})
        std::ofstream(temp.Path() / "music" / Utf8Path(name)) << name;
    temp.Write("p.m3u8", "春の歌.flac\n🎵.mp3\n");

    const ProgramRun run = RunProgram(QUORVANE_CLI, {"--copy-to", "stick", "p.m3u8", "music"}, temp.Path().string());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with(Utf8Mark));
    EXPECT_EQ(NamesIn(temp.Path() / "stick"),
        (std::vector<std::string>{"01 - 春の歌.flac", "02 - 🎵.mp3", "p.m3u8"}));
    EXPECT_EQ(TempFolder::Read(temp.Path() / "stick" / "p.m3u8"), "#EXTM3U\r\n01 - 春の歌.flac\r\n02 - 🎵.mp3\r\n");
}
