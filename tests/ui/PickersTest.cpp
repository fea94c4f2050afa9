/*
 * Drives the main window's two browse buttons, and one whole run, through real dialogs. A click
 * that opens a modal dialog returns only after the dialog closes, so each test first registers a
 * handler that will act in the dialog and then makes the click. Handlers copy what they see into
 * the test's local variables, and most expectations follow once the click has returned. The
 * fixture supplies the window and a fresh folder that is also the current one, which matters
 * because the folder chooser both reads and changes the process's current folder.
 */
#include "tests/support/CaseName.h"
#include "tests/ui/DialogDrivers.h"
#include "tests/ui/WindowTest.h"
#include "ui/vcl/SelectDirDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

// One row for the missing-folder test: Name is a path below the test's folder, and Created tells
// whether a directory stands there after the Yes.
struct MissingFolderCase {
    const char* Says;
    const char* Name;
    bool Created;
};

namespace {

using PickersTest = WindowTest;

// Looks the field up by its object name, which must stay the same as in the dialog, since the
// result is dereferenced unchecked.
QLineEdit& FolderName(QDialog& chooser)
{
    return *chooser.findChild<QLineEdit*>("DirectoryName");
}

QPushButton& Button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return *dialog.findChild<QDialogButtonBox*>()->button(which);
}

// The search covers the whole tree, so the name must occur in it exactly once. A failed ASSERT
// leaves only this helper, and the calling handler carries on.
void DoubleClickFolder(QDialog& chooser, const QString& name)
{
    auto* folders = chooser.findChild<QTreeWidget*>("Directories");
    const auto found = folders->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // A double click begins with a click; Qt's test double click sends only its second half.
    const QPoint where = folders->visualItemRect(found.front()).center();
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so both events go there.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, where);
}

// Answers the chooser's question about a missing folder, keeping its text.
void WhenAsked(QMessageBox::StandardButton answer, QString& question)
{
    // The box shows only after this function has returned, so the caller's string must live until
    // then. The text is read before the click that closes the box.
    WhenShown<QMessageBox>([answer, &question](QMessageBox& box) {
        question = box.text();
        Click(*box.button(answer));
    });
}

