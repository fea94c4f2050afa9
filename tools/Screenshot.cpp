// Shows the main window after a small run and saves a picture of it, for
// the README. It needs an X server, such as Xvfb, for the window's own look.

#include "ui/Main.h"
#include "ui/StartUp.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString picture = QFileInfo(argv[1]).absoluteFilePath();
    const auto application = StartApplication(argv[0]);
    Application->CreateForm(Form1);

    QTemporaryDir demo;
    QDir::setCurrent(demo.path());
    QDir().mkpath("Lists");
    QDir().mkpath("Trip");
    for (const char* name : {"Intro.mp3", "Highway.mp3", "Sunset.mp3"})
        Write(QString("Trip/") + name, "");
    Write("Lists/trip.m3u",
        "#EXTM3U\r\n#EXTINF:201,Band - Intro\r\nC:\\Music\\Intro.mp3\r\n"
        "#EXTINF:187,Band - Lost\r\nC:\\Music\\Lost.mp3\r\n"
        "#EXTINF:240,Band - Highway\r\nC:\\Music\\Highway.mp3\r\nSunset.mp3\r\n");

    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    QTest::keyClicks(&Form1->EdM3U, "Lists/trip.m3u");
    QTest::keyClicks(&Form1->EdDir, "Trip");
    QTest::mouseClick(&Form1->DoIt, Qt::LeftButton);
    QTest::qWait(300);
    const bool saved = Form1->screen()->grabWindow(Form1->winId()).save(picture);
    // Windows keeps a process's current folder from being removed.
    QDir::setCurrent(QDir::tempPath());
    return saved ? 0 : 1;
}
