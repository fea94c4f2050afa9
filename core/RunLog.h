#pragma once

#include "core/RunReasons.h"
#include "fileservices/UnicodeText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a log's lines are text: in the 8-bit code page, as every log is on
// POSIX systems and as an 8-bit playlist's is on Windows; or on Windows in
// UTF-8, kept after a byte-order mark, which tells its undo so.
enum class LogForm { EightBit, Utf8 };

// The log of one run: text lines in its form, in order. Empty lines are
// allowed.
class RunLog {
public:
    virtual ~RunLog() = default;
    virtual void Clear() = 0;
    // Told before the run's header, and so before any line but a refusal's.
    virtual void SetForm(LogForm /*form*/) {}
    virtual void Append(std::string line) = 0;
    // Why the entry whose line was appended last got no number, which the
    // line does not say; a log of lines alone has no use for it, and says
    // so, as a reason may take looks of its own.
    virtual void AppendReason(std::string_view /*name*/, const EntryReason& /*reason*/) {}
    // The file that the line appended last numbered, by its name now, with
    // its number, for a step after the renames; the line says so too.
    virtual void AppendNumbered(std::string_view /*name*/, int /*number*/) {}
    // After the last line: the playlist's text ended at a zero byte at this
    // offset, with other bytes after it that the run did not read.
    virtual void AppendZeroEnd(uint64_t /*offset*/) {}
    virtual bool TakesReasons() const { return false; }
};

// Another log, call for call: logs in front of it override only the calls
// they change.
class ForwardingRunLog : public RunLog {
public:
    explicit ForwardingRunLog(RunLog& real) : Real(real) {}

    void Clear() override { Real.Clear(); }
    void SetForm(LogForm form) override { Real.SetForm(form); }
    void Append(std::string line) override { Real.Append(std::move(line)); }
    void AppendReason(std::string_view name, const EntryReason& reason) override { Real.AppendReason(name, reason); }
    void AppendNumbered(std::string_view name, int number) override { Real.AppendNumbered(name, number); }
    void AppendZeroEnd(uint64_t offset) override { Real.AppendZeroEnd(offset); }
    bool TakesReasons() const override { return Real.TakesReasons(); }

protected:
    RunLog& Real;
};

// A log that keeps its lines in memory.
class StringListLog final : public RunLog {
public:
    void Clear() override { Lines.clear(); }
    void SetForm(LogForm form) override { Form = form; }
    void Append(std::string line) override { Lines.push_back(std::move(line)); }

    // The log's text as a file keeps it, each line ended by a LF, after the
    // byte-order mark in a UTF-8 log.
    std::string Text() const
    {
        std::string text(Form == LogForm::Utf8 ? Utf8Mark : "");
        for (const std::string& line : Lines)
            text.append(line).push_back('\n');
        return text;
    }

    std::vector<std::string> Lines;
    LogForm Form = LogForm::EightBit;
};
