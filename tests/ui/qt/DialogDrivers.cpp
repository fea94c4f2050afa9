/*
 * Works Qt's own file dialog and message box through their child widgets. Both entry points wrap
 * the test's callback in one that takes the concrete Qt dialog. A file dialog reaches the test as
 * a view that looks its widgets up anew at each call, a message box as values read from it before
 * its button is clicked.
 */
#include "tests/ui/DialogDrivers.h"

#include "tests/ui/PersonActions.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtOpenDialogView final : public OpenDialogView {
public:
    explicit QtOpenDialogView(QFileDialog& dialog) : Dialog(dialog) {}

    QStringList FileTypes() const override
    {
        QStringList types;
        for (int i = 0; i < TypeBox().count(); ++i)
            types << TypeBox().itemText(i);
        return types;
    }

    int ChosenFileType() const override { return TypeBox().currentIndex(); }
    QString FileName() const override { return NameField().text(); }

    bool HasReadOnlyBox() const override
    {
        // A box that exists but is hidden doesn't count, as a person wouldn't see it.
        for (const QCheckBox* box : Dialog.findChildren<QCheckBox*>())
            if (box->isVisible())
                return true;
        return false;
    }

    // Equal limits fix the size; a difference in width or height alone makes it sizeable.
    bool IsSizeable() const override { return Dialog.minimumSize() != Dialog.maximumSize(); }

    void TypeFileName(const QString& name) override { Type(NameField(), name); }

    // Typing may open the list of completions at any moment, which would
    // take the click or the key for itself: a person closes it first.
    void Open() override { PressInNameField(Qt::Key_Return); }
    void Cancel() override { PressInNameField(Qt::Key_Escape); }

private:
    // These object names belong to the widgets of Qt's own dialog, so the view needs one that
    // isn't native.
    QComboBox& TypeBox() const { return *Dialog.findChild<QComboBox*>("fileTypeCombo"); }
    QLineEdit& NameField() const { return *Dialog.findChild<QLineEdit*>("fileNameEdit"); }

    void PressInNameField(Qt::Key key)
    {
        if (const QCompleter* completions = NameField().completer())
            completions->popup()->hide();
        QTest::keyClick(&NameField(), key);
    }

    QFileDialog& Dialog;
};

} // namespace

void WhenOpenDialogShown(std::function<void(OpenDialogView&)> act)
{
    WhenShown<QFileDialog>([act = std::move(act)](QFileDialog& dialog) {
        // The view lives only for this call, so the callback must not keep a reference to it.
        QtOpenDialogView view(dialog);
        act(view);
    });
}

void WhenErrorBoxShown(std::function<void(const ErrorBoxSeen&)> read)
{
    WhenShown<QMessageBox>([read = std::move(read)](QMessageBox& box) {
        read({box.windowTitle(), box.text(), box.icon() == QMessageBox::Critical, int(box.buttons().size())});
        Click(*box.buttons().front());
    });
}
