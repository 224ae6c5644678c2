// The scatter plot's mouse on Qt's offscreen platform: every gesture, sent as
// real mouse input to the widget of the plot's surface, on each axis kind
// (linear, logarithmic, rank, asymmetric). Each result is checked against
// where the painting put the spots and against the same gesture given to the
// model directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/fLogwin.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatPlot.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ViewerScreen.h"

namespace lw {
namespace {

constexpr auto& Headless = lwtest::HeadlessAnswer;

struct Kind {
    const char* name;
    bool xlog, ylog, symmetric, rip;
    std::vector<float> x, y;
};

const Kind kKinds[] = {
    {"linear", false, false, true, false, {10, 1000, 5000, 2000, 300, 700}, {100, 50, 300, 4000, 3000, 650}},
    {"log", true, true, true, false, {10, 1000, 50000, 200, 3, 700}, {100, 50, 3, 20000, 3, 650}},
    {"rank", true, true, true, true, {10, 1000, 50000, 200, 3, 700}, {100, 50, 3, 20000, 3, 650}},
    {"asymmetric", true, true, false, false, {10, 1000, 50000, 200, 3, 700}, {2, 5, 30, 200, 3, 65}},
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// The widget's picture with its colours as shown (the grab leaves alpha 0).
QImage Opaque(const QImage& img) {
    QImage out(img.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.setPixel(x, y, img.pixel(x, y) | 0xFF000000u);
    return out;
}

enum class Gesture { Click, CtrlClick, DoubleClick, Rectangle, Band, Wheel };
const char* const kGestureNames[] = {"click", "ctrl-click", "double click", "rectangle", "band", "wheel"};

class ScatMouseScreenTest : public lwtest::OffscreenViewerTest<::testing::TestWithParam<Kind>> {
protected:
    void SetUp() override {
        OffscreenViewerTest::SetUp();
        if (HasFatalFailure()) return;
        const Kind& k = GetParam();
        plot = CreateForm<TBrindle_ScatterPlot>(nullptr);
        const int n = int(k.x.size());
        std::vector<float> x{0}, y{0}, f(std::size_t(n + 1), 0.0f);
        x.insert(x.end(), k.x.begin(), k.x.end());
        y.insert(y.end(), k.y.begin(), k.y.end());
        pSingleArray px = x.data(), py = y.data(), pf = f.data();
        plot->GetData(px, n, 1, "x");
        plot->GetData(py, n, 2, "y");
        plot->GetData(pf, n, 0, "Flags");
        plot->AllocComments(n);
        for (int s = 1; s <= n; ++s) plot->GetSpotNames(s == 2 || s == 5 ? "actin" : "g" + std::to_string(s), s);
        plot->Set_LinLog(k.xlog, k.ylog);
        plot->SymmetricScaling = k.symmetric;
        plot->Rip[1] = k.rip;
        plot->ViewRegulation = false;
        plot->SetBounds(40, 40, 660, 660);
        plot->Show();
        Tick();
        w = static_cast<QWidget*>(ScreenWidget(&plot->PlotBox));
        ASSERT_TRUE(w);
        w->grab();  // painted once: the mapping is that of the shown axes
        Tick();
    }
    void TearDown() override {
        plot = nullptr;
        OffscreenViewerTest::TearDown();
    }
    static void Tick() {
        for (int i = 0; i < 2; ++i) ScreenTick();
    }
    QPoint Pix(int s) const {
        long double x = 0, y = 0;
        EXPECT_TRUE(ScatterSpotPixel(*plot, s, x, y));
        return {int(std::lround(x)), int(std::lround(y))};
    }
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int s = 1; s <= plot->Data[1].DP; ++s)
            if (IsSelected(*plot, s)) out.push_back(s);
        return out;
    }
    // A drag from a to b with the left button, as real input.
    void Drag(QPoint a, QPoint b) {
        QTest::mousePress(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, (a + b) / 2);
        QTest::mouseMove(w, b);
        QTest::mouseRelease(w, Qt::LeftButton, {}, b);
        Tick();
    }
    // The same drag given to the model; the spots it selects.
    std::vector<int> ModelDrag(QPoint a, QPoint b) {
        ClearSelection(*plot);
        ScatterMouseDown(*plot, mbLeft, 0, false, a.x(), a.y());
        ScatterMouseMove(*plot, true, plot->BandShape, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        ScatterMouseMove(*plot, true, plot->BandShape, b.x(), b.y());
        ScatterMouseUp(*plot, 0);
        return Selected();
    }
    TBrindle_ScatterPlot* plot = nullptr;
    QWidget* w = nullptr;
};

TEST_P(ScatMouseScreenTest, EveryGestureThroughTheWidget) {
    const char* kind = GetParam().name;
    for (Gesture g : {Gesture::Click, Gesture::CtrlClick, Gesture::DoubleClick, Gesture::Rectangle, Gesture::Band,
                      Gesture::Wheel}) {
        SCOPED_TRACE(std::string(kind) + ", " + kGestureNames[int(g)]);
        ClearSelection(*plot);
        plot->BandShape = false;
        switch (g) {
            case Gesture::Click:
                QTest::mouseClick(w, Qt::LeftButton, {}, Pix(2));
                QTest::mouseClick(w, Qt::LeftButton, {}, Pix(4));
                Tick();
                EXPECT_EQ(Selected(), std::vector<int>{4});
                // Beside every spot: the mark stays.
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(plot->GraphX1 + 1, plot->GraphY1 + 1));
                Tick();
                EXPECT_EQ(Selected(), std::vector<int>{4});
                break;
            case Gesture::CtrlClick:
                QTest::mouseClick(w, Qt::LeftButton, {}, Pix(2));
                QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, Pix(6));
                Tick();
                EXPECT_EQ(Selected(), (std::vector<int>{2, 6}));
                break;
            case Gesture::DoubleClick: {
                // Press, release, then the second press as Qt sends it.
                const QPoint p = Pix(2);
                QTest::mouseClick(w, Qt::LeftButton, {}, p);
                QTest::mouseDClick(w, Qt::LeftButton, {}, p);
                QTest::mouseRelease(w, Qt::LeftButton, {}, p);
                Tick();
                EXPECT_EQ(Selected(), (std::vector<int>{2, 5}));  // both spots named "actin"
                break;
            }
            case Gesture::Rectangle: {
                const QPoint a = Pix(3), b = Pix(6);
                const int l = std::max(std::min(a.x(), b.x()) - 1, plot->GraphX1);
                const int r = std::min(std::max(a.x(), b.x()) + 1, plot->GraphX2);
                const int t = std::max(std::min(a.y(), b.y()) - 1, plot->GraphY1);
                const int u = std::min(std::max(a.y(), b.y()) + 1, plot->GraphY2);
                std::vector<int> want;
                for (int s = 1; s <= plot->Data[1].DP; ++s) {
                    const QPoint q = Pix(s);
                    if (q.x() >= l && q.x() <= r && q.y() >= t && q.y() <= u) want.push_back(s);
                }
                ASSERT_GE(want.size(), 2u);
                Drag({l, t}, {r, u});
                EXPECT_EQ(Selected(), want);
                EXPECT_EQ(plot->SelectionRect.Left, -1);  // the drag is over
                EXPECT_EQ(ModelDrag({l, t}, {r, u}), want);
                break;
            }
            case Gesture::Band: {
                plot->BandShape = true;
                const QPoint a(plot->GraphX1 + 40, plot->GraphY2 - 40), b(plot->GraphX2 - 40, plot->GraphY1 + 40);
                Drag(a, b);
                const std::vector<int> got = Selected();
                EXPECT_EQ(plot->SelectionRect.Left, -1);
                EXPECT_EQ(ModelDrag(a, b), got);
                // On log-log axes the band along the diagonal holds the spots of ratio about 1.
                if (GetParam().xlog && !GetParam().rip && GetParam().symmetric) {
                    EXPECT_FALSE(got.empty());
                }
                break;
            }
            case Gesture::Wheel: {
                SetSelected(*plot, 3, true);
                const int zoom = plot->Zoom;
                const long double xo = plot->XOff, yo = plot->YOff;
                const QPoint p = Pix(3);
                QWheelEvent e(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(w, &e);
                Tick();
                // The plot has no wheel command: nothing changes.
                EXPECT_EQ(Selected(), std::vector<int>{3});
                EXPECT_EQ(plot->Zoom, zoom);
                EXPECT_EQ(plot->XOff, xo);
                EXPECT_EQ(plot->YOff, yo);
                break;
            }
        }
    }
}

// While the left button is held the drag's outline is on screen (the pixels
// below inverted: black on the white plot); after the release it is gone.
// A press of Shift switches the outline to the band.
TEST_P(ScatMouseScreenTest, TheDragIsDrawnWhileTheButtonIsHeld) {
    const QPoint a(plot->GraphX1 + 30, plot->GraphY1 + 30), b(plot->GraphX1 + 150, plot->GraphY1 + 110);
    QImage img;
    auto darkOf = [&](const std::vector<QPoint>& pts) {
        img = w->grab().toImage();
        int n = 0;
        for (const QPoint& p : pts)
            if (qGray(img.pixel(p)) < 60) ++n;
        return n;
    };
    // Points along the outline's edges, away from the corners.
    std::vector<QPoint> rect, band;
    for (int i = 1; i <= 4; ++i) {
        rect.push_back({a.x() + (b.x() - a.x()) * i / 5, a.y()});
        rect.push_back({b.x(), a.y() + (b.y() - a.y()) * i / 5});
    }
    // Band: (l, t) to (x + o, y - o), o = round((y + l - t - x) / 2).
    const int o = int(std::lround((b.y() + a.x() - a.y() - b.x()) / 2.0));
    const QPoint c1(b.x() + o, b.y() - o), c3(a.x() - o, a.y() + o);
    for (int i = 1; i <= 4; ++i) {
        band.push_back(a + (c1 - a) * i / 5);
        band.push_back(b + (c3 - b) * i / 5);
    }
    for (bool isBand : {false, true}) {
        SCOPED_TRACE(isBand ? "band" : "rectangle");
        if (isBand) {
            QTest::keyClick(w, Qt::Key_Shift);
            Tick();
            ASSERT_TRUE(plot->BandShape);
        }
        const std::vector<QPoint>& edge = isBand ? band : rect;
        const int before = darkOf(edge);
        QTest::mousePress(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, (a + b) / 2);
        QTest::mouseMove(w, b);
        Tick();
        const int during = darkOf(edge);
        EXPECT_GE(during - before, 6) << before << " dark before, " << during << " while dragging";
        if (const char* shots = std::getenv("LW_SCREENSHOT_DIR"); shots && std::string(GetParam().name) == "log")
            Opaque(img).save(QString(shots) + (isBand ? "/scatter-drag-band.png" : "/scatter-drag-rectangle.png"));
        QTest::mouseRelease(w, Qt::LeftButton, {}, b);
        Tick();
        EXPECT_EQ(darkOf(edge), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, ScatMouseScreenTest, ::testing::ValuesIn(kKinds),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lw
