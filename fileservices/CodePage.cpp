/*
 * Splits 8-bit text into characters by a table of lead bytes, which the constructor fills and
 * CharactersOf consults on each scan. OfCharset chooses the table from a charset name; a name it
 * does not know gets one without lead bytes.
 */
#include "fileservices/CodePage.h"

#include <cctype>
#include <string>

CodePage::CodePage(std::initializer_list<ByteRange> leadRanges, SuperscriptDigits superscripts)
    : Superscripts(std::move(superscripts))
{
    // An int counts here, since an unsigned char would wrap at 0xFF and never pass a range ending
    // there.
    for (auto [first, last] : leadRanges)
        for (int byte = first; byte <= last; ++byte)
            SetLeadByte(static_cast<unsigned char>(byte));
}

int CodePage::SuperscriptDigit(std::string_view bytes) const
{
    // A digit that the page lacks is stored empty, so without the emptiness test an empty text
    // would match it.
    for (size_t digit = 0; digit < Superscripts.size(); ++digit)
        if (!bytes.empty() && bytes == Superscripts[digit])
            return static_cast<int>(digit) + 1;
    return 0;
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
    // A pair is two bytes long, so a lead byte alone can only be an unpaired one at the end: under
    // Shift-JIS, 83 83 gives false and 83 83 83 true.
    const std::string_view last = LastCharacter(text);
    return last.size() == 1 && IsLeadByte(static_cast<unsigned char>(last[0]));
}

CodePage CodePage::SingleByte() { return CodePage(); }
CodePage CodePage::Windows1252() { return CodePage({}, {"\xB9", "\xB2", "\xB3"}); }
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
    // UTF-8 lands here: the bytes of its multi-byte characters are all 0x80 or more, so none
    // passes for a separator.
    return SingleByte();
}
