// The profile viewer on Qt's offscreen platform, driven through real input:
// a macro command typed into the memo of the "Info" page runs and its help
// appears there; the stacked view shows its charts in the chart panel,
// follows a resize, and an average made while stacked is still there after
// unstacking; the preview opened from the import dialog takes the window
// system's mouse and keys while the dialog waits. With LW_SCREENSHOT_DIR set, pictures of the viewer with data.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfLayouts.h"
#include "profileviewer/ProfState.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dSel_HM_Col.h"
#include "profileviewer/TabEdit.h"
#include "tests/support/Gzip.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/LateFifoWriter.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/qt/QtScreen.h"
#include "tests/qt/ModalAnswer.h"
#include "tests/qt/ProfileViewerScreen.h"
#include "tests/qt/ScreenSupport.h"

namespace lw {
namespace {

std::optional<TBoxAnswer> Answer(const TBoxRequest& r) {
    TBoxAnswer a = TBoxAnswer::Button(r.DefaultResult);
    if (r.Kind == TBoxKind::InputBox || r.Kind == TBoxKind::InputQuery) a.Text = r.Value;
    return a;
}

QWidget* Widget(const TComponent& c) { return static_cast<QWidget*>(ScreenWidget(&c)); }

void Tick(int n = 3) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

class ProfViewerScreen : public lwtest::ProfileViewerScreenTest {
protected:
    ProfViewerScreen() : ProfileViewerScreenTest(Answer) {}
    void SetUp() override {
        ProfileViewerScreenTest::SetUp();
        if (HasFatalFailure()) return;
        v = Application.CreateForm<TProfileViewer>();
        for (int k = 1; k <= 3; ++k) {
            std::vector<float> y(201);
            for (int i = 1; i <= 200; ++i) y[std::size_t(i)] = float(k * 10 + (i % 40) * k);
            v->Get_Line(0, 200, y, "Profile " + std::to_string(k));
        }
        v->Show();
        v->SetBounds(30, 30, 900, 600);
        Tick();
    }
    // The menu bar entry with this caption, triggered as a click on it would.
    void Trigger(const std::string& caption) {
        auto* top = qobject_cast<QMainWindow*>(Widget(*v)->window());
        ASSERT_TRUE(top);
        for (QAction* a : top->menuBar()->findChildren<QAction*>()) {
            if (a->text().toStdString() == caption && !a->menu()) {
                a->trigger();
                Tick();
                return;
            }
        }
        FAIL() << "no menu entry " << caption;
    }
    // File > Import with name typed into "Data file(s)" by keys (a click
    // into the row's box, Ctrl+A, the keys), then then(dialog, d) run while
    // the dialog waits; the text the row showed. Without the row, then gets
    // a null dialog model and the dialog is closed after it.
    using tOnImportDialog = std::function<void(QWidget& dialog, TfParameterDialog* d)>;
    std::string ImportTypedThen(const std::string& name, const tOnImportDialog& then) {
        std::string typedName;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible() || !dialog->windowTitle().contains("Import")) return;
            user.stop();
            QWindow* dw = dialog->windowHandle();
            auto* d = dynamic_cast<TfParameterDialog*>(FindWindowByHandle(FindWindow("TfParameterDialog", "")));
            auto* box = d ? qobject_cast<QComboBox*>(Widget(*d->Edits[1])) : nullptr;
            if (!box || !box->lineEdit()) {
                then(*dialog, nullptr);
                dialog->close();
                return;
            }
            QTest::mouseClick(dw, Qt::LeftButton, {}, box->lineEdit()->mapTo(dialog, box->lineEdit()->rect().center()));
            QTest::keyClick(dw, Qt::Key_A, Qt::ControlModifier);
            for (char c : name) QTest::keyClick(dw, c);
            ScreenTick();
            typedName = box->currentText().toStdString();
            then(*dialog, d);
        });
        user.start();
        Trigger("Import");
        user.stop();
        return typedName;
    }
    // File > Import with name typed into "Data file(s)" by keys and OK
    // clicked, the other rows as they stand; the text the row showed.
    std::string ImportTyped(const std::string& name) {
        return ImportTypedThen(name, [](QWidget& dialog, TfParameterDialog* d) {
            if (!d) return;
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text().remove('&') == "OK") {
                    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, b->mapTo(&dialog, b->rect().center()));
                    return;
                }
            d->ModalResult = mrCancel;
        });
    }
    // A parameter dialog with the caption "VEXO - Parameters" and these rows
    // (labels, which are file rows, defaults; "|" between rows).
    TfParameterDialog* ParameterDialog(int rows, const std::string& labels, const std::string& isFile,
                                       const std::string& defaults) {
        auto* d = Application.CreateForm<TfParameterDialog>();
        d->Caption = "VEXO - Parameters";
        d->ParamNum = rows;
        d->LabelsText = labels;
        d->IsFileText = isFile;
        d->Defaults = defaults;
        return d;
    }
    // d shown modal, then run once d is on the screen as the modal window;
    // the dialog's result.
    static int ShowModalThen(TForm& d, const std::function<void()>& then) {
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* dw = Widget(d);
            if (!dw || !dw->isVisible() || QApplication::activeModalWidget() != dw->window()) return;
            user.stop();
            then();
        });
        user.start();
        const int result = d.ShowModal();
        user.stop();
        return result;
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("LW_SCREENSHOT_DIR"))
            Widget(*v)->window()->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
    TProfileViewer* v = nullptr;
};

