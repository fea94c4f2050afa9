#pragma once

#include "ui/vcl/Forms.h"

#include <memory>

// The application as the program starts it, with its title and its icon:
// the first steps of any start that shows the window, so that it always
// has them. Form1 and the event loop come next.
std::unique_ptr<TApplication> StartApplication(char* programName);
