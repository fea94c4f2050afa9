#pragma once

#include "core/IndexText.h"

#include <optional>
#include <string>
#include <string_view>

// The lines of a run's log, written by the run and read back by its undo,
// and the undo's own.

inline const std::string BadParametersLine = "Bad parametars, check fields!";

std::string HeaderLine(const std::string& folderPath);
std::string RenamedLine(std::string_view name, int index, int digits = FewestDigits);
std::string NotRenamedLine(std::string_view name);

// A renumbering's lines for a file that had numbers in front of the name
// before ("03", or "01 - 03" where runs put two): it got a new number in
// their place, kept the one it had, or gave its numbers up for zeros, a
// number no entry gets, so that an earlier entry could take its name.
std::string RenumberedLine(std::string_view name, int index, int digits, std::string_view numbersBefore);
std::string KeptIndexLine(std::string_view name, int index, int digits);
std::string GaveUpIndexLine(std::string_view name, std::string_view numbersBefore, int digits);
// A renumbering's line for an entry that more than one numbered file could be.
std::string SeveralNumberedLine(std::string_view name);

// A copy's lines: its header, naming the folder copied into, and an
// entry's, copied under the name it got there or not copied.
std::string CopyHeaderLine(const std::string& targetPath);
std::string CopiedLine(std::string_view name, std::string_view copyName);
std::string NotCopiedLine(std::string_view name);

// The target folder of a copy's header line; nothing for any other line.
std::optional<std::string_view> CopyHeaderTarget(std::string_view line);

// The folder path of a header line; nothing for any other line.
std::optional<std::string_view> HeaderFolder(std::string_view line);

// What a run's line says it did to one file of its folder, in views into
// the line read.
struct RenamedEntry {
    std::string_view Name;          // as the line shows it, without the numbers shown apart
    int Index = 0;                  // the number given; 0 when the file gave its numbers up for zeros
    std::string_view Number;        // that number as written, "01" or "001", or the zeros
    std::string_view NumbersBefore; // as written; empty when the file had the name alone

    std::string OldName() const;
    std::string NewName() const;
};

// What a line that renamed a file, or kept its number, says; nothing for
// any other line.
std::optional<RenamedEntry> ReadRenamedLine(std::string_view line);

// The name of the line of an entry that left its file as it was; nothing
// for any other line.
std::optional<std::string_view> ReadNotRenamedLine(std::string_view line);

// An undo's lines for one entry, in the run's style: the name given back
// from its numbered name, or not, and why.
std::string GivenBackLine(std::string_view name, std::string_view numbered);
std::string NotGivenBackLine(std::string_view name, std::string_view why);

// The undo's header for each run it gives back, in the style of the run's.
std::string GivingBackLine(const std::string& folderPath);

// The undo's only line when it gives nothing back, and why.
std::string NothingGivenBackLine(std::string_view why);
