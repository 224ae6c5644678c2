// The screen tests' log windows are their own: without a runtime folder they
// neither serve nor reach the log window of another program (a desktop's
// Ledgerwick, or another test's). Set before any test runs, in every program
// that opens windows.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kNoRuntimeFolder = [] {
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    return true;
}();

}  // namespace
