#include "ui/MemoLog.h"

#include "ui/vcl/AnsiString.h"

#include <QPlainTextEdit>

MemoLog::~MemoLog()
{
    if (Cleared)
        Memo.setPlainText(FromAnsi(Pending));
    else if (HasLines)
        Memo.appendPlainText(FromAnsi(Pending));
}

void MemoLog::Clear()
{
    Cleared = true;
    HasLines = false;
    Pending.clear();
}

void MemoLog::Append(const std::string& line)
{
    if (HasLines)
        Pending += '\n';
    Pending += line;
    HasLines = true;
}
