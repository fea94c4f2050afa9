#include "fileservices/CodePage.h"

#include <cctype>
#include <string>

CodePage::CodePage(std::initializer_list<ByteRange> leadRanges)
{
    for (auto [first, last] : leadRanges)
        for (int byte = first; byte <= last; ++byte)
            LeadBytes[byte] = true;
}

std::string_view CodePage::LastCharacter(std::string_view text) const
{
    std::string_view last;
    for (std::string_view character : CharactersOf(text))
        last = character;
    return last;
}

bool CodePage::EndsInLeadByte(std::string_view text) const
{
    const std::string_view last = LastCharacter(text);
    return last.size() == 1 && IsLeadByte(static_cast<unsigned char>(last[0]));
}

CodePage CodePage::SingleByte() { return CodePage(); }
CodePage CodePage::ShiftJis() { return CodePage({{0x81, 0x9F}, {0xE0, 0xFC}}); }
CodePage CodePage::Gbk() { return CodePage({{0x81, 0xFE}}); }
CodePage CodePage::Uhc() { return CodePage({{0x81, 0xFE}}); }
CodePage CodePage::Big5() { return CodePage({{0x81, 0xFE}}); }

CodePage CodePage::OfCharset(std::string_view charset)
{
    // Compare names without case, "-" or "_": "Shift_JIS", "SJIS", "cp932" ...
    std::string key;
    for (char c : charset)
        if (c != '-' && c != '_')
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    if (key == "SHIFTJIS" || key == "SJIS" || key == "CP932" || key == "WINDOWS31J" || key == "MSKANJI")
        return ShiftJis();
    // GB18030's four-byte characters pair up as two lead-trail pairs whose
    // second bytes are digits, so the GBK rule splits them correctly too.
    if (key == "GBK" || key == "CP936" || key == "GB18030")
        return Gbk();
    if (key == "EUCKR" || key == "CP949" || key == "UHC")
        return Uhc();
    if (key == "BIG5" || key == "BIG5HKSCS" || key == "CP950")
        return Big5();
    return SingleByte();
}

bool IsBareName(std::string_view name, const CodePage& codePage)
{
    if (name.empty() || name == "." || name == ".." || name.find(PosixSeparator) != std::string_view::npos)
        return false;
    // Only a byte of the value of "\" or ":" needs the code page to tell.
    if (name.find(WindowsSeparator) == std::string_view::npos && name.find(DriveSeparator) == std::string_view::npos)
        return true;
    for (std::string_view character : codePage.CharactersOf(name))
        if (IsFolderSeparator(character))
            return false;
    return true;
}
