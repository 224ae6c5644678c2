// Build Matrix without a window: the simple ASCII and Stanford Cluster
// layouts, the key and line-count checks, transposing and subtracting.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engines/batch/BuildMatrix.h"
#include "tests/batch_engine/BoxHost.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Strings.h"

namespace {

using namespace lw;

std::vector<std::string> Rows(const std::string& Text) {
    std::vector<std::string> rows;
    std::size_t pos = 0;
    while (true) {
        std::size_t e = Text.find("\r\n", pos);
        rows.push_back(Text.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        if (e == std::string::npos) break;
        pos = e + 2;
    }
    return rows;
}

// The fields of a row.
std::vector<std::string> Fields(const std::string& Row) { return SplitAt(Row, '\t'); }

class BuildMatrixTest : public ::testing::Test {
protected:
    lwtest::TempDir Dir;
    lwtest::BoxHost Host;
    tDict Dict;

    // A table of Lines lines (header included) and 7 fields; file F's value
    // in column c of line L is F * 1000 + L * 10 + c; the key is "id" + L,
    // or Keys[L] where given.
    std::string Table(const std::string& Name, int F, int Lines, const std::map<int, std::string>& Keys = {}) {
        std::string t = "ID\tName\t C\tD\t E\tF\tG\r\n";
        for (int L = 2; L <= Lines; ++L) {
            std::string key = Keys.count(L) ? Keys.at(L) : "id" + std::to_string(L);
            t += key + "\tgene name " + std::to_string(L);
            for (int c = 3; c <= 7; ++c) t += "\t" + std::to_string(F * 1000 + L * 10 + c) + ".12500000000000";
            t += "\r\n";
        }
        lwtest::TempDir::Write(Dir / Name, t);
        return Dir / Name;
    }
    void KeyAndColumns3And5() {
        Dict.Assign[1] = 1;
        Dict.Assign[2] = 3;
        Dict.Assign[3] = 5;
    }
    std::string Cell(int F, int L, int c) { return std::to_string(F * 1000 + L * 10 + c) + ".12500000000000"; }
};

TEST_F(BuildMatrixTest, SimpleAsciiOfThreeFiles) {
    KeyAndColumns3And5();
    std::vector<std::string> files = {Table("f1.txt", 1, 100), Table("f2.txt", 2, 100), Table("f3.txt", 3, 100)};
    tMatrixResult r;
    ASSERT_TRUE(Matrix_Build(files, Dict, tMatrixSetup{}, Host, &r));
    EXPECT_EQ(r.OutputFile, Dir / "f1_ExpMat.txt");
    EXPECT_EQ(r.Lines, 297);
    const std::string text = lwtest::TempDir::Read(Dir / "f1_ExpMat.txt");
    ASSERT_GT(text.size(), 10000u);  // written in more than one piece
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
    // Every line break is a CR LF.
    std::size_t lf = 0, crlf = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') ++lf, crlf += i > 0 && text[i - 1] == '\r';
    EXPECT_EQ(lf, 100u);
    EXPECT_EQ(crlf, 100u);
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[0], "ReporterID\tf1\tf1\tf2\tf2\tf3\tf3");
    EXPECT_EQ(rows[1], "ID\tC\tE\tC\tE\tC\tE");  // leading blanks of the header texts removed
    for (int L = 2; L <= 100; ++L) {
        const auto f = Fields(rows[L]);
        ASSERT_EQ(f.size(), 7u) << L;
        EXPECT_EQ(f[0], "id" + std::to_string(L));
        EXPECT_EQ(f[1], Cell(1, L, 3));
        EXPECT_EQ(f[2], Cell(1, L, 5));
        EXPECT_EQ(f[5], Cell(3, L, 3));
        EXPECT_EQ(f[6], Cell(3, L, 5));
    }
    EXPECT_TRUE(Host.Boxes.empty());
    EXPECT_EQ(Host.Log[1], "Build Matrix");
    EXPECT_EQ(Host.Log[3], "     1 - " + files[0]);
}

// The Stanford rows checked against hand-made files: one data column per
// file, and two, where the file names and weights repeat per column.
TEST_F(BuildMatrixTest, StanfordLayoutMatchesHandMadeFiles) {
    std::vector<std::string> files;
    const char* names[] = {"a.txt", "b.txt", "c.txt"};
    for (int f = 0; f < 3; ++f) {
        std::string t = "ID\tName\tX\tY\tZ\r\n";
        for (int L = 1; L <= 3; ++L)
            t += "g" + std::to_string(L) + "\tn\t" + std::to_string(3 * f + L) + ".5\t.\t" +
                 std::to_string(10 * (3 * f + L)) + "\r\n";
        lwtest::TempDir::Write(Dir / names[f], t);
        files.push_back(Dir / names[f]);
    }
    tMatrixSetup setup;
    setup.Format = MatrixFormatStanford;
    Dict.Assign[1] = 1;
    Dict.Assign[2] = 3;
    Dict.Assign[3] = 5;
    ASSERT_TRUE(Matrix_Build(files, Dict, setup, Host));
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "a_ExpMat.txt"),
              lwtest::TempDir::Read(std::string(LW_SOURCE_DIR) + "/tests/batch_engine/expected/stanford_two_columns.txt"));

    Dict.Assign[3] = 0;
    ASSERT_TRUE(Matrix_Build(files, Dict, setup, Host));
    const auto rows = Rows(lwtest::TempDir::Read(Dir / "a_ExpMat.txt"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "UNIQID\tNAME\tGWEIGHT\tGORDER\ta\tb\tc");
    EXPECT_EQ(rows[1], "EWEIGHT\t\t\t\t1\t1\t1");
    EXPECT_EQ(rows[2], "g1\tg1\t1\t1\t1.5\t4.5\t7.5");
    EXPECT_EQ(rows[4], "g3\tg3\t1\t3\t3.5\t6.5\t9.5");
}

