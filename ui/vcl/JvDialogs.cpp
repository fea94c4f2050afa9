/*
 * Both dialogs leave their result in a public field and return whether the user accepted; a cancel
 * leaves the file name as it was but the directory empty.
 */
#include "ui/vcl/JvDialogs.h"

#include "fileservices/FileServices.h"
#include "fileservices/FolderServices.h"
#include "ui/vcl/AnsiString.h"
#include "ui/vcl/SelectDirDialog.h"
#include "ui/vcl/SystemDialogs.h"

#include <stdexcept>

bool TJvOpenDialog::Execute(QWidget* owner)
{
    const auto chosen = ChooseFileToOpen(owner, Filter, FilterIndex, FileName);
    if (chosen)
        FileName = *chosen;
    return chosen.has_value();
}

bool TJvSelectDirectory::Execute(QWidget* owner)
{
    Directory.clear();
    TSelectDirDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Directory = dialog.DirectoryName();
    const std::string folder = ToAnsi(Directory);
    // The dialog has already asked about a missing folder, so it is created here without another
    // question.
    if (!PlatformFileServices().IsFolder(folder)) {
        if (folder.empty())
            throw std::runtime_error("Unable to create directory");
        // A failed creation is left to whoever uses the folder.
        PlatformFolderServices().CreateFolderWithParents(folder);
    }
    return true;
}
