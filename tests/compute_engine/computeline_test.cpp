// The per-line interpreter and its numeric operators. Tables are written with
// "|" for TAB. Reference values from R where a statistic is involved (the
// call stands beside the value).
#include <gtest/gtest.h>

#include "ComputeTestSupport.h"
#include "table/ColumnPattern.h"

using namespace lw;
using namespace lwtest;

// One value through one per-column transform with target 0: line 1 gains the
// operation's name, the data line the result text.
TEST(ComputeLine, PerColumnTransformsWithTargetZero) {
    struct Case {
        const char* op;
        const char* p1;
        const char* cell;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {"Add constant (Col1 + P1", "1", "1.5", "Add const", "     2.500"},
        // A missing cell stays missing, as in R (NA + 1 is NA): a text, NA, Inf,
        // a value beyond single precision.
        {"Add constant (Col1 + P1", "1", "text", "Add const", "        NA"},
        {"Add constant (Col1 + P1", "1", "NA", "Add const", "        NA"},
        {"Add constant (Col1 + P1", "1", "-Inf", "Add const", "        NA"},
        {"Add constant (Col1 + P1", "1", "1e39", "Add const", "        NA"},
        {"Add constant (Col1 + P1", "1", "1,5", "Add const", "     2.500"},   // "," as the decimal point
        {"Multiply constant (Col1 * P1", "3", "1.5", "Multiply_const", "     4.500"},
        {"Multiply constant (Col1 * P1", "0", "1.5", "Multiply_const", "     1.500"},  // nothing computed
        {"Divide constant (Col1 * P1", "4", "2", "Divide_const", "     0.500"},
        {"Divide constant (Col1 * P1", "0", "2", "Divide_const", "     2.000"},
        {"Constant (Col1 = P1; P1 number or text", "NA", "7", "Constant", "NA"},
        {"1/Col1 :  inverse from column", "0", "4", "Inverse", "     0.250"},
        {"1/Col1 :  inverse from column", "0", "0", "Inverse", "     0.000"},
        {"-Col1 :  change signum", "0", "2", "Sign-flipped", "    -2.000"},
        {"-Col1 :  change signum", "0", "0", "Sign-flipped", "     0.000"},
        {"| Col1 | : absolute value from Col1", "0", "-2.5", "Abolute value", "     2.500"},
        {"log2(col1) :  log base 2 from data in colum1", "0", "8", "Log2", "     3.000"},
        {"log2(col1) :  log base 2 from data in colum1", "0", "0", "Log2", "     0.000"},
        {"log2(col1) :  log base 2 from data in colum1", "0", "-4", "Log2", "     0.000"},
        {"exp2(col1) :  inverse from log2(col1)", "0", "3", "exp2", "     8.000"},
        {"Log10 => Log2", "0", "1", "log10=>Log2", "3.322"},       // R: log2(10) = 3.321928
        {"Log10 => Log2", "0", "400", "log10=>Log2", "1328.771"},  // R: 400 * log2(10); 10^400 is no double
        {"Gauss Klammer", "0", "0.00000005", "Gauss Klammer", "0"},
        {"Gauss Klammer", "0", "0.5", "Gauss Klammer", "1"},
        {"Gauss Klammer", "0", "-3", "Gauss Klammer", "-1"},
        {"Round", "0", "2.5", "Round", "2"},
        {"Round", "0", "3.5", "Round", "4"},
        {"Round", "0", "-2.5", "Round", "-2"},
        {"Ceil", "0", "2.1", "Ceil", "3"},
        {"Ceil", "0", "-2.1", "Ceil", "-2"},
        {"Floor", "0", "1.5", "Floor", "1"},
        {"Floor", "0", "2", "Floor", "2"},
        {"Floor", "0", "-1.5", "Floor", "-2"},
    };
    for (const Case& c : cases) {
        const tFilter F = MakeFilter({{c.op, 0, {"2"}, {c.p1}}});
        const auto out = RunTable(F, {"id|value", std::string("x|") + c.cell});
        EXPECT_EQ(out[0], std::string("id|value|") + c.name) << c.op << " " << c.cell;
        EXPECT_EQ(out[1], std::string("x|") + c.cell + "|" + c.result) << c.op << " " << c.cell;
    }
}

