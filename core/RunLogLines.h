#pragma once

#include <optional>
#include <string>
#include <string_view>

// The lines of a run's log, written by the run and read back by its undo,
// and the undo's own.

inline const std::string BadParametersLine = "Bad parametars, check fields!";

std::string HeaderLine(const std::string& folderPath);
std::string RenamedLine(std::string_view name, int index);
std::string NotRenamedLine(std::string_view name);

// The folder path of a header line; nothing for any other line.
std::optional<std::string> HeaderFolder(std::string_view line);

// The name, a view into the line read, and its number.
struct RenamedEntry {
    std::string_view Name;
    int Index;
};

// The name and number of a renamed entry's line; nothing for any other line.
std::optional<RenamedEntry> ReadRenamedLine(std::string_view line);

// The name of a not renamed entry's line; nothing for any other line.
std::optional<std::string_view> ReadNotRenamedLine(std::string_view line);

// An undo's lines for one entry, in the run's style: the name given back
// from its numbered name, or not, and why.
std::string GivenBackLine(std::string_view name, std::string_view numbered);
std::string NotGivenBackLine(std::string_view name, std::string_view why);

// The undo's header for each run it gives back, in the style of the run's.
std::string GivingBackLine(const std::string& folderPath);

// The undo's only line when it gives nothing back, and why.
std::string NothingGivenBackLine(std::string_view why);
