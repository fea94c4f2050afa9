#include "ui/vcl/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

void PlaceFrame(QWidget& window, const QPoint& topLeft)
{
    window.move(topLeft);
    // Offscreen there is no frame but Qt's own.
    if (QGuiApplication::platformName() != "windows")
        return;
    // Qt puts the client area where it is told, and the system's frame
    // around it: the client goes as far as the frame stands off.
    RECT frame;
    GetWindowRect(reinterpret_cast<HWND>(window.winId()), &frame);
    const QPoint standsOff = QPoint(frame.left, frame.top) / window.devicePixelRatio() - topLeft;
    window.setGeometry(window.geometry().translated(-standsOff));
}
