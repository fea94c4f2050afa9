#include "cli/OutputLog.h"

#include "cli/ConsoleLine.h"

#include <cerrno>
#include <cstring>

namespace {

bool WriteBytes(std::FILE* stream, const std::string& line)
{
    return std::fwrite(line.data(), 1, line.size(), stream) == line.size() && std::fputc('\n', stream) != EOF
        && std::fflush(stream) == 0;
}

} // namespace

OutputError::OutputError(int error) : std::runtime_error(std::strerror(error)), Error(error) {}

void OutputLog::Append(std::string line)
{
    if (!Written)
        First = line;
    Written = true;
    errno = 0;
    const auto onConsole = WriteConsoleLine(Stream, line);
    if (!(onConsole ? *onConsole : WriteBytes(Stream, line)))
        throw OutputError(errno ? errno : EIO);
}
