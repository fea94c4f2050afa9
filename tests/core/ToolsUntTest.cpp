/*
 * Feeds paths in several code pages to AddBackslash and compares the whole result, so that a path
 * already ending in a backslash must come back unchanged. Many rows turn on whether a last byte 5C
 * is a character of its own or the second half of a two-byte one, which the code page passed along
 * decides.
 */
#include "core/ToolsUnt.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

struct BackslashCase {
    const char* Says;
    std::string Path;
    CodePage Ansi;
    std::string Expected;
    // Left empty, it lets Expected hold on Windows too; an optional tells that apart from a row
    // expecting an empty path there.
    std::optional<std::string> OnWindows = {}; // where Windows differs
};

class AddBackslashTest : public testing::TestWithParam<BackslashCase> {};

TEST_P(AddBackslashTest, AddsOneUnlessTheLastCharacterIsOne)
{
#ifdef _WIN32
    const std::string expected = GetParam().OnWindows.value_or(GetParam().Expected);
#else
    const std::string expected = GetParam().Expected;
#endif
    EXPECT_EQ(AddBackslash(GetParam().Path, GetParam().Ansi), expected);
}

// In the last row 83 5C is one Shift_JIS character and 95 5C the next, so the final 5C is a trail
// byte and a backslash is added.
INSTANTIATE_TEST_SUITE_P(Paths, AddBackslashTest, testing::Values(
    BackslashCase{"a folder gets one", "C:\\Music", CodePage::SingleByte(), "C:\\Music\\"},
    BackslashCase{"a folder with one keeps it alone", "C:\\Music\\", CodePage::SingleByte(), "C:\\Music\\"},
    BackslashCase{"a POSIX path gets one too", "/tmp/a", CodePage::SingleByte(), "/tmp/a\\"},
    BackslashCase{"an empty path stays empty", "", CodePage::SingleByte(), ""},
    BackslashCase{"a bare drive is its current folder on Windows, a folder elsewhere", "C:", CodePage::SingleByte(),
        "C:\\", "C:"},
    BackslashCase{"a drive's root keeps its one", "C:\\", CodePage::SingleByte(), "C:\\"},
    BackslashCase{"a folder ending in a colon is no drive", "ab:", CodePage::SingleByte(), "ab:\\"},
    BackslashCase{"a Shift_JIS character with trail byte 5C gets one", "C:\\\x95\\", CodePage::ShiftJis(), "C:\\\x95\\\\"},
    BackslashCase{"a GBK character with trail byte 5C gets one", "C:\\\xD4\\", CodePage::Gbk(), "C:\\\xD4\\\\"},
    BackslashCase{"a Big5 character with trail byte 5C gets one", "C:\\\xA5\\", CodePage::Big5(), "C:\\\xA5\\\\"},
    BackslashCase{"a real one after such a character stays alone", "C:\\\x95\\\\", CodePage::ShiftJis(), "C:\\\x95\\\\"},
    BackslashCase{"the same bytes in a single-byte page end in one", "C:\\\x95\\", CodePage::SingleByte(), "C:\\\x95\\"},
    BackslashCase{"pairs are counted from the start", "C:\\x\x83\\\x95\\", CodePage::ShiftJis(), "C:\\x\x83\\\x95\\\\"}), CaseName());
