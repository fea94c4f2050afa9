/*
 * Checks two judgements on file names given as raw 8-bit text: IsBareName, whether a name stays
 * inside its folder, and IsWindowsFileName, whether Windows can hold it as a file. Both take the
 * code page along with the bytes, since a byte such as 5C is a backslash in one page and half of a
 * character in another. Each judgement has its own row type, fixture and table, and a single test
 * body runs once per row. The first expects a platform's own verdict, the second the same one
 * everywhere.
 */
#include "fileservices/PathNames.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
// A constant rather than an #ifdef around the rows, so that both platforms compile the whole table
// and both arms of the expectation.
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

// IsBare holds for POSIX, and for Windows too unless the row's last field overrides it.
struct BareNameCase {
    const char* Says;
    // Bytes in the page Ansi, not UTF-8 by default. In a literal, a \x escape swallows every hex
    // digit that follows, so a name that goes on with 0-9 or a-f has to be split there.
    std::string Name;
    CodePage Ansi;
    bool IsBare;
    // Optional, because a plain false could not be told from "not given": most rows leave it out
    // and keep IsBare.
    std::optional<bool> IsBareOnWindows = {}; // where Windows judges otherwise
};

class IsBareNameTest : public testing::TestWithParam<BareNameCase> {};

TEST_P(IsBareNameTest, TellsANameThatStaysInItsFolder)
{
    const BareNameCase& row = GetParam();
    // "nul.mp3" has true and then false, so POSIX expects true and Windows false. "." leaves the
    // last field empty, so value_or falls back to IsBare and both expect false.
    EXPECT_EQ(IsBareName(row.Name, row.Ansi), OnWindows ? row.IsBareOnWindows.value_or(row.IsBare) : row.IsBare);
}

// In "\x95\\\\b" the bytes are 95 5C 5C 62: Shift_JIS takes the first 5C as the trail byte of 95,
// and only the second parts folders. A slash counts even straight after a lead byte, unlike a
// colon or backslash.
INSTANTIATE_TEST_SUITE_P(Names, IsBareNameTest, testing::Values(
    BareNameCase{"a file's name", "01 - Song.mp3", CodePage::SingleByte(), true},
    BareNameCase{"dots that name neither folder, but end in a dot", "...", CodePage::SingleByte(), true, false},
    BareNameCase{"wildcards are plain characters to POSIX", "a*b?.mp3", CodePage::SingleByte(), true, false},
    BareNameCase{"a device's name is a plain one to POSIX", "nul.mp3", CodePage::SingleByte(), true, false},
    BareNameCase{"an empty name is the folder itself", "", CodePage::SingleByte(), false},
    BareNameCase{"a dot is the folder itself", ".", CodePage::SingleByte(), false},
    BareNameCase{"two dots are its parent", "..", CodePage::SingleByte(), false},
    BareNameCase{"a slash parts folders", "Album/Song.mp3", CodePage::SingleByte(), false},
    BareNameCase{"a backslash parts folders", "Album\\Song.mp3", CodePage::SingleByte(), false},
    BareNameCase{"a colon ends a drive", "D:Song.mp3", CodePage::SingleByte(), false},
    BareNameCase{"a Shift_JIS trail byte is no separator", "\x95\\.mp3", CodePage::ShiftJis(), true},
    BareNameCase{"the same bytes in a single-byte page part folders", "\x95\\.mp3", CodePage::SingleByte(), false},
    BareNameCase{"a real one after such a character parts folders", "\x95\\\\b", CodePage::ShiftJis(), false},
    BareNameCase{"a trail byte of value colon is no separator", "\x81:b", CodePage::Uhc(), true},
    BareNameCase{"a trail byte of value slash is one all the same", "\x81/b", CodePage::Gbk(), false}), CaseName());

// No field for a platform: the verdict is about Windows' rules, whichever system runs the test.
struct WindowsNameCase {
    const char* Says;
    std::string Name;
    CodePage Ansi;
    bool Holds;
};

class WindowsFileNameTest : public testing::TestWithParam<WindowsNameCase> {};

