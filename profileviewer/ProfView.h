// The profile viewer window: one chart, Chart1, on which every profile is
// one series (x value, y value, optional x label), with overlays (bands,
// dividers, symbol markers, labels), stacked charts and navigation. The data
// work lives in plain units the window binds to its controls:
//   ProfSeries   hand-over of profiles, series kinds, histograms
//   ProfMarker   marker commands and the overlay drawing
//   ProfFile     profile, marker, sectioned, clipboard and list texts
//   ProfStack    stacked charts and navigation
//   ProfPaste    paste of numbers
//   ProfSettings the settings under RegKey
//   ProfImport   tables (plain, gzip, BGZF) into series or histograms
//   ProfExport   tab text and BED-graph files
//   ProfMacro    the macro language (Macro_Step, Macro_Run)
//
// A caller creates the viewer hidden, hands data in and shows it:
//   auto* v = new TProfileViewer(owner);
//   v->Caption = "table.txt Col 2";
//   v->Get_Line(0, n, values, "Col 2", "table.txt");   // values[1..n]
//   v->Show();
//
// Command entry points for further tools (transforms, import, macros):
// ShownSeries() gives the series that are shown (stacked or not);
// aChangeSeriesType, CommandInterpreter, SaveChart_Data,
// File_OpenProfileViewer, File_OpenText and File_OpenTee are the same
// operations the menus run.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfMacro.h"
#include "profileviewer/ProfMarker.h"
#include "profileviewer/ProfSeries.h"
#include "profileviewer/ProfSettings.h"
#include "profileviewer/ProfStack.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/chart/Chart.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/StringList.h"

namespace lw {

class TfParameterDialog;
class tProfWindow;

// The status bar's colour while a long operation runs.
constexpr TColor ProfBusyColor = 0xC0C0FF;

// The viewer's log: the lines of the memo on the "Info" page, so that what
// an operation reports is what the user reads there (the memo's "Clear"
// empties it too).
class tViewerLog {
public:
    void Bind(TStringList& Lines) { L_ = &Lines; }
    void push_back(std::string Line) { L_->Add(std::move(Line)); }
    void Append(const std::vector<std::string>& Lines) {
        for (const auto& l : Lines) L_->Add(l);
    }
    std::size_t size() const { return std::size_t(L_->Count()); }
    bool empty() const { return L_->Count() == 0; }
    const std::string& operator[](std::size_t I) const { return (*L_)[int(I)]; }
    const std::string& front() const { return (*L_)[0]; }
    const std::string& back() const { return (*L_)[L_->Count() - 1]; }
    void clear() { L_->Clear(); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> v;
        for (int i = 0; i < L_->Count(); ++i) v.push_back((*L_)[i]);
        return v;
    }
    friend bool operator==(const tViewerLog& A, const std::vector<std::string>& B) { return A.Lines() == B; }
    friend std::ostream& operator<<(std::ostream& Os, const tViewerLog& L) {
        for (const auto& l : L.Lines()) Os << l << "\n";
        return Os;
    }

private:
    TStringList Unbound_;
    TStringList* L_ = &Unbound_;
};

class TProfileViewer : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TProfileViewer(TComponent* AOwner);
    ~TProfileViewer() override;

    // Creation handler: the start state of the window.
    void FormCreate(TObject* Sender);

    // ---- fields ----
    HWND ParentHandle = 0;   // receiver of the close notification
    int Mode = 0;            // 1: caption "Histogram" when shown
    int ParentChild_ID = 0;  // sent back when the window closes
    int BinSize = 0;
    std::vector<std::string> Names;  // x labels for the hand-over routines
    std::string RegKey;              // settings key; ProfileViewerRegKey when empty at the first showing
    std::string KS_Ns = "n1,n2,n3,...";
    bool AddBaseLine = true;
    bool Starting = true;
    bool ZeroBased = false;
    bool ImportSeries_AutoSettings = false;
    std::vector<std::string> Script;

    TChart* Chart1 = nullptr;
    // Tool bar, pages, tool box, menus and their handlers (ProfWindow.h).
    std::unique_ptr<tProfWindow> Win;
    tProfileOverlays Overlays;
    tStackedView Stack;
    tNavigation Nav;
    tProfViewSettings Settings;
    bool ShowLegend = true;  // the "Show legend" check box
    bool ShowGrid = true;    // the "Show grid" check box
    tViewerLog LogLines;     // the memo of the "Info" page
    std::string StatusText;  // what status bar panel 1 shows
    // Status bar panel 1 (and StatusText), drawn as the run polls next.
    void SetStatusText(const std::string& Text);
    // The busy state of long operations: the status bar light red while an
    // object lives; at its end the button-face colour and an empty panel 1.
    class tBusy {
    public:
        explicit tBusy(TProfileViewer& V);
        ~tBusy();
        tBusy(const tBusy&) = delete;
        tBusy& operator=(const tBusy&) = delete;

    private:
        TProfileViewer& V_;
        bool Outer_;
    };
    int BusyDepth = 0;

    int MultiChartNum() const { return Stack.MultiChartNum(); }

