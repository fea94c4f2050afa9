// Starts the real program as its own process, offscreen, with a probe in
// it that acts at the window as a person would and writes down what it saw.

#include "fileservices/FileServices.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "ui/vcl/AnsiString.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The program as built, or another copy of it (the package's) when the
// environment names one.
QString Program()
{
    const QString other = qEnvironmentVariable("QUORVANE_PROGRAM");
    return other.isEmpty() ? QUORVANE_PROGRAM : other;
}

std::map<std::string, std::string> ReadReport(const std::string& path)
{
    std::map<std::string, std::string> seen;
    std::istringstream lines(TempFolder::Read(AnsiPath(path)));
    for (std::string line; std::getline(lines, line);)
        if (const auto colon = line.find(": "); colon != std::string::npos)
            seen[line.substr(0, colon)] = line.substr(colon + 2);
    return seen;
}

TEST(ProgramTest, ShowsItsTitleAndIconAndCaptionsTheErrorBoxWithTheTitle)
{
    const TempFolder temp;
    temp.Write("a.m3u", "a.mp3\n");
    temp.Write("a.mp3", "");
    const auto holder = HoldFile(temp / "a.m3u");
    ASSERT_TRUE(holder);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_PLUGIN_PATH", QUORVANE_TEST_PLUGINS);
    environment.insert("QT_QPA_GENERIC_PLUGINS",
        QString::fromLocal8Bit("quorvaneprobe:" + temp / "report" + "|" + temp / "a.m3u" + "|" + AnsiText(temp.Path())));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), QStringList());
    ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const auto seen = ReadReport(temp / "report");
    const auto Seen = [&](const std::string& what) { return seen.contains(what) ? seen.at(what) : "(not seen)"; };
    EXPECT_EQ(Seen("window"), "Velko's Quorvane");
    // The pictures built into the program, the small ones of a title bar among them.
    const QStringList sizes = QString::fromStdString(Seen("icon sizes")).split(' ');
    EXPECT_TRUE(sizes.contains("16") && sizes.contains("32")) << Seen("icon sizes");
    EXPECT_EQ(Seen("error box"), "Velko's Quorvane");
    // The report is in UTF-8, the system's reason in the ANSI code page.
    EXPECT_EQ(QString::fromStdString(Seen("error text")), FromAnsi(OpenErrorText(temp / "a.m3u", HeldFileReason()) + "."));
}

} // namespace
