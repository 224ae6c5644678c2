// Tests of the parameter readers: the plain reader with "." as the point,
// the filters' parameters with "," or ".", and the whole-number reader.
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
    // A filter's parameter: a decimal comma too; anything else is 0.
    const std::pair<const char*, double> parameters[] = {
        {"-0.5", -0.5}, {"-0,5", -0.5}, {" 2,5 ", 2.5}, {"1e999", 0}, {"NA", 0}, {"", 0}};
    for (const auto& [text, value] : parameters) EXPECT_DOUBLE_EQ(ParameterNumberOrZero(text), value) << text;
    // The leading number of a text: what comes after it does not count.
    const std::pair<const char*, double> leading[] = {
        {"12abc", 12}, {" +4.5;x", 4.5}, {"-2e1 ", -20}, {"1,5", 1}, {"abc", 0}, {"", 0}, {"  ", 0}};
    for (const auto& [text, value] : leading) EXPECT_DOUBLE_EQ(LeadingNumberDot(text), value) << text;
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