TEST(ComputeLine, ColumnArithmeticAndRatio) {
    // Col1 + Col2 + Col3 (a column the line lacks is left out), Col1 - Col2, Col1 / Col2.
    const tFilter F = MakeFilter({{"Add column (Col1 + Col2...)", 0, {"2", "3", "9"}},
                                  {"Subtract column (Col1 - Col2 - Col2...)", 0, {"2", "3"}},
                                  {"Ratio Col1/Col1 :  Col1 / Col2", 0, {"2", "3"}}});
    const auto out = RunTable(F, {"id|a|b", "x|6|2", "y|6|0"});
    EXPECT_EQ(out[0], "id|a|b|Add column|Subtract column|Ratio");
    EXPECT_EQ(out[1], "x|6|2|     8.000|     4.000|     3.000");
    EXPECT_EQ(out[2], "y|6|0|     6.000|     6.000|     0.000");  // division by 0 gives 0
}

TEST(ComputeLine, PatternRewritesTheSelectedCellsAndIgnoresTheTarget) {
    const tFilter F = MakeFilter({{"Add constant (Col1 + P1", 2, {"3-5"}, {"1"}}});
    const auto out = RunTable(F, {"a|b|c|d|e|f", "x|1|1.5|2|text|9", "y|1|7"});
    EXPECT_EQ(out[0], "a|b|c_Add const|d_Add const|e_Add const|f");
    EXPECT_EQ(out[1], "x|1|2.500|3.000|NA|9");  // a text is missing: NA + 1 is NA
    EXPECT_EQ(out[2], "y|1|8.000");  // the pattern's columns the line has
    const tFilter G = MakeFilter({{"Log10 => Log2", 0, {"2,3"}}, {"Round", 0, {"3..3"}}});
    EXPECT_EQ(RunTable(G, {"n|a|b", "x|1|2.5"})[1], "x|3.322|8");  // R: 2.5 * log2(10) = 8.304820
}

// The interpreter keeps its own column selection: a run leaves the
// program-wide one (that a page parsed last) as it was.
TEST(ComputeLine, TheProgramWideColumnSelectionIsLeftAlone) {
    ParseColumnPattern("7..8");
    const tFilter F = MakeFilter({{"Add constant (Col1 + P1", 2, {"3-5"}, {"1"}}, {"Sum", 0, {"2"}}});
    EXPECT_EQ(RunTable(F, {"a|b|c|d", "x|1|2|3"}),
              (std::vector<std::string>{"a|b|c_Add const|d_Add const|Sum", "x|1|3.000|4.000|     1.000"}));
    EXPECT_TRUE(ColumnSelectionActive);
    tColumnSelection expected{};
    expected[7] = expected[8] = 1;
    EXPECT_EQ(ColumnSelection, expected);
}

TEST(ComputeLine, HeaderLinesTargetsAndShortLines) {
    // H = 2: the second header line gets nothing from a per-column transform;
    // a row statistic with target 0 is appended there too.
    const tFilter F = MakeFilter({{"Add constant (Col1 + P1", 0, {"2"}, {"1"}}, {"Sum (Col1 + Col2", 0, {"2", "3"}}});
    const auto out = RunTable(F, {"id|a|b", "unit|1|2", "x|1|2", "short"}, 2);
    EXPECT_EQ(out[0], "id|a|b|Add const|Sum");
    EXPECT_EQ(out[1], "unit|1|2|     3.000");
    EXPECT_EQ(out[2], "x|1|2|     2.000|     3.000");
    // A line too short for Col1 gets an empty cell, not the value of the line before.
    EXPECT_EQ(out[3], "short||     0.000");

    // A target column: line 1 names it, data lines get the trimmed result, a
    // line without that field is left alone, header lines 2..H get nothing.
    const tFilter G = MakeFilter({{"Add constant (Col1 + P1", 3, {"2"}, {"1"}}, {"Max (Col1..Col12 )", 3, {"1", "2"}}});
    const auto out2 = RunTable(G, {"id|a|old", "unit|u|v", "x|1|z  ", "y|5"}, 2);
    EXPECT_EQ(out2[0], "id|a|old_Add const_Max");
    EXPECT_EQ(out2[1], "unit|u|v");
    EXPECT_EQ(out2[2], "x|1|     1.000");
    EXPECT_EQ(out2[3], "y|5");
    // A line too short for the source column keeps its existing target cell.
    const tFilter S = MakeFilter({{"Add constant (Col1 + P1", 2, {"4"}, {"1"}}});
    const auto out4 = RunTable(S, {"id|a|b|c", "x|keep", "y|keep|b|5"});
    EXPECT_EQ(out4[1], "x|keep");
    EXPECT_EQ(out4[2], "y|     6.000|b|5");

    // An operator text that names no operation, target 3: the header is named,
    // the data keep their text without trailing blanks.
    const tFilter N = MakeFilter({{"whatever", 3, {"1"}}});
    const auto out3 = RunTable(N, {"a|b|c", "x|y|z  "});
    EXPECT_EQ(out3[0], "a|b|c_Notransform");
    EXPECT_EQ(out3[1], "x|y|z");
}

