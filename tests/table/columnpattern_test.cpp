/*
 * Checks the parser that turns a column pattern text into a selection table, an active flag and a
 * returned number. Fixed cases cover the written forms, random repeated patterns are compared with
 * a brute-force walk, and extreme numbers check that the work stays bounded. Selected turns a
 * table into an ascending list of column numbers, which Range and Join build for the expected
 * side. One test goes through the overload without output arguments, which leaves its outcome in
 * globals.
 */
#include "table/ColumnPattern.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace lw {
namespace {

// Columns count from 1, so entry 0 is skipped.
std::vector<int> Selected(const tColumnSelection& s) {
    std::vector<int> out;
    for (int c = 1; c <= ColumnSelectionSize; ++c)
        if (s[c]) out.push_back(c);
    return out;
}

// Gives an empty list when b is below a.
std::vector<int> Range(int a, int b) {
    std::vector<int> out;
    for (int c = a; c <= b; ++c) out.push_back(c);
    return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// For the list form and "all", result is the lowest selected column, or 0 if none is. The repeated
// form gives 0 even when it selects columns. A pattern can be active with nothing selected, as
// "7-5" is.
struct PatternCase {
    std::string text;
    int result;
    bool active;
    std::vector<int> columns;
};

TEST(ColumnPattern, FormsSelectTheirColumns) {
    // The repeated form reads start:offsets:step:count. "5:0,1:10:2" starts at 5 and then at 15,
    // and adds offsets 0 and 1 to each, giving 5, 6, 15 and 16.
    const std::vector<PatternCase> cases = {
        // list form
        {"2,4,7..14", 2, true, Join({{2, 4}, Range(7, 14)})},
        {"9,3", 3, true, {3, 9}},
        {"3+", 3, true, Range(3, 9999)},
        {"7-5", 0, true, {}},
        {"0..3", 1, true, Range(1, 3)},
        {"2-4", 2, true, Range(2, 4)},
        {"2, 4 ,6", 2, true, {2, 4, 6}},
        {"12,", 12, true, {12}},
        {"9998..20000", 9998, true, {9998, 9999}},
        {"10000,99999999999", 0, true, {}},
        {"x,,5", 5, true, {5}},
        {"-5", 0, true, {}},
        // repeated form
        {"5:0,1:10:2", 0, true, {5, 6, 15, 16}},
        {"5:0,4..7:20:3", 0, true, Join({{5}, Range(9, 12), {25}, Range(29, 32), {45}, Range(49, 52)})},
        {"1:0-1:5:2", 0, true, {1, 2, 6, 7}},
        {"0:0,1:1:1", 0, true, {1}},
        {"3:0:0:5", 0, true, {3}},
        {"20:0:-5:3", 0, true, {10, 15, 20}},
        {"5:0,1", 0, true, {}},
        {"9990:0..3:5:4", 0, true, Join({Range(9990, 9993), Range(9995, 9998)})},
        // "all" and texts that are no pattern
        {"all", 1, true, Range(1, 9999)},
        {"12", 0, false, {}},
        {"", 0, false, {}},
        {"All", 0, false, {}},
        {"abc", 0, false, {}},
    };
    for (const auto& c : cases) {
        tColumnSelection sel;
        sel.fill(1);  // every entry must be reset first
        // Starts as the opposite of the expected value, so a parser that leaves the flag untouched
        // fails.
        bool active = !c.active;
        EXPECT_EQ(ParseColumnPattern(c.text, sel, active), c.result) << c.text;
        EXPECT_EQ(active, c.active) << c.text;
        EXPECT_EQ(Selected(sel), c.columns) << c.text;
    }
}

TEST(ColumnPattern, GlobalSelectionHoldsTheLastPattern) {
    EXPECT_EQ(ParseColumnPattern("2,4"), 2);
    EXPECT_TRUE(ColumnSelectionActive);
    EXPECT_EQ(Selected(ColumnSelection), (std::vector<int>{2, 4}));
    // A lone number is no pattern, and it must also clear the 2 and 4 left by the call before.
    EXPECT_EQ(ParseColumnPattern("7"), 0);
    EXPECT_FALSE(ColumnSelectionActive);
    EXPECT_TRUE(Selected(ColumnSelection).empty());
}

// The repeated form visits only the intervals that can reach the column
// range; compare it with a plain walk over every repetition.
TEST(ColumnPattern, RepeatedFormMatchesPlainWalk) {
    // The fixed seed repeats the same engine sequence on each run.
    std::mt19937 gen(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    for (int round = 0; round < 400; ++round) {
        // Every third round scales the start up to 12000 either way, so that whole patterns can
        // begin outside columns 1 to 9999.
        const int start = pick(-60, 60) * (round % 3 == 0 ? 200 : 1);
        const int step = pick(-40, 40) * (round % 4 == 0 ? 300 : 1);
        const int count = pick(0, 60);
        std::string list;
        std::vector<std::pair<int, int>> items;
        for (int n = pick(1, 3); n > 0; --n) {
            // The end may fall up to two below the start; such a reversed span selects nothing in
            // the walk below.
            int a = pick(0, 30), b = a + pick(-2, 30);
            if (pick(0, 2) == 0) b = a;
            items.push_back({a, b});
            if (!list.empty()) list += ",";
            list += a == b ? std::to_string(a) : std::to_string(a) + (pick(0, 1) ? ".." : "-") + std::to_string(b);
        }
        const std::string text =
            std::to_string(start) + ":" + list + ":" + std::to_string(step) + ":" + std::to_string(count);
        // Repetitions may overlap; the set drops duplicates and sorts, matching the order Selected
        // returns.
        std::set<int> expected;
        long long s = start;
        for (int k = 0; k < count; ++k, s += step)
            for (auto [a, b] : items)
                for (long long c = s + a; c <= s + b; ++c)
                    if (c >= 1 && c <= 9999) expected.insert(static_cast<int>(c));
        tColumnSelection sel;
        bool active = false;
        EXPECT_EQ(ParseColumnPattern(text, sel, active), 0) << text;
        EXPECT_TRUE(active);
        EXPECT_EQ(Selected(sel), std::vector<int>(expected.begin(), expected.end())) << text;
    }
}

// Counts, steps and ranges far beyond the column range end at once.
TEST(ColumnPattern, HugeRepetitionsAreBounded) {
    tColumnSelection sel;
    bool active = false;
    ParseColumnPattern("1:0:1:2147483647", sel, active);
    EXPECT_EQ(Selected(sel), Range(1, 9999));
    // Column 2 is reached only after 715827883 steps of 3, so walking from the start would be
    // slow.
    ParseColumnPattern("-2147483647:0:3:999999999999", sel, active);
    EXPECT_EQ(Selected(sel).size(), 3333u);  // every third column from 2 on: 2, 5, ..., 9998
    EXPECT_EQ(Selected(sel).front(), 2);
    // The first repetition alone covers every column, though its end, 1 + 2147483647, does not fit
    // in a 32-bit int.
    ParseColumnPattern("1:0..2147483647:-1:2147483647", sel, active);
    EXPECT_EQ(Selected(sel), Range(1, 9999));
    ParseColumnPattern("2147483647:0:2147483647:2147483647", sel, active);
    EXPECT_TRUE(Selected(sel).empty());
    ParseColumnPattern("1..2147483647", sel, active);
    EXPECT_EQ(Selected(sel), Range(1, 9999));
}

}  // namespace
}  // namespace lw
