#pragma once

#include "core/EntryFinder.h"
#include "core/FolderRenamer.h"
#include "core/Playlist.h"
#include "core/RunLog.h"
#include "fileservices/FileServices.h"

// Finds every entry's file first, then numbers them in playlist order from
// `start`. A number's name held by a file still to come is freed first:
// that file gives its numbers up for zeros (MoveAside), and takes its own
// number in turn. A file that is no longer there as a visible file when its turn
// comes (a link whose file an earlier rename moved) is left as it is, as a
// run that finds it gone.
void Renumber(const PlaylistText& playlist, EntryFinder& entries, FolderRenamer& renamer, FolderHold& hold,
    int start, RunLog& log);

// Gives every entry whose file is there only with numbers in front, found
// as Renumber finds it, its name without them, in playlist order. A file
// that holds its name already, or has no numbers, or whose name is taken,
// keeps its name.
void RemoveNumbers(const PlaylistText& playlist, EntryFinder& entries, FolderRenamer& renamer, FolderHold& hold,
    RunLog& log);
