#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The classic "Select Directory" dialog: the folder-name field, the folder
// list, the greyed list of the files in the current folder and the drive
// list. Every folder the lists open becomes the process's current folder,
// and stays so after the dialog closes.
class TSelectDirDialog final : public QDialog {
    Q_OBJECT

public:
    explicit TSelectDirDialog(QWidget* owner);

    // The text of the folder-name field, as the user accepted it.
    QString DirectoryName() const;

private:
    void OpenFolder(const QString& path);
    void ShowCurrentFolder();
    void OkClick();

    QLineEdit* NameEdit;
    QTreeWidget* Folders;
    QListWidget* Files;
    QComboBox* Drives;
};
