#pragma once

// The files the POSIX file services open for a copy.

#include "fileservices/OpenFile.h"

// The file of the descriptor an open returned, or, where it failed (a
// negative one), what errno tells: a name taken, or the system's refusal.
OpenedFile Opened(int fd);
