#pragma once

#include "core/RunLogLines.h"

#include <string>
#include <vector>

// A log's lines without the identities of files that a renumbering's lines
// end in, which differ from folder to folder.
inline std::vector<std::string> WithoutIdentities(const std::vector<std::string>& log)
{
    std::vector<std::string> lines;
    for (const auto& line : log)
        lines.emplace_back(WithoutIdentity(line));
    return lines;
}

// The same lines, each identity another that no file has, as a disk mounted
// anew or a folder copied gives its files.
inline std::vector<std::string> WithOtherIdentities(const std::vector<std::string>& log)
{
    std::vector<std::string> lines;
    for (const auto& line : log) {
        const std::string_view without = WithoutIdentity(line);
        lines.push_back(without == line ? line : std::string(without) + " (file 1:1)");
    }
    return lines;
}
