// The cell readers and the fixed-point writer against the C library's own
// conversions (strtod and snprintf), which they stand in for on every cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engines/compute/ComputeOps.h"
#include "numeric/CellValue.h"
#include "table/NumberRead.h"

using namespace lw;

namespace {

// Values checked against snprintf: every kind below many thousand times;
// half as many in the (slower) sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFormatValues = 1000000;
#else
constexpr int kFormatValues = 2000000;
#endif

// What the writer must give: printf's "%*.*f", except that a result of zeros
// only has no minus sign (and is padded to the width without it).
std::string PrintfFixed(double v, int width, int decimals) {
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s(buf, static_cast<std::size_t>(n));
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Halves at the last written digit (exact binary ties and the values just
// beside them), negatives, values rounding to zero, large and small
// exponents and arbitrary bit patterns, in every width and precision the
// interpreter writes with.
TEST(ComputeFixedFormat, EqualsSnprintfOnRandomValues) {
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const int widths[] = {0, 3, 5, 6, 8, 10, 20};
    const int decimals[] = {0, 1, 2, 3, 6};
    std::string got;
    for (int i = 0; i < kFormatValues; ++i) {
        const int d = decimals[rng() % 5];
        const int w = widths[rng() % 7];
        const double scale = std::pow(10.0, static_cast<int>(rng() % 13) - 3);  // 1e-3 .. 1e9
        double v = 0;
        // Values beyond 1e9 take the slow exact path on both sides: one in 32.
        switch (i % 32 == 31 ? 5 + (i / 32) % 3 : i % 5) {
            case 0: v = unit(rng) * scale; break;
            case 1: v = (std::round(unit(rng) * 1e6) + 0.5) / std::pow(10.0, d); break;  // near a decimal half
            case 2: v = std::round(unit(rng) * 1e6) / 64.0; break;                       // exact binary ties
            case 3: v = std::nextafter((std::round(unit(rng) * 1e5) + 0.5) / std::pow(10.0, d), 0.0); break;
            case 4: v = unit(rng) * 1e-4; break;  // rounds to zero, either sign
            case 5: v = unit(rng) * std::pow(10.0, static_cast<int>(rng() % 300) + 9); break;
            case 6: v = unit(rng) * std::pow(10.0, -static_cast<int>(rng() % 300)); break;
            default: {
                const std::uint64_t bits = rng();
                std::memcpy(&v, &bits, sizeof v);
                if (!std::isfinite(v)) v = 1.5;
                break;
            }
        }
        AssignCellFixed(got, v, w, d);
        ASSERT_EQ(got, PrintfFixed(v, w, d)) << std::hexfloat << v << " width " << w << " decimals " << d;
    }
    for (double v : {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.0625, 0.125, -0.0625, 1e9, -1e9, 999999999.9995, 1e22, 1e308,
                     -1.7976931348623157e308, 5e-324})
        for (int d : decimals) {
            AssignCellFixed(got, v, 10, d);
            EXPECT_EQ(got, PrintfFixed(v, 10, d)) << v << " " << d;
        }
    // A result that is no number is written as R writes a missing value (issue 56).
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        for (int d : decimals) {
            AssignCellFixed(got, v, 10, d);
            EXPECT_EQ(got, "        NA") << v << " " << d;
        }
}

// The Compute page's cell reader (with its fast path for short decimals)
// gives what the cell codec gives, bit for bit, on the edge forms and on
// random texts made of the characters a number may hold; a value beyond
// single precision is missing, as in the store every operator reads.
TEST(ComputeCellReader, EqualsTheCellCodec) {
    const char* edges[] = {"",
                           " ",
                           "0",
                           "-0",
                           "+0",
                           "-0.000",
                           "0,0",
                           ".",
                           ",",
                           "-.",
                           "+.",
                           "E5",
                           "e-3",
                           ".e1",
                           "5.",
                           "-5,",
                           "1.5",
                           "1,5",
                           " 1.5",
                           "  -2",
                           "+3",
                           "1e3",
                           "1E+3",
                           "2.5E-1",
                           "1e",
                           "1e+",
                           "--1",
                           "+-1",
                           "1.2.3",
                           "1,2",
                           "1,2,3",
                           "1.5 ",
                           "12abc",
                           "0x1A",
                           "inf",
                           "nan",
                           "1e999",
                           "-1e999",
                           "1e-999",
                           "4.9e-324",
                           "2.2250738585072014e-308",
                           "1.7976931348623157e308",
                           "1.7976931348623159e308",
                           "123456789012345",
                           "1234567890123456",
                           "12345678901234567890",
                           "0.000000000000001",
                           "9007199254740993",
                           "0.1",
                           "0.3",
                           "999999999999999.9",
                           "00000000000000000001.5",
                           "1.00000000000000000000000000000000001",
                           "-123.456e-7",
                           "3,14159e2"};
    auto check = [](std::string_view text) {
        double got = -7, cell = -7;
        // The cells of the Compute page are read as a number or missing,
        // with the fast path for short decimals giving the same bits.
        const bool isCell = ReadCellValue(text, cell, true) && IsSingleValue(cell);
        ASSERT_EQ(Compute_NumericValue(text, got), isCell) << '"' << text << '"';
        if (isCell) {
            EXPECT_TRUE(SameBits(got, cell)) << '"' << text << "\" " << got << " " << cell;
        }
    };
    for (const char* text : edges) check(text);
    std::mt19937 rng(5);
    const char alphabet[] = " +-.,0123456789eE";
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text.clear();
        const int length = static_cast<int>(rng() % 14);
        // Mostly digits, so that many texts are numbers.
        for (int k = 0; k < length; ++k) text += rng() % 3 ? alphabet[7 + rng() % 10] : alphabet[rng() % 17];
        check(text);
    }
}
