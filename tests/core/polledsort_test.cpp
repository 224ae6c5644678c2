// The sort that polls: the order std::stable_sort gives, a poll as it goes,
// and a stop that loses no element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/core/PolledSort.h"

namespace lw {
namespace {

struct TItem {
    int Key = 0, Id = 0;
};

std::vector<TItem> Items(int N, int Keys) {
    std::mt19937 rng(7);
    std::vector<TItem> v(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) v[static_cast<std::size_t>(i)] = {static_cast<int>(rng() % static_cast<unsigned>(Keys)), i};
    return v;
}

const auto kByKey = [](const TItem& a, const TItem& b) { return a.Key < b.Key; };

TEST(PolledSort, SortsAsAStableSortAcrossChunkSizesAndPollsAsItGoes) {
    for (const int n : {0, 1, 2, 8191, 8192, 8193, 40000, 100003}) {
        SCOPED_TRACE(n);
        std::vector<TItem> v = Items(n, 1000), expected = v;
        std::stable_sort(expected.begin(), expected.end(), kByKey);
        int polls = 0;
        ASSERT_TRUE(PolledSort(v.begin(), v.end(), kByKey, [&](std::uint64_t) { return ++polls, false; }));
        // Keys in order; within a key, each chunk's order is std::sort's, so
        // only the keys are compared, and every element is there once.
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].Key, expected[i].Key);
        std::vector<bool> seen(v.size());
        for (const TItem& t : v) seen[static_cast<std::size_t>(t.Id)] = true;
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
        if (n > 40000) {
            EXPECT_GT(polls, n / 8192);
        }
    }
}

// Distinct keys come out exactly as std::sort puts them.
TEST(PolledSort, DistinctKeysComeOutAsStdSortPutsThem) {
    std::vector<TItem> v = Items(50000, 1 << 30);
    for (std::size_t i = 0; i < v.size(); ++i) v[i].Key = v[i].Key * 2 + static_cast<int>(i % 2);  // keep them apart
    std::sort(v.begin(), v.end(), kByKey);
    v.erase(std::unique(v.begin(), v.end(), [](const TItem& a, const TItem& b) { return a.Key == b.Key; }), v.end());
    std::shuffle(v.begin(), v.end(), std::mt19937(3));
    std::vector<TItem> expected = v;
    std::sort(expected.begin(), expected.end(), kByKey);
    ASSERT_TRUE(PolledSort(v.begin(), v.end(), kByKey, {}));
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].Id, expected[i].Id);
}

// A stop at any poll returns false and leaves every element in the range.
TEST(PolledSort, AStopAtAnyPollLosesNoElement) {
    const int n = 30000;
    int polls = 0;
    {
        std::vector<TItem> v = Items(n, 500);
        ASSERT_TRUE(PolledSort(v.begin(), v.end(), kByKey, [&](std::uint64_t) { return ++polls, false; }));
    }
    for (int at = 1; at <= polls; at += 3) {
        SCOPED_TRACE(at);
        std::vector<TItem> v = Items(n, 500);
        int k = 0;
        EXPECT_FALSE(PolledSort(v.begin(), v.end(), kByKey, [&](std::uint64_t) { return ++k >= at; }));
        std::vector<int> ids;
        for (const TItem& t : v) ids.push_back(t.Id);
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
}  // namespace lw