TEST(ComputeLine, FieldCountIsTakenWhenTheLineIsSplit) {
    // Line 2 appends column 4; a later operation line cannot target it, but
    // the operand collection sees it.
    const tFilter F = MakeFilter({{"Add constant (Col1 + P1", 0, {"2"}, {"1"}},
                                  {"Add constant (Col1 + P1", 4, {"2"}, {"5"}},
                                  {"Sum (Col1 + Col2", 0, {"4", "4"}}});
    const auto out = RunTable(F, {"a|b|c", "x|1|2"});
    EXPECT_EQ(out[0], "a|b|c|Add const|Sum");
    EXPECT_EQ(out[1], "x|1|2|     2.000|     4.000");  // column 4 counted twice
    // A target below 0 skips its operation line (and does not count).
    tFilter S = MakeFilter({{"Add constant (Col1 + P1", -1, {"2"}, {"1"}}, {"Sum", 0, {"2"}}});
    tComputeRunState State;
    EXPECT_EQ(RunTable(S, {"a|b", "x|1"}, 1, nullptr, &State)[1], "x|1|     1.000");
    EXPECT_EQ(State.Lines, 2);
}

TEST(ComputeLine, RowStatistics) {
    struct Case {
        const char* op;
        std::vector<std::string> cols;
        const char* row;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {"Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6", {"2", "3", "4"}, "x|1|2|3", "Sum", "     6.000"},
        {"Produkt (Col1 * Col2 * Col3 * Col4 * Col5 * Col6", {"2,3,4"}, "x|2|3|4", "Product", "    24.000"},
        {"Produkt (Col1 * Col2 * Col3 * Col4 * Col5 * Col6", {"2,3,4"}, "x|a||b", "Product", "     0.000"},
        {"Arithmetic mean (Col1..Col12)", {"2-4"}, "x|1|2|3|9", "Mean", "     2.000"},
        {"Arithmetic mean (Col1..Col12)", {"2-4"}, "x|1,5|2.5|NA", "Mean", "     2.000"},  // 1,5 is 1.5
        // A statistic over no value (or the SD of one) is missing, as in R (issue 56; the operators wrote 0 and
        // +-9999999999): R's mean(numeric(0)) NaN, sd(5) NA, min(numeric(0)) Inf with a warning,
        // median(numeric(0)) NA, exp(mean(log(numeric(0)))) NaN. A sum of none is 0: sum(numeric(0)) 0.
        {"Arithmetic mean (Col1..Col12)", {"2-4"}, "x", "Mean", "        NA"},
        {"Arithmetic mean (Col1..Col12)", {"2-4"}, "x|NA|text|", "Mean", "        NA"},
        {"Squared Mean (Col1..Col2 : Sqrt( (Col1**2 + Col2**2 ...) / n)", {"2-4"}, "x||", "Squared-Mean", "        NA"},
        {"Standard Deviation (Col1..Col6)", {"2-4"}, "x", "SDev", "        NA"},
        {"Max (Col1..Col12 )", {"2-4"}, "x|||", "Max", "        NA"},
        {"Median (Col1..Col12)", {"2-4"}, "x|NaN||", "Median", "        NA"},
        {"Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6", {"2-4"}, "x|||", "Sum", "     0.000"},
        // R: sqrt(mean(c(3,4)^2)) = 3.535534
        {"Squared Mean (Col1..Col2 : Sqrt( (Col1**2 + Col2**2 ...) / n)",
         {"2", "3"},
         "x|3|4",
         "Squared-Mean",
         "     3.536"},
        {"Standard Deviation (Col1..Col6)", {"2-4"}, "x|1|2|3", "SDev", "     1.000"},  // R: sd(1:3) = 1
        {"Standard Deviation (Col1..Col6)", {"2-4"}, "x|1|2|4", "SDev", "     1.528"},  // R: sd(c(1,2,4)) = 1.527525
        {"Standard Deviation (Col1..Col6)", {"2-4"}, "x|5", "SDev", "        NA"},
        {"Min (Col1..Col12 )", {"2-4"}, "x|||", "Min", "        NA"},
        // Far from 0 the operands themselves: R's min(2e10, 3e10) 2e10, max(-2e10, -3e10) -2e10
        {"Min (Col1..Col12 )", {"2-3"}, "x|20000000000|30000000000", "Min", "20000000000.000"},
        {"Max (Col1..Col12 )", {"2-3"}, "x|-20000000000|-30000000000", "Max", "-20000000000.000"},
        {"Min (Col1..Col12 )", {"2-4"}, "x|3|-1|2", "Min", "    -1.000"},
        {"Max (Col1..Col12 )", {"2-4"}, "x|3|-1|2", "Max", "     3.000"},
        {"Median (Col1..Col12)", {"2-5"}, "x|5|1|3|2", "Median", "     2.500"},  // R: median(c(5,1,3,2)) = 2.5
        // R: exp(mean(log(c(1,4)))) = 2 (the negative value is left out)
        {"Geometric mean (Col1..Col12)", {"2-4"}, "x|1|4|-2", "Geo-Mean", "     2.000"},
        {"Geometric mean (Col1..Col12)", {"2-4"}, "x|0|-1", "Geo-Mean", "        NA"},
    };
    for (const Case& c : cases) {
        const tFilter F = MakeFilter({{c.op, 0, c.cols}});
        const auto out = RunTable(F, {"id", c.row});
        EXPECT_EQ(out[0], std::string("id|") + c.name) << c.op << " " << c.row;
        EXPECT_EQ(out[1], std::string(c.row) + "|" + c.result) << c.op << " " << c.row;
    }
}

