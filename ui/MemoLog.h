#pragma once

#include "core/RunLog.h"

#include <string>

class QPlainTextEdit;

// A memo's lines as the log of a run: clearing empties the memo, and each
// appended line becomes its next line, where a character at which the memo
// would begin another shows as a stand-in. The lines reach the memo in one
// go when the log goes out of scope, also when a run ends by an exception,
// so that a long run doesn't redraw the memo once per line.
class MemoLog final : public RunLog {
public:
    explicit MemoLog(QPlainTextEdit& memo) : Memo(memo) {}
    MemoLog(const MemoLog&) = delete;
    MemoLog& operator=(const MemoLog&) = delete;
    ~MemoLog() override;

    void Clear() override;
    void Append(const std::string& line) override;

private:
    QPlainTextEdit& Memo;
    bool Cleared = false;
    bool HasLines = false; // tells one empty line from none
    std::string Pending;   // the lines so far, each after a line break but the first
};
