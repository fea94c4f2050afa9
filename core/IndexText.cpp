#include "core/IndexText.h"

#include "core/ToolsUnt.h"

std::string IndexText(int n)
{
    if (n < 0)
        return "00";
    // Padded in place: "0" + text trips a false -Wrestrict in GCC 12's -O3.
    std::string text = std::to_string(n);
    if (n < 10)
        text.insert(text.begin(), '0');
    return text;
}

std::string NumberedName(int index, std::string_view name) { return Joined({IndexText(index), " - ", name}); }
