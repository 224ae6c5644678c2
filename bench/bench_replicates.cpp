// Speed of the whole-table operators of the per-line interpreter on a table
// in memory: replicate averaging, multi-column replicate averaging and the
// per-line t-test over 200,000 data lines of 8 values, 4 lines per key. The
// times show that none of them grows with the square of the line count.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>

#include "engines/compute/ComputeLine.h"
#include "engines/compute/ComputeOps.h"
#include "table/SettingsFiles.h"
#include "toolkit/core/StringList.h"

namespace {

// The column ranges "2-9" below depend on this: the key is column 1 and the values are columns 2
// to 1 + 8 = 9, so a change here needs those changed too.
constexpr int kValues = 8;

// The fixed seed gives the same table for the same Lines in every run. Keys are drawn at random
// from 1 to Lines / 4, so four lines per key is a mean: 50,000 lines share at most 12,500 keys.
// Lines must be at least 4, or the key range is empty.
lw::TStringList MakeTable(int Lines) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(0.0, 10.0);
    std::uniform_int_distribution<int> key(1, Lines / 4);
    lw::TStringList T;
    std::string line = "ID";
    for (int c = 1; c <= kValues; ++c) line += "\tS" + std::to_string(c);
    T.Add(line);
    char buf[32];
    for (int i = 1; i <= Lines; ++i) {
        line = "k" + std::to_string(key(rng));
        for (int c = 1; c <= kValues; ++c) {
            // to_chars writes no terminating zero, so the text ends at r.ptr.
            const auto r = std::to_chars(buf, buf + sizeof buf, value(rng), std::chars_format::fixed, 3);
            line += '\t';
            line.append(buf, r.ptr);
        }
        T.Add(line);
    }
    return T;
}

lw::tFilter OneOperation(const char* Operator, int Target, const char* Col1, const char* Par1 = "") {
    lw::tFilter F;
    lw::FilterTable_Clear(F);
    lw::tFilterLine& L = F.Line[1];
    L.Operator = Operator;
    L.Int2 = Target;
    L.Col1 = Col1;
    L.Par1 = Par1;
    F.FilterNumber = 1;
    lw::Compute_SetOperatorCodes(F);
    return F;
}

void Run(benchmark::State& State, const lw::tFilter& F) {
    const int Lines = static_cast<int>(State.range(0));
    const lw::TStringList Source = MakeTable(Lines);
    lw::tEngineHost Host;
    for (auto _ : State) {
        // The copy and the new run state are made with the clock stopped, so each iteration starts
        // from the full table and not from an earlier result.
        State.PauseTiming();
        lw::TStringList T = Source;
        lw::tComputeRunState S;
        S.HeaderLines = 1;
        State.ResumeTiming();
        benchmark::DoNotOptimize(lw::Compute_Single_File(T, "", F, S, Host));
    }
    State.SetItemsProcessed(State.iterations() * Lines);
}

void BM_ReplicateAveraging(benchmark::State& State) { Run(State, OneOperation("Replica averaging", 1, "2-9")); }
void BM_MultiColumnReplicates(benchmark::State& State) {
    Run(State, OneOperation("Multi column replica averaging", 1, "2-9"));
}
void BM_LineTTest(benchmark::State& State) { Run(State, OneOperation("t-Test (Col1..Col6)", 0, "2-9", "5")); }

}  // namespace

// The sizes are a factor of 4 apart: a linear cost shows about 4 times the time, a quadratic one
// about 16 times.
BENCHMARK(BM_ReplicateAveraging)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiColumnReplicates)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTTest)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
