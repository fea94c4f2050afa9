#pragma once

#include "bench/Scratch.h"

#include <functional>
#include <memory>
#include <string>

class TApplication;

// One way of numbering a library's files. Prepare does the work that is not
// to be timed and returns the run, which is; Tidy, when there is one, puts
// back after each run what the library's reset does not.
struct Contender {
    std::string Name;
    std::function<std::function<void()>(const Library&)> Prepare;
    std::function<void()> Tidy;
};

// Shows the program's window on the offscreen platform, for as long as the
// application lives.
std::unique_ptr<TApplication> ShowWindow(char* programName);

// DO IT in the shown window, memo included.
Contender WindowContender();

// Fills the shown window's fields and presses DO IT once.
void DoItOnce(const std::string& playlist, const std::string& folder);
