#pragma once

namespace tobrenn {

// SIGINT and SIGTERM end the program through the application's clean quit, as closing the
// window does, so the web profile writes out what it still holds.
void quitApplicationOnTerminationSignals();

}  // namespace tobrenn
