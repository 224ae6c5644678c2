#include "toolkit/core/AbortFlag.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <mutex>

namespace lw {

namespace {

std::atomic<bool> gAbort{false};
std::atomic<bool> gFinal{false};
std::atomic<std::uint64_t> gGeneration{0};

int gRunDepth = 0;        // runs under way, the inner ones of a script included
int gInsideRunDepth = 0;  // event deliveries that a running run let through
std::atomic<bool> gConfirmedStop{false};
bool gClosing = false;

// The window of each run under way, outermost first.
std::vector<std::uintptr_t>& Owners() {
    static auto* o = new std::vector<std::uintptr_t>;
    return *o;
}

std::function<std::uintptr_t()>& OwnerSource() {
    static auto* s = new std::function<std::uintptr_t()>;
    return *s;
}

std::function<void()>& EndedHook() {
    static auto* h = new std::function<void()>;
    return *h;
}

std::function<void(bool)>& GoingHandler() {
    static auto* h = new std::function<void(bool)>;
    return *h;
}

std::function<void(const std::string&)>& RefusedHandler() {
    static auto* h = new std::function<void(const std::string&)>;
    return *h;
}

// The names of the runs under way, outermost first.
std::vector<std::string>& Names() {
    static auto* n = new std::vector<std::string>;
    return *n;
}

// ---- the stretches between event pumps, per run (outermost first)
using tClock = std::chrono::steady_clock;
struct tStretch {
    tClock::time_point start, last;
    tClock::duration longest{0};
};
std::vector<tStretch>& Stretches() {
    static auto* s = new std::vector<tStretch>;
    return *s;
}
bool gEventLoopWaiting = false;

// ---- the hang watch: what its thread reads of the main thread's runs
std::atomic<int> gWatchedRuns{0};                     // runs under way
std::atomic<bool> gWatchedWaiting{false};             // the event loop waits for input
std::atomic<std::int64_t> gLastPumpNs{0};             // the last pump, steady clock
std::atomic<std::uint64_t> gRunSerial{0};             // counts the outermost runs
std::mutex gWatchedNameLock;
std::string gWatchedName;                             // the innermost run's name
pthread_t gMainPthread{};
std::atomic<bool> gStackPrinted{false};
std::mutex gHangReportLock;
std::string gHangReport;                              // for the hook, on the main thread
std::atomic<bool> gHangReportPending{false};

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now().time_since_epoch()).count();
}

void SetWatchedName(const std::string& Name) {
    std::lock_guard<std::mutex> lock(gWatchedNameLock);
    gWatchedName = Name;
}

std::function<void(const std::string&)>& HangHook() {
    static auto* h = new std::function<void(const std::string&)>;
    return *h;
}

// The stuck main thread prints its own stack (async-signal-safe calls only).
extern "C" void LwPrintStack(int) {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    static const char head[] = "Ledgerwick: the main thread's stack:\n";
    ssize_t w = ::write(2, head, sizeof head - 1);
    (void)w;
    ::backtrace_symbols_fd(frames, n, 2);
    gStackPrinted.store(true);
}

void WriteStderr(const std::string& Text) {
    ssize_t w = ::write(2, Text.data(), Text.size());
    (void)w;
}

// Ends the program where the main thread is stuck: the message, the main
// thread's stack, then abort().
[[noreturn]] void EndHung(const std::string& Message) {
    WriteStderr(Message);
    struct sigaction sa {};
    sa.sa_handler = LwPrintStack;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR2, &sa, nullptr);
    if (::pthread_kill(gMainPthread, SIGUSR2) == 0)
        for (int i = 0; i < 400 && !gStackPrinted.load(); ++i) ::usleep(5000);
    std::abort();
}

long HangBoundMs() {
    const char* v = std::getenv("LEDGERWICK_TEST_HANG_MS");
    if (!v || !*v) return 0;
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    return end && *end == '\0' && ms > 0 ? ms : 0;
}

constexpr long kHangLogMs = 2000;

