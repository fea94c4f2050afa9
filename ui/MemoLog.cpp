#include "ui/MemoLog.h"

#include "ui/vcl/AnsiString.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cstddef>

namespace {

// Where the memo would begin a new line within a log line: at the breaks
// that Unicode makes mandatory (an LF within a line comes here as a CR, see
// Append) and at the two marks that Qt's document takes for frames.
bool BreaksALine(QChar character)
{
    switch (character.unicode()) {
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
    case u'\uFDD0':
    case u'\uFDD1':
        return true;
    default:
        return false;
    }
}

// The log's lines as the memo shows them: the LFs between them stay, and
// every other break shows as a pilcrow, so that one log line is one memo line.
QString Shown(QString lines)
{
    for (QChar& character : lines)
        if (BreaksALine(character))
            character = u'\u00B6';
    return lines;
}

} // namespace

MemoLog::~MemoLog()
{
    if (Cleared)
        Memo.setPlainText(Shown(FromAnsi(Pending)));
    else if (HasLines)
        Memo.appendPlainText(Shown(FromAnsi(Pending)));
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
    // An LF parts the lines here, so one within a line is kept as a CR, a
    // byte of its own in every code page the program knows.
    const size_t start = Pending.size();
    Pending += line;
    std::replace(Pending.begin() + static_cast<std::ptrdiff_t>(start), Pending.end(), '\n', '\r');
    HasLines = true;
}
