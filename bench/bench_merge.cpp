// Speed of the Merge tables and Rearrange columns engines on a large batch:
// a 1,000,000-line, 20-column table merged against a 100,000-line reference
// table on its first column, and the merged result rearranged through a
// dictionary. Each run does what the pages do per file: read the tables,
// square them up, build and sort the key table, join and write the result
// through the atomic writer (the walked table streamed from disk); then
// stream the result through the dictionary.
//
// The tables are generated once in a temporary folder that is removed at
// the end; with LW_BENCH_MERGE_DIR set they are generated there and kept,
// so that other tools can be timed on the same files (bench/README.md).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "table/EngineHost.h"
#include "table/FieldSplit.h"
#include "table/Merge.h"
#include "table/Rearrange.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace {

namespace fs = std::filesystem;

// LW_BENCH_LINES sets the table's line count (1,000,000 unless given).
int LinesFromEnvironment() {
    const char* text = std::getenv("LW_BENCH_LINES");
    const int lines = text && *text ? std::atoi(text) : 0;
    return lines > 0 ? lines : 1000000;
}
const int TableLines = LinesFromEnvironment();
constexpr int TableColumns = 20;
constexpr int ReferenceLines = 100000;

struct TBenchFiles {
    fs::path Folder;
    bool Keep = false;
    std::string Reference, Table, Merged, Rearranged;

    TBenchFiles() {
        if (const char* dir = std::getenv("LW_BENCH_MERGE_DIR"); dir && *dir) {
            Folder = dir;
            Keep = true;
        } else {
            std::random_device rd;
            Folder =
                lwbench::MakeBenchFolder("lw-bench-merge-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        }
        lwbench::MakeFolder(Folder.string());
        Reference = (Folder / "reference.txt").string();
        Table = (Folder / "table.txt").string();
        Merged = (Folder / "table.txt_mrg").string();
        Rearranged = (Folder / "table.txt_mrg_new").string();
        Generate();
    }
    ~TBenchFiles() {
        if (!Keep) lwbench::RemoveBenchPath(Folder.string());
    }

    static std::string Key(int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "G%06d", i);
        return buf;
    }

    // Reference: a header and 100,000 keys in shuffled order with five
    // annotation columns. Table: a header and 1,000,000 lines whose first
    // column names a reference key (one in twenty names none), then 19 values.
    void Generate() {
        std::mt19937 rng(20240601);
        std::vector<int> order(ReferenceLines);
        for (int i = 0; i < ReferenceLines; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), rng);
        lw::AtomicFileWriter ref;
        ref.Open(Reference);
        ref.WriteLine("ID\tSymbol\tDescription\tChromosome\tStart\tEnd");
        for (int i : order) {
            ref.WriteLine(Key(i) + "\tSYM" + std::to_string(i) + "\tprotein " + std::to_string(i % 977) +
                          " of family " + std::to_string(i % 31) + "\tchr" + std::to_string(i % 22 + 1) + "\t" +
                          std::to_string(i * 1000) + "\t" + std::to_string(i * 1000 + 850));
        }
        ref.Commit();

        lw::AtomicFileWriter tab;
        tab.Open(Table);
        std::string line = "ID";
        for (int c = 2; c <= TableColumns; ++c) line += "\tV" + std::to_string(c);
        tab.WriteLine(line);
        std::uniform_int_distribution<int> key(0, ReferenceLines * 21 / 20);
        std::uniform_int_distribution<int> value(0, 999999);
        char num[16];
        for (int i = 0; i < TableLines; ++i) {
            const int k = key(rng);
            line = k < ReferenceLines ? Key(k) : "X" + std::to_string(k);
            for (int c = 2; c <= TableColumns; ++c) {
                std::snprintf(num, sizeof num, "\t%d.%03d", value(rng) / 1000, value(rng) % 1000);
                line += num;
            }
            tab.WriteLine(line);
        }
        tab.Commit();
    }
};

