// The shared abort flag: set by Esc in the main window, Ctrl+Esc in the script
// editor and Ctrl+C in a headless run; atomic so a signal handler may set it.
// Engines read it through their host (table/EngineHost.h).
#pragma once

#include <atomic>

namespace lw {

extern std::atomic<bool> AbortRequested;

}  // namespace lw
