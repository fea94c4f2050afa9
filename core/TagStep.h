#pragma once

#include "core/RunLog.h"
#include "fileservices/FolderHold.h"
#include "tags/TrackTags.h"

#include <string>
#include <vector>

// A file a run numbered, by its new name, with its number.
struct NumberedFile {
    std::string Name;
    int Index = 0;
};

// The tag step after a run's renames: each file the run numbered gets its
// number as its track and the highest number given as its total. A line
// for each file tagged or left untagged; a file whose fields say so
// already is not written, and has none.
void TagNumbered(FolderHold& hold, const std::vector<NumberedFile>& files, TrackTags& tags, RunLog& log);

// Removes the temporaries a tagging cut short left in the folder, with a
// line each, before a tag step or an undo's.
void RemoveLeftTemporaries(FolderHold& hold, TrackTags& tags, RunLog& log);
