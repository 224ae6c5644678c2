// Tests of the viewer's transform, filter and histogram commands with their
// questions answered by a scripted parameter dialog and scripted boxes.
#include "profileviewer/ProfCommands.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {
namespace {

// Runs the viewer's menu handlers on a real form without a user and checks the chart points, log
// lines and boxes they leave. A test adds series, queues its replies with Answer for parameter
// dialogs and PushAnswer for boxes, then calls the handler. The replies must be queued first,
// because the dialogs open and close inside the handler's call. Captions and shown boxes
// accumulate over a test, so checks look at the last entry or at an exact count.
struct ViewerCommands : lwtest::WindowsTest {
    TProfileViewer* v = nullptr;
    std::vector<std::string> captions;  // of the parameter dialogs shown
    void SetUp() override {
        WindowsTest::SetUp();
        v = Application.CreateForm<TProfileViewer>();
    }
    void TearDown() override {
        // The driver set by Answer captures this fixture, so it is removed before the fixture
        // goes.
        ClearModalDrivers();
        WindowsTest::TearDown();
    }
    void Add(std::vector<float> y) {
        // Get_Line takes its values from index 1, so a filler goes in at index 0: Add({1, 2})
        // passes {0, 1, 2} with last index 2 and gives the points 1 and 2.
        y.insert(y.begin(), 0.0f);
        v->Get_Line(0, int(y.size()) - 1, y, "P");
    }
    std::vector<double> Y(int I) const {
        std::vector<double> y;
        for (const auto& p : v->Chart1->Series(I).Points) y.push_back(p.Y);
        return y;
    }
    // The next parameter dialogs answer OK with these rows (nullopt: the
    // proposed text stays), one list per dialog.
    void Answer(std::vector<std::vector<std::optional<std::string>>> dialogs) {
        // The driver outlives this call, so it shares ownership of the queue; a copy of the driver
        // would still draw from the same list.
        auto queue = std::make_shared<decltype(dialogs)>(std::move(dialogs));
        SetModalDriver("TfParameterDialog", [this, queue](TForm& f) {
            auto& d = static_cast<TfParameterDialog&>(f);
            captions.push_back(d.Caption);
            if (queue->empty()) return int(mrCancel);
            // Copied, not referenced, because the erase below destroys the front element.
            const auto rows = queue->front();
            queue->erase(queue->begin());
            // Edits count from 1, so rows[0] fills Edits[1]. A list shorter than the dialog leaves
            // the remaining proposals as they are.
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i]) d.Edits[i + 1]->Text = *rows[i];
            // The click accepts the dialog, so the driver itself returns no result.
            d.Button_OK.Click();
            return int(mrNone);
        });
    }
};

TEST_F(ViewerCommands, DeleteAsksForTheSeries) {
    for (float k : {1.0f, 2.0f, 3.0f}) Add({k});
    Answer({{std::string("1,3")}});
    TransformMenuClick(*v, 10100);
    ASSERT_EQ(v->Chart1->SeriesCount(), 1);
    // Series numbers in the dialog count from 1; with 1 and 3 gone, the former second series moves
    // to index 0.
    EXPECT_EQ(Y(0), (std::vector<double>{2}));
    EXPECT_EQ(captions, (std::vector<std::string>{"VEXO - Profile Viewer - Select series to process"}));
    EXPECT_EQ(v->LogLines.back(), "Delete series - Series: 1,3; Paramter: query");
    // Cancelled (no answer left): nothing changes, no log line.
    const auto lines = v->LogLines.size();
    TransformMenuClick(*v, 10100);
    EXPECT_EQ(v->Chart1->SeriesCount(), 1);
    EXPECT_EQ(v->LogLines.size(), lines);
}

TEST_F(ViewerCommands, TheSeriesQuestionProposesByCode) {
    Add({1, 2});
    std::vector<std::string> proposed;
    // Records the proposed text and cancels, so both commands can be asked without altering the
    // data.
    SetModalDriver("TfParameterDialog", [&proposed](TForm& f) {
        proposed.push_back(static_cast<TfParameterDialog&>(f).Edits[1]->Text);
        return int(mrCancel);
    });
    TransformMenuClick(*v, 10100);
    TransformMenuClick(*v, 1);
    EXPECT_EQ(proposed, (std::vector<std::string>{"selected", "all"}));
    EXPECT_EQ(Y(0), (std::vector<double>{1, 2}));
}

