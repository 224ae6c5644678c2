/*
 * Gives the tests a list of windows, each as a class name and a function that creates, fills and
 * shows that window on a ScreenWindowsTest. Plain dialogs go through Open, while most viewers are
 * asked for by FromDataView, which works the Data view page of the main window. Both start from
 * Main, which builds the main window on first use and keeps it in the global Form1 until TearDown
 * clears it. The fixture also walks the main window's pages and reports those whose grids or lists
 * are too short or that have to scroll.
 */
#include "tests/qt/WindowOpeners.h"

#include <cstdlib>

#include "pages/app/FilesPage.h"
#include "pages/app/GLMatch.h"
#include "pages/batch/DataViewPage.h"
#include "pages/compute/dttest.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/TabEdit.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dSel_HM_Col.h"
#include "profileviewer/dUMWW.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "services/BusyCalc.h"
#include "services/FileList.h"
#include "services/Progress.h"
#include "services/bcHint.h"
#include "services/dBusyBar.h"
#include "services/dIn2Param.h"
#include "services/dInput1.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/chart/ChartEditor.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/MCA.h"
#include "viewers/MacEdit.h"
#include "viewers/RatView.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"
#include "viewers/dForm_DS.h"
#include "viewers/dRatVewP.h"
#include "viewers/dSelCtrl.h"
#include "viewers/dVolComp.h"