TEST_F(BuildMatrixTest, DifferingKeysAreLoggedAndAskedAboutNotRealigned) {
    KeyAndColumns3And5();
    std::vector<std::string> files = {Table("f1.txt", 1, 10), Table("f2.txt", 2, 10, {{4, "x4"}, {7, "x7"}})};
    ASSERT_TRUE(Matrix_Build(files, Dict, tMatrixSetup{}, Host));
    std::vector<std::string> lines;
    for (const auto& l : Host.Log)
        if (l.rfind("     Line ", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"     Line 4: id4 <=> x4", "     Line 7: id7 <=> x7"}));
    ASSERT_EQ(Host.Boxes.size(), 2u);
    EXPECT_EQ(Host.Boxes[0].Text, "2 differrent keys found !!\nSee log window for details.");
    EXPECT_EQ(Host.Boxes[0].Caption, "Ledgerwick - Build Matrix");
    EXPECT_EQ(Host.Boxes[1].Text, "Ignore all further erros ?");
    EXPECT_EQ(Host.Boxes[1].Flags & 0xF, MB_YESNO);
    const auto rows = Rows(lwtest::TempDir::Read(Dir / "f1_ExpMat.txt"));
    EXPECT_EQ(Fields(rows[4])[0], "id4");  // the first file's key
    EXPECT_EQ(Fields(rows[4])[3], Cell(2, 4, 3));
}

// A short file gets one empty cell per data column in each missing row,
// whatever the answers, so that the later files' cells stay in place.
TEST_F(BuildMatrixTest, ShortFilesArePaddedWhateverTheAnswer) {
    KeyAndColumns3And5();
    struct Case {
        std::deque<int> Answers;
        std::size_t Boxes;
        int Files;  // files in the matrix
    };
    const Case cases[] = {
        {{IDYES, IDYES}, 2, 3},  // continue, ignore further errors: the third file is padded silently
        // continue, keep asking: the third file, as short as the second, is the
        // new reference and asks nothing
        {{IDYES, IDNO}, 2, 3},
        {{IDNO}, 1, 2},          // stop: the matrix of two files is written
    };
    for (const Case& c : cases) {
        Host.Boxes.clear();
        Host.Answers = c.Answers;
        std::vector<std::string> files = {Table("f1.txt", 1, 10), Table("f2.txt", 2, 8), Table("f3.txt", 3, 8)};
        ASSERT_TRUE(Matrix_Build(files, Dict, tMatrixSetup{}, Host));
        EXPECT_EQ(Host.Boxes.size(), c.Boxes);
        EXPECT_EQ(Host.Boxes[0].Text, "Source files have different line numbers !!\n\nContinue anyway ?");
        const auto rows = Rows(lwtest::TempDir::Read(Dir / "f1_ExpMat.txt"));
        ASSERT_EQ(rows.size(), 11u);
        for (int L = 0; L <= 10; ++L) EXPECT_EQ(Fields(rows[L]).size(), 1u + 2u * c.Files) << L;
        EXPECT_EQ(Fields(rows[9])[3], "");
        EXPECT_EQ(Fields(rows[10])[4], "");
        EXPECT_EQ(Fields(rows[8])[3], Cell(2, 8, 3));
        if (c.Files == 3) {
            EXPECT_EQ(Fields(rows[8])[6], Cell(3, 8, 5));
        }
    }
}

