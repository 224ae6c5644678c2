// Tests of the row filter engine: number readers, the fast field splitter,
// operator codes, every operator on small rows, And/Or, the t-test rule and
// the streaming file pass.
#include "app/RowFilterPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/ColFilterPage.h"
#include "root/Form1.h"
#include "table/TableText.h"
#include "services/TiffDec.h"
#include "tests/support/TempDir.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

// A set-up of filter lines {column, code, Par1..Par6}.
struct LineSpec {
  // Columns count from 1. A filter line with column 0, or with a column beyond the fields of the
  // row, does not match.
  int Column;
  int Code;
  // May hold fewer than six texts; the parameters left out keep what FilterTable_Clear set.
  Strings Pars;
};

// Stores the parameters exactly as given. The page lower-cases them in RowFilter_BuildFilter, so a
// set-up made here can hold an upper-case Par1 that the page would not produce.
tFilter MakeSetup(const std::vector<LineSpec>& Specs) {
  tFilter F;
  FilterTable_Clear(F);
  F.FilterNumber = static_cast<int>(Specs.size());
  for (std::size_t i = 0; i < Specs.size(); ++i) {
    // Filter lines and parameters are numbered from 1, so Specs[0] goes to Line[1] and Pars[0] to
    // ParN(1).
    tFilterLine& L = F.Line[i + 1];
    L.Int2 = Specs[i].Column;
    L.Int4 = Specs[i].Code;
    for (std::size_t k = 0; k < Specs[i].Pars.size(); ++k) L.ParN(static_cast<int>(k) + 1) = Specs[i].Pars[k];
  }
  return F;
}

// Builds a fresh engine for each call, so no prepared state passes from one check to the next.
// TotLines matters to the t-test with its "b" correction, which multiplies p by it.
bool Matches(const std::vector<LineSpec>& Specs, const Strings& Fields, bool OrMode = false,
             std::int64_t TotLines = 1) {
  tRowFilterEngine E;
  E.Prepare(MakeSetup(Specs), OrMode);
  return E.SingleLine(Fields, TotLines);
}

