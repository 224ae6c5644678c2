#include "toolkit/core/AbortFlag.h"

#include <utility>

namespace lw {

std::atomic<bool> AbortRequested{false};

namespace {

int gRunDepth = 0;  // runs under way, the inner ones of a script included

std::function<void(bool)>& GoingHandler() {
    static auto* h = new std::function<void(bool)>;
    return *h;
}

}  // namespace

tRunStart::tRunStart() {
    AbortRequested = false;
    if (gRunDepth++ == 0 && GoingHandler()) GoingHandler()(true);
}

tRunStart::~tRunStart() {
    if (--gRunDepth == 0 && GoingHandler()) GoingHandler()(false);
}

bool RunGoing() { return gRunDepth > 0; }

void SetRunGoingHandler(std::function<void(bool Going)> Handler) { GoingHandler() = std::move(Handler); }

}  // namespace lw
