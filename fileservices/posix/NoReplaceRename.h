#pragma once

// The rename that never replaces, on POSIX file systems with or without
// RENAME_NOREPLACE and hard links.

#include "fileservices/posix/PosixFolderHold.h"

// Renames the source to the target without replacing anything there, by
// the first of these that the file system has: a rename that refuses to
// replace, a hard link and an unlink, a look right before a plain rename.
// Asks for none that `refused` says it lacks, and notes there those it
// finds it lacks. A target that already names the very file finishes the
// rename that a hard link left cut off: only the source goes.
FileResult RenameWithoutReplacing(const Location& source, const Location& target, RefusedCalls& refused);

// Both names are links to one file of more than one link. Only such a file
// counts: a file system that numbers its files loosely may give two files
// one number, but then each has a single link.
bool AreNamesOfOneFile(const Location& a, const Location& b);
