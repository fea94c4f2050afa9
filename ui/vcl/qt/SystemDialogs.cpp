#include "ui/vcl/SystemDialogs.h"

#include "ui/vcl/AnsiString.h"
#include "ui/vcl/JvDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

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

void ShowErrorBox(QWidget* owner, const QString& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, caption, FromAnsi(text), QMessageBox::Ok, owner);
    box.exec();
}
