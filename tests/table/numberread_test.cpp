// Tests of the number readers: the plain reader with "." as the point, the
// numeric-cell reader with "," or ".", and the whole-number reader.
#include "table/NumberRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lw {
namespace {

using Strings = std::vector<std::string>;

TEST(NumberRead, PlainConversionAndNumericCells) {
    struct Case {
        const char* Text;
        bool IsNumber;
        double Value;
    };
    const Case Cases[] = {
        {"12", true, 12},    {" -3.5 ", true, -3.5}, {"+4", true, 4},   {"1e3", true, 1000}, {"2.5E-1", true, 0.25},
        {".5", true, 0.5},   {"5.", true, 5},        {"", false, 0},    {"  ", false, 0},    {"abc", false, 0},
        {"12abc", false, 0}, {"1,5", false, 0},      {"-", false, 0},   {".", false, 0},     {"1e", false, 0},
        {"1e999", false, 0}, {"inf", false, 0},      {"nan", false, 0}, {"0x10", false, 0},  {"1 2", false, 0},
    };
    for (const Case& C : Cases) {
        double V = -777;
        EXPECT_EQ(ReadNumberDot(C.Text, V), C.IsNumber) << C.Text;
        if (C.IsNumber) {
            EXPECT_DOUBLE_EQ(V, C.Value) << C.Text;
        }
        EXPECT_DOUBLE_EQ(NumberDotOrZero(C.Text), C.IsNumber ? C.Value : 0.0) << C.Text;
    }
    // Numeric cells: "," is the point; forms without digits are 0.
    EXPECT_DOUBLE_EQ(NumberCommaOrDotValue("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(NumberCommaOrDotValue("  -2.25e1"), -22.5);
    EXPECT_DOUBLE_EQ(NumberCommaOrDotValue("."), 0.0);
    EXPECT_DOUBLE_EQ(NumberCommaOrDotValue("E5"), 0.0);
    EXPECT_DOUBLE_EQ(NumberCommaOrDotValue("+7"), 7.0);
    // The leading number of a text: what comes after it does not count.
    const std::pair<const char*, double> leading[] = {
        {"12abc", 12}, {" +4.5;x", 4.5}, {"-2e1 ", -20}, {"1,5", 1}, {"abc", 0}, {"", 0}, {"  ", 0}};
    for (const auto& [text, value] : leading) EXPECT_DOUBLE_EQ(LeadingNumberDot(text), value) << text;
}

TEST(NumberRead, OnePassCellReaderAgreesWithIsNumericText) {
    const Strings Fixed = {"0.1",
                           "1,25",
                           "-0.001",
                           "  +3.5e2",
                           "123456789012345",
                           "1234567890123456789012",
                           "0.30000000000000004",
                           "1e22",
                           "1e23",
                           "1e-22",
                           "9.999e-300",
                           ".",
                           "E5",
                           "-.e3",
                           "1.",
                           ",5",
                           "1e",
                           "1e+",
                           " ",
                           "",
                           "1 ",
                           "1.2.3",
                           "--1",
                           "1e5.5",
                           "00000000000000000000012.5"};
    std::mt19937 Rng(7);
    const char Alphabet[] = "0123456789.,eE+- ";
    Strings Cases = Fixed;
    for (int i = 0; i < 20000; ++i) {
        std::string T;
        const int Len = 1 + static_cast<int>(Rng() % 12);
        for (int k = 0; k < Len; ++k) T += Alphabet[Rng() % (sizeof(Alphabet) - 1)];
        Cases.push_back(T);
    }
    for (const std::string& T : Cases) {
        double V = -1;
        const bool Is = ReadNumberCommaOrDot(T, V);
        ASSERT_EQ(Is, IsNumericText(T)) << "'" << T << "'";
        if (Is) {
            const double Ref = NumberCommaOrDotValue(T);
            EXPECT_TRUE(V == Ref || (std::isnan(V) && std::isnan(Ref))) << "'" << T << "' " << V << " " << Ref;
        }
    }
}

// The plain reader's short path gives the correctly rounded value of a full
// conversion (strtod) for decimals of every length.
TEST(NumberRead, PlainReaderEqualsFullConversion) {
    std::mt19937 Rng(5);
    for (int i = 0; i < 200000; ++i) {
        std::string T = Rng() % 2 ? "-" : "";
        const int Whole = static_cast<int>(Rng() % 10), Decimals = static_cast<int>(Rng() % 12);
        for (int k = 0; k < Whole; ++k) T += static_cast<char>('0' + Rng() % 10);
        if (Decimals > 0 || Whole == 0) T += '.';
        for (int k = 0; k < Decimals || (Whole == 0 && k == 0); ++k) T += static_cast<char>('0' + Rng() % 10);
        double V = -1;
        ASSERT_TRUE(ReadNumberDot(T, V)) << T;
        const double Ref = std::strtod(T.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&V, &Ref, sizeof V), 0) << T;
        double C = -1;
        ASSERT_TRUE(ReadNumberCommaOrDot(T, C)) << T;
        ASSERT_EQ(std::memcmp(&C, &Ref, sizeof C), 0) << T;
    }
}

TEST(NumberRead, WholeNumbers) {
    struct Case {
        const char* Text;
        bool IsNumber;  // ReadWholeNumber
        int OrZero;     // WholeNumberOrZero (blanks around removed first)
    };
    const Case Cases[] = {
        {"42", true, 42},
        {"+7", true, 7},
        {"-3", true, -3},
        {"0", true, 0},
        {"", false, 0},
        {"+", false, 0},
        {" 5", false, 5},
        {"5 ", false, 5},
        {"5x", false, 0},
        {"1.5", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"  ", false, 0},
    };
    for (const Case& C : Cases) {
        int V = -777;
        EXPECT_EQ(ReadWholeNumber(C.Text, V), C.IsNumber) << C.Text;
        if (C.IsNumber) {
            EXPECT_EQ(V, C.OrZero) << C.Text;
        } else {
            EXPECT_EQ(V, -777) << C.Text;  // left as it was
        }
        EXPECT_EQ(WholeNumberOrZero(C.Text), C.OrZero) << C.Text;
    }
}

}  // namespace
}  // namespace lw
