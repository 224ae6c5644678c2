// Sorting and the median of a million values, and the exact rank-sum table
// of 22 + 22 values.
#include <benchmark/benchmark.h>

#include <random>

#include "numeric/StatPack.h"

namespace {

// Values sit at 1 to n, with slot 0 left as an unused zero, because the routines timed below count
// from 1. The fixed seed repeats the same data.
lw::tSingleArray RandomValues(int n) {
    std::mt19937 gen(42);
    std::normal_distribution<float> dist(10.0f, 3.0f);
    lw::tSingleArray v(static_cast<std::size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) v[static_cast<std::size_t>(i)] = dist(gen);
    return v;
}

void BM_SortSingles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const lw::tSingleArray source = RandomValues(n);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration sorts a fresh unsorted copy, made with the clock stopped. Reusing one
        // array would time the sorting of sorted data from the second iteration on.
        lw::tSingleArray v = source;
        state.ResumeTiming();
        lw::Sort_Singles(v.data(), 1, n, 1);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortSingles)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StatMedian(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const lw::tSingleArray source = RandomValues(n);
    for (auto _ : state) {
        state.PauseTiming();
        // The copy keeps any reordering done by the median from reaching the next iteration.
        lw::tSingleArray v = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(lw::Stat_Median(v.data(), n));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StatMedian)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The table is rebuilt in each iteration for the same two group sizes. Reading the shared total
// afterwards gives the compiler a result it must keep.
void BM_RankSumTable(benchmark::State& state) {
    const int n1 = static_cast<int>(state.range(0)), n2 = static_cast<int>(state.range(1));
    for (auto _ : state) {
        lw::Rank_BuildSumTable(n1, n2);
        benchmark::DoNotOptimize(lw::RankTableTotal);
    }
}
BENCHMARK(BM_RankSumTable)->Args({22, 22})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
