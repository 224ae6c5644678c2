/*
 * Turns signals into abort, stop and close requests in two halves. The handler only writes the two
 * sig_atomic_t variables; PollAbortSignals later compares them with the plain variables and does
 * the real work. StopRequested polls before it answers, while CloseRequested reports only what an
 * earlier poll found.
 */
#include "toolkit/Abort.h"

#include <csignal>

#include "toolkit/Forms.h"

namespace lw {

namespace {

volatile std::sig_atomic_t gSigInt = 0;   // SIGINTs received
volatile std::sig_atomic_t gSigTerm = 0;  // SIGTERM received
int gSigIntSeen = 0;
bool gCloseAsked = false;
bool gStop = false;
int gAbortCount = 0;

std::function<void()>& Handler() {
    static auto* h = new std::function<void()>;
    return *h;
}

extern "C" void LwSignalHandler(int sig) {
    if (sig == SIGINT)
        gSigInt = gSigInt + 1;
    else
        gSigTerm = 1;
}

}  // namespace

void SetAbortHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void RaiseAbort() {
    ++gAbortCount;
    if (Handler()) Handler()();
}

int AbortCount() { return gAbortCount; }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = LwSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool StopRequested() {
    PollAbortSignals();
    return gStop;
}

void ClearStopRequest() { gStop = false; }

bool CloseRequested() { return gCloseAsked; }

void SimulateSignal(int sig) { LwSignalHandler(sig); }

void PollAbortSignals() {
    int ints = gSigInt;
    bool close = gSigTerm != 0;
    // The count is never reset, so SIGINTs far apart still add up to a close. Two arriving between
    // polls give ints = 2 with one RaiseAbort.
    if (ints > gSigIntSeen) {
        RaiseAbort();
        gStop = true;
        if (ints >= 2) close = true;
        gSigIntSeen = ints;
    }
    if (close && !gCloseAsked) {
        if (gSigTerm != 0) {
            RaiseAbort();
            gStop = true;
        }
        // Set before Close, so that a poll made while closing does not ask again.
        gCloseAsked = true;
        if (Application.MainForm)
            Application.MainForm->Close();
        else
            Application.Terminate();
    }
}

}  // namespace lw
