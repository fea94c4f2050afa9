#pragma once

#include <cctype>
#include <string_view>

// The name without every number runs put in front of it: "a.mp3" for
// "03 - 01 - a.mp3".
inline std::string_view WithoutNumbers(std::string_view name)
{
    for (;;) {
        size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        if (digits < 2 || name.substr(digits, 3) != " - " || digits + 3 == name.size())
            return name;
        name.remove_prefix(digits + 3);
    }
}

// How many numbers runs put in front of a file's earlier name: 0 for "a.mp3"
// itself, 1 for "01 - a.mp3", 2 for "03 - 01 - a.mp3"; -1 for any other.
// Each number is followed by " - " or by the separator given.
inline int NumbersGained(std::string_view name, std::string_view was, std::string_view separator = " - ")
{
    int gained = 0;
    for (; name != was; ++gained) {
        size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        const std::string_view after = name.substr(digits);
        const size_t separated = after.starts_with(" - ") ? 3 : after.starts_with(separator) ? separator.size() : 0;
        if (digits < 2 || !separated)
            return -1;
        name.remove_prefix(digits + separated);
    }
    return gained;
}
