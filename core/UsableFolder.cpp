#include "core/UsableFolder.h"

#include "core/ToolsUnt.h"

std::unique_ptr<FolderHold> HoldUsableFolder(const std::string& folderPath, FileServices& files)
{
    if (!files.IsFolder(folderPath) || files.AnsiCodePage().EndsInLeadByte(folderPath))
        return nullptr;
    return files.HoldFolder(AddBackslash(folderPath, files.AnsiCodePage()));
}
