/*
 * Checks which byte values count as the first of a two-byte character in the code page picked by a
 * charset name; each row asks about one byte of one charset.
 */
#include "fileservices/CodePage.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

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

// 0xC3 opens a two-byte sequence in UTF-8 and is still expected to be no lead byte. 0x81 is one in
// SHIFT_JIS and none in ISO-8859-1, so an answer that ignored the charset would fail a row.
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