void HangWatch() {
    const long bound = HangBoundMs();
    const long tick = std::clamp<long>((bound > 0 ? bound : kHangLogMs) / 8, 2, 50);
    std::uint64_t reported = 0;  // the serial of the run last logged
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(tick));
        if (gWatchedRuns.load() == 0 || gWatchedWaiting.load()) continue;
        const std::uint64_t serial = gRunSerial.load();
        const long ms = long((NowNs() - gLastPumpNs.load()) / 1000000);
        // Read again: a pump, a wait or the run's end since is no stretch.
        if (gWatchedRuns.load() == 0 || gWatchedWaiting.load() || serial != gRunSerial.load()) continue;
        const bool over = bound > 0 ? ms > bound : ms > kHangLogMs;
        if (!over || (bound == 0 && reported == serial)) continue;
        std::string name;
        {
            std::lock_guard<std::mutex> lock(gWatchedNameLock);
            name = gWatchedName;
        }
        const std::string message =
            "Ledgerwick: the run \"" + name + "\" let no events through for " + std::to_string(ms) + " ms";
        if (bound > 0) EndHung(message + "\n");
        reported = serial;
        WriteStderr(message + "\n");
        {
            std::lock_guard<std::mutex> lock(gHangReportLock);
            gHangReport = message;
        }
        gHangReportPending = true;
    }
}

void StartHangWatch() {
    static const bool started = [] {
        std::thread(HangWatch).detach();
        return true;
    }();
    (void)started;
}

// The stretch logged by the watch reaches the hook from the main thread.
void PassHangReport() {
    if (!gHangReportPending.exchange(false)) return;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(gHangReportLock);
        text = gHangReport;
    }
    if (HangHook()) HangHook()(text);
}

void NoteStretchesTo(tClock::time_point Now) {
    for (tStretch& r : Stretches()) {
        r.longest = std::max(r.longest, Now - r.last);
        r.last = Now;
    }
}

// Appends the ended run's line to the file LEDGERWICK_TEST_STRETCHES names.
void RecordStretch(const std::string& Name, const tStretch& R, tClock::time_point End) {
    const char* file = std::getenv("LEDGERWICK_TEST_STRETCHES");
    if (!file || !*file) return;
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    const std::string line = Name + "\t" + std::to_string(duration_cast<microseconds>(R.longest).count()) + "\t" +
                             std::to_string(duration_cast<microseconds>(End - R.start).count()) + "\n";
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

void ClearFlag() {
    gAbort = false;
    ++gGeneration;
}

// ---- the test hold
struct tHold {
    std::string folder;
    bool atPoll = false;
    bool stall = false;
    std::string run;  // LEDGERWICK_TEST_HOLD_RUN: only this run is held
    bool done = false;
    std::thread::id mainThread;
    std::function<void()> pump;
};

tHold& Hold() {
    static auto* h = [] {
        auto* h = new tHold;
        if (const char* f = std::getenv("LEDGERWICK_TEST_HOLD"); f && *f) h->folder = f;
        if (const char* a = std::getenv("LEDGERWICK_TEST_HOLD_AT"); a && std::string(a) == "poll") h->atPoll = true;
        if (const char* st = std::getenv("LEDGERWICK_TEST_HOLD_STALL"); st && std::string(st) == "1") h->stall = true;
        if (const char* r = std::getenv("LEDGERWICK_TEST_HOLD_RUN"); r && *r) h->run = r;
        return h;
    }();
    return *h;
}

std::atomic<bool> gHoldArmed{false};

// Whether the runs under way are the ones the hold is for: any, or the one
// LEDGERWICK_TEST_HOLD_RUN names (a run that a run of another name starts
// first, as a viewer's run after the hand-over that opened the viewer).
bool HoldIsFor(const std::vector<std::string>& Runs) {
    const tHold& h = Hold();
    return h.run.empty() || std::find(Runs.begin(), Runs.end(), h.run) != Runs.end();
}

void HoldHere(const std::function<void()>& Events) {
    tHold& h = Hold();
    if (h.done || std::this_thread::get_id() != h.mainThread || !HoldIsFor(Names())) return;
    h.done = true;
    gHoldArmed = false;
    {
        std::ofstream held(h.folder + "/held.tmp");
        held << (Names().empty() ? std::string() : Names().back()) << "\n";
    }
    std::rename((h.folder + "/held.tmp").c_str(), (h.folder + "/held").c_str());
    // A loop that never lets events through again.
    while (h.stall) ::usleep(5000);
    const std::string release = h.folder + "/release";
    auto pump = [&] {
        if (h.pump)
            h.pump();
        else if (Events)
            Events();
    };
    while (::access(release.c_str(), F_OK) != 0) {
        pump();
        ::usleep(5000);
    }
    // What came before the release (a signal, a close) is acted on before
    // the run goes on.
    pump();
}

}  // namespace