    // ---- hand-over (values indexed from 1 unless ZeroBased) ----
    TChartSeries& Get_Line(int ProfileID, int XDim, tSingles SA, const std::string& ProfileName,
                           const std::string& FileName = {});
    TChartSeries& Get_Line1(int ProfileID, int XDim, tSingles SA, const std::string& ProfileName,
                            const std::string& FileName, TColor Color, TPenStyle TheBrush,
                            const std::vector<std::string>* SL);
    TChartSeries& Get_Line2(int ProfileID, int XDim, tSingles SA, const std::string& ProfileName,
                            const std::string& FileName = {});
    TChartSeries& Get_LineXY(int ProfileID, int XDim, tSingles SA1, tSingles SA2, const std::string& ProfileName,
                             const std::string& FileName, TColor aColor, TPenStyle TheBrush,
                             const std::vector<std::string>* SL, tAbortPoll* Poll = nullptr);
    TChartSeries& Get_LineXY_1(int Dim, tSingles X, tSingles Y, const std::string& ProfileName,
                               const std::string& FileName, TColor aColor, TPenStyle TheBrush);
    // Into stacked chart aChart (1-based); false when there is none.
    bool Get_LineXY_2(int aChart, int Dim, tSingles X, tSingles Y, const std::string& ProfileName,
                      const std::string& FileName, TColor aColor, TPenStyle TheBrush);
    TChartSeries& AddXY(tSingles xd, tSingles yd, int DNum, const std::string& Name, TColor aColor);
    TChartSeries& BuildHistogram(tSingles data, int DNum, int CNum, double aMin, double aMax, double Res,
                                 bool AutoScale, const std::string& HName, const std::string& PName, TColor aColor);
    // Kind of series ID (0-based; below 0 every series), on the stacked
    // charts while stacked.
    void aChangeSeriesType(int ID, int SType);
    // The series shown: the stacked charts' series while stacked, else Chart1's.
    std::vector<TChartSeries*> ShownSeries() { return Stack.Shown(*Chart1); }
    void Progress(const std::string& ns, int i, int j);
    // The stop check of a long run on the series: it lets the window's
    // events through about ten times a second, so that Esc (or a close)
    // stops the run within that time.
    tAbortPoll RunPoll();

    // ---- overlays ----
    void CommandInterpreter(const std::string& hs);
    // "Set marker / divider" tag 1..4 with the answer of its box.
    void SetMarker(int Tag, const std::string& Answer);

    // ---- files ----
    // Writes the profile file; logs "Saving data to "<name>" ..."; a failure
    // to write is reported in a box and returns false.
    bool SaveChart_Data(const std::string& FN);
    bool SaveMarker(const std::string& FN);
    // Mode 1 profile file, 2 marker file; a file without its header gives
    // "Invalid file format !!" and changes nothing.
    bool File_OpenProfileViewer(const std::string& FN, bool aNew, int Mode);
    // "Load chart" of a profile file (Tee false) or the chart's own file.
    bool LoadChart(const std::string& FN, bool Tee);
    bool File_OpenTee(const std::string& FN);
    // Any text: a sectioned text ("vexo_profileviewer" first) is read here;
    // macros and plain tables go to the handlers set by the import and macro
    // tools (false when none is set).
    bool File_OpenText(const std::string& FN, const std::vector<std::string>* aSL = nullptr);
    std::function<bool(const std::string&)> OnRunMacro, OnImportTable;
    // The first "file...open=" line of Script opens that native chart file.
    void Script_Run(const std::string& hs);

    // ---- operations and segmentation ----
    // Average, difference, ratio, copy, despike or correlation (Tag, the
    // codes of ProfOps.h) of the series Query names; an empty Query asks.
    void Profile_Operations(const std::string& Query, int Tag);
    // The "Transform data" menu items of the operations, by their tag.
    void Edit_Transform_AddAverageProfileClick(int Tag) { Profile_Operations("", Tag); }
    // "Segmentation": asks for the settings (SegmentationParams of
    // ProfSegment.h), keeps them and segments the first series.
    void Segmentation1Click();
    // Segments the first series with the current SegmentationParams.
    void DoSegmentation();
    // ---- import, export, images ----
    // Loads series (Mode 1: histograms) from the tables of the import
    // settings; FN, when given, replaces their file list. The settings dialog
    // is shown unless ImportSeries_AutoSettings; the column arguments are
    // not used (callers pass -1 or 0). False when the dialog was cancelled,
    // no file was given or a file could not be read (reported).
    bool File_ImportOneSeries(const std::string& FN, int Mode, int CIDX, int CIDY, int CIDL, int HRN);
    // With FN: Mode 0 tab text, 1 BED-graph files; without FN the export
    // dialog chooses. A file that cannot be written is reported; false then.
    bool File_ExportData(const std::string& FN, int Mode, bool Verbose);
    // 0 chart image to the clipboard, 1 BMP, 2 WMF, 3 JPEG.
    bool Chart_Save(const std::string& FN, int CopyImageMode);

    // ---- macros ----
    // Operations of other units, by name (ProfMacro.h).
    tViewerEntries Entries;
    bool Macro_Run(const std::string& fn);
    void Macro_Step(const std::string& hs);
    // Enter in the Info memo: the line the caret stands on.
    void MemoKeyDown(const std::string& CaretLine);

    // ---- stacked charts ----
    void MultichartClick();
    void StackedchartMultiiseries1Click();
    // Op on the chart of the series shown (tStackedView::OnShown); while
    // stacked its results stay as stacked charts.
    void OnShownCharts(const std::function<void(TChart&)>& Op);

    // ---- window ----
    void FormShow();
    void FormClose();
    // Message 40000: code 0 with argument 0 closes the window.
    void InternalMessage(int code, int arg) override;
    // Dropped files: only the last is opened; exactly ".tee" is the chart's
    // own file, anything else goes to File_OpenText.
    void DropFiles(const std::vector<std::string>& Files);
    // "Window" > "New": a viewer owned by this one with a copy of every series.
    TProfileViewer* New1Click();
    // The series are gone (cleared, or replaced by an import): their zoom
    // and its history and the chart title go with them.
    void ForgetDataView();

private:
    tHandOver HandOver() const;
    TfParameterDialog* ImportDialog_ = nullptr;
    void Repaint1();
};

// The instance created hidden at program start (nothing else uses it).
extern TProfileViewer* ProfileViewer;

}  // namespace lw
