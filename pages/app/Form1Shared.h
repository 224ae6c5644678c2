// TForm1Shared: the part of the main window that the pages share. Every page
// object holds a TForm1Shared& and reaches the shared fields, the shared
// controls, the tab sheets and the other page objects through it; the main
// window itself (TForm1, root/Form1.h) adds the menus, the page table, the
// window's handlers and the settings store, and creates the pages.
//
// How a page is added
// -------------------
// 1. The engine (no window, no box) goes into its engine library (table/,
//    engines/compute/, engines/batch/) and reports through a tEngineHost.
// 2. The page class goes into its page library (app/, compute/, batch/):
//        class TMergePage {
//        public:
//            explicit TMergePage(TForm1Shared& form);  // builds the controls
//            TForm1Shared& Form;
//            ...controls and the handlers the main window names for it...
//        };
//    It reaches the shared fields through Form (Form.List_Files,
//    Form.SE_HeaderLines, Form.Variable, Form.LogLine(...), Form.Silent, ...),
//    its tab sheet through Form (Form.TabSheet2 for Merge tables), and passes
//    Form as the engine's host.
// 3. Its constructor sets up the page's grids as the grid table of the main
//    window gives them and hooks the tab sheet's OnShow to the page's enter
//    handler (TabSheet2Enter sets Form.TheTabSheet = 2). A grid that shares the
//    double-click handling registers itself:
//        Form.RegisterGrid(3, SG3, [this](const TGridClick& c) { ... });
// 4. The composition root registers it: root/Form1.cpp includes the page's
//    header and TForm1::CreatePages() gets one line
//        MergePage = MakePage<TMergePage>(*this);
//    The member below is already declared (add one for a page not listed).
//    A page may call pages of its own library and of the libraries below it
//    only (batch pages may call app and compute pages, never the reverse).
// 5. What the main window's creation, show and close handlers do for a page
//    (registry values) stays in root/Form1.cpp; a page that keeps registry
//    values of its own offers ReadSettings/WriteSettings methods for it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "table/TableText.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/StringList.h"

namespace lw {

// A page object's owner. Its deleter is set where the page is created (in
// Form1.cpp, where the page's class is complete), so that Form1.h needs only
// the forward declarations below and pages not built yet stay empty.
template <class T>
struct TPageDeleter {
    void (*Free)(T*) = nullptr;
    void operator()(T* p) const {
        if (Free) Free(p);
    }
};
template <class T>
using TPagePtr = std::unique_ptr<T, TPageDeleter<T>>;
template <class T, class... Args>
TPagePtr<T> MakePage(Args&&... args) {
    return TPagePtr<T>(new T(std::forward<Args>(args)...), TPageDeleter<T>{[](T* p) { delete p; }});
}

// Page objects; each is declared in its own header and created in root/Form1.cpp.
class TFilesPage;        // pages/app/FilesPage.h
class TMergePage;        // pages/app/MergePage.h
class TRearrangePage;    // pages/app/RearrangePage.h
class TRowFilterPage;    // pages/app/RowFilterPage.h
class TColFilterPage;    // pages/app/ColFilterPage.h
class TComputePage;      // pages/compute/ComputePage.h
class TBuildMatrixPage;  // pages/batch/BuildMatrixPage.h
class TSplicePage;       // pages/batch/SplicePage.h
class TColCPUPage;       // pages/batch/ColCPUPage.h
class TPreviewPage;      // pages/app/PreviewPage.h
class TDataViewPage;     // pages/batch/DataViewPage.h
class TScriptPage;       // pages/batch/ScriptPage.h
class TLogPage;          // pages/app/LogPage.h
class TServerPage;       // pages/batch/ServerPage.h
class TSimChipPage;      // pages/batch/SimChipPage.h
class TEditOldPage;      // pages/batch/EditOldPage.h
class TGenFunPage;       // pages/batch/GenFunPage.h
class TEditPage;         // pages/batch/EditPage.h

// Find state of the Rearrange columns page: last hit and search text of the
// rearranged grid SG4 (R) and of the source grid SG3 (S).
struct tRearrangeTab {
    int FindRRow = 2;
    int FindRCol = 2;
    std::string FindRText;
    int FindSRow = 3;
    int FindSCol = 2;
    std::string FindSText;
};

// One double-click on a grid that shares TForm1Shared::Grid_DblClick.
struct TGridClick {
    TStringGrid* Grid = nullptr;
    int Number = 0;  // the grid's number (its tag)
    int ACol = 0;    // the cell under the mouse
    int ARow = 0;
    TShiftState Shift = 0;  // ssCtrl, ssShift, ssAlt held
};
using TGridAction = std::function<void(const TGridClick& Click)>;

class TForm1Shared : public TForm, public tEngineHost {
public:
    explicit TForm1Shared(TComponent* AOwner, std::vector<std::string> Params = {});
    ~TForm1Shared() override;

