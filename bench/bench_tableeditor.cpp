// Costs of the table editor's row commands and of circular binary
// segmentation: deleting every second row of n rows moves each row once
// (linear in n), pasting (as a drop pastes) a table of n lines cuts the
// text once (linear in n, up to 1M lines), and CBS of a profile of n
// points with two changes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "profileviewer/ProfSegment.h"
#include "profileviewer/TabEdit.h"
#include "toolkit/core/Random.h"

using namespace lw;

static void BM_TableEditorDeleteHalfTheRows(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TfTableEditor e(nullptr);
        e.SG.SetColCount(4);
        e.SG.SetRowCount(n + 1);
        for (int r = 1; r <= n; ++r) {
            e.SG.Cells(1, r) = std::to_string(r);
            e.SG.Cells(2, r) = "x";
            if (r % 2 == 0) e.Flags.SetRow(r, true);
        }
        e.TheColumn = 0;
        e.TheRow = 1;
        state.ResumeTiming();
        e.TB1_DeleteClick();
        benchmark::DoNotOptimize(e.SG.RowCount());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TableEditorDeleteHalfTheRows)->Arg(4000)->Arg(16000)->Arg(64000)->Complexity();

static void BM_TableEditorDropLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string text;
    for (int r = 1; r <= n; ++r) text += "g" + std::to_string(r) + "\t" + std::to_string(r % 977) + "\t0.25\r\n";
    char name[] = "/tmp/lw-bench-drop-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("no temporary file");
        return;
    }
    ::close(fd);
    for (auto _ : state) {
        state.PauseTiming();
        TfTableEditor e(nullptr);
        state.ResumeTiming();
        e.DropFiles({name});
        benchmark::DoNotOptimize(e.SG.RowCount());
    }
    ::unlink(name);
    state.SetComplexityN(n);
}
BENCHMARK(BM_TableEditorDropLines)
    ->Arg(62500)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

static void BM_CircularBinarySegmentation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> y(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j)
        y[static_cast<std::size_t>(j - 1)] =
            0.25f * float(((j * 7919) % 101) - 50) / 50.0f + (j > n / 3 && j <= 2 * n / 3 ? 1.0f : 0.0f);
    RandomSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(CircularBinarySegmentation(y));
    state.SetComplexityN(n);
}
BENCHMARK(BM_CircularBinarySegmentation)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
