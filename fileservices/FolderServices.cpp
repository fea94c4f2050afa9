#include "fileservices/FolderServices.h"

std::vector<std::string> FoldersOnTheWay(const std::string& path, const CodePage& ansi)
{
    std::vector<std::string> folders;
    for (std::string_view character : ansi.CharactersOf(path)) {
        const size_t at = static_cast<size_t>(character.data() - path.data());
        if (at > 0 && (character == WindowsSeparator || character == PosixSeparator))
            folders.push_back(path.substr(0, at));
    }
    if (!path.empty())
        folders.push_back(path);
    return folders;
}