TEST_F(BuildMatrixTest, FailuresAreReportedAndWriteNothing) {
    KeyAndColumns3And5();
    std::vector<std::string> files = {Table("f1.txt", 1, 5), Dir / "missing.txt"};
    EXPECT_EQ(Matrix_Build(files, Dict, tMatrixSetup{}, Host).Code, tStatusCode::ReadError);
    EXPECT_FALSE(FileExists(Dir / "f1_ExpMat.txt"));

    tMatrixSetup setup;
    setup.TargetFile = Dir / "no/such/folder/m.txt";
    files.pop_back();
    tMatrixResult r;
    EXPECT_EQ(Matrix_Build(files, Dict, setup, Host, &r).Code, tStatusCode::WriteError);
    EXPECT_EQ(r.OutputFile, setup.TargetFile);
    setup.TargetFile = Dir / "target.txt";
    EXPECT_TRUE(Matrix_Build(files, Dict, setup, Host));
    EXPECT_TRUE(FileExists(Dir / "target.txt"));
    EXPECT_FALSE(FileExists(Dir / "f1_ExpMat.txt"));
    EXPECT_EQ(Matrix_Build({}, Dict, setup, Host).Code, tStatusCode::BadInput);
}

TEST_F(BuildMatrixTest, TransposeKeepsEveryField) {
    lwtest::TempDir::Write(Dir / "t.txt", "a\tb\tc\td\r\ne\tf\tg\th\ti\r\nj\tk\r\n");
    ASSERT_TRUE(Matrix_Transpose({Dir / "t.txt"}, Host));
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "t.txt_tpm"),
              "a\te\tj\t\r\nb\tf\tk\t\r\nc\tg\t\t\r\nd\th\t\t\r\n\ti\t\t\r\n");
    EXPECT_EQ(Matrix_Transpose({Dir / "none.txt"}, Host).Code, tStatusCode::ReadError);
}

TEST_F(BuildMatrixTest, SubtractFromTheChosenColumnKeepingFieldsBeyondB) {
    lwtest::TempDir::Write(Dir / "a.txt", "id\tx\ty\tz\r\ng1\t1.5\t2\t9\r\ng2\t0.1\tn/a\t7\r\ng3\t5\t5\r\n");
    lwtest::TempDir::Write(Dir / "b.txt", "id\tx\ty\r\ng1\t1.75\t-1\r\ng2\t0.3\t1\r\n");
    ASSERT_TRUE(Matrix_Subtract({Dir / "a.txt", Dir / "b.txt"}, 2, 1, Host));
    // Differences in single precision, three decimals: 1.5f - 1.75f = -0.25,
    // 2 - (-1) = 3, 0.1f - 0.3f = -0.2000000179 (Python: struct-packed float32
    // difference, "%.3f" gives -0.200).
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "a.txt_msub"),
              "id\tx\ty\tz\r\ng1\t-0.250\t3.000\t9\r\ng2\t-0.200\tn/a\t7\r\ng3\t5\t5\r\n");
    ASSERT_TRUE(Matrix_Subtract({Dir / "a.txt", Dir / "b.txt"}, 3, 1, Host));
    EXPECT_EQ(Rows(lwtest::TempDir::Read(Dir / "a.txt_msub"))[1], "g1\t1.5\t3.000\t9");
    EXPECT_EQ(Matrix_Subtract({Dir / "a.txt"}, 2, 1, Host).Code, tStatusCode::BadInput);
    EXPECT_EQ(Matrix_Subtract({Dir / "a.txt", Dir / "b.txt"}, 0, 1, Host).Code, tStatusCode::BadInput);
    lwtest::TempDir::Write(Dir / "blocked.txt_msub/x", "");
    lwtest::TempDir::Write(Dir / "blocked.txt", "a\r\n");
    EXPECT_EQ(Matrix_Subtract({Dir / "blocked.txt", Dir / "b.txt"}, 2, 1, Host).Code, tStatusCode::WriteError);
}

}  // namespace
