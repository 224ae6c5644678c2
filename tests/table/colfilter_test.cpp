// Tests of the column filter engine and of the filter runner (both filters
// over a list of files, the match-all mode, aborts and failures).
#include "table/ColFilter.h"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "table/FilterRun.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

struct ColSpec {
    int Column;
    std::string Operator;
    Strings Pars;
    int PassRemove = 0;
};

tFilter MakeColSetup(const std::vector<ColSpec>& Specs, int Match = 0) {
    tFilter F;
    FilterTable_Clear(F);
    F.FilterNumber = static_cast<int>(Specs.size());
    for (std::size_t i = 0; i < Specs.size(); ++i) {
        tFilterLine& L = F.Line[i + 1];
        L.Int2 = Specs[i].Column;
        L.Operator = Specs[i].Operator;
        L.Int1 = ColFilter_OperatorCode(L.Operator);
        L.Int3 = Specs[i].PassRemove;
        L.Int4 = Match;
        for (std::size_t k = 0; k < Specs[i].Pars.size(); ++k) L.ParN(static_cast<int>(k) + 1) = Specs[i].Pars[k];
    }
    return F;
}

TStringList Table(const std::string& Text) {
    TStringList L;
    L.SetText(Text);
    return L;
}

struct Applied {
    tColFilterResult Result;
    Strings Log;
    std::string Text;
};

Applied Apply(const std::vector<ColSpec>& Specs, const std::string& Text, int Header = 1) {
    Applied A;
    TStringList L = Table(Text);
    tmySingleArray Data;
    std::vector<int> Flags;
    int Lines = 0;
    lwtest::RecordingHost H;
    A.Result = ColFilter_Apply(MakeColSetup(Specs), L, Header, false, Data, Flags, Lines, H);
    A.Log = H.Log;
    A.Text = L.Text();
    return A;
}

const char* kOneToFive = "head\n1\n2\n3\n4\n5\n";