TEST_F(ProfViewerScreen, AMacroTypedIntoTheInfoMemoRunsAndItsHelpAppearsThere) {
    auto* tabs = qobject_cast<QTabWidget*>(Widget(v->Win->PageControl1));
    ASSERT_TRUE(tabs);
    tabs->setCurrentWidget(Widget(v->Win->TS_Info));
    Tick();
    auto* memo = qobject_cast<QPlainTextEdit*>(Widget(v->Win->Memo));
    ASSERT_TRUE(memo);
    memo->setFocus();
    QTest::keyClicks(memo, "edit.transform.multiplyconstant=1;2");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(0).YValue(0)), 2 * (10 + 1));
    EXPECT_NE(memo->toPlainText().toStdString().find("Transform data - Series: 1; Paramter: 2"), std::string::npos);
    QTest::keyClicks(memo, "help");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    const std::string shown = memo->toPlainText().toStdString();
    EXPECT_NE(shown.find("Available commands:"), std::string::npos);
    EXPECT_NE(shown.find("view.save.clipboard # copy snapshot as bmp to clipboard"), std::string::npos);
    // The typed lines stay where they were typed, the help follows.
    EXPECT_LT(shown.find("help"), shown.find("Available commands:"));
    Shot("profile_viewer_info");
}

TEST_F(ProfViewerScreen, TheStackedViewShowsItsChartsAndAnAverageSurvivesUnstacking) {
    QWidget* chart = Widget(*v->Chart1);
    QWidget* panel = Widget(v->Win->StackPanel);
    ASSERT_TRUE(chart && panel);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(panel->isVisible());
    Trigger("Multi series => Stacked chart");
    EXPECT_FALSE(chart->isVisible());
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(v->MultiChartNum(), 3);
    // The charts share the panel's height, and follow a resize of the window.
    auto heights = [&] {
        int sum = 0;
        for (const auto& c : v->Stack.Charts) sum += c->Height;
        return sum;
    };
    EXPECT_EQ(v->Win->StackPanel.Height, panel->height());
    EXPECT_GT(heights(), panel->height() - 3);
    const int before = panel->height();
    v->SetBounds(30, 30, 900, 760);
    Tick(5);
    EXPECT_GT(panel->height(), before);
    EXPECT_EQ(v->Stack.Charts[0]->Height, panel->height() / 3);
    // Each chart's profile is on the screen, in its third of the panel.
    QImage img = panel->grab().toImage();
    for (int i = 0; i < 3; ++i) {
        const TColor c = v->Stack.Charts[std::size_t(i)]->Series(0).SeriesColor;
        const QRgb want = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        int found = 0;
        const TChart& ch = *v->Stack.Charts[std::size_t(i)];
        for (int y = ch.Top; y < ch.Top + ch.Height && y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) found += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(found, 50) << "chart " << i + 1;
    }
    Shot("profile_viewer_stacked");
    // An average while stacked (its question answered with "all").
    Trigger("Add average profile");
    ASSERT_EQ(v->MultiChartNum(), 4);
    Trigger("Show/Hide X-scale");
    EXPECT_FALSE(v->Stack.Charts[3]->BottomAxis.LabelsVisible);
    Trigger("Stacked chart => Multi series");
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(v->Chart1->SeriesCount(), 4);
    EXPECT_EQ(v->Chart1->Series(3).Title, "Average");
    EXPECT_FLOAT_EQ(float(v->Chart1->Series(3).YValue(0)), float((11 + 22 + 33) / 3.0));
}

TEST_F(ProfViewerScreen, TheStatusBarShowsProgressInTheBusyColourWhileATransformRuns) {
    auto* bar = qobject_cast<QStatusBar*>(Widget(v->Win->StatusBar1));
    ASSERT_TRUE(bar);
    // The screen shows the state as the transform lets the events through
    // (its first poll, then about ten times a second).
    std::vector<float> y(1000001, 3.0f);
    v->Get_Line(1, 1000000, y, "long");
    Tick();
    // The screen brings its windows up to date at most every 40 ms: past
    // that, the transform's first poll shows its state.
    QThread::msleep(50);
    // What the status bar shows each time the screen runs during the
    // transform; the pause lets the screen bring its windows up to date at
    // the next poll.
    std::vector<std::string> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::string texts;
        for (QLabel* l : bar->findChildren<QLabel*>()) texts += l->text().toStdString() + "|";
        seen.push_back(bar->styleSheet().toStdString() + " " + texts);
        QThread::msleep(50);
    });
    watch.start();
    v->Macro_Step("edit.transform.log2=all");
    watch.stop();
    bool busyProgress = false;
    for (const std::string& s : seen)
        busyProgress = busyProgress || (s.find("rgb(255, 192, 192)") != std::string::npos &&
                                        (s.find("Log2 transforming ...") != std::string::npos ||
                                         s.find("Transforming 1, DP ") != std::string::npos));
    EXPECT_TRUE(busyProgress);
    Tick();
    EXPECT_TRUE(bar->styleSheet().isEmpty());
}

