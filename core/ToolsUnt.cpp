#include "core/ToolsUnt.h"

std::string AddBackslash(const std::string& path, const CodePage& codePage)
{
    // An empty path stays empty: "\" alone would name the drive's root.
    if (path.empty() || codePage.LastCharacter(path) == WindowsSeparator)
        return path;
    return std::string(path).append(WindowsSeparator);
}
