// Tests of the row filter engine: operator codes, every operator on small
// rows, And/Or, the t-test rule, the streaming file pass and the evaluation
// of a table in memory.
#include "table/RowFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "RowFilterSetup.h"
#include "table/FieldSplit.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

using lwtest::LineSpec;
using lwtest::MakeSetup;

bool Matches(const std::vector<LineSpec>& Specs, const Strings& Fields, bool OrMode = false,
             std::int64_t TotLines = 1) {
    tRowFilterEngine E;
    E.Prepare(MakeSetup(Specs), OrMode);
    return E.SingleLine(Fields, TotLines);
}

TEST(RowFilterOperators, ListCodesAndTexts) {
    const auto& List = RowFilter_OperatorList();
    ASSERT_EQ(List.size(), 24u);
    EXPECT_EQ(List[1], std::string(20, '='));
    EXPECT_EQ(List[12], " ");
    EXPECT_EQ(List[13], "All column  filter");
    EXPECT_EQ(List[14], std::string(18, '='));
    // The code each entry of the list gives (headings and separators give 0).
    const int Codes[24] = {0, 0, 1, 2,   3,   4,   5,   6,   7,   200, 201, 202,
                           0, 0, 0, 102, 107, 100, 101, 104, 106, 103, 105, 108};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(RowFilter_OperatorCode(List[static_cast<std::size_t>(i)]), Codes[i])
            << List[static_cast<std::size_t>(i)];
    // Every code with a text gives that text back, and the text gives the code.
    for (int Code : {1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202}) {
        const std::string T = RowFilter_ConditionText(Code);
        ASSERT_FALSE(T.empty()) << Code;
        EXPECT_EQ(RowFilter_OperatorCode(T), Code) << T;
    }
    EXPECT_EQ(RowFilter_ConditionText(200), "Column contains");
    EXPECT_EQ(RowFilter_ConditionText(400), "");
    EXPECT_EQ(RowFilter_ConditionText(0), "");
    EXPECT_EQ(RowFilter_OperatorCode("=param1 : equal"), 0);  // case-sensitive
}

