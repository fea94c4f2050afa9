// A Qt plugin that the program test loads into the real program with
//   QT_QPA_GENERIC_PLUGINS=quorvaneprobe:REPORT|PLAYLIST|FOLDER[|double click]
// It does what a person at the window would: waits for the window, types
// the playlist into the field that has the focus, tabs on to the folder
// field, types the folder and presses DO IT; an error box that shows is
// read and closed with its button, and last the window is closed. What it
// saw goes into REPORT, one "what: text" line each. On Windows' own screen
// it also notes where the system put the window: its frame's and its
// client area's rectangles on the screen and its styles. With "double
// click" it double-clicks DO IT through the system's input queue instead,
// and once the window has taken both presses and its log is written, and
// the events they brought are delivered, notes the log, its lines joined
// by "|".

#include "tests/ui/DialogDrivers.h"
#include "tests/ui/PersonActions.h"

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QGenericPlugin>
#include <QIcon>
#include <QPlainTextEdit>
#include <QWindow>

#include <thread>

#ifdef QUORVANE_SYSTEM_CLICKS
#include "tests/ui/probe/SystemClicks.h"
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

class TWindowProbe : public QObject {
public:
    TWindowProbe(const QString& report, const QString& playlist, const QString& folder, bool doubleClick)
        : Report(report), Playlist(playlist), Folder(folder), DoubleClick(doubleClick)
    {
        // Runs once the program's event loop does, inside every modal loop too.
        connect(&Poll, &QTimer::timeout, this, &TWindowProbe::Look);
        Poll.start(20);
    }

private:
    void Look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !widget->isModal() && widget->windowHandle()->isExposed())
                Window = widget;
        if (!Window)
            return;
        Poll.stop();
        Write("window", Window->windowTitle());
        QStringList sizes;
        for (const QSize& size : Window->windowIcon().availableSizes())
            sizes << QString::number(size.width());
        Write("icon sizes", sizes.join(' '));
#ifdef _WIN32
        if (QGuiApplication::platformName() == "windows")
            WritePlacement(reinterpret_cast<HWND>(Window->winId()));
