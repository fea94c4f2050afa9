#include "tests/support/TempFolder.h"
#include "ui/StartUp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Headless unless told otherwise, and the file dialog's remembered state
    // goes to a throwaway folder instead of the user's configuration.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TempFolder configuration;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configuration.Path().string()));
    // The fields' texts reach the run in the locale's character set, and the
    // tests' names are UTF-8: the suite runs with no locale at all, which
    // must take them as such, whatever the caller's locale.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        qunsetenv(variable);

    const auto application = StartApplication(argv[0]);
    return RUN_ALL_TESTS();
}
