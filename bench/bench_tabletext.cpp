// Speed of the table text routines on the sizes the pages meet: splitting
// table lines, the numeric test, and sorting 200,000 value/line pairs that
// are all equal, reversed, sorted or random.
#include "numeric/CellValue.h"
#include "table/TableText.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Fills Data[1] to Data[N], so Data needs room for N + 1 elements, and pairs each value with its
// position before the sort. With N = 200,000 the reversed shape runs from 199,999 down to 0; whole
// numbers of this size are exact in a float. A Shape outside 1 to 3 leaves every value at 1.
void FillSData(lw::tmySingleArray& Data, int N, int Shape) {
    std::mt19937 Rng(42);
    for (int I = 1; I <= N; ++I) {
        float V = 1.0f;
        if (Shape == 1) V = static_cast<float>(N - I);
        if (Shape == 2) V = static_cast<float>(I);
        // At most 100,000 different values, so 200,000 pairs are sure to hold duplicates.
        if (Shape == 3) V = static_cast<float>(Rng() % 100000);
        Data[static_cast<std::size_t>(I)] = {V, static_cast<float>(I)};
    }
}

// Range argument: 0 equal, 1 reversed, 2 sorted, 3 random.
void BM_SDataSort(benchmark::State& State) {
    const int N = 200000;
    const int Shape = static_cast<int>(State.range(0));
    lw::tmySingleArray Data;
    for (auto _ : State) {
        State.PauseTiming();
        // The sort works in place, so without this refill later iterations would time input that
        // is already sorted.
        FillSData(Data, N, Shape);
        State.ResumeTiming();
        lw::SData_Sort(Data, 1, N, 1);
        benchmark::DoNotOptimize(Data[1]);
    }
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_SDataSort)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_SplitLineAt(benchmark::State& State) {
    std::string Line;
    for (int I = 0; I < 40; ++I) Line += "field" + std::to_string(I) + "\t";
    // The last field is quoted and holds a tab, so the split also meets a separator inside quotes.
    Line += "\"quoted\tfield\"";
    std::vector<std::string> List;
    for (auto _ : State) {
        lw::SplitLineAt(Line, List, "\t");
        benchmark::DoNotOptimize(List.data());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<long>(Line.size()));
}
BENCHMARK(BM_SplitLineAt);

void BM_ReadCellValue(benchmark::State& State) {
    const std::vector<std::string> Cells = {"12.5", "-1.5e-3", "NA", "  1,25", "gene12", "100000"};
    for (auto _ : State) {
        int Numeric = 0;
        double V = 0;
        // One iteration reads all six cells, so the time shown is for six calls.
        for (const std::string& Cell : Cells) Numeric += lw::ReadCellValue(Cell, V, true) ? 1 : 0;
        benchmark::DoNotOptimize(Numeric);
    }
}
BENCHMARK(BM_ReadCellValue);

}  // namespace

BENCHMARK_MAIN();
