// The multi channel analyzer's data buffer: slots, histograms, copies,
// cumulative sums and median ratios.
#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

#include "services/fLogwin.h"
#include "toolkit/windows/Dialogs.h"
#include "viewers/MCAData.h"

namespace {

using lw::tMCA_Data;

// 1-based values (element 0 unused).
std::vector<float> Values(std::initializer_list<float> v) {
    std::vector<float> out{0.0f};
    out.insert(out.end(), v);
    return out;
}

class MCADataTest : public ::testing::Test {
protected:
    void SetUp() override {
        lw::MCA_Init(buf);
        lw::LogToStdErr = false;
        lw::ClearShownBoxes();
        lw::SetBoxEcho(false);
    }
    void TearDown() override { lw::LogToStdErr = true; }
    std::vector<unsigned> Bins(int slot, int upTo) const {
        const auto& h = buf.Sets[static_cast<std::size_t>(slot)].Histo;
        return std::vector<unsigned>(h.begin(), h.begin() + upTo + 1);
    }
    tMCA_Data buf;
};

TEST_F(MCADataTest, AddSortsTheValuesAndBinsMinToMaxWithHalvesToEven) {
    std::vector<float> v = Values({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    const int slot = lw::MCA_AddDataSet(buf, 0, 10, v.data(), "Pasted", 9, false, 1);
    ASSERT_EQ(slot, 1);
    const auto& s = buf.Sets[1];
    EXPECT_EQ(buf.LastSet, 1);
    EXPECT_EQ(s.TotCount, 10);
    EXPECT_FLOAT_EQ(s.Min, 1);
    EXPECT_FLOAT_EQ(s.Max, 10);
    EXPECT_FALSE(s.Diff);
    EXPECT_FLOAT_EQ(s.HMin, 1);
    EXPECT_FLOAT_EQ(s.HMax, 10);
    // Width 9 / 10: 1 in bin 0 (not shown), 10 lands in 10 and is counted in 9.
    EXPECT_EQ(Bins(1, 9), (std::vector<unsigned>{1, 1, 1, 1, 1, 0, 1, 1, 1, 2}));
    EXPECT_EQ(s.Maxcount, 2);
    EXPECT_FLOAT_EQ(s.Mean, 5.5f);
    EXPECT_FLOAT_EQ(s.Median, 5.5f);
    for (int i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(s.Data[static_cast<std::size_t>(i)], static_cast<float>(i));
    ASSERT_NE(lw::LogWindow, nullptr);
    EXPECT_EQ(lw::LogWindow->Memo.Lines[lw::LogWindow->Memo.Lines.Count() - 1],
              "Data set 1 Min=        1.000: Max=       10.000");
}

TEST_F(MCADataTest, RangeRules) {
    struct Case {
        std::vector<float> Data;
        int Mode;
        bool ForceDiffClear;
        float HMin, HMax;
    };
    const Case cases[] = {
        {Values({-2, 3, 8}), 1, false, -8, 8},  // a negative value: symmetric about 0
        {Values({-2, 3, 8}), 4, false, -8, 8},
        {Values({2, 3, 8}), 4, false, 2, 8},   // all positive: Min..Max
        {Values({-2, 3, 8}), 4, true, -8, 8},  // Diff never set, values straddle 0: symmetric
    };
    for (const Case& c : cases) {
        lw::MCA_Init(buf);
        std::vector<float> d = c.Data;
        ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 3, d.data(), "x", 10, false, c.Mode), 1);
        if (c.ForceDiffClear) {
            buf.Sets[1].Diff = false;
            lw::MCA_BuildHistogram(buf, 1, 10, false, c.Mode);
        }
        EXPECT_FLOAT_EQ(buf.Sets[1].HMin, c.HMin) << c.Mode;
        EXPECT_FLOAT_EQ(buf.Sets[1].HMax, c.HMax) << c.Mode;
    }
    // Mode 3 keeps the range the caller set.
    buf.Sets[1].HMin = -1;
    buf.Sets[1].HMax = 1;
    lw::MCA_BuildHistogram(buf, 1, 10, false, 3);
    EXPECT_FLOAT_EQ(buf.Sets[1].HMin, -1);
    EXPECT_EQ(buf.Sets[1].HistoMode, 3);
}

TEST_F(MCADataTest, TheTwentyFirstSetFindsNoSlot) {
    std::vector<float> v = Values({1, 2, 3});
    for (int i = 1; i <= 20; ++i) ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 3, v.data(), "s", 8, false, 1), i);
    EXPECT_EQ(lw::MCA_AddDataSet(buf, 0, 3, v.data(), "one more", 8, false, 1), 0);
    EXPECT_EQ(buf.ErrorText, "No additional Data Buffer available");
    EXPECT_EQ(buf.ErrorCode, -1);
    EXPECT_EQ(buf.LastSet, 20);
    ASSERT_EQ(lw::ShownBoxes().size(), 1u);
    EXPECT_EQ(lw::ShownBoxes()[0].Caption, "Brindlecore - Multi Channel Analyzer");
    // Silent: the same failure without a box.
    buf.Silent = true;
    EXPECT_EQ(lw::MCA_FindFreeSlot(buf, 0, 3, "x"), -1);
    EXPECT_EQ(lw::ShownBoxes().size(), 1u);
    // After FreeAll the slots fill from 1 again.
    lw::MCA_FreeAll(buf);
    EXPECT_EQ(lw::MCA_AddDataSet(buf, 0, 3, v.data(), "again", 8, false, 1), 1);
}

