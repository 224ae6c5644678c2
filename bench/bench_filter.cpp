// Speed of the streaming row filter on a generated table of 1,000,000 data
// lines and 20 columns (about 140 MB): one filter line of each kind (a
// single-column comparison, an all-columns rule, a text rule), the three
// together (also on the table with CR LF line ends, and on one thread alone),
// and a plain block copy of the same file as the floor set by reading and
// writing it.
//
// The table is generated once into a fresh temporary folder, which is removed
// at the end. LW_BENCH_FILTER_KEEP=<path> also keeps a copy of it at <path>
// and each filter's last result at <path>-<rule>-rowfilter, so that other
// tools can be timed and compared on the very same file (bench/README.md).
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "table/EngineHost.h"
#include "table/RowFilter.h"
#include "table/SettingsFiles.h"
#include "toolkit/core/Files.h"

namespace {

// LW_BENCH_LINES sets the table's data line count (1,000,000 unless given).
int LinesFromEnvironment() {
    const char* text = std::getenv("LW_BENCH_LINES");
    const int lines = text && *text ? std::atoi(text) : 0;
    return lines > 0 ? lines : 1000000;
}
const int kDataLines = LinesFromEnvironment();
constexpr int kColumns = 20;

class tTable {
public:
    tTable() {
        std::random_device Rd;
        Dir = lwbench::MakeBenchFolder("lw-bench-filter-" + std::to_string(Rd()));
        Path = Dir + "/table.txt";
        std::mt19937 Rng(42);
        std::uniform_int_distribution<int> Milli(-5000, 5000);
        std::string Text = "ID";
        for (int c = 2; c <= kColumns; ++c) Text += "\tv" + std::to_string(c);
        Text += "\n";
        Text.reserve(150u * static_cast<std::size_t>(kDataLines));
        char Buf[32];
        for (int r = 1; r <= kDataLines; ++r) {
            std::snprintf(Buf, sizeof(Buf), "g%07d", r);
            Text += Buf;
            for (int c = 2; c <= kColumns; ++c) {
                const int M = Milli(Rng);
                std::snprintf(Buf, sizeof(Buf), "\t%s%d.%03d", M < 0 ? "-" : "", std::abs(M) / 1000,
                              std::abs(M) % 1000);
                Text += Buf;
            }
            Text += "\n";
        }
        Bytes = static_cast<std::int64_t>(Text.size());
        if (!lw::WriteFileAtomic(Path, Text)) std::abort();
        if (const char* Keep = std::getenv("LW_BENCH_FILTER_KEEP")) lw::WriteFileAtomic(Keep, Text);
        // The same table with CR LF line ends, as the program writes its tables.
        std::string Crlf;
        Crlf.reserve(Text.size() + static_cast<std::size_t>(kDataLines) + 1);
        for (char C : Text) {
            if (C == '\n') Crlf += '\r';
            Crlf += C;
        }
        CrlfPath = Dir + "/table-crlf.txt";
        CrlfBytes = static_cast<std::int64_t>(Crlf.size());
        if (!lw::WriteFileAtomic(CrlfPath, Crlf)) std::abort();
    }
    ~tTable() { lwbench::RemoveBenchPath(Dir); }
    std::string Dir, Path, CrlfPath;
    std::int64_t Bytes = 0, CrlfBytes = 0;
};

tTable& Table() {
    static tTable T;
    return T;
}

// Filter lines {column, code, Param1, Param2}.
struct tSpec {
    int Column, Code;
    const char* P1;
    const char* P2;
};

lw::tFilter Setup(const std::vector<tSpec>& Specs) {
    lw::tFilter F;
    lw::FilterTable_Clear(F);
    F.FilterNumber = static_cast<int>(Specs.size());
    for (std::size_t i = 0; i < Specs.size(); ++i) {
        F.Line[i + 1].Int2 = Specs[i].Column;
        F.Line[i + 1].Int4 = Specs[i].Code;
        F.Line[i + 1].Par1 = Specs[i].P1;
        F.Line[i + 1].Par2 = Specs[i].P2;
    }
    return F;
}

// The three rules: column 2 > 0; the mean of the numbers from column 3 on is
// at least 0; column 1 contains "7".
const tSpec kSingle = {2, 2, "0", ""};
const tSpec kAllColumns = {3, 104, "0", ""};
const tSpec kText = {1, 200, "7", ""};

void RunFilter(benchmark::State& State, const char* Rule, const std::vector<tSpec>& Specs, bool Crlf = false,
               const lw::tStreamWorkers& Workers = {}) {
    tTable& T = Table();
    const std::string& In = Crlf ? T.CrlfPath : T.Path;
    lw::tRowFilterEngine Engine;
    Engine.Prepare(Setup(Specs), false);
    std::int64_t Written = 0;
    lw::tEngineHost Host;
    for (auto _ : State) {
        // The previous result is removed outside the timing, as the shell's
        // redirection truncates the output file before a timed cat starts.
        // What earlier runs wrote goes to the disk first (sync), so that no
        // timed run meets the write-back of another.
        State.PauseTiming();
        std::error_code Gone;
        std::filesystem::remove(In + "-rowfilter", Gone);
        ::sync();
        State.ResumeTiming();
        const auto R = lw::RowFilter_StreamFile(Engine, In, In + "-rowfilter", 1, false, 0, Host, Workers);
        if (!R.Status) State.SkipWithError(R.Status.Text.c_str());
        Written = R.DataLinesWritten;
    }
    State.SetBytesProcessed(State.iterations() * (Crlf ? T.CrlfBytes : T.Bytes));
    State.counters["lines_kept"] = static_cast<double>(Written);
    if (const char* Keep = std::getenv("LW_BENCH_FILTER_KEEP")) {
        std::error_code Ec;
        std::filesystem::copy_file(In + "-rowfilter", std::string(Keep) + "-" + Rule + "-rowfilter",
                                   std::filesystem::copy_options::overwrite_existing, Ec);
    }
}

void BM_RowFilter_SingleColumn(benchmark::State& State) { RunFilter(State, "single", {kSingle}); }
void BM_RowFilter_AllColumns(benchmark::State& State) { RunFilter(State, "allcolumns", {kAllColumns}); }
void BM_RowFilter_Text(benchmark::State& State) { RunFilter(State, "text", {kText}); }
void BM_RowFilter_ThreeLines(benchmark::State& State) { RunFilter(State, "three", {kSingle, kAllColumns, kText}); }
void BM_RowFilter_ThreeLines_CRLF(benchmark::State& State) {
    RunFilter(State, "three-crlf", {kSingle, kAllColumns, kText}, true);
}
// The same on the calling thread alone (one worker): what the threads add.
void BM_RowFilterOneWorker_SingleColumn(benchmark::State& State) {
    RunFilter(State, "single-1", {kSingle}, false, {1});
}
void BM_RowFilterOneWorker_AllColumns(benchmark::State& State) {
    RunFilter(State, "allcolumns-1", {kAllColumns}, false, {1});
}
void BM_RowFilterOneWorker_ThreeLines(benchmark::State& State) {
    RunFilter(State, "three-1", {kSingle, kAllColumns, kText}, false, {1});
}

// The floor: the file read in 200,000-byte blocks and written through the
// atomic writer unchanged.
void BM_CopyFile(benchmark::State& State) {
    tTable& T = Table();
    std::vector<char> Buf(200000);
    for (auto _ : State) {
        const int Fd = ::open(T.Path.c_str(), O_RDONLY | O_CLOEXEC);
        lw::AtomicFileWriter W;
        if (Fd < 0 || !W.Open(T.Path + "-copy")) State.SkipWithError("cannot open");
        ssize_t Got;
        while ((Got = ::read(Fd, Buf.data(), Buf.size())) > 0)
            W.Write(std::string_view(Buf.data(), static_cast<std::size_t>(Got)));
        ::close(Fd);
        if (!W.Commit()) State.SkipWithError("cannot write");
    }
    State.SetBytesProcessed(State.iterations() * T.Bytes);
}

BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilter_SingleColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilter_AllColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilter_Text)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilter_ThreeLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilter_ThreeLines_CRLF)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilterOneWorker_SingleColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilterOneWorker_AllColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RowFilterOneWorker_ThreeLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