TEST(RowFilterNumbers, PlainConversionAndNumericCells) {
  struct Case {
    const char* Text;
    bool IsNumber;
    double Value;
  };
  const Case Cases[] = {
      {"12", true, 12},       {" -3.5 ", true, -3.5}, {"+4", true, 4},       {"1e3", true, 1000},
      {"2.5E-1", true, 0.25}, {".5", true, 0.5},      {"5.", true, 5},       {"", false, 0},
      {"  ", false, 0},       {"abc", false, 0},      {"12abc", false, 0},   {"1,5", false, 0},
      {"-", false, 0},        {".", false, 0},        {"1e", false, 0},      {"1e999", false, 0},
      {"inf", false, 0},      {"nan", false, 0},      {"0x10", false, 0},    {"1 2", false, 0},
  };
  for (const Case& C : Cases) {
    // The start value is none of the expected results, so a reader that returns true without
    // setting V is caught. What V holds after a refusal is left open.
    double V = -777;
    EXPECT_EQ(Filter_TextToNumber(C.Text, V), C.IsNumber) << C.Text;
    if (C.IsNumber) {
      EXPECT_DOUBLE_EQ(V, C.Value) << C.Text;
    }
    // A parameter goes through the same number rules, but a refused text becomes 0 instead of a
    // failure: "1,5" gives 0 here, while the cell reader below takes it as 1.5.
    EXPECT_DOUBLE_EQ(Filter_ParamValue(C.Text), C.IsNumber ? C.Value : 0.0) << C.Text;
  }
  // Cells of the all-column operators: "," is the point; forms without digits are 0.
  EXPECT_DOUBLE_EQ(Filter_NumericCellValue("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(Filter_NumericCellValue("  -2.25e1"), -22.5);
  EXPECT_DOUBLE_EQ(Filter_NumericCellValue("."), 0.0);
  EXPECT_DOUBLE_EQ(Filter_NumericCellValue("E5"), 0.0);
  EXPECT_DOUBLE_EQ(Filter_NumericCellValue("+7"), 7.0);
}

// Checks the combined reader against two separate functions: IsNumericText decides whether a text
// is accepted, Filter_NumericCellValue gives the value. A change to the accepted forms has to be
// made on both sides.
TEST(RowFilterNumbers, OnePassCellReaderAgreesWithIsNumericText) {
  const Strings Fixed = {"0.1",     "1,25",   "-0.001", "  +3.5e2", "123456789012345", "1234567890123456789012",
                         "0.30000000000000004", "1e22", "1e23", "1e-22", "9.999e-300", ".", "E5", "-.e3",
                         "1.", ",5", "1e", "1e+", " ", "", "1 ", "1.2.3", "--1", "1e5.5", "00000000000000000000012.5"};
  // The fixed seed and the plain remainder, in place of a library distribution, give the same
  // texts on each run and platform, so a failing text can be reproduced.
  std::mt19937 Rng(7);
  const char Alphabet[] = "0123456789.,eE+- ";
  Strings Cases = Fixed;
  for (int i = 0; i < 20000; ++i) {
    std::string T;
    const int Len = 1 + static_cast<int>(Rng() % 12);
    // The array size includes the closing zero byte, hence the minus 1: 17 characters can be drawn
    // and no zero byte gets into a text.
    for (int k = 0; k < Len; ++k) T += Alphabet[Rng() % (sizeof(Alphabet) - 1)];
    Cases.push_back(T);
  }
  for (const std::string& T : Cases) {
    double V = -1;
    const bool Is = Filter_NumericCell(T, V);
    ASSERT_EQ(Is, IsNumericText(T)) << "'" << T << "'";
    if (Is) {
      const double Ref = Filter_NumericCellValue(T);
      // The comparison is exact, because both readers must round to the same double, not just to a
      // near one. NaN is unequal to itself and needs its own branch.
      EXPECT_TRUE(V == Ref || (std::isnan(V) && std::isnan(Ref))) << "'" << T << "' " << V << " " << Ref;
    }
  }
}

TEST(RowFilterNumbers, FastSplitterAgreesWithSplitLineAt) {
  const Strings Lines = {"",         "a",          "a\tb\tc",          "\t",           "a\t\tb\t",
                         "\"x\ty\"\tz", "q\"\tw\t\"e\tr", "\"unclosed\tx", "1\t2\t3\t4\t5"};
  // The views own no characters, so they are compared while the line they were split from is still
  // alive.
  std::vector<std::string_view> Views;
  Strings Ref;
  for (const std::string& L : Lines) {
    SplitLineAt(L, Ref, "\t");
    Filter_SplitFields(L, Views);
    ASSERT_EQ(Views.size(), Ref.size()) << L;
    for (std::size_t i = 0; i < Ref.size(); ++i) EXPECT_EQ(Views[i], Ref[i]) << L;
    // Stopping early gives the same leading fields.
    for (std::size_t Max = 1; Max <= 3; ++Max) {
      Filter_SplitFields(L, Views, Max);
      // Max is an upper limit on the fields, and the last one does not swallow the rest of the
      // line: "a\tb\tc" with Max 2 gives "a" and "b", not "b\tc". Shorter lines give the fields
      // they have.
      ASSERT_EQ(Views.size(), std::min(Max, Ref.size())) << L;
      for (std::size_t i = 0; i < Views.size(); ++i) EXPECT_EQ(Views[i], Ref[i]) << L;
    }
  }
}

TEST(RowFilterOperators, ListCodesAndTexts) {
  const auto& List = RowFilter_OperatorList();
  ASSERT_EQ(List.size(), 24u);
  EXPECT_EQ(List[1], std::string(20, '='));
  EXPECT_EQ(List[12], " ");
  EXPECT_EQ(List[13], "All column  filter");
  EXPECT_EQ(List[14], std::string(18, '='));
  // The code each entry of the list gives (headings and separators give 0).
  const int Codes[24] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 200, 201, 202, 0, 0, 0, 102, 107, 100, 101, 104, 106, 103, 105, 108};
  // The position in this list is what the page tests pass as Entry: position 3 gives code 2, 10
  // gives 201 and 23 gives 108. Moving an entry changes the meaning of those tests.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(RowFilter_OperatorCode(List[static_cast<std::size_t>(i)]), Codes[i]) << List[static_cast<std::size_t>(i)];
  // Every code with a text gives that text back, and the text gives the code.
  for (int Code : {1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202}) {
    const std::string T = RowFilter_ConditionText(Code);
    ASSERT_FALSE(T.empty()) << Code;
    EXPECT_EQ(RowFilter_OperatorCode(T), Code) << T;
  }
  EXPECT_EQ(RowFilter_ConditionText(200), "Column contains");
  // The engine knows code 400, the text list, but it has no condition text, so it cannot be
  // reached through a text of the operator list.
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
  // The percentage operators divide by the numeric cells alone: of -3, 1, x, 2 the x is dropped,
  // and 2 of 3 is 66.7 %, which meets 50 but not 70. The limit itself counts as met, as 2 of 4
  // passes at 50. The SD divides by n-1: for 1 and 3 it is the root of 2, 1.414, and mean/SD is
  // 2/1.414 = 1.414. Code 106 takes the mean without its sign, so -1 and -3 give 2.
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
      // A field that is no number does not match a numeric comparison.
      {{2, 3, {"5"}}, {"id", "NA"}, false},
      {{2, 3, {"5"}}, {"id", ""}, false},
      // A parameter that is no number reads as 0.
      {{1, 2, {"abc"}}, {"1"}, true},
      {{1, 3, {"x"}}, {"-1"}, true},
      // |Col1| >= |Col2| and <=, columns named by Param1 and Param2 (rounded, halves even).
      {{1, 6, {"2", "3"}}, {"a", "-5", "4"}, true},
      {{1, 6, {"2", "3"}}, {"a", "3", "-4"}, false},
      {{1, 7, {"2", "3"}}, {"a", "3", "-4"}, true},
      {{1, 7, {"2.5", "1"}}, {"5", "3", "9"}, true},   // 2.5 rounds to column 2, not 3
      {{1, 6, {"2", "9"}}, {"a", "3", "4"}, false},    // a column beyond the line
      {{1, 6, {"0", "2"}}, {"a", "3", "4"}, false},
      // All-column operators from the column on; texts are left out; "," is the point.
      {{2, 100, {"2", "50"}}, {"id", "-3", "1", "x", "2"}, true},   // |v|>=2 in 2 of 3
      {{2, 100, {"2", "70"}}, {"id", "-3", "1", "x", "2"}, false},
      {{2, 101, {"2"}}, {"id", "3", "5"}, true},                    // spread 2
      {{2, 101, {"2.1"}}, {"id", "3", "5"}, false},
      {{2, 102, {"2", "50"}}, {"id", "-3", "1", "2", "4"}, true},    // v>=2 in 2 of 4
      {{2, 102, {"2", "51"}}, {"id", "-3", "1", "2", "4"}, false},
      {{2, 103, {"1"}}, {"id", "1", "3"}, true},                    // SD 1.414
      {{2, 103, {"1.5"}}, {"id", "1", "3"}, false},
      {{2, 104, {"1,5"}}, {"id", "0,5", "-0,5"}, true},             // Param "1,5" is no number: 0 <= mean 0
      {{2, 104, {"2"}}, {"id", "1,5", "2,5"}, true},                // mean 2
      {{2, 104, {"2.1"}}, {"id", "1,5", "2,5"}, false},
      {{2, 105, {"1"}}, {"id", "2", "2"}, true},                    // SD 0 matches
      {{2, 105, {"2"}}, {"id", "1", "3"}, false},                   // mean/SD = 1.414
      {{2, 105, {"1.4"}}, {"id", "1", "3"}, true},
      {{2, 106, {"2"}}, {"id", "-1", "-3"}, true},
      {{2, 106, {"2.5"}}, {"id", "-1", "-3"}, false},
      {{2, 107, {"2", "50"}}, {"id", "1", "2", "3", "4"}, true},    // v<=2 in 2 of 4
      {{2, 107, {"2", "60"}}, {"id", "1", "2", "3", "4"}, false},
      {{2, 109, {"0"}}, {"id", "1", "2"}, false},
      {{2, 104, {"0"}}, {"id", "x", "y"}, false},                   // no numeric value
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
    // Each case runs as the sole filter line in And mode, so the result is that of the one
    // operator. The message tests for an empty parameter list first, since reading element 0 of it
    // would be undefined.
    EXPECT_EQ(Matches({C.Line}, C.Fields), C.Expected)
        << "code " << C.Line.Code << " col " << C.Line.Column << " par1 '"
        << (C.Line.Pars.empty() ? "" : C.Line.Pars[0]) << "' fields " << C.Fields.size();
  }
}