TEST_F(ViewerCommands, ConstantsAndLogTransformsFromTheMenu) {
    Add({1, 2});
    Add({0, 4});
    // The first list serves the multiplication and keeps its proposed series; the second limits
    // the log transform to series 2.
    Answer({{std::nullopt}, {std::string("2")}});
    PushAnswer(TBoxAnswer::Input("3"));  // "Define mulitplier"
    TransformMenuClick(*v, 20);
    EXPECT_EQ(Y(0), (std::vector<double>{3, 6}));
    EXPECT_EQ(ShownBoxes().back().Caption, "Profile viewer");
    EXPECT_EQ(Y(1), (std::vector<double>{0, 12}));
    TransformMenuClick(*v, 2);  // log2 of series 2 only; 0 becomes log2 of 1e-7
    EXPECT_NEAR(Y(1)[0], -23.2534966, 1e-5);
    EXPECT_NEAR(Y(1)[1], 3.5849625, 1e-6);
    EXPECT_EQ(Y(0), (std::vector<double>{3, 6}));
    // A cancelled constant changes nothing.
    Answer({{std::nullopt}});
    // The series dialog is accepted here; the cancel comes from the box asking for the constant.
    PushAnswer(TBoxAnswer::Cancel());
    TransformMenuClick(*v, 21);
    EXPECT_EQ(Y(0), (std::vector<double>{3, 6}));
}

TEST_F(ViewerCommands, TruncateBinarizeAndDensityDialogs) {
    Add({4, 12, 10});
    Answer({{std::nullopt, std::string("10"), std::string("10")}});
    Transform_TruncateClick(*v);
    EXPECT_EQ(Y(0), (std::vector<double>{4, 10, 10}));

    Add({7, 0, 3});
    Answer({{std::string("2"), std::string("5"), std::string("1")}});
    Transform_BinarizeClick(*v);
    // With thresholds 5 and 1, 7 becomes 1 and 0 becomes -1, while 3 lies between them and stays.
    EXPECT_EQ(Y(1), (std::vector<double>{1, -1, 3}));
    Answer({{std::string("1")}});  // both thresholds 0: the sign
    Transform_BinarizeClick(*v);
    EXPECT_EQ(Y(0), (std::vector<double>{1, 1, 1}));

    Add({0, 1, 2, 0, 5});
    Answer({{std::string("3"), std::string("1"), std::string("3")}});
    Transform_DensityClick(*v);
    EXPECT_EQ(Y(2), (std::vector<double>{2, 2, 0, 0, 0}));
    EXPECT_EQ(captions.back(), "Profile viewer - Density");
}

TEST_F(ViewerCommands, FilterMenu) {
    Add({3, 6, 9});
    Answer({{std::nullopt, std::string("1")}});  // below 2: nothing
    Util_Process(*v, 3);
    EXPECT_EQ(Y(0), (std::vector<double>{3, 6, 9}));
    Answer({{std::nullopt, std::nullopt}});  // width 3
    Util_Process(*v, 3);
    // The end values are repeated beyond the edges: (3 + 3 + 6) / 3 = 4 and (6 + 9 + 9) / 3 = 8.
    EXPECT_EQ(Y(0), (std::vector<double>{4, 6, 8}));
    EXPECT_EQ(captions.back(), "VEXO - smooth data");
    Answer({{std::nullopt, std::string("5,0")}});  // sigma 0 is refused
    Util_Process(*v, 40);
    EXPECT_EQ(Y(0), (std::vector<double>{4, 6, 8}));
    EXPECT_EQ(ShownBoxes().back().Caption, "VEXO -Gauss filter - ");
}

TEST_F(ViewerCommands, HistogramCommand) {
    Add({1, 2, 3});
    Answer({{std::nullopt, std::nullopt, std::nullopt, std::string("1")}});
    Edit_Transform_HistogramClick(*v);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Too few channels !!");
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO - Build histogram");
    Answer({{std::nullopt, std::nullopt, std::nullopt, std::string("2")}});
    Edit_Transform_HistogramClick(*v);
    // C channels give C + 1 bars, both bounds included: 3 give 4.
    EXPECT_EQ(v->Chart1->Series(0).Count(), 4);  // C raised to 3
    EXPECT_EQ(v->Chart1->Series(0).Kind, TSeriesKind::Bar);
}

TEST_F(ViewerCommands, ViewToggles) {
    Add({1});
    Add({2});
    // One reply for two calls: the second finds none and takes the default.
    PushAnswer(TBoxAnswer::Input("40"));
    ransparencyAreacharts1Click(*v);
    EXPECT_EQ(v->Chart1->Series(1).Transparency, 40);
    ransparencyAreacharts1Click(*v);  // the default "0.25": 0.25 %, held as 0
    EXPECT_EQ(v->Chart1->Series(0).Transparency, 0);
    // The caller holds the check state; each click flips it, and the chart is visible while it is
    // false.
    bool checked = false;
    View_HIdeChartClick(*v, checked);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(v->Chart1->Visible);
    View_HIdeChartClick(*v, checked);
    EXPECT_TRUE(v->Chart1->Visible);
}

}  // namespace
}  // namespace lw