void RequestAbort() { gAbort = true; }

void RequestFinalAbort() {
    gFinal = true;
    gAbort = true;
}

bool AbortRequested() { return gAbort.load(std::memory_order_relaxed); }

bool AbortIsFinal() { return gFinal.load(std::memory_order_relaxed); }

void ForgetAbort() {
    if (gFinal || gClosing) return;
    ClearFlag();
}

std::uint64_t AbortGeneration() { return gGeneration.load(); }

void ResetAbortForTest() {
    gFinal = false;
    ClearFlag();
}

void SetHoldPump(std::function<void()> Pump) { Hold().pump = std::move(Pump); }

namespace {
std::function<void()>& EventPump() {
    static auto* p = new std::function<void()>;
    return *p;
}
}  // namespace

// The thread that installed the pump (the window layer's, the main one):
// a poll on another thread (a worker's write) lets no events through.
static std::thread::id& PumpThread() {
    static std::thread::id t;
    return t;
}

void SetEventPump(std::function<void()> Pump) {
    EventPump() = std::move(Pump);
    PumpThread() = std::this_thread::get_id();
}

void NoteEventsPumped() {
    if (gRunDepth == 0 || std::this_thread::get_id() != Hold().mainThread) return;
    NoteStretchesTo(tClock::now());
    gLastPumpNs = NowNs();
}

void SetHangReportHook(std::function<void(const std::string& Text)> Hook) { HangHook() = std::move(Hook); }

void NoteEventLoopWaiting(bool Waiting) {
    if (gRunDepth > 0 && std::this_thread::get_id() == Hold().mainThread) {
        const auto now = tClock::now();
        if (Waiting && !gEventLoopWaiting) NoteStretchesTo(now);
        // The wait is no stretch: the next one starts as the loop wakes.
        if (!Waiting && gEventLoopWaiting)
            for (tStretch& r : Stretches()) r.last = now;
        gLastPumpNs = NowNs();
    }
    gEventLoopWaiting = Waiting;
    gWatchedWaiting = Waiting;
}

namespace {
bool gFirstPump = false;
}  // namespace

void PumpEvents() {
    if (EventPump() && std::this_thread::get_id() == PumpThread()) EventPump()();
}

bool FirstPumpOfALoop() { return gFirstPump; }

void NoteResultBegun() {
    tHold& h = Hold();
    if (!h.folder.empty() && !h.done && gRunDepth > 0 && std::this_thread::get_id() == h.mainThread &&
        HoldIsFor(Names()))
        gHoldArmed = true;
}

std::string RunName() { return Names().empty() ? std::string() : Names().back(); }

tRunStart::tRunStart(std::string What) {
    if (gRunDepth > 0 && gInsideRunDepth > 0) {
        if (RefusedHandler()) RefusedHandler()(What);
        return;
    }
    if (gClosing && gRunDepth == 0) return;  // the program is closing
    started_ = true;
    if (!gClosing && !gFinal) ClearFlag();
    if (gRunDepth == 0) gConfirmedStop = false;
    Owners().push_back(OwnerSource() ? OwnerSource()() : 0);
    Names().push_back(std::move(What));
    const auto now = tClock::now();
    Stretches().push_back({now, now, {}});
    SetWatchedName(Names().back());
    if (gRunDepth == 0) {
        gMainPthread = ::pthread_self();
        gLastPumpNs = NowNs();
        ++gRunSerial;
        StartHangWatch();
        Hold().mainThread = std::this_thread::get_id();
    }
    if (tHold& h = Hold(); !h.folder.empty() && !h.done && h.atPoll && (gRunDepth == 0 || !h.run.empty()) &&
                           HoldIsFor(Names()))
        gHoldArmed = true;
    ++gWatchedRuns;
    if (gRunDepth++ == 0 && GoingHandler()) GoingHandler()(true);
}

