#pragma once

#include <QString>

class QWidget;

// The open-file dialog. Its filter is the Windows form, "label|pattern|...",
// and a pattern of "*.*" matches every file, as it does there. No option
// asks for the file or its folder to exist.
class TJvOpenDialog {
public:
    TJvOpenDialog(const char* filter, int filterIndex) : Filter(filter), FilterIndex(filterIndex) {}

    // Shows the dialog, modal to the owner, on the platform's default folder
    // the first time and on the last accepted file afterwards. On acceptance
    // FileName holds the full path of the chosen file.
    bool Execute(QWidget* owner);

    QString Filter;
    int FilterIndex; // the preselected choice, counted from 1
    QString FileName;
};

// The folder chooser, on the classic "Select Directory" dialog. A folder
// that does not exist may be named; the user is asked before it is
// accepted, and it is created, with every missing folder above it.
class TJvSelectDirectory {
public:
    // Shows the chooser, modal to the owner, on the process's current
    // folder. On acceptance Directory holds the chosen folder, even when
    // creating it failed. An empty name throws "Unable to create directory".
    bool Execute(QWidget* owner);

    QString Directory;
};
