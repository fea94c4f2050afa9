#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/ToolsUnt.h"

#include "tests/support/CaseName.h"
#include "tests/support/SplitLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

struct SplitCase {
    const char* Says;
    std::string Text;
    Lines Expected;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, GivesTheLines)
{
    const auto lines = SplitLines(GetParam().Text);
    EXPECT_EQ(Lines(lines.begin(), lines.end()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Breaks, SplitLinesTest, testing::Values(
    SplitCase{"CR LF ends a line", "a\r\nb\r\n", {"a", "b"}},
    SplitCase{"a lone LF ends a line", "a\nb\n", {"a", "b"}},
    SplitCase{"a lone CR ends a line", "a\rb\r", {"a", "b"}},
    SplitCase{"LF then CR ends a line and yields an empty one", "a\n\rb", {"a", "", "b"}},
    SplitCase{"CR CR LF gives one empty line", "a\r\r\nb", {"a", "", "b"}},
    SplitCase{"a last line without a break counts", "a\nb", {"a", "b"}},
    SplitCase{"empty lines in between stay", "\n\na\n", {"", "", "a"}},
    SplitCase{"an empty text has no lines", "", {}},
    SplitCase{"a lone break is one empty line", "\r\n", {""}},
    SplitCase{"a zero byte ends the text", "ab\0cd\ne"s, {"ab"}},
    SplitCase{"a zero byte first leaves nothing", "\0a"s, {}},
    SplitCase{"UTF-16 yields one stray byte", "\xFF\xFE#\0E\0"s, {"\xFF\xFE#"}},
    SplitCase{"blanks and tabs are kept", " a \t\n", {" a \t"}},
    SplitCase{"bytes that are not text stay", "\x01\xFF\x7F", {"\x01\xFF\x7F"}}), CaseName());

struct EntryCase {
    const char* Says;
    std::string Line;
    bool IsEntry;
};

class IsEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(IsEntryTest, Classifies)
{
    EXPECT_EQ(IsEntry(GetParam().Line), GetParam().IsEntry);
}

INSTANTIATE_TEST_SUITE_P(Lines, IsEntryTest, testing::Values(
    EntryCase{"an empty line is skipped", "", false},
    EntryCase{"the header is skipped", "#EXTM3U", false},
    EntryCase{"a directive is skipped", "#EXTINF:123,Artist - Title", false},
    EntryCase{"a lone # is skipped", "#", false},
    EntryCase{"a blank before # makes an entry", " #EXTINF:123,Artist - Title", true},
    EntryCase{"a line of blanks is an entry", "   ", true},
    EntryCase{"a byte-order mark before #EXTM3U makes an entry", "\xEF\xBB\xBF#EXTM3U", true},
    EntryCase{"a path is an entry", "C:\\Music\\a.mp3", true}), CaseName());

struct NameCase {
    const char* Says;
    std::string Entry;
    CodePage Ansi;
    std::string Name;
};

class EntryFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryFileNameTest, TakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(EntryFileName(GetParam().Entry, GetParam().Ansi), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryFileNameTest, testing::Values(
    NameCase{"an absolute path", "C:\\Music\\Album\\01 Song.mp3", CodePage::SingleByte(), "01 Song.mp3"},
    NameCase{"a relative path", "..\\Album\\Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"a drive-relative path", "D:Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"a slash separates nothing", "Album/Song.mp3", CodePage::SingleByte(), "Album/Song.mp3"},
    NameCase{"a trailing separator leaves nothing", "C:\\Music\\", CodePage::SingleByte(), ""},
    NameCase{"a bare name is its own", "Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"an address keeps what follows its last colon", "http://host:8000/a.mp3", CodePage::SingleByte(), "8000/a.mp3"},
    NameCase{"blanks are kept", "C:\\ a b ", CodePage::SingleByte(), " a b "},
    NameCase{"a Shift_JIS trail byte is no separator", "C:\\\x95\\.mp3", CodePage::ShiftJis(), "\x95\\.mp3"},
    NameCase{"a Shift_JIS trail byte after a lone one", "C:\\x\x83\\\x95\\", CodePage::ShiftJis(), "x\x83\\\x95\\"},
    NameCase{"the same bytes in a single-byte page split", "C:\\\x95\\.mp3", CodePage::SingleByte(), ".mp3"},
    NameCase{"a byte outside the lead range splits", "C:\\\xA0\\b", CodePage::ShiftJis(), "b"},
    NameCase{"a GBK trail byte is no separator", "a\\\xD5\\", CodePage::Gbk(), "\xD5\\"},
    NameCase{"a Big5 trail byte is no separator", "a:\xA5\\b", CodePage::Big5(), "\xA5\\b"},
    NameCase{"a trail byte of value colon is no separator", "a\\\x81:b", CodePage::Uhc(), "\x81:b"},
    NameCase{"a lead byte at the end pairs with nothing", "a\\b\x81", CodePage::ShiftJis(), "b\x81"}), CaseName());

struct CharsetCase {
    const char* Says;
    const char* Charset;
    unsigned char Byte;
    bool IsLead;
};

class CharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, BringsItsLeadBytes)
{
    EXPECT_EQ(CodePage::OfCharset(GetParam().Charset).IsLeadByte(GetParam().Byte), GetParam().IsLead);
}

INSTANTIATE_TEST_SUITE_P(Locales, CharsetTest, testing::Values(
    CharsetCase{"UTF-8 has none", "UTF-8", 0xC3, false},
    CharsetCase{"Latin-1 has none", "ISO-8859-1", 0x81, false},
    CharsetCase{"ASCII has none", "ANSI_X3.4-1968", 0x81, false},
    CharsetCase{"Shift_JIS starts at 81", "SHIFT_JIS", 0x81, true},
    CharsetCase{"Shift_JIS has a gap at A0", "SHIFT_JIS", 0xA0, false},
    CharsetCase{"SJIS in small letters ends at FC", "sjis", 0xFC, true},
    CharsetCase{"GBK ends at FE", "GBK", 0xFE, true},
    CharsetCase{"GB18030 pairs like GBK", "GB18030", 0x81, true},
    CharsetCase{"EUC-KR stands for 949", "EUC-KR", 0xB0, true},
    CharsetCase{"Big5 has A4", "BIG5", 0xA4, true},
    CharsetCase{"Big5-HKSCS starts above 80", "BIG5-HKSCS", 0x80, false}), CaseName());

struct BackslashCase {
    const char* Says;
    std::string Path;
    CodePage Ansi;
    std::string Expected;
};

class AddBackslashTest : public testing::TestWithParam<BackslashCase> {};

TEST_P(AddBackslashTest, AddsOneUnlessTheLastCharacterIsOne)
{
    EXPECT_EQ(AddBackslash(GetParam().Path, GetParam().Ansi), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, AddBackslashTest, testing::Values(
    BackslashCase{"a folder gets one", "C:\\Music", CodePage::SingleByte(), "C:\\Music\\"},
    BackslashCase{"a folder with one keeps it alone", "C:\\Music\\", CodePage::SingleByte(), "C:\\Music\\"},
    BackslashCase{"a POSIX path gets one too", "/tmp/a", CodePage::SingleByte(), "/tmp/a\\"},
    BackslashCase{"an empty path stays empty", "", CodePage::SingleByte(), ""},
    BackslashCase{"a Shift_JIS character with trail byte 5C gets one", "C:\\\x95\\", CodePage::ShiftJis(), "C:\\\x95\\\\"},
    BackslashCase{"a GBK character with trail byte 5C gets one", "C:\\\xD4\\", CodePage::Gbk(), "C:\\\xD4\\\\"},
    BackslashCase{"a Big5 character with trail byte 5C gets one", "C:\\\xA5\\", CodePage::Big5(), "C:\\\xA5\\\\"},
    BackslashCase{"a real one after such a character stays alone", "C:\\\x95\\\\", CodePage::ShiftJis(), "C:\\\x95\\\\"},
    BackslashCase{"the same bytes in a single-byte page end in one", "C:\\\x95\\", CodePage::SingleByte(), "C:\\\x95\\"},
    BackslashCase{"pairs are counted from the start", "C:\\x\x83\\\x95\\", CodePage::ShiftJis(), "C:\\x\x83\\\x95\\\\"}), CaseName());

TEST(IndexTextTest, HasAtLeastTwoDigits)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {-5, "00"}, {-1, "00"}, {0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {99, "99"}, {100, "100"}, {12345, "12345"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(IndexText(n), text) << n;
}
