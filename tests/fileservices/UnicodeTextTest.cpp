/*
 * Checks four text conversions against tables of byte sequences: the test for well-formed UTF-8,
 * Windows-1252 to UTF-8, UTF-16 to UTF-8, and the composed and decomposed normal forms. Each has a
 * row struct, a fixture that takes such a row as its parameter, one test body that compares the
 * function's result with the row's expectation, and a table of rows, so a new case is a new row.
 * On Windows, the 1252 conversion is also compared with the system's for each byte value. The
 * tests share no state and can run in any order.
 */
#include "fileservices/UnicodeText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "fileservices/windows/WideText.h"
#endif

#include <optional>
#include <string>

using namespace std::string_literals;

struct Utf8Case {
    const char* Says;
    // A std::string, so that a row can hold zero bytes. Such a row needs the s suffix: without it
    // "01 - Song\0.mp3" would end at its zero and test nine bytes of plain ASCII.
    std::string Bytes;
    bool IsUtf8;
};

class IsUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(IsUtf8Test, TellsWellFormedUtf8)
{
    EXPECT_EQ(IsUtf8(GetParam().Bytes), GetParam().IsUtf8);
}

// Several rows sit right at a limit. ED 9F BF is U+D7FF and passes, while ED A0 80 would be
// U+D800, the first surrogate. E0 9F BF would be U+07FF, which fits in two bytes, and F0 8F BF BF
// would be U+FFFF, which fits in three. The literal "\xE8\xA1" "A" is split because a hex escape
// takes every hex digit that follows, the A included.
INSTANTIATE_TEST_SUITE_P(Bytes, IsUtf8Test, testing::Values(
    Utf8Case{"an empty text is", "", true},
    Utf8Case{"ASCII is, zero byte and all", "01 - Song\0.mp3"s, true},
    Utf8Case{"two-byte é is", "Caf\xC3\xA9", true},
    Utf8Case{"three-byte 表 is", "\xE8\xA1\xA8", true},
    Utf8Case{"a four-byte character is", "\xF0\x9F\x8E\xB5.mp3", true},
    Utf8Case{"U+D7FF just below the surrogates is", "\xED\x9F\xBF", true},
    Utf8Case{"U+10FFFF, the last character, is", "\xF4\x8F\xBF\xBF", true},
    Utf8Case{"Windows-1252's é is not", "Caf\xE9", false},
    Utf8Case{"a continuation byte alone is not", "\x80", false},
    Utf8Case{"the overlong zero C0 80 is not", "\xC0\x80", false},
    Utf8Case{"an overlong two-byte form with C1 is not", "\xC1\xBF", false},
    Utf8Case{"an overlong three-byte form is not", "\xE0\x9F\xBF", false},
    Utf8Case{"an overlong four-byte form is not", "\xF0\x8F\xBF\xBF", false},
    Utf8Case{"the surrogate ED A0 80 is not", "\xED\xA0\x80", false},
    Utf8Case{"the last surrogate ED BF BF is not", "\xED\xBF\xBF", false},
    Utf8Case{"F4 90 80 80 past U+10FFFF is not", "\xF4\x90\x80\x80", false},
    Utf8Case{"the lead byte F5 is not", "\xF5\x80\x80\x80", false},
    Utf8Case{"a two-byte character cut at the end is not", "Caf\xC3", false},
    Utf8Case{"a three-byte character cut short is not", "\xE8\xA1.mp3", false},
    Utf8Case{"a four-byte character cut at the end is not", "\xF0\x9F\x8E", false},
    Utf8Case{"a third byte that is no continuation is not", "\xE8\xA1" "A", false}), CaseName());

struct Windows1252Case {
    const char* Says;
    std::string Bytes;
    std::string Utf8;
};

class Windows1252Test : public testing::TestWithParam<Windows1252Case> {};

TEST_P(Windows1252Test, ReadsTheBytesAsUtf8)
{
    EXPECT_EQ(Windows1252ToUtf8(GetParam().Bytes), GetParam().Utf8);
}

// The expected texts are mostly written as characters, so the compiler must read this source and
// encode its narrow literals as UTF-8. The last row shows that nothing is guessed from the
// content: C3 A9 becomes the two characters Ã and ©, although it is also a valid é.
INSTANTIATE_TEST_SUITE_P(Bytes, Windows1252Test, testing::Values(
    Windows1252Case{"ASCII stays as it is", "01 - Song\0.mp3"s, "01 - Song\0.mp3"s},
    Windows1252Case{"80 is the euro sign", "\x80", "€"},
    Windows1252Case{"9F is Y with diaeresis", "\x9F", "Ÿ"},
    Windows1252Case{"E9 is e with acute, as in Latin-1", "Caf\xE9", "Café"},
    Windows1252Case{"A0 is the no-break space and FF y with diaeresis", "\xA0\xFF", "\xC2\xA0ÿ"},
    Windows1252Case{"the undefined bytes are their C1 controls", "\x81\x8D\x8F\x90\x9D",
        "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    Windows1252Case{"a line of an old ANSI list", "Caf\xE9 \x96 Ol\xE9 \x93" "Live\x94.mp3", "Café – Olé “Live”.mp3"},
    Windows1252Case{"UTF-8 read as 1252 is read byte by byte", "Caf\xC3\xA9", "CafÃ©"}), CaseName());

#ifdef _WIN32
// The system's own table of code page 1252, byte for byte.
TEST(Windows1252Test, ReadsEveryByteAsWindowsDoes)
{
    // The counter is an int because an unsigned char would wrap from FF to 0 and the loop would
    // never end.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        // The expected value goes from 1252 to UTF-16 and from there to UTF-8.
        EXPECT_EQ(Windows1252ToUtf8(one), Narrowed(CP_UTF8, Widened(one, 1252))) << "byte " << byte;
    }
}
#endif

