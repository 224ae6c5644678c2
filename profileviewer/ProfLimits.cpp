/*
 * Turns a double into an int within the range of its kind. BoundedSize reads the range table,
 * rounds, clamps and reports through a replaceable sink; flags shared by the whole program limit
 * the report to the first case of each kind.
 */
#include "profileviewer/ProfLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "services/fLogwin.h"

namespace lw {

namespace {

// Indexed by the value of tSizeKind, so the rows must keep the order of the enum.
constexpr std::array<tSizeRange, 5> Ranges = {{
    {"Pen width", 0, 100},
    {"Font size", 0, 500},
    {"Symbol size", 0, 1000},
    {"Series count", 0, 10000},
    {"Chart size", 1, 10000},
}};

std::array<bool, Ranges.size()> Logged{};
std::function<void(const std::string&)> LogSink;

}  // namespace

tSizeRange SizeRange(tSizeKind Kind) { return Ranges[static_cast<std::size_t>(Kind)]; }

int BoundedSize(double V, tSizeKind Kind) {
    const tSizeRange r = SizeRange(Kind);
    // NaN fails both comparisons below and would end at the upper bound. Replaced here, it counts
    // as in range and is not logged.
    if (std::isnan(V)) V = r.Lo;
    const double w = std::nearbyint(V);
    // Compared as doubles before the cast, since a value such as 1e308 does not fit an int.
    if (w >= r.Lo && w <= r.Hi) return static_cast<int>(w);
    const int taken = w < r.Lo ? r.Lo : r.Hi;
    bool& logged = Logged[static_cast<std::size_t>(Kind)];
    if (!logged) {
        logged = true;
        char line[160];
        std::snprintf(line, sizeof line, "%s %.6g is out of range: taken as %d (allowed %d..%d)", r.Name, V, taken,
                      r.Lo, r.Hi);
        if (LogSink)
            LogSink(line);
        else
            Log_Line(line);
    }
    return taken;
}

void SetSizeLogSink(std::function<void(const std::string&)> Sink) { LogSink = std::move(Sink); }

void ResetSizeLog() { Logged.fill(false); }

}  // namespace lw
