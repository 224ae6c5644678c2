// Stopping the Data view's hand-overs to the viewers and the mosaic's long
// commands, on Qt's offscreen platform. The stop (Esc's flag, or the user's
// close of a window) arrives through the events the first poll of the
// operation lets through: mid-run by construction. A stopped hand-over
// leaves no viewer shown; a stopped KMC opens no cluster window and a
// stopped transpose keeps the mosaic, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/batch/DataViewPage.h"
#include "root/ViewerHooks.h"
#include "tests/qt/DataViewHandOver.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ViewerScreen.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/windows/Forms.h"
#include "viewers/CV_Main.h"
#include "viewers/MCA.h"
#include "viewers/ScatPlot.h"

namespace lw {
namespace {

// Do, among the events that the next poll lets through (whatever the
// screen's own pump has let through just before); the window layer's pump
// is back for the polls after it.
void AtTheNextEvents(std::function<void()> Do) {
    auto once = std::make_shared<std::function<void()>>(std::move(Do));
    SetEventPump([once] {
        const auto keep = once;  // the pump replaced below held it
        SetEventPump([] { ProcessMessages(); });
        {
            const tEventsLetThrough events;
            (*keep)();
        }
        ProcessMessages();
    });
}

template <class T>
std::vector<T*> Shown() {
    std::vector<T*> out;
    for (TForm* f : AllWindows())
        if (auto* t = dynamic_cast<T*>(f); t && t->Visible() && !t->FreeRequested()) out.push_back(t);
    return out;
}

template <class T>
T* Newest() {
    T* out = nullptr;
    for (TForm* f : AllWindows())
        if (auto* t = dynamic_cast<T*>(f)) out = t;
    return out;
}

QImage Picture(const TComponent& c) {
    auto* w = static_cast<QWidget*>(ScreenWidget(&c));
    return w ? w->grab().toImage() : QImage();
}

void Ticks() {
    for (int i = 0; i < 4; ++i) ScreenTick();
}

std::vector<tDataViewRow> Rows(int n) {
    std::vector<tDataViewRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows[ix(i)].Name = "r" + std::to_string(i + 1);
        for (int k = 1; k <= 4; ++k) rows[ix(i)].Values.push_back(float((i * 7 + k * 3) % 11));
    }
    return rows;
}
const std::vector<std::string> kColumns = {"a", "b", "c", "d"};

class HandOverStops : public lwtest::OffscreenViewerTest<> {
protected:
    void SetUp() override {
        lwtest::OffscreenViewerTest<>::SetUp();
        ResetAbortForTest();
        main = CreateForm<TForm>(nullptr);
    }
    void TearDown() override {
        SetEventPump([] { ProcessMessages(); });
        ResetAbortForTest();
        lwtest::OffscreenViewerTest<>::TearDown();
    }
    TForm* main = nullptr;
    lwtest::TempDir dir;
};

TEST_F(HandOverStops, TheHeatMapTakesEveryRowUnlessStopped) {
    const std::vector<tDataViewRow> rows = Rows(300);
    {
        const tRunStart run("View plot");
        DataViewHeatmap(*main, "", kColumns, rows, false);
    }
    ASSERT_EQ(Shown<TCV_Form>().size(), 1u);
    TCV_Form* full = Shown<TCV_Form>()[0];
    ASSERT_EQ(full->FD.LineCount, 300);
    // The rows in their order, each on the line the first free line gives.
    EXPECT_EQ(full->FD[1].Name, "r1");
    EXPECT_EQ(full->FD[300].Name, "r300");
    EXPECT_EQ(full->FD[300].Value(2), float((299 * 7 + 6) % 11));
    full->Close();
    Ticks();
    // Esc's stop, or the user's close of the line graph being filled: the
    // window goes, and the close stops the run for good.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "the line graph closed" : "Esc");
        {
            const tRunStart run("View plot");
            AtTheNextEvents([close] {
                if (!close) return RequestAbort();
                // As the window manager's close asks it (the screen has
                // not made the new window's widget yet).
                TCV_Form* v = Newest<TCV_Form>();
                ASSERT_TRUE(v);
                v->Close();
            });
            DataViewHeatmap(*main, "", kColumns, rows, false);
            EXPECT_TRUE(AbortRequested());
            EXPECT_EQ(AbortIsFinal(), close);
        }
        Ticks();
        EXPECT_TRUE(Shown<TCV_Form>().empty());
        ResetAbortForTest();
    }
}

TEST_F(HandOverStops, AStoppedScatterPlotHandOverShowsNoPlot) {
    std::string table = "ID\tA\tB\tF\tName\r\n";
    for (int i = 1; i <= 200; ++i)
        table += "g" + std::to_string(i) + "\t" + std::to_string(10 + i) + "\t" + std::to_string(300 - i) + "\t0\tn" +
                 std::to_string(i) + "\r\n";
    const std::string file = dir / "spots.txt";
    lwtest::TempDir::Write(file, table);
    // Scatter plot, Ratio / Intensity and Ratio / Ranked (the rank order).
    for (const int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        const lwtest::tDataViewHandOver h(file, mode, {0, 2, 3, 5, 1, 0, 0}, "0,0,4,0,0");
        ASSERT_TRUE(h.Read);
        {
            const tRunStart run("View plot");
            AtTheNextEvents([] { RequestAbort(); });
            DataViewScatterPlot(*main, "", h.Plot);
        }
        Ticks();
        EXPECT_TRUE(Shown<TBrindle_ScatterPlot>().empty());
        ResetAbortForTest();
        // Not stopped, the same hand-over shows the plot.
        DataViewScatterPlot(*main, "", h.Plot);
        Ticks();
        ASSERT_EQ(Shown<TBrindle_ScatterPlot>().size(), 1u);
        EXPECT_EQ(Shown<TBrindle_ScatterPlot>()[0]->Data[1].DP, 200);
        Shown<TBrindle_ScatterPlot>()[0]->Close();
        Ticks();
    }
}