TEST(RowFilterOperators, AndOrAcrossLines) {
  // Column 1 must be larger than 0 and column 2 must equal "yes"; the rows below fail one, the
  // other or both of these.
  const std::vector<LineSpec> Two = {{1, 2, {"0"}}, {2, 201, {"yes"}}};
  EXPECT_TRUE(Matches(Two, {"1", "yes"}));
  EXPECT_FALSE(Matches(Two, {"1", "no"}));
  EXPECT_FALSE(Matches(Two, {"-1", "yes"}));
  EXPECT_TRUE(Matches(Two, {"1", "no"}, true));
  EXPECT_TRUE(Matches(Two, {"-1", "yes"}, true));
  EXPECT_FALSE(Matches(Two, {"-1", "no"}, true));
  // A line too short for a filter line's column fails it: dropped by And, Or may still pass.
  EXPECT_FALSE(Matches(Two, {"1"}));
  // The row has no second field, so the "yes" line fails, but 1 > 0 holds and is enough for Or.
  EXPECT_TRUE(Matches(Two, {"1"}, true));
  // No filter lines: And passes every line, Or none.
  EXPECT_TRUE(Matches({}, {"x"}));
  EXPECT_TRUE(Matches({}, {}));
  EXPECT_FALSE(Matches({}, {"x"}, true));
}

