/*
 * Lets the user pick a folder by moving the process's current folder about: opening an entry of
 * the folder list or choosing a drive changes it, and the name field and the lists are then filled
 * again from what the platform services report. The dialog keeps no path of its own besides the
 * text in the name field, which the user may edit freely. OK looks at that text alone and asks
 * before it accepts a folder that doesn't exist; creating the folder is left to the caller.
 */
#include "ui/vcl/SelectDirDialog.h"

#include "fileservices/FileServices.h"
#include "fileservices/FolderServices.h"
#include "ui/vcl/AnsiString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Where an item of the folder list keeps its full path, as its text is just the last name of it.
constexpr int PathRole = Qt::UserRole;

QTreeWidgetItem* FolderItem(const QString& path, QStyle::StandardPixmap icon, const QStyle& style)
{
    const QFileInfo folder(path);
    // A root has no file name and would show as an empty line, so it shows its whole path.
    auto* item = new QTreeWidgetItem(QStringList(folder.isRoot() ? QDir::toNativeSeparators(path) : folder.fileName()));
    item->setIcon(0, style.standardIcon(icon));
    item->setData(0, PathRole, path);
    return item;
}

// The drive that holds the folder: the longest root it begins with. Drive
// letters come in either case.
int DriveOf(const QString& folder, const QComboBox& drives)
{
    int found = -1;
    for (int i = 0; i < drives.count(); ++i) {
        const QString root = drives.itemText(i);
        // The root must end where a name ends: "/mnt/data" holds "/mnt/data/x" but not
        // "/mnt/database". The index is in range, as a folder that begins with the root and
        // differs in size is longer.
        const bool holds = folder.startsWith(root, Qt::CaseInsensitive)
            && (root.endsWith(QDir::separator()) || folder.size() == root.size() || folder[root.size()] == QDir::separator());
        // With "/" and "/mnt/data" both holding "/mnt/data/x", the longer root wins in whichever
        // order they are listed.
        if (holds && (found < 0 || root.size() > drives.itemText(found).size()))
            found = i;
    }
    return found;
}

// A label over a control, which also names the control for assistive
// technologies: Qt names a field by its label, but a list only by the name
// it is given.
QLabel* LabelOf(QWidget* control, const QString& text)
{
    auto* label = new QLabel(text);
    label->setBuddy(control);
    if (qobject_cast<QAbstractItemView*>(control))
        control->setAccessibleName(text);
    return label;
}

} // namespace

TSelectDirDialog::TSelectDirDialog(QWidget* owner)
    : QDialog(owner), NameEdit(new QLineEdit), Folders(new QTreeWidget), Files(new QListWidget),
      Drives(new QComboBox)
{
    setWindowTitle("Select Directory");
    NameEdit->setObjectName("DirectoryName");
    Folders->setObjectName("Directories");
    Files->setObjectName("Files");
    Drives->setObjectName("Drives");

    // The column's header shows nowhere, but a screen reader reads it.
    Folders->setHeaderLabel("Directories");
    Folders->setHeaderHidden(true);
    Folders->setRootIsDecorated(false);
    Folders->setItemsExpandable(false);
    Files->setEnabled(false);
    // Native separators, because DriveOf compares these texts with a native path.
    for (const std::string& root : PlatformFolderServices().Drives())
        Drives->addItem(QDir::toNativeSeparators(FromAnsi(root)));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelOf(NameEdit, "Directory name:"), 0, 0, 1, 2);
    grid->addWidget(NameEdit, 1, 0, 1, 2);
    grid->addWidget(LabelOf(Folders, "Directories:"), 2, 0);
    grid->addWidget(LabelOf(Files, "Files: (*.*)"), 2, 1);
    grid->addWidget(Folders, 3, 0);
    grid->addWidget(Files, 3, 1);
    grid->addWidget(LabelOf(Drives, "Drives:"), 4, 0);
    grid->addWidget(Drives, 5, 0);
    grid->addWidget(buttons, 5, 1);
    resize(440, 320);

    // The path is copied out of the item first, since refilling the list deletes the item that was
    // activated.
    connect(Folders, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item) { OpenFolder(item->data(0, PathRole).toString()); });
    // This signal comes from a user's choice only, so the setCurrentIndex in ShowCurrentFolder
    // doesn't lead back here.
    connect(Drives, &QComboBox::textActivated, this, &TSelectDirDialog::OpenFolder);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSelectDirDialog::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ShowCurrentFolder();
}

QString TSelectDirDialog::DirectoryName() const
{
    return NameEdit->text();
}

void TSelectDirDialog::OpenFolder(const QString& path)
{
    // When the folder can't be made current, the name field and the lists stay as they are.
    if (PlatformFolderServices().SetCurrentFolder(ToAnsi(path)))
        ShowCurrentFolder();
}

void TSelectDirDialog::ShowCurrentFolder()
{
    const std::string currentPath = PlatformFolderServices().CurrentFolder();
    const QString current = QDir::toNativeSeparators(FromAnsi(currentPath));
    NameEdit->setText(current);

    // The folders from the root down to the current one, then its subfolders.
    Folders->clear();
    QTreeWidgetItem* parent = nullptr;
    for (const std::string& path : FoldersOnTheWay(currentPath, PlatformFileServices().AnsiCodePage())) {
        QTreeWidgetItem* item = FolderItem(QDir::fromNativeSeparators(FromAnsi(path)), QStyle::SP_DirOpenIcon, *style());
        // Each folder goes under the one before it, so parent ends as the innermost, which then
        // takes the subfolders and the selection.
        parent ? parent->addChild(item) : Folders->addTopLevelItem(item);
        parent = item;
    }
    const QDir folder(current);
    for (const QFileInfo& sub : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        parent->addChild(FolderItem(sub.absoluteFilePath(), QStyle::SP_DirClosedIcon, *style()));
    // The user can't expand items here, so the tree is opened in full once it is filled.
    Folders->expandAll();
    Folders->setCurrentItem(parent);

    Files->clear();
    Files->addItems(folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    // When no drive holds the folder, the index is -1 and the box shows no choice.
    Drives->setCurrentIndex(DriveOf(current, *Drives));
}

void TSelectDirDialog::OkClick()
{
    // Any answer but Yes returns to the open dialog with the typed name kept.
    if (!PlatformFileServices().IsFolder(ToAnsi(NameEdit->text()))
        && QMessageBox::question(this, "Confirm", "The specified directory does not exist. Create it?")
            != QMessageBox::Yes)
        return;
    accept();
}
