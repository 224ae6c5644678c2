// Costs of the toolkit paths that long runs hit often: ProcessMessages between
// lines, and INI sections with many keys (script files keep one key per line).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchFolder.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

using namespace lw;

static void BM_ProcessMessagesIdle(benchmark::State& state) {
    TForm a, b;
    a.Show();
    b.Show();
    TTimer t;
    t.SetInterval(60000);
    t.OnTimer = [](TObject*) {};
    ProcessMessages();
    for (auto _ : state) ProcessMessages();
}
BENCHMARK(BM_ProcessMessagesIdle);

// Writing then reading n numbered keys of one section: linear, not quadratic.
static void BM_IniManyKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string path = lwbench::BenchTempPath("lw-bench-ini-unused.ini");
    for (auto _ : state) {
        TIniFile ini(path);
        for (int i = 1; i <= n; ++i) ini.WriteString("Ledgerwick_Script_V1.00", std::to_string(i), "file.add=x");
        ini.WriteString("Other", "k", "v");
        long sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += static_cast<long>(ini.ReadString("ledgerwick_script_v1.00", std::to_string(i), "").size());
        benchmark::DoNotOptimize(sum);
        ini.EraseSection("Ledgerwick_Script_V1.00");
        ini.EraseSection("Other");
    }
    lwbench::RemoveBenchPath(path);
    state.SetComplexityN(n);
}
BENCHMARK(BM_IniManyKeys)->Range(1000, 64000)->Complexity();

BENCHMARK_MAIN();
