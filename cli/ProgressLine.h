#pragma once

#include "core/CopyByPlaylist.h"

#include <chrono>
#include <cstddef>
#include <string>

// The progress line's text after so many seconds of copying: the rate and
// the time left only once a second's copying has measured a rate, since a
// rate taken from the first piece alone says nothing of the rest.
std::string ProgressText(const CopyProgress& progress, double seconds);

// The copy's progress on one line of standard error, updated in place a
// few times a second, and erased before each line of the log.
class ProgressLine {
public:
    void Show(const CopyProgress& progress);
    void Erase();

private:
    const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point Shown;
    size_t Width = 0;
};
