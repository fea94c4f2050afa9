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

    const auto application = StartApplication(argv[0]);
    return RUN_ALL_TESTS();
}