    // ---- Shared fields ----
    int TheTabSheet = 0;      // number of the current page (page table)
    bool Silent = false;      // "silent": the merge run shows no boxes
    bool Interactive = true;  // pages show their completion box only when set
    bool AutoRun = false;     // "/macro.run": the first paint runs the script
    bool AutoClose = false;   // "/close": a paint closes the window
    std::string SystemPath;   // folder of the default filter files, ends with "/"
    std::string IniFileName;  // the program INI file
    int HeaderLines = 0;      // copy of SE_HeaderLines taken by the runs
    int Lines = 0;            // running line counter of the current run
    TStringList Fixed;        // table buffers of the pages
    TStringList Variable;     // (Variable holds the current table in most runs)
    TStringList VarFiles;
    tmySingleArray sData;        // value/line-number pairs (grows)
    std::vector<int> Flags;      // per-line marks of "Match all" (grows)
    int Files_Select_Click = 0;  // 1 single click, 2 double click, 0 neither
    tRearrangeTab RearrangeTab;
    std::string Edit_FindText;  // Edit pages
    int Edit_FindRow = 1;
    int Edit_FindCol = 1;
    std::string Edit_FileName;
    std::string View_FileName;
    std::string Matrix_TargetFile;  // Build Matrix target
    int RowFilter_FilterLine = 0;   // selected operation line of those pages
    int ColFilter_FilterLine = 0;
    int Compute_FilterLine = 0;
    // The Column CPU page adds DynStatBuf here (DynStat_Init in FormCreate,
    // DynStat_FreeAll in FormClose).

    // Set when a command of this run failed (a file not found, an output not
    // written, a failed script line); the headless program then exits 1.
    bool CommandFailed = false;
    // Reports a failed command: the text goes to the Log page and CommandFailed
    // is set. The bars and the status panel end as at the normal end of a run
    // (EndRunDisplay), as the run stops there; one that goes on sets them again.
    void ReportFailure(const std::string& Text) override;
    void EndRunDisplay();

    // ---- Shared controls ----
    TListBox List_Files{this};        // the selected-file list (Files page)
    TSpinEdit SE_HeaderLines{this};   // header-line count (Files page), 1 at start
    TMemo Memo1{this};                // the Log page
    TStatusBar StatusBar1{this};      // five panels; panel 4 carries the status text
    TProgressBar ProgressBar2{this};  // sub-step (sorting, permutations), max 1000
    TProgressBar ProgressBar1{this};  // lines of the current file, max 100
    TProgressBar ProgressBar3{this};  // files, max 1000
    TButton Button_Close{this};       // "&Close"

    // Appends a line to the Log page (Memo1) and to standard error.
    void LogLine(const std::string& Line) override;
    // Status panel 4.
    void SetStatusText(const std::string& Text) override;

    // ---- Pages, in tab order ----
    TTabSheet TabSheet1{this};    // "Files" 1
    TTabSheet TabSheet2{this};    // "Merge tables" 2
    TTabSheet TabSheet3{this};    // "Rearrange columns" 3
    TTabSheet TabSheet4{this};    // "Row filter" 4
    TTabSheet TabSheet6{this};    // "Column Filter" 6
    TTabSheet TabSheet7{this};    // "Compute" 7
    TTabSheet TabSheet8{this};    // "Build Matrix" 8
    TTabSheet SliceFiles{this};   // "Splice files" 15
    TTabSheet TabSheet11{this};   // "Column CPU" 11
    TTabSheet TabSheet12{this};   // "Preview" 12
    TTabSheet DataView_TS{this};  // "Data view" 13
    TTabSheet TabSheet9{this};    // "Script" 9
    TTabSheet TabSheet5{this};    // "Log" 5
    TTabSheet Tabsheet10{this};   // "Server" 10
    TTabSheet SimChip{this};      // "SimChip" (no number)
    TTabSheet Edit_TS{this};      // "Edit_Old" 14
    TTabSheet GenFun_TS{this};    // "Generic Functions" (no number)
    TTabSheet View_TS{this};      // "Edit" 16
    // Declared after its pages, so that it goes before them.
    TPageControl PageControl1{this};

    // Makes page current as a user's click on its tab does (its show handler runs).
    void ShowPage(TTabSheet& Page);

    // The buttons that start a run, each page's named where the page makes
    // it: disabled while a run is going (root/Form1.cpp), given back as the
    // last run ends. A start that comes anyway is refused by its tRunStart.
    void StartsARun(TControl& Button) { RunButtons.push_back(&Button); }
    std::vector<TControl*> RunButtons;

    // The window font (Preferences > Display > Font; stored in the registry).
    std::string FontName = "DejaVu Sans";
    int FontSize = 8;
    bool FontBold = false;
    int FontColor = 0;

