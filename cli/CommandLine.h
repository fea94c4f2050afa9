#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line asks of the command.
struct CommandLine {
    bool Help = false;
    bool Version = false;
    bool DryRun = false;
    std::optional<std::string> UndoLog;
    std::optional<int> Digits; // DigitsOfTheCount for "auto"
    std::optional<int> Start;
    std::optional<std::string> Separator;
    bool Renumber = false;
    bool Tags = false;                     // the track numbers in the tags too
    bool RemoveNumbers = false;
    bool ZeroSeparated = false;            // -0: zero bytes part the playlist's entries
    std::optional<std::string> CopyTarget; // the folder a copy goes into
    bool IntoExisting = false;             // an existing empty one
    bool Partial = false;                  // what fits of a copy too large for its target
    bool NoPlaylist = false;               // no playlist of the copies beside them
    std::optional<std::string> RelativeTo; // the folder a copy's relative entries start from
    std::string Playlist; // "-" is standard input
    std::string Folder;   // a run's; a copy's when given
    bool FolderGiven = false;
};

// The command line read, or what is wrong with it.
struct ReadCommandLine {
    CommandLine Command;
    std::string Fault; // empty when the line is right
};

// Reads the arguments that follow the program's name, 8-bit strings as the
// system passed them, the way GNU's programs read theirs: "--undo LOG" or
// "--undo=LOG", "--" ends the options, and "-" is an operand. Options are
// never abbreviated, so that a script's line keeps its meaning as options
// are added. "--help" and "--version" end the reading where they stand.
ReadCommandLine ParseCommandLine(const std::vector<std::string>& args);

// An argument or a path as the command's messages show it: quoted, with its
// line breaks as C writes them, so that a message stays one line.
std::string Quoted(std::string_view text);
