// A cell is a number or missing, whatever R or a spreadsheet wrote into it.
#include "numeric/CellValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lw {
namespace {

// Runs each text through both readers: ReadCellValue reports success by its return value and hands
// the number back through v, while CellValueOrMissing folds a failure into a missing value. The
// two must agree on which cells are numbers.
TEST(CellValue, NumbersAndMissingCells) {
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    // Range is judged on the finished value, not on the exponent as written: 0.001e311 is 1e308
    // and is read, 0.01e311 is 1e309 and is refused. Too small a value is still a number: 1e-320
    // survives as a denormal, and 12345e-330 becomes 0.
    const Case cases[] = {
        {"12", true, 12},         {" -3.5 ", true, -3.5},     {"+2.5E-1", true, 0.25},
        {"1e-320", true, 1e-320}, {"1e-400", true, 0},        {"7.", true, 7},
        {".5", true, 0.5},        {"1e308", true, 1e308},     {"\t4\r", true, 4},
        {"", false, 0},           {"   ", false, 0},          {"NA", false, 0},
        {"NaN", false, 0},        {"nan", false, 0},          {"Inf", false, 0},
        {"-Inf", false, 0},       {"inf", false, 0},          {"infinity", false, 0},
        {"1e309", false, 0},      {"-1e400", false, 0},       {"abc", false, 0},
        {"12abc", false, 0},      {"0x1p3", false, 0},        {"1,5", false, 0},
        {"\"3\"", false, 0},      {"-", false, 0},            {".", false, 0},
        {"1e", false, 0},         {"\x1b", false, 0},     {"0.0001e-400", true, 0},
        {"12345e-330", true, 0},  {"0.01e311", false, 0},   {"0.001e311", true, 1e308},   {"000.5e-400", true, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a read that returns true without writing v fails the comparison
        // below.
        double v = -99;
        EXPECT_EQ(ReadCellValue(c.text, v), c.number) << "'" << c.text << "'";
        // For refused text only the return value is checked; what v then holds is left open.
        if (c.number) {
            EXPECT_EQ(v, c.value) << "'" << c.text << "'";
        }
        const double m = CellValueOrMissing(c.text);
        EXPECT_EQ(IsMissingValue(m), !c.number) << "'" << c.text << "'";
    }
}

TEST(CellValue, DecimalCommaWhereThePageReadsOne) {
    double v = 0;
    // The third argument admits the comma as decimal mark; without it the table above refuses
    // "1,5".
    EXPECT_TRUE(ReadCellValue("-0,5", v, true));
    EXPECT_EQ(v, -0.5);
    EXPECT_TRUE(ReadCellValue("+1,25e1", v, true));
    EXPECT_EQ(v, 12.5);
    // A second comma refuses the whole cell; it is neither skipped as a group separator nor cut to
    // 1.2.
    EXPECT_FALSE(ReadCellValue("1,2,3", v, true));
}

TEST(CellValue, ASinglePrecisionStoreTakesOnlyWhatFitsIt) {
    float f = 0;
    EXPECT_TRUE(ReadCellValueFloat("3e38", f));
    EXPECT_FLOAT_EQ(f, 3e38f);
    // 1e39 is an ordinary double but exceeds the largest float, about 3.4e38, so narrowing it
    // would give an infinity.
    EXPECT_FALSE(ReadCellValueFloat("1e39", f));
    EXPECT_FALSE(ReadCellValueFloat("-1e39", f));
    EXPECT_TRUE(IsMissingValue(CellValueFloatOrMissing("1e39")));
    EXPECT_TRUE(IsMissingValue(ToFloatOrMissing(1e39)));
    EXPECT_TRUE(IsMissingValue(ToFloatOrMissing(-INFINITY)));
    EXPECT_EQ(ToFloatOrMissing(2.5), 2.5f);
}

// What printf writes for a number (C's "%8.3f", "%g", "%-6.1f"), and "NA"
// in the cell's width for a missing one, never "nan" or "inf".
TEST(CellValue, AWrittenCellIsPrintfsTextOrNAInItsWidth) {
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%8.3f", 2.5, "   2.500"},   {"%8.3f", nan, "      NA"}, {"%8.3f", -inf, "      NA"},
        {"%-6.1f|", nan, "NA    |"}, {"\t%.2e", inf, "\tNA"},     {"%g", 1e-5, "1e-05"},
        {"%g", nan, "NA"},             {"%5.1f%%", nan, "   NA%"},
    };
    // NA takes the conversion's width and alignment but not its precision: "%8.3f" gives six
    // blanks and NA. Text around the conversion stays, and "%%" still becomes one percent sign.
    for (const Case& c : cases) EXPECT_EQ(FormatCell(c.format, c.value), c.text) << c.format;
    EXPECT_EQ(FormatCellFixed(-0.0004, 6, 3), " 0.000");  // no "-0.000"
    EXPECT_EQ(FormatCellFixed(nan, 6, 3), "    NA");
    EXPECT_EQ(FormatCellInt(-inf), "NA");
    // The double sum is slightly above 0.3, so printing all 17 significant digits would show the
    // rounding error.
    EXPECT_EQ(FormatCellGeneral(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatCellGeneral(nan, 15, 4), "  NA");
    // sprintf("%.2E", 0.0123) in R gives "1.23E-02": the design's form has
    // three exponent digits.
    EXPECT_EQ(FormatCellScientific(0.0123, 10), " 1.23E-002");
    // The width counts the whole text: eight blanks and NA here, one blank before the nine
    // characters of 1.23E-002 above.
    EXPECT_EQ(FormatCellScientific(nan, 10), "        NA");
}

// A cell compared with a word: R's write.table quotes text ("p"), which is
// the word p; other cells are compared as they stand.
TEST(CellValue, ACellReadAsAWord) {
    struct Case {
        const char* cell;
        const char* word;
        bool ignoreCase, same;
    };
    // Just one enclosing pair of quotes comes off, and both must be the cell's outermost
    // characters: a lone quote stays, and a leading blank keeps the pair in place. Ignoring case
    // does not make É equal é.
    const Case cases[] = {
        {"P", "P", false, true},        {"\"P\"", "P", false, true},    {"\"p\"", "P", false, false},
        {"\"p\"", "P", true, true},     {"\"\"", "", false, true},      {"\"", "\"", false, true},
        {"\"P", "P", false, false},     {"P\"", "P", false, false},     {" \"P\"", "P", false, false},
        {"\"\"P\"\"", "\"P\"", false, true}, {"Pass", "P", false, false}, {"\u00c9", "\u00e9", true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CellIsWord(c.cell, c.word, c.ignoreCase), c.same) << c.cell << " " << c.word;
    EXPECT_EQ(CellWord("\"1000_at\""), "1000_at");
    EXPECT_EQ(CellWord("1000_at"), "1000_at");
}

}  // namespace
}  // namespace lw
