#pragma once

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

// The system's ANSI code page, as far as splitting 8-bit paths needs it:
// which bytes open a double-byte character, whose second byte may then take
// the value of "\" or ":" without being one.
class CodePage {
public:
    using ByteRange = std::pair<unsigned char, unsigned char>;

    CodePage() = default;
    explicit CodePage(std::initializer_list<ByteRange> leadRanges);

    bool IsLeadByte(unsigned char byte) const { return LeadBytes[byte]; }
    void SetLeadByte(unsigned char byte) { LeadBytes[byte] = true; }

    // The text's last byte opens a double-byte character that has no second byte.
    bool EndsInLeadByte(std::string_view text) const;

    // The code pages the program knows by name.
    static CodePage SingleByte();
    static CodePage ShiftJis(); // 932
    static CodePage Gbk();      // 936
    static CodePage Uhc();      // 949
    static CodePage Big5();     // 950

    // A locale's character set name ("UTF-8", "SHIFT_JIS", "GB18030", ...);
    // one without double-byte characters maps to SingleByte.
    static CodePage OfCharset(std::string_view charset);

private:
    std::array<bool, 256> LeadBytes{};
};