TEST(RowFilterOperators, EveryCodeOnSmallRows) {
    struct Case {
        LineSpec Line;
        Strings Fields;
        bool Expected;
    };
    const Case Cases[] = {
        // Single-column numeric operators.
        {{2, 1, {"5"}}, {"id", "5.0"}, true},
        {{2, 1, {"5"}}, {"id", "5.01"}, false},
        {{2, 2, {"5"}}, {"id", "6"}, true},
        {{2, 2, {"5"}}, {"id", "5"}, false},
        {{2, 3, {"5"}}, {"id", "4"}, true},
        {{2, 3, {"5"}}, {"id", "5"}, false},
        {{1, 4, {"1", "3"}}, {"2"}, true},
        {{1, 4, {"1", "3"}}, {"3"}, false},
        {{1, 5, {"1", "3"}}, {"0.5"}, true},
        {{1, 5, {"1", "3"}}, {"3.5"}, true},
        {{1, 5, {"1", "3"}}, {"2"}, false},
        // Boundaries: 4 and 5 are strict on both ends, 6 and 7 hold for equal values.
        {{1, 4, {"1", "3"}}, {"1"}, false},
        {{1, 5, {"1", "3"}}, {"1"}, false},
        {{1, 5, {"1", "3"}}, {"3"}, false},
        // ... and each boundary's other side: just inside and just outside either end.
        {{1, 4, {"1", "3"}}, {"1.001"}, true},
        {{1, 4, {"1", "3"}}, {"2.999"}, true},
        {{1, 4, {"1", "3"}}, {"0.999"}, false},
        {{1, 4, {"1", "3"}}, {"3.001"}, false},
        {{1, 5, {"1", "3"}}, {"0.999"}, true},
        {{1, 5, {"1", "3"}}, {"3.001"}, true},
        {{1, 5, {"1", "3"}}, {"1.001"}, false},
        {{1, 5, {"1", "3"}}, {"2.999"}, false},
        {{1, 6, {"2", "3"}}, {"a", "-4", "4"}, true},
        {{1, 7, {"2", "3"}}, {"a", "4", "-4"}, true},
        // A field that is no number does not match a numeric comparison.
        {{2, 3, {"5"}}, {"id", "NA"}, false},
        {{2, 3, {"5"}}, {"id", ""}, false},
        // A parameter that is no number reads as 0.
        {{1, 2, {"abc"}}, {"1"}, true},
        {{1, 3, {"x"}}, {"-1"}, true},
        // A decimal comma in a parameter reads as the point, as in data cells.
        {{1, 2, {"-0,5"}}, {"-0.4"}, true},
        {{1, 2, {"-0,5"}}, {"-0.6"}, false},
        {{1, 4, {"0,25", "1,5 "}}, {"1"}, true},
        // |Col1| >= |Col2| and <=, columns named by Param1 and Param2 (rounded, halves even).
        {{1, 6, {"2", "3"}}, {"a", "-5", "4"}, true},
        {{1, 6, {"2", "3"}}, {"a", "3", "-4"}, false},
        {{1, 7, {"2", "3"}}, {"a", "3", "-4"}, true},
        {{1, 7, {"2.5", "1"}}, {"5", "3", "9"}, true},  // 2.5 rounds to column 2, not 3
        {{1, 6, {"2", "9"}}, {"a", "3", "4"}, false},   // a column beyond the line
        {{1, 6, {"0", "2"}}, {"a", "3", "4"}, false},
        // All-column operators from the column on; texts are left out; "," is the point.
        {{2, 100, {"2", "50"}}, {"id", "-3", "1", "x", "2"}, true},  // |v|>=2 in 2 of 3
        {{2, 100, {"2", "70"}}, {"id", "-3", "1", "x", "2"}, false},
        {{2, 101, {"2"}}, {"id", "3", "5"}, true},  // spread 2
        {{2, 101, {"2.1"}}, {"id", "3", "5"}, false},
        {{2, 102, {"2", "50"}}, {"id", "-3", "1", "2", "4"}, true},  // v>=2 in 2 of 4
        {{2, 102, {"2", "51"}}, {"id", "-3", "1", "2", "4"}, false},
        {{2, 103, {"1"}}, {"id", "1", "3"}, true},  // SD 1.414
        {{2, 103, {"1.5"}}, {"id", "1", "3"}, false},
        {{2, 104, {"1,5"}}, {"id", "0,5", "-0,5"}, false},  // Param "1,5" is 1.5: mean 0 is below it
        {{2, 104, {"2"}}, {"id", "1,5", "2,5"}, true},     // mean 2
        {{2, 104, {"2.1"}}, {"id", "1,5", "2,5"}, false},
        {{2, 105, {"1"}}, {"id", "2", "2"}, true},   // SD 0 matches
        {{2, 105, {"2"}}, {"id", "1", "3"}, false},  // mean/SD = 1.414
        {{2, 105, {"1.4"}}, {"id", "1", "3"}, true},
        {{2, 106, {"2"}}, {"id", "-1", "-3"}, true},
        {{2, 106, {"2.5"}}, {"id", "-1", "-3"}, false},
        // 107: the share of values >= Param1 is at most Param2.
        {{2, 107, {"3", "50"}}, {"id", "1", "2", "3", "4"}, true},  // v>=3 in 2 of 4
        {{2, 107, {"3", "49"}}, {"id", "1", "2", "3", "4"}, false},
        {{2, 107, {"2", "50"}}, {"id", "1", "2", "3", "4"}, false},  // v>=2 in 3 of 4
        {{2, 109, {"0"}}, {"id", "1", "2"}, false},
        {{2, 104, {"0"}}, {"id", "x", "y"}, false},  // no numeric value
        // Text operators: the field lower-cased against Par1 as stored.
        {{2, 200, {"bc"}}, {"id", "ABCD"}, true},
        {{2, 200, {"xy"}}, {"id", "ABCD"}, false},
        {{2, 200, {""}}, {"id", "ABCD"}, false},
        {{2, 201, {"abc"}}, {"id", "ABC"}, true},
        {{2, 201, {"abc"}}, {"id", "abcd"}, false},
        {{2, 201, {"ABC"}}, {"id", "ABC"}, false},  // a stored upper-case Par1 never meets a lower-cased field
        {{2, 202, {}}, {"id", ""}, true},
        {{2, 202, {}}, {"id", " "}, false},
        // Lines the filter line cannot be evaluated on, and unknown codes.
        {{3, 1, {"0"}}, {"id", "0"}, false},
        {{0, 1, {"0"}}, {"0"}, false},
        {{1, 0, {}}, {"x"}, false},
        {{1, 9, {}}, {"x"}, false},
        {{1, 300, {}}, {"x"}, false},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Matches({C.Line}, C.Fields), C.Expected)
            << "code " << C.Line.Code << " col " << C.Line.Column << " par1 '"
            << (C.Line.Pars.empty() ? "" : C.Line.Pars[0]) << "' fields " << C.Fields.size();
    }
}

