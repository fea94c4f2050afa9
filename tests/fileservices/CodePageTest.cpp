#include "fileservices/CodePage.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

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

struct BareNameCase {
    const char* Says;
    std::string Name;
    CodePage Ansi;
    bool IsBare;
};

class IsBareNameTest : public testing::TestWithParam<BareNameCase> {};

TEST_P(IsBareNameTest, TellsANameThatStaysInItsFolder)
{
    EXPECT_EQ(IsBareName(GetParam().Name, GetParam().Ansi), GetParam().IsBare);
}

INSTANTIATE_TEST_SUITE_P(Names, IsBareNameTest, testing::Values(
    BareNameCase{"a file's name", "01 - Song.mp3", CodePage::SingleByte(), true},
    BareNameCase{"dots that name neither folder", "...", CodePage::SingleByte(), true},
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