TBenchFiles& Files() {
    static TBenchFiles files;
    return files;
}

// The result of one layout: "Replace Link" as table.txt_mrg (rearranged
// below), the others with a suffix.
std::string MergedPath(const TBenchFiles& f, int Mode, bool Empty) {
    if (Empty) return f.Merged + "_empty";
    if (Mode == lw::MergeAddInFront) return f.Merged + "_front";
    if (Mode == lw::MergeAppendAtEnd) return f.Merged + "_end";
    return f.Merged;
}

// One merge of the table against the reference, one header line: range(0)
// the layout (0 "Add in front", 1 "Append at end", 2 "Replace Link"),
// range(1) = 1 with "Empty matching lines".
void BM_MergeTable(benchmark::State& State) {
    TBenchFiles& f = Files();
    lw::tMergeSettings settings;
    settings.Mode = static_cast<int>(State.range(0));
    settings.HeaderLines = 1;
    settings.EmptyLines = State.range(1) == 1;
    const std::string target = MergedPath(f, settings.Mode, settings.EmptyLines);
    int matches = 0;
    for (auto _ : State) {
        // The previous result is removed outside the timing: replacing it
        // would free its pages inside the timed rename, while the shell's
        // redirection empties the other tools' output before their timing.
        // What earlier runs wrote goes to the disk first (sync), so that no
        // timed run meets the write-back of another.
        State.PauseTiming();
        lwbench::RemoveBenchPath(target);
        ::sync();
        State.ResumeTiming();
        lw::TStringList fixed;
        fixed.LoadFromFile(f.Reference);
        lw::SquareUpTable(fixed.Lines());
        lw::tMergeLT keys;
        const int fields = lw::MergeKeys_Build(fixed.Lines(), 1, keys);
        int counter = 0;
        lw::tEngineHost host;
        lw::MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, host);
        lw::TMergeKeyTable table(std::move(keys));
        const lw::tMergeFileResult r =
            lw::MergeFile_Streamed(f.Table, target, std::make_shared<const std::vector<std::string>>(std::move(fixed.Lines())), table, 1, fields, settings, host);
        if (!r.Status) State.SkipWithError(r.Status.Text.c_str());
        matches = r.Matches;
    }
    State.counters["matches"] = matches;
    State.SetItemsProcessed(State.iterations() * TableLines);
}
BENCHMARK(BM_MergeTable)
    ->Args({lw::MergeAddInFront, 0})
    ->Args({lw::MergeAppendAtEnd, 0})
    ->Args({lw::MergeReplaceLink, 0})
    ->Args({lw::MergeReplaceLink, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// Rearranges the merged result (25 columns): the ID, the 19 values, then the
// five annotation columns; the dictionary as the pattern "1,7..25,2..6" gives it.
void BM_RearrangeMerged(benchmark::State& State) {
    TBenchFiles& f = Files();
    if (!lw::FileExists(f.Merged)) {
        State.SkipWithError("run BM_MergeTable first");
        return;
    }
    std::vector<int> columns = {1};
    for (int c = 7; c <= 25; ++c) columns.push_back(c);
    for (int c = 2; c <= 6; ++c) columns.push_back(c);
    for (auto _ : State) {
        // The previous result is removed outside the timing, as the shell's
        // redirection truncates the output file before a timed mawk starts.
        // What earlier runs wrote goes to the disk first (sync), so that no
        // timed run meets the write-back of another.
        State.PauseTiming();
        std::error_code gone;
        fs::remove(f.Rearranged, gone);
        ::sync();
        State.ResumeTiming();
        int lines = 0;
        lw::tEngineHost host;
        const lw::tStatus done = lw::Rearrange_File(f.Merged, f.Rearranged, columns, lines, host);
        if (!done) State.SkipWithError(done.Text.c_str());
    }
    State.SetItemsProcessed(State.iterations() * (TableLines + 1));
}
BENCHMARK(BM_RearrangeMerged)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