TEST(RowFilterOperators, AndOrAcrossLines) {
    const std::vector<LineSpec> Two = {{1, 2, {"0"}}, {2, 201, {"yes"}}};
    EXPECT_TRUE(Matches(Two, {"1", "yes"}));
    EXPECT_FALSE(Matches(Two, {"1", "no"}));
    EXPECT_FALSE(Matches(Two, {"-1", "yes"}));
    EXPECT_TRUE(Matches(Two, {"1", "no"}, true));
    EXPECT_TRUE(Matches(Two, {"-1", "yes"}, true));
    EXPECT_FALSE(Matches(Two, {"-1", "no"}, true));
    // A line too short for a filter line's column fails it: dropped by And, Or may still pass.
    EXPECT_FALSE(Matches(Two, {"1"}));
    EXPECT_TRUE(Matches(Two, {"1"}, true));
    // No filter lines: And passes every line, Or none.
    EXPECT_TRUE(Matches({}, {"x"}));
    EXPECT_TRUE(Matches({}, {}));
    EXPECT_FALSE(Matches({}, {"x"}, true));
}

// The verdict on a whole line (split only as far as needed, numbers read in
// one walk) equals the verdict on all its fields, whatever the order of the
// filter lines and whatever the fields hold.
TEST(RowFilterOperators, LineVerdictEqualsVerdictOnAllFields) {
    const std::vector<std::vector<LineSpec>> Setups = {
        {{3, 104, {"0"}}},
        {{2, 106, {"0.5"}}, {1, 200, {"7"}}},
        {{3, 104, {"0"}}, {2, 2, {"0"}}, {1, 200, {"7"}}},
        {{2, 103, {"1"}}, {4, 3, {"1"}}},
        {{1, 101, {"2"}}, {2, 108, {"0", "0", "0.5"}}},
        {{3, 102, {"0", "50"}}, {5, 201, {"x"}}, {0, 2, {"0"}}},
    };
    const Strings Pieces = {"1.5",  "-0.25", "12",  "7,5",   "1e2",   "",     "x7",  "-",          ".",
                            "+3",   " 4",    "-0",  "1.",    ".5",    "NA",   "\"a\tb\"", "123456789012345678",
                            "9.9e-3", "0.000000000000001", "2\r"};
    std::mt19937 Rng(11);
    std::vector<std::string_view> All, Scratch;
    for (const auto& Specs : Setups) {
        for (const bool OrMode : {false, true}) {
            tRowFilterEngine E;
            E.Prepare(MakeSetup(Specs), OrMode);
            for (int n = 0; n < 3000; ++n) {
                std::string Line;
                const int Fields = static_cast<int>(Rng() % 7);
                for (int f = 0; f < Fields; ++f) {
                    if (f > 0) Line += '\t';
                    Line += Pieces[Rng() % Pieces.size()];
                }
                SplitFieldViews(Line, All);
                ASSERT_EQ(E.LineVerdict(Line, Scratch, 100), E.SingleLine(All, 100)) << Line;
            }
        }
    }
}

