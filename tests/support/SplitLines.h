#pragma once

#include "core/Playlist.h"

#include <string_view>
#include <vector>

// All lines of a text at once, as the run's LineReader gives them.
inline std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.Next(line);)
        lines.push_back(line);
    return lines;
}
