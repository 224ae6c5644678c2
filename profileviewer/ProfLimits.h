// Bounds of the sizes the viewer takes from files, the console and macros:
// a pen 2,000,000,000 pixels wide or a font of 1e308 points would keep the
// painter busy for minutes. Every such size passes through BoundedSize where
// it is read; a size out of its range is taken as the nearest bound and the
// first such size of each kind is logged.
#pragma once

#include <functional>
#include <string>

namespace lw {

enum class tSizeKind { PenWidth, FontSize, SymbolSize, Count, ChartSize };

struct tSizeRange {
    const char* Name;
    int Lo, Hi;
};

// The range of a kind: pen widths 0..100, font sizes 0..500 points, symbol
// sizes 0..1000 pixels, counts of series 0..10000, chart sides 1..10000
// pixels.
tSizeRange SizeRange(tSizeKind Kind);

// V rounded and clamped to the kind's range; a value that is not a number
// gives the lower bound. Out of range: logged once per kind and program run.
int BoundedSize(double V, tSizeKind Kind);

// Where the clamp's log line goes (Log_Line when empty); for tests, which
// may also forget what has been logged.
void SetSizeLogSink(std::function<void(const std::string&)> Sink);
void ResetSizeLog();

}  // namespace lw