// Esc in the viewer while Smooth (Median) of width 2001 goes over 1,000,000
// points stops it within the time the screen takes to pass the key on: the
// series are as before (none half smoothed), the Info page says so and the
// status bar is back to its colour.
TEST_F(ProfViewerScreen, EscDuringASmoothMedianStopsItAndLeavesTheSeriesAsBefore) {
    std::vector<float> y(1000001);
    for (int i = 1; i <= 1000000; ++i) y[std::size_t(i)] = float((i * 7919) % 1000);
    v->Get_Line(1, 1000000, y, "long");
    Tick();
    auto values = [this] {
        std::vector<std::vector<double>> all;
        for (int s = 0; s < v->Chart1->SeriesCount(); ++s) {
            all.emplace_back();
            for (int j = 0; j < v->Chart1->Series(s).Count(); ++j) all.back().push_back(v->Chart1->Series(s).YValue(j));
        }
        return all;
    };
    const auto before = values();
    auto* bar = qobject_cast<QStatusBar*>(Widget(v->Win->StatusBar1));
    ASSERT_TRUE(bar);
    int answered = 0;
    lwtest::AnswerNextModal({"all", "2001"}, &answered);
    // Esc once the screen shows the run going (the busy colour).
    bool sent = false;
    QTimer esc;
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (answered == 0 || !bar->styleSheet().contains("rgb(255, 192, 192)")) return;
        esc.stop();
        QWidget* top = Widget(*v)->window();
        QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
        sent = true;
    });
    esc.start();
    Trigger("Smooth (Median)");
    esc.stop();
    Tick();
    ASSERT_EQ(answered, 1);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(values() == before) << "a series was changed";
    const std::vector<std::string> log = v->LogLines.Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l == "Stopped by the user; the series are as before.";
    }));
    EXPECT_TRUE(bar->styleSheet().isEmpty());
}

// Message boxes are answered at once; input dialogs come up on the screen.
std::optional<TBoxAnswer> BoxesOnly(const TBoxRequest& r) {
    if (r.Kind == TBoxKind::InputQuery || r.Kind == TBoxKind::InputBox) return std::nullopt;
    return TBoxAnswer::Button(r.DefaultResult);
}

TEST_F(ProfViewerScreen, MissingValuesOfARatioGoIntoNoHistogramChannelAndNoTest) {
    SetAnswerer(BoxesOnly);
    // Series 2 has missing values (as "NA" fields import): so has the ratio
    // of 1 to 2.
    TChartSeries& second = v->Chart1->Series(1);
    for (std::size_t i = 0; i < second.Points.size(); i += 7) second.Points[i].Y = std::nan("");
    Tick();
    const int before = v->Chart1->SeriesCount();
    int answered = 0;
    lwtest::AnswerNextModal({"1,2"}, &answered);
    Trigger("Profile ratio");
    ASSERT_EQ(answered, 1);
    ASSERT_EQ(v->Chart1->SeriesCount(), before + 1);
    const TChartSeries& ratio = v->Chart1->Series(before);
    int missing = 0;
    for (int i = 0; i < ratio.Count(); ++i) missing += std::isfinite(ratio.YValue(i)) ? 0 : 1;
    ASSERT_GT(missing, 0);
    auto* memo = qobject_cast<QPlainTextEdit*>(Widget(v->Win->Memo));
    ASSERT_TRUE(memo);

    // The Kolmogorov-Smirnov test of every pair of shown series, on values.
    Trigger("Kolmogorov Smirnov - Data as values");
    Tick();
    const std::string shown = memo->toPlainText().toStdString();
    EXPECT_NE(shown.find("#\tName\tn"), std::string::npos);
    EXPECT_NE(
        shown.find(std::to_string(before + 1) + "\t" + std::to_string(missing) + " values left out (not numbers)"),
        std::string::npos);

    // Build histogram of the ratio series, through its dialog.
    // The ratio is 0.5 wherever it is a number: bounds 0 and 1.
    lwtest::AnswerNextModal({QString::number(before + 1), "0", "1", "20"}, &answered);
    Trigger("Build histogram");
    ASSERT_EQ(answered, 2);
    const TChartSeries& h = v->Chart1->Series(before);
    EXPECT_EQ(h.Kind, TSeriesKind::Bar);
    ASSERT_EQ(h.Count(), 21);
    double counted = 0;
    for (int i = 0; i < h.Count(); ++i) counted += h.YValue(i);
    EXPECT_EQ(counted, 200 - missing);
    EXPECT_EQ(h.YValue(10), 200 - missing);
    Tick();
    EXPECT_NE(memo->toPlainText().toStdString().find("Histogram: " + std::to_string(missing) +
                                                     " values left out (not numbers)"),
              std::string::npos);
}

TEST_F(ProfViewerScreen, HugePenWidthsFromTheConsoleAndFromProfileFilesAreBounded) {
    auto* tabs = qobject_cast<QTabWidget*>(Widget(v->Win->PageControl1));
    auto* memo = qobject_cast<QPlainTextEdit*>(Widget(v->Win->Memo));
    ASSERT_TRUE(tabs && memo);
    tabs->setCurrentWidget(Widget(v->Win->TS_Info));
    Tick();
    memo->setFocus();
    QTest::keyClicks(memo, "edit.marker=band=y1=10;y2=30;pencolor=red;penwidth=2000000000");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    ASSERT_EQ(v->Overlays.BandNum(), 1);
    EXPECT_EQ(v->Overlays.Band[0].Penwidth, 100);
    // The chart with its band paints (a pen 2e9 pixels wide kept it busy).
    tabs->setCurrentIndex(0);
    Tick();
    EXPECT_FALSE(Widget(*v->Chart1)->grab().isNull());

    // A profile file with a pen width far beyond an int, through File > Load chart.
    const std::string file = dir / "wide.txt";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(
            "<VEXO_Profileviewer_V1.00a>\r\n<series>\r\n<title>wide\r\n<penwidth>1e308\r\n<tuple>\r\n"
            "1;2;\r\n2;5;\r\n3;1;\r\n</tuple>\r\n</series>\r\n",
            f);
        std::fclose(f);
    }
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind == TBoxKind::OpenDialog) return TBoxAnswer::File(file);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    Trigger("Load chart");
    Tick();
    ASSERT_GE(v->Chart1->SeriesCount(), 1);
    const TChartSeries& s = v->Chart1->Series(v->Chart1->SeriesCount() - 1);
    EXPECT_EQ(s.Title, "wide");
    EXPECT_EQ(s.LinePen.Width, 100);
    EXPECT_FALSE(Widget(*v->Chart1)->grab().isNull());
}

