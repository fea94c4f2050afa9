#include "core/PortableName.h"

#include "fileservices/AnsiText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct CopyNameCase {
    const char* Says;
    std::string Name;
    std::string Copy;
    bool Utf8 = true; // the system's text
};

class CopyNameTest : public testing::TestWithParam<CopyNameCase> {};

TEST_P(CopyNameTest, IsANameFatExfatAndWindowsHold)
{
    EXPECT_EQ(CopyName(7, GetParam().Name, 2, CodePage::SingleByte(), GetParam().Utf8), GetParam().Copy);
}

const std::string Long(300, 'n');
// The longest name allowed: 5 characters of number and 250 of name make 255. The table below uses
// it while statics are initialised, so it must stay above.
const std::string Longest = "07 - " + std::string(250, 'n');

INSTANTIATE_TEST_SUITE_P(Names, CopyNameTest, testing::Values(
    CopyNameCase{"a name they hold", "Song.mp3", "07 - Song.mp3"},
    CopyNameCase{"each character they refuse", "a:b*c?d\"e<f>g|h\\.mp3", "07 - a_b_c_d_e_f_g_h_.mp3"},
    CopyNameCase{"a control character", "a\tb\x01.mp3", "07 - a_b_.mp3"},
    CopyNameCase{"dots and blanks at the end", "Song. .", "07 - Song___"},
    CopyNameCase{"dots and blanks inside", "A. B .mp3", "07 - A. B .mp3"},
    CopyNameCase{"the longest", std::string(250, 'n'), Longest},
    CopyNameCase{"one too long, shortened with its extension", Long + ".mp3", Longest.substr(0, 251) + ".mp3"},
    CopyNameCase{"too long, with an extension as long", "a." + Long, ("07 - a." + Long).substr(0, 255)},
    CopyNameCase{"too long, without an extension", Long, Longest},
    CopyNameCase{"too long, cut at a dot", std::string(248, 'n') + ". " + Long, Longest.substr(0, 253) + "__"},
    CopyNameCase{"a Latin-1 byte", "Caf\xE9.mp3", "07 - Caf_.mp3"},
    CopyNameCase{"an encoded surrogate, its bytes each", "Sur\xED\xA0\x80.mp3", "07 - Sur___.mp3"},
    CopyNameCase{"an overlong slash, its bytes each", "a\xC0\xAF.mp3", "07 - a__.mp3"},
    CopyNameCase{"a character cut short at the end, once", "Song.mp\xE2\x82", "07 - Song.mp_"},
    CopyNameCase{"letters of two, three and four bytes", "Caf\xC3\xA9 \xE8\xA1\xA8 \xF0\x9F\x8E\xB5.mp3",
        "07 - Caf\xC3\xA9 \xE8\xA1\xA8 \xF0\x9F\x8E\xB5.mp3"},
    CopyNameCase{"too long in Latin-1 bytes", std::string(300, '\xE9') + ".mp3",
        "07 - " + std::string(246, '_') + ".mp3"},
    CopyNameCase{"a Latin-1 byte where the system's text is Latin-1", "Caf\xE9.mp3", "07 - Caf\xE9.mp3", false}),
    CaseName());

// A target that takes fewer bytes in a name than FAT's 255 UTF-16 units
// (ext4's 255 bytes, where a letter takes two or three) shortens it to its
// own, between characters, its extension kept.
TEST(CopyNameTest, IsShortenedToTheTargetsLongestNameInBytes)
{
    std::string name;
    for (int letter = 0; letter < 60; ++letter)
        name += "\xC3\xA9"; // é, two bytes and one unit
    name += ".mp3";
    const std::string copy = CopyName(7, name, 2, CodePage::SingleByte(), true, 100);
    EXPECT_EQ(copy, "07 - " + name.substr(0, 90) + ".mp3");
    EXPECT_EQ(CopyName(7, name, 2, CodePage::SingleByte(), true), "07 - " + name) << "FAT takes 124 units";
    EXPECT_EQ(CopyName(7, std::string(120, 'n'), 2, CodePage::SingleByte(), true, 100), "07 - " + std::string(95, 'n'));
}

// UTF-16 counts a character beyond the basic plane twice, which only UTF-8
// holds, and any other once; a name is cut between characters.
TEST(CopyNameUnitsTest, CountsUtf16UnitsOfTheSystemsText)
{
    const bool utf8 = SystemTextIsUtf8();
    const CodePage codePage = utf8 ? CodePage::SingleByte() : CodePage::ShiftJis();
    // é and 𝄞 in UTF-8; あ, and ソ whose second byte is "\", in Shift_JIS.
    const std::vector<std::pair<std::string, size_t>> characters = utf8
        ? std::vector<std::pair<std::string, size_t>>{{"\xC3\xA9", 246}, {"\xF0\x9D\x84\x9E", 123}}
        : std::vector<std::pair<std::string, size_t>>{{"\x82\xA0", 246}, {"\x83\x5C", 246}};
    for (const auto& [character, kept] : characters) {
        std::string name, shortened;
        for (int i = 0; i < 300; ++i)
            name += character;
        for (size_t i = 0; i < kept; ++i)
            shortened += character;
        EXPECT_EQ(CopyName(1, name + ".mp3", 2, codePage, utf8), "01 - " + shortened + ".mp3") << character;
    }
}
