#include "MemoLog.h"

#include "vcl/AnsiString.h"

#include <QPlainTextEdit>

MemoLog::~MemoLog()
{
    std::string text;
    for (const auto& line : Pending)
        text.append(line).push_back('\n');
    if (!text.empty())
        text.pop_back();
    const QString lines = FromAnsi(text);
    if (Cleared)
        Memo.setPlainText(lines);
    else if (!Pending.empty())
        Memo.appendPlainText(lines);
}

void MemoLog::Clear()
{
    Cleared = true;
    Pending.clear();
}

void MemoLog::Append(const std::string& line)
{
    Pending.push_back(line);
}
