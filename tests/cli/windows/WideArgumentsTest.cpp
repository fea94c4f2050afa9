// The command's line as Windows hands it over, in wide text: an argument
// reaches the run as the ANSI code page spells it, never as a look-alike
// that best fit would choose, and one the code page can't hold is refused.
// Each run of the suite takes the rows of its own code page.

#include "tests/support/CaseName.h"
#include "tests/support/SplitLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WideArguments.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string InAnsi(const std::wstring& wide)
{
    std::string text(wide.size() * 2, '\0');
    text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
        static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

} // namespace

// Every row runs in the folder "cur", beside list.m3u, which lists a.mp3,
// and the folder Made, which holds it.
struct WideArgumentsCase {
    const char* Says;
    UINT CodePage; // 0 for every one
    std::wstring Made;
    std::vector<std::wstring> Args;
    int Status;
    std::vector<std::wstring> Out;
    std::string ErrStart; // "" for nothing on standard error
};

class WideArgumentsTest : public testing::TestWithParam<WideArgumentsCase> {};

TEST_P(WideArgumentsTest, ReachTheRunAsTheCodePageSpellsThemOrNotAtAll)
{
    const WideArgumentsCase& row = GetParam();
    TempFolder temp;
    temp.Write("list.m3u", "a.mp3\n");
    fs::create_directories(temp.Path() / "cur");
    fs::create_directories(temp.Path() / row.Made);
    std::ofstream(temp.Path() / row.Made / "a.mp3") << "a";

    const ProgramRun run = RunProgram(QUORVANE_CLI, row.Args, temp / "cur");
    EXPECT_EQ(run.Status, row.Status);
    std::vector<std::string> out, expected;
    for (const auto line : SplitLines(run.Out))
        out.emplace_back(line);
    // The log names the folder by its absolute path.
    const std::string made = temp.Path().string() + "\\" + InAnsi(row.Made);
    for (const auto& line : row.Out) {
        std::string ansi = InAnsi(line);
        if (const size_t at = ansi.find("{made}"); at != std::string::npos)
            ansi.replace(at, 6, made);
        expected.push_back(ansi);
    }
    EXPECT_EQ(out, expected);
    if (row.ErrStart.empty())
        EXPECT_EQ(run.Err, "");
    else
        EXPECT_TRUE(run.Err.starts_with(row.ErrStart)) << run.Err;
    EXPECT_EQ(fs::exists(temp.Path() / row.Made / "01 - a.mp3"), row.Status == 0);
}

const std::wstring Playlist = L"..\\list.m3u";

const WideArgumentsCase WideArguments[] = {
    {"1252, a folder the code page spells is renamed in", 1252, L"Caf\u00E9",
        {Playlist, L"..\\Caf\u00E9"}, 0,
        {L"Renaming inside \"{made}\"", L"", L"o -> \"a.mp3\" got index 01"}, ""},
    {"1252, a fullwidth dot and backslash lead nowhere", 1252, L"Trip",
        {Playlist, L"\uFF0E\uFF0E\uFF3CTrip"}, 1, {}, "quorvane-cli: argument 2 "},
    {"1252, fullwidth letters are not the plain ones", 1252, L"Trip",
        {Playlist, L"..\\\uFF34\uFF52\uFF49\uFF50"}, 1, {}, "quorvane-cli: argument 2 "},
    {"932, a folder the code page spells is renamed in", 932, L"\u8868\u793A",
        {Playlist, L"..\\\u8868\u793A"}, 0,
        {L"Renaming inside \"{made}\"", L"", L"o -> \"a.mp3\" got index 01"}, ""},
    {"932, a yen sign is no backslash", 932, L"Trip", {Playlist, L"..\u00A5Trip"}, 1, {},
        "quorvane-cli: argument 2 "},
    {"932, a fullwidth dot and backslash are a name of their own", 932, L"Trip",
        {Playlist, L"\uFF0E\uFF0E\uFF3CTrip"}, 1, {L"Bad parametars, check fields!"}, "quorvane-cli: \""},
    {"a playlist that no code page holds is argument 1", 0, L"Trip",
        {L"..\\\U0001F3B5.m3u", L"..\\Trip"}, 1, {}, "quorvane-cli: argument 1 "},
    {"an option counts among the arguments", 0, L"Trip",
        {L"--dry-run", Playlist, L"..\\Trip\u2215"}, 1, {}, "quorvane-cli: argument 3 "},
};

std::vector<WideArgumentsCase> RowsOfThisCodePage()
{
    std::vector<WideArgumentsCase> rows;
    for (const auto& row : WideArguments)
        if (row.CodePage == 0 || row.CodePage == GetACP())
            rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(CodePages, WideArgumentsTest, testing::ValuesIn(RowsOfThisCodePage()), CaseName());

// A bare drive is the drive's current folder, which the command runs in: it
// renames there, not in the drive's root, and its log names the folder by
// the absolute path (Wine's ends in a "\").
TEST(BareDriveCommandTest, RenamesInTheDrivesCurrentFolder)
{
    TempFolder temp;
    temp.Write("list.m3u", "a.mp3\n");
    temp.Write("cur/a.mp3", "a");
    const std::string cur = temp / "cur";
    const std::wstring drive = {static_cast<wchar_t>(cur[0]), L':'};

    const ProgramRun run = RunProgram(QUORVANE_CLI, std::vector<std::wstring>{Playlist, drive}, cur);
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> out;
    for (const auto line : SplitLines(run.Out))
        out.emplace_back(line);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].starts_with("Renaming inside \"" + cur)) << out[0];
    EXPECT_EQ(out[2], "o -> \"a.mp3\" got index 01");
    EXPECT_TRUE(fs::exists(temp.Path() / "cur" / "01 - a.mp3"));
}
