#include "fileservices/AnsiText.h"
#include "fileservices/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

// The lead bytes the program knows by name agree with the system's, and
// the 8-bit code page, where it is one of them, is read as that one.
TEST(WindowsCodePageTest, NamedPagesAgreeWithTheSystem)
{
    const std::pair<UINT, CodePage> pages[] = {{932, CodePage::ShiftJis()}, {936, CodePage::Gbk()},
        {949, CodePage::Uhc()}, {950, CodePage::Big5()}, {1252, CodePage::SingleByte()}};
    const CodePage system = EightBitCodePage();
    for (const auto& [number, named] : pages)
        for (int byte = 0; byte <= 0xFF; ++byte) {
            const unsigned char b = static_cast<unsigned char>(byte);
            EXPECT_EQ(named.IsLeadByte(b), bool(IsDBCSLeadByteEx(number, b))) << "code page " << number << ", byte " << byte;
            if (number == GetACP()) {
                EXPECT_EQ(system.IsLeadByte(b), named.IsLeadByte(b)) << "the system's code page, byte " << byte;
            }
        }
}

// Windows takes "COM¹" for a port wherever the code page has "¹": the 8-bit
// code page spells the superscript digits as the system converts them, and
// Windows-1252 by name as the system does. The system's text, UTF-8, holds
// them all.
TEST(WindowsCodePageTest, SpellsTheSuperscriptDigitsAsTheSystemDoes)
{
    const CodePage eightBit = EightBitCodePage();
    const std::string superscripts[] = {"¹", "²", "³"};
    for (int digit = 1; digit <= 3; ++digit) {
        const auto ansi = SystemToEightBit(superscripts[digit - 1]);
        EXPECT_EQ(ansi ? eightBit.SuperscriptDigit(*ansi) : 0, ansi ? digit : 0) << digit;
        EXPECT_EQ(SystemCodePage().SuperscriptDigit(superscripts[digit - 1]), digit);
        const std::string in1252 = Narrowed(1252, Widened(superscripts[digit - 1], CP_UTF8));
        EXPECT_EQ(CodePage::Windows1252().SuperscriptDigit(in1252), digit);
    }
}

// The system's text is UTF-8: the window's text and the command's arguments
// reach the run as they are, every character of them.
TEST(WindowsCodePageTest, TheSystemsTextIsUtf8)
{
    EXPECT_TRUE(SystemTextIsUtf8());
    for (const std::string text : {"a.mp3", "Mü 表", "Ｔｒｉｐ", "\U0001F3B5.mp3"}) {
        EXPECT_EQ(Utf8ToAnsi(text), text);
        EXPECT_EQ(AnsiToUtf8(text), text);
        EXPECT_EQ(Utf8ToAnsiPath(text), text);
    }
    EXPECT_EQ(WideToAnsiPath(L"Caf\u00E9 \U0001F3B5"), "Café \U0001F3B5");
    EXPECT_EQ(WideToAnsiPath(std::wstring(L"a\xD800") + L"b"), std::nullopt);
    EXPECT_EQ(WideToAnsiPath(std::wstring(L"a\xDC00")), std::nullopt);
}

// A text of the system converts to the 8-bit code page, as a log of an
// 8-bit list is written, only where the code page holds each of its
// characters, for best fit would put a look-alike that it has in the place
// of one it lacks: "．．＼Trip" would be "..\Trip", the folder's sibling.
// An 8-bit text converts back only where each byte is a character there.
// Each run of the suite checks the rows of its own code page.
TEST(WindowsCodePageTest, ConvertsExactlyBetweenTheSystemsTextAndTheCodePage)
{
    struct Row {
        UINT CodePage;
        std::string Utf8;
        std::optional<std::string> Ansi;
    };
    const Row rows[] = {
        {0, "C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        {0, "\U0001F3B5.mp3", std::nullopt},
        {0, "caf\xFF", std::nullopt},
        {1252, "Café", "Caf\xE9"},
        {1252, "．．＼Trip", std::nullopt},
        {1252, "Ｔｒｉｐ", std::nullopt},
        {1252, "∕etc", std::nullopt},
        {1252, "表", std::nullopt},
        {932, "表", "\x95\\"},
        {932, "．．＼Trip", "\x81\x44\x81\x44\x81\x5FTrip"},
        {932, "..¥Trip", std::nullopt},
        {932, "é", std::nullopt},
    };
    for (const auto& row : rows)
        if (row.CodePage == 0 || row.CodePage == GetACP()) {
            EXPECT_EQ(SystemToEightBit(row.Utf8), row.Ansi) << row.Utf8;
            if (row.Ansi) {
                EXPECT_EQ(EightBitToSystem(*row.Ansi), row.Utf8) << row.Utf8;
            }
        }
    // A lead byte with no second byte is no character of Shift_JIS.
    if (GetACP() == 932) {
        EXPECT_EQ(EightBitToSystem("a\x95"), std::nullopt);
    }
}
