// The Data view's hand-over of a table of rows to a new line graph (its
// heat map, at most 100,000 rows), and the line buffer's fill by the first
// free line under it: both grow linearly with the rows (the complexity
// figure printed is N, not N squared). Headless: the window is no screen's.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/batch/DataView.h"
#include "pages/batch/DataViewPage.h"
#include "root/ViewerHooks.h"
#include "toolkit/windows/Forms.h"
#include "viewers/CVData.h"
#include "viewers/CV_Main.h"

namespace {

using namespace lw;

// Rows of four values each, named r1, r2, ...
std::vector<tDataViewRow> Rows(int n) {
    std::vector<tDataViewRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        tDataViewRow& r = rows[static_cast<std::size_t>(i)];
        r.Name = "r" + std::to_string(i + 1);
        for (int k = 1; k <= 4; ++k) r.Values.push_back(float(i % 97) + float(k) / 4);
    }
    return rows;
}

void BM_AddLinesAtTheFirstFreeLine(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<float> v = {0, 1, 2, 3, 4};
    for (auto _ : state) {
        tLine_Data D;
        pSingleArray p = v.data();
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(LineData_AddLine(D, -1, 4, p, "r", ""));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddLinesAtTheFirstFreeLine)
    ->RangeMultiplier(4)
    ->Range(6250, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_HeatmapHandOver(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<tDataViewRow> rows = Rows(n);
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    for (auto _ : state) {
        state.PauseTiming();
        auto main = std::make_unique<TForm>(nullptr);
        state.ResumeTiming();
        DataViewHeatmap(*main, "", names, rows, false);
        state.PauseTiming();
        main.reset();  // the line graph with it
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HeatmapHandOver)
    ->RangeMultiplier(4)
    ->Range(6250, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The scatter plot hand-over of a column view of 1,000,000 spots (scatter
// plot, ratio / intensity, ratio / ranked), without the plot's painting.
void BM_ScatterPlotHandOver(benchmark::State& state) {
    const int n = int(state.range(1));
    tDataViewSetup s;
    s.Mode = int(state.range(0));
    tDataViewColumns c;
    c.AxisName = {"", "A", "B", "", "", "", ""};
    for (int i = 1; i <= n; ++i) {
        c.X.push_back(float(1 + i % 1013));
        c.Y.push_back(float(1 + (i * 7) % 997));
        c.Flags.push_back(0);
        c.Lines.push_back(i + 1);
        c.Names.push_back("g" + std::to_string(i));
    }
    tDataViewPlot p;
    p.Mode = s.Mode;
    p.Setup = &s;
    p.Columns = &c;
    p.LinesRead = n + 1;
    for (auto _ : state) {
        auto main = std::make_unique<TForm>(nullptr);
        DataViewScatterPlot(*main, "", p);
        state.PauseTiming();
        main.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScatterPlotHandOver)
    ->Args({1, 1000000})
    ->Args({2, 1000000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
