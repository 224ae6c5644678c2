// The run over the selected files: result names, Replace, failures, skipped
// empty lines, the engines' dispatch and the tagged-text question.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ComputeTestSupport.h"
#include "engines/compute/ComputeRun.h"

using namespace lw;
using namespace lwtest;

namespace {

class ComputeRunTest : public ::testing::Test {
protected:
    // Three small tables a.txt, b.txt, c.txt (LF line ends).
    std::vector<std::string> ThreeFiles() {
        std::vector<std::string> files;
        int n = 1;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const std::string path = Dir.File(name);
            TempFolder::Write(path, "id\tv\nx\t" + std::to_string(n++) + "\n");
            files.push_back(path);
        }
        return files;
    }
    tComputeRunResult Run(const std::vector<std::string>& files, tFilter& F, tComputeRunOptions opt = {},
                          const tComputeEngines& engines = Compute_StandardEngines()) {
        State.HeaderLines = 1;
        return Compute_RunFiles(files, F, opt, Variable, State, Host, engines);
    }
    bool ShownBox(const std::string& text) const { return Host.Asked(text); }
    TempFolder Dir;
    TStringList Variable;
    tComputeRunState State;
    RecordingHost Host;
};

}  // namespace

TEST_F(ComputeRunTest, ThreeFilesGetCpuResultsAndReplaceWritesOverTheSources) {
    const auto files = ThreeFiles();
    tFilter F = MakeFilter({{"Add constant (Col1 + P1", 0, {"2"}, {"10"}}});
    tComputeRunOptions opt;
    opt.Interactive = true;
    const tComputeRunResult r = Run(files, F, opt);
    EXPECT_EQ(r.Status.Code, tStatusCode::Ok);
    EXPECT_EQ(r.Written, 3);
    EXPECT_EQ(F.Line[1].Int1, 2);  // the codes are set by the run
    EXPECT_EQ(TempFolder::Read(files[1] + "_cpu"), "id\tv\tAdd const\r\nx\t2\t    12.000\r\n");
    EXPECT_EQ(TempFolder::Read(files[1]), "id\tv\nx\t2\n");  // the source is untouched
    EXPECT_EQ(Host.Log[0], "Computing");
    EXPECT_EQ(Host.Log[1], "=========");
    EXPECT_EQ(Host.Log[2], files[0]);
    ASSERT_EQ(Host.Boxes.size(), 1u);
    EXPECT_EQ(Host.Boxes[0].Text, "Done.");
    EXPECT_EQ(Host.Boxes[0].Caption, "Fenn marker");
    EXPECT_EQ(Host.Boxes[0].Flags, MB_OK);
    EXPECT_EQ(State.Lines, 6);

    // Again: the same "_cpu" files are written again.
    const tComputeRunResult again = Run(files, F);
    EXPECT_EQ(again.Results, (std::vector<std::string>{files[0] + "_cpu", files[1] + "_cpu", files[2] + "_cpu"}));

    tComputeRunOptions replace;
    replace.Replace = true;
    Run(files, F, replace);
    EXPECT_EQ(TempFolder::Read(files[2]), "id\tv\tAdd const\r\nx\t3\t    13.000\r\n");
    EXPECT_EQ(Host.Boxes.size(), 1u);  // no "Done." box without Interactive
}

TEST_F(ComputeRunTest, UnreadableSourcesAndUnwritableResultsAreReportedAndTheRunGoesOn) {
    auto files = ThreeFiles();
    files.insert(files.begin() + 1, Dir.File("missing.txt"));
    std::filesystem::create_directories(files[2] + "_cpu");  // b.txt_cpu is a folder: cannot be written
    tFilter F = MakeFilter({{"Sum", 0, {"2"}}});
    tComputeRunOptions opt;
    opt.Interactive = true;
    const tComputeRunResult r = Run(files, F, opt);
    EXPECT_EQ(r.Status.Code, tStatusCode::Failed);
    EXPECT_EQ(r.Written, 2);
    EXPECT_EQ(r.Failed, 2);
    EXPECT_TRUE(std::filesystem::exists(files[0] + "_cpu"));
    EXPECT_TRUE(std::filesystem::exists(files[3] + "_cpu"));
    ASSERT_EQ(Host.Failures.size(), 2u);
    EXPECT_NE(Host.Failures[0].find("missing.txt (file not found)"), std::string::npos);
    EXPECT_NE(Host.Failures[1].find("Cannot write " + files[2] + "_cpu"), std::string::npos);
    EXPECT_FALSE(ShownBox("Done."));
    ASSERT_EQ(Host.Boxes.size(), 2u);  // one failure box per file, as on the Log page
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Host.Boxes[i].Text, Host.Failures[i]);
        EXPECT_EQ(Host.Boxes[i].Caption, "Ledgerwick");
        EXPECT_EQ(Host.Boxes[i].Flags, MB_OK | MB_ICONERROR);
    }
    EXPECT_EQ(r.Status.Text, "Computing finished: 2 of 4 file(s) not written.");

    // With Replace a source that cannot be replaced stays as it was.
    tComputeRunOptions replace;
    replace.Replace = true;
    const std::string folder = Dir.File("sub");
    std::filesystem::create_directories(folder);
    TempFolder::Write(folder + "/t.txt", "id\tv\nx\t1\n");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool canWrite = ::access(folder.c_str(), W_OK) == 0;  // root writes anyway
    const tComputeRunResult r2 = Run({folder + "/t.txt"}, F, replace);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (!canWrite) {
        EXPECT_EQ(r2.Status.Code, tStatusCode::Failed);
        EXPECT_EQ(TempFolder::Read(folder + "/t.txt"), "id\tv\nx\t1\n");
    }
}

