#pragma once

#include "ui/vcl/Forms.h"

#include <memory>

// The application as the program starts it, with its title and its icon:
// the first steps of every start that shows the window, the program's own
// and those of its tests and tools. Form1 and the event loop come next.
std::unique_ptr<TApplication> StartApplication(char* programName);
