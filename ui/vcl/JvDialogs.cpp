#include "ui/vcl/JvDialogs.h"

#include "ui/vcl/SelectDirDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Qt takes the patterns from the parentheses at the end of each filter and,
// told to hide them, shows the rest: the label exactly as given.
QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        filters << parts[i] + " (" + (pattern == "*.*" ? "*" : pattern) + ")";
    }
    return filters;
}

} // namespace

bool TJvOpenDialog::Execute(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(Filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(FilterIndex - 1));
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = QDir::toNativeSeparators(dialog.selectedFiles().front());
    return true;
}

bool TJvSelectDirectory::Execute(QWidget* owner)
{
    Directory.clear();
    TSelectDirDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Directory = dialog.DirectoryName();
    if (!QFileInfo(Directory).isDir()) {
        if (Directory.isEmpty())
            throw std::runtime_error("Unable to create directory");
        // A failed creation is left to whoever uses the folder.
        QDir().mkpath(Directory);
    }
    return true;
}