TEST(RowFilterOperators, OneSampleTTest) {
    // x <- c(1.1,1.3,0.9,1.2,1.0): Rscript -e 't.test(x, mu=0)' gives t = 15.55635, df 4;
    // pt(15.55635, 4, lower.tail=FALSE) = 4.984484e-05 (one-tailed).
    const Strings X = {"id", "1.1", "1.3", "0.9", "1.2", "1.0"};
    EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0"}}}, X));                     // p < 0.01
    EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0", "b"}}}, X, false, 100));    // 0.0049844 < 0.01
    EXPECT_FALSE(Matches({{2, 108, {"0", "0", "0", "B"}}}, X, false, 1000));  // 0.049844 >= 0.01
    EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0.05", "B"}}}, X, false, 1000));
    EXPECT_FALSE(Matches({{2, 108, {"0", "0", "0.049", "b"}}}, X, false, 1000));
    EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0", "x"}}}, X, false, 1000));  // only "b" corrects
    // The corrected p stops at 1: p.adjust(4.984484e-05, "bonferroni", n = 1e5) is 1,
    // not 4.98, and so lies below a threshold of 1.5; no threshold up to 1 sees a change.
    EXPECT_TRUE(Matches({{2, 108, {"0", "0", "1.5", "B"}}}, X, false, 100000));
    EXPECT_FALSE(Matches({{2, 108, {"0", "0", "1", "B"}}}, X, false, 100000));
    // x2 <- c(1.1,1.3,0.9,1.2,1.0,1.15,1.05): 't.test(x2, mu=1)' gives t = 2 (df 6);
    // pt(2, 6, lower.tail=FALSE) = 0.04621316.
    const Strings X2 = {"1.1", "1.3", "0.9", "1.2", "1.0", "1.15", "1.05"};
    EXPECT_TRUE(Matches({{1, 108, {"1", "2.5"}}}, X2));  // t < Param2
    EXPECT_FALSE(Matches({{1, 108, {"1", "1.5"}}}, X2));
    EXPECT_TRUE(Matches({{1, 108, {"1", "0", "0.05"}}}, X2));  // p < Param3
    EXPECT_FALSE(Matches({{1, 108, {"1", "0", "0.046"}}}, X2));
    EXPECT_FALSE(Matches({{1, 108, {"1"}}}, X2));  // p < 0.01 by default
    // One value, or values without spread, give no test: no match.
    EXPECT_FALSE(Matches({{1, 108, {"0", "100", "1"}}}, {"5"}));
    EXPECT_FALSE(Matches({{1, 108, {"0", "100", "1"}}}, {"5", "5", "5"}));
}

TEST(RowFilterOperators, TextList) {
    tFilter F = MakeSetup({{2, 400, {}}});
    tRowFilterEngine E;
    E.Prepare(F, false);
    E.SetTextList({"Gene1", "", "GENE2"});
    EXPECT_TRUE(E.SingleLine(Strings{"x", "gene1"}, 1));
    EXPECT_TRUE(E.SingleLine(Strings{"x", "Gene2"}, 1));
    EXPECT_FALSE(E.SingleLine(Strings{"x", "gene"}, 1));
    EXPECT_FALSE(E.SingleLine(Strings{"x", ""}, 1));
}

// A table written by R's write.table with its defaults: text quoted, a
// missing value NA (unquoted), an empty text "".
//   d <- data.frame(ID = c("g1", "g2", "g3", "g4"), Flag = c("p", "A", "p", NA),
//                   Note = c("", "x", "", NA), Value = c(1.5, NA, 3, 4))
//   write.table(d, "rf.txt", sep = "\t", row.names = FALSE)
const char* const kRTable =
    "\"ID\"\t\"Flag\"\t\"Note\"\t\"Value\"\n"
    "\"g1\"\t\"p\"\t\"\"\t1.5\n"
    "\"g2\"\t\"A\"\t\"x\"\tNA\n"
    "\"g3\"\t\"p\"\t\"\"\t3\n"
    "\"g4\"\tNA\tNA\t4\n";

