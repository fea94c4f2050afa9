#pragma once

// The files the Windows file services open for a copy.

#include "fileservices/OpenFile.h"

#include <windows.h>

// The file of the handle an open returned, or, where it failed
// (INVALID_HANDLE_VALUE), what the last error tells: a name taken, or the
// system's refusal.
OpenedFile Opened(HANDLE file);