TEST(RowFilterOperators, OneSampleTTest) {
  // x <- c(1.1,1.3,0.9,1.2,1.0): Rscript -e 't.test(x, mu=0)' gives t = 15.55635, df 4;
  // pt(15.55635, 4, lower.tail=FALSE) = 4.984484e-05 (one-tailed).
  const Strings X = {"id", "1.1", "1.3", "0.9", "1.2", "1.0"};
  // The mean is 1.1 and the SD 0.1581, so the standard error is 0.0707 and t = 1.1 / 0.0707 =
  // 15.556. Param1 is the mean tested against; a Param3 of 0 means the default limit of 0.01.
  EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0"}}}, X));               // p < 0.01
  EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0", "b"}}}, X, false, 100));   // 0.0049844 < 0.01
  EXPECT_FALSE(Matches({{2, 108, {"0", "0", "0", "B"}}}, X, false, 1000)); // 0.049844 >= 0.01
  // The corrected p is 4.984484e-05 * 1000 = 0.049844. It lies between the limits 0.049 and 0.05,
  // so this pair of checks pins down both the factor and the comparison.
  EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0.05", "B"}}}, X, false, 1000));
  EXPECT_FALSE(Matches({{2, 108, {"0", "0", "0.049", "b"}}}, X, false, 1000));
  EXPECT_TRUE(Matches({{2, 108, {"0", "0", "0", "x"}}}, X, false, 1000));  // only "b" corrects
  // x2 <- c(1.1,1.3,0.9,1.2,1.0,1.15,1.05): 't.test(x2, mu=1)' gives t = 2 (df 6);
  // pt(2, 6, lower.tail=FALSE) = 0.04621316.
  const Strings X2 = {"1.1", "1.3", "0.9", "1.2", "1.0", "1.15", "1.05"};
  // The mean is 1.1 and the standard error 0.05, so t = (1.1 - 1) / 0.05 = 2. Being below 2.5 is
  // enough for a match although p, 0.0462, is above the default limit of 0.01.
  EXPECT_TRUE(Matches({{1, 108, {"1", "2.5"}}}, X2));   // t < Param2
  EXPECT_FALSE(Matches({{1, 108, {"1", "1.5"}}}, X2));
  EXPECT_TRUE(Matches({{1, 108, {"1", "0", "0.05"}}}, X2));  // p < Param3
  // The limit sits just under p = 0.046213; a two-tailed p, twice as large, would already have
  // failed the check with 0.05 above.
  EXPECT_FALSE(Matches({{1, 108, {"1", "0", "0.046"}}}, X2));
  EXPECT_FALSE(Matches({{1, 108, {"1"}}}, X2));  // p < 0.01 by default
  // One value, or values without spread, give no test: no match.
  EXPECT_FALSE(Matches({{1, 108, {"0", "100", "1"}}}, {"5"}));
  // With equal values the standard error is 0 and t cannot be formed. The wide limits, 100 for t
  // and 1 for p, show that the refusal comes from the missing test and not from a limit.
  EXPECT_FALSE(Matches({{1, 108, {"0", "100", "1"}}}, {"5", "5", "5"}));
}

TEST(RowFilterOperators, TextList) {
  tFilter F = MakeSetup({{2, 400, {}}});
  tRowFilterEngine E;
  E.Prepare(F, false);
  // Case is ignored on both sides, so "GENE2" meets "Gene2", and the whole field must agree, so
  // "gene" does not meet "Gene1". The blank entry must not make empty fields match.
  E.SetTextList({"Gene1", "", "GENE2"});
  EXPECT_TRUE(E.SingleLine(Strings{"x", "gene1"}, 1));
  EXPECT_TRUE(E.SingleLine(Strings{"x", "Gene2"}, 1));
  EXPECT_FALSE(E.SingleLine(Strings{"x", "gene"}, 1));
  EXPECT_FALSE(E.SingleLine(Strings{"x", ""}, 1));
}

TEST(RowFilterOperators, FieldsNeededAndTotals) {
  tRowFilterEngine E;
  E.Prepare(MakeSetup({{3, 1, {}}, {1, 6, {"5", "2"}}}), false);
  // The highest column in use decides how far a row has to be split. Code 6 names its columns in
  // the parameters, so the 5 in Par1 counts and outranks column 3 of the first line.
  EXPECT_EQ(E.FieldsNeeded(), 5u);
  EXPECT_FALSE(E.NeedsTotalLines());
  // Prepares the same engine a second time; the answers must follow the new set-up and keep
  // nothing of the first.
  E.Prepare(MakeSetup({{3, 1, {}}, {2, 108, {"0", "0", "0", "b"}}}), false);
  // An all-column operator reads to the end of the row, so there is no field at which splitting
  // could stop early.
  EXPECT_EQ(E.FieldsNeeded(), SIZE_MAX);
  // The "b" correction multiplies p by the number of lines, so that total has to be known before
  // the first row can be decided.
  EXPECT_TRUE(E.NeedsTotalLines());
}

// ----------------------------------------------------------------- streaming

