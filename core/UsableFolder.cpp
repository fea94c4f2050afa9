#include "core/UsableFolder.h"

#include "core/ToolsUnt.h"
#include "fileservices/SystemPaths.h"

RunRefusal PlaylistRefusal(const std::string& playlistPath, FileServices& files)
{
    if (files.IsExistingNonFolder(playlistPath))
        return RunRefusal::None;
    return files.IsFolder(playlistPath) ? RunRefusal::PlaylistIsFolder : RunRefusal::PlaylistMissing;
}

UsableFolder HoldUsableFolder(const std::string& folderPath, FileServices& files, bool absolute)
{
    // The path's form is refused whatever the system holds; its absolute
    // path may end in a lead byte where it did not ("x\x95\.").
    const CodePage& codePage = files.AnsiCodePage();
    if (codePage.EndsInLeadByte(folderPath))
        return {nullptr, {}, RunRefusal::FolderEndsInLeadByte};
    if (!files.IsFolder(folderPath))
        return {nullptr, {}, files.Exists(folderPath) ? RunRefusal::FolderNotAFolder : RunRefusal::FolderMissing};
    auto path = absolute ? AbsolutePath(folderPath, codePage) : folderPath;
    if (!path)
        return {nullptr, {}, RunRefusal::FolderPathUnknown};
    // A log that names its folder by its absolute path is read back by its
    // undo: a line break in it, however the path was reached (through a
    // link, or as "." from inside), would part its header.
    if (absolute && path->find_first_of("\r\n") != std::string::npos)
        return {nullptr, {}, RunRefusal::PathHoldsLineBreak};
    if (absolute && codePage.EndsInLeadByte(*path))
        return {nullptr, {}, RunRefusal::FolderEndsInLeadByte};
    auto hold = files.HoldFolder(AddBackslash(*path, codePage));
    if (!hold)
        return {nullptr, {}, RunRefusal::FolderGone};
    return {std::move(hold), std::move(*path), RunRefusal::None};
}
