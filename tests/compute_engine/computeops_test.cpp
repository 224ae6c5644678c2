// Operator list, operator codes, the check of a loaded set-up, number
// reading and the number formats.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <set>

#include "engines/compute/ComputeOps.h"
#include "table/SettingsFiles.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Index.h"

using namespace lw;

TEST(ComputeOperatorCodes, ListHas80EntriesAndEveryOperatorYieldsACode) {
    const auto& list = Compute_OperatorList();
    ASSERT_EQ(list.size(), 80u);
    EXPECT_EQ(list[0], "----- Basic Arithmetics -----");
    EXPECT_EQ(list[19], " ");
    EXPECT_EQ(list[77], "");
    EXPECT_EQ(list[79], "Date-string to number");
    int operators = 0, headings = 0, separators = 0;
    std::set<int> codes;
    for (const std::string& e : list) {
        const int code = Compute_OperatorCode(e);
        if (e.rfind("-----", 0) == 0) {
            ++headings;
            EXPECT_EQ(code, 0) << e;
        } else if (e.empty() || e == " ") {
            ++separators;
            EXPECT_EQ(code, 0) << '"' << e << '"';
        } else {
            ++operators;
            EXPECT_NE(code, 0) << e;
            EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice: " << e;
        }
    }
    EXPECT_EQ(operators, 61);
    EXPECT_EQ(headings, 10);
    EXPECT_EQ(separators, 9);
}

TEST(ComputeOperatorCodes, OrderOfTheTestsDecides) {
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"exp2(col1) :  inverse from log2(col1)", 35},  // log2(col1) stands in it, not at the start
        {"log2(col1) :  log base 2 from data in colum1", 11},
        {"Subtract column (Col1 - Col2 - Col2...)", 26},  // "- Col2", not "-Col1"
        {"sum (Col1 + Col2)", 0},
        {"Sum (Col1 + Col2)", 4},
        {"Median normalize and Ratio", 7},  // "Ratio" anywhere wins
        {"Ratio Col1/Col1 :  Col1 / Col2", 7},
        {"Squared Mean (Col1..Col2 : Sqrt( (Col1**2 + Col2**2 ...) / n)", 13},
        {"Squared mean", 13},
        {"Replica averaging", 18},
        {"Replicate averaging", 18},
        {"Multi column replica averaging", 19},
        {"Multi column replicate averaging", 19},
        {"Constant (Col1 = P1; P1 number or text", 1},
        {"Add constant (Col1 + P1", 2},  // before "Constant"
        {"Divide constant (Col1 * P1", 40},
        {"Replace string in whole line (P1=Find, P2=Replace)", 108},
        {"Replace string (in Col1, P1=Find, P2=Replace)", 102},
        {"Replace substring in whole line (P1=Find, P2=Replace)", 107},
        {"Replace substring (in Col1, P1=Find, P2=Replace)", 103},
        {"Median (Col1..Col12)", 24},
        {"Median center (Col1..Col12 : values to center", 29},
        {"Mean normalize (Col1..Col12 : values to center", 31},
        {"Median normalize (Col1..Col12 : values to center", 30},
        {"Average, excluding \"0\" (Col1..Col12 : values to average", 17},
        {"SAM", 322},
        {"Floor", 39},
        {"  Round", 0},  // a literal "at the start" must start the text
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Compute_OperatorCode(c.text), c.code) << c.text;
}

TEST(ComputeOperatorCodes, FileEnginesAndBuiltLineCodes) {
    for (int code : {301, 302, 303, 304, 320, 321, 322, 331}) {
        EXPECT_TRUE(Compute_IsFileEngineCode(code)) << code;
        EXPECT_FALSE(Compute_LineCodeBuilt(code, 1)) << code;
    }
    // On later lines the engines' codes name no operation; 301, 302 and 304 impute line by line.
    for (int code : {301, 302, 303, 304, 320, 321, 322, 331}) EXPECT_TRUE(Compute_LineCodeBuilt(code, 2)) << code;
    for (int code : {0, 1, 2, 4, 15, 17, 22, 28, 34, 36, 39, 40, 21, 60, 101, 111, 201, 202, 332, 18, 19, 41, 32})
        EXPECT_TRUE(Compute_LineCodeBuilt(code, 1)) << code;
}