tRunStart::~tRunStart() {
    if (!started_) return;
    const auto now = tClock::now();
    if (!gEventLoopWaiting) NoteStretchesTo(now);
    RecordStretch(Names().back(), Stretches().back(), now);
    // The run the hold is for ended without polling: the hold waits for it
    // to start again.
    if (const tHold& h = Hold(); !h.run.empty() && Names().back() == h.run) gHoldArmed = false;
    Stretches().pop_back();
    Owners().pop_back();
    Names().pop_back();
    --gWatchedRuns;
    SetWatchedName(Names().empty() ? std::string() : Names().back());
    PassHangReport();
    if (--gRunDepth > 0) return;
    // A hold armed by a run that ended without polling waits for the next
    // run: a poll outside every run is not held.
    gHoldArmed = false;
    // A stop asked by a close or a signal ends with the runs, unless the
    // program closes.
    if (!gClosing) gFinal = false;
    if (GoingHandler()) GoingHandler()(false);
    if (EndedHook()) EndedHook()();
}

bool RunGoing() { return gRunDepth > 0; }

void NoteConfirmedStop() { gConfirmedStop = true; }
bool TakeConfirmedStop() { return gConfirmedStop.exchange(false); }

void SetRunGoingHandler(std::function<void(bool Going)> Handler) { GoingHandler() = std::move(Handler); }

void SetRunRefusedHandler(std::function<void(const std::string& What)> Handler) {
    RefusedHandler() = std::move(Handler);
}

void SetRunOwnerSource(std::function<std::uintptr_t()> Source) { OwnerSource() = std::move(Source); }

bool RunGoingFrom(std::uintptr_t Owner) {
    const auto& o = Owners();
    return Owner != 0 && std::find(o.begin(), o.end(), Owner) != o.end();
}

bool InsideRunEvents() { return gRunDepth > 0 && gInsideRunDepth > 0; }

void SetRunsEndedHook(std::function<void()> Hook) { EndedHook() = std::move(Hook); }

void SetRunsClosing(bool Closing) { gClosing = Closing; }
bool RunsClosing() { return gClosing; }

tEventsLetThrough::tEventsLetThrough() : insideRun_(gRunDepth > 0) {
    if (insideRun_) ++gInsideRunDepth;
}

tEventsLetThrough::~tEventsLetThrough() {
    if (insideRun_) --gInsideRunDepth;
}

// The first call lets the events through (what arrived before the run
// began reaches it at once), then about every 100 ms.
tAbortPoll::tAbortPoll(std::function<void()> Progress) : events_(std::move(Progress)) { Reset(); }

void tAbortPoll::Reset() {
    done_ = 0;
    next_ = 0;
    calls_ = 0;
    stride_ = 1;
    lastRead_ = std::chrono::steady_clock::now();
    lastEvents_ = lastRead_ - std::chrono::seconds(1);
    stopped_ = false;
}

bool tAbortPoll::HoldArmed() { return gHoldArmed.load(std::memory_order_relaxed); }

void tAbortPoll::Due() {
    calls_ = 0;
    if (HoldArmed()) HoldHere(events_);
    // The clock is read every stride_ units of work; the stride follows the
    // work's speed so that it is read about every 10 ms.
    using namespace std::chrono;
    auto now = steady_clock::now();
    const auto step = now - lastRead_;
    // It starts at one unit, so that a loop whose calls are slow (a
    // permutation each) reads it at once, and doubles while the reads come
    // fast; a slow stretch shrinks it in one step.
    if (step < milliseconds(5) && stride_ < (std::uint64_t{1} << 40)) stride_ *= 2;
    if (step > milliseconds(20))
        stride_ = std::max<std::uint64_t>(1, stride_ * 10 / std::max<std::int64_t>(10, duration_cast<milliseconds>(step).count()));
    next_ = done_ + stride_;
    lastRead_ = now;
    if (now - lastEvents_ < milliseconds(40)) return;
    if (events_) events_();
    const bool first = now - lastEvents_ >= seconds(1);  // Reset's mark: this poll's first events
    gFirstPump = first;
    PumpEvents();
    gFirstPump = false;
    PassHangReport();
    now = steady_clock::now();
    // The time the events took is not the loop's.
    lastRead_ = lastEvents_ = now;
}

}  // namespace lw
