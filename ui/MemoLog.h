#pragma once

#include "core/RunLog.h"

#include <string>
#include <vector>

class QPlainTextEdit;

// A memo's lines as the log of a run: clearing empties the memo, and each
// appended line becomes its next line, where a character at which the memo
// would begin another shows as a stand-in. The lines reach the memo when
// the log goes out of scope, also when a run ends by an exception, so that
// a long run doesn't redraw the memo once per line; they are kept in
// blocks of about a megabyte, each dropped once the memo has taken it, so
// that the log's text is held twice one block at a time only.
class MemoLog final : public RunLog {
public:
    explicit MemoLog(QPlainTextEdit& memo) : Memo(memo) {}
    MemoLog(const MemoLog&) = delete;
    MemoLog& operator=(const MemoLog&) = delete;
    ~MemoLog() override;

    void Clear() override;
    // The memo shows every name in the system's text, whatever the form.
    void SetForm(LogForm form) override;
    void Append(std::string line) override;

private:
    QPlainTextEdit& Memo;
    bool InCodePage = false;
    bool Cleared = false;
    bool HasLines = false;           // tells one empty line from none
    std::vector<std::string> Blocks; // the lines so far, each after a line break but the first
};
