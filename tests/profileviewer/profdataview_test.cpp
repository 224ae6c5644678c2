// The profile viewer's view of its data: the series that go (an import that
// clears the chart, the macro "series.del=all") take their zoom and the
// chart title with them, so that the next data are shown over their own
// range. ("Clear all series" itself is worked on the screen.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "tests/profileviewer/ViewerFixture.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Index.h"

namespace lw {
namespace {

using lwtest::TempDir;

class ProfDataView : public lwtest::ProfileViewerTest {
protected:
    ProfDataView() : ProfileViewerTest("x\ta\n1\t1000\n2\t1500\n3\t2000\n") {}
};

TEST_F(ProfDataView, SeriesThatGoTakeTheirZoomAndTitle) {
    struct Case {
        const char* how;
        std::function<void(ProfDataView&)> clear;
    };
    const std::vector<Case> cases = {
        {"an import that clears the chart",
         [](ProfDataView& t) {
             SetModalDriver("TfParameterDialog", [](TForm& f) {
                 auto& d = static_cast<TfParameterDialog&>(f);
                 d.Edits[ix(4)]->Text = "2";
                 d.Edits[ix(7)]->Text = "yes";  // "Clear chart"
                 d.Button_OK.Click();
                 return mrNone;
             });
             ASSERT_TRUE(t.v->File_ImportOneSeries(t.dir / "t.txt", 0, -1, -1, -1, -1));
         }},
        {"series.del=all",
         [](ProfDataView& t) {
             TempDir::Write(t.dir / "clear.macro", "VEXO_ProfileViewer_Macro_V1.00\nseries.del=all\n");
             ASSERT_TRUE(t.v->File_OpenText(t.dir / "clear.macro"));
         }},
    };
    for (const Case& c : cases) {
        std::vector<float> y(41);
        for (int i = 1; i <= 40; ++i) y[ix(i)] = float(i);
        v->Get_Line(0, 40, y, "old");
        v->Chart1->Width = 600;
        v->Chart1->Height = 400;
        TBitmap image;
        v->Chart1->GetImage(image);
        v->Chart1->ZoomRect(Rect(200, 100, 300, 200));
        v->Chart1->Title = "Old data";
        ASSERT_TRUE(v->Chart1->Zoomed());
        c.clear(*this);
        if (v->Chart1->SeriesCount() == 0) v->Get_Line(0, 3, std::vector<float>{0, 1000, 1500, 2000}, "new");
        v->Chart1->GetImage(image);
        EXPECT_FALSE(v->Chart1->Zoomed()) << c.how;
        EXPECT_LE(v->Chart1->LeftAxis.IMinimum, 1000) << c.how;
        EXPECT_GE(v->Chart1->LeftAxis.IMaximum, 2000) << c.how;
        EXPECT_EQ(v->Chart1->Title, "  ") << c.how;
        v->Chart1->FreeAllSeries();
    }
}

}  // namespace
}  // namespace lw
