// The screen's cost with a large text shown: the main window on Qt's
// offscreen platform with the Data view's preview holding a table that is
// one line of a megabyte (a single cell of half a megabyte, as much as the
// preview reads). A click on another tab and back, and a round after a
// click in the grid, each with the window painted, should cost what they
// cost with a short text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "pages/batch/DataViewPage.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Dialogs.h"

using namespace lw;

namespace {

struct TShownTable {
    std::filesystem::path folder;
    TForm1* form = nullptr;
    QTabWidget* tabs = nullptr;

    explicit TShownTable(std::size_t bytes) {
        folder = lwbench::MakeBenchFolder("lw-bench-screen-" + std::to_string(::getpid()));
        lwbench::MakeFolder((folder / "home").string());
        ::setenv("LEDGERWICK_HOME", (folder / "home").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static char arg0[] = "bench_screen";
        static char* argv[] = {arg0, nullptr};
        StartScreen(1, argv);
        SetAnswerer(
            [](const TBoxRequest& r) -> std::optional<TBoxAnswer> { return TBoxAnswer::Button(r.DefaultResult); });
        const std::string file = (folder / "line.txt").string();
        std::ofstream(file) << std::string(bytes, 'x') << '\n';
        form = Application.CreateForm<TForm1>();
        Form1 = form;
        ArrangeMainWindow(*form);
        form->DataView_TS.TabVisible = true;
        form->List_Files.Items.Add(file);
        form->SetBounds(0, 0, 1200, 800);
        form->Show();
        ScreenTick();
        tabs = static_cast<QTabWidget*>(ScreenWidget(&form->PageControl1));
        Click(&form->DataView_TS);
    }
    ~TShownTable() {
        Form1 = nullptr;
        Application.ResetForTest();
        ScreenTick();
        StopScreen();
        lwbench::RemoveBenchPath(folder.string());
    }
    // The preview holds the line (as much of it as it reads).
    bool Shown(std::size_t bytes) const {
        const std::size_t cell = form->DataViewPage->SG20.Cells(1, 1).size();
        return form->PageControl1.ActivePage() == &form->DataView_TS && cell >= std::min<std::size_t>(bytes, 500000);
    }
    // A click on the sheet's tab, then the round it asks for, painted.
    void Click(TTabSheet* sheet) {
        QTabBar* bar = tabs->tabBar();
        const int i = tabs->indexOf(static_cast<QWidget*>(ScreenWidget(sheet)));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ScreenTick();
        tabs->window()->repaint();
    }
};

void BM_TabClickWithLargeCellShown(benchmark::State& state) {
    TShownTable t(std::size_t(state.range(0)));
    if (!t.Shown(std::size_t(state.range(0)))) return state.SkipWithError("the preview does not show the line");
    for (auto _ : state) {
        t.Click(&t.form->TabSheet5);  // the Log page
        t.Click(&t.form->DataView_TS);
    }
    state.SetLabel("two tab clicks per iteration");
}
BENCHMARK(BM_TabClickWithLargeCellShown)->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RoundWithLargeCellShown(benchmark::State& state) {
    TShownTable t(std::size_t(state.range(0)));
    if (!t.Shown(std::size_t(state.range(0)))) return state.SkipWithError("the preview does not show the line");
    auto* view = static_cast<QTableView*>(ScreenWidget(&t.form->DataViewPage->SG20));
    const QPoint cell = view->visualRect(view->model()->index(0, 0)).center();
    for (auto _ : state) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        ScreenTick();
        view->window()->repaint();
    }
}
BENCHMARK(BM_RoundWithLargeCellShown)->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(10);

// A round after a click with the Log page's memo holding n lines and the
// Files page's list a file of a long name: the memo's and the list's
// unchanged texts are compared, not copied or laid out again.
void BM_RoundWithLongLogShown(benchmark::State& state) {
    TShownTable t(100);
    for (int i = 0; i < state.range(0); ++i)
        t.form->Memo1.Lines.Add("Log line " + std::to_string(i) + ": " + std::string(60, 'x'));
    t.form->List_Files.Items.Add(std::string(1 << 20, 'f'));
    t.Click(&t.form->TabSheet5);
    auto* memo = static_cast<QWidget*>(ScreenWidget(&t.form->Memo1));
    for (auto _ : state) {
        QTest::mouseClick(memo, Qt::LeftButton, {}, QPoint(20, 20));
        ScreenTick();
        memo->window()->repaint();
    }
}
// A round after a click with an edit holding a megabyte.
void BM_RoundWithLargeEditShown(benchmark::State& state) {
    TShownTable t(100);
    t.form->DataViewPage->DataView_Edit_Param[0].Text = std::string(std::size_t(state.range(0)), 'e');
    ScreenTick();
    auto* edit = static_cast<QWidget*>(ScreenWidget(&t.form->DataViewPage->DataView_Edit_Param[0]));
    for (auto _ : state) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        ScreenTick();
        edit->window()->repaint();
    }
}
BENCHMARK(BM_RoundWithLargeEditShown)->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(BM_RoundWithLongLogShown)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