TEST_F(ProfViewerScreen, AMillionPastedNumbersShowTheirProgressWhileTheyAreParsed) {
    auto* bar = qobject_cast<QStatusBar*>(Widget(v->Win->StatusBar1));
    ASSERT_TRUE(bar);
    std::string text;
    text.reserve(8000000);
    for (int i = 0; i < 1000000; ++i) text += std::to_string(i % 1000) + "\r\n";
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    Tick();
    const int before = v->Chart1->SeriesCount();
    std::vector<std::string> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::string texts;
        for (QLabel* l : bar->findChildren<QLabel*>()) texts += l->text().toStdString() + "|";
        if (seen.empty() || seen.back() != texts) seen.push_back(texts);
        // Room for the screen's next round, until three texts were seen.
        if (seen.size() < 4) QThread::msleep(45);
    });
    watch.start();
    Trigger("y-data - column wise");
    watch.stop();
    Tick();
    ASSERT_EQ(v->Chart1->SeriesCount(), before + 1);
    EXPECT_EQ(v->Chart1->Series(before).Count(), 1000000);
    // The share parsed is shown as the parsing lets the events through (as
    // it begins, then about ten times a second).
    std::set<std::string> parsing;
    for (const std::string& s : seen)
        if (s.find("Parsing data ") != std::string::npos && s.find("% ...") != std::string::npos) parsing.insert(s);
    EXPECT_GE(parsing.size(), 1u);
    for (QLabel* l : bar->findChildren<QLabel*>())
        EXPECT_EQ(l->text().toStdString().find("Parsing"), std::string::npos);
}

TEST_F(ProfViewerScreen, FitTickedAgainFitsTheChartPageAndXLabelsAreDumped) {
    auto* fit = qobject_cast<QAbstractButton*>(Widget(v->Win->CB_Fit));
    QWidget* chart = Widget(*v->Chart1);
    ASSERT_TRUE(fit && chart);
    ASSERT_TRUE(fit->isChecked());
    QTest::mouseClick(fit, Qt::LeftButton, Qt::NoModifier, QPoint(6, fit->height() / 2));
    Tick();
    EXPECT_FALSE(v->Win->CB_Fit.Checked);
    QTest::mouseClick(fit, Qt::LeftButton, Qt::NoModifier, QPoint(6, fit->height() / 2));
    Tick();
    EXPECT_TRUE(v->Win->CB_Fit.Checked);
    // The chart draws at the size it is shown: its axis and legend in view.
    EXPECT_EQ(v->Chart1->Width, chart->width());
    EXPECT_EQ(v->Chart1->Height, chart->height());

    // With Fit ticked a width typed into the tool box keeps the chart fitted;
    // unticked the typed width counts, and ticked again the chart fits.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Widget(v->Win->TB_ToolBox)), Qt::LeftButton);
    Tick(2);
    auto* width = qobject_cast<QLineEdit*>(Widget(v->Win->Edit_Width));
    ASSERT_TRUE(width && width->isVisible());
    auto typeWidth = [&](const char* text) {
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, text);
        Tick(2);
    };
    typeWidth("300");
    EXPECT_EQ(v->Chart1->Width, chart->width());
    EXPECT_EQ(v->Chart1->Height, chart->height());
    QTest::mouseClick(fit, Qt::LeftButton, Qt::NoModifier, QPoint(6, fit->height() / 2));
    Tick();
    typeWidth("250");
    EXPECT_EQ(v->Chart1->Width, 250);
    QTest::mouseClick(fit, Qt::LeftButton, Qt::NoModifier, QPoint(6, fit->height() / 2));
    Tick(2);
    EXPECT_TRUE(v->Win->CB_Fit.Checked);
    EXPECT_EQ(v->Chart1->Width, chart->width());
    EXPECT_EQ(v->Chart1->Height, chart->height());

    // Automatic x labels are dumped as written.
    Trigger("Dump x-labels");
    Tick();
    const std::vector<TAxisItem> labels = v->Chart1->AxisLabels(v->Chart1->BottomAxis);
    ASSERT_GE(labels.size(), 2u);
    auto* memo = qobject_cast<QPlainTextEdit*>(Widget(v->Win->Memo));
    const QStringList shown = memo->toPlainText().split('\n');
    for (const TAxisItem& l : labels) EXPECT_TRUE(shown.contains(QString::fromStdString(l.Text))) << l.Text;

    // A command typed at the end of what the menu command wrote runs as typed.
    auto* tabs = qobject_cast<QTabWidget*>(Widget(v->Win->PageControl1));
    ASSERT_TRUE(tabs);
    tabs->setCurrentWidget(Widget(v->Win->TS_Info));
    Tick();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    const double y0 = v->Chart1->Series(0).YValue(0);
    QTest::keyClicks(memo, "edit.transform.multiplyconstant=1;2");
    QTest::keyClick(memo, Qt::Key_Return);
    Tick();
    EXPECT_DOUBLE_EQ(v->Chart1->Series(0).YValue(0), 2 * y0);
    EXPECT_TRUE(memo->toPlainText().split('\n').contains("edit.transform.multiplyconstant=1;2"));
}

// Drops a file on the viewer's chart as the desktop does.
void DropOn(TProfileViewer& V, const std::string& File) {
    QWidget* top = Widget(V)->window();
    QWidget* chart = Widget(*V.Chart1);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(File))});
    const QPoint at = chart->mapTo(top, chart->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
}

