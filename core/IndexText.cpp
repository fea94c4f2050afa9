#include "core/IndexText.h"

#include "core/ToolsUnt.h"

#include <algorithm>

namespace {

// The number's digits, behind as many zeros as the digits ask for, written
// from `end` backwards into a text made long enough (IndexLength).
void WriteIndex(char* end, int n, size_t length)
{
    unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
    for (size_t written = 0; written < length; ++written, value /= 10)
        *--end = static_cast<char>('0' + value % 10);
}

size_t IndexLength(int n, int digits)
{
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

std::string NumberedName(int index, std::string_view name, int digits)
{
    std::string numbered;
    WriteNumberedName(numbered, index, name, digits);
    return numbered;
}

void WriteNumberedName(std::string& numbered, int index, std::string_view name, int digits)
{
    const size_t length = IndexLength(index, digits);
    numbered.resize(length + NumberSeparator.size() + name.size());
    WriteIndex(numbered.data() + length, index, length);
    std::copy(name.begin(), name.end(),
        std::copy(NumberSeparator.begin(), NumberSeparator.end(), numbered.data() + length));
}

int DigitsOfCount(size_t count)
{
    return std::clamp(static_cast<int>(std::to_string(count).size()), FewestDigits, MostDigits);
}

size_t NumberPrefixLength(std::string_view name)
{
    size_t size = 0;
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
