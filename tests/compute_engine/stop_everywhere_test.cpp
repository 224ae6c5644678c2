// Every entry point of the compute and table engines that writes a result:
// a host that asks to stop at any of its GoOn calls (counted on an unstopped
// run, from the first to the last, the one before the result is put in place
// included) gives Aborted and writes nothing: the sources and the earlier
// results stay byte for byte, and no temporary file is left in the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ComputeTestSupport.h"
#include "engines/compute/ComputeRun.h"
#include "table/FilterRun.h"
#include "table/Merge.h"
#include "table/Rearrange.h"
#include "table/SettingsFiles.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/StringList.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // name in the folder -> bytes

// Nine numeric columns after an identifier, a header line first.
std::string Numbers() {
    std::string t = "id\ta\tb\tc\td\te\tf\tg\th\ti\n";
    for (int r = 0; r < 40; ++r) {
        t += "g" + std::to_string(r % 7);
        for (int c = 0; c < 9; ++c) t += "\t" + std::to_string((r * 7 + c * 3) % 11 + (c < 4 ? 0 : 2 * (r % 3)));
        t += "\n";
    }
    return t;
}

std::string Tagged() {
    std::string t = "id\ttags\n";
    for (int r = 0; r < 40; ++r)
        t += "x" + std::to_string(r) + "\tk" + std::to_string(r % 4) + "=1;z=" + std::to_string(r) + "\n";
    return t;
}

// What every case starts from: the source and an earlier result of each name
// a run may write.
Files Start(const std::string& Source) {
    return {{"s.txt", Source},
            {"s.txt_cpu", "earlier\n"},
            {"s.txt_mrg", "earlier\n"},
            {"s.txt_new", "earlier\n"},
            {"s.txt-rowfilter", "earlier\n"},
            {"s.txt_rowfilter", "earlier\n"},
            {"s.txt_colfilter", "earlier\n"},
            {"ref.txt", "k\tname\ng0\tzero\ng1\tone\ng3\tthree\n"}};
}

Files Folder(const std::string& Dir) {
    Files f;
    for (const auto& e : fs::directory_iterator(Dir))
        f[e.path().filename().string()] = lwtest::TempDir::Read(e.path().string());
    return f;
}

tFilter ComputeTable(const std::string& Operator, int Target, std::vector<std::string> Cols,
                     std::vector<std::string> Pars) {
    tFilter F;
    FilterTable_Clear(F);
    tFilterLine& L = F.Line[1];
    L.Operator = Operator;
    L.Int2 = Target;
    for (std::size_t i = 0; i < Cols.size(); ++i) L.ColN(static_cast<int>(i) + 1) = Cols[i];
    for (std::size_t i = 0; i < Pars.size(); ++i) L.ParN(static_cast<int>(i) + 1) = Pars[i];
    F.FilterNumber = 1;
    return F;
}

tStatus Compute(const std::string& Dir, tFilter F, tEngineHost& Host, bool Replace = false, int Workers = 1) {
    tComputeRunOptions o;
    o.Replace = Replace;
    o.Workers = Workers;
    o.ChunkBytes = 64;
    TStringList variable;
    tComputeRunState state;
    state.HeaderLines = 1;
    return Compute_RunFiles({Dir + "/s.txt"}, F, o, variable, state, Host).Status;
}

tStatus Merge(const std::string& Dir, tEngineHost& Host, bool Serial, bool Replace) {
    TStringList ref;
    EXPECT_TRUE(ref.LoadFromFile(Dir + "/ref.txt"));
    tMergeLT keys;
    const int fields = MergeKeys_Build(ref.Lines(), 1, keys);
    lwtest::RecordingHost sorting;
    int counter = 0;
    EXPECT_TRUE(MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, sorting));
    TMergeKeyTable table(std::move(keys));
    tMergeStreamOptions o;
    o.Serial = Serial;
    o.Workers = 3;
    o.ChunkBytes = 64;
    tMergeSettings s;
    s.HeaderLines = 1;
    const std::string src = Dir + "/s.txt";
    return MergeFile_Streamed(src, Replace ? src : src + "_mrg",
                              std::make_shared<const std::vector<std::string>>(ref.Lines()), table, 1, fields, s, Host,
                              o)
        .Status;
}

tStatus Filter(const std::string& Dir, tEngineHost& Host, int Mode, bool Common, bool Replace) {
    tFilterRunSetup run;
    run.Files = {Dir + "/s.txt"};
    run.HeaderLines = 1;
    run.Mode = Mode;
    run.Common = Common;
    run.Replace = Replace;
    tFilter row, col;
    FilterTable_Clear(row);
    FilterTable_Clear(col);
    if (Mode == 1) {
        row.FilterNumber = 1;
        row.Line[1].Int2 = 2;  // column 2 at least 3
        row.Line[1].Int4 = 2;
        row.Line[1].Par1 = "3";
    } else {
        col.FilterNumber = 1;
        col.Line[1].Int2 = 2;
        col.Line[1].Operator = "Rank, P1 top rows";
        col.Line[1].Par1 = "5";
    }
    TStringList variable;
    tmySingleArray data;
    std::vector<int> flags;
    int lines = 0;
    return Filter_RunFiles(run, row, col, tFilterBuffers{variable, data, flags, lines}, Host);
}

