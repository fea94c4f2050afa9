// The program's start-up: the application with its title, the main window,
// and the event loop until that window closes.

#include "ui/Main.h"

int main(int, char** argv)
{
    TApplication application(argv[0]);
    // Lets the desktop match the window with quorvane.desktop and its icon.
    QGuiApplication::setDesktopFileName("quorvane");
    Application->SetTitle("Velko's Quorvane");
    Application->CreateForm(Form1);
    return Application->Run();
}