class RowFilterStream : public ::testing::Test {
 protected:
  lwtest::TempDir Dir;
  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns the path.
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const std::string P = Dir / Name;
    EXPECT_TRUE(WriteFileAtomic(P, Bytes));
    return P;
  }
  // Runs without a checkpoint callback, so nothing here can stop the pass early.
  tRowFilterFileResult Run(const std::vector<LineSpec>& Specs, const std::string& In, const std::string& Out,
                           int Header, bool Remove, bool OrMode = false) {
    tRowFilterEngine E;
    E.Prepare(MakeSetup(Specs), OrMode);
    return RowFilter_StreamFile(E, In, Out, Header, Remove, 0);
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
  // Passes rows whose second column is larger than 4. Both runs read the same input, so each data
  // line must turn up in exactly one of the two outputs.
  const std::vector<LineSpec> Spec = {{2, 2, {"4"}}};
  const auto P = Run(Spec, In, In + "-pass", 1, false);
  const auto R = Run(Spec, In, In + "-remove", 1, true);
  ASSERT_EQ(P.Status, tRowFilterFileResult::Ok) << P.ErrorText;
  ASSERT_EQ(R.Status, tRowFilterFileResult::Ok) << R.ErrorText;
  // Line ends come out as CR LF whatever they were, the last line gains one, and the stray CR
  // after "7" is gone; otherwise the field would not read as a number.
  EXPECT_EQ(lwtest::TempDir::Read(In + "-pass"), "ID\tValue\r\na\t5\r\nc\t7\r\ne\t9\r\n");
  // The short line "d" has no column 2, so it fails the filter and belongs to the removed lines.
  // Empty lines go to neither output.
  EXPECT_EQ(lwtest::TempDir::Read(In + "-remove"), "ID\tValue\r\nb\t1\r\nd\r\n");
  // The header is counted too: ID, a, b, c, d and e make 6. LinesWritten includes it as well,
  // hence 4 lines for 3 data lines.
  EXPECT_EQ(P.LinesCounted, 6);  // empty lines are not counted
  EXPECT_EQ(P.DataLinesWritten, 3);
  EXPECT_EQ(R.DataLinesWritten, 2);
  EXPECT_EQ(P.LinesWritten, 4);
  // The Log line: name, counts and the seconds right-aligned in 20 characters.
  const std::string Log = RowFilter_LogLine("f", P);
  // Finding the text at position 0 with rfind limited to 0 is a starts-with check; the seconds
  // vary from run to run and are checked by their width alone, 20 characters plus the "s".
  EXPECT_EQ(Log.rfind("f\t6\t lines analysed,\t3\t lines filtered.\t", 0), 0u) << Log;
  EXPECT_EQ(Log.size(), std::string("f\t6\t lines analysed,\t3\t lines filtered.\t").size() + 21);
  EXPECT_EQ(Log.back(), 's');
}

TEST_F(RowFilterStream, LongLinesAcrossBlocksAndHeaderCount) {
  // Lines longer than the read block, and a header count above the line count.
  std::string Big(450000, 'x');
  const std::string In = Write("big.txt", "h1\n" + Big + "\t1\n" + Big + "\t2\n");
  const auto R = Run({{2, 1, {"2"}}}, In, In + "-rowfilter", 1, false);
  ASSERT_EQ(R.Status, tRowFilterFileResult::Ok);
  EXPECT_EQ(lwtest::TempDir::Read(In + "-rowfilter"), "h1\r\n" + Big + "\t2\r\n");
  // With 5 header lines asked for and 3 present, the whole file is header: it is copied unfiltered
  // and no data line is counted, even though "2" would match one.
  const auto H = Run({{2, 1, {"2"}}}, In, In + "-all", 5, false);
  EXPECT_EQ(H.DataLinesWritten, 0);
  EXPECT_EQ(H.LinesWritten, 3);
}

TEST_F(RowFilterStream, ReadAndWriteFailuresLeaveNoOutput) {
  // A set-up without filter lines passes every row in And mode, so the outcome depends on file
  // access alone.
  const auto Missing = Run({}, Dir / "none.txt", Dir / "none.txt-rowfilter", 0, false);
  EXPECT_EQ(Missing.Status, tRowFilterFileResult::ReadError);
  EXPECT_NE(Missing.ErrorText.find("none.txt"), std::string::npos);
  EXPECT_FALSE(FileExists(Dir / "none.txt-rowfilter"));
  const std::string In = Write("a.txt", "1\n2\n");
  const auto NoFolder = Run({}, In, Dir / "missing/a.txt-rowfilter", 0, false);
  EXPECT_EQ(NoFolder.Status, tRowFilterFileResult::WriteError);
}

TEST_F(RowFilterStream, CheckpointStopsAndKeepsTheOldResult) {
  std::string Body;
  // Five lines more than the 100000 at which the callback is called, so the stop falls inside the
  // file and a pass that ignored it would have more to do.
  for (int i = 0; i < 100005; ++i) Body += std::to_string(i) + "\n";
  const std::string In = Write("many.txt", Body);
  const std::string Out = In + "-rowfilter";
  ASSERT_TRUE(WriteFileAtomic(Out, "old result\r\n"));
  tRowFilterEngine E;
  E.Prepare(MakeSetup({}), false);
  int Calls = 0;
  // The callback gets the running counts, equal here because nothing is filtered out, and
  // returning false ends the pass.
  const auto R = RowFilter_StreamFile(E, In, Out, 0, false, 0, [&](std::int64_t Counted, std::int64_t Written) {
    ++Calls;
    EXPECT_EQ(Counted, 100000);
    EXPECT_EQ(Written, 100000);
    return false;
  });
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(R.Status, tRowFilterFileResult::Aborted);
  // The 100000 lines already processed must not reach the output: the earlier result is replaced
  // by a finished pass or not at all.
  EXPECT_EQ(lwtest::TempDir::Read(Out), "old result\r\n");
  EXPECT_EQ(Dir.EntryCount(), 2u);  // no temporary file left behind
}