TEST(ComputeNumbers, ReadingCellsAndParameters) {
    struct Case {
        const char* text;
        bool numeric;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},     {"  -2", true, -2},  {"+3", true, 3},     {"1,5", true, 1.5}, {"1e3", true, 1000},
        {"2.5E-1", true, 0.25}, {".5", true, 0.5},   {"5.", true, 5},     {"1.5 ", true, 1.5},
        {"", false, 0},         {"-", false, 0},     {"12abc", false, 0}, {"0x1A", false, 0},
        {"inf", false, 0},      {"1,2,3", false, 0}, {"new", false, 0},
        // Missing, as R reads them (issue 56): no digits, NA, NaN, infinities, beyond the double range.
        {".", false, 0},        {"E5", false, 0},    {"NA", false, 0},    {"NaN", false, 0},  {"-Inf", false, 0},
        {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(Compute_NumericValue(c.text, v), c.numeric) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_DOUBLE_EQ(Compute_ReadValue(c.text), c.value) << c.text;
    }
    EXPECT_EQ(Compute_ReadWholeNumber(" 3 "), 3);
    EXPECT_EQ(Compute_ReadWholeNumber("-2"), -2);
    EXPECT_EQ(Compute_ReadWholeNumber("new"), 0);
    EXPECT_EQ(Compute_ReadWholeNumber("2.5"), 0);
    EXPECT_EQ(Compute_ReadWholeNumber("99999999999"), 2147483647);
    EXPECT_EQ(Compute_RoundToInt(2.5), 2);
    EXPECT_EQ(Compute_RoundToInt(3.5), 4);
    EXPECT_EQ(Compute_RoundToInt(-0.5), 0);
}

TEST(ComputeNumbers, FixedWidthFormats) {
    EXPECT_EQ(FormatCellFixed(2.5, 10, 3), "     2.500");
    EXPECT_EQ(FormatCellFixed(-1234.5678, 10, 3), " -1234.568");
    EXPECT_EQ(FormatCellFixed(9999999999.0, 10, 3), "9999999999.000");  // never cut
    EXPECT_EQ(FormatCellFixed(26.5, 10, 2), "     26.50");
    EXPECT_EQ(FormatCellFixed(1.0005, 0, 3), "1.000");  // the binary value lies below the half
    EXPECT_EQ(FormatCellFixed(0.0625, 0, 3), "0.062");  // an exact half goes to the even digit
    EXPECT_EQ(FormatCellFixed(-0.0004, 10, 3), "     0.000");
    EXPECT_EQ(FormatCellFixed(-0.0, 0, 3), "0.000");
    EXPECT_EQ(FormatCellInt(-3.0), "-3");
    EXPECT_EQ(FormatCellInt(-0.0), "0");
    EXPECT_EQ(FormatCellInt(1e20), "100000000000000000000");
    EXPECT_EQ(FormatCellGeneral(100.0), "100");
    EXPECT_EQ(FormatCellGeneral(0.1), "0.1");
    const std::string huge = FormatCellFixed(1e305, 0, 3);  // no buffer cut-off
    EXPECT_GE(huge.size(), 309u);
    EXPECT_EQ(huge.substr(huge.size() - 4), ".000");
}

// Probabilities: three significant digits, "E", the sign and at least three
// exponent digits, right-aligned, never cut; ties on the exact binary value
// to the even neighbour.
TEST(ComputeNumbers, ScientificFormat) {
    const struct {
        double value;
        int width;
        const char* text;
    } cases[] = {
        {0.0123, 10, " 1.23E-002"},  {0.05, 10, " 5.00E-002"},     {123456.0, 10, " 1.23E+005"},
        {0.0, 10, " 0.00E+000"},     {1.5e-100, 10, " 1.50E-100"}, {1.125, 10, " 1.12E+000"},   // 1.125 is a tie
        {-2.5e-7, 10, "-2.50E-007"}, {1e-300, 9, "1.00E-300"},     {-1e-300, 9, "-1.00E-300"},  // never cut
        {0.0123, 9, "1.23E-002"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCellScientific(c.value, c.width), c.text) << c.value;
}

// The fast path of the fixed format against the exact conversion of the
// standard library, on random values, values near and at halves, and large ones.
TEST(ComputeNumbers, FixedFormatMatchesTheExactConversion) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto exact = [](double v, int d) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
        std::string s(buf, r.ptr);
        if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
        return s;
    };
    int checked = 0;
    for (int i = 0; i < 50000; ++i) {
        const double scale = std::pow(10.0, static_cast<int>(rng() % 13) - 3);  // 1e-3 .. 1e9
        std::vector<double> values = {unit(rng) * scale, std::round(unit(rng) * 1e6) / 1000.0 + 0.0005,
                                      std::round(unit(rng) * 1e4) / 8.0, std::round(unit(rng) * 1e7) / 100.0 + 0.005};
        for (double v : values)
            for (int d : {0, 2, 3, 6}) {
                ASSERT_EQ(FormatCellFixed(v, 0, d), exact(v, d)) << std::hexfloat << v << " " << d;
                ++checked;
            }
    }
    EXPECT_EQ(checked, 800000);
}