TEST(ComputeLine, CentringAndNormalisation) {
    const tFilter F = MakeFilter({{"Mean center (Col1..Col12 : values to center", 0, {"2,3,4"}}});
    EXPECT_EQ(RunTable(F, {"a|b|c|d", "5|1|2|3", "5|1|x|3"}),
              (std::vector<std::string>{"a|b|c|d", "5|-1.000|0.000|1.000", "5|-1.000|x|1.000"}));
    // Without a pattern the centre is computed and nothing is written.
    const tFilter G = MakeFilter({{"Mean center (Col1..Col12 : values to center", 0, {"2"}}});
    EXPECT_EQ(RunTable(G, {"a|b", "5|1"})[1], "5|1");
    // A median of -1 (not above 0) leaves the values as they are, rewritten.
    const tFilter M = MakeFilter({{"Median normalize (Col1..Col12 : values to center", 0, {"2-4"}}});
    EXPECT_EQ(RunTable(M, {"a|b|c|d", "x|1|-1|-5"})[1], "x|1.000|-1.000|-5.000");
    const tFilter N = MakeFilter({{"Mean normalize (Col1..Col12 : values to center", 0, {"2-3"}}});
    EXPECT_EQ(RunTable(N, {"a|b|c", "x|1|3"})[1], "x|0.500|1.500");
    // Header lines take part: only their numeric cells change.
    const tFilter P = MakeFilter({{"Median center (Col1..Col12 : values to center", 0, {"2-4"}}});
    EXPECT_EQ(RunTable(P, {"a|1|b|3", "x|1|5|9"}),
              (std::vector<std::string>{"a|-1.000|b|1.000", "x|-4.000|0.000|4.000"}));
}