TEST_F(ComputeRunTest, SkipEmptyLinesDropsOnlyEmptyLines) {
    const std::string f = Dir.File("e.txt");
    TempFolder::Write(f, "id\tv\n\nx\t1\n \n\n\n");
    tFilter F = MakeFilter({});
    tComputeRunOptions opt;
    opt.SkipEmptyLines = true;
    EXPECT_EQ(Run({f}, F, opt).Status.Code, tStatusCode::Ok);
    EXPECT_EQ(TempFolder::Read(f + "_cpu"), "id\tv\r\nx\t1\r\n \r\n");
    opt.SkipEmptyLines = false;
    Run({f}, F, opt);
    EXPECT_EQ(TempFolder::Read(f + "_cpu"), "id\tv\r\n\r\nx\t1\r\n \r\n\r\n\r\n");
}

TEST_F(ComputeRunTest, AnOperationNotAvailableYetWritesNothingAndSaysSo) {
    const auto files = ThreeFiles();
    for (const char* op : {"Impute row average", "SAM"}) {
        Host.Boxes.clear();
        Host.Failures.clear();
        tFilter F = MakeFilter({{"Sum", 0, {"2"}}, {op, 0, {"2"}}});
        // A whole-file engine on line 1 that the program lacks (an empty table entry).
        const bool Whole = std::string(op) == "SAM" || std::string(op) == "Impute row average";
        if (Whole) F = MakeFilter({{op, 0, {"2"}}});
        tComputeRunOptions opt;
        opt.Interactive = true;
        const tComputeEngines None;
        const tComputeRunResult r = Whole ? Run(files, F, opt, None) : Run(files, F, opt);
        EXPECT_EQ(r.Status.Code, tStatusCode::NotAvailable) << op;
        EXPECT_EQ(r.Written, 0) << op;
        ASSERT_EQ(Host.Failures.size(), 1u) << op;
        EXPECT_NE(Host.Failures[0].find(std::string("\"") + op + "\" is not available yet"), std::string::npos);
        EXPECT_FALSE(ShownBox("Done.")) << op;
    }
    for (const std::string& f : files) EXPECT_FALSE(std::filesystem::exists(f + "_cpu"));
    // A whole-file engine's code on a later line names no operation there.
    tFilter G = MakeFilter({{"Sum", 0, {"2"}}, {"SAM", 0, {"2"}}});
    EXPECT_EQ(Run(files, G).Status.Code, tStatusCode::Ok);
    EXPECT_EQ(TempFolder::Read(files[0] + "_cpu"), "id\tv\tSum\tNotransform\r\nx\t1\t     1.000\t\r\n");
}

