// Pop-up menu entries whose handlers open a message box, an input dialog or
// a modal form, each driven as a user does: a right click on the window, the
// entry chosen by a click on the menu, the dialog answered on the dialog,
// then the window clicked again and its menu opened once more. Each of these
// used to write into the freed menu once the dialog had closed.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QMessageBox>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "pages/app/FilesPage.h"
#include "pages/compute/ComputePage.h"
#include "pages/compute/dttest.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "services/dIn2Param.h"
#include "tests/qt/ScreenUser.h"
#include "toolkit/chart/Chart.h"
#include "viewers/CV_Main.h"
#include "viewers/MCA.h"
#include "viewers/ScatPlot.h"
#include "viewers/dForm_DS.h"

namespace lw {
namespace {

using namespace lwtest::screen;

class PopupDialogScreen : public ScreenUserTest {
public:
    using ScreenUserTest::FromDataView;
    using ScreenUserTest::Main;
    using ScreenUserTest::ShowPage;
    using ScreenUserTest::WorkFile;
    using ScreenUserTest::WriteText;

protected:
    void TearDown() override {
        Brindle_MCA = nullptr;
        ScreenUserTest::TearDown();
    }
};

// Where a right click opens the menu: a widget and a point on it.
struct TSpot {
    QWidget* Widget = nullptr;
    QPoint At;
};

struct TPopupCase {
    const char* Name;
    // Opens the window as the program does; returns it.
    std::function<TForm*(PopupDialogScreen&)> Open;
    std::function<TSpot(TForm&)> Where;
    const char* Entry;
    const char* Dialog;  // the title of the dialog the entry opens
    std::function<void(QWidget&)> Answer;
    std::function<void(PopupDialogScreen&, TForm&)> Check;
};

// The Files page with a.txt and b.txt in its folder, b.txt clicked.
TForm* FilesWithB(PopupDialogScreen& t) {
    TForm1& f = t.Main();
    t.WriteText(t.WorkFile("a.txt"), "a\r\n");
    t.WriteText(t.WorkFile("b.txt"), "b\r\n");
    t.ShowPage(f.TabSheet1);
    Click(W(f.FilesPage->Button_Files_Update));
    Tick();
    TFileListBox& l = f.FilesPage->FileListBox1;
    const int b = l.Items.IndexOf("b.txt");
    EXPECT_GE(b, 0);
    ClickItem(l, b);
    Tick();
    return &f;
}

TSpot OnFileB(TForm& form) {
    auto& f = static_cast<TForm1&>(form);
    auto* list = W<QListWidget>(f.FilesPage->FileListBox1);
    const int b = std::max(f.FilesPage->FileListBox1.Items.IndexOf("b.txt"), 0);
    if (!list || list->count() == 0) return {};
    return {list->viewport(), list->visualItemRect(list->item(b)).center()};
}

// The selected-file list outlives the entry: it still holds the table.
void SelectedListKept(PopupDialogScreen& t, TForm1& f) {
    ASSERT_EQ(f.List_Files.Items.Count(), 1);
    EXPECT_EQ(f.List_Files.Items[0], t.WorkFile("table.txt"));
    auto* shown = W<QListWidget>(f.List_Files);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->count(), 1);
}

TForm* Scatter(PopupDialogScreen& t) {
    return t.FromDataView<TBrindle_ScatterPlot>("Scatter plot", {"2", "3", "4", "5"});
}
// The viewer starts at its stored size (300 x 200 at first): the user makes it larger.
TForm* Profile(PopupDialogScreen& t) {
    auto* v = t.FromDataView<TProfileViewer>("Column's profile", {"2"});
    if (v) v->SetBounds(10, 10, 760, 540);
    Tick();
    return v;
}
TForm* Analyzer(PopupDialogScreen& t) {
    Brindle_MCA = CreateForm<TBrindle_MCA>(&t.Main());
    return t.FromDataView<TBrindle_MCA>("Column Histogram", {"2"});
}
TForm* HeatMap(PopupDialogScreen& t) { return t.FromDataView<TCV_Form>("Heatmap", {"2", "3"}); }

TSpot OnLeftAxis(TForm& form) {
    TChart& c = *static_cast<TProfileViewer&>(form).Chart1;
    const TRect r = c.ChartRect();
    return {W(c), QPoint(r.Left - 12, (r.Top + r.Bottom) / 2)};
}

TSpot InAnalyzerFrame(TForm& form) {
    auto& m = static_cast<TBrindle_MCA&>(form);
    const int h = m.PBox1.Height / std::max(1, m.Views);
    return {W(m.PBox1), QPoint((m.HC.Left + m.HC.Right) / 2, (m.Views - 1) * h + h / 2)};
}

// A margin of the mosaic, where the names' menu opens: left of the first
// shown row, else (a mosaic as wide as the window) below the first column.
// What the point names is kept for the check.
struct TNamed {
    bool Row = false;
    int Index = 0;
} heatNamed;

TSpot OnAName(TForm& form) {
    auto& v = static_cast<TCV_Form&>(form);
    const int rowY = v.CV.Bottom - std::max(1, v.YTilde) / 2 - 1;
    for (int x = 2; x < v.CV.Left; ++x)
        if (v.MouseDown(x, rowY, true) == 1 && v.TheRow == v.FirstLine) {
            heatNamed = {true, v.TheRow};
            return {W(v.PBox1), QPoint(x, rowY)};
        }
    for (int y = v.CV.Bottom + 1; y < v.PBox1.Height - 2; ++y)
        if (v.MouseDown(v.CV.Left + 5, y, true) == 1 && v.TheRow < 1 && v.TheCol == 1) {
            heatNamed = {false, 1};
            return {W(v.PBox1), QPoint(v.CV.Left + 5, y)};
        }
    return {};
}

const TPopupCase kCases[] = {
    {"FilesDelete", FilesWithB, OnFileB, "Delete", "Ledgerwick", [](QWidget& d) { Press(d, "Yes"); },
     [](PopupDialogScreen& t, TForm& form) {
         auto& f = static_cast<TForm1&>(form);
         EXPECT_FALSE(std::filesystem::exists(t.WorkFile("b.txt")));
         EXPECT_TRUE(std::filesystem::exists(t.WorkFile("a.txt")));
         EXPECT_LT(f.FilesPage->FileListBox1.Items.IndexOf("b.txt"), 0);
         SelectedListKept(t, f);
     }},
    {"FilesRename", FilesWithB, OnFileB, "Rename", "Rename file",
     [](QWidget& d) {
         auto* e = d.findChild<QLineEdit*>();
         ASSERT_TRUE(e);
         e->setFocus();
         QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(e, "c.txt");
         Press(d, "OK");
     },
     [](PopupDialogScreen& t, TForm& form) {
         auto& f = static_cast<TForm1&>(form);
         EXPECT_FALSE(std::filesystem::exists(t.WorkFile("b.txt")));
         EXPECT_TRUE(std::filesystem::exists(t.WorkFile("c.txt")));
         EXPECT_GE(f.FilesPage->FileListBox1.Items.IndexOf("c.txt"), 0);
         SelectedListKept(t, f);
     }},
    {"ProfileAxisScalingTyped", Profile, OnLeftAxis, "Scaling", "Profile viewer",
     [](QWidget& d) { TypeAndEnter(d, "10,30"); },
     [](PopupDialogScreen&, TForm& form) {
         const TChartAxis& a = static_cast<TProfileViewer&>(form).Chart1->LeftAxis;
         EXPECT_FALSE(a.Automatic);
         EXPECT_EQ(a.Minimum, 10);
         EXPECT_EQ(a.Maximum, 30);
     }},
    {"ProfileAxisScalingEsc", Profile, OnLeftAxis, "Scaling", "Profile viewer",
     [](QWidget& d) {
         auto* e = d.findChild<QLineEdit*>();
         ASSERT_TRUE(e);
         QTest::keyClick(e, Qt::Key_Escape);
     },
     [](PopupDialogScreen&, TForm& form) {
         EXPECT_TRUE(static_cast<TProfileViewer&>(form).Chart1->LeftAxis.Automatic);
     }},
    {"ScatterFormatDataSets", Scatter,
     [](TForm& form) {
         auto& p = static_cast<TBrindle_ScatterPlot&>(form);
         return TSpot{W(p.PlotBox), QPoint((p.GraphX1 + p.GraphX2) / 2, (p.GraphY1 + p.GraphY2) / 2)};
     },
     "Format data sets", "Format data sets", [](QWidget& d) { Press(d, "OK"); },
     [](PopupDialogScreen&, TForm&) { EXPECT_FALSE(Shown<TFormat_DataSets>()); }},
    {"ScatterChangeAxesTitle", Scatter,
     [](TForm& form) {
         auto& p = static_cast<TBrindle_ScatterPlot&>(form);
         return TSpot{W(p.PlotBox), QPoint((p.GraphX1 + p.GraphX2) / 2, p.GraphY2 + 8)};
     },
     "Change axes title", "Scatterplot", [](QWidget& d) { TypeAndEnter(d, "Intensity"); },
     [](PopupDialogScreen&, TForm& form) {
         EXPECT_EQ(static_cast<TBrindle_ScatterPlot&>(form).Data[1].Name, "Intensity");
     }},
    {"AnalyzerNumberOfChannels", Analyzer, InAnalyzerFrame, "Number of Channels", "Brindlecore - MCA",
     [](QWidget& d) { TypeAndEnter(d, "20"); },
     [](PopupDialogScreen&, TForm& form) {
         EXPECT_EQ(static_cast<TBrindle_MCA&>(form).MCA_Data.Sets[1].Channels, 20);
     }},
    {"AnalyzerSetMinMax", Analyzer, InAnalyzerFrame, "Set Min/Max", "Set parameters",
     [](QWidget&) {
         auto* d = Shown<TdInput_2Parameter>();
         ASSERT_TRUE(d);
         TypeInto(W(d->Edit1), "150");
         TypeInto(W(d->Edit2), "600");
         Click(W(d->Button_OK));
     },
     [](PopupDialogScreen&, TForm& form) {
         const auto& s = static_cast<TBrindle_MCA&>(form).MCA_Data.Sets[1];
         EXPECT_EQ(s.HMin, 150);
         EXPECT_EQ(s.HMax, 600);
     }},
    {"HeatMapRename", HeatMap, OnAName, "Rename", "Brindlecore", [](QWidget& d) { TypeAndEnter(d, "renamed"); },
     [](PopupDialogScreen&, TForm& form) {
         auto& v = static_cast<TCV_Form&>(form);
         EXPECT_EQ(heatNamed.Row ? std::as_const(v.FD)[heatNamed.Index].Name : v.ColNames.Get(heatNamed.Index),
                   "renamed");
     }},
};

// What the screen shows of a widget now: its part of the window's backing
// store (a grab would paint the widget afresh).
QImage OnScreen(QWidget* w) {
    QWidget* top = w->window();
    const QImage all = top->screen()->grabWindow(top->winId()).toImage();
    return all.copy(QRect(w->mapTo(top, QPoint(0, 0)), w->size()));
}
int PixelsOf(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
}

// The Data view's "Column Histogram" of a column holding 1e39 (inf in single
// precision): the value is left out and counted on the Info page, the other
// two drawn, and the Channels box shows the 66 channels. A second column
// handed over while the analyzer is shown is drawn at once (in green); after
// File > Exit a new hand-over shows the new histogram alone.
TEST_F(PopupDialogScreen, AnalyzerFromTheDataViewLeavesOutInfAndRepaintsItsPlot) {
    TForm1& f = Main();
    WriteText(WorkFile("table.txt"), "ID\tV\tW\r\na\t5\t1\r\nb\t1e39\t2\r\nc\t7\t4\r\n");
    Brindle_MCA = CreateForm<TBrindle_MCA>(&f);
    TBrindle_MCA* m = FromDataView<TBrindle_MCA>("Column Histogram", {"2"});
    ASSERT_EQ(m, Brindle_MCA);
    Tick();
    ASSERT_EQ(m->MCA_Data.Sets[1].DP, 2);
    EXPECT_EQ(m->MCA_Data.Sets[1].Max, 7);
    auto* memo = qobject_cast<QPlainTextEdit*>(W(m->Memo1));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText().toStdString(),
              "Pasted: 1 value is not a finite number (inf, nan); left out of the histogram and the statistics.");
    auto* channels = qobject_cast<QSpinBox*>(W(m->SE_Channels));
    ASSERT_TRUE(channels);
    EXPECT_EQ(channels->value(), 66);
    const QColor red(255, 0, 0), green(0, 255, 0);
    EXPECT_GT(PixelsOf(OnScreen(W(m->PBox1)), red), 20);
    EXPECT_EQ(PixelsOf(OnScreen(W(m->PBox1)), green), 0);
    ASSERT_EQ(FromDataView<TBrindle_MCA>("Column Histogram", {"3"}), m);
    Tick();
    EXPECT_EQ(m->MCA_Data.Sets[2].DP, 3);
    EXPECT_GT(PixelsOf(OnScreen(W(m->PBox1)), green), 20);
    // File > Exit, then the next hand-over.
    QAction* exit = nullptr;
    for (QAction* a : W(*m)->findChild<QMenuBar*>()->actions())
        if (a->menu() && a->text() == "&File")
            for (QAction* b : a->menu()->actions())
                if (b->text() == "E&xit") exit = b;
    ASSERT_TRUE(exit);
    exit->trigger();
    Tick();
    EXPECT_FALSE(m->Visible());
    ASSERT_EQ(FromDataView<TBrindle_MCA>("Column Histogram", {"3"}), m);
    Tick();
    EXPECT_EQ(m->MCA_Data.Sets[1].DP, 3);
    EXPECT_EQ(m->MCA_Data.Sets[2].DP, 0);
    EXPECT_GT(PixelsOf(OnScreen(W(m->PBox1)), red), 20);
    EXPECT_EQ(PixelsOf(OnScreen(W(m->PBox1)), green), 0);
}