TEST_F(PickersTest, PlaylistPickerFillsTheFieldAndReopensOnTheChosenFile)
{
    // The file need not exist.
    const QString chosen = Folder("road trip.m3u");
    QStringList types;
    int preselected = -1;
    // These starting values are the opposite of what is expected below, so a handler that never
    // ran can't pass for a correct dialog.
    QString nameAtFirst = "not read";
    bool readOnlyBox = true, sizeable = false;
    WhenOpenDialogShown([&](OpenDialogView& dialog) {
        types = dialog.FileTypes();
        preselected = dialog.ChosenFileType();
        nameAtFirst = dialog.FileName();
        readOnlyBox = dialog.HasReadOnlyBox();
        sizeable = dialog.IsSizeable();
        dialog.TypeFileName(chosen);
        dialog.Open();
    });
    Click(Form.Browse1);
    EXPECT_EQ(types, QStringList({"M3U List (*.m3u;*.m3u8)", "All files (*.*)"}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(nameAtFirst, "");
    EXPECT_FALSE(readOnlyBox);
    EXPECT_TRUE(sizeable);
    EXPECT_EQ(Form.EdM3U.text(), chosen);

    // Reopened, it shows that file; cancelled after typing, it changes nothing.
    QString shown;
    WhenOpenDialogShown([&](OpenDialogView& dialog) {
        shown = dialog.FileName();
        dialog.TypeFileName("other.m3u");
        dialog.Cancel();
    });
    Click(Form.Browse1);
    // The dialog shows the bare file name, while the field holds the full path.
    EXPECT_EQ(shown, "road trip.m3u");
    EXPECT_EQ(Form.EdM3U.text(), chosen);

    // Taken as it opens, it gives the full path again.
    WhenOpenDialogShown([](OpenDialogView& dialog) { dialog.Open(); });
    Click(Form.Browse1);
    EXPECT_EQ(Form.EdM3U.text(), chosen);
}

// A folder whose name no Western code page holds, its list picked and the
// folder typed: the run finds its file, and the memo shows every name.
TEST_F(PickersTest, AJapaneseFolderPickedAndTypedIsNumberedIn)
{
    // A path built from char8_t text is read as UTF-8 on every platform; one built from plain char
    // would go through the ANSI code page on Windows.
    const auto inUtf8 = [](std::string_view text) { return std::filesystem::path(std::u8string(text.begin(), text.end())); };
    std::filesystem::create_directories(Temp.Path() / inUtf8("春の歌"));
    std::ofstream(Temp.Path() / inUtf8("春の歌/Жёлтый.mp3")) << "a";
    std::ofstream(Temp.Path() / inUtf8("春の歌/list.m3u8")) << "Жёлтый.mp3\n";
    WhenOpenDialogShown([&](OpenDialogView& dialog) {
        dialog.TypeFileName(Folder("春の歌/list.m3u8"));
        dialog.Open();
    });
    Click(Form.Browse1);
    EXPECT_EQ(Form.EdM3U.text(), Folder("春の歌/list.m3u8"));
    Type(Form.EdDir, Folder("春の歌"));

    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList({"Renaming inside \"" + Folder("春の歌") + "\"", "",
                              "o -> \"Жёлтый.mp3\" got index 01"}));
    EXPECT_TRUE(std::filesystem::exists(Temp.Path() / inUtf8("春の歌/01 - Жёлтый.mp3")));
}

TEST_F(PickersTest, FolderChooserLeavesTheFolderItOpenedCurrentAlsoAfterACancel)
{
    Temp.Write("Music/Trip/a.mp3", "");
    // The current folder and the field's folder differ on purpose, so that the test can tell which
    // one the chooser opens on.
    QDir::setCurrent(Folder("Music"));
    Type(Form.EdDir, Folder());

    QString openedOn, afterDoubleClick, drive;
    QStringList files;
    WhenShown<TSelectDirDialog>([&](TSelectDirDialog& chooser) {
        openedOn = FolderName(chooser).text();
        DoubleClickFolder(chooser, "Trip");
        afterDoubleClick = FolderName(chooser).text();
        auto* list = chooser.findChild<QListWidget*>("Files");
        for (int i = 0; i < list->count(); ++i)
            files << list->item(i)->text();
        drive = chooser.findChild<QComboBox*>("Drives")->currentText();
        EXPECT_FALSE(list->isEnabled());
        Click(Button(chooser, QDialogButtonBox::Cancel));
    });
    Click(Form.Browse2);
    EXPECT_EQ(openedOn, Folder("Music"));
    EXPECT_EQ(afterDoubleClick, Folder("Music/Trip"));
    EXPECT_EQ(files, QStringList{"a.mp3"});
    EXPECT_EQ(drive, QDir::toNativeSeparators(QStorageInfo(Folder()).rootPath()));
    EXPECT_EQ(Form.EdDir.text(), Folder());
    // Cancel spares the field but doesn't undo the change of current folder that the double click
    // made.
    EXPECT_EQ(QDir::toNativeSeparators(QDir::currentPath()), Folder("Music/Trip"));

    // It reopens there, not on the folder in the field, and OK takes it.
    WhenShown<TSelectDirDialog>([&](TSelectDirDialog& chooser) {
        openedOn = FolderName(chooser).text();
        Click(Button(chooser, QDialogButtonBox::Ok));
    });
    Click(Form.Browse2);
    EXPECT_EQ(openedOn, Folder("Music/Trip"));
    EXPECT_EQ(Form.EdDir.text(), Folder("Music/Trip"));
}

// WindowTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FolderChooserMissingFolderTest : public WindowTest, public testing::WithParamInterface<MissingFolderCase> {};

TEST_P(FolderChooserMissingFolderTest, AsksFirstThenCreatesItOnYesAndFillsTheField)
{
    // A plain file, so that "a file/Sub" can't be created: nothing can be made below a file.
    Temp.Write("a file", "");
    const QString name = Folder(GetParam().Name);
    QString firstQuestion, secondQuestion;
    bool openAfterNo = false;
    WhenShown<TSelectDirDialog>([&](TSelectDirDialog& chooser) {
        Type(FolderName(chooser), name);
        // Registered before OK is clicked, because that click blocks inside the question box.
        WhenAsked(QMessageBox::No, firstQuestion);
        Click(Button(chooser, QDialogButtonBox::Ok));
        // True only if the No left the chooser open and created nothing.
        openAfterNo = chooser.isVisible() && !QFileInfo::exists(name);
        WhenAsked(QMessageBox::Yes, secondQuestion);
        Click(Button(chooser, QDialogButtonBox::Ok));
    });
    Click(Form.Browse2);
    EXPECT_EQ(firstQuestion, "The specified directory does not exist. Create it?");
    EXPECT_EQ(secondQuestion, firstQuestion);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(QFileInfo(name).isDir(), GetParam().Created);
    // Holds for both rows: with "a file/Sub" no directory appears, yet the field still takes the
    // path.
    EXPECT_EQ(Form.EdDir.text(), name);
}

const MissingFolderCase MissingFolderCases[] = {
    {"a missing folder is created with every missing folder above it", "New/Deeper", true},
    {"a folder that can't be created goes into the field all the same", "a file/Sub", false},
};
INSTANTIATE_TEST_SUITE_P(Names, FolderChooserMissingFolderTest, testing::ValuesIn(MissingFolderCases), CaseName());

TEST_F(PickersTest, AnEmptyFolderNameEndsInTheErrorBoxWithTheFieldUnchanged)
{
    Type(Form.EdDir, "kept");
    QString question;
    ErrorBoxSeen error;
    WhenShown<TSelectDirDialog>([&](TSelectDirDialog& chooser) {
        Type(FolderName(chooser), "");
        // Three dialogs nest here: the chooser, its question and the error box. Each handler is
        // registered just before the click that brings up its box.
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            WhenErrorBoxShown([&error](const ErrorBoxSeen& box) { error = box; });
            Click(*box.button(QMessageBox::Yes));
        });
        Click(Button(chooser, QDialogButtonBox::Ok));
    });
    // No handler cancels the chooser, so this click returns only because the chooser closes by
    // itself after the error box.
    Click(Form.Browse2);
    EXPECT_EQ(question, "The specified directory does not exist. Create it?");
    EXPECT_EQ(error.Caption, "Velko's Quorvane");
    EXPECT_EQ(error.Text, "Unable to create directory.");
    EXPECT_TRUE(error.StopIcon);
    EXPECT_EQ(error.Buttons, 1);
    EXPECT_EQ(Form.EdDir.text(), "kept");
}

} // namespace
