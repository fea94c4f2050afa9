// The command's line as Windows hands it over, in wide text: an argument
// reaches the run with every character as given, beyond the code page too,
// never as a look-alike that best fit would choose, and one that is not
// Unicode is refused. Each run of the suite takes the rows of its own code
// page.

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

// The log's text: in the code page where it holds the folder, else UTF-8
// after the byte-order mark.
std::string InLogText(const std::wstring& wide, bool utf8)
{
    std::string text(wide.size() * 3, '\0');
    text.resize(WideCharToMultiByte(utf8 ? CP_UTF8 : CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
        static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

bool CodePageHolds(const std::wstring& wide)
{
    BOOL lacked = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
        &lacked);
    return !lacked;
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

TEST_P(WideArgumentsTest, ReachTheRunAsGivenOrNotAtAll)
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
    const bool utf8 = !CodePageHolds(row.Made);
    const std::string made = temp.Path().string() + "\\" + InLogText(row.Made, utf8);
    for (const auto& line : row.Out) {
        std::string text = InLogText(line, utf8);
        if (const size_t at = text.find("{made}"); at != std::string::npos)
            text.replace(at, 6, made);
        expected.push_back(expected.empty() && utf8 ? "\xEF\xBB\xBF" + text : text);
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
    {"1252, a folder the code page spells is renamed in", 1252, L"Caf\u00E9", {Playlist, L"..\\Caf\u00E9"}, 0,
        {L"Renaming inside \"{made}\"", L"", L"o -> \"a.mp3\" got index 01"}, ""},
    {"1252, a fullwidth dot and backslash lead nowhere", 1252, L"Trip", {Playlist, L"\uFF0E\uFF0E\uFF3CTrip"}, 1,
        {L"Bad parametars, check fields!"}, "quorvane-cli: \""},
    {"1252, fullwidth letters are not the plain ones", 1252, L"Trip", {Playlist, L"..\\\uFF34\uFF52\uFF49\uFF50"}, 1,
        {L"Bad parametars, check fields!"}, "quorvane-cli: \""},
    {"a folder beyond the code page is renamed in, its log in UTF-8", 0, L"\u6625\u306E\u6B4C \U0001F3B5",
        {Playlist, L"..\\\u6625\u306E\u6B4C \U0001F3B5"}, 0,
        {L"Renaming inside \"{made}\"", L"", L"o -> \"a.mp3\" got index 01"}, ""},
    {"932, a folder the code page spells is renamed in", 932, L"\u8868\u793A", {Playlist, L"..\\\u8868\u793A"}, 0,
        {L"Renaming inside \"{made}\"", L"", L"o -> \"a.mp3\" got index 01"}, ""},
    {"932, a yen sign is no backslash", 932, L"Trip", {Playlist, L"..\u00A5Trip"}, 1,
        {L"Bad parametars, check fields!"}, "quorvane-cli: \""},
    {"932, a fullwidth dot and backslash are a name of their own", 932, L"Trip", {Playlist, L"\uFF0E\uFF0E\uFF3CTrip"},
        1, {L"Bad parametars, check fields!"}, "quorvane-cli: \""},
    {"a playlist that no code page holds is looked for", 0, L"Trip", {L"..\\\U0001F3B5.m3u", L"..\\Trip"}, 1,
        {L"Bad parametars, check fields!"}, "quorvane-cli: \"..\\\xF0\x9F\x8E\xB5.m3u\": no such file"},
    {"a division slash is no separator", 0, L"Trip", {L"--dry-run", Playlist, L"..\\Trip\u2215"}, 1,
        {L"Bad parametars, check fields!"}, "quorvane-cli: \""},
    {"a lone surrogate is no Unicode", 0, L"Trip", {Playlist, std::wstring(L"..\\Trip\xD800")}, 1, {},
        "quorvane-cli: argument 2 is not valid Unicode"},
    {"an option counts among the arguments", 0, L"Trip", {L"--dry-run", Playlist, std::wstring(L"\xDC00")}, 1, {},
        "quorvane-cli: argument 3 is not valid Unicode"},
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