TEST(RowFilterEvaluate, SelectionsOfATableInMemory) {
  TStringList L;
  L.SetText("head\n1\n5\n\n7\n");
  tRowFilterEngine E;
  E.Prepare(MakeSetup({{1, 2, {"4"}}}), false);
  std::vector<char> Sel;
  int Calls = 0;
  // Returns the number of selected lines and fills Sel with one flag per line of the table, header
  // included. Here 5 and 7 exceed 4, at positions 2 and 4.
  EXPECT_EQ(RowFilter_EvaluateLines(E, L, 1, false, Sel, [&](std::int64_t) { ++Calls; }), 2);
  EXPECT_EQ(Sel, (std::vector<char>{0, 0, 1, 0, 1}));
  EXPECT_EQ(Calls, 4);
  RowFilter_EvaluateLines(E, L, 1, true, Sel);
  // Remove inverts the choice for data lines but leaves the header unselected. The empty line is
  // selected here, whereas the streaming pass drops empty lines from both outputs.
  EXPECT_EQ(Sel, (std::vector<char>{0, 1, 0, 1, 0}));
}

// ---------------------------------------------------------------------- page

class RowFilterPageTest : public lwtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Form = std::make_unique<TForm1>(nullptr);
    // A borrowed pointer: the form owns the page, so Page must not be used after Form is reset.
    Page = Form->RowFilterPage.get();
    ASSERT_NE(Page, nullptr);
  }
  void TearDown() override {
    Form.reset();
    // The flag is shared by the whole program, so an abort requested in one test would otherwise
    // carry over into the next.
    AbortRequested = false;
    MainWindowTest::TearDown();
  }
  // Sets up the controls and adds a filter line.
  void AddLine(const std::string& Column, int Entry, const Strings& Pars) {
    Page->Edit_RowFilter_Column.Text = Column;
    Page->RowFilter_List_Filter.ItemIndex = Entry;
    // Writes all six edits, blank where no parameter is given, so that values of an earlier
    // AddLine do not slip into the new line.
    for (int k = 1; k <= 6; ++k) {
      TEdit* E = k == 1 ? &Page->RowFilter_Edit_P1 : k == 2 ? &Page->RowFilter_Edit_P2 : k == 3 ? &Page->RowFilter_Edit_P3
                 : k == 4 ? &Page->RowFilter_Edit_P4 : k == 5 ? &Page->RowFilter_Edit_P5 : &Page->RowFilter_Edit_P6;
      E->Text = k <= static_cast<int>(Pars.size()) ? Pars[static_cast<std::size_t>(k - 1)] : "";
    }
    Page->Button_RowFilter_Add.Click();
  }
  std::string AddFile(const std::string& Name, const std::string& Text) { return MainWindowTest::AddFile(*Form, Name, Text); }
  std::unique_ptr<TForm1> Form;
  TRowFilterPage* Page = nullptr;
};

