/*
 * Splits a path into the folders it runs through and creates them from the top down, so that each
 * one's parent comes before it.
 */
#include "fileservices/FolderServices.h"

#include "fileservices/PathNames.h"

std::vector<std::string> FoldersOnTheWay(const std::string& path, const CodePage& ansi)
{
    std::vector<std::string> folders;
    const auto pass = [&folders](std::string folder) {
        // For "C:\" the root and the whole path are the same text, which is kept once.
        if (folders.empty() || folders.back() != folder)
            folders.push_back(std::move(folder));
    };
    std::string_view previous;
    for (std::string_view character : ansi.CharactersOf(path)) {
        const size_t at = static_cast<size_t>(character.data() - path.data());
        if (IsPathSeparator(character)) {
            // "C:\a\b" gives "C:\", "C:\a" and "C:\a\b"; once a folder is listed, a later ":\" is
            // no root.
            const bool root = at == 0 || (folders.empty() && previous == DriveSeparator);
            pass(path.substr(0, root ? at + 1 : at));
        }
        previous = character;
    }
    if (!path.empty())
        pass(path);
    return folders;
}

bool FolderServices::CreateFolderWithParents(const std::string& path)
{
    // Those on the way that exist already, and drives, fail harmlessly.
    for (const std::string& folder : FoldersOnTheWay(path, Ansi))
        CreateFolder(folder);
    return IsFolder(path);
}
