#include "ui/StartUp.h"

#include "ui/MainLayout.h"

#include <QDir>
#include <QIcon>

std::unique_ptr<TApplication> StartApplication(char* programName)
{
    auto application = std::make_unique<TApplication>(programName);
    application->SetTitle(ProgramTitle);
    // Lets the desktop match the window with quorvane.desktop.
    QGuiApplication::setDesktopFileName("quorvane");
    // Every size the icon is drawn at, from PNGs built into the program, so
    // the title bar shows it uninstalled and without an SVG plugin.
    QIcon icon;
    for (const QFileInfo& picture : QDir(":/icons").entryInfoList())
        icon.addFile(picture.filePath());
    QApplication::setWindowIcon(icon);
    return application;
}