TEST_F(RowFilterPageTest, GridLinesBuildTheSetUp) {
  Form->ShowPage(Form->TabSheet4);
  EXPECT_EQ(Form->TheTabSheet, 4);
  EXPECT_EQ(Page->SG6.RowCount(), 101);
  EXPECT_EQ(Page->SG6.Cells(3, 0), "Condition");
  EXPECT_EQ(Page->SG6.Cells(9, 0), "Param6");
  EXPECT_EQ(Page->SG6.ColWidths(3), 250);
  AddLine("2", 10, {"ABC", "X"});   // "Column is equal Param1"
  AddLine("3", 3, {"1,5"});         // ">Param1 : larger"
  Page->RowFilter_List_Filter.ItemIndex = -1;
  Page->Button_RowFilter_Add.Click();  // no operator selected: nothing is added
  EXPECT_EQ(Page->SG6.Cells(1, 3), "");
  EXPECT_EQ(Page->SG6.Cells(3, 1), "Column is equal Param1");
  EXPECT_EQ(Form->RowFilter_FilterLine, 2);
  // Both controls are set after the lines were added and before the set-up is built, because
  // RowFilter_BuildFilter reads the controls at that moment; the 80 shows up in Int5.
  Page->SE_RowFilter_Match.Value = 80;
  Page->CB_RowFilter_Common.Checked = true;
  Page->RowFilter_BuildFilter();
  const tFilter& F = Page->RowFilter;
  ASSERT_EQ(F.FilterNumber, 2);
  EXPECT_EQ(F.Line[1].Int2, 2);
  EXPECT_EQ(F.Line[1].Int4, 201);
  // The text operators lower-case the field but take Par1 as stored, so without this step "ABC"
  // could never match.
  EXPECT_EQ(F.Line[1].Par1, "abc");  // parameters are lower-cased
  EXPECT_EQ(F.Line[1].Par2, "x");
  EXPECT_EQ(F.Line[2].Int4, 2);
  EXPECT_EQ(F.Line[2].Int5, 80);
  EXPECT_TRUE(F.Line[2].Bool1);
  EXPECT_TRUE(F.MatchAll);
  EXPECT_FALSE(F.Replace);
  // Update, Delete and Clear.
  Page->SG6.SelectCell(1, 1);
  // Selecting a cell makes its row the current filter line, the one Update and Delete then act on.
  // After adding, it was the last line added.
  EXPECT_EQ(Form->RowFilter_FilterLine, 1);
  Page->Edit_RowFilter_Column.Text = "7";
  Page->RowFilter_List_Filter.ItemIndex = 11;
  Page->Button_RowFilter_Update.Click();
  EXPECT_EQ(Page->SG6.Cells(2, 1), "7");
  EXPECT_EQ(Page->SG6.Cells(3, 1), "Column is empty");
  Page->Button_RowFilter_Delete.Click();
  EXPECT_EQ(Page->SG6.Cells(3, 1), ">Param1 : larger");
  EXPECT_EQ(Page->SG6.Cells(1, 2), "");
  Page->Button_RowFilter_Clear.Click();
  EXPECT_EQ(Page->SG6.Cells(1, 1), "");
  // Clear empties the filter columns but keeps the line numbers in column 0.
  EXPECT_EQ(Page->SG6.Cells(0, 1), "1");
  // A full grid refuses another line.
  for (int r = 1; r <= 99; ++r) Page->SG6.Cells(1, r) = "1";
  AddLine("1", 2, {});
  EXPECT_TRUE(BoxShown("Brindlecore - Tablefilter", "Can not add additional row filter"));
}

TEST_F(RowFilterPageTest, GoFiltersTheSelectedFiles) {
  Form->SE_HeaderLines.Value = 1;
  const std::string A = AddFile("a.txt", "name\tv\r\nabc\t1\r\nABD\t2\r\nAbc\t3\r\n");
  AddLine("1", 10, {"ABC"});  // "Column is equal" matches in any case
  Page->Button_RowFilter_GoClick(nullptr);
  EXPECT_EQ(ReadText(A + "-rowfilter"), "name\tv\r\nabc\t1\r\nAbc\t3\r\n");
  EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
  EXPECT_EQ(Form->Memo1.Lines[Form->Memo1.Lines.Count() - 3], "Running Row filter");
  // "remove" writes the other data lines; "Or" with a second line widens "pass".
  Page->RG_RowFilter_PassRemove.ItemIndex = 1;
  Page->Button_RowFilter_GoClick(nullptr);
  // The second run reuses the same output name and replaces the earlier result instead of adding
  // to it.
  EXPECT_EQ(ReadText(A + "-rowfilter"), "name\tv\r\nABD\t2\r\n");
  Page->RG_RowFilter_PassRemove.ItemIndex = 0;
  Page->RG_RowFilter_AndOr.ItemIndex = 1;
  AddLine("2", 3, {"1.5"});
  Page->Button_RowFilter_GoClick(nullptr);
  // The added line asks for column 2 above 1.5. With Or, ABD and Abc pass on 2 and 3, and abc
  // passes on its name although 1 is too small.
  EXPECT_EQ(ReadText(A + "-rowfilter"), "name\tv\r\nabc\t1\r\nABD\t2\r\nAbc\t3\r\n");
  EXPECT_FALSE(Form->CommandFailed);
}

TEST_F(RowFilterPageTest, NoFilesFailuresAndAbort) {
  Page->Button_RowFilter_GoClick(nullptr);
  EXPECT_TRUE(BoxShown("Fenn Marker", "No files selected"));
  EXPECT_EQ(Form->PageControl1.ActivePage(), &Form->TabSheet1);
  // A missing file: an error box, a failed command, no "Done.".
  ClearShownBoxes();
  // Puts the name straight into the list, since AddFile would also create the file.
  Form->List_Files.Items.Add(WorkFile("missing.txt"));
  Page->Button_RowFilter_GoClick(nullptr);
  EXPECT_TRUE(Form->CommandFailed);
  EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
  ASSERT_FALSE(ShownBoxes().empty());
  EXPECT_NE(ShownBoxes().back().Text.find("missing.txt"), std::string::npos);
  // Esc during the run (the files bar step processes messages) stops it.
  Form->List_Files.Items.Clear();
  AddFile("b.txt", "h\n1\n");
  // The failure flag is still set from the missing file, so it is cleared to make the check below
  // speak for this run.
  Form->CommandFailed = false;
  ClearShownBoxes();
  // The callback waits in the message queue until the run processes messages, so the abort arrives
  // in the middle of the run and not before it.
  PostCallback([] { AbortRequested = true; });
  Page->Button_RowFilter_GoClick(nullptr);
  EXPECT_TRUE(Form->CommandFailed);
  EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
  EXPECT_EQ(Form->StatusBar1.Panels[4].Text, "Filter run aborted.");
  EXPECT_FALSE(FileExists(WorkFile("b.txt-rowfilter")));
}