// A set-up the page saved with its headings and a blank separator loads
// back as it was saved; the headings do nothing.
TEST(ComputeSetupCheck, HeadingsAndSeparatorsOfTheListLoad) {
    lwtest::TempDir dir;
    const std::string file = dir / "h.LW_CPF";
    const auto& list = Compute_OperatorList();
    tFilter saved;
    FilterTable_Clear(saved);
    const std::vector<std::string> ops = {list[0], list[19], list[26], "log2(col1) :  log base 2 from data in colum1"};
    for (int i = 1; i <= isize(ops); ++i) {
        saved.Line[ix(i)].Operator = ops[ix(i - 1)];
        saved.Line[ix(i)].Int2 = 4;
        saved.Line[ix(i)].ColN(1) = i == 4 ? "2" : "";
    }
    saved.FilterNumber = isize(ops);
    ASSERT_TRUE(FilterTable_SaveToFile(saved, file));
    tFilter loaded;
    ASSERT_TRUE(FilterTable_LoadFromFile(loaded, file));
    EXPECT_TRUE(Compute_CheckSetup(loaded, file)) << Compute_CheckSetup(loaded, file).Text;
    ASSERT_EQ(loaded.FilterNumber, 4);
    EXPECT_EQ(loaded.Line[1].Operator, list[0]);
    EXPECT_EQ(Compute_OperatorCode(loaded.Line[1].Operator), 0);
    EXPECT_EQ(loaded.Line[4].ColN(1), "2");
}

// Every cut of examples/netlog2.LW_CPF that ends inside its last section is
// either refused, naming the file, or holds the whole set-up (a cut that
// only lost the final line end); none runs a part of an operation.
TEST(ComputeSetupCheck, EveryCutInsideTheLastSectionIsRefusedOrWhole) {
    lwtest::TempDir dir;
    const std::string good = lwtest::TempDir::Read(std::string(LW_SOURCE_DIR) + "/examples/netlog2.LW_CPF");
    const std::string file = dir / "s.LW_CPF";
    lwtest::TempDir::Write(file, good);
    tFilter whole;
    ASSERT_TRUE(FilterTable_LoadFromFile(whole, file));
    ASSERT_TRUE(Compute_CheckSetup(whole, file));
    int refused = 0, kept = 0;
    for (std::size_t cut = good.find("[Filter 4]"); cut < good.size(); ++cut) {
        lwtest::TempDir::Write(file, good.substr(0, cut));
        tFilter f;
        FilterTable_Clear(f);
        (void)FilterTable_LoadFromFile(f, file);
        const tStatus s = Compute_CheckSetup(f, file);
        if (!s) {
            ++refused;
            EXPECT_NE(s.Text.find("Settings file " + file), std::string::npos) << s.Text;
            continue;
        }
        ++kept;
        EXPECT_EQ(f.FilterNumber, whole.FilterNumber) << cut;
        for (int i = 1; i <= whole.FilterNumber; ++i) {
            EXPECT_EQ(f.Line[ix(i)].Operator, whole.Line[ix(i)].Operator) << "cut at " << cut << ", line " << i;
            for (int k = 1; k <= 12; ++k) EXPECT_EQ(f.Line[ix(i)].ColN(k), whole.Line[ix(i)].ColN(k)) << cut;
            EXPECT_EQ(f.Line[ix(i)].Int2, whole.Line[ix(i)].Int2) << cut;
        }
    }
    EXPECT_GT(refused, 60);
    EXPECT_LE(kept, 2);  // "Col1=6" without its line end, or without its LF
}
