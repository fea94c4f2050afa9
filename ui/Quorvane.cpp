// The program: its application and main window, and the event loop until
// that window closes.

#include "ui/Main.h"
#include "ui/StartUp.h"

int main(int, char** argv)
{
    const auto application = StartApplication(argv[0]);
    Application->CreateForm(Form1);
    return Application->Run();
}