TEST_F(RowFilterPageTest, SaveLoadAndDefaultFilters) {
  AddLine("4", 23, {"0", "", "0.05", "B"});  // tTest
  AddLine("2", 9, {" Gene "});              // contains, blanks kept
  // Answers are queued before the click, because the dialog asks for its answer while the click is
  // being handled.
  PushAnswer(TBoxAnswer::File(WorkFile("set.txt")));
  Page->BBtn_RowFilter_Save.Click();
  // The chosen name was set.txt; saving replaces its extension with LW_RWF.
  const std::string Saved = WorkFile("set.LW_RWF");
  ASSERT_TRUE(FileExists(Saved));
  TIniFile Ini(Saved);
  EXPECT_EQ(Ini.ReadString("General", "FilterNumber", ""), "2");
  EXPECT_EQ(Ini.ReadString("Filter 1", "Int4", ""), "108");
  std::string Raw;
  // The raw read shows the quotes that keep the blanks around "gene" in the file; an ordinary read
  // would not reveal them.
  ASSERT_TRUE(Ini.ReadRaw("Filter 2", "Par1", Raw));
  EXPECT_EQ(Raw, "\" gene \"");
  // Loading into a grid that holds five lines shows the two and keeps rows 3 to 5.
  Page->Button_RowFilter_Clear.Click();
  for (int r = 1; r <= 5; ++r) Page->SG6.Cells(1, r) = "r" + std::to_string(r);
  PushAnswer(TBoxAnswer::File(Saved));
  Page->BBtn_RowFilter_Load.Click();
  EXPECT_EQ(Page->SG6.Cells(1, 1), "4");
  EXPECT_EQ(Page->SG6.Cells(3, 1), "tTest < Param1");
  // Param1 to Param6 sit in grid columns 4 to 9, so column 7 is Param4, the "B" that was
  // lower-cased on its way into the file.
  EXPECT_EQ(Page->SG6.Cells(7, 1), "b");
  EXPECT_EQ(Page->SG6.Cells(4, 2), " gene ");
  EXPECT_EQ(Page->SG6.Cells(1, 3), "r3");
  EXPECT_EQ(Page->SG6.Cells(1, 5), "r5");
  EXPECT_EQ(Page->RowFilter.FilterNumber, 2);
  // Cancel leaves the set-up as it was.
  PushAnswer(TBoxAnswer::Cancel());
  Page->BBtn_RowFilter_Load.Click();
  EXPECT_EQ(Page->RowFilter.FilterNumber, 2);

  // Default filters from the system path, with their hints.
  Form->SystemPath = Work() + "/sys/";
  std::filesystem::create_directories(Form->SystemPath);
  ASSERT_TRUE(std::filesystem::copy_file(Saved, Form->SystemPath + "RowFilter_Def2.LW_RWF"));
  {
    TIniFile Def(Form->SystemPath + "RowFilter_Def2.LW_RWF");
    Def.WriteString("General", "Hint", "t-test and gene names");
    // Writes the hint to disk, which is needed because the page reads the file itself when it is
    // shown next.
    ASSERT_TRUE(Def.UpdateFile());
  }
  Page->RowFilter_Button_DefFil1.Hint = "old";
  Form->ShowPage(Form->TabSheet4);
  EXPECT_EQ(Page->RowFilter_Button_DefFil2.Hint, "t-test and gene names");
  // No file exists for the first default filter, so its button keeps the hint it had.
  EXPECT_EQ(Page->RowFilter_Button_DefFil1.Hint, "old");
  // Row 7 lies beyond the two lines of the file. The ordinary Load above kept such rows, so this
  // cell shows that a default filter clears the grid first.
  Page->SG6.Cells(1, 7) = "stale";
  Page->RowFilter_Button_DefFil2.Click();
  EXPECT_EQ(Page->SG6.Cells(3, 1), "tTest < Param1");
  EXPECT_EQ(Page->SG6.Cells(1, 7), "");  // the grid was cleared first
  ClearShownBoxes();
  Page->RowFilter_Button_DefFil3.Click();
  EXPECT_TRUE(BoxShown("Ledgerwick", "Requested Default RowFilter not found"));
  // The grid is emptied even when the requested default filter does not exist.
  EXPECT_EQ(Page->SG6.Cells(1, 1), "");
}

}  // namespace
}  // namespace lw
