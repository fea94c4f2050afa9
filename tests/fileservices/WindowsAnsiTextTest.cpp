#include "fileservices/AnsiText.h"
#include "fileservices/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

// The lead bytes the program knows by name agree with the system's, and
// the system's own code page, where it is one of them, is read as that one.
TEST(WindowsCodePageTest, NamedPagesAgreeWithTheSystem)
{
    const std::pair<UINT, CodePage> pages[] = {{932, CodePage::ShiftJis()}, {936, CodePage::Gbk()},
        {949, CodePage::Uhc()}, {950, CodePage::Big5()}, {1252, CodePage::SingleByte()}};
    const CodePage system = SystemCodePage();
    for (const auto& [number, named] : pages)
        for (int byte = 0; byte <= 0xFF; ++byte) {
            const unsigned char b = static_cast<unsigned char>(byte);
            EXPECT_EQ(named.IsLeadByte(b), bool(IsDBCSLeadByteEx(number, b))) << "code page " << number << ", byte " << byte;
            if (number == GetACP()) {
                EXPECT_EQ(system.IsLeadByte(b), named.IsLeadByte(b)) << "the system's code page, byte " << byte;
            }
        }
}

// Windows takes "COM¹" for a port wherever the code page has "¹": the
// system's code page spells the superscript digits as the system converts
// them, and Windows-1252 by name as the system does.
TEST(WindowsCodePageTest, SpellsTheSuperscriptDigitsAsTheSystemDoes)
{
    const CodePage system = SystemCodePage();
    const std::string superscripts[] = {"¹", "²", "³"};
    for (int digit = 1; digit <= 3; ++digit) {
        const std::string ansi = Utf8ToAnsi(superscripts[digit - 1]);
        EXPECT_EQ(system.SuperscriptDigit(ansi), ansi == "?" ? 0 : digit) << digit;
        const std::string in1252 = Narrowed(1252, Widened(superscripts[digit - 1], CP_UTF8));
        EXPECT_EQ(CodePage::Windows1252().SuperscriptDigit(in1252), digit);
    }
}

// A UTF-8 text in the system's code page and back; what the code page
// lacks becomes "?". Each run of the suite checks the row of its own.
TEST(WindowsCodePageTest, ConvertsBetweenUtf8AndTheSystemsCodePage)
{
    struct Row {
        UINT CodePage;
        std::string Utf8;
        std::string Ansi;
        std::string Back;
    };
    const Row rows[] = {
        {0, "a.mp3", "a.mp3", "a.mp3"},
        {1252, "Mü 表", "M\xFC ?", "Mü ?"},
        {1252, "Ｔｒｉｐ", "????", "????"},
        {932, "a 表", "a \x95\\", "a 表"},
    };
    for (const auto& row : rows)
        if (row.CodePage == 0 || row.CodePage == GetACP()) {
            EXPECT_EQ(Utf8ToAnsi(row.Utf8), row.Ansi) << row.Utf8;
            EXPECT_EQ(AnsiToUtf8(row.Ansi), row.Back) << row.Utf8;
        }
}

// A path converts only where the code page holds each of its characters,
// for best fit would put a look-alike that it has in the place of one it
// lacks: "．．＼Trip" would be "..\Trip", the folder's sibling.
TEST(WindowsCodePageTest, APathTheCodePageCantHoldIsNone)
{
    struct Row {
        UINT CodePage;
        std::string Utf8;
        std::optional<std::string> Ansi;
    };
    const Row rows[] = {
        {0, "C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        {0, "\U0001F3B5.mp3", std::nullopt},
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
            EXPECT_EQ(Utf8ToAnsiPath(row.Utf8), row.Ansi) << row.Utf8;
        }
}
