#pragma once

#include "Scratch.h"

#include <functional>
#include <string>

// One way of numbering a library's files. Prepare does the work that is not
// to be timed and returns the run, which is.
struct Contender {
    std::string Name;
    std::function<std::function<void()>(const Library&)> Prepare;
};
