#include "ui/MemoLog.h"

#include "fileservices/AnsiText.h"
#include "ui/vcl/AnsiString.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <cstddef>

namespace {

// Bytes of log text the memo takes at a time: few insertions, each with
// little memory beside the document.
constexpr size_t BlockSize = 1 << 20;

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
        Memo.clear();
    else if (HasLines && !Memo.document()->isEmpty())
        Blocks.front().insert(0, 1, '\n'); // after the lines the memo holds
    QTextCursor end(Memo.document());
    end.movePosition(QTextCursor::End);
    for (std::string& block : Blocks) {
        const QString text = Shown(FromAnsi(block));
        std::string().swap(block);
        end.insertText(text);
    }
}

void MemoLog::Clear()
{
    Cleared = true;
    HasLines = false;
    Blocks.clear();
}

void MemoLog::SetForm(LogForm form) { InCodePage = form == LogForm::EightBit && !EightBitTextIsSystemText(); }

void MemoLog::Append(std::string line)
{
    if (InCodePage)
        if (auto inSystemText = EightBitToSystem(line))
            line = std::move(*inSystemText);
    // Whole lines only, so that no character is cut between two blocks, and
    // a block never grows beyond its first size unless one line does.
    if (Blocks.empty() || Blocks.back().size() + 1 + line.size() > Blocks.back().capacity())
        Blocks.emplace_back().reserve(std::max(BlockSize, line.size() + 1));
    std::string& block = Blocks.back();
    if (HasLines)
        block += '\n';
    // An LF parts the lines here, so one within a line is kept as a CR, a
    // byte of its own in every code page the program knows.
    const size_t start = block.size();
    block += line;
    std::replace(block.begin() + static_cast<std::ptrdiff_t>(start), block.end(), '\n', '\r');
    HasLines = true;
}
