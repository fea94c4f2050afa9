/*
 * Moves the pointer and clicks over an X connection opened for this call alone.
 */
#include "tests/ui/probe/SystemClicks.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

void DoubleClickOnScreen(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    // With no display to connect to, nothing is clicked and the caller isn't told.
    if (!display)
        return;
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    for (int click = 0; click < 2; ++click) {
        if (click)
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        // Taken by the server now, not when the connection is next flushed.
        XSync(display, False);
    }
    XCloseDisplay(display);
}
