#pragma once

#include "core/RunLog.h"
#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"

#include <string>

enum class UndoResult {
    GivenBack,       // every file the log numbered has its old name again
    NotAllGivenBack, // some could not have it: the numbered file is gone or another, or the old name taken
    Refused,         // not a run's log, or its folder is none: nothing was changed
    HoldsZeroByte,   // which no run writes: the names past it would not be given back, so none was
};

// Reads the log of earlier runs saved to a file (the window's log, or the
// command's output, several runs one after the other too) and gives every
// file they numbered its old name back, last first, never replacing
// anything. Writes one line per entry in the run's style; a refused log is
// a line too. With tags, a run's tag lines are taken too, and first every
// file's track fields get their old values back; without, a log with tag
// lines is none. Lets the log file's FileOpenError through.
UndoResult UndoRun(const std::string& logPath, RunLog& log, FileServices& files = PlatformFileServices(),
    TrackTags* tags = nullptr);
