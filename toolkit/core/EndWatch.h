// The end after a signal: a program asked to end by SIGTERM, SIGINT or
// SIGHUP ends within 2 s whatever its main thread does. The signal handler
// posts to a watch thread (async-signal-safe); when the program has not
// ended 2 s later, the watch waits for a result being put in place (a
// tResultCommit alive), removes the open temporaries and ends the process
// with status 1.
#pragma once

namespace lw {

// Starts the watch thread (once; at startup, before the signal handlers).
void StartEndWatch();
// From the signal handler: the program was asked to end. Async-signal-safe.
void PostEndSignal();

// Held while a result is put in place (the rename of one file, the renames
// of a result of several files): the watch's end waits for it, and a commit
// that would begin once the watch ends the program waits for that end.
class tResultCommit {
public:
    tResultCommit();
    ~tResultCommit();
    tResultCommit(const tResultCommit&) = delete;
    tResultCommit& operator=(const tResultCommit&) = delete;
};

}  // namespace lw
