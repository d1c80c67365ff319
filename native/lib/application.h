#pragma once

#include "launch_options.h"

namespace tobrenn {

// How the program's run ended.
struct ApplicationEnd {
    int status = 0;
    bool restart = false;  // the page asked process|restart
};

// Builds the program: facilities, shared state, commands, the main window and its setup hook;
// then runs the event loop. Throws when the window shell fails.
ApplicationEnd runApplication(const LaunchOptions &options);

}  // namespace tobrenn
