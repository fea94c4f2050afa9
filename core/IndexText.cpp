/*
 * Puts padded numbers in front of names, and measures how much of a name is such numbers already;
 * both rest on the same separator, so they must change together.
 */
#include "core/IndexText.h"

#include "core/ToolsUnt.h"

#include <algorithm>

std::string IndexText(int n, int digits)
{
    // Padded in place: "0" + text trips a false -Wrestrict in GCC 12's -O3.
    std::string text = std::to_string(n < 0 ? 0 : n);
    // Only ever widens: 7 with 2 digits gives "07", while 123 keeps all three. A negative `digits`
    // would turn into a huge size here.
    if (text.size() < static_cast<size_t>(digits))
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return text;
}

std::string NumberedName(int index, std::string_view name, int digits)
{
    return Joined({IndexText(index, digits), NumberSeparator, name});
}

int DigitsOfCount(size_t count)
{
    // 7 has one digit and gets 2; 1500 gets 4.
    return std::clamp(static_cast<int>(std::to_string(count).size()), FewestDigits, MostDigits);
}

size_t NumberPrefixLength(std::string_view name)
{
    size_t size = 0;
    // Each round takes one number and its separator: for "01 - 03 - Song.mp3" the size goes 0, 5,
    // 10, and "S" ends it.
    for (;;) {
        size_t digits = size;
        while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
            ++digits;
        if (digits - size < static_cast<size_t>(FewestDigits) || name.substr(digits, NumberSeparator.size()) != NumberSeparator
            || digits + NumberSeparator.size() == name.size())
            return size;
        size = digits + NumberSeparator.size();
    }
}