struct Utf16Case {
    const char* Says;
    std::string Bytes;
    // The caller states the byte order; no row starts with a byte order mark.
    bool BigEndian;
    std::string Utf8;
};

class Utf16Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Test, ReadsTheTextAsUtf8)
{
    EXPECT_EQ(Utf16ToUtf8(GetParam().Bytes, GetParam().BigEndian), GetParam().Utf8);
}

// A pair is worked out like this: 3C D8 B5 DF in little endian is D83C DFB5, and 10000 + (3C <<
// 10) + 3B5 in hex gives U+1F3B5. After an unpaired high surrogate the next unit is still read for
// itself, so D83C 0041 gives U+FFFD and then A. Only a whole zero unit ends the text: the bytes 00
// 01 are U+0100, or C4 80 in UTF-8.
INSTANTIATE_TEST_SUITE_P(Bytes, Utf16Test, testing::Values(
    Utf16Case{"an empty text is empty", "", false, ""},
    Utf16Case{"little endian", "C\0a\0f\0\xE9\0 \0h\x88"s, false, "Café 表"},
    Utf16Case{"big endian", "\0C\0a\0f\0\xE9\0 \x88h"s, true, "Café 表"},
    Utf16Case{"a surrogate pair little endian", "\x3C\xD8\xB5\xDF.\0"s, false, "\U0001F3B5."},
    Utf16Case{"a surrogate pair big endian", "\xD8\x3C\xDF\xB5\0."s, true, "\U0001F3B5."},
    Utf16Case{"a high surrogate before a letter is the replacement character", "\x3C\xD8" "A\0"s, false, "\uFFFD" "A"},
    Utf16Case{"a low surrogate alone is the replacement character", "A\0\xB5\xDF"s, false, "A\uFFFD"},
    Utf16Case{"a high surrogate at the end is the replacement character", "\0A\xD8\x3C"s, true, "A\uFFFD"},
    Utf16Case{"two high surrogates are two replacement characters", "\xD8\x3C\xD8\x3C\xDF\xB5"s, true,
        "\uFFFD\U0001F3B5"},
    Utf16Case{"a zero character ends the text", "a\0\0\0b\0"s, false, "a"},
    Utf16Case{"a zero character after a high surrogate ends it", "\x3C\xD8\0\0b\0"s, false, "\uFFFD"},
    Utf16Case{"a zero byte of a character ends nothing", "\0\x01"s, false, "\xC4\x80"},
    Utf16Case{"an odd byte at the end is dropped", "a\0b"s, false, "a"}), CaseName());

struct NormalCase {
    const char* Says;
    std::string Text;
    NormalForm Form;
    // No value means that the text was not valid UTF-8, which differs from an empty result: ""
    // gives "".
    std::optional<std::string> Normal;
};

class NormalizedTest : public testing::TestWithParam<NormalCase> {};

TEST_P(NormalizedTest, GivesTheNormalForm)
{
    EXPECT_EQ(Normalized(GetParam().Text, GetParam().Form), GetParam().Normal);
}

// The é in these literals must stay the single character U+00E9; an editor that saved it
// decomposed would change what the rows test. Decomposed texts are spelled as bytes for that
// reason. In the canonical order the dot below (CC A3) comes before the acute (CC 81), so a + CC
// 81 + CC A3 composes to U+1EA1, which is E1 BA A1, with the acute left after it.
INSTANTIATE_TEST_SUITE_P(Texts, NormalizedTest, testing::Values(
    NormalCase{"composed Café stays composed", "Café.mp3", NormalForm::Composed, "Café.mp3"},
    NormalCase{"composed Café decomposes into e and the acute accent", "Café.mp3", NormalForm::Decomposed,
        "Cafe\xCC\x81.mp3"},
    NormalCase{"decomposed Café as macOS writes it composes", "Cafe\xCC\x81.mp3", NormalForm::Composed, "Café.mp3"},
    NormalCase{"decomposed Café stays decomposed", "Cafe\xCC\x81.mp3", NormalForm::Decomposed, "Cafe\xCC\x81.mp3"},
    NormalCase{"a Hangul syllable decomposes into its letters", "한", NormalForm::Decomposed,
        "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"},
    NormalCase{"Hangul letters compose into their syllable", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB",
        NormalForm::Composed, "한"},
    NormalCase{"accents decompose in their canonical order", "a\xCC\x81\xCC\xA3", NormalForm::Decomposed,
        "a\xCC\xA3\xCC\x81"},
    NormalCase{"accents compose in their canonical order", "a\xCC\x81\xCC\xA3", NormalForm::Composed,
        "\xE1\xBA\xA1\xCC\x81"},
    NormalCase{"the angstrom sign composes into the letter", "\xE2\x84\xAB", NormalForm::Composed, "Å"},
    NormalCase{"ASCII stays as it is composed", "01 - Song.mp3", NormalForm::Composed, "01 - Song.mp3"},
    NormalCase{"ASCII stays as it is decomposed", "01 - Song.mp3", NormalForm::Decomposed, "01 - Song.mp3"},
    NormalCase{"an empty text stays empty", "", NormalForm::Composed, ""},
    NormalCase{"Windows-1252 bytes are no UTF-8 and give none", "Caf\xE9", NormalForm::Composed, std::nullopt},
    NormalCase{"an encoded surrogate gives none", "\xED\xA0\x80", NormalForm::Decomposed, std::nullopt}), CaseName());
