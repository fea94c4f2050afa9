/*
 * Builds the numbered names that files get, and finds such numbers again at the front of a name.
 * Writing goes in two steps: the length of the number is worked out first, then its digits are
 * filled in from the right into a text already long enough. Reading back accepts the default
 * separator beside the one given, and SeparatorFault rejects separators that would blur where a
 * number ends.
 */
#include "core/IndexText.h"

#include "core/ToolsUnt.h"
#include "fileservices/PathNames.h"
#include "fileservices/UnicodeText.h"

#include <algorithm>

namespace {

// The number's digits, behind as many zeros as the digits ask for, written
// from `end` backwards into a text made long enough (IndexLength).
void WriteIndex(char* end, int n, size_t length)
{
    // A number below zero is written as zeros, the same rule by which IndexLength measures it; the
    // two must agree or digits would be lost.
    unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
    for (size_t written = 0; written < length; ++written, value /= 10)
        *--end = static_cast<char>('0' + value % 10);
}

size_t IndexLength(int n, int digits)
{
    // Starts at one, so that 0 still gets a digit. The digits asked for are a minimum: 7 with 3
    // digits takes three places, "007", and 123 with 2 digits keeps all three.
    size_t length = 1;
    for (unsigned value = n < 0 ? 0u : static_cast<unsigned>(n); value >= 10; value /= 10)
        ++length;
    return std::max(length, static_cast<size_t>(std::max(digits, 0)));
}

} // namespace

// Both are written in place, with no text in between: a run makes two an entry.
std::string IndexText(int n, int digits)
{
    std::string text(IndexLength(n, digits), '0');
    WriteIndex(text.data() + text.size(), n, text.size());
    return text;
}

std::string NumberedName(int index, std::string_view name, int digits, std::string_view separator)
{
    std::string numbered;
    WriteNumberedName(numbered, index, name, digits, separator);
    return numbered;
}

void WriteNumberedName(std::string& numbered, int index, std::string_view name, int digits, std::string_view separator)
{
    const size_t length = IndexLength(index, digits);
    // The text keeps its room when it shrinks, so that repeated calls seldom allocate. The name
    // and separator must not be views into it, as they are copied only after this.
    numbered.resize(length + separator.size() + name.size());
    WriteIndex(numbered.data() + length, index, length);
    std::copy(name.begin(), name.end(), std::copy(separator.begin(), separator.end(), numbered.data() + length));
}

bool IsDefaultForm(int digits, std::string_view separator)
{
    // A count of 0, which stands for the digits of the playlist's count, is not the default form
    // here: the caller has to resolve it first.
    return digits >= FewestDigits && separator == NumberSeparator;
}

std::string SeparatorFault(std::string_view separator)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (separator.empty())
        return "it is empty";
    if (separator.size() > LongestSeparator)
        return "it is longer than " + std::to_string(LongestSeparator) + " bytes";
    if (isDigit(separator.front()) || isDigit(separator.back()))
        return "it begins or ends with a digit, which would join the number";
    // Has to pass before the loop, which reads the byte after a 0xC2 without checking that there
    // is one.
    if (!IsUtf8(separator))
        return "it is not UTF-8 text";
    for (size_t at = 0; at < separator.size(); ++at) {
        const char c = separator[at];
        const auto byte = static_cast<unsigned char>(c);
        // DEL and U+0080 to U+009F ("\xC2\x80" to "\xC2\x9F") are controls too;
        // UTF-8 has a byte after "\xC2".
        const bool control
            = byte < ' ' || byte == 0x7F || (byte == 0xC2 && static_cast<unsigned char>(separator[at + 1]) < 0xA0);
        if (c == '/' || c == '\\')
            return "it holds a path separator";
        if (control)
            return "it holds a control character";
        if (IsRefusedInWindowsNames(std::string_view(&c, 1)))
            return "it holds a character that Windows names can't hold (<>:\"|?*)";
    }
    return {};
}

int DigitsOfCount(size_t count)
{
    // 5 entries give 2 digits, 1000 give 4, and a count of ten digits is held to 9.
    return std::clamp(static_cast<int>(std::to_string(count).size()), FewestDigits, MostDigits);
}

size_t NumberPrefixLength(std::string_view name, std::string_view separator, int fewest)
{
    // The comparison is turned round, so the "smallest" is the longer one. It must be tried first:
    // with " " as the separator, "01 - Song.mp3" would otherwise lose only "01 " and keep "-
    // Song.mp3".
    const auto [longer, shorter] = std::minmax(separator, NumberSeparator,
        [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    size_t size = 0;
    // Each round takes one number and its separator: "01 - 03 - Song.mp3" goes from 0 to 5 to 10,
    // where no digit follows.
    for (;;) {
        size_t digits = size;
        while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
            ++digits;
        const std::string_view after = name.substr(digits);
        const size_t separated = after.starts_with(longer) ? longer.size()
            : after.starts_with(shorter)                   ? shorter.size()
                                                           : 0;
        // A separator that ends the name is not taken, so something is left to name the file: "01
        // - " alone gives 0.
        if (digits - size < static_cast<size_t>(fewest) || !separated || digits + separated == name.size())
            return size;
        size = digits + separated;
    }
}
