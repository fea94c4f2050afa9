#pragma once

#include "tests/support/TempFolder.h"
#include "tests/ui/PersonActions.h"
#include "ui/Main.h"

#include <QDir>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

// Qt values as failure messages show them.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& lines, std::ostream* out) { *out << '"' << lines.join("\" \"").toStdString() << '"'; }
inline void PrintTo(const QPoint& p, std::ostream* out) { *out << p.x() << ',' << p.y(); }
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* out) { *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }

// The main window, shown and active, with a fresh folder that is also the
// process's current folder until the test ends. Under Wine the build's
// paths name no drive and take the current folder's.
class WindowTest : public testing::Test {
protected:
    WindowTest()
    {
        QDir::setCurrent(Folder());
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }
    ~WindowTest() override { QDir::setCurrent(Before); }

    // The temporary folder as the system names it, links resolved, with
    // the system's separators.
    QString Folder(const QString& below = {}) const
    {
        const QString root = QDir(QString::fromStdWString(Temp.Path().wstring())).canonicalPath();
        return QDir::toNativeSeparators(below.isEmpty() ? root : root + "/" + below);
    }

    QStringList LogLines() const { return Form.Info.toPlainText().split(u'\n'); }

    const QString Before = QDir::currentPath();
    TempFolder Temp;
    TForm1 Form;
};
