#pragma once

#include <string>
#include <vector>

// The log of one run: 8-bit text lines, in order. Empty lines are allowed.
class RunLog {
public:
    virtual ~RunLog() = default;
    virtual void Clear() = 0;
    virtual void Append(const std::string& line) = 0;
};

// A log that keeps its lines in memory.
class StringListLog final : public RunLog {
public:
    void Clear() override { Lines.clear(); }
    void Append(const std::string& line) override { Lines.push_back(line); }

    std::vector<std::string> Lines;
};
