// The held folder on Windows, listed by its path.

#include "fileservices/windows/WindowsFolderHold.h"

// Lists the folder by a search for its prefix with "*" put directly behind it, leaves out "." and
// "..", and gives an empty list when the search can't start.
std::vector<std::string> WindowsFolderHold::Names() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((Prefix() + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (std::string_view name = found.cFileName; name != "." && name != "..")
            names.emplace_back(name);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}