// A column above the 10,000 a line can hold refuses the set-up before any
// file is touched; a column that the table's widest line lacks is said once
// per file, whether the file streams or goes through a whole-table engine.
TEST_F(ComputeRunTest, ColumnsOutsideTheLimitOrTheTable) {
    const auto files = ThreeFiles();
    const char* const kLog2 = "log2(col1) :  log base 2 from data in colum1";
    tFilter F = MakeFilter({{kLog2, 0, {"20000"}}});
    tComputeRunResult r = Run(files, F);
    EXPECT_EQ(r.Status.Code, tStatusCode::BadInput);
    EXPECT_EQ(r.Written, 0);
    ASSERT_EQ(Host.Failures.size(), 1u);
    EXPECT_NE(Host.Failures[0].find("line 1: the column 20000 is outside 1 to 10000"), std::string::npos);
    for (const std::string& f : files) EXPECT_FALSE(std::filesystem::exists(f + "_cpu"));
    tFilter G = MakeFilter({{"Sum", 0, {"2,3,99999"}}});
    EXPECT_EQ(Run(files, G).Status.Code, tStatusCode::BadInput);

    for (const OpDef& op :
         {OpDef{kLog2, 0, {"20"}}, OpDef{"Sum", 0, {"2", "20"}},
          OpDef{"Multiclass t-Test (double click for setup)", 0, {"2", "20"}, {"2", "Distribution"}}}) {
        Host.Log.clear();
        tFilter H = MakeFilter({op});
        r = Run(files, H);
        EXPECT_EQ(r.Status.Code, tStatusCode::Ok) << op.Operator;
        EXPECT_EQ(r.Written, 3);
        std::vector<std::string> said, expected;
        for (const std::string& l : Host.Log)
            if (l.find("lies beyond") != std::string::npos) said.push_back(l);
        for (const std::string& f : files)
            expected.push_back("Column 20 of operation line 1 lies beyond the widest line of " + f + " (2 fields).");
        EXPECT_EQ(said, expected) << op.Operator;
    }
}

TEST_F(ComputeRunTest, LineOneChoosesTheEngineForEveryFile) {
    const auto files = ThreeFiles();
    tComputeEngines engines;
    std::vector<std::string> seen;
    engines.SAM = [&](tComputeEngineCall& call) {
        seen.push_back(call.FileName);
        EXPECT_EQ(call.Code, 322);
        EXPECT_EQ(call.HeaderLines, 1);
        call.Table.Add("sam");
        return tStatusCode::Ok;
    };
    engines.Impute = [&](tComputeEngineCall& call) {
        seen.push_back("impute " + std::to_string(call.Code) + " " + call.Line.Par1);
        return call.FileName == files[1] ? tStatusCode::Failed : tStatusCode::Ok;
    };
    tFilter F = MakeFilter({{"SAM", 0, {"2"}}, {"Add constant (Col1 + P1", 0, {"2"}, {"1"}}});
    EXPECT_EQ(Run(files, F, {}, engines).Status.Code, tStatusCode::Ok);
    EXPECT_EQ(seen, files);
    EXPECT_EQ(TempFolder::Read(files[0] + "_cpu"), "id\tv\r\nx\t1\r\nsam\r\n");  // line 2 not applied

    seen.clear();
    tFilter G = MakeFilter({{"Impute row average", 0, {"2"}, {"7"}}});
    const tComputeRunResult r = Run(files, G, {}, engines);
    EXPECT_EQ(seen, std::vector<std::string>(3, "impute 302 7"));
    EXPECT_EQ(r.Written, 2);  // the engine's failure writes nothing for that file
    EXPECT_EQ(r.Status.Code, tStatusCode::Failed);
}

