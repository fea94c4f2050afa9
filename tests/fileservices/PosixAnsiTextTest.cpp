#include "fileservices/AnsiText.h"

#include "tests/support/CaseName.h"
#include "tests/support/posix/ScopedLocale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<int> LeadBytes(const CodePage& codePage)
{
    std::vector<int> leadBytes;
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (codePage.IsLeadByte(static_cast<unsigned char>(byte)))
            leadBytes.push_back(byte);
    return leadBytes;
}

} // namespace

// The locale the environment names decides the system's 8-bit text: its
// lead bytes, whether it is UTF-8, and how "Mü 表" reads there and comes
// back; as a path, it is none where the locale lacks a character of it.
struct LocaleCase {
    const char* Says;
    const char* Locale; // null for none at all
    CodePage Ansi;
    bool Utf8;
    std::string Text;
    std::string Back;
};

class LocaleTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, GivesTheCodePageAndTheText)
{
    const ScopedLocale locale(GetParam().Locale);
    EXPECT_EQ(LeadBytes(SystemCodePage()), LeadBytes(GetParam().Ansi));
    EXPECT_EQ(SystemTextIsUtf8(), GetParam().Utf8);
    EXPECT_EQ(Utf8ToAnsi("Mü 表"), GetParam().Text);
    EXPECT_EQ(AnsiToUtf8(GetParam().Text), GetParam().Back);
    const auto path = Utf8ToAnsiPath("Mü 表");
    EXPECT_EQ(path, GetParam().Back == "Mü 表" ? std::optional(GetParam().Text) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, testing::Values(
    LocaleCase{"no locale at all takes UTF-8", nullptr, CodePage::SingleByte(), true, "Mü 表", "Mü 表"},
    LocaleCase{"the C locale takes UTF-8", "C", CodePage::SingleByte(), true, "Mü 表", "Mü 表"},
    LocaleCase{"the POSIX locale takes UTF-8", "POSIX", CodePage::SingleByte(), true, "Mü 表", "Mü 表"},
    LocaleCase{"a locale not installed leaves the C locale", "xx_XX.UTF-8", CodePage::SingleByte(), true, "Mü 表",
        "Mü 表"},
    LocaleCase{"a UTF-8 locale", "C.UTF-8", CodePage::SingleByte(), true, "Mü 表", "Mü 表"},
    LocaleCase{"Latin-1 lacks 表", "de_DE.ISO-8859-1", CodePage::SingleByte(), false, "M\xFC ?", "Mü ?"},
    LocaleCase{"Shift_JIS lacks ü and ends 表 in a backslash", "ja_JP.SJIS", CodePage::ShiftJis(), false, "M? \x95\\",
        "M? 表"},
    LocaleCase{"GBK has both", "zh_CN.GBK", CodePage::Gbk(), false, "M\xA8\xB9 \xB1\xED", "Mü 表"}), CaseName());

TEST(LocaleTest, ALoneLeadByteComesBackAsTheReplacementCharacter)
{
    const ScopedLocale locale("ja_JP.SJIS");
    EXPECT_EQ(AnsiToUtf8("a\x95"), "a\xEF\xBF\xBD");
}