TEST_F(PopupDialogScreen, EachEntryOpensItsDialogAndTheWindowGoesOn) {
    for (const TPopupCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TForm* form = c.Open(*this);
        ASSERT_TRUE(form);
        const HWND h = form->Handle();
        TSpot spot = c.Where(*form);
        ASSERT_TRUE(spot.Widget) << "no place to open the menu";
        bool answered = false;
        OnDialog(c.Dialog, [&](QWidget& d) {
            answered = true;
            c.Answer(d);
        });
        RightClick(spot.Widget, spot.At);
        Choose(c.Entry);
        Tick();
        lwtest::ScreenWaitFor([&] { return answered; });
        ASSERT_TRUE(answered) << "the dialog was not shown";
        Tick();
        EXPECT_FALSE(QApplication::activeModalWidget());
        ASSERT_TRUE(IsWindow(h));
        c.Check(*this, *form);
        // Clicked again: the window answers, its menu opens again.
        spot = c.Where(*form);
        Click(spot.Widget);
        Tick();
        if (QWidget* m = QApplication::activePopupWidget()) m->close();  // a menu the click opened
        RightClick(spot.Widget, spot.At);
        QMenu* again = OpenMenu();
        ASSERT_TRUE(again) << "the menu does not open again";
        // It opens where the click was (the offscreen screen keeps it whole).
        const QPoint pressed = spot.Widget->mapToGlobal(spot.At.isNull() ? spot.Widget->rect().center() : spot.At);
        EXPECT_LE((again->geometry().topLeft() - pressed).manhattanLength(), 40)
            << "the menu opens at " << again->geometry().x() << "," << again->geometry().y() << ", the click was at "
            << pressed.x() << "," << pressed.y();
        QTest::keyClick(again, Qt::Key_Escape);
        Tick();
        EXPECT_FALSE(QApplication::activePopupWidget());
        if (form != Form1) form->Close();
        Tick();
    }
}