// The tool box's "Y-log" over values from 0.5 to 3, less than a decade:
// every tick's label tells it apart from the others and reads as its value.
TEST_F(ProfViewerScreen, YLogLabelsUnderOneDecadeTellTheirTicksApart) {
    Trigger("Clear all series");
    std::vector<float> y(51);
    for (int i = 1; i <= 50; ++i) y[std::size_t(i)] = 0.5f + 2.5f * float(i - 1) / 49.0f;
    v->Get_Line(0, 50, y, "0.5 to 3");
    Tick();
    QTest::mouseClick(Widget(v->Win->TB_ToolBox), Qt::LeftButton);
    Tick();
    auto* logY = qobject_cast<QAbstractButton*>(Widget(v->Win->CB_LogY));
    ASSERT_TRUE(logY && logY->isVisible());
    QTest::mouseClick(logY, Qt::LeftButton, Qt::NoModifier, QPoint(6, logY->height() / 2));
    Tick(3);
    ASSERT_TRUE(v->Chart1->LeftAxis.Logarithmic);
    const std::vector<TAxisItem> labels = v->Chart1->AxisLabels(v->Chart1->LeftAxis);
    ASSERT_GE(labels.size(), 3u);
    std::set<std::string> texts;
    for (const TAxisItem& l : labels) {
        EXPECT_TRUE(texts.insert(l.Text).second) << "two ticks read " << l.Text;
        EXPECT_NEAR(std::stod(l.Text), l.Value, 1e-9) << l.Text;
    }
}

// After a zoom into the chart and a chart title, "Clear all series" and new
// data: the new data are shown whole, over their own range, without the old
// title.
TEST_F(ProfViewerScreen, ClearAllSeriesTakesTheZoomAndTheTitleWithTheOldData) {
    Tick();
    QWidget* chart = Widget(*v->Chart1);
    ASSERT_TRUE(chart);
    const QPoint from(chart->width() / 3, chart->height() / 3), to(chart->width() / 2, chart->height() / 2);
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 4; ++k) QTest::mouseMove(chart, from + (to - from) * k / 4);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);
    Tick();
    ASSERT_TRUE(v->Chart1->Zoomed());
    QTest::mouseClick(Widget(v->Win->TB_ToolBox), Qt::LeftButton);
    Tick();
    auto* title = qobject_cast<QLineEdit*>(Widget(v->Win->Edit_Chart_Title));
    ASSERT_TRUE(title && title->isVisible());
    title->setFocus();
    QTest::keyClicks(title, "Old data");
    Tick();
    ASSERT_EQ(v->Chart1->Title, "Old data");
    Trigger("Clear all series");
    std::vector<float> y(101);
    for (int i = 1; i <= 100; ++i) y[std::size_t(i)] = float(1000 + 10 * i);
    v->Get_Line(0, 100, y, "new");
    Tick(3);
    EXPECT_FALSE(v->Chart1->Zoomed());
    EXPECT_LE(v->Chart1->LeftAxis.IMinimum, 1010);
    EXPECT_GE(v->Chart1->LeftAxis.IMaximum, 2000);
    EXPECT_LE(v->Chart1->BottomAxis.IMinimum, 1);
    EXPECT_GE(v->Chart1->BottomAxis.IMaximum, 100);
    EXPECT_EQ(v->Chart1->Title, "  ");
    EXPECT_EQ(title->text().toStdString(), "");
}

TEST_F(ProfViewerScreen, SectionedTextsShowNavigationAndEscStopsALargeOne) {
    QWidget* first = Widget(v->Win->Prof_First);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    const std::string small = dir / "sections.txt";
    lwtest::TempDir::Write(small,
                           "VEXO_PROFILEVIEWER sectioned\r\ntype=vertical_divider\r\nsectionnumber\r\n"
                           "item=chr1;50;0;0;0\r\nitem=chr2;120;0;0;0\r\n//\r\n");
    DropOn(*v, small);
    Tick();
    EXPECT_EQ(v->Overlays.VDivNum(), 2);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(Widget(v->Win->Prof_Right)->isVisible());

    // A text of 3,000,000 dividers: Esc while it is read stops it.
    const std::string large = dir / "large.txt";
    {
        std::FILE* f = std::fopen(large.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("VEXO_PROFILEVIEWER sectioned\r\ntype=vertical_divider\r\n", f);
        for (int i = 0; i < 3000000; ++i) std::fprintf(f, "item=d%d;%d;0;0;0\r\n", i, i);
        std::fclose(f);
    }
    auto* bar = qobject_cast<QStatusBar*>(Widget(v->Win->StatusBar1));
    ASSERT_TRUE(bar);
    bool reading = false;
    QTimer esc;
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&] {
        for (QLabel* l : bar->findChildren<QLabel*>())
            if (l->text().startsWith("Reading \"")) reading = true;
        if (reading) {
            QTest::keyClick(
                Widget(*v)->window()->focusWidget() ? Widget(*v)->window()->focusWidget() : Widget(*v)->window(),
                Qt::Key_Escape);
            esc.stop();
        }
    });
    esc.start();
    DropOn(*v, large);
    esc.stop();
    Tick();
    EXPECT_TRUE(reading);
    EXPECT_EQ(v->Overlays.VDivNum(), 2);  // nothing of the stopped text
    ASSERT_GE(v->LogLines.size(), 2u);
    EXPECT_NE(v->LogLines[v->LogLines.size() - 2].find("stopped by the user"), std::string::npos);
    EXPECT_EQ(v->LogLines.back(), "");  // the caret's line for the next console command
}

// A table of a heading and 1,000,000 lines of position and value at Path.
std::string MillionLines(const std::string& Path) {
    std::ofstream out(Path, std::ios::binary);
    out << "pos\tvalue\r\n";
    for (int i = 1; i <= 1000000; ++i) out << i << '\t' << i % 100 << "\r\n";
    return Path;
}

