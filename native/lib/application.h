#pragma once

#include "launch_options.h"

namespace tobrenn {

// Builds the program: facilities, shared state, commands, the main window and its setup hook;
// then runs the event loop. Returns the exit status; throws when the window shell fails.
int runApplication(const LaunchOptions &options);

}  // namespace tobrenn