// The text operators compare a field with the word the user typed: a field R
// quoted is its word ("p" is p, "" is empty). The text list holds keys (IDs):
// a field is looked up with its bytes.
TEST(RowFilterOperators, TextOperatorsReadAQuotedFieldAsItsWord) {
    struct Case {
        LineSpec Line;
        Strings Fields;
        bool Expected;
    } const Cases[] = {
        {{2, 201, {"p"}}, {"\"g1\"", "\"p\""}, true},
        {{2, 201, {"p"}}, {"\"g1\"", "\"P\""}, true},   // lower-cased as an unquoted field
        {{2, 201, {"p"}}, {"\"g1\"", "\"pp\""}, false},
        {{2, 201, {"p"}}, {"\"g1\"", "\"p"}, false},     // one quote: no quoted field
        {{2, 201, {"na"}}, {"\"g4\"", "NA"}, true},
        {{1, 200, {"g"}}, {"\"g1\""}, true},
        {{2, 200, {"\""}}, {"\"g1\"", "\"p\""}, false},  // the quotes are not the field's text
        {{2, 200, {"\""}}, {"\"g1\"", "a\"b"}, true},
        {{2, 202, {}}, {"\"g1\"", "\"\""}, true},        // R's empty text
        {{2, 202, {}}, {"\"g1\"", "NA"}, false},
        {{2, 202, {}}, {"\"g1\"", "\" \""}, false},      // a blank is no empty field
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Matches({C.Line}, C.Fields), C.Expected)
            << "code " << C.Line.Code << " par1 '" << (C.Line.Pars.empty() ? "" : C.Line.Pars[0]) << "' field "
            << C.Fields.back();
    }

    tRowFilterEngine E;
    E.Prepare(MakeSetup({{1, 400, {}}}), false);
    E.SetTextList({"g1", "\"g3\""});
    EXPECT_FALSE(E.SingleLine(Strings{"\"g1\""}, 1));  // a key keeps its quotes
    EXPECT_TRUE(E.SingleLine(Strings{"g1"}, 1));
    EXPECT_TRUE(E.SingleLine(Strings{"\"G3\""}, 1));
    EXPECT_FALSE(E.SingleLine(Strings{"g3"}, 1));
}

TEST(RowFilterOperators, FieldsNeededAndTotals) {
    tRowFilterEngine E;
    E.Prepare(MakeSetup({{3, 1, {}}, {1, 6, {"5", "2"}}}), false);
    EXPECT_EQ(E.FieldsNeeded(), 5u);
    EXPECT_FALSE(E.NeedsTotalLines());
    E.Prepare(MakeSetup({{3, 1, {}}, {2, 108, {"0", "0", "0", "b"}}}), false);
    EXPECT_EQ(E.FieldsNeeded(), SIZE_MAX);
    EXPECT_TRUE(E.NeedsTotalLines());
}

// ----------------------------------------------------------------- streaming

class RowFilterStream : public ::testing::Test {
protected:
    lwtest::TempDir Dir;
    std::string Write(const std::string& Name, const std::string& Bytes) {
        const std::string P = Dir / Name;
        EXPECT_TRUE(WriteFileAtomic(P, Bytes));
        return P;
    }
    tRowFilterFileResult Run(const std::vector<LineSpec>& Specs, const std::string& In, const std::string& Out,
                             int Header, bool Remove, bool OrMode = false) {
        tRowFilterEngine E;
        E.Prepare(MakeSetup(Specs), OrMode);
        lwtest::RecordingHost Host;
        return RowFilter_StreamFile(E, In, Out, Header, Remove, 0, Host);
    }
};

