#include "fileservices/AnsiText.h"

#include <gtest/gtest.h>

#include <windows.h>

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
        {932, "a 表", "a \x95\\", "a 表"},
    };
    for (const auto& row : rows)
        if (row.CodePage == 0 || row.CodePage == GetACP()) {
            EXPECT_EQ(Utf8ToAnsi(row.Utf8), row.Ansi) << row.Utf8;
            EXPECT_EQ(AnsiToUtf8(row.Ansi), row.Back) << row.Utf8;
        }
}