#endif

        // The first field takes the focus once the system has activated the
        // window, which a loaded machine may do well after showing it.
        const bool focused
            = QTest::qWaitFor([this] { return qobject_cast<QLineEdit*>(Window->focusWidget()) != nullptr; }, 60000);
        Write("focus in a field", focused ? "yes" : "no");
        TypeIntoFocus(Playlist);
        QTest::keyClick(Window->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(Window->focusWidget(), Qt::Key_Tab);
        TypeIntoFocus(Folder);
        WhenErrorBoxShown([this](const ErrorBoxSeen& box) {
            Write("error box", box.Caption);
            Write("error text", box.Text);
        });
        // The click returns only when the run has ended, so it gets a turn
        // of the event loop of its own while the error box is looked for.
        QTimer::singleShot(0, this, [this] {
            for (auto* button : Window->findChildren<QAbstractButton*>())
                if (button->text() == "DO IT") {
#ifdef QUORVANE_SYSTEM_CLICKS
                    if (DoubleClick)
                        return DoubleClickOnTheScreen(*button);
#endif
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            Window->close();
        });
    }

#ifdef QUORVANE_SYSTEM_CLICKS
    // The clicks come from a thread of their own while the window takes
    // them as they come, runs included.
    void DoubleClickOnTheScreen(const QWidget& button)
    {
        // The screen's clicks go to the window on top: a window an earlier
        // program left there must not take them.
        Window->raise();
        Window->activateWindow();
        Write("active", QTest::qWaitForWindowActive(Window, 5000) ? "yes" : "no");
        const QPoint centre = button.mapToGlobal(button.rect().center()) * button.devicePixelRatio();
#ifdef _WIN32
        // Another program's window may stay above a while yet: raised again
        // until the button is what the point shows.
        for (int tries = 0; tries < 50 && WindowAt(centre) != OwnWindow; ++tries) {
            Window->raise();
            Window->activateWindow();
            QTest::qWait(100);
        }
        Write("at the button", WindowAt(centre));
#endif
        QCoreApplication::instance()->installNativeEventFilter(&Presses);
        Clicker = std::thread([this, centre] {
            DoubleClickOnScreen(centre.x(), centre.y());
            QMetaObject::invokeMethod(this, [this] {
                Clicker.join();
                connect(&Settled, &QTimer::timeout, this, &TWindowProbe::NoteTheLogOnceSettled);
                Settled.start(20);
            }, Qt::QueuedConnection);
        });
    }

    // A run ends before the event loop turns again, so a log written is a
    // run's whole. A second press that started a run of its own would do so
    // while the events it brought are delivered.
    void NoteTheLogOnceSettled()
    {
        const auto* log = Window->findChild<QPlainTextEdit*>();
        if (log && (Presses.Count < 2 || log->document()->isEmpty()))
            return;
        Settled.stop();
        QCoreApplication::instance()->removeNativeEventFilter(&Presses);
        for (int pass = 0; pass < 2; ++pass)
            QCoreApplication::processEvents();
        Write("log", log ? log->toPlainText().replace('\n', '|') : "(no log)");
        Window->close();
    }

    // Counts the presses of the left button that reach the program from the
    // system, whatever the window then does with them.
    class PressCounter final : public QAbstractNativeEventFilter {
    public:
        explicit PressCounter(TWindowProbe& probe) : Probe(probe) {}

        bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
        {
            if (IsLeftButtonPress(eventType, message))
                Probe.Write("presses", QString::number(++Count));
            return false;
        }

        int Count = 0;

    private:
        TWindowProbe& Probe;
    };
#endif

    void TypeIntoFocus(const QString& text)
    {
        if (auto* field = qobject_cast<QLineEdit*>(Window->focusWidget()))
            Type(*field, text);
    }

#ifdef _WIN32
    static constexpr const char* OwnWindow = "this program's window";

    // Whose window the screen shows at the point, in the system's pixels.
    static QString WindowAt(const QPoint& point)
    {
        const HWND window = WindowFromPoint(POINT{point.x(), point.y()});
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (window && process == GetCurrentProcessId())
            return OwnWindow;
        wchar_t name[256] = L"";
        GetClassNameW(window, name, 256);
        return QString("a window of class \"%1\" of process %2").arg(QString::fromWCharArray(name)).arg(process);
    }

    void WritePlacement(HWND window)
    {
        const auto text = [](const RECT& r) {
            return QString("%1,%2 %3x%4").arg(r.left).arg(r.top).arg(r.right - r.left).arg(r.bottom - r.top);
        };
        RECT frame, client;
        GetWindowRect(window, &frame);
        GetClientRect(window, &client);
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        Write("frame", text(frame));
        Write("client", text(client));
        Write("styles",
            QString("%1 %2").arg(DWORD(GetWindowLongW(window, GWL_STYLE))).arg(DWORD(GetWindowLongW(window, GWL_EXSTYLE))));
    }
#endif

    void Write(const QString& what, const QString& text)
    {
        QFile file(Report);
        if (file.open(QIODevice::Append))
            file.write((what + ": " + text + "\n").toUtf8());
    }

    QString Report, Playlist, Folder;
    bool DoubleClick;
    QTimer Poll;
    QWidget* Window = nullptr;
    std::thread Clicker;
#ifdef QUORVANE_SYSTEM_CLICKS
    PressCounter Presses{*this};
    QTimer Settled;
#endif
};

} // namespace

class TWindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowProbe.json")

public:
    QObject* create(const QString&, const QString& arguments) override
    {
        // Qt hands over the text after the colon byte for byte as Latin-1.
        const QStringList parts = QString::fromLocal8Bit(arguments.toLatin1()).split('|');
        return parts.size() == 3 || parts.size() == 4
            ? new TWindowProbe(parts[0], parts[1], parts[2], parts.value(3) == "double click")
            : nullptr;
    }
};

#include "WindowProbe.moc"