TEST_F(RowFilterStream, PassAndRemoveAreComplementaryWithHeaderInBoth) {
    // LF and CR LF line ends, an empty line, a stray CR, a short line, no final line end.
    const std::string In = Write("t.txt",
                                 "ID\tValue\r\n"
                                 "a\t5\r\n"
                                 "\r\n"
                                 "b\t1\n"
                                 "c\t7\r\r\n"
                                 "\n"
                                 "d\n"
                                 "e\t9");
    const std::vector<LineSpec> Spec = {{2, 2, {"4"}}};
    const auto P = Run(Spec, In, In + "-pass", 1, false);
    const auto R = Run(Spec, In, In + "-remove", 1, true);
    ASSERT_TRUE(P.Status) << P.Status.Text;
    ASSERT_TRUE(R.Status) << R.Status.Text;
    EXPECT_EQ(lwtest::TempDir::Read(In + "-pass"), "ID\tValue\r\na\t5\r\nc\t7\r\ne\t9\r\n");
    EXPECT_EQ(lwtest::TempDir::Read(In + "-remove"), "ID\tValue\r\nb\t1\r\nd\r\n");
    EXPECT_EQ(P.LinesCounted, 6);  // empty lines are not counted
    EXPECT_EQ(P.DataLinesWritten, 3);
    EXPECT_EQ(R.DataLinesWritten, 2);
    EXPECT_EQ(P.LinesWritten, 4);
    // The Log line: name, counts and the seconds right-aligned in 20 characters.
    const std::string Log = RowFilter_LogLine("f", P);
    EXPECT_EQ(Log.rfind("f\t6\t lines analysed,\t3\t lines filtered.\t", 0), 0u) << Log;
    EXPECT_EQ(Log.size(), std::string("f\t6\t lines analysed,\t3\t lines filtered.\t").size() + 21);
    EXPECT_EQ(Log.back(), 's');
}

// The Khan table of R's impute package (tests/data/make-khan.R): a
// description whose quote pairs with none does not swallow the values after
// it, so every gene with a value in column 3 passes; the lines with such a
// quote are counted for the Log page.
TEST_F(RowFilterStream, KhanTableLinesWithUnpairedQuotesKeepTheirValues) {
    const std::string Khan = lwtest::TempDir::Read(std::string(LW_SOURCE_DIR) + "/tests/data/khan_excerpt.txt");
    ASSERT_FALSE(Khan.empty());
    const std::string In = Write("khan.txt", Khan);
    const auto R = Run({{3, 2, {"-1000"}}}, In, In + "-rowfilter", 2, false);
    ASSERT_TRUE(R.Status) << R.Status.Text;
    std::string Expected;
    int Line = 0;
    for (std::size_t p = 0; p < Khan.size();) {
        const std::size_t e = Khan.find('\n', p);
        const std::string L = Khan.substr(p, e - p);
        p = e + 1;
        // Column 3 is NA in one gene only (sample1 of GENE60).
        if (++Line <= 2 || L.find("GENE60\t") != 0) Expected += L + "\r\n";
    }
    EXPECT_EQ(lwtest::TempDir::Read(In + "-rowfilter"), Expected);
    EXPECT_EQ(R.DataLinesWritten, 10);
    EXPECT_EQ(R.UnpairedQuotes, 8);  // awk -F'"' 'NF%2==0' counts the same lines
}

// The R-written table filtered from disk: the flag "p" passes its lines,
// "Column is empty" takes R's "", and the lines written keep their bytes.
TEST_F(RowFilterStream, AnRWrittenTableMatchesItsWordsAndKeepsItsBytes) {
    const std::string In = Write("rf.txt", kRTable);
    const auto P = Run({{2, 201, {"p"}}}, In, In + "-flag", 1, false);
    ASSERT_TRUE(P.Status) << P.Status.Text;
    EXPECT_EQ(lwtest::TempDir::Read(In + "-flag"),
              "\"ID\"\t\"Flag\"\t\"Note\"\t\"Value\"\r\n"
              "\"g1\"\t\"p\"\t\"\"\t1.5\r\n"
              "\"g3\"\t\"p\"\t\"\"\t3\r\n");
    const auto E = Run({{3, 202, {}}}, In, In + "-empty", 1, true);
    ASSERT_TRUE(E.Status) << E.Status.Text;
    EXPECT_EQ(lwtest::TempDir::Read(In + "-empty"),
              "\"ID\"\t\"Flag\"\t\"Note\"\t\"Value\"\r\n"
              "\"g2\"\t\"A\"\t\"x\"\tNA\r\n"
              "\"g4\"\tNA\tNA\t4\r\n");
}

