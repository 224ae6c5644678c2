// A stop reaches every batch engine: a host that says stop ends the run
// Aborted with nothing written (the result's temporary removed, the earlier
// result and the sources byte for byte as they were); a result of a list
// that was finished before the stop stays whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engines/batch/BuildMatrix.h"
#include "engines/batch/ColCPU.h"
#include "engines/batch/DataView.h"
#include "engines/batch/GenericFunctions.h"
#include "engines/batch/Normalise.h"
#include "engines/batch/SimChip.h"
#include "engines/batch/Splice.h"
#include "tests/support/TempDir.h"
#include "tests/table/RecordingHost.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Random.h"

namespace lw {
namespace {

using lwtest::TempDir;

// Runs the batch engines against a host that asks them to stop, and compares the folder before and
// after. Cases() gives one table of entry points. The first test stops each at the named moments
// its Stops bits allow; the second counts the polls of a full run and then stops a new run at each
// of them. Each run gets its own tFixture folder, and the host's AbortAnswer callback looks into
// that folder to decide when to stop. Results are seeded with an earlier text first, so an
// overwritten or lost file shows up. The abort state has to be reset after each stopped run.
const std::string kEarlier = "an earlier result\r\n";

// Two tables with the same keys: id, two channels, a flag.
struct tFixture {
    // Must stay ahead of A and B: members are initialised in declaration order, and both paths are
    // built from Dir.
    TempDir Dir{"lw-batch-stop"};
    std::string A = Dir / "a.txt", B = Dir / "b.txt";
    tFixture() {
        // The g1 line comes twice, so the operations on repeated or replicated lines have a
        // duplicate to work on. b.txt has a g4 key that is not in this table.
        TempDir::Write(A, "ID\tX\tY\tF\r\ng1\t1\t2\tP\r\ng2\t3\t5\tP\r\ng3\t3\t7\tP\r\ng1\t1\t2\tP\r\n");
        TempDir::Write(B, "ID\tX\tY\tF\r\ng1\t4\t8\tP\r\ng2\t6\t2\tP\r\ng3\t5\t9\tP\r\ng4\t2\t2\tP\r\n");
    }
    // a.txt comes first. The table in Cases() relies on this: Results.front() is the file expected
    // to be finished first.
    std::vector<std::string> Files() const { return {A, B}; }
    std::set<std::string> Names() const {
        std::set<std::string> n;
        // Collects names only, in a set, so that two listings compare equal whatever order the
        // directory is read in.
        for (const auto& e : std::filesystem::directory_iterator(Dir.Path())) n.insert(e.path().filename().string());
        return n;
    }
    bool TemporaryLeft() const {
        // A temporary is known only by ".tmp-" in its name. If the writers named theirs
        // differently, the WhileWriting stop would not fire and the checks for leftovers would
        // find nothing.
        for (const std::string& n : Names())
            if (n.find(".tmp-") != std::string::npos) return true;
        return false;
    }
};

// Runs one Splice operation over both tables. Pars pairs a parameter number with its text: {{1,
// "4"}} sets P1 to 4 and leaves the other parameters at their defaults.
tStatus RunSplice(const tFixture& F, tEngineHost& H, const std::string& Op, bool Replace,
                  const std::vector<std::pair<int, std::string>>& Pars = {}) {
    tFilter ops;
    ops.FilterNumber = 1;
    ops.Line[1].Operator = Op;
    for (const auto& [k, v] : Pars) ops.Line[1].ParN(k) = v;
    ops.Replace = Replace;
    return Splice_Run(F.Files(), ops, 1, H);
}

// Runs one Column CPU operation over both tables. Setup is taken by value, so the file list and
// Replace flag can be filled in here while the caller supplies only callbacks or a store.
tStatus RunColCPU(const tFixture& F, tEngineHost& H, const std::string& Op, bool Replace,
                  std::function<void(tFilterLine&)> Set = {}, tColCPURunSetup Setup = {}) {
    tFilter filter;
    filter.FilterNumber = 1;
    filter.Line[1].Operator = Op;
    filter.Line[1].Col1 = "2..3";
    // Called after the defaults above, so a case can replace the "2..3" column range, as the
    // dye-swap case does with "2".
    if (Set) Set(filter.Line[1]);
    Setup.Files = F.Files();
    Setup.Replace = Replace;
    TStringList variable;
    // Static, so one buffer serves all runs and keeps its contents from one to the next, while
    // variable and lines start new on each call.
    static tmySingleArray sData;
    int lines = 0;
    return ColCPU_Run(filter, Setup, variable, sData, lines, H);
}

// The chip before and after a stopped run: the same values and counts.
bool SameChip(const tSimChip& A, const tSimChip& B) {
    // Compares with plain equality and no tolerance: a stopped run must not have touched these
    // fields at all, so even a tiny difference counts.
    return A.Values == B.Values && A.Mean == B.Mean && A.SDev == B.SDev && A.Filtered == B.Filtered &&
           A.Spread == B.Spread;
}

// The values are separate bits, so a case can join them in Stops: AtFirstCall | WhileWriting is 3,
// and 3 & AfterFirstResult is 0, which skips that stop.
enum tStopAt : unsigned {
    AtFirstCall = 1,         // the host says stop at its first GoOn
    WhileWriting = 2,        // at the first GoOn once the result's temporary is in the folder
    AfterFirstResult = 4,    // at the first GoOn once the first file's result is in place
};

// One row of the table. When State is set, the tests call it in place of Run, so such a row gives
// a Run that does nothing.
struct tCase {
    const char* Name;
    // Runs the entry point on the fixture; State, when the entry keeps its
    // result in memory, checks that a stop left it as it was.
    std::function<tStatus(tFixture&, tEngineHost&)> Run;
    // The results the run writes (names in the folder); each holds an earlier
    // result before the run unless it is a source.
    std::vector<std::string> Results;
    // A set of tStopAt bits, read only by the first test; the second stops at every poll whatever
    // is set here.
    unsigned Stops;
    // Makes the call itself and returns true only if it ended Aborted and passed the row's own
    // checks. The empty default marks a row that is tested through Run.
    std::function<bool(tFixture&, tEngineHost&)> State = {};
    // The stop comes as a close or a signal does (a run that asks the abort
    // question on Esc keeps what it built on Yes: that is not this table's).
    bool Final = false;
};

// Builds the table. A row that allows AfterFirstResult must list the first file's result first in
// Results, because the tests take front() as the file to watch.
std::vector<tCase> Cases() {
    // Static, so the lambda that uses it needs no capture and can still refer to it after this
    // function has returned.
    static const tDict dict = [] {
        tDict d;
        d.Assign[1] = 1;
        d.Assign[2] = 2;
        d.Assign[3] = 3;
        return d;
    }();
    return {
        {"Splice skip rows", [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Skip rows from top, R1=All lines before are removed", false); },
         {"a.txt_slc", "b.txt_slc"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Splice short lines, Replace source",
         [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Remove lines with less P1 columns", true, {{1, "4"}}); },
         {"a.txt", "b.txt"}, AtFirstCall | WhileWriting},
        {"Splice repeated line removal",
         [](tFixture& F, tEngineHost& H) {
             // Only P1 and P2 are given (pass 1 line, remove 1 line); P3 keeps its default.
             return RunSplice(F, H, "Repeated line removal, P1=# of lines to pass, P2=# of lines to remove, P3=Cycles",
                              false, {{1, "1"}, {2, "1"}});
         },
         {"a.txt_slc", "b.txt_slc"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Splice remove replicated lines", [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Remove replicated lines", false); },
         {"a.txt_sliced", "b.txt_sliced"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Splice split columns",
         [](tFixture& F, tEngineHost& H) {
             // The filter is filled in by hand because RunSplice has no way to set Col1 and Col2.
             tFilter ops;
             ops.FilterNumber = 1;
             ops.Line[1].Operator = "Split columns";
             ops.Line[1].Col1 = "1";
             ops.Line[1].Col2 = "2";
             ops.Line[1].Par1 = "1";
             return Splice_Run(F.Files(), ops, 1, H);
         },
         {"a.txt_0001", "a.txt_0002", "b.txt_0001"}, AtFirstCall | WhileWriting},
        {"Splice split rows",
         [](tFixture& F, tEngineHost& H) {
             tFilter ops;
             ops.FilterNumber = 1;
             ops.Line[1].Operator = "Split rows";
             ops.Line[1].Col1 = "1";
             ops.Line[1].Col2 = "2";
             ops.Line[1].Par1 = "2";
             return Splice_Run(F.Files(), ops, 1, H);
         },
         {"a.txt_0001", "a.txt_0002", "b.txt_0001"}, AtFirstCall | WhileWriting},
        {"Splice append rows", [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Append tables, rows", false); },
         {"a.txt_app"}, AtFirstCall | WhileWriting},
        {"Splice append rows, Replace source", [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Append tables, rows", true); },
         {"a.txt"}, AtFirstCall | WhileWriting},
        {"Splice append columns", [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Append tables, columns", false); },
         {"b.txt_app"}, AtFirstCall | WhileWriting},
        {"Splice combine AND", [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Combine: File1 AND Other", false); },
         {"a.txt_comb"}, AtFirstCall | WhileWriting},
        {"Splice combine XOR, Replace source",
         [](tFixture& F, tEngineHost& H) { return RunSplice(F, H, "Combine: File1 XOR Other", true); }, {"a.txt"},
         AtFirstCall | WhileWriting},
        {"Column CPU mean normalisation",
         [](tFixture& F, tEngineHost& H) { return RunColCPU(F, H, "Mean normalisation,Col1=Source", false); },
         {"a.txt_ccp", "b.txt_ccp"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Column CPU median centering, Replace source",
         [](tFixture& F, tEngineHost& H) { return RunColCPU(F, H, "Median centering (Col1=Source)", true); },
         {"a.txt", "b.txt"}, AtFirstCall | WhileWriting},
        {"Column CPU two-channel normalisation",
         [](tFixture& F, tEngineHost& H) {
             // Replaces the default "2..3" range with one column for each channel.
             return RunColCPU(F, H, "Normalisation", false, [](tFilterLine& l) {
                 l.Col1 = "2";
                 l.Col2 = "3";
                 l.Par1 = "LL-M";
                 l.Par2 = "200";
                 l.Par5 = "1111";
             });
         },
         {"a.txt_ccp", "b.txt_ccp"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Column CPU dye-swap report",
         [](tFixture& F, tEngineHost& H) {
             // Both tables go into one report, so this row has no stop after a first result.
             return RunColCPU(F, H, "Pairwise Dye-Swap statistics", false, [](tFilterLine& l) {
                 l.Col1 = "2";
                 l.Col2 = "3";
                 l.Col3 = "2";
             });
         },
         {"a_DSQM.txt"}, AtFirstCall | WhileWriting},
        {"Column CPU homogeneity plots",
         [](tFixture& F, tEngineHost& H) {
             tColCPURunSetup s;
             // This operation writes no result of its own to compare. The callback leaves a file
             // named "shown" instead, so plots shown in spite of a stop add a name to the folder
             // and fail the comparison.
             s.ShowHomogeneity = [&F](const std::vector<tHomogeneityPlot>&) {
                 TempDir::Write(F.Dir / "shown", "");
                 return tStatus::Done();
             };
             return RunColCPU(F, H, "Inter experiment homgenity", false, [](tFilterLine& l) { l.Col1 = "2"; }, s);
         },
         {}, AtFirstCall},
        {"Column CPU correlation matrix",
         [](tFixture& F, tEngineHost& H) {
             // Static, so it outlives each run; the setup holds only a pointer to it. Its contents
             // carry over between the runs of this row.
             static tDynStatBuf store;
             tColCPURunSetup s;
             s.Store = &store;
             // Hands the same host to the correlator, so the polls made while the report is
             // written are counted and can be stopped too.
             s.Correlator = [&F, &H](tDynStatBuf& Store) {
                 tCorrelationReport r;
                 // The report goes into the fixture's folder under the names listed in Results;
                 // anywhere else the folder comparison would not see it.
                 r.HtmlFile = F.Dir / "cm.html";
                 r.TextFile = F.Dir / "cm.txt";
                 return ColCPU_Correlator(Store, r, H);
             };
             return RunColCPU(F, H, "Correlation matrix", false, {}, s);
         },
         {"cm.html", "cm.txt"}, AtFirstCall | WhileWriting},
        {"Build Matrix",
         [](tFixture& F, tEngineHost& H) { return Matrix_Build(F.Files(), dict, tMatrixSetup{}, H); },
         {"a_ExpMat.txt"}, AtFirstCall | WhileWriting, {}, true},
        {"Build Matrix transpose", [](tFixture& F, tEngineHost& H) { return Matrix_Transpose(F.Files(), H); },
         {"a.txt_tpm", "b.txt_tpm"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Build Matrix subtract", [](tFixture& F, tEngineHost& H) { return Matrix_Subtract(F.Files(), 2, 1, H); },
         {"a.txt_msub"}, AtFirstCall | WhileWriting},
        {"Generic functions expand",
         [](tFixture& F, tEngineHost& H) { return GenFun_ExpandMultiArgumentCells(F.Files(), 1, "g", H); },
         {"a.txt_gf", "b.txt_gf"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"Generic functions exchange column",
         [](tFixture& F, tEngineHost& H) { return GenFun_ExchangeColumn(F.A, 2, F.Files(), 3, H); },
         {"a.txt_GFUN", "b.txt_GFUN"}, AtFirstCall | WhileWriting | AfterFirstResult},
        {"SimChip Go",
         [](tFixture&, tEngineHost&) { return tStatus::Done(); }, {}, AtFirstCall,
         [](tFixture&, tEngineHost& H) {
             auto chip = std::make_unique<tSimChip>();
             chip->Replicates = 2;
             chip->Lines = 50;
             chip->Cycles = 3;
             // Copied after the settings are made and before the call, so any difference found
             // later comes from the stopped run.
             const auto before = std::make_unique<tSimChip>(*chip);
             // The left side of && runs first, so the chip is compared only after the call has
             // returned Aborted.
             return SimChip_Generate(*chip, H) == tStatusCode::Aborted && SameChip(*chip, *before);
         }},
        {"SimChip Permutator",
         [](tFixture&, tEngineHost&) { return tStatus::Done(); }, {}, AtFirstCall,
         [](tFixture&, tEngineHost& H) {
             auto chip = std::make_unique<tSimChip>();
             chip->Replicates = 2;
             chip->Lines = 50;
             chip->Cycles = 3;
             const auto before = std::make_unique<tSimChip>(*chip);
             // The values sit at index 1 and 2; index 0 is an empty filler.
             const std::vector<std::vector<float>> cols = {{}, {1, 2, 3}, {4, 5, 6}};
             return SimChip_Permutate(*chip, cols, H) == tStatusCode::Aborted && SameChip(*chip, *before);
         }},
        {"SimChip permutation source",
         [](tFixture&, tEngineHost&) { return tStatus::Done(); }, {}, AtFirstCall,
         [](tFixture& F, tEngineHost& H) {
             std::vector<std::vector<float>> cols;
             int lines = 0;
             // The reading polls at every line; a few lines keep the stop
             // at every poll quick.
             std::string big;
             // The second test repeats the reading once for each poll, so the work grows with the
             // square of the line count: one poll per line over 50 lines means about 1 + 2 + ... +
             // 50 = 1275 lines read.
             for (int i = 0; i < 50; ++i) big += "1.5\t2.5\r\n";
             TempDir::Write(F.Dir / "perm.src", big);
             const bool stopped = SimChip_ReadPermSource(F.Dir / "perm.src", 2, cols, lines, H) == tStatusCode::Aborted;
             // Removed whether or not the stop worked, because the first test expects the folder
             // to hold the same names as before the call. That is why the outcome is kept in a
             // variable first.
             std::filesystem::remove(F.Dir / "perm.src");
             return stopped;
         }},
        {"Data view columns",
         [](tFixture&, tEngineHost&) { return tStatus::Done(); }, {}, AtFirstCall,
         [](tFixture&, tEngineHost& H) {
             TStringList l{"ID\tX\tY", "g1\t1\t2", "g2\t3\t4"};
             tDataViewSetup s;
             s.c[1] = 2;
             s.c[2] = 3;
             tDataViewColumns c;
             // Besides the status, the column set must still be empty: a stopped reading hands
             // over no partial columns.
             return DataView_ReadColumns(l, "t.txt", s, c, H) == tStatusCode::Aborted && c.K() == 0;
         }},
        {"Normalisation",
         [](tFixture&, tEngineHost&) { return tStatus::Done(); }, {}, AtFirstCall,
         [](tFixture&, tEngineHost& H) {
             TStringList t{"id\tR\tG", "a\t200\t100", "b\t400\t200"};
             tNormaliseCall call;
             call.FirstColumn = 1;
             call.SecondColumn = 2;
             call.Window = 200;
             call.Method = "LL-M";
             return Normalise(t, call, H) == tStatusCode::Aborted;
         }},
    };
}

// Runs each row once for every stop it allows, in a new folder each time, then checks the status,
// the folder's names and the bytes of each listed result and both sources.
TEST(BatchStop, EveryEntryPointStopsWithNothingWritten) {
    const std::vector<tCase> cases = Cases();
    for (const tCase& c : cases) {
        for (const tStopAt at : {AtFirstCall, WhileWriting, AfterFirstResult}) {
            if (!(c.Stops & at)) continue;
            SCOPED_TRACE(std::string(c.Name) + (at == AtFirstCall    ? ", stop at the first call"
                                                : at == WhileWriting ? ", stop while the result is written"
                                                                     : ", stop after the first result"));
            tFixture f;
            // What an unstopped run writes first, for the result that was
            // finished before the stop.
            std::string whole;
            if (at == AfterFirstResult) {
                // The reference run has its own folder, so its results cannot be mistaken for
                // those of the stopped run.
                tFixture ref;
                lwtest::RecordingHost h;
                ASSERT_TRUE(c.Run(ref, h));
                whole = TempDir::Read(ref.Dir / c.Results.front());
                // An empty reference would make the later comparison say nothing about a finished
                // result.
                ASSERT_NE(whole, "");
            }
            // A row that replaces its source lists a.txt or b.txt as a result. Seeding those with
            // the earlier text would destroy the run's input.
            const std::set<std::string> sources = {"a.txt", "b.txt"};
            for (const std::string& r : c.Results)
                if (!sources.count(r)) TempDir::Write(f.Dir / r, kEarlier);
            const std::string a = TempDir::Read(f.A), b = TempDir::Read(f.B);
            const std::set<std::string> before = f.Names();

            lwtest::RecordingHost host;
            const std::string first = c.Results.empty() ? std::string() : f.Dir / c.Results.front();
            // Kept so the callback can tell when the first result has been put in place: its bytes
            // then differ from these.
            const std::string firstBefore = first.empty() ? std::string() : TempDir::Read(first);
            bool sawTemporary = false;
            host.AbortAnswer = [&] {
                bool stop = at == AtFirstCall;
                // Once a temporary has been seen the answer stays "stop", even after the engine
                // has removed the file. Without the stored flag, a later poll during clean-up
                // would be told to go on.
                if (at == WhileWriting) stop = sawTemporary = sawTemporary || f.TemporaryLeft();
                if (at == AfterFirstResult) stop = TempDir::Read(first) != firstBefore;
                // Requested only together with a stop, so the polls before it see an ordinary
                // running host.
                if (stop && c.Final) RequestFinalAbort();
                return stop;
            };
            if (c.State) {
                EXPECT_TRUE(c.State(f, host));
            } else {
                const tStatus s = c.Run(f, host);
                EXPECT_EQ(s.Code, tStatusCode::Aborted) << s.Text;
            }
            // A final abort is requested outside the host object, so it would not go away with it;
            // it is cleared here before the next pass starts.
            ResetAbortForTest();
            if (at == WhileWriting) {
                // Shows that the stop really came while a temporary was in the folder.
                EXPECT_TRUE(sawTemporary);
            }
            EXPECT_FALSE(f.TemporaryLeft());
            // Catches extra or missing files by name; the loop below checks the bytes.
            EXPECT_EQ(f.Names(), before);
            for (std::size_t i = 0; i < c.Results.size(); ++i) {
                const std::string& r = c.Results[i];
                // The first match decides. After a stop behind the first result of the skip-rows
                // row, a.txt_slc must equal the reference run and b.txt_slc the earlier text. A
                // replaced source must still hold its own original bytes.
                const std::string expected = at == AfterFirstResult && i == 0 ? whole
                                             : r == "a.txt"                   ? a
                                             : r == "b.txt"                   ? b
                                                                              : kEarlier;
                EXPECT_EQ(TempDir::Read(f.Dir / r), expected) << r;
            }
            // Checked for every row, so a row that replaces its sources cannot allow
            // AfterFirstResult: a.txt would by then rightly hold the new result.
            EXPECT_EQ(TempDir::Read(f.A), a);
            EXPECT_EQ(TempDir::Read(f.B), b);
        }
    }
}

// The folder's files and their bytes.
std::map<std::string, std::string> Contents(const tFixture& F) {
    std::map<std::string, std::string> m;
    // Temporaries are included, so a caller that does not want them has to filter them out.
    for (const std::string& n : F.Names()) m[n] = TempDir::Read(F.Dir / n);
    return m;
}

// A stop at every poll an entry point makes: the polls of an unstopped run
// are counted, then for k = 1 .. n a run is stopped at poll k (the last one,
// before the last result is put in place, included). Every such run ends
// Aborted, leaves no temporary and writes nothing after the stop: the folder
// ends as it stood when the stop was asked, and each result in it is its
// earlier content or, for a file of the list finished before the stop, what
// the unstopped run wrote.
TEST(BatchStop, AStopAtEveryPollWritesNothingMore) {
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // Used for the counting run as well as the stopped ones, so all of them start from the
        // same folder and poll k falls at the same point.
        auto Prepare = [&](tFixture& f) {
            const std::set<std::string> sources = {"a.txt", "b.txt"};
            for (const std::string& r : c.Results)
                if (!sources.count(r)) TempDir::Write(f.Dir / r, kEarlier);
        };
        // The unstopped run: its polls and what it writes.
        int polls = 0;
        std::map<std::string, std::string> whole;
        {
            tFixture f;
            Prepare(f);
            lwtest::RecordingHost h;
            h.AbortAnswer = [&] {
                // Counts and lets the run go on, so polls ends as the total for a complete run.
                ++polls;
                return false;
            };
            // The same seed is set again before each stopped run. An entry that draws random
            // numbers then takes the same path, and poll k means the same moment as in the
            // counting run.
            RandomSeed(20261218);
            if (c.State) {
                (void)c.State(f, h);
            } else {
                ASSERT_TRUE(c.Run(f, h));
            }
            // Copied out before the fixture goes out of scope; the stopped runs are compared with
            // these bytes.
            whole = Contents(f);
        }
        // With no polls the loop below would not run, and the row would pass without a single stop
        // tested.
        ASSERT_GE(polls, 1);
        for (int k = 1; k <= polls; ++k) {
            SCOPED_TRACE("stopped at poll " + std::to_string(k) + " of " + std::to_string(polls));
            tFixture f;
            Prepare(f);
            const auto before = Contents(f);
            std::map<std::string, std::string> atStop;
            int n = 0;
            lwtest::RecordingHost host;
            host.AbortAnswer = [&] {
                // Polls before k are told to go on and polls after k to stop. With k = 2 the
                // answers are go on, stop, stop, and the folder is recorded only at the second.
                if (++n != k) return n > k;
                // Records the folder at the moment of the stop, without temporaries: the run still
                // has to remove those, while every other file must stay exactly as it is now.
                for (const auto& [name, bytes] : Contents(f))
                    if (name.find(".tmp-") == std::string::npos) atStop[name] = bytes;
                if (c.Final) RequestFinalAbort();
                return true;
            };
            RandomSeed(20261218);
            if (c.State) {
                // The entry keeps its result in memory: its state is checked.
                EXPECT_TRUE(c.State(f, host));
                ResetAbortForTest();
                EXPECT_FALSE(f.TemporaryLeft());
                // HasFailure covers the whole test, not just this row, so after one failure each
                // later row ends after its first stopped run.
                if (HasFailure()) break;
                continue;
            }
            const tStatus s = c.Run(f, host);
            EXPECT_EQ(s.Code, tStatusCode::Aborted) << s.Text;
            ResetAbortForTest();
            EXPECT_FALSE(f.TemporaryLeft());
            const auto after = Contents(f);
            // Compares names and bytes together, so a file added, removed or changed after the
            // stop fails here, the sources included.
            EXPECT_EQ(after, atStop);
            for (const auto& [name, bytes] : after) {
                // count() is asked first because at() throws for a name that is not in the map,
                // such as a result that had no earlier version.
                const bool earlier = before.count(name) && before.at(name) == bytes;
                // A half-written result matches neither the earlier bytes nor the complete ones,
                // so it fails the check below.
                const bool finished = whole.count(name) && whole.at(name) == bytes;
                EXPECT_TRUE(earlier || finished) << name;
            }
            if (HasFailure()) break;  // one stop that writes is enough to show
        }
    }
}

}  // namespace
}  // namespace lw
