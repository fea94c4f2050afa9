// What a screen reader finds in the window and in the folder chooser,
// through Qt's accessibility interfaces, which its bridge to the system's
// (AT-SPI, UI Automation) reads.

#include "tests/ui/WindowTest.h"
#include "ui/vcl/SelectDirDialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

namespace {

using AccessibilityTest = WindowTest;

// Throws where there is none, so callers can use the result without a check and the test fails
// with a reason.
QAccessibleInterface& Accessible(QObject* object)
{
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    if (!found)
        throw std::runtime_error("no accessible interface");
    return *found;
}

// The labels that the control's accessible is labelled by.
QList<QObject*> LabelsOf(QObject* control)
{
    // Labels are told as objects, so that a test can compare them with the very widgets it means
    // and not only with their text. A control without a label gives an empty list.
    QList<QObject*> labels;
    for (const auto& [label, relation] : Accessible(control).relations(QAccessible::Label))
        labels << label->object();
    return labels;
}

// Looks at direct children only, in their order, and passes over those of another role.
QStringList ChildNames(QAccessibleInterface& parent, QAccessible::Role role)
{
    QStringList names;
    for (int i = 0; i < parent.childCount(); ++i)
        if (parent.child(i)->role() == role)
            names << parent.child(i)->text(QAccessible::Name);
    return names;
}

// What one control should tell a screen reader. LabelledBy left null means that the label isn't
// checked, not that there must be none.
struct Named {
    QWidget* Control;
    QAccessible::Role Role;
    QString Name;
    QObject* LabelledBy = nullptr;
};

// Expectations and not assertions, so one wrong control doesn't hide the others; the expected name
// in each message tells which it was.
void ExpectNamed(QAccessibleInterface& window, const Named& named)
{
    QAccessibleInterface& control = Accessible(named.Control);
    const std::string which = named.Name.toStdString();
    EXPECT_EQ(control.role(), named.Role) << which;
    EXPECT_EQ(control.text(QAccessible::Name), named.Name) << which;
    if (named.LabelledBy) {
        EXPECT_EQ(LabelsOf(named.Control), QList<QObject*>{named.LabelledBy}) << which;
    }
    // indexOfChild gives -1 for a stranger. This proves that a screen reader walking down from the
    // window meets the control as a direct child, not just that the control has an interface.
    EXPECT_GE(window.indexOfChild(&control), 0) << which;
}

TEST_F(AccessibilityTest, TheWindowIsAFrameWithItsTitleAndEachControlHasAName)
{
    QAccessibleInterface& window = Accessible(&Form);
    EXPECT_EQ(window.role(), QAccessible::Window);
    EXPECT_EQ(window.text(QAccessible::Name), "Velko's Quorvane");
    // Both Browse buttons show the same text, so their accessible names have to say what each is
    // for. The two path fields are held to the text of the labels beside them, and to the labels
    // themselves.
    const Named controls[] = {
        {&Form.EdM3U, QAccessible::EditableText, "M3U list:", &Form.Label1},
        {&Form.Browse1, QAccessible::Button, "Browse for the M3U list"},
        {&Form.EdDir, QAccessible::EditableText, "Folder where the files are:", &Form.Label2},
        {&Form.Browse2, QAccessible::Button, "Browse for the folder"},
        {&Form.DoIt, QAccessible::Button, "DO IT"},
        {&Form.Info, QAccessible::EditableText, "Log"},
    };
    for (const Named& control : controls)
        ExpectNamed(window, control);

    // What the window shows stays as it was.
    EXPECT_EQ(Form.Browse1.text(), "Browse...");
    EXPECT_EQ(Form.Browse2.text(), "Browse...");
    EXPECT_EQ(Form.Label1.text(), "M3U list:");
    EXPECT_EQ(Form.Label2.text(), "Folder where the files are:");
}

TEST_F(AccessibilityTest, TheFolderChooserIsADialogWithItsTitleAndEachListHasAName)
{
    // Written first, because the current folder can only be set to one that exists.
    Temp.Write("Music/a.mp3", "");
    QDir::setCurrent(Folder("Music"));
    // This only sets up the checks. They run when the click at the end of the test opens the
    // chooser.
    WhenShown<TSelectDirDialog>([](TSelectDirDialog& chooser) {
        QAccessibleInterface& dialog = Accessible(&chooser);
        EXPECT_EQ(dialog.role(), QAccessible::Dialog);
        EXPECT_EQ(dialog.text(QAccessible::Name), "Select Directory");
        // Finds a label by its exact text, since the chooser's labels aren't members that a test
        // can reach as it does the window's.
        const auto label = [&chooser](const QString& text) -> QObject* {
            for (QLabel* label : chooser.findChildren<QLabel*>())
                if (label->text() == text)
                    return label;
            return nullptr;
        };
        auto* folders = chooser.findChild<QTreeWidget*>("Directories");
        // Qt's lists tell of no label, only of their name.
        const Named controls[] = {
            {chooser.findChild<QLineEdit*>("DirectoryName"), QAccessible::EditableText, "Directory name:",
                label("Directory name:")},
            {folders, QAccessible::Tree, "Directories:"},
            {chooser.findChild<QListWidget*>("Files"), QAccessible::List, "Files: (*.*)"},
        };
        for (const Named& control : controls)
            ExpectNamed(dialog, control);
        // The drive box is checked for its label alone, so it isn't in the table above.
        EXPECT_EQ(LabelsOf(chooser.findChild<QComboBox*>("Drives")), QList<QObject*>{label("Drives:")});
        // The tree's header is hidden from sight, yet its column must still be named for a screen
        // reader; the two checks hold both sides of that.
        EXPECT_EQ(ChildNames(Accessible(folders), QAccessible::ColumnHeader), QStringList{"Directories"});
        EXPECT_TRUE(folders->isHeaderHidden());
        // Closes the chooser without choosing a folder.
        chooser.reject();
    });
    Click(Form.Browse2);
}

} // namespace
