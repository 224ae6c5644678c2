// Speed of the group statistics on a table in memory of 20,000 rows and 12
// value columns (an id first): the single-factor ANOVA of three groups of
// four columns with 1000 regroupings per row, and the significance analysis
// of six against six columns with 100 permutations.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engines/compute/Anova.h"
#include "engines/compute/Sam.h"
#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace {

constexpr int kRows = 20000;

// A host that keeps nothing.
class QuietHost : public lw::tEngineHost {
public:
    void LogLine(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    void SetProgress(int, int) override {}
};

const lw::TStringList& Table() {
    static const lw::TStringList T = [] {
        lw::TStringList L;
        std::mt19937 Gen(1);
        std::normal_distribution<double> Noise(8, 1);
        std::string H = "id";
        for (int c = 1; c <= 12; ++c) H += "\tv" + std::to_string(c);
        L.Add(H);
        for (int r = 0; r < kRows; ++r) {
            std::string Line = "g" + std::to_string(r);
            for (int c = 0; c < 12; ++c) {
                char Buf[32];
                std::snprintf(Buf, sizeof Buf, "\t%.3f", Noise(Gen) + (r % 50 == 0 && c < 4 ? 2 : 0));
                Line += Buf;
            }
            L.Add(Line);
        }
        return L;
    }();
    return T;
}

void BM_Anova1000Permutations(benchmark::State& State) {
    lw::tFilterLine Line;
    Line.Par1 = "3";
    Line.Col1 = "2,3,4,5";
    Line.Col2 = "6,7,8,9";
    Line.Col3 = "10,11,12,13";
    Line.Par2 = "Permutations:1000";
    QuietHost Host;
    lw::RandomSeed(1);
    for (auto _ : State) {
        lw::TStringList L = Table();
        benchmark::DoNotOptimize(lw::Compute_ANOVA(L, "/tmp/bench.txt", Line, 1, Host));
    }
    State.SetItemsProcessed(State.iterations() * kRows);
}
BENCHMARK(BM_Anova1000Permutations)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Sam100Permutations(benchmark::State& State) {
    lw::tFilterLine Line;
    Line.Col1 = "2,3,4,5,6,7";
    Line.Col2 = "8,9,10,11,12,13";
    QuietHost Host;
    lw::RandomSeed(1);
    for (auto _ : State) {
        benchmark::DoNotOptimize(lw::Compute_SAM(Table(), "/tmp/bench.txt", Line, 1, Host, nullptr));
    }
    State.SetItemsProcessed(State.iterations() * kRows);
}
BENCHMARK(BM_Sam100Permutations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
