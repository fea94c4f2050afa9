#pragma once

#include "core/RunReasons.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The log of one run: 8-bit text lines, in order. Empty lines are allowed.
class RunLog {
public:
    virtual ~RunLog() = default;
    virtual void Clear() = 0;
    virtual void Append(std::string line) = 0;
    // Why the entry whose line was appended last got no number, which the
    // line does not say; a log of lines alone has no use for it.
    virtual void AppendReason(std::string_view /*name*/, const EntryReason& /*reason*/) {}
    // After the last line: the playlist's text ended at a zero byte at this
    // offset, with other bytes after it that the run did not read.
    virtual void AppendZeroEnd(uint64_t /*offset*/) {}
};

// A log that keeps its lines in memory.
class StringListLog final : public RunLog {
public:
    void Clear() override { Lines.clear(); }
    void Append(std::string line) override { Lines.push_back(std::move(line)); }

    std::vector<std::string> Lines;
};