struct Case {
    const char* What;
    std::string Source;
    std::function<tStatus(const std::string& Dir, tEngineHost& Host)> Run;
};

TEST(StopEverywhere, AStopAtAnyPollWritesNothing) {
    const std::string numbers = Numbers();
    const std::vector<Case> cases = {
        {"merge, streamed in chunks", numbers, [](auto& d, auto& h) { return Merge(d, h, false, false); }},
        {"merge, line by line", numbers, [](auto& d, auto& h) { return Merge(d, h, true, false); }},
        {"merge over its source", numbers, [](auto& d, auto& h) { return Merge(d, h, false, true); }},
        {"rearrange", numbers,
         [](auto& d, auto& h) {
             int lines = 0;
             return Rearrange_File(d + "/s.txt", d + "/s.txt_new", {2, 1}, lines, h, {3, 64});
         }},
        {"rearrange over its source", numbers,
         [](auto& d, auto& h) {
             int lines = 0;
             return Rearrange_File(d + "/s.txt", d + "/s.txt", {2, 1}, lines, h, {3, 64});
         }},
        {"row filter", numbers, [](auto& d, auto& h) { return Filter(d, h, 1, false, false); }},
        {"row filter, match all, over its source", numbers,
         [](auto& d, auto& h) { return Filter(d, h, 1, true, true); }},
        {"column filter over its source", numbers, [](auto& d, auto& h) { return Filter(d, h, 2, false, true); }},
        {"column filter, match all", numbers, [](auto& d, auto& h) { return Filter(d, h, 2, true, false); }},
        {"compute, streamed", numbers,
         [](auto& d, auto& h) { return Compute(d, ComputeTable("Add constant (Col1 + P1", 0, {"2"}, {"1"}), h); }},
        {"compute, streamed on workers, over its source", numbers,
         [](auto& d, auto& h) {
             return Compute(d, ComputeTable("Add constant (Col1 + P1", 0, {"2"}, {"1"}), h, true, 3);
         }},
        {"compute, held (replicates)", numbers,
         [](auto& d, auto& h) { return Compute(d, ComputeTable("Replica averaging", 1, {"2"}, {"1"}), h); }},
        {"compute, held, over its source", numbers,
         [](auto& d, auto& h) { return Compute(d, ComputeTable("Replica averaging", 1, {"2"}, {"1"}), h, true); }},
        {"ANOVA", numbers,
         [](auto& d, auto& h) {
             return Compute(
                 d, ComputeTable("Single factor ANOVA", 0, {"2,3,4", "5,6,7", "8,9,10"}, {"3", "Distribution"}), h);
         }},
        {"multiclass t-test", numbers,
         [](auto& d, auto& h) {
             return Compute(d, ComputeTable("Multiclass t-Test", 0, {"2-4", "5-7", "8-10"}, {"3"}), h);
         }},
        {"SAM", numbers,
         [](auto& d, auto& h) {
             return Compute(d, ComputeTable("SAM", 0, {"2,3,4,5", "6,7,8,9"}, {}), h);
         }},
        {"imputation", numbers,
         [](auto& d, auto& h) { return Compute(d, ComputeTable("Impute row average", 0, {"2"}, {}), h); }},
        {"tagged text to columns", Tagged(),
         [](auto& d, auto& h) {
             return Compute(d, ComputeTable("Tagged text to columns (Col1,P1,P2,P3)", 0, {"2"}, {"=", ";"}), h);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Files start = Start(c.Source);
        auto Prepare = [&](lwtest::TempDir& dir) {
            for (const auto& [name, bytes] : start) ASSERT_TRUE(WriteFileAtomic(dir / name, bytes));
        };
        // The whole run, to count its polls: it writes its result. The
        // random sequence is the same for every run (SAM's permutations draw
        // from it), so that every run polls as often.
        int polls = 0;
        {
            lwtest::TempDir dir;
            Prepare(dir);
            lwtest::RecordingHost host;
            // SAM draws its permutations: the same draws in every run, so
            // that each stops at the poll counted here.
            RandomSeed(20261218);
            const tStatus s = c.Run(dir.Path(), host);
            ASSERT_TRUE(s) << s.Text;
            ASSERT_NE(Folder(dir.Path()), start);
            polls = host.MessageLoops;
            ASSERT_GE(polls, 1);
        }
        for (int at = 1; at <= polls; ++at) {
            SCOPED_TRACE("stopped at poll " + std::to_string(at) + " of " + std::to_string(polls));
            lwtest::TempDir dir;
            Prepare(dir);
            lwtest::RecordingHost host;
            host.StopAtLoop = at;
            RandomSeed(20261218);
            const tStatus s = c.Run(dir.Path(), host);
            EXPECT_EQ(s.Code, tStatusCode::Aborted) << s.Text;
            EXPECT_EQ(host.MessageLoops, at);  // no events let through after the stop
            // Sources and earlier results byte for byte, and no temporary.
            EXPECT_EQ(Folder(dir.Path()), start);
            if (HasFailure()) break;  // one stop that writes is enough to show
        }
    }
}

}  // namespace
}  // namespace lw