TEST(ComputeLine, OutlierCleanedAverage) {
    const char* op = "Average, excluding outliers (Col1..Col12 : values to average; P1=Threshold;P2=% outliers";
    struct Case {
        const char* row;
        const char* p1;
        const char* result;
    };
    const Case cases[] = {
        // mean 26.5, R: sd(c(1,2,3,100)) = 49.0068; threshold |26.5 + 49.0| = 75.5 > 73.5: nothing removed
        {"x|1|2|3|100", "1", "     26.50|     49.01|0|--"},
        // mean 28, sd 40.25, threshold 68.25 < 72: 100 goes, the rest has SD 0
        {"x|10|10|10|10|100", "1", "     10.00|      0.00|1|4,100;"},
        // 50 goes; the SD falls from 21.27 to 1.29 (R: sd(1:4) = 1.290994), above P3 = 1: "rep"
        {"x|1|2|3|4|50", "0.5", "      2.50|      1.29|-1|4,50;rep"},
        // two or three values: mean and SD only; R: sd(c(1,9)) = 5.656854
        {"x|1|9", "0", "      5.00|      5.66|0|--"},
        // one value: R's sd(7) is NA; none: mean(numeric(0)) NaN (issue 56: both were 0.00)
        {"x|7", "0", "      7.00|        NA|0|--"},
        {"x", "0", "        NA|        NA|0|--"},
    };
    for (const Case& c : cases) {
        const tFilter F = MakeFilter({{op, 0, {"2-9"}, {c.p1, "0", "0"}}});
        const auto out = RunTable(F, {"id", c.row});
        EXPECT_EQ(out[0], "id|Average|SDev|# of removed Cols|Removed Cols");
        EXPECT_EQ(out[1], std::string(c.row) + "|" + c.result) << c.row;
    }
    // P1 = 0, P2 = 100 %, P3 = 1000: 100, 10 and -1 go, one after the other, until one value is left
    // (mean 1, and R's sd(1) is NA): the removal stops there, with no "rep".
    const tFilter One = MakeFilter({{op, 0, {"2-5"}, {"0", "100", "1000"}}});
    EXPECT_EQ(RunTable(One, {"id", "x|-1|1|10|100"})[1], "x|-1|1|10|100|      1.00|        NA|3|3,100;2,10;0,-1;");
    // With a target: the outputs go into the fields from the target on that exist.
    const tFilter G = MakeFilter({{op, 3, {"2-3"}, {"1"}}});
    EXPECT_EQ(RunTable(G, {"a|b|c|d|e", "x|2|4|o|o|o", "y|1|3|o"}),
              (std::vector<std::string>{"a|b|Average|SDev|# of removed Cols", "x|2|      3.00|      1.41|0|--",
                                        "y|1|      2.00|      1.41"}));
}

TEST(ComputeLine, ZeroCleanedAverageCountsZerosLikeAnyValue) {
    const tFilter F = MakeFilter({{"Average, excluding \"0\" (Col1..Col12 : values to average", 0, {"2-5"}}});
    // Python: statistics.mean([0,2,4,0]) = 1.5, statistics.stdev([0,2,4,0]) = 1.914854; one value: R's sd(5)
    // is NA, no value: mean(numeric(0)) NaN (issue 56: both were 0.00)
    EXPECT_EQ(
        RunTable(F, {"id", "x|0|2|4|0", "y|0|0", "z|5", "w|NA"}),
        (std::vector<std::string>{"id|Average|SDev", "x|0|2|4|0|      1.50|      1.91", "y|0|0|      0.00|      0.00",
                                  "z|5|      5.00|        NA", "w|NA|        NA|        NA"}));
}