// An Esc pressed before an import does not shorten it: a dropped table of
// 1,000,000 lines is read whole. An Esc while one is read stops it, and the
// Info page and the status bar say so (issue 57).
TEST_F(ProfViewerScreen, AnEscBeforeAnImportLeavesItWholeAndOneDuringItIsSaid) {
    const std::string big = MillionLines(dir / "big.txt");
    auto esc = [this] {
        QWidget* top = Widget(*v)->window();
        QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
    };
    esc();
    EXPECT_TRUE(ProfAbortRequested());
    v->ImportSeries_AutoSettings = true;
    DropOn(*v, big);
    Tick();
    ASSERT_EQ(v->Chart1->SeriesCount(), 1);
    EXPECT_EQ(v->Chart1->Series(0).Count(), 1000000);
    const std::vector<std::string> log = v->LogLines.Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("Lines parsed=\t1000000") != std::string::npos; }));

    // The Esc arrives while the table is read.
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        during.stop();
        esc();
    });
    during.start();
    v->ImportSeries_AutoSettings = true;
    DropOn(*v, big);
    during.stop();
    Tick();
    // The chart is as before the stopped import: the whole table of the
    // first one (the design built series of the lines read so far).
    ASSERT_EQ(v->Chart1->SeriesCount(), 1);
    EXPECT_EQ(v->Chart1->Series(0).Count(), 1000000);
    const std::string said = "Import of \"" + big + "\" stopped by the user after ";
    EXPECT_EQ(v->StatusText.rfind(said, 0), 0u) << v->StatusText;
    const std::vector<std::string> after = v->LogLines.Lines();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const std::string& l) { return l.rfind(said, 0) == 0; }));
}

// A second viewer closed as the window manager closes it while its run goes
// on (an import of a dropped table of 1,000,000 lines; Smooth (Median) of
// width 2001 over 1,000,000 points): the run stops as on Esc, the viewer
// stays on screen saying that it is stopping, and the close is carried out
// once the run has ended, with the series as before the run (none freed or
// half changed while the run read them).
TEST_F(ProfViewerScreen, ClosingAViewerDuringItsImportOrTransformStopsTheRunAndThenClosesIt) {
    const std::string big = MillionLines(dir / "big.txt");
    for (const bool import : {true, false}) {
        SCOPED_TRACE(import ? "import" : "transform");
        auto* w = Application.CreateForm<TProfileViewer>();  // not the main window
        std::vector<float> y(1000001);
        for (int i = 1; i <= 1000000; ++i) y[std::size_t(i)] = float((i * 7919) % 1000);
        w->Get_Line(1, 1000000, y, "long");
        w->Show();
        w->SetBounds(60, 60, 900, 600);
        Tick();
        auto values = [w] {
            std::vector<std::vector<double>> all;
            for (int s = 0; s < w->Chart1->SeriesCount(); ++s) {
                all.emplace_back();
                for (int j = 0; j < w->Chart1->Series(s).Count(); ++j)
                    all.back().push_back(w->Chart1->Series(s).YValue(j));
            }
            return all;
        };
        const auto before = values();
        const std::string caption = w->Caption;
        // What the chart holds when the close is carried out.
        bool closedDuringRun = true;
        std::vector<std::vector<double>> atClose;
        const TCloseEvent onClose = w->OnClose;
        w->OnClose = [&, w, onClose](TObject* s, TCloseAction& a) {
            closedDuringRun = RunGoing();
            atClose = values();
            onClose(s, a);
        };
        int answered = 0;
        if (!import) lwtest::AnswerNextModal({"all", "2001"}, &answered);
        bool closed = false, stopping = false;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!RunGoing() || !w->RunsHere() || (!import && answered == 0)) return;
            closer.stop();
            Widget(*w)->window()->close();
            closed = true;
            stopping = w->Visible() && Widget(*w)->window()->isVisible() && w->Caption == caption + " - Stopping ...";
        });
        closer.start();
        if (import) {
            w->ImportSeries_AutoSettings = true;
            DropOn(*w, big);
        } else {
            auto* top = qobject_cast<QMainWindow*>(Widget(*w)->window());
            ASSERT_TRUE(top);
            for (QAction* a : top->menuBar()->findChildren<QAction*>())
                if (a->text() == "Smooth (Median)" && !a->menu()) a->trigger();
        }
        lwtest::ScreenWaitFor([&] { return !w->Visible() && closed; });
        closer.stop();
        w->OnClose = onClose;
        EXPECT_TRUE(closed);
        EXPECT_TRUE(stopping);
        EXPECT_FALSE(w->Visible());
        EXPECT_FALSE(Widget(*w)->window()->isVisible());
        EXPECT_FALSE(closedDuringRun);
        EXPECT_TRUE(atClose == before) << "the series were changed";
        EXPECT_EQ(w->Caption, caption);
        const std::vector<std::string> log = w->LogLines.Lines();
        const std::string said = import ? "Import of \"" + big + "\" stopped by the user after "
                                        : "Stopped by the user; the series are as before.";
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(said, 0) == 0; }));
    }
}

