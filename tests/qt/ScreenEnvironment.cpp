// The screen tests' log windows are their own: without a runtime folder they
// neither serve nor reach the log window of another program (a desktop's
// Ledgerwick, or another test's). Set before any test runs, in every program
// that opens windows.
//
// Esc, and a close while a run goes on, raise the shared abort flag as they
// do in the program (root/main.cpp installs the same handler).
#include <cstdlib>

#include "toolkit/windows/Abort.h"
#include "toolkit/core/AbortFlag.h"

namespace {

[[maybe_unused]] const bool kNoRuntimeFolder = [] {
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    return true;
}();

[[maybe_unused]] const bool kAbortHandler = [] {
    lw::SetAbortHandler([] { lw::RequestAbort(); });
    return true;
}();

}  // namespace
