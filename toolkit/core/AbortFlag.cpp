#include "toolkit/core/AbortFlag.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lw {

std::atomic<bool> AbortRequested{false};

namespace {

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

}  // namespace

tRunStart::tRunStart(std::string What) {
    if (gRunDepth > 0 && gInsideRunDepth > 0) {
        if (RefusedHandler()) RefusedHandler()(What);
        return;
    }
    if (gClosing && gRunDepth == 0) return;  // the program is closing
    started_ = true;
    if (!gClosing) AbortRequested = false;
    if (gRunDepth == 0) gConfirmedStop = false;
    Owners().push_back(OwnerSource() ? OwnerSource()() : 0);
    if (gRunDepth++ == 0 && GoingHandler()) GoingHandler()(true);
}

tRunStart::~tRunStart() {
    if (!started_) return;
    Owners().pop_back();
    if (--gRunDepth > 0) return;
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

tAbortPoll::tAbortPoll(std::function<void()> Events)
    : events_(std::move(Events)), next_(1u << 16), lastRead_(std::chrono::steady_clock::now()), lastEvents_(lastRead_) {}

void tAbortPoll::Due() {
    // The clock is read every stride_ units of work; the stride follows the
    // work's speed so that it is read about every 10 ms.
    using namespace std::chrono;
    auto now = steady_clock::now();
    const auto step = now - lastRead_;
    if (step < milliseconds(5) && stride_ < (std::uint64_t{1} << 40)) stride_ *= 2;
    if (step > milliseconds(20) && stride_ > 1) stride_ /= 2;
    next_ = done_ + stride_;
    lastRead_ = now;
    if (now - lastEvents_ < milliseconds(100)) return;
    if (events_) {
        events_();
        now = steady_clock::now();
    }
    // The time the events took is not the loop's.
    lastRead_ = lastEvents_ = now;
}

}  // namespace lw
