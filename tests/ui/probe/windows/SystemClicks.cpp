/*
 * Sends a left double click to a screen point as system input, and recognises left-button presses
 * among native messages.
 */
#include "tests/ui/probe/SystemClicks.h"

#include <windows.h>

#include <chrono>
#include <thread>

void DoubleClickOnScreen(int x, int y)
{
    SetCursorPos(x, y);
    for (int click = 0; click < 2; ++click) {
        // Stays well inside Windows' default double-click time of 500 ms.
        if (click)
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        INPUT buttons[2] = {};
        buttons[0].type = buttons[1].type = INPUT_MOUSE;
        buttons[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        buttons[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, buttons, sizeof(INPUT));
    }
}

bool IsLeftButtonPress(const QByteArray& eventType, void* message)
{
    if (eventType != "windows_generic_MSG")
        return false;
    // A double click's second press comes as WM_LBUTTONDBLCLK if the window class has CS_DBLCLKS,
    // so both kinds count.
    const UINT kind = static_cast<const MSG*>(message)->message;
    return kind == WM_LBUTTONDOWN || kind == WM_LBUTTONDBLCLK;
}
