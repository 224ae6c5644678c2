// The streamed run on line workers against the line by line run: the same
// result bytes, log, progress calls, failures and line count, on files of
// many small chunks; both against the table held whole; the stop request and
// an unwritable result as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ComputeTestSupport.h"
#include "engines/compute/ComputeRun.h"

using namespace lw;
using namespace lwtest;

namespace {

// A table of Lines data lines after two header lines: numbers of either
// sign (some rounding to zero), text cells, short, empty and quoted lines,
// LF and CR LF line ends mixed, the last line without a line end.
std::string MixedTable(int Lines) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    std::string s = "id\ta\tb\tc\td\te\nunit\tx\ty\tz\tu\tv\r\n";
    for (int i = 1; i <= Lines; ++i) {
        const int kind = pick(rng);
        std::string line = "g" + std::to_string(i);
        if (kind < 3) {
            line.clear();
        } else if (kind < 6) {
            line += "\t1.5";
        } else {
            for (int c = 0; c < 5; ++c) {
                line += '\t';
                const int cell = pick(rng);
                if (cell < 4)
                    line += "NA";
                else if (cell < 6)
                    line += "-0.0004";
                else if (cell < 8)
                    line += "\"q\tr\"";
                else
                    line += std::to_string(value(rng));
            }
        }
        s += line;
        if (i < Lines) s += pick(rng) < 30 ? "\r\n" : "\n";
    }
    return s;
}

// The result of the same table held whole in memory (lines ended by CR LF).
std::string HeldResult(const tFilter& F, const std::string& Table, int H) {
    std::vector<std::string> rows;
    std::size_t from = 0;
    while (from < Table.size()) {
        std::size_t lf = Table.find('\n', from);
        if (lf == std::string::npos) lf = Table.size();
        std::string line = Table.substr(from, lf - from);
        if (!line.empty() && line.back() == '\r' && lf < Table.size()) line.pop_back();
        rows.push_back(Bars(line));
        from = lf + 1;
    }
    std::string out;
    for (const std::string& r : RunTable(F, rows, H)) out += T(r) + "\r\n";
    return out;
}

struct RunRecord {
    tStatusCode Code = tStatusCode::Ok;
    std::string Result;  // the result file, or "(none)"
    std::vector<std::string> Log, Failures;
    std::vector<std::pair<int, int>> Progress;
    int Lines = 0;
};

// A host that asks for a stop on its StopOnCall-th stop check (0: never).
class StoppingHost : public RecordingHost {
public:
    int StopOnCall = 0;
    int Calls = 0;
    bool StopAsked() override { return StopOnCall > 0 && ++Calls >= StopOnCall; }
};

RunRecord RunOnce(const std::string& Path, const tFilter& OpTable, int H, tComputeRunOptions Options,
                  int StopOnCall = 0) {
    tFilter F = OpTable;
    StoppingHost host;
    host.StopOnCall = StopOnCall;
    TStringList variable;
    tComputeRunState state;
    state.HeaderLines = H;
    const tComputeRunResult r = Compute_RunFiles({Path}, F, Options, variable, state, host);
    RunRecord rec;
    rec.Code = r.Status.Code;
    const std::string target = Path + "_cpu";
    rec.Result = std::filesystem::is_regular_file(target) ? TempFolder::Read(target) : "(none)";
    for (const std::string& l : host.Log)
        if (l.find("s elapsed time.") == std::string::npos) rec.Log.push_back(l);
    rec.Failures = host.Failures;
    rec.Progress = host.Progress;
    rec.Lines = state.Lines;
    return rec;
}

void ExpectSame(const RunRecord& Serial, const RunRecord& Threaded, const std::string& What) {
    EXPECT_EQ(Threaded.Code, Serial.Code) << What;
    EXPECT_EQ(Threaded.Result, Serial.Result) << What;
    EXPECT_EQ(Threaded.Log, Serial.Log) << What;
    EXPECT_EQ(Threaded.Failures, Serial.Failures) << What;
    EXPECT_EQ(Threaded.Progress, Serial.Progress) << What;
    EXPECT_EQ(Threaded.Lines, Serial.Lines) << What;
}

tComputeRunOptions LineByLine() {
    tComputeRunOptions o;
    o.Workers = 1;
    return o;
}

tComputeRunOptions ThreeWorkers(std::size_t ChunkBytes = 300) {
    tComputeRunOptions o;
    o.Workers = 3;
    o.ChunkBytes = ChunkBytes;
    return o;
}

struct OpTable {
    const char* Name;
    tFilter Filter;
    bool Independent;
};

