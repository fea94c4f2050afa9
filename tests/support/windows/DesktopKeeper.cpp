// Holds Wine's desktop until its standard input ends. Wine's desktop ends a
// while after the last program that used it, and the next program with a
// window starts it again with that program's output: a test's output would
// then stay open, and the test unfinished, for as long as the desktop
// lives. Started before the tests, off their pipes, this keeps the one
// desktop from the start to the end.

#include <windows.h>

#include <cstdio>

int main()
{
    // Any window takes the desktop; one for messages only shows nowhere.
    if (!CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
        return 1;
    while (std::getchar() != EOF) {
    }
    return 0;
}
