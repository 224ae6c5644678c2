#include "root/ViewerHooks.h"

#include "profileviewer/ProfView.h"
#include "toolkit/core/Index.h"
#include "viewers/CVData.h"
#include "viewers/CV_Main.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "toolkit/windows/Clipboard.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/AbortFlag.h"
#include "viewers/MCA.h"
#include "viewers/MCAData.h"
#include "viewers/ScatPlot.h"

namespace lw {

namespace {

// Lets the screen lay out a window just shown before its view is copied: it
// brings the windows up to date every 40 ms at most, so the events are let
// through a little longer than that (each new poll lets them through at
// once). Without a screen there is nothing to wait for. False when a stop
// was asked meanwhile.
bool LetTheScreenLayOut() {
    if (!ScreenActive()) return !AbortRequested();
    for (int i = 0; i < 7; ++i) {
        if (tAbortPoll poll; poll()) return false;
        if (i < 6) std::this_thread::sleep_for(std::chrono::milliseconds(12));
    }
    return true;
}

// A hand-over that no run made (a caller outside every run) starts as a
// run does: a stop asked before it (an Esc no run took) is none of its.
void ForgetAStopFromBefore() {
    if (!RunGoing()) ForgetAbort();
}

// The user closed the viewer that a hand-over fills while the run that
// fills it goes on: the run stops, as a close of its own window stops it.
bool ClosedWhileFilled(const TForm& Viewer) {
    if (Viewer.Visible()) return false;
    if (RunGoing()) RequestFinalAbort();
    return true;
}

}  // namespace

void MakeHomogeneityPlot(TForm& Main, const tHomogeneityPlot& Plot) {
    auto* plot = CreateForm<TBrindle_ScatterPlot>(&Main);
    plot->MainHandle = Main.Handle();
    plot->Calling_Application = 1;
    const int m = isize(Plot.X);
    std::vector<float> x(ix(m + 1), 0.0f), y(ix(m + 1), 0.0f), flags(ix(m + 1), 0.0f);
    std::copy(Plot.X.begin(), Plot.X.end(), x.begin() + 1);
    std::copy(Plot.Y.begin(), Plot.Y.end(), y.begin() + 1);
    plot->GetData(x.data(), m, 1, Plot.XTitle);
    plot->GetData(y.data(), m, 2, Plot.File);
    plot->GetData(flags.data(), m, 0, "Flags");
    plot->Show();
    plot->Edit_CopyClick(plot);  // the view, laid out at the window's size
    plot->Close();
}

void DataViewScatterPlot(TForm& Main, const std::string& IniFileName, const tDataViewPlot& Plot) {
    ForgetAStopFromBefore();
    const tDataViewSetup& s = *Plot.Setup;
    const tDataViewColumns& c = *Plot.Columns;
    const int k = c.K();
    // The plot is filled before it is shown: a stop between its steps, or
    // in the names' loop, leaves no plot.
    tAbortPoll poll;
    if (poll()) return;
    auto* plot = CreateForm<TBrindle_ScatterPlot>(&Main);
    auto stopped = [&](std::uint64_t Work) {
        if (!poll(Work)) return false;
        plot->Release();
        return true;
    };
    const std::uint64_t spots = std::uint64_t(std::max(k, 1));
    plot->LocalIniFileName = IniFileName;
    plot->MainHandle = Main.Handle();
    plot->Calling_Application = 1;
    std::vector<float> x = c.X, y = c.Y, flags = c.Flags;
    const std::string& n1 = c.AxisName[1];
    const std::string& n2 = c.AxisName[2];
    if (Plot.Mode == 1) {
        if (const int sub = static_cast<int>(DataView_Number(s.p[5])); sub > 0) {
            plot->SubGridNumber = sub;
            plot->NeedleSpecificNormalisation = true;
        }
        const std::array<int, 6> t = DataView_TargetColumns(s.p[4]);
        const bool none =
            (t[1] == 1 && t[2] == 0 && t[3] == 0) || std::all_of(t.begin() + 1, t.end(), [](int v) { return v <= 0; });
        plot->TargetColumn1 = none ? 0 : t[1];
        plot->TargetColumn2 = none ? 0 : t[2];
        plot->TargetColumn3 = none ? 0 : t[3];
        plot->TargetColumn4 = none ? 0 : t[4];
        plot->TargetColumn5 = none ? 0 : t[5];
        plot->FlagColumn = none ? 0 : s.c[3];
        plot->TargetFileName = none ? std::string() : Plot.FN;
    }
    if (Plot.Mode == 2 || Plot.Mode == 3) {
        plot->GetData(x.data(), k, 1, n1 + " x " + n2);
        plot->GetData(y.data(), k, 2, "log2 ratio " + n1 + " /  " + n2);
        plot->LinLog[1] = true;
        plot->LinLog[2] = false;
        plot->Rip[1] = false;
        plot->Rip[2] = false;
        plot->SymmetricScaling = false;
        plot->ViewRegulation = false;
    } else {
        plot->GetData(x.data(), k, 1, n1);
        plot->GetData(y.data(), k, 2, n2);
    }
    if (stopped(2 * spots)) return;
    plot->GetData(flags.data(), k, 0, "Flags");
    // Each spot's line in the table, for the write-back into it.
    plot->SetSourceLines(std::vector<int>(c.Lines.begin() + 1, c.Lines.end()));
    plot->AllocComments(Plot.LinesRead + 100);
    for (bool& v : plot->ViewQuality) v = false;
    for (bool& v : plot->ViewControl) v = false;
    if (stopped(2 * spots)) return;
    for (int i = 1; i <= isize(c.Names) && i <= k; ++i) {
        if (stopped(1)) return;
        plot->GetSpotNames(c.Names[ix(i - 1)], i);
    }
    if (Plot.Mode == 3) {
        plot->Rip[1] = true;
        if (!plot->RipIT(1, 1, stopped)) return;
        plot->LinLog[1] = false;
    }
    const std::string& p6 = s.p[6];
    const bool all = p6.find("all") != std::string::npos;
    if (all || p6.find("flagged") != std::string::npos)
        for (int i = 1; i <= 5; ++i) plot->ViewQuality[ix(i)] = true;
    if (all || p6.find("genes") != std::string::npos)
        for (int i = 1; i <= 12; ++i) plot->ViewControl[ix(i)] = true;
    plot->Show();
    // The first paint of many spots lets the events through as it goes.
    plot->RepaintPolling();
    if (Plot.Document) {
        plot->Edit_CopyClick(plot);
        plot->Close();
    }
}

void DataViewHistogram(const tDataViewPlot& Plot) {
    ForgetAStopFromBefore();
    if (!Brindle_MCA || AbortRequested()) return;
    Brindle_MCA->Show();
    Brindle_MCA->HandOverInRun();
    // Range mode 1 (minimum to maximum), no logarithmic channels: the
    // analyzer's own description of this hand-over.
    // The plot itself is repainted, whether the window was hidden or shown.
    Brindle_MCA->HandOver(Plot.Columns->X.data(), Plot.Columns->K(), "Pasted", 66, 1);
    // The analyzer's own "Copy view": its plot, not the form around it, at
    // the size the screen has laid it out.
    if (Plot.Document && LetTheScreenLayOut() && Brindle_MCA->Visible())
        Brindle_MCA->Edit_CopyViewClick(Brindle_MCA);
}

void DataViewHeatmap(TForm& Main, const std::string& IniFileName, const std::vector<std::string>& ColNames,
                     const std::vector<tDataViewRow>& Rows, bool Document) {
    ForgetAStopFromBefore();
    auto* view = CreateForm<TCV_Form>(&Main);
    view->IniFileName = IniFileName;
    view->Show();
    view->XTilde = 0;
    view->YTilde = 5;
    view->View_Mosaic_BorderCell.Checked = false;
    for (int i = 0; i < isize(ColNames) && i < 3000; ++i) view->ColNames[i + 1] = ColNames[ix(i)];
    // A stop, or the user's close of the window, leaves no half-filled
    // mosaic on the screen: the window goes.
    tAbortPoll poll;
    auto stopped = [&](std::uint64_t Work) {
        if (!poll(Work) && !ClosedWhileFilled(*view)) return false;
        view->Hide();  // a window the user never had: nothing of it is kept
        view->Release();
        return true;
    };
    for (const tDataViewRow& row : Rows) {
        if (stopped(row.Values.size())) return;
        pSingleArray values = const_cast<float*>(row.Values.data());
        if (LineData_AddLine(view->FD, -1, isize(row.Values) - 1, values, row.Name, "") < 0) break;  // full
    }
    view->CV.Left = view->ScaleRowHeader(view->FD);
    view->CV.Bottom = view->PBox1.Height - view->ScaleColHeader(view->FD) - 20;
    view->PBox1.Invalidate();
    if (Document) {
        if (!LetTheScreenLayOut() || !view->Visible()) return;
        TBitmap image;
        view->PBox1.GetImage(image);
        Clipboard().SetBitmap(image);
    }
}

void DataViewProfile(TForm& Main, const std::string& Caption, const std::vector<float>& Values, const std::string& Name,
                     const std::string& FN, bool Document) {
    ForgetAStopFromBefore();
    auto* viewer = CreateForm<TProfileViewer>(&Main);
    viewer->Caption = Caption;
    viewer->Get_Line(0, isize(Values) - 1, tSingles(Values.data(), Values.size()), Name, FN);
    viewer->Show();
    // The viewer's own copy of its chart (its camera button's), once the
    // screen has laid the window out.
    if (Document && LetTheScreenLayOut() && viewer->Visible()) viewer->Chart_Save("", 0);
}

}  // namespace lw
