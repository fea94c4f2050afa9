#include "cli/ConsoleLine.h"

#include <unistd.h>

// A terminal here reads the bytes in the locale's character set.
std::optional<bool> WriteConsoleLine(std::FILE*, std::string_view, bool) { return std::nullopt; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)); }
