#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

// The dialogs the platform has for the stand-ins: the open-file dialog and
// the error box. windows/ shows Windows' common dialog and message box, qt/
// Qt's dialogs.

// The open-file dialog, modal to the owner: the filter in the Windows form
// ("label|pattern|..."), the choice preselected, counted from 1, and the
// file it opens on, none for the platform's default folder. The full path
// of the chosen file; nothing when the dialog is cancelled.
std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& filter, int filterIndex, const QString& file);

// The application's standard error box, modal to the owner: the caption,
// the text as it is, the stop icon and one OK button.
void ShowErrorBox(QWidget* owner, const QString& caption, const std::string& text);
