// Splice files without a window: every operation on the examples of its help
// and page, run through the operation list as the page's "Go !" runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "engines/batch/Splice.h"
#include "table/TableText.h"
#include "tests/batch_engine/BoxHost.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/TempFileNames.h"

namespace {

using namespace lw;

std::string Lines(const std::vector<std::string>& L) {
    std::string t;
    for (const auto& l : L) t += l + "\r\n";
    return t;
}

std::vector<std::string> Numbered(int N) {
    std::vector<std::string> l;
    for (int i = 1; i <= N; ++i) l.push_back("L" + std::to_string(i));
    return l;
}

class SpliceTest : public ::testing::Test {
protected:
    lwtest::TempDir Dir;
    lwtest::RecordingHost Host;
    tFilter Ops;

    std::string File(const std::string& Name, const std::vector<std::string>& L) {
        lwtest::TempDir::Write(Dir / Name, Lines(L));
        return Dir / Name;
    }
    // Line 1 of the operation list: the text, R1..R3 and P1..P3.
    void Op(const std::string& Text, std::vector<std::string> R, std::vector<std::string> P = {}) {
        FilterTable_Clear(Ops);
        Ops.FilterNumber = 1;
        Ops.Line[1].Operator = Text;
        for (int i = 0; i < isize(R); ++i) Ops.Line[1].ColN(i + 1) = R[ix(i)];
        for (int i = 0; i < isize(P); ++i) Ops.Line[1].ParN(i + 1) = P[ix(i)];
    }
    tStatus Run(const std::vector<std::string>& Files, int H = 1) { return Splice_Run(Files, Ops, H, Host, &Result); }
    tSpliceResult Result;
};

TEST_F(SpliceTest, OperationCodesFollowTheWordTable) {
    const std::vector<int> codes = {1, 2, 5, 3, 7, 10, 4, 8, 8, 9, 100, 102, 104};
    ASSERT_EQ(Splice_OperationList().size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(Splice_OperationCode(Splice_OperationList()[i]), codes[i]) << Splice_OperationList()[i];
    EXPECT_EQ(Splice_OperationCode("Combine: NOT File1 AND Other"), 103);
    EXPECT_EQ(Splice_OperationCode("something else"), 0);
}

TEST_F(SpliceTest, RowOperationsOnATenLineFile) {
    struct Case {
        std::string Text;
        std::vector<std::string> R, P;
        std::vector<int> Kept;
    };
    const Case cases[] = {
        {"Skip rows from top, R1=All lines before are removed", {"5"}, {}, {1, 5, 6, 7, 8, 9, 10}},
        {"Skip rows from top, R1=All lines before are removed", {"2"}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"Pass number of rows, P1=Number of lines to pass", {}, {"3"}, {1, 2, 3}},
        {"Repeated line removal, P1=# of lines to pass", {}, {"2", "1", "0"}, {1, 2, 3, 5, 6, 8, 9}},
        {"Repeated line removal, P1=# of lines to pass", {}, {"2", "1", "1"}, {1, 2, 3, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        const std::string f = File("t.txt", Numbered(10));
        Op(c.Text, c.R, c.P);
        ASSERT_TRUE(Run({f})) << c.Text;
        std::vector<std::string> want;
        for (int k : c.Kept) want.push_back("L" + std::to_string(k));
        EXPECT_EQ(lwtest::TempDir::Read(f + "_slc"), Lines(want)) << c.Text << " " << c.R.size();
        EXPECT_EQ(lwtest::TempDir::Read(f), Lines(Numbered(10)));
    }
    // With "Replace source" the result goes over the source.
    const std::string f = File("r.txt", Numbered(10));
    Op("Pass number of rows, P1=Number of lines to pass", {}, {"3"});
    Ops.Replace = true;
    ASSERT_TRUE(Run({f}));
    EXPECT_EQ(lwtest::TempDir::Read(f), Lines({"L1", "L2", "L3"}));
}

TEST_F(SpliceTest, ShortLinesAndLaterLinesOfTheList) {
    const std::string f = File("s.txt", {"h\th\th", "a\tb", "a\tb\tc", "\"x\ty\"\tz", "", "1\t2\t3\t4"});
    Op("Remove lines with less P1 columns", {}, {"3"});
    // A second line applies too: then only the first two lines are kept.
    Ops.FilterNumber = 2;
    Ops.Line[2].Operator = "Pass number of rows, P1=Number of lines to pass";
    Ops.Line[2].Par1 = "2";
    ASSERT_TRUE(Run({f}));
    EXPECT_EQ(lwtest::TempDir::Read(f + "_slc"), Lines({"h\th\th", "a\tb\tc"}));
}

TEST_F(SpliceTest, SplitColumnsAndRows) {
    const std::string f = File("c.txt", {"ID1\tID2\tID3\tData1\tData2\tData3\tData4", "a\tb\tc\t1\t2\t3\t4", "x\ty"});
    Op("Split columns", {"2", "4"}, {"1"});
    ASSERT_TRUE(Run({f}));
    for (int n = 1; n <= 4; ++n) {
        const std::string d = std::to_string(n);
        EXPECT_EQ(lwtest::TempDir::Read(f + "_000" + d),
                  Lines({"ID2\tData" + d, "b\t" + d, "y\t"}));  // a short line gets empty fields
    }
    EXPECT_FALSE(FileExists(f + "_0005"));
    EXPECT_FALSE(FileExists(f + "_slc"));

    const std::string r = File("r.txt", Numbered(5));
    Op("Split rows", {"1", "2"}, {"2"});
    ASSERT_TRUE(Run({r}));
    EXPECT_EQ(lwtest::TempDir::Read(r + "_0001"), Lines({"L1", "L2", "L3"}));
    EXPECT_EQ(lwtest::TempDir::Read(r + "_0002"), Lines({"L1", "L4", "L5"}));
    EXPECT_FALSE(FileExists(r + "_0003"));

    // A part size of 0 or less never advances: a bad parameter.
    for (const char* text : {"Split columns", "Split rows"})
        for (const char* p1 : {"0", "-1", ""}) {
            Op(text, {"1", "2"}, {p1});
            EXPECT_EQ(Run({r}).Code, tStatusCode::BadInput) << text << p1;
        }
}

// A table written by R with row names (write.table(khanmiss[1:6, ], sep =
// "\t", quote = FALSE), tests/data/make-khan.R): the heading has 65 fields,
// the rows 66. Split into parts of 16 after the row name, every field of
// every row is in some part (the last sample in part 5), and the wider lines
// are logged.
TEST_F(SpliceTest, SplitColumnsTakesEveryFieldOfATableWithRowNames) {
    const std::string source = lwtest::TempDir::Read(std::string(LW_SOURCE_DIR) + "/tests/data/khan_rownames.txt");
    const std::string f = Dir / "k.txt";
    lwtest::TempDir::Write(f, source);
    Op("Split columns", {"1", "2"}, {"16"});
    ASSERT_TRUE(Run({f}));
    std::vector<std::string> rows;
    SplitTextLines(source, rows);
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> joined(rows.size());  // each line's parts put together again
    for (int n = 1; n <= 5; ++n) {
        std::vector<std::string> part;
        SplitTextLines(lwtest::TempDir::Read(Splice_PartName(f, n)), part);
        ASSERT_EQ(part.size(), rows.size()) << n;
        for (std::size_t l = 0; l < rows.size(); ++l) {
            const std::size_t tab = part[l].find('\t');
            ASSERT_NE(tab, std::string::npos);
            if (l > 0) {
                EXPECT_EQ(part[l].substr(0, tab), std::to_string(l)) << "the row name leads every part";
            }
            joined[l] += part[l].substr(tab);
        }
    }
    EXPECT_FALSE(FileExists(Splice_PartName(f, 6)));
    for (std::size_t l = 0; l < rows.size(); ++l) {
        const std::size_t tab = rows[l].find('\t');
        std::string rest = joined[l];
        while (!rest.empty() && rest.back() == '\t') rest.pop_back();  // the empty fields of part 5
        EXPECT_EQ(rest, rows[l].substr(tab)) << "line " << l + 1;
    }
    EXPECT_NE(joined[6].find("\t-2.859454655"), std::string::npos) << "the last sample of the last gene";
    ASSERT_FALSE(Host.Log.empty());
    EXPECT_EQ(Host.Log.back(),
              "Split columns: " + f + ": 6 lines are wider than line 1 (65 fields); the parts take all 66 columns");
}

// Lines that differ in case only count as one, the first of them kept; the
// header line stays first whatever its case.
TEST_F(SpliceTest, RemoveReplicatedLinesCountsLinesThatDifferInCaseAsOne) {
    Op("Remove replicated lines", {});
    const std::string f = File("d.txt", {"header", "b", "a", "A", "b"});
    ASSERT_TRUE(Run({f}));
    EXPECT_EQ(lwtest::TempDir::Read(f + "_sliced"), Lines({"header", "a", "b"}));
    EXPECT_EQ(Host.Log.back(), "\t" + f + "\tLines analysed:\t5\tLines filtered:\t3");
    const std::string g = File("g.txt", {"Zeta", "B", "b", "zeta", "A x", "a X", "a"});
    ASSERT_TRUE(Run({g}));
    EXPECT_EQ(lwtest::TempDir::Read(g + "_sliced"), Lines({"Zeta", "a", "A x", "B", "zeta"}));
    lwtest::TempDir::Write(Dir / "e.txt_sliced/x", "");
    const std::string e = File("e.txt", {"head", "b"});
    EXPECT_EQ(Run({e}).Code, tStatusCode::WriteError);
}

// The help's examples: A = 1, 3, 5, 7, 8 and B = 1, 4, 5, 7, 8 after a header.
TEST_F(SpliceTest, CombineAndAndNotXor) {
    struct Case {
        const char* Text;
        std::vector<std::string> Result, Keys;
    };
    const Case cases[] = {
        {"Combine: File1 AND Other", {"K", "1", "5", "7", "8"}, {"1", "5", "7", "8"}},
        {"Combine: File1 AND NOT Other", {"K", "3"}, {"3"}},
        {"Combine: File1 XOR Other", {"K", "3", "4"}, {"3", "4"}},
    };
    for (const Case& c : cases) {
        const std::string a = File("A.txt", {"K", "1", "3", "5", "7", "8"});
        const std::string b = File("B.txt", {"K", "1", "4", "5", "7", "8"});
        Op(c.Text, {});
        ASSERT_TRUE(Run({a, b})) << c.Text;
        EXPECT_EQ(lwtest::TempDir::Read(a + "_comb"), Lines(c.Result)) << c.Text;
        EXPECT_EQ(Result.Keys, c.Keys) << c.Text;
    }
    // Three files in groups of two: A with B, then B with C.
    const std::string a = File("A.txt", {"K", "1", "3"});
    const std::string b = File("B.txt", {"K", "1", "4"});
    const std::string c = File("C.txt", {"K", "4"});
    Op("Combine: File1 AND Other", {});
    ASSERT_TRUE(Run({a, b, c}));
    EXPECT_EQ(lwtest::TempDir::Read(a + "_comb"), Lines({"K", "1"}));
    EXPECT_EQ(lwtest::TempDir::Read(b + "_comb"), Lines({"K", "4"}));
    // A group of one file would never advance.
    Op("Combine: File1 AND Other", {}, {"1"});
    EXPECT_EQ(Run({a, b}).Code, tStatusCode::BadInput);
}

// Combine logs every key it keeps before it writes its result: a stop at
// the first of those polls, one mid-way and the last before the result is
// written ends the run there, the earlier result byte for byte, no
// temporary left, no keys handed on.
TEST_F(SpliceTest, CombineStoppedWhileItLogsTheKeysWritesNothing) {
    std::vector<std::string> a = {"K"}, b = {"K"};
    for (int i = 101; i <= 150; ++i) {
        a.push_back("k" + std::to_string(i));
        b.push_back("k" + std::to_string(i));
    }
    const int keys = 50;
    for (const int stopAt : {1, keys / 2, keys}) {
        SCOPED_TRACE("stopped before key " + std::to_string(stopAt));
        const std::string fa = File("A.txt", a), fb = File("B.txt", b);
        lwtest::TempDir::Write(fa + "_comb", "the earlier result\r\n");
        Op("Combine: File1 AND Other", {});
        Result = {};
        ResetAbortForTest();  // the host's stop is afresh
        Host.Abort = false;
        int logged = -1;  // keys logged; -1 before the count of them
        Host.OnLog = [&](const std::string& Line) {
            if (logged >= 0) ++logged;
            if (Line.find("Filtered genes: (~50)") != std::string::npos) logged = 0;
            if (logged == stopAt - 1) Host.Abort = true;
        };
        EXPECT_EQ(Run({fa, fb}).Code, tStatusCode::Aborted);
        EXPECT_EQ(logged, stopAt - 1);
        EXPECT_EQ(lwtest::TempDir::Read(fa + "_comb"), "the earlier result\r\n");
        EXPECT_EQ(lwtest::TempDir::Read(fa), Lines(a));
        for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
            EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
        EXPECT_FALSE(Result.HasKeys);
        EXPECT_TRUE(Result.Keys.empty());
    }
    // Unstopped, the same files give every key and the result.
    Host.OnLog = nullptr;
    ResetAbortForTest();
    Host.Abort = false;
    ASSERT_TRUE(Run({Dir / "A.txt", Dir / "B.txt"}));
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "A.txt_comb"), Lines(a));
    EXPECT_EQ(Result.Keys.size(), static_cast<std::size_t>(keys));
}

TEST_F(SpliceTest, AppendRowsInGroups) {
    std::vector<std::string> files;
    for (int i = 1; i <= 4; ++i) files.push_back(File("f" + std::to_string(i) + ".txt", {"h", "r" + std::to_string(i)}));
    Op("Append tables, rows", {}, {"2"});
    ASSERT_TRUE(Run(files));
    EXPECT_EQ(lwtest::TempDir::Read(files[0] + "_app"), Lines({"h", "r1", "r2"}));
    EXPECT_EQ(lwtest::TempDir::Read(files[2] + "_app"), Lines({"h", "r3", "r4"}));
    DeleteFile(files[0] + "_app");
    DeleteFile(files[2] + "_app");
    ASSERT_TRUE(Run({files[0], files[1], files[2]}));
    EXPECT_TRUE(FileExists(files[0] + "_app"));
    EXPECT_FALSE(FileExists(files[2] + "_app"));
    // A file that cannot be read leaves the source to be replaced as it was.
    Op("Append tables, rows", {}, {"0"});
    Ops.Replace = true;
    EXPECT_EQ(Run({files[0], Dir / "missing.txt"}).Code, tStatusCode::ReadError);
    EXPECT_EQ(lwtest::TempDir::Read(files[0]), Lines({"h", "r1"}));
    ASSERT_TRUE(Run({files[0], files[1], files[2]}));
    EXPECT_EQ(lwtest::TempDir::Read(files[0]), Lines({"h", "r1", "r2", "r3"}));
}

// Another writer appends a line to a source once it was read: "Replace" does
// not overwrite that line (the result is kept under the name the failure
// gives), and a new result is not written; for one file and for a group.
TEST_F(SpliceTest, ASourceThatGrowsWhileItIsReadIsNotOverwritten) {
    struct Case {
        const char* Text;
        std::vector<std::string> P;
        bool Replace;
        const char* Suffix;
    };
    const Case cases[] = {
        {"Pass number of rows, P1=Number of lines to pass", {"3"}, true, ""},
        {"Pass number of rows, P1=Number of lines to pass", {"3"}, false, "_slc"},
        {"Append tables, rows", {"0"}, true, ""},
        {"Append tables, rows", {"0"}, false, "_app"},
        {"Combine: File1 AND Other", {"2"}, true, ""},
    };
    for (const Case& c : cases) {
        lwtest::TempDir dir;
        const std::string a = dir / "a.txt", b = dir / "b.txt";
        lwtest::TempDir::Write(a, Lines({"h", "L1", "L2", "L3", "L4"}));
        lwtest::TempDir::Write(b, Lines({"h", "L1", "L2"}));
        Op(c.Text, {}, c.P);
        Ops.Replace = c.Replace;
        bool grown = false;
        Host.OnLog = [&](const std::string& line) {  // a.txt is named once it was read
            if (!grown && line.find("a.txt") != std::string::npos) std::ofstream(a, std::ios::app | std::ios::binary) << "theirs\r\n";
            grown = grown || line.find("a.txt") != std::string::npos;
        };
        const tStatus s = Run({a, b});
        Host.OnLog = nullptr;
        EXPECT_FALSE(s) << c.Text;
        EXPECT_EQ(lwtest::TempDir::Read(a), Lines({"h", "L1", "L2", "L3", "L4", "theirs"})) << c.Text;
        EXPECT_EQ(lwtest::TempDir::Read(b), Lines({"h", "L1", "L2"})) << c.Text;
        EXPECT_FALSE(FileExists(a + c.Suffix) && *c.Suffix) << c.Text;
        if (c.Replace)
            EXPECT_NE(s.Text.find("the new result is kept as"), std::string::npos) << s.Text;
        else
            EXPECT_NE(s.Text.find("changed while it was read; nothing written"), std::string::npos) << s.Text;
    }
}

TEST_F(SpliceTest, AppendColumnsFillsMissingCellsWithEmptyCells) {
    const std::string a = File("a.txt", {"id\tv", "g1\t1", "g2\t2", "g3\t3"});
    const std::string b = File("b.txt", {"id\tx\ty", "g1\t10\t11", "g2"});  // a short line, and a line short
    Op("Append tables, columns", {}, {"0", "1"});
    ASSERT_TRUE(Run({a, b}));
    EXPECT_EQ(lwtest::TempDir::Read(b + "_app"),
              "a.txt\ta.txt\tb.txt\tb.txt\r\nid\tv\tx\ty\r\ng1\t1\t10\t11\r\ng2\t2\t\t\r\ng3\t3\t\t");
    EXPECT_EQ(Host.Log.back(), "adding " + b + " (3 lines)");
    // An output that cannot be created is reported.
    const std::string blocked = Dir / "c.txt_app";
    lwtest::TempDir::Write(blocked + "/x", "");
    const std::string c = File("c.txt", {"id\tz"});
    EXPECT_EQ(Run({a, c}).Code, tStatusCode::WriteError);
}

}  // namespace
