#pragma once

class QPoint;
class QWidget;

// Puts a top-level window's frame, the outer edge of the system's window,
// at a point of the screen, as a form's Left and Top do. qt/ leaves that
// to Qt and the window manager. windows/ checks where the system's window
// stands: Qt there counts out of the frame the side borders that the
// system calls invisible, and the window would stand that far to the left.
void PlaceFrame(QWidget& window, const QPoint& topLeft);
