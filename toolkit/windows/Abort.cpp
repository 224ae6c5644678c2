#include "toolkit/windows/Abort.h"

#include <unistd.h>

#include <csignal>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/EndWatch.h"
#include "toolkit/core/Files.h"
#include "toolkit/windows/Forms.h"

namespace lw {

namespace {

volatile std::sig_atomic_t gSignals = 0;  // SIGINTs and SIGTERMs received
int gSignalsSeen = 0;
bool gCloseAsked = false;
bool gStop = false;
int gAbortCount = 0;

std::function<void()>& Handler() {
    static auto* h = new std::function<void()>;
    return *h;
}

extern "C" void LwSignalHandler(int /*sig*/) {
    // The first asks for the close; a second one comes when that takes too
    // long for the user, or the program no longer answers: it ends now.
    if (gSignals > 0) ::_exit(1);
    gSignals = 1;
    // The program ends within 2 s, whatever its main thread does.
    PostEndSignal();
}

}  // namespace

void SetAbortHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void RaiseAbort() {
    ++gAbortCount;
    if (Handler()) Handler()();
}

int AbortCount() { return gAbortCount; }

void InstallSignalHandlers() {
    StartEndWatch();
    struct sigaction sa {};
    sa.sa_handler = LwSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // The terminal a run was started from closing ends it as SIGTERM does.
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool StopRequested() {
    PollAbortSignals();
    return gStop;
}

void ClearStopRequest() { gStop = false; }

bool CloseRequested() { return gCloseAsked; }

bool EndedBySignal() { return gSignals != 0; }

void SimulateSignal(int /*sig*/) {
    if (gSignals == 0) gSignals = 1;
}

void ResetSignalsForTest() {
    gSignals = 0;
    gSignalsSeen = 0;
    gCloseAsked = false;
    gStop = false;
}

void PollAbortSignals() {
    const int signals = gSignals;
    if (signals <= gSignalsSeen) return;
    gSignalsSeen = signals;
    RequestFinalAbort();
    RaiseAbort();
    gStop = true;
    gCloseAsked = true;
    // The close waits for the run under way, which the abort stops. A
    // program whose close was carried out before and that still runs its
    // loop is stuck in it: it ends now.
    if (Application.Terminated) {
        RemoveOpenTemporaries();
        ::_exit(1);
    }
    if (Application.MainForm)
        Application.MainForm->Close();
    else
        Application.Terminate();
}

}  // namespace lw
