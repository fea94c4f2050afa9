/*
 * Draws the copy's progress over the line drawn before, at most once in 200 milliseconds, and
 * remembers its width for the next erasing.
 */
#include "cli/ProgressLine.h"

#include <cstdio>

void ProgressLine::Show(const CopyProgress& progress)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - Shown < std::chrono::milliseconds(200))
        return;
    Shown = now;
    const double seconds = std::chrono::duration<double>(now - Start).count();
    // The average since the start: 30 of 120 MB after 10 seconds is 3 MB/s, which leaves 30
    // seconds, shown as "0:30".
    const double rate = seconds > 0 ? progress.BytesDone / seconds : 0;
    const double left = rate > 0 ? (progress.Bytes - progress.BytesDone) / rate : 0;
    constexpr double MB = 1e6;
    char line[160];
    const int length = std::snprintf(line, sizeof line,
        "\r%zu of %zu files, %.1f of %.1f MB, %.1f MB/s, %d:%02d left", progress.FilesDone, progress.Files,
        progress.BytesDone / MB, progress.Bytes / MB, rate / MB, static_cast<int>(left) / 60,
        static_cast<int>(left) % 60);
    // Needs the old Width, so it comes before the new one is stored.
    Erase();
    std::fputs(line, stderr);
    Width = static_cast<size_t>(length);
}

void ProgressLine::Erase()
{
    if (Width)
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(Width), "");
    Width = 0;
}