TEST_F(ProfViewerScreen, TheParameterDialogsFileRowTakesDoubleClicksDropsPastesAndPreviews) {
    const std::string table = dir / "table.txt", other = dir / "other.txt";
    lwtest::TempDir::Write(table, "a\tb\r\n1\t2\r\n");
    lwtest::TempDir::Write(other, "c\r\n");
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind == TBoxKind::OpenDialog) return TBoxAnswer::File(table);
        return TBoxAnswer::Button(r.DefaultResult);
    });
    auto* d = ParameterDialog(2, "File|Name", "1|0", "|x");
    std::vector<std::string> steps;
    const int result = ShowModalThen(*d, [&] {
        QWidget* dw = Widget(*d);
        auto* fileBox = qobject_cast<QComboBox*>(Widget(*d->Edits[1]));
        auto* nameBox = qobject_cast<QComboBox*>(Widget(*d->Edits[2]));
        if (!fileBox || !nameBox) {
            steps.push_back("no boxes");
        } else {
            // A double click on the file row's box: the file dialog's choice.
            QWidget* fileEdit = fileBox->lineEdit() ? static_cast<QWidget*>(fileBox->lineEdit()) : fileBox;
            QTest::mouseDClick(fileEdit, Qt::LeftButton, Qt::NoModifier, QPoint(10, fileEdit->height() / 2));
            ScreenTick();
            steps.push_back("dblclick:" + fileBox->currentText().toStdString());
            // Ctrl+V in the name row replaces its text by the cleaned clipboard.
            QGuiApplication::clipboard()->setText("two\r\nlines  here");
            nameBox->setFocus();
            QTest::keyClick(nameBox->lineEdit() ? static_cast<QWidget*>(nameBox->lineEdit()) : nameBox, Qt::Key_V,
                            Qt::ControlModifier);
            // Once the name row no longer shows what it had (the box's "x").
            lwtest::ScreenWaitFor([&] { return nameBox->currentText() != "x"; });
            steps.push_back("paste:" + nameBox->currentText().toStdString());
            // A file dropped on the dialog goes to its file row.
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
            const QPoint at = fileBox->mapTo(dw->window(), fileBox->rect().center());
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(dw->window(), &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(dw->window(), &drop);
            ScreenTick();
            steps.push_back("drop:" + fileBox->currentText().toStdString());
            // The preview of the first file, shown while the dialog is open.
            d->Edits[1]->Text = table;
            ScreenTick();
            QTest::mouseClick(qobject_cast<QAbstractButton*>(Widget(*d->Views[1])), Qt::LeftButton);
            for (int i = 0; i < 5; ++i) ScreenTick();
            QWidget* preview = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle().startsWith("TableEditor - ")) preview = t;
            steps.push_back(std::string("preview:") + (preview ? "shown" : "none"));
            if (preview) {
                // It takes input while the dialog waits: not blocked by it.
                steps.push_back(std::string("blocked:") + (QApplication::activeModalWidget() == preview ||
                                                                   !preview->isEnabled() ||
                                                                   preview->testAttribute(Qt::WA_Disabled)
                                                               ? "yes"
                                                               : "no"));
                QTableView* grid = preview->findChild<QTableView*>();
                steps.push_back(std::string("grid:") + (grid && grid->model()->rowCount() >= 2 ? "rows" : "none"));
            }
        }
        for (QAbstractButton* b : dw->window()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove('&') == "OK") {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        d->ModalResult = mrCancel;
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"dblclick:" + table, "paste:two lines here", "drop:" + table + ";" + other,
                                        "preview:shown", "blocked:no", "grid:rows"}));
}

// File > Import, a file name typed into "Data file(s)", View: the preview
// takes the mouse and the keys of the window system (QTest's window
// overloads hand them to QWindowSystemInterface, which drops what a modal
// window blocks, as a display does) while the import dialog waits.
TEST_F(ProfViewerScreen, ThePreviewOpenedFromTheImportDialogTakesTheWindowSystemsInput) {
    const std::string table = dir / "import.txt";
    lwtest::TempDir::Write(table, "pos\tvalue\r\n1\t10\r\n2\t20\r\n3\t30\r\n4\t40\r\n");
    std::vector<std::string> steps;
    TfTableEditor* editor = nullptr;
    // The name typed into the first row's box, then a click on its View button.
    const std::string typedName = ImportTypedThen(table, [&](QWidget& dialogRef, TfParameterDialog* d) {
        QWidget* dialog = &dialogRef;
        QWindow* dw = dialog->windowHandle();
        auto* view = d ? Widget(*d->Views[1]) : nullptr;
        if (!view) {
            steps.push_back("no file row");
            if (d) dialog->close();
            return;
        }
        QTest::mouseClick(dw, Qt::LeftButton, {}, view->mapTo(dialog, view->rect().center()));
        for (int i = 0; i < 5; ++i) ScreenTick();
        for (TForm* f : AllWindows())
            if (auto* t = dynamic_cast<TfTableEditor*>(f); t && t->Visible()) editor = t;
        QWidget* preview = editor ? Widget(*editor) : nullptr;
        if (!preview || !preview->isVisible()) {
            steps.push_back("no preview");
        } else {
            // A click on the cell of line 3, column 2: the window system
            // gives the window the focus, as a display's click does.
            QWindow* pw = preview->windowHandle();
            auto* grid = qobject_cast<QTableView*>(Widget(editor->SG));
            const QModelIndex cell = grid->model()->index(2, 1);
            const QPoint at = grid->viewport()->mapTo(preview, grid->visualRect(cell).center());
            QTest::mouseClick(pw, Qt::LeftButton, {}, at);
            pw->requestActivate();
            (void)QTest::qWaitForWindowActive(pw, 1000);
            ScreenTick();
            steps.push_back("clicked " + std::to_string(editor->SG.Col) + "," + std::to_string(editor->SG.Row));
            // A typed key moves the preview's current cell, not the dialog's.
            QTest::keyClick(pw, Qt::Key_Down);
            ScreenTick();
            steps.push_back("down " + std::to_string(editor->SG.Col) + "," + std::to_string(editor->SG.Row));
            // A click on its menu bar's "File" opens that menu.
            auto* bar = preview->findChild<QMenuBar*>();
            QAction* file = nullptr;
            for (QAction* a : bar ? bar->actions() : QList<QAction*>())
                if (a->text().remove('&') == "File") file = a;
            if (file)
                QTest::mouseClick(pw, Qt::LeftButton, {}, bar->mapTo(preview, bar->actionGeometry(file).center()));
            QWidget* menu = nullptr;
            for (int i = 0; i < 20 && !menu; ++i) {
                QApplication::processEvents();
                menu = QApplication::activePopupWidget();
            }
            steps.push_back(menu && menu->isVisible() ? "file menu" : "no menu");
            if (menu) menu->close();
            ScreenTick();
        }
        steps.push_back(dialog->isVisible() ? "dialog waits" : "dialog gone");
        d->ModalResult = mrCancel;
        ScreenTick();
    });
    EXPECT_EQ(typedName, table);
    EXPECT_EQ(steps, (std::vector<std::string>{"clicked 2,3", "down 2,4", "file menu", "dialog waits"}));
}