namespace lwtest {

using namespace lw;

void ScreenWindowsTest::SetUp() {
    MainWindowTest::SetUp();
    // The platform comes from Platform() instead of being fixed to "offscreen". If the screen does
    // not start, the fatal failure keeps googletest from running the test body, though TearDown
    // still runs.
    ASSERT_TRUE(StartScreenOn(Platform()));
}

// Form1 must be null again, or the next test's Main would return a form that is gone instead of
// building one. The last tick comes after the base has cleaned up, so that the screen can drop the
// windows of destroyed forms.
void ScreenWindowsTest::TearDown() {
    Form1 = nullptr;
    Brindle_MCA = nullptr;
    MainWindowTest::TearDown();
    ScreenTick();
}

void ScreenWindowsTest::Tick(int n) {
    for (int i = 0; i < n; ++i) ScreenTick();
}

// Gives one line for each problem, so an empty result means that every page passed. Each page is
// made visible and shown, then ticked before it is measured; pages that were hidden stay visible
// afterwards.
std::vector<std::string> ScreenWindowsTest::PagesShortOfFourRows(TForm1& f) {
    std::vector<std::string> out;
    auto* top = static_cast<QWidget*>(ScreenWidget(&f));
    if (!top) return {"the main window is not on screen"};
    for (const tPageInfo& p : f.PageTable()) {
        p.Sheet->TabVisible = true;
        f.ShowPage(*p.Sheet);
        Tick();
        auto* page = static_cast<QWidget*>(ScreenWidget(p.Sheet));
        if (!page) {
            out.push_back(std::string(p.Caption) + " is not on screen");
            continue;
        }
        // With 20-pixel rows a grid needs 80 pixels in sight: 79 is reported, 80 is not.
        for (const std::string& s : FewerThanFourRows(page, top)) out.push_back(std::string(p.Caption) + ": " + s);
        // The amount is the vertical and horizontal scroll ranges added up: 30 down and 12 across
        // read as 42. Zero skips the report.
        if (const int by = PageScrolls(page))
            out.push_back(std::string(p.Caption) + " scrolls by " + std::to_string(by) + " pixels at " +
                          std::to_string(top->width()) + " x " + std::to_string(top->height()));
    }
    return out;
}

TForm1& ScreenWindowsTest::Main() {
    // Later calls get the same window as it stands; size, pages and file list are set only once
    // per test.
    if (Form1) return *Form1;
    WriteText(WorkFile("table.txt"), SmallTable());
    auto* f = Application.CreateForm<TForm1>();
    Form1 = f;
    ArrangeMainWindow(*f);
    f->SetBounds(20, 20, 1000, 700);
    f->View_TS_ShowHide_All(true);
    f->FilesPage->DirectoryListBox1.SetDirectory(Work());
    f->List_Files.Items.Add(WorkFile("table.txt"));
    // Matches the single header line that SmallTable writes above its 40 data lines.
    f->SE_HeaderLines.Value = 1;
    f->Show();
    Tick();
    return *f;
}

// Sets the page's controls directly, without mouse or keyboard events. Returns null, with a
// failure recorded, when no visible window has exactly the class name cls.
TForm* ScreenWindowsTest::FromDataView(const std::string& item, const std::vector<std::string>& columns,
                                       const std::string& cls) {
    TForm1& f = Main();
    TDataViewPage& p = *f.DataViewPage;
    f.ShowPage(f.DataView_TS);
    const int i = p.DataView_LB1.Items.IndexOf(item);
    EXPECT_GE(i, 0) << item;
    p.DataView_LB1.ClickItem(i);
    // Columns fill the edits from index 0, so {"2", "3"} sets the first two and leaves the others
    // as they were. Entries past the sixth are ignored.
    for (std::size_t k = 0; k < columns.size() && k < 6; ++k) p.DataView_Edit[k].Text = columns[k];
    p.DataView_Edit_Row.Text = "1";
    p.DataView_ButtonViewPlot.Click();
    Tick();
    TForm* made = nullptr;
    // The last match wins, so with several windows of one class open the one latest in the list is
    // returned.
    for (TForm* w : AllWindows())
        if (w->ClassName() == cls && w->Visible()) made = w;
    EXPECT_TRUE(made) << cls << " not opened by the Data view";
    return made;
}

namespace {

// A width of 0 keeps the form's own bounds; height counts only together with a positive width.
template <class T>
T* Open(ScreenWindowsTest& c, int width = 0, int height = 0) {
    auto* w = CreateForm<T>(&c.Main());
    if (width > 0) w->SetBounds(60, 60, width, height);
    w->Show();
    c.Tick();
    return w;
}

}  // namespace

// Building the list opens nothing: a window is made only when its function is called with a
// fixture.
std::vector<TWindowCase> Windows() {
    using C = ScreenWindowsTest;
    std::vector<TWindowCase> w = {
        {"TdGL_Match", [](C& c) { return Open<TdGL_Match>(c); }},
        {"Tdttest", [](C& c) { return Open<Tdttest>(c); }},
        {"TdInput_2Parameter", [](C& c) { return Open<TdInput_2Parameter>(c); }},
        {"TInputDialog1", [](C& c) { return Open<TInputDialog1>(c); }},
        {"TdProcessParameter",
         [](C& c) {
             // As the scatter plot's control normalisation fills it, with a third parameter on the right.
             auto* d = CreateForm<TdProcessParameter>(&c.Main());
             // Each name shares its index, counted from 1, with a value in the array of its type:
             // text, whole number or real.
             d->aTitle = "Brindlecore - Set normalisation parameter";
             d->PAramName[1] = "List of control groups (e.g.\"1,2,3\")";
             d->StringParam[1] = "1";
             d->PAramName[2] = "Number of sub-grids";
             d->LongintParam[2] = 4;
             d->PAramName[3] = "Set fix control intensity";
             d->RealPAram[3] = 1000;
             d->Show();
             c.Tick();
             return d;
         }},
        {"TfProgBar", [](C& c) { return Open<TfProgBar>(c); }},
        {"TQuillfather2_LogWin",
         [](C& c) {
             auto* l = Open<TQuillfather2_LogWin>(c, 500, 300);
             l->Memo.Lines.Add("12:00:01 run started");
             return l;
         }},
        {"TBusyBar", [](C& c) { return Open<TBusyBar>(c); }},
        {"TbcHintForm",
         [](C& c) {
             auto* h = Open<TbcHintForm>(c);
             h->ShowHint(200, 200, "spot 12\nP12", 3);
             c.Tick();
             return h;
         }},
        {"TdFileList", [](C& c) { return Open<TdFileList>(c); }},
        {"TfBusyCalc", [](C& c) { return Open<TfBusyCalc>(c); }},
        {"TBrindle_ScatterPlot",
         [](C& c) {
             // In SmallTable these are x, y, flag and Name.
             return c.FromDataView("Scatter plot", {"2", "3", "4", "5"}, "TBrindle_ScatterPlot");
         }},
        {"TBrindle_MCA",
         [](C& c) {
             c.Main();
             // The form is made and put in the global before the Data view is asked for the
             // histogram; TearDown resets the pointer.
             Brindle_MCA = CreateForm<TBrindle_MCA>(&c.Main());
             return c.FromDataView("Column Histogram", {"2"}, "TBrindle_MCA");
         }},
        {"TCV_Form",
         [](C& c) {
             return c.FromDataView("Heatmap", {"2", "3"}, "TCV_Form");
         }},
        {"TProfileViewer", [](C& c) { return c.FromDataView("Column's profile", {"2"}, "TProfileViewer"); }},
        {"TBrindle_RatioView",
         [](C& c) {
             auto* v = CreateForm<TBrindle_RatioView>(&c.Main());
             // The leading 0 is a filler, so the 200 values sit at indexes 1 to 200. They repeat
             // every nine entries, from 0.25 up to 2.25 in steps of 0.25.
             std::vector<float> a{0};
             for (int i = 0; i < 200; ++i) a.push_back(float(1 + i % 9) / 4.0f);
             v->GetData(a.data(), 200, 1, 0, "Data1");
             v->Show();
             c.Tick();
             return v;
         }},
        {"TMacroEditor", [](C& c) { return Open<TMacroEditor>(c); }},
        {"TdSelCol", [](C& c) { return Open<TdSelCol>(c); }},
        {"TdVolumeCompensation", [](C& c) { return Open<TdVolumeCompensation>(c); }},
        {"TFormat_DataSets", [](C& c) { return Open<TFormat_DataSets>(c); }},
        {"TdRatioViewPreferences", [](C& c) { return Open<TdRatioViewPreferences>(c); }},
        {"TdSelectControls", [](C& c) { return Open<TdSelectControls>(c); }},
        {"TTool_CV1", [](C& c) { return Open<TTool_CV1>(c); }},
        {"TdUMannWhitneyWilcoxon",
         [](C& c) {
             // Its example data evaluated: the results grid filled.
             auto* d = Open<TdUMannWhitneyWilcoxon>(c);
             d->TwoUnpaired_BB_Evaluate2.Click();
             c.Tick();
             return d;
         }},
        {"TfTableEditor", [](C& c) { return Open<TfTableEditor>(c, 600, 400); }},
        {"TfParameterDialog", [](C& c) { return Open<TfParameterDialog>(c); }},
        {"TSel_HM_Col", [](C& c) { return Open<TSel_HM_Col>(c); }},
        {"TChartEditor",
         [](C& c) -> TForm* {
             // Over the chart of a profile viewer, as its Edit chart opens it.
             auto* v = dynamic_cast<TProfileViewer*>(c.FromDataView("Column's profile", {"2"}, "TProfileViewer"));
             // The editor needs a live chart, so a viewer that did not open, or has none, gives
             // null. The lambda names its return type because nullptr and the editor's pointer
             // would not deduce to one type.
             if (!v || !v->Chart1) return nullptr;
             auto* d = CreateForm<TChartEditor>(v, *v->Chart1);
             d->Show();
             c.Tick();
             return d;
         }},
    };
    return w;
}

}  // namespace lwtest
