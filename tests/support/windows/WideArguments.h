#pragma once

#include "tests/support/RunProgram.h"

#include <string>
#include <vector>

// Runs a program as RunProgram does, with its arguments as wide text, as
// Windows' own shells hand them over: a program that reads its line as
// 8-bit text gets them in the ANSI code page.
ProgramRun RunProgram(const std::string& program, const std::vector<std::wstring>& args, const std::string& folder,
    const std::optional<std::string>& input = std::nullopt);
