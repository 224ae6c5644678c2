// Painting speed of the canvas: a scatter plot's worth of spot markers and
// labels on a 1000 x 1000 canvas.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/canvas/Graphics.h"

namespace {

using namespace lw;

// Fixed pseudo-random positions, the same in every run.
std::vector<TPoint> Spots(int n) {
    std::vector<TPoint> p;
    p.reserve(std::size_t(n));
    std::uint32_t s = 12345;
    for (int i = 0; i < n; ++i) {
        // A linear congruential step that relies on unsigned 32-bit wraparound. The low 8 bits are
        // shifted out because they repeat with short periods in such a generator. The first step
        // gives 87628868, shifted 342300, so the first x is 300.
        s = s * 1664525u + 1013904223u;
        int x = int((s >> 8) % 1000);
        s = s * 1664525u + 1013904223u;
        int y = int((s >> 8) % 1000);
        p.push_back(Point(x, y));
    }
    return p;
}

// The eight marker kinds of the scatter plot, radius a.
void Marker(TCanvas& c, int kind, int x, int y, int a) {
    // Kinds 1 to 6 come in pairs of the same shape, odd with a clear brush and even with a solid
    // one. Each sets the brush style itself, as the style stays on the canvas from the previous
    // marker. The last two kinds draw lines only and leave the brush alone.
    switch (kind) {
        case 1:
            c.Brush.Style = bsClear;
            c.Rectangle(x - a, y - a, x + a, y + a);
            break;
        case 2:
            c.Brush.Style = bsSolid;
            c.Rectangle(x - a, y - a, x + a, y + a);
            break;
        case 3:
            c.Brush.Style = bsClear;
            c.Ellipse(x - a, y - a, x + a, y + a);
            break;
        case 4:
            c.Brush.Style = bsSolid;
            c.Ellipse(x - a, y - a, x + a, y + a);
            break;
        case 5:
            c.Brush.Style = bsClear;
            c.Polygon({Point(x - a, y - a), Point(x, y + a), Point(x + a, y - a)});
            break;
        case 6:
            c.Brush.Style = bsSolid;
            c.Polygon({Point(x - a, y - a), Point(x, y + a), Point(x + a, y - a)});
            break;
        case 7:
            c.MoveTo(x - a, y);
            c.LineTo(x + a, y);
            c.MoveTo(x, y - a);
            c.LineTo(x, y + a);
            break;
        default:
            c.MoveTo(x - a, y - a);
            c.LineTo(x + a, y + a);
            c.MoveTo(x + a, y - a);
            c.LineTo(x - a, y + a);
            break;
    }
}

// The spots and the bitmap are made before the loop, so only painting is timed. The bitmap is not
// cleared between iterations; later ones paint over the same pixels.
void BM_Markers(benchmark::State& state) {
    const int kind = int(state.range(0));
    const std::vector<TPoint> spots = Spots(100000);
    TBitmap b(1000, 1000);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clRed;
    c.Brush.Color = clRed;
    for (auto _ : state) {
        for (const TPoint& p : spots) Marker(c, kind, p.X, p.Y, 3);
        benchmark::DoNotOptimize(b.ScanLine(0));
    }
    // Counting spots makes the reported rate markers per second, not passes per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(spots.size()));
}
// Registers one run for each kind from 1 to 8, where 8 reaches the default case of Marker.
BENCHMARK(BM_Markers)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

void BM_Labels(benchmark::State& state) {
    const std::vector<TPoint> spots = Spots(10000);
    std::vector<std::string> names;
    // Since 37 shares no factor with 100000, the 10,000 labels all differ: index 2 gives "Gene74"
    // and index 9999 gives "Gene69963".
    for (int i = 0; i < 10000; ++i) names.push_back("Gene" + std::to_string(i * 37 % 100000));
    TBitmap b(1000, 1000);
    TCanvas& c = b.Canvas();
    c.Font.Name = "Courier";
    c.Font.Size = 9;
    c.Font.Orientation = int(state.range(0));
    c.Brush.Style = bsClear;
    for (auto _ : state) {
        for (std::size_t i = 0; i < spots.size(); ++i) c.TextOut(spots[i].X, spots[i].Y, names[i]);
        benchmark::DoNotOptimize(b.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(spots.size()));
}
// Orientations 0 and 900 are timed as separate runs, so the cost of turned text shows beside that
// of plain text.
BENCHMARK(BM_Labels)->Arg(0)->Arg(900)->Unit(benchmark::kMillisecond);

// A whole scatter plot frame: 100,000 filled circles and 10,000 labels.
void BM_ScatterFrame(benchmark::State& state) {
    const std::vector<TPoint> spots = Spots(100000);
    TBitmap b(1000, 1000);
    TCanvas& c = b.Canvas();
    c.Font.Name = "Courier";
    c.Font.Size = 9;
    for (auto _ : state) {
        // The previous frame ended with a clear brush, so the solid style must be set again before
        // the background is filled.
        c.Brush.Style = bsSolid;
        c.Brush.Color = clWhite;
        c.FillRect(Rect(0, 0, 1000, 1000));
        c.Pen.Color = clBlue;
        c.Brush.Color = clBlue;
        for (const TPoint& p : spots) Marker(c, 4, p.X, p.Y, 2);
        // A clear brush keeps the text from filling its background over the circles already drawn.
        // The labels use the first 10,000 spots.
        c.Brush.Style = bsClear;
        for (int i = 0; i < 10000; ++i) c.TextOut(spots[std::size_t(i)].X, spots[std::size_t(i)].Y, "Spot");
        benchmark::DoNotOptimize(b.ScanLine(0));
    }
}
BENCHMARK(BM_ScatterFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