TEST_F(RowFilterStream, LongLinesAcrossBlocksAndHeaderCount) {
    // Lines longer than the read block, and a header count above the line count.
    std::string Big(450000, 'x');
    const std::string In = Write("big.txt", "h1\n" + Big + "\t1\n" + Big + "\t2\n");
    const auto R = Run({{2, 1, {"2"}}}, In, In + "-rowfilter", 1, false);
    ASSERT_TRUE(R.Status);
    EXPECT_EQ(lwtest::TempDir::Read(In + "-rowfilter"), "h1\r\n" + Big + "\t2\r\n");
    const auto H = Run({{2, 1, {"2"}}}, In, In + "-all", 5, false);
    EXPECT_EQ(H.DataLinesWritten, 0);
    EXPECT_EQ(H.LinesWritten, 3);
}

TEST_F(RowFilterStream, ReadAndWriteFailuresLeaveNoOutput) {
    const auto Missing = Run({}, Dir / "none.txt", Dir / "none.txt-rowfilter", 0, false);
    EXPECT_EQ(Missing.Status.Code, tStatusCode::ReadError);
    EXPECT_NE(Missing.Status.Text.find("none.txt"), std::string::npos);
    EXPECT_FALSE(FileExists(Dir / "none.txt-rowfilter"));
    const std::string In = Write("a.txt", "1\n2\n");
    const auto NoFolder = Run({}, In, Dir / "missing/a.txt-rowfilter", 0, false);
    EXPECT_EQ(NoFolder.Status.Code, tStatusCode::WriteError);
}

TEST_F(RowFilterStream, CheckpointStopsAndKeepsTheOldResult) {
    std::string Body;
    for (int i = 0; i < 100005; ++i) Body += std::to_string(i) + "\n";
    const std::string In = Write("many.txt", Body);
    const std::string Out = In + "-rowfilter";
    ASSERT_TRUE(WriteFileAtomic(Out, "old result\r\n"));
    tRowFilterEngine E;
    E.Prepare(MakeSetup({}), false);
    lwtest::RecordingHost Host;
    Host.Abort = true;
    const auto R = RowFilter_StreamFile(E, In, Out, 0, false, 0, Host);
    // The first chunk's poll stops it: no line was taken, none is shown.
    EXPECT_EQ(Host.Status, (Strings{}));
    EXPECT_EQ(Host.Pumps, 1);
    EXPECT_EQ(Host.AbortQueries, 1);
    EXPECT_EQ(R.Status.Code, tStatusCode::Aborted);
    EXPECT_EQ(lwtest::TempDir::Read(Out), "old result\r\n");
    EXPECT_EQ(Dir.EntryCount(), 2u);  // no temporary file left behind
}

TEST(RowFilterEvaluate, SelectionsOfATableInMemory) {
    TStringList L;
    L.SetText("head\n1\n5\n\n7\n");
    tRowFilterEngine E;
    E.Prepare(MakeSetup({{1, 2, {"4"}}}), false);
    std::vector<char> Sel;
    int Lines = 0;
    lwtest::RecordingHost Host;
    EXPECT_EQ(RowFilter_EvaluateLines(E, L, 1, false, Sel, Lines, Host), 2);
    EXPECT_EQ(Sel, (std::vector<char>{0, 0, 1, 0, 1}));
    EXPECT_EQ(Lines, 4);  // one per data line
    RowFilter_EvaluateLines(E, L, 1, true, Sel, Lines, Host);
    EXPECT_EQ(Sel, (std::vector<char>{0, 1, 0, 1, 0}));
}

// Every 1,000th evaluated line moves bar 1 to its index div 10; every line
// asks GoOn.
TEST(RowFilterEvaluate, ProgressOfALargeTable) {
    TStringList L;
    L.Add("head");
    for (int i = 0; i < 2500; ++i) L.Add(std::to_string(i));
    tRowFilterEngine E;
    E.Prepare(MakeSetup({{1, 2, {"-1"}}}), false);
    std::vector<char> Sel;
    int Lines = 0;
    lwtest::RecordingHost Host;
    EXPECT_EQ(RowFilter_EvaluateLines(E, L, 1, false, Sel, Lines, Host), 2500);
    EXPECT_EQ(Lines, 2500);
    EXPECT_EQ(Host.Moves[1], 2);
    EXPECT_EQ(Host.Position[1], 200);  // data line 2,000 is line index 2,000 + 1 header
    EXPECT_EQ(Host.Pumps, 2500);
}

}  // namespace
}  // namespace lw