    // ---- Page objects (created in CreatePages, Form1.cpp) ----
    TPagePtr<TFilesPage> FilesPage;
    TPagePtr<TMergePage> MergePage;
    TPagePtr<TRearrangePage> RearrangePage;
    TPagePtr<TRowFilterPage> RowFilterPage;
    TPagePtr<TColFilterPage> ColFilterPage;
    TPagePtr<TComputePage> ComputePage;
    TPagePtr<TBuildMatrixPage> BuildMatrixPage;
    TPagePtr<TSplicePage> SplicePage;
    TPagePtr<TColCPUPage> ColCPUPage;
    TPagePtr<TPreviewPage> PreviewPage;
    TPagePtr<TDataViewPage> DataViewPage;
    TPagePtr<TScriptPage> ScriptPage;
    TPagePtr<TLogPage> LogPage;
    TPagePtr<TServerPage> ServerPage;
    TPagePtr<TSimChipPage> SimChipPage;
    TPagePtr<TEditOldPage> EditOldPage;
    TPagePtr<TGenFunPage> GenFunPage;
    TPagePtr<TEditPage> EditPage;

    // ---- Shared grid handling ----
    // Registers a grid of a page under its number (the grid's Tag becomes
    // Number). With DoubleClick the grid shares Grid_DblClick: its double-click
    // event is taken over, its mouse-down event notes the position first (a
    // mouse-down handler set before still runs), and Action runs after the
    // header auto-sizing. Grids without double-click handling (SG15, SG16) register
    // with DoubleClick false so that the font menu reaches them.
    void RegisterGrid(int Number, TStringGrid& Grid, TGridAction Action = {}, bool DoubleClick = true);
    TStringGrid* GridByNumber(int Number) const;
    // Sets the width of column aCol from its widest text (at most 400 pixels).
    void Grid_AutoColumnSize(TStringGrid& aGrid, int aCol);
    // The shared double-click handler: Sender is a registered grid; the cell and
    // keys are those of its last mouse-down.
    void Grid_DblClick(TObject* Sender);
    // The same for a known position: the cell under the mouse, whether the mouse
    // is within the top row, and the keys held.
    void Grid_DblClickAt(TStringGrid& Grid, int ACol, int ARow, bool InTopRow, TShiftState Shift);
    // Width in pixels of a cell text in the grids' font; empty: as the
    // screen shows the grid's text, else an estimate from the font size.
    // The grid line width is 1.
    std::function<int(const std::string&)> GridTextWidth;
    static constexpr int GridLineWidth = 1;

    // ---- Settings store helpers for pages ----
    // Reads "<Name>1" .. "<Name>10" of Key (empty values skipped) and appends them.
    void RegistryReadList(const std::string& Key, const std::string& Name, TStringList& Items);
    // Writes the first ten items as "<Name>1" ..; numbered values beyond them
    // (left by an earlier, longer list) are removed.
    void RegistryWriteList(const std::string& Key, const std::string& Name, const TStringList& Items);

    // The command-line parameters this window was given.
    const std::vector<std::string>& Params() const { return params_; }

    // ---- The engines' host (table/EngineHost.h); LogLine, ReportFailure
    // and SetStatusText above are its first three. ----
    void SetProgressMax(int Bar, int Max) override;
    void SetProgress(int Bar, int Position) override;
    // The bars are drawn by the one pump that the host's poll lets through.
    void OnStop() override;
    // Silent belongs to the merge run alone ("silent" in a script): its boxes
    // are then not shown and its questions take the answer that lets the run
    // go on. The other pages show their boxes whatever Silent says, so the
    // host is silent only inside a merge run's SilentScope.
    bool IsSilent() const override { return silentScope_; }
    class SilentScope {
    public:
        SilentScope(TForm1Shared& Form, bool On) : form_(Form), old_(Form.silentScope_) { Form.silentScope_ = On; }
        ~SilentScope() { form_.silentScope_ = old_; }
        SilentScope(const SilentScope&) = delete;
        SilentScope& operator=(const SilentScope&) = delete;

    private:
        TForm1Shared& form_;
        bool old_;
    };

protected:
    int AnswerBox(const std::string& Text, const std::string& Caption, int Flags) override;

    struct tGridEntry {
        TStringGrid* Grid = nullptr;
        TGridAction Action;
        int MouseX = 0, MouseY = 0;
        TShiftState Shift = 0;
    };
    std::map<int, tGridEntry> grids_;
    std::vector<std::string> params_;
    bool silentScope_ = false;
};

class TRegistry;
// Reads "<Name>1" .. "<Name>10" of the open key into List, empty values skipped.
void ReadNumberedList(TRegistry& reg, const std::string& Name, std::vector<std::string>& List);
// Writes the first ten items as "<Name>1" .. and removes the numbered values
// beyond them that an earlier, longer list left behind.
void WriteNumberedList(TRegistry& reg, const std::string& Name, const TStringList& Items);

// Rounds halves to the even neighbour (the row-height rule of the font menu).
int RoundHalfEven(double Value);

}  // namespace lw
