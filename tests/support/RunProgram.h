#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

// How a program ran: its exit status (128 and the signal's number when a
// signal ended it, as shells give it) and what it wrote.
struct ProgramRun {
    int Status;
    std::string Out;
    std::string Err;
    size_t PeakBytes = 0; // the most memory it held, where RunFedProgram tells
};

// Runs a program to its end in the given folder, with nothing on its input,
// or with a pipe that gives it `input` and then ends (no more than a pipe
// holds: a few KiB).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::optional<std::string>& input = std::nullopt);

// Runs a program as RunProgram does, its input a pipe that a thread of
// this one writes `next()`'s pieces to as the program reads them, until a
// piece is empty or the program has gone, so that the program may meet a
// pipe that never ends. Tells the program's peak memory too.
ProgramRun RunFedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::function<std::string_view()>& next);
