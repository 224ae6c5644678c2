// The scatter plot's transforms, thresholds, marks, ratio stream, axis
// histogram, search and cluster tool.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "services/Progress.h"
#include "services/fLogwin.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Shell.h"
#include "viewers/MCA.h"
#include "viewers/ScatFiles.h"
#include "viewers/ScatTools.h"

namespace lw {
namespace {

// Test data for the plain plot operations: set 0 holds flag words, set 1 the X values and set 2
// the Y values. Spots count from 1, so element i of a test vector is spot i + 1 in the sets.
struct Plot : tScatterPlotData {
    // The length of x decides the allocation and the loop, so y and a non-empty f need at least as
    // many elements. Leaving f out gives each spot the flag word 0.
    void Load(const std::vector<float>& x, const std::vector<float>& y, std::vector<float> f = {}) {
        if (f.empty()) f.assign(x.size(), 0.0f);
        AllocData(isize(x));
        AllocComments(isize(x));
        for (int i = 1; i <= isize(x); ++i) {
            Data[1].Values[i] = x[ix(i - 1)];
            Data[2].Values[i] = y[ix(i - 1)];
            Data[0].Values[i] = f[ix(i - 1)];
        }
        // DP is the number of spots in a set, and Of reads exactly that many, so it has to be set
        // before a result is read back.
        for (int s = 0; s <= 2; ++s) Data[ix(s)].DP = isize(x);
        Data[0].Name = "Flags";
        Data[1].Name = "X";
        Data[2].Name = "Y";
    }
    // Copies Values[1] to Values[DP] and leaves out element 0, so index 0 of the result is spot 1.
    std::vector<float> Of(int set) const {
        return std::vector<float>(Data[ix(set)].Values + 1, Data[ix(set)].Values + 1 + Data[ix(set)].DP);
    }
};

// Mode 1 is log2, mode 2 the square root and mode 3 the cube root. The -4 in Y must become 0 in
// each of them, even though a cube root of -4 exists.
TEST(ScatTools, Transforms) {
    struct Case {
        int mode;
        std::vector<float> x, y;
    };
    // python3 -c "print(8**0.5, 0.5**0.5, 8**(1/3), 0.5**(1/3))"
    const Case cases[] = {
        {1, {3, -1, 0}, {-1, 0, 0}}, {2, {2.828427f, 0, 0}, {0.707107f, 0, 0}}, {3, {2, 0, 0}, {0.793701f, 0, 0}}};
    for (const Case& c : cases) {
        Plot p;
        p.Load({8, 0.5f, 0}, {0.5f, -4, 0});
        // Has to be asked before the transform, while the 0 and the -4 are still in the data.
        EXPECT_TRUE(HasNonPositive(p));
        ScatterTransform(p, c.mode);
        const std::vector<float> x = p.Of(1), y = p.Of(2);
        // Mode 1: log2 8 = 3, log2 0.5 = -1; the non-positive values become 0.
        for (int i = 0; i < 3; ++i) {
            if (c.mode == 1) {
                const float wantX[] = {3, -1, 0}, wantY[] = {-1, 0, 0};
                EXPECT_NEAR(x[ix(i)], wantX[i], 1e-6);
                EXPECT_NEAR(y[ix(i)], wantY[i], 1e-6);
            } else {
                // The second X value is 0.5: its square root is 0.707107 and its cube root
                // 0.793701.
                const float wantX[] = {c.x[0], c.mode == 2 ? 0.707107f : 0.793701f, 0};
                const float wantY[] = {c.y[0], 0, 0};
                EXPECT_NEAR(x[ix(i)], wantX[i], 1e-5);
                EXPECT_NEAR(y[ix(i)], wantY[i], 1e-5);
            }
        }
    }
    Plot p;
    p.Load({8, 0.5f}, {0.5f, 4});
    ScatterTransform(p, 1);
    // The limits must belong to the new values: X was 8 and 0.5, so the range is now 3 down to -1.
    EXPECT_FLOAT_EQ(p.Data[1].Max, 3);
    EXPECT_FLOAT_EQ(p.Data[1].Min, -1);
}

TEST(ScatTools, RatioFormsKeepNonPositiveRatiosAndFlagWords) {
    Plot p;
    // Ratios 4, 0, none (y 0), 0.25 and -0.5; flag words the user's own.
    p.Load({4, 0, 6, 1, -2}, {1, 5, 0, 4, 4}, {0, 4, float(1 << 16), 0, 0x8000});
    ScatterRatioTransform(p, false);
    // X becomes the product of the channels: 4*1, 0*5, 6*0, 1*4 and -2*4. The negative product is
    // kept as it is.
    EXPECT_EQ(p.Of(1), (std::vector<float>{4, 0, 0, 4, -8}));
    // log2 4 = 2, ratio 0 stays 0, no ratio gives 0, log2 0.25 = -2, -0.5 stays.
    EXPECT_EQ(p.Of(2), (std::vector<float>{2, 0, 0, -2, -0.5f}));
    EXPECT_EQ(p.Of(0), (std::vector<float>{0, 4, float(1 << 16), 0, 0x8000}));
    EXPECT_FLOAT_EQ(p.Data[1].Max, 4);
    EXPECT_FLOAT_EQ(p.Data[1].Min, -8);
    EXPECT_FLOAT_EQ(p.Data[2].Max, 2);
    EXPECT_FLOAT_EQ(p.Data[2].Min, -2);
    // Y already holds log2 values, so its axis turns linear, while X holds plain products and
    // keeps a log axis.
    EXPECT_TRUE(p.LinLog[1]);
    EXPECT_FALSE(p.LinLog[2]);
    EXPECT_FALSE(p.SymmetricScaling);
    // Ratio / Rip: linear axes, X by rank, spots reordered by intensity.
    Plot q;
    // The products are 4, 1 and 16 and the ratios 4, 1 and 1/8 * 2 = 0.25 on the log2 side 2, 0
    // and -2. Sorting by product puts spot 2 first, and its Y value and comment "s2" must move
    // with it.
    q.Load({4, 1, 2}, {1, 1, 8});
    for (int i = 1; i <= 3; ++i) q.Comments[i].Assign("s" + std::to_string(i));
    ScatterRatioTransform(q, true);
    EXPECT_EQ(q.Of(1), (std::vector<float>{1, 4, 16}));
    EXPECT_EQ(q.Of(2), (std::vector<float>{0, 2, -2}));
    EXPECT_EQ(q.Comments[1].Str(), "s2");
    EXPECT_TRUE(q.Rip[1]);
    EXPECT_FALSE(q.LinLog[1] || q.LinLog[2]);
}

// Each channel is sorted by itself, so afterwards a position no longer holds the two values of one
// original spot.
TEST(ScatTools, QuantilePlotSortsEachChannel) {
    Plot p;
    p.Load({3, 1, 2}, {10, 30, 20}, {1, 0, 0});
    ScatterQuantilePlot(p);
    EXPECT_EQ(p.Of(1), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(p.Of(2), (std::vector<float>{10, 20, 30}));
    // The X value 3 that came with this flag is now at position 3, yet the flag is still at
    // position 1.
    EXPECT_FLOAT_EQ(p.Data[0].Values[1], 1);  // flags stay with their positions
}

TEST(ScatTools, FlagSpots) {
    struct Case {
        int mode;
        std::uint32_t want;
    };
    // The new word replaces the old one completely: bit 0, which selected the spot, is gone in
    // each of the three results. 0xF0000000 has only four significant bits, so a float holds it
    // exactly.
    const Case cases[] = {{1, 0x8000u}, {2, 0xF0000000u}, {0, 0}};
    for (const Case& c : cases) {
        Plot p;
        p.Load({1, 2}, {1, 2}, {1, 4});
        Flag_Spots(p, c.mode);
        EXPECT_EQ(FlagWord(p.Data[0].Values[1]), c.want) << c.mode;
        EXPECT_EQ(FlagWord(p.Data[0].Values[2]), 4u);  // not selected: unchanged
    }
}

TEST(ScatTools, RatioThresholdingMarksTheOutlier) {
    Plot p;
    std::vector<float> x, y;
    // Odd spots get y = 1.05x and even spots y = 0.95x, so the ratios scatter closely around 1
    // over a wide range of intensities.
    for (int i = 1; i <= 60; ++i) {
        x.push_back(float(100 * i));
        y.push_back(float(100 * i) * (i % 2 ? 1.05f : 0.95f));
    }
    // Index 29 is spot 30: x = 3000 and y = 150, a ratio of 20 among neighbours near 1.
    y[29] = x[29] / 20;  // one strongly regulated spot
    p.Load(x, y);
    p.Data[0].Values[5] = 1;  // an old mark is cleared
    Ratio_Thresholding(p, 20, 2);
    // Each spot is compared, so both a missed outlier and an extra mark fail, and the stale mark
    // on spot 5 must be gone.
    for (int s = 1; s <= 60; ++s) EXPECT_EQ(FlagWord(p.Data[0].Values[s]) & 1u, s == 30 ? 1u : 0u) << s;
}

// Takes the class name of the ratio view, which is enough for StreamRatios to accept it as the
// receiver, and keeps each message in order of arrival.
class RecordingView : public TForm {
public:
    explicit RecordingView(TComponent* o) : TForm(o) { SetClassName("TBrindle_RatioView"); }
    std::vector<std::pair<int, int>> got;
    void InternalMessage(int code, int arg) override { got.emplace_back(code, arg); }
};

TEST(ScatTools, RatioStreamToARatioView) {
    Application.ResetForTest();
    Plot p;
    // Spot 2 has a zero channel, spot 3 belongs to a hidden group.
    p.Load({4, 0, 6, 3}, {2, 5, 3, 4}, {0, 0, 2, 0});
    p.ViewControl[1] = false;
    int skipped = 0;
    const std::vector<float> r = ShownRatios(p, skipped);
    // Plain ratios, not logarithms: 4/2 = 2 and 3/4 = 0.75.
    EXPECT_EQ(r, (std::vector<float>{2, 0.75f}));
    // Only the spot with the zero channel counts as skipped; the hidden one is left out without
    // being counted.
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(StreamRatios(r));  // no ratio view
    RecordingView* v = CreateForm<RecordingView>(nullptr);
    ASSERT_TRUE(StreamRatios(r));
    // A message argument carries 16 bits of the float, so each ratio travels as two messages, 102
    // with the upper half and 103 with the lower. The ratio 2 is 0x40000000 and arrives as 0x4000
    // and 0; 0.75 is 0x3F400000 and arrives as 0x3F40 and 0.
    const std::uint32_t b = std::bit_cast<std::uint32_t>(0.75f);
    const std::vector<std::pair<int, int>> want = {
        {100, 1}, {101, 2}, {102, 0x4000}, {103, 0}, {102, int(b >> 16)}, {103, int(b & 0xFFFF)},
        {104, 1}, {109, 0}, {0, 0}};
    // Comparing the whole list also checks the order and that nothing else was sent.
    EXPECT_EQ(v->got, want);
    Application.ResetForTest();
}

TEST(ScatTools, AxisHistogramReadsTheShownAxisAndItsOwnLength) {
    Plot p;
    p.Load({8, 2, 0.5f}, {4, 16, 1});
    // Y now has two values while X keeps three, so the 1 at the end of Y must not show up in its
    // histogram.
    p.Data[2].DP = 2;
    // Index 1 is X and index 2 is Y: X is read as log2, giving 3, 1 and -1, and Y as it stands.
    p.ShownLog = {false, true, false};
    EXPECT_EQ(AxisHistogramValues(p, 1), (std::vector<float>{3, 1, -1}));
    EXPECT_EQ(AxisHistogramValues(p, 2), (std::vector<float>{4, 16}));
    LogToStdErr = false;
    Application.ResetForTest();
    TBrindle_MCA* m = OpenAxisHistogram(p, 1, nullptr);
    ASSERT_NE(m, nullptr);
    // LastSet is the index of the set just added. The reference points into the analyzer's own
    // data, so it must not be used after the reset below.
    const tMCASingle_Data& d = m->MCA_Data.Sets[ix(m->MCA_Data.LastSet)];
    EXPECT_EQ(d.DP, 3);
    EXPECT_EQ(d.Channels, 129);
    EXPECT_EQ(d.Name, "X");
    // The analyzer received the shown values: the largest is log2 8 = 3, not 8.
    EXPECT_FLOAT_EQ(d.Max, 3);
    Application.ResetForTest();
    LogToStdErr = true;
}

TEST(ScatTools, FindIgnoresCase) {
    Plot p;
    p.Load({1, 2, 3}, {1, 2, 3});
    p.Comments[1].Assign("Actin beta");
    p.Comments[2].Assign("tubulin");
    p.Comments[3].Assign("ACTIN-like");
    std::vector<int> found;
    // The return value is the number of hits, the vector gets their spot numbers in ascending
    // order, and bit 0 is set in the flag word of each hit.
    EXPECT_EQ(FindSpots(p, "aCTin", &found), 2);
    EXPECT_EQ(found, (std::vector<int>{1, 3}));
    EXPECT_EQ(FlagWord(p.Data[0].Values[3]) & 1u, 1u);
    EXPECT_EQ(FlagWord(p.Data[0].Values[2]) & 1u, 0u);
}

TEST(ScatTools, ClusterToolRunsByAbsolutePathWithArguments) {
    ClearShellRequests();
    // An empty name and a command line are both refused, as neither is an absolute path.
    EXPECT_FALSE(RunClusterTool("", "/tmp/in.txt"));
    EXPECT_FALSE(RunClusterTool("cluster; rm -rf /", "/tmp/in.txt"));
    // The path is one element of the argument list, so its blank needs no quoting and cannot split
    // it in two.
    EXPECT_EQ(ClusterToolArgs("/data/a b.txt"),
              (std::vector<std::string>{"/infile1=/data/a b.txt", "/pastecolumn", "/sortcond=last"}));
    // Without a display the start is recorded as a request that can be read back here, so the
    // accepted case is tried only then.
    if (IsHeadless()) {
        EXPECT_TRUE(RunClusterTool("/opt/cluster/bin/cluster", "/data/a b.txt"));
        // One request in all: the two refused calls above left none.
        ASSERT_EQ(ShellRequests().size(), 1u);
        EXPECT_EQ(ShellRequests()[0].Program, "/opt/cluster/bin/cluster");
        EXPECT_EQ(ShellRequests()[0].Args, ClusterToolArgs("/data/a b.txt"));
    }
    ClearShellRequests();
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST(ScatTools, DynamicThresholdingMarksAnOutlyingY) {
    Plot p;
    std::vector<float> x, y;
    // 2,000 spots: windows of 20 spots.
    for (int i = 1; i <= 2000; ++i) {
        x.push_back(100);
        y.push_back(i % 2 ? 101.0f : 99.0f);
    }
    // Index 999 is spot 1000, which would otherwise have 99.
    y[999] = 400;
    p.Load(x, y);
    // The counter runs on over all tests, so only its growth during this call says anything.
    const int windows = tNormProgressWindow::OpenedInAll();
    DynamicDataThresholding(p);
    EXPECT_EQ(tNormProgressWindow::OpenedInAll(), windows + 1);  // "Normalizing" while it runs
    EXPECT_EQ(FlagWord(p.Data[0].Values[1000]) & 1u, 1u);
    // Counting over all spots shows that the neighbours sharing a window with the outlier were not
    // marked too.
    int marked = 0;
    for (int s = 1; s <= 2000; ++s) marked += int(FlagWord(p.Data[0].Values[s]) & 1u);
    EXPECT_EQ(marked, 1);
}

TEST(ScatTools, RatioIntensityThenWriteBackMarksOnlyTheUsersMarkedSpots) {
    lwtest::TempDir dir;
    lwtest::TempDir::Write(dir / "t.txt",
                           "ID\tX\tY\tF\r\na\t4\t1\t-\r\nb\t0\t5\t-\r\nc\t6\t0\t-\r\nd\t-2\t4\t-\r\n"
                           "e\t2\t2\t-\r\n");
    Plot p;
    // Flag words: none, group 2, quality 1, none, low quality (bit 15).
    p.Load({4, 0, 6, -2, 2}, {1, 5, 0, 4, 2}, {0, 4, float(1 << 16), 0, 0x8000});
    p.SetSourceLines({2, 3, 4, 5, 6});
    p.TargetFileName = dir / "t.txt";
    // Columns count from 1: column 2 is X, 3 is Y and 4 is the flag column F.
    p.TargetColumn1 = 2;
    p.TargetColumn2 = 3;
    p.FlagColumn = 4;
    ScatterRatioTransform(p, false);
    EXPECT_EQ(p.Of(0), (std::vector<float>{0, 4, float(1 << 16), 0, 0x8000}));
    ASSERT_TRUE(WriteBackTarget(p).Ok());
    // X = x*y, Y = log2(x/y) or the non-positive ratio itself (0 without one);
    // only spot e, marked low quality, gets "M".
    EXPECT_EQ(lwtest::TempDir::Read(dir / "t.txt"),
              "ID\tX\tY\tF\r\na\t4.00\t2.00\t-\r\nb\t0.00\t0.00\t-\r\nc\t0.00\t0.00\t-\r\n"
              "d\t-8.00\t-0.50\t-\r\ne\t4.00\t0.00\tM\r\n");
}

}  // namespace
}  // namespace lw