std::vector<OpTable> OpTables() {
    return {
        {"five operations",
         MakeFilter({{"Add constant (Col1 + P1", 0, {"2"}, {"1"}},
                     {"Multiply constant (Col1 * P1", 0, {"3"}, {"2"}},
                     {"Arithmetic mean (Col1..Col12)", 0, {"2-6"}},
                     {"Mean center (Col1..Col12 : values to center", 0, {"2-6"}},
                     {"log2(col1) :  log base 2 from data in colum1", 0, {"4"}}}),
         true},
        {"statistics in place and appended",
         MakeFilter({{"Median normalize (Col1..Col12 : values to center", 0, {"2-4"}},
                     {"Standard Deviation (Col1..Col6)", 0, {"2-9"}},
                     {"Ratio Col1/Col1 :  Col1 / Col2", 3, {"2", "5"}},
                     {"Average, excluding outliers (Col1..Col12 : values to average; P1=Threshold;P2=% outliers",
                      0,
                      {"2-6"},
                      {"1"}},
                     {"Average, excluding \"0\" (Col1..Col12 : values to average", 2, {"3-6"}},
                     {"Round", 6, {"6"}},
                     {"Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6", -3, {"2"}}}),
         true},
        {"a date conversion: line by line",
         MakeFilter(
             {{"Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6", 0, {"2-6"}}, {"Date-string to number", 0, {"2"}}}),
         false},
        {"a text operator: line by line",
         MakeFilter({{"Concat strings (->Target, C1+C2+..+C12, Divider=P1)", 0, {"1", "3"}, {"-"}},
                     {"Arithmetic mean (Col1..Col12)", 0, {"2-6"}}}),
         false},
    };
}

}  // namespace

TEST(ComputeLineWorkers, WhichOperationTablesAreComputedOnWorkers) {
    for (const OpTable& s : OpTables()) EXPECT_EQ(Compute_LinesIndependent(s.Filter), s.Independent) << s.Name;
    EXPECT_FALSE(Compute_LinesIndependent(MakeFilter({{"Replica averaging", 1, {"2"}}})));
}

// Every set-up over a file of many chunks: several header-line counts (also
// more header lines than the file has, and an empty file), with and without
// empty lines left out.
TEST(ComputeLineWorkers, ThreadedResultEqualsLineByLine) {
    TempFolder dir;
    const std::string path = dir.File("t.txt");
    const std::string table = MixedTable(3500);
    TempFolder::Write(path, table);
    const std::string shortPath = dir.File("short.txt");
    TempFolder::Write(shortPath, "id\ta\n1\t2\r\n3\t4");
    const std::string emptyPath = dir.File("empty.txt");
    TempFolder::Write(emptyPath, "");
    for (const OpTable& s : OpTables()) {
        for (const int h : {0, 1, 2}) {
            for (const bool skip : {false, true}) {
                tComputeRunOptions serial = LineByLine(), threaded = ThreeWorkers();
                serial.SkipEmptyLines = threaded.SkipEmptyLines = skip;
                const std::string what = std::string(s.Name) + ", H " + std::to_string(h) + (skip ? ", skip" : "");
                const RunRecord a = RunOnce(path, s.Filter, h, serial);
                ASSERT_EQ(a.Code, tStatusCode::Ok) << what;
                if (!skip) {
                    EXPECT_EQ(a.Result, HeldResult(s.Filter, table, h)) << what;
                }
                ExpectSame(a, RunOnce(path, s.Filter, h, threaded), what);
            }
        }
        ExpectSame(RunOnce(shortPath, s.Filter, 5, LineByLine()), RunOnce(shortPath, s.Filter, 5, ThreeWorkers()),
                   std::string(s.Name) + ", header lines only");
        ExpectSame(RunOnce(emptyPath, s.Filter, 1, LineByLine()), RunOnce(emptyPath, s.Filter, 1, ThreeWorkers()),
                   std::string(s.Name) + ", empty file");
    }
    // One chunk for the whole file, and chunks of a single line.
    const tFilter five = OpTables().front().Filter;
    const RunRecord a = RunOnce(path, five, 1, LineByLine());
    ExpectSame(a, RunOnce(path, five, 1, ThreeWorkers(std::size_t{1} << 20)), "one chunk");
    ExpectSame(a, RunOnce(path, five, 1, ThreeWorkers(1)), "one line a chunk");
}

// A stop request at line 2000 writes nothing and leaves the earlier result;
// a result that cannot be written fails as on the line by line route.
TEST(ComputeLineWorkers, StopRequestAndWriteFailureAsLineByLine) {
    TempFolder dir;
    const std::string path = dir.File("t.txt");
    TempFolder::Write(path, MixedTable(3500));
    TempFolder::Write(path + "_cpu", "the earlier result\n");
    const tFilter five = OpTables().front().Filter;
    // Stop checks: one before the file, then one at each thousandth line.
    const RunRecord a = RunOnce(path, five, 1, LineByLine(), 3);
    EXPECT_EQ(a.Code, tStatusCode::Aborted);
    EXPECT_EQ(a.Result, "the earlier result\n");
    ExpectSame(a, RunOnce(path, five, 1, ThreeWorkers(), 3), "stopped");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 2);  // no temporary left

    std::filesystem::remove(path + "_cpu");
    std::filesystem::create_directory(path + "_cpu");
    const RunRecord b = RunOnce(path, five, 1, LineByLine());
    EXPECT_NE(b.Code, tStatusCode::Ok);
    EXPECT_FALSE(b.Failures.empty());
    ExpectSame(b, RunOnce(path, five, 1, ThreeWorkers()), "not writable");
}
