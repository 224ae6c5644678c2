// Speed of the matrix build on a large batch: 50 tables of a header and
// 50,000 lines (a key, a name and five numbers) built into one simple ASCII
// matrix of the key and two data columns per file (101 columns, 50,001
// rows), as the Build Matrix page builds it: every file read whole, its cells
// appended to the rows, the matrix written through the atomic writer.
//
// The tables are generated once in a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "engines/batch/BuildMatrix.h"
#include "table/EngineHost.h"
#include "toolkit/core/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 50;
constexpr int FileLines = 50000;

struct TMatrixFiles {
    fs::path Folder;
    std::vector<std::string> Files;

    TMatrixFiles() {
        std::random_device rd;
        Folder = lwbench::MakeBenchFolder("lw-bench-matrix-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::mt19937 gen(12345);
        std::uniform_real_distribution<double> value(-5.0, 5.0);
        char buf[160];
        for (int f = 1; f <= FileCount; ++f) {
            std::string text = "ID\tName\tCh1\tCh2\tRatio\tFlag\tArea\r\n";
            text.reserve(static_cast<std::size_t>(FileLines) * 64);
            for (int l = 1; l <= FileLines; ++l) {
                std::snprintf(buf, sizeof buf, "R%06d\tgene %d\t%.4f\t%.4f\t%.4f\t0\t%.1f\r\n", l, l, value(gen),
                              value(gen), value(gen), 100 + value(gen));
                text += buf;
            }
            Files.push_back((Folder / ("array" + std::to_string(f) + ".txt")).string());
            if (!lw::WriteFileAtomic(Files.back(), text)) std::abort();
        }
    }
    ~TMatrixFiles() { lwbench::RemoveBenchPath(Folder.string()); }
};

TMatrixFiles& Files() {
    static TMatrixFiles files;
    return files;
}

void BM_BuildMatrix(benchmark::State& state) {
    TMatrixFiles& f = Files();
    lw::tDict dict;
    dict.Assign[1] = 1;
    dict.Assign[2] = 3;
    dict.Assign[3] = 5;
    lw::tMatrixSetup setup;
    setup.TargetFile = (f.Folder / "matrix.txt").string();
    lw::tEngineHost host;
    for (auto _ : state) {
        lw::tMatrixResult result;
        if (!lw::Matrix_Build(f.Files, dict, setup, host, &result)) state.SkipWithError("build failed");
        benchmark::DoNotOptimize(result.Rows);
    }
    state.counters["lines"] = static_cast<double>(FileCount) * FileLines;
}
BENCHMARK(BM_BuildMatrix)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