// The group set-up dialog, shown modally from the Compute page: "View group
// members" on its group list shows the members in a box; after OK there the
// dialog still takes its own OK, and the set-up reaches the page.
TEST_F(PopupDialogScreen, GroupMembersFromTheSetUpDialogThenOK) {
    TForm1& f = Main();
    ShowPage(f.TabSheet7);
    TComputePage& p = *f.ComputePage;
    const int mc = [&] {
        for (int i = 0; i < p.List_Compute_Operations.Items.Count(); ++i)
            if (p.List_Compute_Operations.Items[i].rfind("Multiclass t-Test", 0) == 0) return i;
        return -1;
    }();
    ASSERT_GE(mc, 0);
    std::string members;
    bool done = false;
    OnDialog("Ledgerwick - Set-up Multi Group t_Test", [&](QWidget&) {
        auto* d = Shown<Tdttest>();
        ASSERT_TRUE(d);
        // "2,x" into Group1: chosen, then a double click on the group.
        const int x = d->List_Available.Items.IndexOf("2,x");
        ASSERT_GE(x, 0);
        ClickItem(d->List_Available, x);
        auto* groups = W<QListWidget>(d->List_Groups);
        ASSERT_TRUE(groups);
        const QPoint g1 = groups->visualItemRect(groups->item(0)).center();
        DoubleClick(groups->viewport(), g1);
        Tick(1);
        OnDialog("Ledgerwick", [&members, &done, d, g1](QWidget& box) {
            if (auto* b = qobject_cast<QMessageBox*>(&box)) members = b->text().toStdString();
            Press(box, "OK");
            // Back on the set-up dialog: clicked again, then OK.
            QTimer::singleShot(20, [&done, d, g1] {
                Click(W<QListWidget>(d->List_Groups)->viewport(), g1);
                Click(W(d->Button_OK));
                done = true;
            });
        });
        RightClick(groups->viewport(), g1);
        Choose("View group members");
    });
    auto* ops = W<QListWidget>(p.List_Compute_Operations);
    ASSERT_TRUE(ops);
    ops->scrollToItem(ops->item(mc));
    DoubleClick(ops->viewport(), ops->visualItemRect(ops->item(mc)).intersected(ops->viewport()->rect()).center());
    Tick();
    EXPECT_TRUE(done);
    EXPECT_EQ(members, "Group members\n\nx");
    EXPECT_FALSE(Shown<Tdttest>());
    EXPECT_TRUE(W(f)->isVisible());
    // Two groups, the first holding column 2, on the page's edits and on screen.
    EXPECT_EQ(p.Edit_Compute_P1.Text, "2");
    EXPECT_EQ(p.Edit_Compute_Col(1).Text, "2");
    EXPECT_EQ(W<QLineEdit>(p.Edit_Compute_Col(1))->text(), "2");
}

}  // namespace
}  // namespace lw
