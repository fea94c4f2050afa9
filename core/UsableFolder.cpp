#include "core/UsableFolder.h"

#include "core/ToolsUnt.h"

RunRefusal PlaylistRefusal(const std::string& playlistPath, FileServices& files)
{
    if (files.IsExistingNonFolder(playlistPath))
        return RunRefusal::None;
    return files.IsFolder(playlistPath) ? RunRefusal::PlaylistIsFolder : RunRefusal::PlaylistMissing;
}

UsableFolder HoldUsableFolder(const std::string& folderPath, FileServices& files, bool absolute)
{
    const CodePage& codePage = files.AnsiCodePage();
    if (!files.IsFolder(folderPath))
        return {nullptr, {}, files.Exists(folderPath) ? RunRefusal::FolderNotAFolder : RunRefusal::FolderMissing};
    auto path = absolute ? AbsolutePath(folderPath, codePage) : folderPath;
    if (!path)
        return {nullptr, {}, RunRefusal::FolderPathUnknown};
    if (codePage.EndsInLeadByte(*path))
        return {nullptr, {}, RunRefusal::FolderEndsInLeadByte};
    auto hold = files.HoldFolder(AddBackslash(*path, codePage));
    if (!hold)
        return {nullptr, {}, RunRefusal::FolderGone};
    return {std::move(hold), std::move(*path), RunRefusal::None};
}
