#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The platform's dialogs that the stand-ins show, as a person sees and
// works them: Qt's (qt/) or Windows' own (windows/). Each When...Shown
// acts once such a dialog is up, so it comes before the click that opens it.

// The open-file dialog.
class OpenDialogView {
public:
    virtual ~OpenDialogView() = default;

    virtual QStringList FileTypes() const = 0;
    virtual int ChosenFileType() const = 0; // counted from 0
    virtual QString FileName() const = 0;   // the text of the file-name field
    virtual bool HasReadOnlyBox() const = 0;
    virtual bool IsSizeable() const = 0;

    // Types into the file-name field, replacing what it held.
    virtual void TypeFileName(const QString& name) = 0;
    virtual void Open() = 0;
    virtual void Cancel() = 0;
};

void WhenOpenDialogShown(std::function<void(OpenDialogView&)> act);

// What the error box shows.
struct ErrorBoxSeen {
    QString Caption;
    QString Text;
    bool StopIcon = false;
    int Buttons = 0;
};

// Reads the error box, then presses its first button.
void WhenErrorBoxShown(std::function<void(const ErrorBoxSeen&)> read);
