#include "core/ToolsUnt.h"

std::string AddBackslash(const std::string& path)
{
    // An empty path stays empty: "\" alone would name the drive's root.
    if (path.empty() || path.back() == '\\')
        return path;
    return path + '\\';
}
