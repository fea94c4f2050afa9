#pragma once

#include "core/RunLog.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

// A line of the log could not be written.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(int error);

    // The reader went away, as "| head" does once it has its lines.
    bool ReaderGone() const { return Error == EPIPE; }

private:
    int Error;
};

// A run's log written to a stream line by line as the run appends it, so
// that a reader sees each line right after its entry was handled, and a
// line that can't be written stops the run (throws OutputError).
class OutputLog : public RunLog {
public:
    explicit OutputLog(std::FILE* stream) : Stream(stream) {}

    // What is written stays written; the run clears its log once, before
    // its first line.
    void Clear() override {}
    void SetForm(LogForm form) override { Form = form; }
    void Append(std::string line) override;

    const std::string& FirstLine() const { return First; }

private:
    std::FILE* Stream;
    LogForm Form = LogForm::EightBit;
    bool Written = false;
    std::string First;
};
