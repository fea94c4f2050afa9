#pragma once

#include <optional>
#include <string>
#include <string_view>

// The lines of a run's log: written by the run, read back by its undo.

inline const std::string BadParametersLine = "Bad parametars, check fields!";

std::string HeaderLine(const std::string& folderPath);
std::string RenamedLine(std::string_view name, int index);
std::string NotRenamedLine(std::string_view name);

// The folder path of a header line; nothing for any other line.
std::optional<std::string> HeaderFolder(std::string_view line);

struct RenamedEntry {
    std::string Name;
    int Index;
};

// The name and number of a renamed entry's line; nothing for any other line.
std::optional<RenamedEntry> ReadRenamedLine(std::string_view line);

bool IsNotRenamedLine(std::string_view line);