TEST_F(MCADataTest, SoundEdges) {
    // Constant data: one full channel, no division by zero.
    std::vector<float> same(101, 4.0f);
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 100, same.data(), "same", 9, false, 1), 1);
    EXPECT_EQ(buf.Sets[1].Maxcount, 100);
    EXPECT_EQ(buf.Sets[1].Histo[5], 100u);
    // Counts above 65,535 do not wrap.
    std::vector<float> many(70001, 1.0f);
    many[70000] = 2.0f;
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 70000, many.data(), "many", 4, false, 1), 2);
    EXPECT_EQ(buf.Sets[2].Histo[0], 69999u);
    lw::MCA_CumulativeSums(buf, 2);
    EXPECT_EQ(buf.Sets[2].Histo[4], 1u);  // bin 0 is not part of the sums
    // No values: nothing is added and the slot stays free and empty.
    EXPECT_EQ(lw::MCA_AddDataSet(buf, 0, 0, same.data(), "none", 9, false, 1), 0);
    EXPECT_EQ(buf.Sets[3].DP, 0);
    EXPECT_TRUE(buf.Sets[3].Data.empty());
    // Channel counts are bounded; below 1 gives 64.
    lw::MCA_BuildHistogram(buf, 1, 500000, false, 1);
    EXPECT_EQ(buf.Sets[1].Channels, lw::MCA_MaxChannels);
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 100, same.data(), "default", 0, false, 1), 3);
    EXPECT_EQ(buf.Sets[3].Channels, 64);
}

// Values that are not finite numbers have no channel: they are left out of
// the set, its range, its statistics and its histogram, and counted.
TEST_F(MCADataTest, ValuesThatAreNoFiniteNumbersAreLeftOut) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> v = Values({5, inf, 1, nan, 7, -inf, 3});
    int leftOut = -1;
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 7, v.data(), "Pasted", 10, false, 1, &leftOut), 1);
    EXPECT_EQ(leftOut, 3);
    const auto& s = buf.Sets[1];
    EXPECT_EQ(s.DP, 4);
    EXPECT_EQ(s.TotCount, 4);
    EXPECT_EQ(s.Min, 1);
    EXPECT_EQ(s.Max, 7);
    EXPECT_EQ(s.Mean, 4);    // mean(c(5, 1, 7, 3))
    EXPECT_EQ(s.Median, 4);  // median(c(5, 1, 7, 3))
    const std::vector<unsigned> bins = Bins(1, 10);
    EXPECT_EQ(std::accumulate(bins.begin(), bins.end(), 0u), 4u);
    // Nothing but non-finite values: no set.
    std::vector<float> none = Values({nan, inf});
    EXPECT_EQ(lw::MCA_AddDataSet(buf, 0, 2, none.data(), "none", 10, false, 1, &leftOut), 0);
    EXPECT_EQ(leftOut, 2);
    EXPECT_EQ(buf.Sets[2].DP, 0);
    // A range that is no finite number (set by hand) bins every value in the
    // middle channel; one too wide for single precision still bins.
    buf.Sets[1].HMin = -inf;
    buf.Sets[1].HMax = 5;
    lw::MCA_BuildHistogram(buf, 1, 10, false, 3);
    EXPECT_EQ(buf.Sets[1].Histo[5], 4u);
    std::vector<float> wide = Values({-3e38f, 0, 3e38f});
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 3, wide.data(), "wide", 4, false, 1), 2);
    EXPECT_EQ(Bins(2, 4), (std::vector<unsigned>{1, 0, 1, 0, 1}));
}

TEST_F(MCADataTest, CumulativeSumsEndWithTheShownCount) {
    std::vector<float> v = Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 10, v.data(), "c", 9, false, 1), 1);
    lw::MCA_CumulativeSums(buf, 1);
    EXPECT_EQ(Bins(1, 9), (std::vector<unsigned>{1, 1, 2, 3, 4, 4, 5, 6, 7, 9}));
    EXPECT_EQ(buf.Sets[1].Maxcount, 9);
}

TEST_F(MCADataTest, MedianRatiosAndCopies) {
    std::vector<float> v = Values({0, 1, 2, 4, 8});
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 5, v.data(), "m", 9, false, 1), 1);
    EXPECT_FLOAT_EQ(buf.Sets[1].Median, 2);
    lw::MCA_CopySet(buf, 1, 2);
    EXPECT_EQ(buf.Sets[2].Name, "m");
    EXPECT_EQ(buf.Sets[2].DP, 5);
    EXPECT_EQ(buf.LastSet, 1);  // CopySet leaves LastSet
    lw::MCA_MedianRatio(buf, 2, 1);
    const auto& d = buf.Sets[2].Data;
    EXPECT_EQ(std::vector<float>(d.begin() + 1, d.begin() + 6), (std::vector<float>{-100, -1, 0, 1, 3}));
    EXPECT_FLOAT_EQ(buf.Sets[1].Data[5], 8);  // the source is untouched

    tMCA_Data other;
    lw::MCA_Init(other);
    lw::MCA_CopySetTo(other, 0, buf.Sets[1]);  // slot 0: nothing
    EXPECT_EQ(other.Sets[1].DP, 0);
    lw::MCA_CopySetTo(other, 4, buf.Sets[1]);
    EXPECT_EQ(other.LastSet, 4);
    EXPECT_EQ(other.Sets[4].DP, 5);
    EXPECT_EQ(other.Sets[4].HistoMode, 0);
    EXPECT_EQ(other.Sets[4].Histo, buf.Sets[1].Histo);

    // A median of 0 changes nothing.
    std::vector<float> z = Values({-1, 0, 1});
    ASSERT_EQ(lw::MCA_AddDataSet(buf, 0, 3, z.data(), "z", 9, false, 1), 3);
    lw::MCA_MedianRatio(buf, 3, 1);
    EXPECT_FLOAT_EQ(buf.Sets[3].Data[1], -1);
}

}  // namespace
