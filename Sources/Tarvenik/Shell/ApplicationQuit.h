#pragma once

// Whether the application is quitting. Qt quits by sending every window a spontaneous close
// event, the same as a window's close button; a window that refuses its close button (a locked
// sheet) asks here so that quitting the program still quits.

namespace tarvenik::ApplicationQuit {

// Starts following the application's quit requests (once per process; later calls do nothing).
void watch();
// True while the application closes its windows to quit.
bool inProgress();

} // namespace tarvenik::ApplicationQuit
