#include "ui/vcl/SystemDialogs.h"

#include "ui/vcl/AnsiString.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Qt takes the patterns from the parentheses at the end of each filter and,
// told to hide them, shows the rest: the label exactly as given. Windows
// parts a filter's patterns with ";", Qt with blanks.
QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1] == "*.*" ? "*" : QString(parts[i + 1]).replace(u';', u' ');
        filters << parts[i] + " (" + pattern + ")";
    }
    return filters;
}

} // namespace

std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& filter, int filterIndex, const QString& file)
{
    QFileDialog dialog(owner);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(filterIndex - 1));
    if (!file.isEmpty())
        dialog.selectFile(file);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
}

void ShowErrorBox(QWidget* owner, const QString& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, caption, FromAnsi(text), QMessageBox::Ok, owner);
    box.exec();
}
