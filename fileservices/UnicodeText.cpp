// The Unicode forms of a playlist's text, the same on every system.

#include "fileservices/UnicodeText.h"

#include <iterator>

namespace {

// The well-formed UTF-8 sequences as the Unicode standard lists them (its
// table 3-7): the lead bytes, the length each opens, and the range its
// second byte must fall in, which rules out the overlong forms, the
// surrogates and what lies past U+10FFFF. Every later byte is 80 to BF.
struct Utf8Lead {
    unsigned char First, Last;
    size_t Length;
    unsigned char SecondLow, SecondHigh;
};
// The rows don't overlap, so a lead byte matches one at most; 80 to C1 and F5 to FF match none,
// and IsUtf8 refuses a text where one of them stands as a lead.
constexpr Utf8Lead Utf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
};

struct Utf8Sequence {
    size_t Length;
    bool WellFormed;
};

// The sequence that starts at the byte: a well-formed character, or else
// its maximal subpart, the longest start of a well-formed sequence there
// (at least the one byte), which the standard replaces as one.
Utf8Sequence Utf8SequenceAt(std::string_view bytes, size_t at)
{
    const unsigned char lead = bytes[at];
    if (lead < 0x80)
        return {1, true};
    const Utf8Lead* form = std::begin(Utf8Leads);
    while (form != std::end(Utf8Leads) && (lead < form->First || lead > form->Last))
        ++form;
    if (form == std::end(Utf8Leads))
        return {1, false};
    size_t length = 1;
    for (; length < form->Length && at + length < bytes.size(); ++length) {
        const unsigned char next = bytes[at + length];
        const unsigned char low = length == 1 ? form->SecondLow : 0x80;
        const unsigned char high = length == 1 ? form->SecondHigh : 0xBF;
        if (next < low || next > high)
            break;
    }
    return {length, length == form->Length};
}

// Windows-1252's characters for 80 to 9F, where it parts from Latin-1.
constexpr char16_t Windows1252High[] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// Windows1252ToUtf8 indexes the table with value - 0x80, which runs from 0 to 0x1F.
static_assert(std::size(Windows1252High) == 0x20);

constexpr char32_t ReplacementCharacter = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Checks nothing: the caller must pass no surrogate and nothing past U+10FFFF, or the bytes
// appended are not UTF-8.
void AppendUtf8(std::string& text, char32_t character)
{
    const auto continuation = [&](int shift) { text += static_cast<char>(0x80 | (character >> shift & 0x3F)); };
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | character >> 6);
        continuation(0);
    } else if (character < 0x10000) {
        // U+20AC comes here: E0 | 2 gives E2, then the continuations give 82 and AC.
        text += static_cast<char>(0xE0 | character >> 12);
        continuation(6);
        continuation(0);
    } else {
        text += static_cast<char>(0xF0 | character >> 18);
        continuation(12);
        continuation(6);
        continuation(0);
    }
}

} // namespace

bool IsUtf8(std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = Utf8SequenceAt(bytes, at);
        if (!sequence.WellFormed)
            return false;
        at += sequence.Length;
    }
    return true;
}

std::string Utf8WithIllFormedAs(std::string_view bytes, std::string_view replacement)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = Utf8SequenceAt(bytes, at);
        text.append(sequence.WellFormed ? bytes.substr(at, sequence.Length) : replacement);
        at += sequence.Length;
    }
    return text;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const unsigned char value = static_cast<unsigned char>(byte);
        // 80 gives the table's first entry, U+20AC, while E9 is outside its range and stays
        // U+00E9.
        AppendUtf8(text, value >= 0x80 && value < 0xA0 ? Windows1252High[value - 0x80] : value);
    }
    return text;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // Rounding down keeps the second byte that unit() reads inside the view.
    const size_t units = bytes.size() / 2;
    const auto unit = [&](size_t at) -> char32_t {
        const unsigned char first = bytes[2 * at], second = bytes[2 * at + 1];
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    std::string text;
    for (size_t at = 0; at < units && unit(at) != 0; ++at) {
        const char32_t character = unit(at);
        // The bound is tested before the next unit is read. D83D DE00 gives 10000 + (3D << 10) +
        // 200 = U+1F600, and the ++at there steps over the low half; a high surrogate without one
        // is replaced alone, and the unit after it is read on its own.
        if (IsHighSurrogate(character) && at + 1 < units && IsLowSurrogate(unit(at + 1)))
            AppendUtf8(text, 0x10000 + ((character - 0xD800) << 10) + (unit(++at) - 0xDC00));
        else
            AppendUtf8(text, IsHighSurrogate(character) || IsLowSurrogate(character) ? ReplacementCharacter : character);
    }
    return text;
}
