#pragma once

#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/RunLog.h"
#include "core/RunReasons.h"
#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"

#include <string>

// How a run numbers beyond the window's way, which is the default.
struct NumberingOptions {
    // The fewest digits of a number, from OneDigit to MostDigits, or
    // DigitsOfTheCount: those of the last number given, within FewestDigits
    // and MostDigits.
    int Digits = DefaultDigits;
    // An entry whose file is not in the folder, but is there once with
    // numbers in front of its name, takes part as that file; every file
    // that takes part ends up with its new number alone in front of its
    // name, and nothing is replaced on the way.
    bool Renumber = false;
    // The log names the folder by its absolute path rather than as given,
    // so that its undo finds the one folder worked in from anywhere.
    bool LogAbsoluteFolder = false;
    // The first entry numbered gets it, the next one more: from
    // FirstNumber to HighestNumber.
    int Start = FirstNumber;
    // What stands between the number and the name, one that SeparatorFault
    // finds none in.
    std::string Separator{NumberSeparator};
    // Rather than numbering, each entry whose file is there only with
    // numbers in front, as Renumber finds it, gets its name without them.
    bool RemoveNumbers = false;
    // Zero bytes part the playlist's entries, as find -print0 writes them,
    // rather than line breaks.
    LineEnd Ends = LineEnd::Breaks;
    // After the renames, every file numbered gets its number as its track
    // and the highest number given as its total, through these tags.
    TrackTags* Tags = nullptr;
};

// Renames every file the playlist lists and the folder holds, so that its
// name begins with its running number: "Song.mp3" becomes "01 - Song.mp3".
// Writes one log line per entry, and for an entry that got no number its
// reason too; bad paths are a log line, and the refusal returned says
// which was bad (None when the run went through). Lets the playlist's
// FileOpenError through and raises nothing of its own.
RunRefusal RenameByPlaylist(const std::string& playlistPath, const std::string& folderPath, RunLog& log,
    FileServices& files = PlatformFileServices(), const NumberingOptions& options = {});