TEST(ColFilterOperators, Codes) {
    const auto& List = ColFilter_OperatorList();
    ASSERT_EQ(List.size(), 8u);
    for (std::size_t i = 0; i < List.size(); ++i) EXPECT_EQ(ColFilter_OperatorCode(List[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(ColFilter_OperatorCode("> Average + P1 x SDev "), 0);
    EXPECT_EQ(ColFilter_OperatorCode(""), 0);
}

TEST(ColFilterEngine, ThresholdOfMeanPlusSD) {
    // mean(1:5) = 3; population SD sqrt(2) = 1.414214; threshold 3 + 1 x 1.414 = 4.41.
    auto Pass = Apply({{1, "> Average + P1 x SDev", {"1"}}}, kOneToFive);
    EXPECT_EQ(Pass.Text, "head\r\n5\r\n");
    ASSERT_EQ(Pass.Log.size(), 2u);
    EXPECT_EQ(Pass.Log[0], "Threshold=      4.41");
    EXPECT_EQ(Pass.Log[1], "5 lines analysed, 1 matching lines processed.");
    EXPECT_EQ(Pass.Result.Kept, 1);
    auto Remove = Apply({{1, "> Average + P1 x SDev", {"1"}, 1}}, kOneToFive);
    EXPECT_EQ(Remove.Text, "head\r\n1\r\n2\r\n3\r\n4\r\n");
    // "<": threshold 3 - 1.414 = 1.59 hits the 1 only.
    auto Low = Apply({{1, "< Average + P1 x SDev", {"-1"}}}, kOneToFive);
    EXPECT_EQ(Low.Text, "head\r\n1\r\n");
    EXPECT_EQ(Low.Log[0], "Threshold=      1.59");
}

TEST(ColFilterEngine, RankOperators) {
    // Ten values 10..100 in shuffled order in column 2.
    const std::string T = "h\ta\nl1\t40\nl2\t100\nl3\t10\nl4\t70\nl5\t20\nl6\t90\nl7\t30\nl8\t60\nl9\t80\nl10\t50\n";
    struct Case {
        std::string Op;
        Strings Pars;
        std::string Kept;  // the column-2 values left, in file order
    };
    const Case Cases[] = {
        // Ascending order; codes 3 and 5 take positions 1 to h, codes 4 and 6
        // the last h positions: exactly h lines either way.
        {"Rank, P1 top %", {"20"}, "10 20"},
        {"Rank, P1 lowest %", {"20"}, "100 90"},
        {"Rank, P1 lowest %", {"40"}, "100 70 90 80"},
        {"Rank, P1 lowest %", {"100"}, "40 100 10 70 20 90 30 60 80 50"},
        {"Rank, P1 top %", {"25"}, "10 20"},        // 2.5 rows round to 2
        {"Rank, P1 top %", {"35"}, "40 10 20 30"},  // 3.5 round to 4
        {"Rank, P1 top rows", {"3"}, "10 20 30"},
        {"Rank, P1 lowest rows", {"3"}, "100 90 80"},
        {"Rank, P1 lowest rows", {"1"}, "100"},
        {"Rank, P1 lowest rows", {"11"}, "40 100 10 70 20 90 30 60 80 50"},
        {"Rank, P1 top rows", {"50"}, "40 100 10 70 20 90 30 60 80 50"},
        {"Rank, P1 lowest rows", {"0"}, ""},
        {"Rank, P1 top rows", {"0"}, ""},
        {"Rank, Percentile P1 -> P2", {"10", "30"}, "20 30"},
        {"Rank, Percentile P1 -> P2", {"30", "10"}, "20 30"},
        {"Rank, Exclude percentile P1 -> P2", {"10", "30"}, "40 100 10 70 90 60 80 50"},
        {"Rank, Percentile P1 -> P2", {"0", "100"}, "40 100 10 70 20 90 30 60 80 50"},
        // Percentiles between two positions: 1.4 and 2.6 of ten round to 1 and 3,
        // 1.6 and 3.4 to 2 and 3 (the boundary's other side).
        {"Rank, Percentile P1 -> P2", {"14", "26"}, "20 30"},
        {"Rank, Percentile P1 -> P2", {"16", "34"}, "30"},
        {"Rank, Exclude percentile P1 -> P2", {"16", "34"}, "40 100 10 70 20 90 60 80 50"},
        {"unknown", {"1"}, ""},
    };
    for (const Case& C : Cases) {
        auto A = Apply({{2, C.Op, C.Pars}}, T);
        TStringList Out = Table(A.Text);
        std::string Kept;
        for (int i = 1; i < Out.Count(); ++i) {
            const std::string& L = Out[i];
            Kept += (Kept.empty() ? "" : " ") + L.substr(L.find('\t') + 1);
        }
        EXPECT_EQ(Out[0], "h\ta") << C.Op;
        EXPECT_EQ(Kept, C.Kept) << C.Op << " " << C.Pars[0];
    }
}

TEST(ColFilterEngine, RankOperatorsTakeExactlyHLines) {
    // 40 % of five lines is two: the two largest (4 and 5) or the two smallest.
    EXPECT_EQ(Apply({{1, "Rank, P1 lowest %", {"40"}}}, kOneToFive).Text, "head\r\n4\r\n5\r\n");
    EXPECT_EQ(Apply({{1, "Rank, P1 top %", {"40"}}}, kOneToFive).Text, "head\r\n1\r\n2\r\n");
    EXPECT_EQ(Apply({{1, "Rank, P1 lowest rows", {"2"}}}, kOneToFive).Result.Hits, 2);
    EXPECT_EQ(Apply({{1, "Rank, P1 lowest rows", {"2"}, 1}}, kOneToFive).Text, "head\r\n1\r\n2\r\n3\r\n");
}

TEST(ColFilterEngine, TwoLinesNonNumbersAndEdges) {
    // A line goes when either filter line marks it.
    const std::string T = "h\n1\t9\n2\t1\n3\t8\n4\t2\n5\t7\n";
    // (A decimal comma in a parameter reads as the point.)
    auto Both = Apply({{1, "> Average + P1 x SDev", {"-0,5"}}, {2, "> Average + P1 x SDev", {"0"}}}, T);
    // column 1: mean 3, SD 1.414, threshold 2.29 keeps 3,4,5; column 2: mean 5.4 keeps 9,8,7.
    EXPECT_EQ(Both.Text, "h\r\n3\t8\r\n5\t7\r\n");
    EXPECT_EQ(Both.Result.Hits, 6);
    // Cells that are no number, and short lines, take no part and are never hit.
    auto Mixed = Apply({{2, "< Average + P1 x SDev", {"0"}}}, "h\ta\tb\nx\t1\ny\tNA\nz\nw\t3\nv\t\n");
    EXPECT_EQ(Mixed.Log[0], "Threshold=      2.00");
    EXPECT_EQ(Mixed.Text, "h\ta\tb\r\nx\t1\r\n");
    auto MixedRemove = Apply({{2, "< Average + P1 x SDev", {"0"}, 1}}, "h\ta\tb\nx\t1\ny\tNA\nz\nw\t3\n");
    EXPECT_EQ(MixedRemove.Text, "h\ta\tb\r\ny\tNA\r\nz\r\nw\t3\r\n");
    // Header lines only: unchanged; no data: nothing hit and 0 %.
    auto Head = Apply({{1, "> Average + P1 x SDev", {"1"}}}, "h1\nh2\n", 2);
    EXPECT_EQ(Head.Text, "h1\r\nh2\r\n");
    EXPECT_EQ(Head.Result.DataLines, 0);
    EXPECT_EQ(ColFilter_StatusText(Head.Result.Kept, Head.Result.DataLines),
              "Rowfilter: 0 lines passed from 0 (  0.0%)");
    EXPECT_EQ(ColFilter_StatusText(1, 3), "Rowfilter: 1 lines passed from 3 ( 33.3%)");
    // Column 0 lines are skipped; an empty table stays empty.
    EXPECT_EQ(Apply({{0, "> Average + P1 x SDev", {"1"}}}, kOneToFive).Text, "head\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    EXPECT_EQ(Apply({{1, "> Average + P1 x SDev", {"1"}}}, "").Text, "");
}

TEST(ColFilterEngine, MatchAllCountsAndGrowsPastTheOldLimit) {
    // 250,000 data lines: values and Flags beyond the old 200,000 entries.
    TStringList L;
    L.Add("head");
    for (int i = 1; i <= 250000; ++i) L.Add(std::to_string(i % 10));
    tmySingleArray Data;
    std::vector<int> Flags(3, 0);
    lwtest::RecordingHost H;
    int Lines = 0;
    const auto R =
        ColFilter_Apply(MakeColSetup({{1, "Rank, P1 lowest rows", {"25000"}}}), L, 1, true, Data, Flags, Lines, H);
    EXPECT_EQ(L.Count(), 250001);  // unchanged in the match-all mode
    ASSERT_EQ(Flags.size(), 250001u);
    EXPECT_EQ(Flags[0], 0);
    // The 25,000 lines of value 9 are hit and kept; every other line is marked.
    EXPECT_EQ(Flags[9], 0);
    EXPECT_EQ(Flags[10], 1);
    EXPECT_EQ(Flags[249999], 0);
    EXPECT_EQ(Flags[250000], 1);
    EXPECT_EQ(R.Kept, 25000);
    EXPECT_EQ(Lines, 250000);
    EXPECT_EQ(H.Max[1], 25000);
    EXPECT_EQ(H.Moves[1], 251);  // the start and every 1,000th data line
    EXPECT_EQ(H.Position[1], 25000);
    EXPECT_EQ(H.Pumps, 250000);  // every data line asks GoOn
    EXPECT_GE(Data.size(), 250001u);
}

// -------------------------------------------------------------------- runner

class FilterRunner : public ::testing::Test {
protected:
    lwtest::TempDir Dir;
    lwtest::RecordingHost Host;
    const Strings& Log = Host.Log;
    const Strings& Status = Host.Status;
    Strings Failures;  // the texts of the runs that failed
    int Lines = 0;
    TStringList Variable;
    tmySingleArray Data;
    std::vector<int> Flags;
    tFilterRunSetup Run;

    void SetUp() override { Run.HeaderLines = 1; }

    std::string File(const std::string& Name, const std::string& Bytes) {
        const std::string P = Dir / Name;
        EXPECT_TRUE(WriteFileAtomic(P, Bytes));
        Run.Files.push_back(P);
        return P;
    }
    tStatusCode Result(const tStatus& S) {
        if (!S && S.Code != tStatusCode::Aborted) Failures.push_back(S.Text);
        return S.Code;
    }
    tStatusCode RunRow(const tFilter& Row, tRowFilterChoice Choice, bool Common = false, bool Replace = false) {
        tFilter Col;
        Run.Mode = 1;
        Run.Choice = Choice;
        Run.Common = Common;
        Run.Replace = Replace;
        return Result(Filter_RunFiles(Run, Row, Col, tFilterBuffers{Variable, Data, Flags, Lines}, Host));
    }
    tStatusCode RunCol(tFilter Col, bool Common = false, bool Replace = false) {
        tFilter Row;
        Run.Mode = 2;
        Run.Choice = {};
        Run.Common = Common;
        Run.Replace = Replace;
        return Result(Filter_RunFiles(Run, Row, Col, tFilterBuffers{Variable, Data, Flags, Lines}, Host));
    }
};

tFilter RowSetup(int Column, int Code, const Strings& Pars, int Match = 0) {
    tFilter F;
    F.FilterNumber = 1;
    F.Line[1].Int2 = Column;
    F.Line[1].Int4 = Code;
    F.Line[1].Int5 = Match;
    for (std::size_t k = 0; k < Pars.size(); ++k) F.Line[1].ParN(static_cast<int>(k) + 1) = Pars[k];
    return F;
}

TEST_F(FilterRunner, NoFilesDoesNothing) {
    EXPECT_EQ(RunRow(RowSetup(1, 2, {"0"}), {}), tStatusCode::BadInput);
    EXPECT_EQ(Failures, (Strings{"No files selected"}));
    EXPECT_TRUE(Log.empty());
}

TEST_F(FilterRunner, RowFilterWritesDashRowfilter) {
    const std::string A = File("a.txt", "id\tv\nx\t1\ny\t5\n");
    const std::string B = File("b.txt", "id\tv\nz\t9\n");
    EXPECT_EQ(RunRow(RowSetup(2, 2, {"2"}), {}, false, true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "-rowfilter"), "id\tv\r\ny\t5\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(B + "-rowfilter"), "id\tv\r\nz\t9\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(A), "id\tv\nx\t1\ny\t5\n");  // Replace plays no part here
    ASSERT_EQ(Log.size(), 4u);
    EXPECT_EQ(Log[0], "Running Row filter");
    EXPECT_EQ(Log[1], "==================");
    EXPECT_EQ(Log[2].rfind(A + "\t3\t lines analysed,\t1\t lines filtered.\t", 0), 0u);
    EXPECT_TRUE(Failures.empty());
}

TEST_F(FilterRunner, BonferroniUsesTheDataLinesOfTheFile) {
    // Every line: the values 1.1 1.3 0.9 1.2 1.0, one-tailed p = 4.984484e-05 against 0
    // (Rscript -e 'pt(t.test(c(1.1,1.3,0.9,1.2,1.0))$statistic, 4, lower.tail=FALSE)').
    auto Make = [](int N) {
        std::string S = "h\n";
        for (int i = 0; i < N; ++i) S += "g\t1.1\t1.3\t0.9\t1.2\t1.0\n";
        return S;
    };
    const std::string Small = File("s.txt", Make(150));  // p x 150 = 0.0075 passes
    const std::string Large = File("l.txt", Make(250));  // p x 250 = 0.0125 does not
    EXPECT_EQ(RunRow(RowSetup(2, 108, {"0", "0", "0", "B"}), {}), tStatusCode::Ok);
    EXPECT_EQ(Table(lwtest::TempDir::Read(Small + "-rowfilter")).Count(), 151);
    EXPECT_EQ(Table(lwtest::TempDir::Read(Large + "-rowfilter")).Count(), 1);
    // Without "B" both pass whole.
    EXPECT_EQ(RunRow(RowSetup(2, 108, {"0", "0", "0", ""}), {}), tStatusCode::Ok);
    EXPECT_EQ(Table(lwtest::TempDir::Read(Large + "-rowfilter")).Count(), 251);
}

TEST_F(FilterRunner, TextListFromTheFirstLineKeepsItsNameCase) {
    ASSERT_TRUE(WriteFileAtomic(Dir / "Names.TXT", "GeneA\r\ngeneC\r\n"));
    const std::string A = File("a.txt", "id\nGenea\ngeneb\nGENEC\n");
    tFilter F = RowSetup(1, 400, {Dir / "Names.TXT"});
    F.Line[1].Int3 = 2;
    EXPECT_EQ(RunRow(F, {}), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "-rowfilter"), "id\r\nGenea\r\nGENEC\r\n");
    // A text list that cannot be read stops the run before any file.
    F.Line[1].Par1 = Dir / "names.txt";
    EXPECT_EQ(RunRow(F, {}), tStatusCode::ReadError);
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_NE(Failures[0].find("names.txt"), std::string::npos);
}

TEST_F(FilterRunner, AColumnBeyondTheWidestLineIsSaidOncePerFile) {
    File("a.txt", "h\tx\n1\t2\n3\n");
    File("b.txt", "h\n1\n");
    EXPECT_EQ(RunCol(MakeColSetup({{5, "Rank, P1 top rows", {"1"}}, {2, "Rank, P1 top rows", {"1"}}})),
              tStatusCode::Ok);
    int said = 0;
    for (const std::string& l : Log) said += l.find("beyond the widest line") != std::string::npos;
    EXPECT_EQ(said, 2);
    EXPECT_TRUE(std::find(Log.begin(), Log.end(),
                          "Column filter: column 5 beyond the widest line (2 columns) of " + Run.Files[0]) !=
                Log.end());
    EXPECT_TRUE(std::find(Log.begin(), Log.end(),
                          "Column filter: column 5, 2 beyond the widest line (1 columns) of " + Run.Files[1]) !=
                Log.end());
}

// The row filter says so too, streamed and with "Match all" alike; the
// columns that codes 6 and 7 name by parameters count.
TEST_F(FilterRunner, RowFilterColumnBeyondTheWidestLineIsSaidOncePerFile) {
    File("a.txt", "h\tx\n1\t2\n3\n");
    File("b.txt", "h\tx\ty\n1\t2\t3\n");
    tFilter F = RowSetup(8, 2, {"0"});
    F.FilterNumber = 2;
    F.Line[2].Int2 = 1;
    F.Line[2].Int4 = 6;
    F.Line[2].Par1 = "3";
    F.Line[2].Par2 = "1";
    for (const bool common : {false, true}) {
        Host.Log.clear();
        EXPECT_EQ(RunRow(F, {}, common), tStatusCode::Ok);
        std::vector<std::string> said;
        for (const std::string& l : Log)
            if (l.find("beyond the widest line") != std::string::npos) said.push_back(l);
        ASSERT_EQ(said.size(), 2u) << common;
        EXPECT_EQ(said[0], "Row filter: column 3, 8 beyond the widest line (2 columns) of " + Run.Files[0]);
        EXPECT_EQ(said[1], "Row filter: column 8 beyond the widest line (3 columns) of " + Run.Files[1]);
    }
}

TEST_F(FilterRunner, ReplaceKeepsASourceThatAnotherWriterReplacedMeanwhile) {
    std::string text = "h\n";
    for (int i = 0; i < 2000; ++i) text += std::to_string(i % 10) + "\n";
    const std::string A = File("a.txt", text);
    // While the file is filtered another writer puts its own table in place.
    bool replaced = false;
    Host.OnPump = [&] {
        if (!replaced && Host.Moves[1] >= 2) replaced = WriteFileAtomic(A, "theirs\r\n");
    };
    EXPECT_EQ(RunCol(MakeColSetup({{1, "Rank, P1 top rows", {"5"}}}), false, true), tStatusCode::WriteError);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(lwtest::TempDir::Read(A), "theirs\r\n");
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_NE(Failures[0].find("the new result is kept as "), std::string::npos) << Failures[0];
    // The result is complete under the name given.
    const std::string kept = Failures[0].substr(Failures[0].find("kept as ") + 8);
    EXPECT_EQ(lwtest::TempDir::Read(kept), "h\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

// Another writer appends to the source while it is read (an instrument still
// writing): the row filter and the column filter that write a new result
// fail, put nothing under the result's name and leave no temporary file;
// the source keeps what the other writer gave it.
TEST_F(FilterRunner, ASourceThatGrowsWhileItIsReadGivesNoResult) {
    struct Case {
        const char* Name;
        bool Row;
        int Lines;  // the row filter is asked to stop (and pumps) every 100,000 lines
    };
    for (const Case c : {Case{"row filter", true, 150000}, Case{"column filter", false, 2000}}) {
        lwtest::TempDir dir;
        std::string text = "h\n";
        for (int i = 0; i < c.Lines; ++i) text += std::to_string(i % 10) + "\n";
        const std::string A = dir / "a.txt";
        ASSERT_TRUE(WriteFileAtomic(A, text));
        Run.Files = {A};
        Failures.clear();
        bool grown = false;
        Host.Pumps = 0;
        Host.OnPump = [&] {  // the first pump comes before the file is read
            if (grown || Host.Pumps < 2) return;
            std::ofstream(A, std::ios::app | std::ios::binary) << "7\n";
            grown = true;
        };
        const tStatusCode code =
            c.Row ? RunRow(RowSetup(1, 2, {"5"}), {}) : RunCol(MakeColSetup({{1, "Rank, P1 top rows", {"5"}}}));
        EXPECT_EQ(code, tStatusCode::ReadError) << c.Name;
        ASSERT_TRUE(grown) << c.Name;
        ASSERT_EQ(Failures.size(), 1u) << c.Name;
        EXPECT_NE(Failures[0].find("changed while it was read; nothing written"), std::string::npos) << Failures[0];
        EXPECT_EQ(lwtest::TempDir::Read(A), text + "7\n") << c.Name;
        EXPECT_EQ(dir.EntryCount(), 1u) << c.Name;  // no result, no temporary file
        Host.OnPump = nullptr;
    }
}

TEST_F(FilterRunner, AbortStopsTheRunAndLeavesNoPartialResult) {
    std::string Big = "h\n";
    for (int i = 0; i < 150000; ++i) Big += "r\t" + std::to_string(i) + "\n";
    const std::string A = File("a.txt", Big);
    const std::string B = File("b.txt", "h\nr\t1\n");
    ASSERT_TRUE(WriteFileAtomic(A + "-rowfilter", "earlier result\r\n"));
    // Esc arrives while the first file is being read: once the status has
    // shown its first 100,000 lines.
    Host.OnPump = [&] {
        if (!Status.empty() && Status.back() == "100000, 100000") Host.Abort = true;
    };
    EXPECT_EQ(RunRow(RowSetup(2, 2, {"-1"}), {}), tStatusCode::Aborted);
    EXPECT_EQ(lwtest::TempDir::Read(A + "-rowfilter"), "earlier result\r\n");
    EXPECT_FALSE(FileExists(B + "-rowfilter"));
    ASSERT_FALSE(Log.empty());
    EXPECT_NE(Log.back().find("aborted"), std::string::npos);
    EXPECT_EQ(Status.back(), "Filter run aborted.");
    EXPECT_EQ(Status.front(), "100000, 100000");
    EXPECT_EQ(Dir.EntryCount(), 3u);  // no temporary file
}

TEST_F(FilterRunner, MissingFileFailsAfterEarlierResults) {
    const std::string A = File("a.txt", "h\n1\n");
    Run.Files.push_back(Dir / "gone.txt");
    EXPECT_EQ(RunRow(RowSetup(1, 2, {"0"}), {}), tStatusCode::ReadError);
    EXPECT_TRUE(FileExists(A + "-rowfilter"));
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_NE(Failures[0].find("gone.txt"), std::string::npos);
    EXPECT_EQ(RunCol(MakeColSetup({{1, "> Average + P1 x SDev", {"0"}}})), tStatusCode::ReadError);
}

TEST_F(FilterRunner, ColumnFilterUnderscoreNameReplaceAndStatus) {
    const std::string A = File("a.txt", kOneToFive);
    tFilter Col = MakeColSetup({{1, "> Average + P1 x SDev", {"1"}}});
    for (int i = 1; i <= 1; ++i) Col.Line[static_cast<std::size_t>(i)].Int1 = 0;  // the runner assigns the codes
    EXPECT_EQ(RunCol(Col), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "_colfilter"), "head\r\n5\r\n");
    EXPECT_EQ(Status.back(), "Rowfilter: 1 lines passed from 5 ( 20.0%)");
    EXPECT_EQ(Log[0], "Running column filter");
    EXPECT_EQ(Log[1], std::string(21, '='));
    EXPECT_EQ(Lines, 5);
    EXPECT_EQ(Table(Variable.Text()).Count(), 2);  // Variable holds the last table
    EXPECT_EQ(RunCol(Col, false, true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A), "head\r\n5\r\n");
    // An empty file gives an empty result and 0 %.
    Run.Files.clear();
    const std::string E = File("e.txt", "");
    EXPECT_EQ(RunCol(Col), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(E + "_colfilter"), "");
    EXPECT_EQ(Status.back(), "Rowfilter: 0 lines passed from 0 (  0.0%)");
}

TEST_F(FilterRunner, MatchAllRowFilter) {
    // Line 2 (value > 0) is selected in both files, line 1 only in a, line 3 only in b.
    const std::string A = File("a.txt", "h\n1\n2\n-3\n");
    const std::string B = File("b.txt", "h\n-1\n2\n3\n4\n");
    Flags.assign(10, 7);  // marks of an earlier run are reset
    EXPECT_EQ(RunRow(RowSetup(1, 2, {"0"}), {}, true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "_rowfilter"), "h\r\n2\r\n");
    // Line 4 exists only in b, which selects it.
    EXPECT_EQ(lwtest::TempDir::Read(B + "_rowfilter"), "h\r\n2\r\n4\r\n");
    EXPECT_FALSE(FileExists(A + "-rowfilter"));
    EXPECT_NE(std::find(Log.begin(), Log.end(), "3 lines analysed, 2 matching lines processed."), Log.end());
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Filtering " + A), Log.end());
    // Match 50 %: a line selected in one of the two files is enough; "remove" inverts the choice.
    EXPECT_EQ(RunRow(RowSetup(1, 2, {"0"}, 50), {}, true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "_rowfilter"), "h\r\n1\r\n2\r\n-3\r\n");
    EXPECT_EQ(RunRow(RowSetup(1, 2, {"0"}), {true, false}, true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(B + "_rowfilter"), "h\r\n");
    // Replace writes over the sources.
    EXPECT_EQ(RunRow(RowSetup(1, 2, {"0"}), {}, true, true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A), "h\r\n2\r\n");
}

TEST_F(FilterRunner, MatchAllColumnFilter) {
    const std::string A = File("a.txt", "h\n1\n2\n3\n4\n5\n");
    const std::string B = File("b.txt", "h\n5\n2\n3\n4\n1\n");
    // Each file keeps its top value: line 5 in a, line 1 in b; no line is kept in both.
    EXPECT_EQ(RunCol(MakeColSetup({{1, "> Average + P1 x SDev", {"1"}}}), true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "_colfilter"), "h\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(B + "_colfilter"), "h\r\n");
    // The two largest (positions n - 1 to n): line 4 is in both (4 in a, 4 in b).
    EXPECT_EQ(RunCol(MakeColSetup({{1, "Rank, P1 lowest rows", {"2"}}}), true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "_colfilter"), "h\r\n4\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(B + "_colfilter"), "h\r\n4\r\n");
    // Match 50 % (from line 1's Int4): lines 1, 4 and 5 are kept somewhere.
    EXPECT_EQ(RunCol(MakeColSetup({{1, "Rank, P1 lowest rows", {"2"}}}, 50), true), tStatusCode::Ok);
    EXPECT_EQ(lwtest::TempDir::Read(A + "_colfilter"), "h\r\n1\r\n4\r\n5\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(A), "h\n1\n2\n3\n4\n5\n");
}

}  // namespace
}  // namespace lw
