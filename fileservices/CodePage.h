#pragma once

#include <array>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

// The system's ANSI code page, as far as splitting 8-bit paths needs it:
// which bytes open a double-byte character, whose second byte may then take
// the value of a separator without being one; and how it writes the
// superscript digits that Windows takes in a device's name.
class CodePage {
public:
    using ByteRange = std::pair<unsigned char, unsigned char>;
    // "¹", "²" and "³" in the code page's bytes, each empty where it lacks it.
    using SuperscriptDigits = std::array<std::string, 3>;
    class Characters;

    CodePage() = default;
    explicit CodePage(std::initializer_list<ByteRange> leadRanges, SuperscriptDigits superscripts = {});

    bool IsLeadByte(unsigned char byte) const { return LeadBytes[byte]; }
    void SetLeadByte(unsigned char byte) { LeadBytes[byte] = AnyLeadByte = true; }

    // Some byte opens a double-byte character; where none does, every byte
    // is a character of its own.
    bool HasLeadBytes() const { return AnyLeadByte; }

    // The superscript digit 1, 2 or 3 that the bytes write alone; 0 for none.
    int SuperscriptDigit(std::string_view bytes) const;
    void SetSuperscriptDigits(SuperscriptDigits superscripts) { Superscripts = std::move(superscripts); }

    // The text's characters from its start, each as the view of its bytes: a
    // lead byte with the byte after it, any other byte alone, and so a lead
    // byte at the very end. Only a scan from the start tells a trail byte
    // from a lone byte of the same value, such as "\".
    Characters CharactersOf(std::string_view text) const;

    // The text's last character; empty for an empty text.
    std::string_view LastCharacter(std::string_view text) const;

    // The text's last character is a lead byte that has no second byte.
    bool EndsInLeadByte(std::string_view text) const;

    // The code pages the program knows by name. Only Windows-1252 has its
    // superscript digits here, since only Windows judges names by them.
    static CodePage SingleByte();
    static CodePage Windows1252();
    static CodePage ShiftJis(); // 932
    static CodePage Gbk();      // 936
    static CodePage Uhc();      // 949
    static CodePage Big5();     // 950

    // A locale's character set name ("UTF-8", "SHIFT_JIS", "GB18030", ...);
    // one without double-byte characters maps to SingleByte.
    static CodePage OfCharset(std::string_view charset);

private:
    std::array<bool, 256> LeadBytes{};
    bool AnyLeadByte = false;
    SuperscriptDigits Superscripts;
};

// A text's characters for a range-for.
class CodePage::Characters {
public:
    class Iterator {
    public:
        Iterator(const CodePage& page, std::string_view text)
            : Page(&page), At(text.data()), End(text.data() + text.size())
        {
        }

        std::string_view operator*() const { return std::string_view(At, Length()); }
        Iterator& operator++()
        {
            At += Length();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return At == End; }

    private:
        // Asked only before the end.
        size_t Length() const
        {
            if (Page->IsLeadByte(static_cast<unsigned char>(*At)) && At + 1 != End)
                return 2;
            return 1;
        }

        const CodePage* Page;
        const char* At;
        const char* End;
    };

    Characters(const CodePage& page, std::string_view text) : Page(page), Text(text) {}

    Iterator begin() const { return Iterator(Page, Text); }
    std::default_sentinel_t end() const { return {}; }

private:
    const CodePage& Page;
    std::string_view Text;
};

inline CodePage::Characters CodePage::CharactersOf(std::string_view text) const { return Characters(*this, text); }
