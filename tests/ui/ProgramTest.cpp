// Starts the real program as its own process, offscreen, with a probe in
// it that acts at the window as a person would and writes down what it saw.

#include "core/IndexText.h"
#include "fileservices/FileServices.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"
#include "ui/vcl/AnsiString.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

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

// Runs the program on the platform named, with the probe working the
// playlist and folder given and pressing DO IT as told (see the probe),
// and gives back what the probe saw. The X display, for xcb, is given.
std::map<std::string, std::string> RunProgram(const char* platform, const TempFolder& temp, const std::string& playlist,
    const std::string& press = "", const QString& display = {})
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("QT_PLUGIN_PATH", QUORVANE_TEST_PLUGINS);
    environment.insert("QT_QPA_GENERIC_PLUGINS",
        QString::fromLocal8Bit("quorvaneprobe:" + temp / "report" + "|" + playlist + "|" + AnsiText(temp.Path())
            + (press.empty() ? "" : "|" + press)));
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), QStringList());
    // Until it ends, however long a busy machine takes: the probe closes it
    // once it has seen what it looks for, and the suite's own time limit
    // ends one that never does.
    EXPECT_TRUE(program.waitForFinished(-1)) << program.errorString().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    return ReadReport(temp / "report");
}

TEST(ProgramTest, ShowsItsTitleAndIconAndCaptionsTheErrorBoxWithTheTitle)
{
    const TempFolder temp;
    temp.Write("a.m3u", "a.mp3\n");
    temp.Write("a.mp3", "");
    const auto holder = HoldFile(temp / "a.m3u");
    ASSERT_TRUE(holder);

    const auto seen = RunProgram("offscreen", temp, temp / "a.m3u");
    const auto Seen = [&](const std::string& what) { return seen.contains(what) ? seen.at(what) : "(not seen)"; };
    EXPECT_EQ(Seen("window"), "Velko's Quorvane");
    // The pictures built into the program, the small ones of a title bar among them.
    const QStringList sizes = QString::fromStdString(Seen("icon sizes")).split(' ');
    EXPECT_TRUE(sizes.contains("16") && sizes.contains("32")) << Seen("icon sizes");
    EXPECT_EQ(Seen("error box"), "Velko's Quorvane");
    // The report is in UTF-8, the system's reason in the ANSI code page.
    EXPECT_EQ(QString::fromStdString(Seen("error text")), FromAnsi(OpenErrorText(temp / "a.m3u", HeldFileReason()) + "."));
}

#ifdef QUORVANE_XVFB
// An X server of the test's own, on a display it finds free.
class VirtualScreen {
public:
    VirtualScreen()
    {
        Server.setStandardErrorFile(QProcess::nullDevice());
        Server.start(QUORVANE_XVFB, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-dpi", "96", "-nolisten", "tcp"});
        // It writes its display's number once it takes clients.
        while (!Server.canReadLine() && Server.waitForReadyRead(-1)) {
        }
        Display = ":" + QString::fromLatin1(Server.readLine()).trimmed();
        EXPECT_NE(Display, ":") << "Xvfb started no display: " << Server.errorString().toStdString();
    }
    ~VirtualScreen()
    {
        Server.terminate();
        Server.waitForFinished();
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    QString Display;

private:
    QProcess Server;
};
#endif

#if defined(_WIN32) || defined(QUORVANE_XVFB)
// DO IT double-clicked through the system's input queue, two clicks 80 ms
// apart: the second one starts no run of its own, whether the run ended
// before it came (natively even for the long list) or it came during the
// run and was dropped.
class DoubleClickTest : public testing::TestWithParam<int> {};

TEST_P(DoubleClickTest, RunsOnce)
{
    const int files = GetParam();
    const TempFolder temp;
    std::string playlist;
    for (int i = 1; i <= files; ++i) {
        playlist += std::to_string(i) + ".mp3\n";
        temp.Write(std::to_string(i) + ".mp3", "");
    }
    temp.Write("list.m3u", playlist);

#ifdef _WIN32
    auto seen = RunProgram("windows", temp, temp / "list.m3u", "double click");
#else
    const VirtualScreen screen;
    auto seen = RunProgram("xcb", temp, temp / "list.m3u", "double click", screen.Display);
#endif
    // A second run would log every file as not found.
    const auto numbered = [digits = int(std::to_string(files).size())](int i) {
        return QString::fromStdString("o -> \"" + std::to_string(i) + ".mp3\" got index " + IndexText(i, digits));
    };
    const QStringList lines = QString::fromStdString(seen["log"]).split('|');
    EXPECT_EQ(lines.size(), files + 2) << "the screen showed at the button " << seen["at the button"]
                                       << "; presses taken: " << seen["presses"]
                                       << "; the focus in a field: " << seen["focus in a field"];
    EXPECT_EQ(lines.value(2), numbered(1));
    EXPECT_EQ(lines.back(), numbered(files));
}

INSTANTIATE_TEST_SUITE_P(Files, DoubleClickTest, testing::Values(12, 2000));
#endif

#ifdef _WIN32
// A rectangle of the screen as the probe writes it.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
        + std::to_string(r.bottom - r.top);
}

// On Windows' own screen the layout's left and top are the frame's, as for
// any window made at a place: the window stands where a plain window of its
// styles made at 207,61 with a client area of 492 x 340 stands.
TEST(ProgramTest, StandsWhereAPlainWindowMadeAtItsPlaceStands)
{
    const TempFolder temp;
    auto seen = RunProgram("windows", temp, temp / "none.m3u");
    DWORD style = 0, exStyle = 0;
    ASSERT_EQ(std::sscanf(seen["styles"].c_str(), "%lu %lu", &style, &exStyle), 2) << seen["styles"];

    RECT size{0, 0, 492, 340};
    ASSERT_TRUE(AdjustWindowRectEx(&size, style, FALSE, exStyle));
    const HWND plain = CreateWindowExW(exStyle, L"STATIC", L"", style & ~WS_VISIBLE, 207, 61, size.right - size.left,
        size.bottom - size.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain);
    RECT frame, client;
    GetWindowRect(plain, &frame);
    GetClientRect(plain, &client);
    MapWindowPoints(plain, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    DestroyWindow(plain);
    EXPECT_EQ(frame.left, 207);
    EXPECT_EQ(frame.top, 61);
    EXPECT_EQ(seen["frame"], RectText(frame));
    EXPECT_EQ(seen["client"], RectText(client));
}
#endif

} // namespace
