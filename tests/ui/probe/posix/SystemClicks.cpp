#include "tests/ui/probe/SystemClicks.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstring>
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

// Qt takes the mouse through the X Input extension where the server has it,
// whose presses come as its generic events: the extension's opcode, the
// event's type 4 (XI_ButtonPress), its time 32 bits at byte 12 and its
// button at byte 16. The server sends each press for the pointer and for
// its device alike: one is counted, by its time.
bool IsLeftButtonPress(const QByteArray& eventType, void* message)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    static const int input = [] {
        int opcode = -1, event = 0, error = 0;
        if (Display* display = XOpenDisplay(nullptr)) {
            if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
                opcode = -1;
            XCloseDisplay(display);
        }
        return opcode;
    }();
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto kind = event->response_type & 0x7F;
    if (kind == XCB_BUTTON_PRESS)
        return static_cast<const xcb_button_press_event_t*>(message)->detail == XCB_BUTTON_INDEX_1;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (kind != XCB_GE_GENERIC || generic->extension != input || generic->event_type != 4)
        return false;
    uint32_t time = 0, button = 0;
    std::memcpy(&time, static_cast<const char*>(message) + 12, sizeof time);
    std::memcpy(&button, static_cast<const char*>(message) + 16, sizeof button);
    static uint32_t lastTime = 0;
    const bool anotherPress = button == 1 && time != lastTime;
    if (anotherPress)
        lastTime = time;
    return anotherPress;
}
