#pragma once

#include <QString>

#include <string>

class QWidget;

// The dialogs the platform has for the stand-ins: the open-file dialog
// (TJvOpenDialog::Execute) and the error box. windows/ shows Windows'
// common dialog and message box, qt/ Qt's dialogs.

// The application's standard error box, modal to the owner: the caption,
// the text as it is, the stop icon and one OK button.
void ShowErrorBox(QWidget* owner, const QString& caption, const std::string& text);
