#pragma once

#include <QByteArray>

// Double-clicks the left button at a point of the screen, in the system's
// pixels, through the system's input queue, as a person's mouse would: two
// clicks 80 ms apart. posix/ sends them through the X server's XTest
// extension, windows/ with SendInput.
void DoubleClickOnScreen(int x, int y);

// The system's message, as a native event filter of Qt's gets it, is a
// press of the left button, the second of a double click too.
bool IsLeftButtonPress(const QByteArray& eventType, void* message);