TEST(ComputeLine, DateStringToNumber) {
    const char* op = "Date-string to number";
    // R: as.numeric(as.Date("2020-02-01") - as.Date("1899-12-30")) = 43862
    const tFilter F = MakeFilter({{op, 0, {"2"}, {"dd.mm.yyyy"}}});
    EXPECT_EQ(RunTable(F, {"id|date", "x|01.02.2020", "y|", "z|1.2.20"}),
              (std::vector<std::string>{"id|date|Days", "x|01.02.2020|43862", "y||", "z|1.2.20|43862"}));
    // Month first: the source cell gets the day.month.year text.
    const tFilter G = MakeFilter({{op, 0, {"2"}, {"mm/dd/yy"}}});
    EXPECT_EQ(RunTable(G, {"id|date", "x|02/01/20", "y|12/31/99"})[1], "x|01.02.20|43862");
    EXPECT_EQ(RunTable(G, {"id|date", "y|12/31/99"})[1], "y|31.12.99|36525");  // R: 1999-12-31 is day 36525
    // Without a layout: the short date form yyyy-mm-dd (R: 2024-02-29 is day 45351); a pattern keeps the number only.
    const tFilter P = MakeFilter({{op, 0, {"2,3"}}});
    EXPECT_EQ(RunTable(P, {"a|b|c", "x|2024-02-29|29.02.2024"})[1], "x|45351|45351");
    // An unreadable date gives an empty cell and is reported once per run.
    RecordingHost Host;
    tComputeRunState State;
    const auto out = RunTable(F, {"id|date", "x|31.02.2020", "y|someday", "z|01.01.1900"}, 1, &Host, &State);
    EXPECT_EQ(out, (std::vector<std::string>{"id|date|Days", "x|31.02.2020|", "y|someday|", "z|01.01.1900|2"}));
    int reports = 0;
    for (const std::string& l : Host.Log) reports += l.find("is not a date") != std::string::npos;
    EXPECT_EQ(reports, 1);
    RunTable(F, {"id|date", "y|again"}, 1, &Host, &State);
    reports = 0;
    for (const std::string& l : Host.Log) reports += l.find("is not a date") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(ComputeLine, DateTextsDirectly) {
    std::string text;
    std::int64_t days = 0;
    EXPECT_TRUE(Compute_DateToDays("30.12.1899", "", text, days));
    EXPECT_EQ(days, 0);
    EXPECT_TRUE(Compute_DateToDays("2000-03-01", "", text, days));
    EXPECT_EQ(days, 36586);  // R: as.numeric(as.Date("2000-03-01") - as.Date("1899-12-30"))
    EXPECT_FALSE(Compute_DateToDays("29.02.1900", "", text, days));  // 1900 is no leap year
    EXPECT_FALSE(Compute_DateToDays("1.2.3.4", "dd.mm.yy", text, days));
    EXPECT_FALSE(Compute_DateToDays("2020-02-01", "yyyy-dd-mm", text, days));
    EXPECT_EQ(text, "2020.02.01");  // year first is not a layout of this operator
}

TEST(ComputeLine, ElapsedTimeIsLogged) {
    RecordingHost Host;
    const tFilter F = MakeFilter({{"Sum", 0, {"1"}}});
    RunTable(F, {"a", "1"}, 1, &Host);
    ASSERT_EQ(Host.Log.size(), 2u);
    EXPECT_NE(Host.Log[0].find("s elapsed time."), std::string::npos);
    EXPECT_EQ(Host.Log[1], "");
}

// Imputation on a later operation line fills the pattern's texts and empty
// cells of each data line; numeric cells, other columns and header lines stay.
TEST(ComputeLine, PerLineImputation) {
    struct Case {
        const char* op;
        const char* col1;
        const char* p1;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        // The mean of 1 and 3; column 1 is not in the pattern.
        {"Impute row average", "2-4", "", {"n|a|b|c", "id|1|x|3"}, {"n|a|b|c", "id|1|2.000|3"}},
        {"Impute row average", "2-4", "", {"n|a|b|c", "id|1|2|"}, {"n|a|b|c", "id|1|2|1.500"}},
        {"Impute row average", "2-4", "", {"n|a|b|c", "id|NA||NA"}, {"n|a|b|c", "id|0.000|0.000|0.000"}},
        {"Impute row average", "2-4", "", {"n|a|b|c", "id|1,5|x"}, {"n|a|b|c", "id|1,5|1.500"}},  // "," as the point
        {"Impute P1", "2..3", "7.25", {"n|a|b", "NA|x|1"}, {"n|a|b", "NA|7.250|1"}},
        {"Impute P1", "3", "7", {"n|a|b", "id|x|"}, {"n|a|b", "id|x|"}},  // no pattern: nothing happens
        // The only value of the line is the draw; a line without values gets 0.
        {"Impute random value from row",
         "2-4",
         "",
         {"n|a|b|c", "id|5|x|", "id|x|y|"},
         {"n|a|b|c", "id|5|5.000|5.000", "id|0.000|0.000|0.000"}},
    };
    for (const Case& c : cases) {
        // Line 1 (target below 0) is never applied; the imputation is line 2.
        const tFilter F = MakeFilter({{"Sum", -1, {"1"}}, {c.op, 0, {c.col1}, {c.p1}}});
        EXPECT_EQ(RunTable(F, c.in), c.out) << c.op << " " << c.col1 << " " << c.in[1];
    }
    // With two header lines the second stays as it is.
    const tFilter G = MakeFilter({{"Sum", -1, {"1"}}, {"Impute P1", 0, {"2..2"}, {"1"}}});
    EXPECT_EQ(RunTable(G, {"n|a", "h|", "x|"}, 2), (std::vector<std::string>{"n|a", "h|", "x|1.000"}));
}

TEST(ComputeLine, ProgressEveryThousandLinesAndAStopAtEveryLine) {
    RecordingHost Host;
    // Stopped at the line after the first thousand: bar 1 moved once.
    Host.StopAtLoop = 1001;
    const tFilter F = MakeFilter({{"Add constant (Col1 + P1", 0, {"1"}, {"1"}}});
    TStringList L;
    for (int i = 0; i < 2500; ++i) L.Add("1");
    tComputeRunState State;
    EXPECT_EQ(Compute_Single_File(L, "t", F, State, Host).Code, tStatusCode::Aborted);
    EXPECT_EQ(Host.MessageLoops, 1001);
    EXPECT_EQ(Host.Progress.back(), std::make_pair(1, 100));
}