// The analyzer closed by the user while the Data view's run that handed it
// a set goes on (the close comes through the run's poll between two
// files): the run stops and the window is hidden, its sets freed, as an
// idle close does; the stopped run shows it no more.
TEST_F(HandOverStops, ClosingTheAnalyzerDuringTheHandOverRunStopsItAndHidesIt) {
    Brindle_MCA = CreateForm<TBrindle_MCA>(nullptr);
    std::vector<float> x{0.0f};
    for (int i = 1; i <= 500; ++i) x.push_back(float(i % 37));
    tDataViewColumns c;
    c.X = x;
    tDataViewPlot p;
    p.Mode = 10;
    p.Columns = &c;
    {
        const tRunStart run("View plot");
        DataViewHistogram(p);
        Ticks();
        ASSERT_TRUE(Brindle_MCA->Visible());
        ASSERT_EQ(Brindle_MCA->MCA_Data.Sets[1].DP, 500);
        AtTheNextEvents([] { lwtest::W(*Brindle_MCA)->close(); });
        tAbortPoll poll;  // the page reading its next file
        EXPECT_TRUE(poll());
        EXPECT_TRUE(AbortIsFinal());
        EXPECT_FALSE(Brindle_MCA->Visible());
        EXPECT_EQ(Brindle_MCA->MCA_Data.Sets[1].DP, 0);
        DataViewHistogram(p);  // the next file, were it handed over
        EXPECT_FALSE(Brindle_MCA->Visible());
    }
    Ticks();
    EXPECT_FALSE(lwtest::W(*Brindle_MCA)->isVisible());
    ResetAbortForTest();
    // Idle, a close hides it and stops nothing.
    DataViewHistogram(p);
    Ticks();
    ASSERT_TRUE(Brindle_MCA->Visible());
    lwtest::W(*Brindle_MCA)->close();
    Ticks();
    EXPECT_FALSE(Brindle_MCA->Visible());
    EXPECT_FALSE(AbortRequested());
    Brindle_MCA = nullptr;
}

class MosaicStops : public HandOverStops {
protected:
    TCV_Form* Mosaic(int Rows_) {
        DataViewHeatmap(*main, "", kColumns, Rows(Rows_), false);
        TCV_Form* v = Newest<TCV_Form>();
        v->SetBounds(40, 40, 800, 600);
        Ticks();
        return v;
    }
};

TEST_F(MosaicStops, AStoppedKMCOpensNoClusterWindow) {
    TCV_Form* v = Mosaic(200);
    const QImage before = Picture(v->PBox1);
    ASSERT_FALSE(before.isNull());
    AtTheNextEvents([] { RequestAbort(); });
    EXPECT_TRUE(v->KMC().empty());
    Ticks();
    EXPECT_EQ(Shown<TCV_Form>().size(), 1u);
    EXPECT_EQ(v->KMC_C.LineCount, 0);
    EXPECT_TRUE(Picture(v->PBox1) == before) << "the mosaic changed";
    // Not stopped: four cluster windows that hold every row between them.
    const std::vector<TCV_Form*> clusters = v->KMC();
    ASSERT_EQ(clusters.size(), 4u);
    int rows = 0;
    for (TCV_Form* w : clusters) rows += w->FD.LineCount;
    EXPECT_EQ(rows, 200);
    EXPECT_EQ(Shown<TCV_Form>().size(), 5u);
}

TEST_F(MosaicStops, AStoppedTransposeKeepsTheMosaic) {
    TCV_Form* v = Mosaic(150);
    const QImage before = Picture(v->PBox1);
    AtTheNextEvents([] { RequestAbort(); });
    v->View_Mosaic_TransposeClick();
    Ticks();
    EXPECT_EQ(v->FD.LineCount, 150);
    EXPECT_EQ(Mosaic_ColumnCount(v->FD), 4);
    EXPECT_EQ(v->FD[2].Name, "r2");
    EXPECT_EQ(v->ColNames.Get(1), "a");
    EXPECT_TRUE(Picture(v->PBox1) == before) << "the mosaic changed";
    v->View_Mosaic_TransposeClick();
    EXPECT_EQ(v->FD.LineCount, 4);
    EXPECT_EQ(Mosaic_ColumnCount(v->FD), 150);
    EXPECT_EQ(v->FD[1].Name, "a");
    EXPECT_EQ(v->ColNames.Get(2), "r2");
    EXPECT_EQ(v->FD[2].Value(3), float((2 * 7 + 2 * 3) % 11));  // row r3's value b
}

}  // namespace
}  // namespace lw