TEST_P(WindowsFileNameTest, TellsANameThatWindowsHoldsAsAFile)
{
    EXPECT_EQ(IsWindowsFileName(GetParam().Name, GetParam().Ansi), GetParam().Holds);
}

// A device is told by what stands before the first dot, in any case and without trailing blanks:
// "aux .tar.gz" gives "aux" and fails, "a.CON" gives "a" and passes. Ports take exactly one digit,
// 0 to 9 or a superscript 1 to 3, so "COM10" is plain. Which bytes make a superscript comes from
// the code page: B9 counts in Windows1252 but not in SingleByte, and the UTF-8 rows hand over
// their two-byte forms.
INSTANTIATE_TEST_SUITE_P(Names, WindowsFileNameTest, testing::Values(
    WindowsNameCase{"a file's name", "01 - Song.mp3", CodePage::SingleByte(), true},
    WindowsNameCase{"a star", "*.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a question mark", "?ntro.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"angle brackets", "a<b>.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a quote", "a\"b.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a bar", "a|b.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a colon", "a:b.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a slash", "a/b.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a backslash", "a\\b.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a tab", "a\tb.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a byte 1F", "a\x1F.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"DEL is no control character here", "a\x7F.mp3", CodePage::SingleByte(), true},
    WindowsNameCase{"a trailing dot", "a.mp3.", CodePage::SingleByte(), false},
    WindowsNameCase{"a trailing blank", "b.mp3 ", CodePage::SingleByte(), false},
    WindowsNameCase{"a leading blank", " b.mp3", CodePage::SingleByte(), true},
    WindowsNameCase{"a device with an extension", "nul.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a device alone", "CON", CodePage::SingleByte(), false},
    WindowsNameCase{"a numbered port", "com1.txt", CodePage::SingleByte(), false},
    WindowsNameCase{"the last numbered printer", "LPT9", CodePage::SingleByte(), false},
    WindowsNameCase{"the console's input", "CONIN$", CodePage::SingleByte(), false},
    WindowsNameCase{"the console's output with an extension", "conout$.log", CodePage::SingleByte(), false},
    WindowsNameCase{"a device with blanks before its extension", "aux .tar.gz", CodePage::SingleByte(), false},
    WindowsNameCase{"a port numbered 10 is a plain name", "COM10.mp3", CodePage::SingleByte(), true},
    WindowsNameCase{"a port numbered 0, as current Windows has it", "LPT0", CodePage::SingleByte(), false},
    WindowsNameCase{"a port numbered 0 with an extension", "com0.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a port numbered with a superscript 1", "COM\xB9", CodePage::Windows1252(), false},
    WindowsNameCase{"a printer numbered with a superscript 3 and an extension", "lpt\xB3.mp3",
        CodePage::Windows1252(), false},
    WindowsNameCase{"a superscript 2 with blanks before the extension", "Com\xB2 .txt", CodePage::Windows1252(),
        false},
    WindowsNameCase{"a superscript in UTF-8's two bytes", "LPT\xC2\xB2", CodePage({}, {"\xC2\xB9", "\xC2\xB2",
        "\xC2\xB3"}), false},
    WindowsNameCase{"two superscripts are a plain name", "COM\xB9\xB2", CodePage::Windows1252(), true},
    WindowsNameCase{"a superscript 4 is a plain name", "COM\xE2\x81\xB4", CodePage({}, {"\xC2\xB9", "\xC2\xB2",
        "\xC2\xB3"}), true},
    WindowsNameCase{"the byte B9 in a page that has no superscripts is a plain letter", "COM\xB9",
        CodePage::SingleByte(), true},
    WindowsNameCase{"a longer word is a plain name", "NULL.mp3", CodePage::SingleByte(), true},
    WindowsNameCase{"a device's name after the first dot is a plain name", "a.CON", CodePage::SingleByte(), true},
    WindowsNameCase{"a Shift_JIS trail byte of value bar is no bar", "\x95|.mp3", CodePage::ShiftJis(), true},
    WindowsNameCase{"the same bytes in a single-byte page are one", "\x95|.mp3", CodePage::SingleByte(), false},
    WindowsNameCase{"a Shift_JIS trail byte 5C at the end", "\x95\\", CodePage::ShiftJis(), true}), CaseName());
