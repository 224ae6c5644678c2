// A run made for a window: a tRunStart (toolkit/core/AbortFlag.h) that names
// Window as the run's window, whichever window's handler started it (a
// viewer's import from the main window, a command of a script or macro
// editor). While it lives, a close of Window stops the run as Esc does and
// waits for it (TForm::DeferCloseWhileRunning).
//
//   const tWindowRun run(*this, "Normalisation");
//   if (!run) return;   // refused: a run is going
#pragma once

#include <string>
#include <utility>

#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"

namespace lw {

class tWindowRun {
public:
    tWindowRun(const TForm& Window, std::string What) : scope_(&Window), run_(std::move(What)) {}
    tWindowRun(const tWindowRun&) = delete;
    tWindowRun& operator=(const tWindowRun&) = delete;
    explicit operator bool() const { return static_cast<bool>(run_); }

private:
    THandlerScope scope_;  // the run's window, for as long as the run goes
    tRunStart run_;
};

}  // namespace lw
