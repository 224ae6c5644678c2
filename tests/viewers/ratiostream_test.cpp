// The scatter plot's ratio stream arrives in a ratio view as the values sent.
#include <gtest/gtest.h>

#include "toolkit/windows/Dialogs.h"
#include "viewers/RatView.h"
#include "viewers/ScatTools.h"

namespace {

TEST(RatioStream, TheScatterPlotsRatiosArriveInTheRatioView) {
    lw::Application.ResetForTest();
    lw::SetBoxEcho(false);
    auto* view = lw::CreateForm<lw::TBrindle_RatioView>(nullptr);
    view->Show();
    const std::vector<float> ratios = {0.5f, 1.0f, 2.0f, 4.25f, 0.125f};
    ASSERT_TRUE(lw::StreamRatios(ratios));
    const lw::tRatioDataSet& set = view->D.Data[1];
    ASSERT_TRUE(set.Valid);
    ASSERT_EQ(set.Count, 5);
    // The view keeps log2 ratios (its rule: positive data are ratios).
    const float expected[] = {-1.0f, 0.0f, 1.0f, 2.0874628f, -3.0f};  // log2(c(0.5,1,2,4.25,0.125)) in R
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(set.Values[static_cast<std::size_t>(i)], expected[i - 1], 1e-5) << i;
    lw::Application.ResetForTest();
}

}  // namespace
