/*
 * Formats a copy's progress and keeps it on one line of standard error, with Width recording how
 * much Erase must blank.
 */
#include "cli/ProgressLine.h"

#include <cstdio>

std::string ProgressText(const CopyProgress& progress, double seconds)
{
    constexpr double MB = 1e6;
    constexpr double Measured = 1; // seconds
    char line[160];
    int length = std::snprintf(line, sizeof line, "%zu of %zu files, %.1f of %.1f MB, ", progress.FilesDone,
        progress.Files, progress.BytesDone / MB, progress.Bytes / MB);
    // With 50 of 500 MB done after 10 seconds the rate is 5 MB/s, and the 450 MB left take 90
    // seconds, shown as "1:30". A rate of 0 is never divided by.
    const double rate = seconds >= Measured ? progress.BytesDone / seconds : 0;
    const int left = rate > 0 ? static_cast<int>((progress.Bytes - progress.BytesDone) / rate) : 0;
    length += rate > 0 ? std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                             "%.1f MB/s, %d:%02d left", rate / MB, left / 60, left % 60)
                       : std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                             "rate and time left unknown");
    return std::string(line, static_cast<size_t>(length));
}

void ProgressLine::Show(const CopyProgress& progress)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - Shown < std::chrono::milliseconds(200))
        return;
    Shown = now;
    const std::string text = ProgressText(progress, std::chrono::duration<double>(now - Start).count());
    // Blanking first keeps the tail of a longer text from showing behind a shorter one.
    Erase();
    std::fprintf(stderr, "\r%s", text.c_str());
    Width = text.size() + 1;
}

void ProgressLine::Erase()
{
    // A Width of 0 means no line stands, so repeated calls write nothing.
    if (Width)
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(Width), "");
    Width = 0;
}