// File > Import with a named pipe typed into "Data file(s)", OK: the pipe is
// not waited on (a writer that comes to a waiting reader would hand it a
// table); the box names the file and says what it is, the chart stays as it
// was and the viewer goes on answering (issue 57).
TEST_F(ProfViewerScreen, ANamedPipeTypedIntoTheImportDialogIsNotWaitedOn) {
    const std::string pipeName = dir / "pipe.txt";
    lwtest::LateFifoWriter pipe(pipeName, "pos\tvalue\n1\t10\n2\t20\n");
    ASSERT_TRUE(pipe.Made());
    std::vector<std::string> boxes;
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        boxes.push_back(r.Text);
        return Answer(r);
    });
    const std::string typedName = ImportTyped(pipeName);
    EXPECT_EQ(typedName, pipeName);
    EXPECT_FALSE(pipe.Waited());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"" + pipeName + "\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("not a regular file"), std::string::npos) << boxes[0];
    EXPECT_EQ(v->Chart1->SeriesCount(), 3);
    // Still answering: a key on the chart page goes on as before.
    const int before = v->Chart1->Invalidations();
    QWidget* top = Widget(*v)->window();
    QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_F5);
    Tick();
    EXPECT_GT(v->Chart1->Invalidations(), before);
}

// With two file rows, a file dropped on a row's box goes to that row.
// File > Import of a gzip table cut short, "Clear chart" yes as it stands:
// the failure is said and the chart keeps its three profiles; what was read
// before the failure is not shown in their place.
TEST_F(ProfViewerScreen, AClearingImportThatFailsPartWayKeepsTheChart) {
    std::string table = "pos\ta\tb\tc\td\te\n";
    for (int i = 1; i <= 20000; ++i) {
        table += std::to_string(i);
        for (int c = 1; c <= 5; ++c) table += "\t" + std::to_string((i * 7919 + c * 104729) % 1000);
        table += "\n";
    }
    const std::string whole = lwtest::GzipMembers({table});
    const std::string name = dir / "cut.txt.gz";
    lwtest::TempDir::Write(name, whole.substr(0, whole.size() / 2));
    std::vector<std::string> boxes;
    SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        boxes.push_back(r.Text);
        return Answer(r);
    });
    EXPECT_EQ(ImportTyped(name), name);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"" + name + "\""), std::string::npos) << boxes[0];
    ASSERT_EQ(v->Chart1->SeriesCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(v->Chart1->Series(k).Title, "Profile " + std::to_string(k + 1));
        EXPECT_EQ(v->Chart1->Series(k).Count(), 200);
    }
}

TEST_F(ProfViewerScreen, TheParameterDialogsFileDroppedOnARowGoesToThatRow) {
    const std::string other = dir / "other.txt";
    lwtest::TempDir::Write(other, "c\r\n");
    auto* d = ParameterDialog(2, "First|Second", "1|1", "|");
    std::vector<std::string> seen;
    ShowModalThen(*d, [&] {
        auto* second = qobject_cast<QComboBox*>(Widget(*d->Edits[2]));
        if (second) {
            QWidget* target = second->lineEdit() ? static_cast<QWidget*>(second->lineEdit()) : second;
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            ScreenTick();
        }
        seen = {d->Edits[1]->Text, d->Edits[2]->Text};
        d->ModalResult = mrCancel;
        ScreenTick();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"", other}));
}

// Pictures of the viewer's dialogs (settings of the segmentation, the
// heat-map colours), when LW_SCREENSHOT_DIR is set: nothing may be cut off.
TEST_F(ProfViewerScreen, PicturesOfTheViewersDialogs) {
    const char* dir = std::getenv("LW_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "LW_SCREENSHOT_DIR not set";
    auto shoot = [&](TForm& d, const std::string& name) {
        d.Show();
        Tick();
        EXPECT_TRUE(SaveScreenPicture(&d, std::string(dir) + "/dialog_" + name + ".png")) << name;
        d.Hide();
        Tick();
    };
    auto* seg = Application.CreateForm<TfParameterDialog>();
    seg->Caption = "VEXO - Segmentation";
    seg->ParamNum = 5;
    seg->LabelsText = "Method|Sample mode|Filter width|Window shift|Threshold";
    seg->OptionsText =
        "2-class t-test|Sen & Srivastava,1975|Maximun likelihood|CBS, Olshen 2004||Interlace|All||20||1||5";
    seg->Defaults = "2-class t-test|All|20|1|5";
    seg->Init();
    shoot(*seg, "profile_segmentation");
    auto* colours = Application.CreateForm<TSel_HM_Col>();
    shoot(*colours, "profile_heatmap_colours");
}

}  // namespace
}  // namespace lw
