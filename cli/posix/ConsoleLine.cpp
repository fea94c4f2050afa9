#include "cli/ConsoleLine.h"

// A terminal here reads the bytes in the locale's character set.
std::optional<bool> WriteConsoleLine(std::FILE*, std::string_view) { return std::nullopt; }
