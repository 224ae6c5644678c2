// Speed of the Compute run on a large table: five per-line operations (two
// arithmetic, a row mean over a column pattern, a mean centring over the same
// pattern, a log2) over a generated table of 1,000,000 data lines and 20
// columns (an id and 19 values), once as the whole run (read, compute, write)
// and once for the interpreter alone on a table in memory.
//
// The table is generated in a fresh temporary folder that is removed at the
// end. With LW_BENCH_TABLE_DIR set, it is written there and kept (as
// compute_bench.txt, the result as compute_bench.txt_cpu), so that other
// tools can be run on the same file (bench/README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "engines/compute/ComputeLine.h"
#include "engines/compute/ComputeRun.h"
#include "table/SettingsFiles.h"
#include "toolkit/core/StringList.h"

namespace {

// LW_BENCH_LINES sets the table's data line count (1,000,000 unless given).
int LinesFromEnvironment() {
    const char* text = std::getenv("LW_BENCH_LINES");
    const int lines = text && *text ? std::atoi(text) : 0;
    return lines > 0 ? lines : 1000000;
}
const int kDataLines = LinesFromEnvironment();
constexpr int kValueColumns = 19;

class BenchTable {
public:
    BenchTable() {
        if (const char* dir = std::getenv("LW_BENCH_TABLE_DIR"); dir && *dir) {
            Folder = dir;
            Keep = true;
        } else {
            std::random_device rd;
            Folder = lwbench::MakeBenchFolder("lw-bench-compute-" + std::to_string(rd()));
        }
        lwbench::MakeFolder(Folder);
        Path = Folder + "/compute_bench.txt";
        Generate();
    }
    ~BenchTable() {
        if (Keep) return;
        lwbench::RemoveBenchPath(Folder);
    }
    std::string Folder, Path;
    bool Keep = false;

private:
    void Generate() {
        std::mt19937 rng(20240601);
        std::uniform_real_distribution<double> value(0.001, 1000.0);
        std::ofstream out(Path, std::ios::binary);
        std::string line = "ID";
        for (int c = 1; c <= kValueColumns; ++c) line += "\tS" + std::to_string(c);
        out << line << '\n';
        char buf[32];
        for (int i = 1; i <= kDataLines; ++i) {
            line = "g" + std::to_string(i);
            for (int c = 1; c <= kValueColumns; ++c) {
                const auto r = std::to_chars(buf, buf + sizeof buf, value(rng), std::chars_format::fixed, 3);
                line += '\t';
                line.append(buf, r.ptr);
            }
            out << line << '\n';
        }
    }
};

const BenchTable& Table() {
    static const BenchTable table;
    return table;
}

// The five operations, as the page's grid would hold them.
lw::tFilter FiveOperations() {
    lw::tFilter F;
    lw::FilterTable_Clear(F);
    auto add = [&](const char* op, const char* col1, const char* p1) {
        lw::tFilterLine& L = F.Line[static_cast<std::size_t>(++F.FilterNumber)];
        L.Operator = op;
        L.Int2 = 0;  // a new column
        L.Col1 = col1;
        L.Par1 = p1;
    };
    add("Add constant (Col1 + P1", "2", "1");
    add("Multiply constant (Col1 * P1", "3", "2");
    add("Arithmetic mean (Col1..Col12)", "2-20", "0");
    add("Mean center (Col1..Col12 : values to center", "2-20", "0");
    add("log2(col1) :  log base 2 from data in colum1", "4", "0");
    return F;
}

// One row mean over 15 columns (2 to 16), appended.
lw::tFilter RowMean() {
    lw::tFilter F;
    lw::FilterTable_Clear(F);
    lw::tFilterLine& L = F.Line[static_cast<std::size_t>(++F.FilterNumber)];
    L.Operator = "Arithmetic mean (Col1..Col12)";
    L.Int2 = 0;
    L.Col1 = "2-16";
    L.Par1 = "0";
    return F;
}

// The whole run as "Go !" does it per file; range(0) 0 the five operations,
// 1 the row mean alone, 2 the five operations line by line on the calling
// thread (no line workers). The result is compute_bench.txt_cpu each time.
void BM_ComputeRun(benchmark::State& State) {
    const BenchTable& T = Table();
    lw::TStringList Variable;
    lw::tEngineHost Host;
    for (auto _ : State) {
        // The previous result is removed outside the timing, as the shell's
        // redirection truncates mawk's output file before its timing starts.
        // What earlier runs wrote goes to the disk first (sync), so that no
        // timed run meets the write-back of another.
        State.PauseTiming();
        std::error_code Gone;
        std::filesystem::remove(lw::Compute_ResultName(T.Path, false), Gone);
        ::sync();
        State.ResumeTiming();
        lw::tFilter F = State.range(0) == 1 ? RowMean() : FiveOperations();
        lw::tComputeRunOptions Options;
        if (State.range(0) == 2) Options.Workers = 1;
        lw::tComputeRunState RunState;
        RunState.HeaderLines = 1;
        const lw::tComputeRunResult R = lw::Compute_RunFiles({T.Path}, F, Options, Variable, RunState, Host);
        if (R.Written != 1) State.SkipWithError("the result was not written");
        benchmark::DoNotOptimize(R.Written);
    }
    State.SetItemsProcessed(State.iterations() * kDataLines);
}
BENCHMARK(BM_ComputeRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComputeInterpreter_FiveOperations(benchmark::State& State) {
    const BenchTable& T = Table();
    lw::TStringList Source;
    Source.LoadFromFile(T.Path);
    lw::tFilter F = FiveOperations();
    lw::Compute_SetOperatorCodes(F);
    lw::tEngineHost Host;
    lw::TStringList Work;
    for (auto _ : State) {
        State.PauseTiming();
        Work = Source;
        State.ResumeTiming();
        lw::tComputeRunState RunState;
        RunState.HeaderLines = 1;
        benchmark::DoNotOptimize(lw::Compute_Single_File(Work, T.Path, F, RunState, Host));
    }
    State.SetItemsProcessed(State.iterations() * kDataLines);
}
BENCHMARK(BM_ComputeInterpreter_FiveOperations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
