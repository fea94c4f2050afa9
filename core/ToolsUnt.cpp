#include "core/ToolsUnt.h"

#include <algorithm>

#include "fileservices/PathNames.h"

std::string AddBackslash(const std::string& path, const CodePage& codePage)
{
    // An empty path stays empty: "\" alone would name the drive's root.
    if (path.empty() || IsBareDrive(path) || codePage.LastCharacter(path) == WindowsSeparator)
        return path;
    return std::string(path).append(WindowsSeparator);
}

std::string Joined(std::initializer_list<std::string_view> pieces)
{
    size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    // Made at its size and filled, which costs less than appending piece by piece.
    std::string text(size, '\0');
    char* at = text.data();
    for (std::string_view piece : pieces)
        at = std::copy(piece.begin(), piece.end(), at);
    return text;
}
