/*
 * Sends each log line to the console or, elsewhere, as bytes to the stream, and throws when that
 * fails.
 */
#include "cli/OutputLog.h"

#include "cli/ConsoleLine.h"
#include "fileservices/UnicodeText.h"

#include <cerrno>
#include <cstring>

namespace {

bool WriteBytes(std::FILE* stream, const std::string& line)
{
    // Flushing each line also brings its write error up here, not at some later line.
    return std::fwrite(line.data(), 1, line.size(), stream) == line.size() && std::fputc('\n', stream) != EOF
        && std::fflush(stream) == 0;
}

} // namespace

OutputError::OutputError(int error) : std::runtime_error(std::strerror(error)), Error(error) {}

void OutputLog::Append(std::string line)
{
    // A UTF-8 log kept begins with the byte-order mark, which tells its undo so.
    const bool marked = !Written && Form == LogForm::Utf8;
    if (!Written)
        First = line;
    Written = true;
    // Cleared so that an older error isn't reported as this write's.
    errno = 0;
    const auto onConsole = WriteConsoleLine(Stream, line, Form == LogForm::Utf8);
    if (!(onConsole ? *onConsole : WriteBytes(Stream, marked ? std::string(Utf8Mark) + line : line)))
        throw OutputError(errno ? errno : EIO);
}
