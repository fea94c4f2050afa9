#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

// What a person does at the window, as real mouse and key events, so that
// the window meets them as it meets a person's.

inline void Click(QAbstractButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
}

// A double click as Qt brings it to a widget: a click, then the double
// click's event in place of the second press, and its release.
inline void DoubleClick(QAbstractButton& button)
{
    Click(button);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
}

// Types into a field as a person would, replacing what it held.
inline void Type(QLineEdit& field, const QString& text)
{
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    // One key press per character, any character: keyClicks knows ASCII only.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// A modal dialog blocks the click that opened it, so the test acts on it
// from the event loop, which also runs inside the system's own dialogs:
// act runs once find finds something.
template <class Found>
void WhenFound(std::function<Found()> find, std::function<void(Found)> act)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, find = std::move(find), act = std::move(act)] {
        const Found found = find();
        if (!found)
            return;
        poll->stop();
        poll->deleteLater();
        act(found);
    });
    poll->start(10);
}

// Acts on the Qt dialog once it is the active modal window, with the
// keyboard's focus in it.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> act)
{
    WhenFound<Dialog*>(
        [] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible() && dialog->isActiveWindow() ? dialog : nullptr;
        },
        [act = std::move(act)](Dialog* dialog) { act(*dialog); });
}
