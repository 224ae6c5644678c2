// Painting speed of the scatter plot with its largest spot count (250,000
// spots) on a 660 x 660 window, and the rank reordering of as many spots.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "viewers/ScatPaint.h"

namespace {

using namespace lw;

struct Plot : tScatterPlotData {};

// Log-normal intensities with a spread ratio and one spot in ten grouped,
// the same in every run.
void Fill(Plot& p, int n) {
    std::vector<float> x(std::size_t(n) + 1), y(std::size_t(n) + 1), f(std::size_t(n) + 1);
    std::uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 24);
    };
    for (int i = 1; i <= n; ++i) {
        const double a = std::exp(4 + 8 * next());
        x[std::size_t(i)] = float(a);
        y[std::size_t(i)] = float(a * (0.5 + next()));
        f[std::size_t(i)] = i % 10 == 0 ? 4.0f : 0.0f;
    }
    pSingleArray px = x.data(), py = y.data(), pf = f.data();
    p.GetData(px, n, 1, "x");
    p.GetData(py, n, 2, "y");
    p.GetData(pf, n, 0, "Flags");
    p.GraphX2 = p.GraphY2 = 580;
}

void BM_PaintScatterPlot(benchmark::State& state) {
    Plot p;
    Fill(p, int(state.range(0)));
    TBitmap bmp(660, 660);
    for (auto _ : state) {
        ScatterPlot_Paint(p, {}, bmp.Canvas(), 660);
        benchmark::DoNotOptimize(bmp.Data().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintScatterPlot)->Arg(5000)->Arg(250000)->Unit(benchmark::kMillisecond);

void BM_RipIT(benchmark::State& state) {
    Plot p;
    Fill(p, int(state.range(0)));
    int mode = 1;
    for (auto _ : state) {
        p.RipIT(1, mode);
        mode = 1 - mode;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RipIT)->Arg(250000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
