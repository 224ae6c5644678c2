// Speed of the pages' file preview: a 2,000-line file shown after a file of
// 90,000 columns, beside the same file shown into a fresh grid.
#include "pages/app/PreviewGrid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The process id keeps parallel runs apart. The stream is a temporary that closes at the end of
// its statement, so the data is flushed before the path is returned; binary mode leaves CR LF
// untouched.
std::string WriteFile(const std::string& Name, const std::string& Bytes) {
    const std::string Path = "/tmp/lw-bench-preview-" + std::to_string(::getpid()) + "-" + Name;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
}

std::string WideFile() {
    std::string Bytes;
    for (int Line = 0; Line < 2; ++Line) {
        // One digit per cell and no tab before the first: 90,000 digits, 89,999 tabs and CR LF
        // make 180,001 bytes a line.
        for (int C = 0; C < 90000; ++C) Bytes += (C ? "\t" : "") + std::to_string(C % 10);
        Bytes += "\r\n";
    }
    return WriteFile("wide.txt", Bytes);
}

std::string LongFile() {
    std::string Bytes;
    for (int I = 1; I <= 2000; ++I) Bytes += "gene" + std::to_string(I) + "\t1.5\t2.5\t3.5\r\n";
    return WriteFile("long.txt", Bytes);
}

void BM_PreviewAfterAWideFile(benchmark::State& State) {
    const std::string Wide = WideFile(), Long = LongFile();
    for (auto _ : State) {
        // A new grid per iteration, so the long file always follows exactly one wide file. Both
        // previews are timed; the figure includes loading the wide one.
        lw::TStringGrid Grid;
        lw::PreviewFileInGrid(Wide, Grid);
        lw::PreviewFileInGrid(Long, Grid);
        benchmark::DoNotOptimize(Grid.RowCount());
    }
    std::remove(Wide.c_str());
    std::remove(Long.c_str());
}
BENCHMARK(BM_PreviewAfterAWideFile)->Unit(benchmark::kMillisecond);

void BM_PreviewALongFile(benchmark::State& State) {
    const std::string Long = LongFile();
    for (auto _ : State) {
        // The baseline: the grid has held nothing before this file.
        lw::TStringGrid Grid;
        lw::PreviewFileInGrid(Long, Grid);
        benchmark::DoNotOptimize(Grid.RowCount());
    }
    std::remove(Long.c_str());
}
BENCHMARK(BM_PreviewALongFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