TEST_F(ComputeRunTest, TaggedTextSeparatorQuestion) {
    const auto files = ThreeFiles();
    tComputeEngines engines;
    std::vector<std::string> par2;
    engines.TaggedTextToColumns = [&](tComputeEngineCall& call) {
        par2.push_back(call.Line.Par2);
        return tStatusCode::Ok;
    };
    const OpDef tagged{"Tagged text to columns (Col1,P1,P2,P3)", 0, {"2"}, {"=", "0"}};
    auto questions = [this] {
        int n = 0;
        for (const BoxAsked& b : Host.Boxes) n += b.Text.rfind("Do you want to use\n\n    P2=\"0\"", 0) == 0;
        return n;
    };

    // No: the key/value separator for the rest of the run, asked once.
    tFilter F = MakeFilter({tagged});
    Host.Answers = {IDNO};
    EXPECT_EQ(Run(files, F, {}, engines).Status.Code, tStatusCode::Ok);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(Host.Boxes[0].Caption, "Ledgerwick");
    EXPECT_EQ(Host.Boxes[0].Flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(par2, (std::vector<std::string>{"", "", ""}));

    // Yes: "0" stays, asked for every file.
    Host.Boxes.clear();
    par2.clear();
    F = MakeFilter({tagged});
    Host.Answers = {IDYES, IDYES, IDYES};
    Run(files, F, {}, engines);
    EXPECT_EQ(questions(), 3);
    EXPECT_EQ(par2, (std::vector<std::string>(3, "0")));

    // Cancel on the first file: nothing written and no "Done.".
    for (const std::string& f : files) std::filesystem::remove(f + "_cpu");
    Host.Boxes.clear();
    F = MakeFilter({tagged});
    Host.Answers = {IDCANCEL};
    tComputeRunOptions opt;
    opt.Interactive = true;
    EXPECT_EQ(Run(files, F, opt, engines).Status.Code, tStatusCode::Cancelled);
    for (const std::string& f : files) EXPECT_FALSE(std::filesystem::exists(f + "_cpu"));
    EXPECT_FALSE(ShownBox("Done."));
}

TEST_F(ComputeRunTest, WritingProgressEveryThousandLinesWhenInteractive) {
    const std::string f = Dir.File("big.txt");
    std::string text;
    for (int i = 0; i < 2500; ++i) text += "1\n";
    TempFolder::Write(f, text);
    tFilter F = MakeFilter({});
    tComputeRunOptions opt;
    opt.Interactive = true;
    Run({f}, F, opt);
    std::vector<int> bar2;
    for (const auto& [bar, pos] : Host.Progress)
        if (bar == 2) bar2.push_back(pos);
    EXPECT_EQ(bar2, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(Host.Status, (std::vector<std::string>{"Writing data to \"" + f + "_cpu\" ...", ""}));

    Host.Progress.clear();
    Run({f}, F);
    bar2.clear();
    for (const auto& [bar, pos] : Host.Progress)
        if (bar == 2) bar2.push_back(pos);
    EXPECT_EQ(bar2, (std::vector<int>{0}));
}

TEST_F(ComputeRunTest, AbortStopsWithoutWriting) {
    const auto files = ThreeFiles();
    Host.Abort = true;
    tFilter F = MakeFilter({{"Sum", 0, {"2"}}});
    EXPECT_EQ(Run(files, F).Status.Code, tStatusCode::Aborted);
    for (const std::string& f : files) EXPECT_FALSE(std::filesystem::exists(f + "_cpu"));
    EXPECT_EQ(Host.Failures.size(), 1u);
}

// The t-test's criterion files come beside the result; a set-up that cannot
// be computed writes nothing for any file and fails the run.
TEST_F(ComputeRunTest, TTestFilesAndBadSetUps) {
    const std::string f = Dir.File("t.txt");
    TempFolder::Write(f, "id\ta\tb\tc\ng8\t10\t12\t11\ng0\t1\t1.1\t0.9\n");
    tFilter F = MakeFilter({{"t-Test (Col1..Col6)", 0, {"2-4"}, {"1", "P", "0.05"}}});
    EXPECT_EQ(Run({f}, F).Status.Code, tStatusCode::Ok);
    EXPECT_TRUE(std::filesystem::exists(f + "_cpu"));
    // R: t.test(c(10,12,11), mu = 1): t = 17.32051, df = 2, p.value / 2 = 0.001658379
    EXPECT_EQ(TempFolder::Read(f + "_tTest_in").substr(0, 5), "id\tMe");
    EXPECT_NE(TempFolder::Read(f + "_tTest_in").find("\r\ng8\t 11.00\t  1.00\t     2\t2\t 17.32\t 1.66E-003"),
              std::string::npos);
    EXPECT_NE(TempFolder::Read(f + "_tTest_out").find("\r\ng0\t"), std::string::npos);

    const auto files = ThreeFiles();
    tFilter G = MakeFilter({{"Replica averaging", 0, {"2"}}});
    const tComputeRunResult r = Run(files, G);
    EXPECT_EQ(r.Status.Code, tStatusCode::Failed);
    EXPECT_EQ(r.Written, 0);
    EXPECT_EQ(Host.Failures.size(), 3u);  // each file
    for (const std::string& file : files) EXPECT_FALSE(std::filesystem::exists(file + "_cpu"));
}

// A table of line-by-line operations streams from the source to the result
// (also over the source itself) and leaves the table buffer empty; a
// whole-table operator keeps the table held.
TEST_F(ComputeRunTest, LineByLineOperationsStreamAndReplaceTheSource) {
    const std::string f = Dir.File("s.txt");
    TempFolder::Write(f, "id\tv\r\nx\t1\ny\t2.5\n");
    tFilter F = MakeFilter({{"Add constant (Col1 + P1", 0, {"2"}, {"1"}}});
    EXPECT_TRUE(Compute_StreamsLines(F));
    tComputeRunOptions opt;
    opt.Replace = true;
    EXPECT_EQ(Run({f}, F, opt).Status.Code, tStatusCode::Ok);
    EXPECT_EQ(TempFolder::Read(f), "id\tv\tAdd const\r\nx\t1\t     2.000\r\ny\t2.5\t     3.500\r\n");
    EXPECT_EQ(Variable.Count(), 0);

    for (const char* op : {"Replica averaging", "Multi column replica averaging"}) {
        const tFilter G = MakeFilter({{op, 1, {"2"}, {}}});
        EXPECT_FALSE(Compute_StreamsLines(G)) << op;
    }
}

namespace {

// A host through whose message pump a second writer replaces the source once
// the run has started on it.
class SecondWriterHost : public RecordingHost {
public:
    std::string Source, OtherContent;
    int At = 0;  // the pump call on which the other writer acts
    void LetEventsThrough() override {
        RecordingHost::LetEventsThrough();
        if (MessageLoops == At) {
            TempFolder::Write(Source + ".other", OtherContent);
            std::filesystem::rename(Source + ".other", Source);  // a new file under the old name
        }
    }
};

}  // namespace

// Two writers, one file: a result never replaces a source that another
// writer replaced meanwhile; the other writer's file stays and the result is
// kept under the name that the failure gives. Without Replace nothing is
// written for a source that changed. Held and streamed runs.
TEST(ComputeTwoWriters, AReplacedSourceIsNotOverwritten) {
    struct Case {
        const char* Operation;
        int Target;
        bool Streams;
    };
    for (const bool replace : {true, false})
    for (const Case c : {Case{"Add constant (Col1 + P1", 0, true}, Case{"Replica averaging", 1, false}}) {
        TempFolder dir;
        const std::string f = dir.File("s.txt");
        TempFolder::Write(f, "id\tv\nx\t1\ny\t2\n");
        tFilter F = MakeFilter({{c.Operation, c.Target, {"2"}, {"1"}}});
        ASSERT_EQ(Compute_StreamsLines(F), c.Streams) << c.Operation;
        SecondWriterHost host;
        host.Source = f;
        host.OtherContent = "the other writer's table\n";
        host.At = 2;  // after the run has read the file: the pump before writing
        tComputeRunOptions opt;
        opt.Replace = replace;
        TStringList variable;
        tComputeRunState state;
        state.HeaderLines = 1;
        const tComputeRunResult r = Compute_RunFiles({f}, F, opt, variable, state, host, Compute_StandardEngines());
        EXPECT_NE(r.Status.Code, tStatusCode::Ok) << c.Operation;
        EXPECT_EQ(TempFolder::Read(f), host.OtherContent) << c.Operation;
        ASSERT_FALSE(host.Failures.empty()) << c.Operation;
        // A new result is not written at all; where the result went is said once.
        const std::string& said = host.Failures.back();
        const std::string kept = replace ? "the new result is kept as" : "changed while it was read; nothing written";
        EXPECT_NE(said.find(kept), std::string::npos) << said;
        EXPECT_EQ(said.find("kept as", said.find("kept as") + 1), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(f + "_cpu")) << c.Operation;
    }
}

// A streamed table gives what the held table gives when row statistics read
// the results appended before them, a per-column operator then works on the
// fields, and a row statistic follows it; short, empty and quoted lines too.
TEST_F(ComputeRunTest, StreamedLinesEqualHeldLinesWhateverTheOperatorsMix) {
    const std::vector<std::string> rows = {"id|a|b|c", "x|1|2|3", "y|4,5||6", "", "z|7", "\"q|r\"|1|-2|x"};
    tFilter F = MakeFilter({{"Arithmetic mean (", 0, {"2-4"}},
                            {"Sum", 0, {"2-6"}},
                            {"Median (", 0, {"4-6"}},
                            {"Add constant (Col1 + P1", 0, {"2"}, {"1"}},
                            {"Sum", 0, {"2-9"}}});
    tFilter MeansOnly = MakeFilter({{"Arithmetic mean (", 0, {"2-4"}}, {"Sum", 0, {"2-6"}}});
    for (tFilter* f : {&F, &MeansOnly}) {
        ASSERT_TRUE(Compute_StreamsLines(*f));
        const std::vector<std::string> held = RunTable(*f, rows);
        std::string source, expected;
        for (const std::string& r : rows) source += T(r) + "\n";
        for (const std::string& r : held) expected += T(r) + "\r\n";
        const std::string path = Dir.File("m.txt");
        TempFolder::Write(path, source);
        ASSERT_EQ(Run({path}, *f).Status.Code, tStatusCode::Ok);
        EXPECT_EQ(TempFolder::Read(path + "_cpu"), expected);
    }
}
