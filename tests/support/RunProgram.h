#pragma once

#include <optional>
#include <string>
#include <vector>

// How a program ran: its exit status (128 and the signal's number when a
// signal ended it, as shells give it) and what it wrote.
struct ProgramRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Runs a program to its end in the given folder, with nothing on its input,
// or with a pipe that gives it `input` and then ends (no more than a pipe
// holds: a few KiB).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::optional<std::string>& input = std::nullopt);
