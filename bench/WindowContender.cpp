/*
 * Drives the application's own form from code: the fields are filled, the button is clicked, and
 * pending events are handled before the memo is read. The contender fills the fields once and
 * hands back a run that only clicks and checks, with a separate step that empties the memo. All of
 * it goes through the global Form1, so ShowWindow has to come first.
 */
#include "bench/Contender.h"

#include "tests/ui/PersonActions.h"
#include "ui/Main.h"
#include "ui/StartUp.h"

#include <stdexcept>

std::unique_ptr<TApplication> ShowWindow(char* programName)
{
    // Qt picks its platform as the application object is made, so this stands before
    // StartApplication; a platform already set wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto application = StartApplication(programName);
    Application->CreateForm(Form1);
    Form1->show();
    return application;
}

namespace {

void FillFields(const std::string& playlist, const std::string& folder)
{
    Form1->EdM3U.setText(QString::fromStdString(playlist));
    Form1->EdDir.setText(QString::fromStdString(folder));
}

void PressDoIt()
{
    Click(Form1->DoIt);
    // Until the window has shown what the click changed.
    QApplication::processEvents();
}

} // namespace

Contender WindowContender()
{
    return { "DO IT",
        [](const Library& library) -> std::function<void()> {
            FillFields(library.Playlist(), library.Folder());
            // Two lines beyond one for each name: 3 names need 5.
            const int lines = static_cast<int>(library.Names().size()) + 2;
            return [lines] {
                PressDoIt();
                if (Form1->Info.blockCount() != lines)
                    throw std::runtime_error("the memo does not hold the whole log");
            };
        },
        // Each run starts from an empty memo, as the first DO IT does.
        [] { Form1->Info.clear(); } };
}

void DoItOnce(const std::string& playlist, const std::string& folder)
{
    FillFields(playlist, folder);
    PressDoIt();
}
