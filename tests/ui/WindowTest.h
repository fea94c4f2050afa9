#pragma once

#include "tests/support/TempFolder.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Qt values as failure messages show them.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& lines, std::ostream* out) { *out << '"' << lines.join("\" \"").toStdString() << '"'; }
inline void PrintTo(const QPoint& p, std::ostream* out) { *out << p.x() << ',' << p.y(); }
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* out) { *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }

inline void Click(QAbstractButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
}

// The main window, shown and active, with a fresh folder that is also the
// process's current folder.
class WindowTest : public testing::Test {
protected:
    WindowTest()
    {
        QDir::setCurrent(Folder());
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }

    // The temporary folder as the system names it, links resolved.
    QString Folder(const QString& below = {}) const
    {
        const QString root = QDir(QString::fromStdString(Temp.Path().string())).canonicalPath();
        return below.isEmpty() ? root : root + "/" + below;
    }

    QStringList LogLines() const { return Form.Info.toPlainText().split(u'\n'); }

    // Types into a field as a person would, replacing what it held.
    static void Type(QLineEdit& field, const QString& text)
    {
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        // One key press per character, any character: keyClicks knows ASCII only.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }

    TempFolder Temp;
    TForm1 Form;
};

// A modal dialog blocks the click that opened it, so the test acts on it
// from the event loop: act runs once a Dialog is the active modal window.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}
