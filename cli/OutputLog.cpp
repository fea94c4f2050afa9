#include "cli/OutputLog.h"

#include <cerrno>
#include <cstring>

OutputError::OutputError(int error) : std::runtime_error(std::strerror(error)), Error(error) {}

void OutputLog::Append(const std::string& line)
{
    if (!Written)
        First = line;
    Written = true;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), Stream) != line.size() || std::fputc('\n', Stream) == EOF
        || std::fflush(Stream) != 0)
        throw OutputError(errno ? errno : EIO);
}
