// The main window: creation, first showing, paint, close, keys, dropped
// files, the View, Preferences and Help menus, the settings store, and the
// double-click handling shared by the page grids.
#include "root/Form1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "pages/app/ColFilterPage.h"
#include "pages/app/FilesPage.h"
#include "pages/app/HelpPages.h"
#include "pages/app/Layouts.h"
#include "pages/app/LogPage.h"
#include "pages/app/MergePage.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/PreviewPage.h"
#include "pages/app/ProgramUpdate.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/RowFilterPage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/DataViewPage.h"
#include "pages/batch/DevConsolePage.h"
#include "pages/batch/EditOldPage.h"
#include "pages/batch/EditPage.h"
#include "pages/batch/GenFunPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "pages/batch/SimChipPage.h"
#include "pages/batch/SplicePage.h"
#include "pages/compute/ComputePage.h"
#include "root/ViewerHooks.h"
#include "services/ViewerRecords.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"
#include "toolkit/core/Strings.h"
#include "viewers/ScatPlot.h"

namespace lw {

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kKeySystem = "SOFTWARE\\Ledgerwick\\System";
constexpr const char* kKeyFileSelector = "SOFTWARE\\Ledgerwick\\File selector";
constexpr const char* kKeyOptions = "SOFTWARE\\Ledgerwick\\Options";
constexpr const char* kKeyRearrange = "SOFTWARE\\Ledgerwick\\Rearrange columns";

// The grids whose default row height follows the font (SG1 .. SG12,
// SG15 .. SG20 and Edit_SG).
bool FollowsFontRowHeight(int Number) {
    return (Number >= 1 && Number <= 12) || (Number >= 15 && Number <= 20) || Number == 22;
}

// The window font as the screen shows it: every control follows it.
void ShowWindowFont(TForm1& f) {
    f.Font.Name = f.FontName;
    f.Font.Size = f.FontSize;
    f.Font.Style = f.FontBold ? TFontStyles(fsBold) : TFontStyles(0);
    f.Font.Color = static_cast<TColor>(f.FontColor);
}

}  // namespace

bool IsCommandLineOption(const std::string& p) {
    return StartsWith(p, "/ini=") || StartsWith(p, "/systempath=") || StartsWith(p, "/macro.load=") ||
           StartsWith(p, "/hidetabs=") || StartsWith(p, "/close") || p.find("/macro.run") != std::string::npos;
}

// ---------------------------------------------------------------- creation

TForm1::TForm1(TComponent* AOwner, std::vector<std::string> Params) : TForm1Shared(AOwner, std::move(Params)) {
    BuildControls();
    BuildMenus();
    CreatePages();
    OnShow = [this](TObject* s) {
        FormShow(s);
        // The current page appears with the window: its show handler runs.
        if (TTabSheet* p = PageControl1.ActivePage(); p && p->OnShow) p->OnShow(p);
    };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    // A close while a run goes on waits for it to stop: the status bar says so.
    OnCloseDeferred = [this](TObject*) { SetStatusText("Stopping ..."); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnDropFiles = [this](TObject*, const std::vector<std::string>& f) { WMDROPFILES(f); };
    FormCreate(this);
}

TForm1::~TForm1() {
    SetRunGoingHandler({});
    SetRunRefusedHandler({});
    SetUnaskedBoxLog({});
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildControls() {
    Caption = "Brindlecore - Ledgerwick";
    KeyPreview = true;

    struct PageRow {
        TTabSheet* Sheet;
        const char* Caption;
        int Number;
        TMenuItem* Item;
        const char* Value;
        const char* Key;
    };
    const PageRow rows[] = {
        {&TabSheet1, "Files", 1, nullptr, "", ""},
        {&TabSheet2, "Merge tables", 2, &View_TS_Mergetables, "TS_Mergetables", ""},
        {&TabSheet3, "Rearrange columns", 3, &View_TS_Rearrangecolumns, "TS_Rearrangecolumns", ""},
        {&TabSheet4, "Row filter", 4, &View_TS_Rowfilter, "TS_Rowfilter", ""},
        {&TabSheet6, "Column Filter", 6, &View_TS_Columnfilter, "TS_Columnfilter", "colfil"},
        {&TabSheet7, "Compute", 7, &View_TS_Compute, "TS_Compute", ""},
        {&TabSheet8, "Build Matrix", 8, &View_TS_Buildmatrix, "TS_Buildmatrix", ""},
        {&SliceFiles, "Splice files", 15, &View_TS_Splicefiles, "TS_Splicefiles", ""},
        {&TabSheet11, "Column CPU", 11, &View_TS_ColumnCPU, "TS_ColumnCPU", "colcpu"},
        {&TabSheet12, "Preview", 12, &View_TS_Preview, "TS_Preview", "prevw"},
        {&DataView_TS, "Data view", 13, &View_TS_Dataview, "TS_Dataview", "datvw"},
        {&TabSheet9, "Script", 9, &View_TS_Script, "TS_Script", "script"},
        {&TabSheet5, "Log", 5, nullptr, "", ""},
        {&Tabsheet10, "Server", 10, &View_TS_Server, "TS_Server", "srv"},
        {&SimChip, "SimChip", 0, &View_TS_Simchip, "TS_Simchip", "simchip"},
        {&Edit_TS, "Edit_Old", 14, nullptr, "", ""},
        {&GenFun_TS, "Generic Functions", 0, &View_TS_Genericfunctions, "TS_Genericfunctions", "genfun"},
        {&View_TS, "Edit", 16, &View_TS_Edit, "TS_Edit", ""},
    };
    for (const PageRow& r : rows) {
        r.Sheet->Caption = r.Caption;
        r.Sheet->TabVisible = true;
        PageControl1.AddPage(*r.Sheet);
        pageTable_.push_back(tPageInfo{r.Sheet, r.Caption, r.Number, r.Item, r.Value, r.Key});
    }

    Button_Close.OnClick = [this](TObject* s) { Button_CloseClick(s); };
}

void TForm1::BuildMenus() {
    auto item = [](TMenuItem& parent, TMenuItem& it, const char* caption, TNotifyEvent click) {
        it.Caption = caption;
        it.OnClick = std::move(click);
        parent.Add(it);
    };
    MainMenu1.Items.Add(File1);
    File1.Caption = "&File";
    item(File1, File_Exit, "E&xit", [this](TObject* s) { File_ExitClick(s); });

    MainMenu1.Items.Add(View1);
    View1.Caption = "&View";
    item(View1, View_TS_Mergetables, "Merge tables", [this](TObject* s) { View_TS_MergetablesClick(s); });
    item(View1, View_TS_Rearrangecolumns, "Rearrange columns",
         [this](TObject* s) { View_TS_RearrangecolumnsClick(s); });
    item(View1, View_TS_Rowfilter, "Row filter", [this](TObject* s) { View_TS_RowfilterClick(s); });
    item(View1, View_TS_Compute, "Compute", [this](TObject* s) { View_TS_ComputeClick(s); });
    item(View1, View_TS_Buildmatrix, "Build matrix", [this](TObject* s) { View_TS_BuildmatrixClick(s); });
    item(View1, View_TS_Splicefiles, "Splice files", [this](TObject* s) { View_TS_SplicefilesClick(s); });
    item(View1, View_TS_Edit, "Edit", [this](TObject* s) { View_TS_EditClick(s); });
    item(View1, View_N1, "-", {});
    item(View1, View_TS_Columnfilter, "&Column filter", [this](TObject* s) { View_TS_ColumnfilterClick(s); });
    item(View1, View_TS_ColumnCPU, "Column CPU", [this](TObject* s) { View_TS_ColumnCPUClick(s); });
    item(View1, View_TS_Preview, "Preview", [this](TObject* s) { View_TS_PreviewClick(s); });
    item(View1, View_TS_Dataview, "Data view", [this](TObject* s) { View_TS_DataviewClick(s); });
    item(View1, View_TS_Script, "Script", [this](TObject* s) { View_TS_ScriptClick(s); });
    item(View1, View_TS_Server, "Server", [this](TObject* s) { View_TS_ServerClick(s); });
    item(View1, View_TS_Simchip, "Simchip", [this](TObject* s) { View_TS_SimchipClick(s); });
    item(View1, View_TS_Genericfunctions, "Generic functions",
         [this](TObject* s) { View_TS_GenericfunctionsClick(s); });
    item(View1, View_N2, "-", {});
    item(View1, View_TS_Showwall, "Show all", [this](TObject* s) { View_TS_ShowwallClick(s); });
    item(View1, View_TS_Hideall, "Hide all", [this](TObject* s) { View_TS_HideallClick(s); });
    item(View1, View_ResizeControls, "Resize controls", [this](TObject* s) { View_ResizeControlsClick(s); });
    for (TMenuItem* m : {&View_TS_Mergetables, &View_TS_Rearrangecolumns, &View_TS_Rowfilter, &View_TS_Compute,
                         &View_TS_Buildmatrix, &View_TS_Splicefiles, &View_TS_Edit})
        m->Checked = true;

    MainMenu1.Items.Add(Pref1);
    Pref1.Caption = "&Preferences";
    Pref1.Add(Pref_Display);
    Pref_Display.Caption = "Display";
    item(Pref_Display, Pref_Display_Font, "&Font", [this](TObject* s) { Pref_Display_FontClick(s); });

    MainMenu1.Items.Add(Help1);
    Help1.Caption = "&Help";
    item(Help1, Help_Help_Item, "&Help", [this](TObject* s) { Help_Help(s); });
    item(Help1, File_History, "&History", [this](TObject* s) { File_HistoryClick(s); });
    item(Help1, Help_UpdateLedgerwick, "&Update Ledgerwick", [this](TObject* s) { Help_UpdateLedgerwickClick(s); });
    item(Help1, Help_Info, "&Info", [this](TObject* s) { Help_InfoClick(s); });
}

void TForm1::CreatePages() {
    // One line per page object, in tab order; each page sets up its controls,
    // its grids and its tab sheet's show handler.
    FilesPage = MakePage<TFilesPage>(*this);
    MergePage = MakePage<TMergePage>(*this);
    RearrangePage = MakePage<TRearrangePage>(*this);
    RowFilterPage = MakePage<TRowFilterPage>(*this);
    ColFilterPage = MakePage<TColFilterPage>(*this);
    ComputePage = MakePage<TComputePage>(*this);
    ColCPUPage = MakePage<TColCPUPage>(*this);
    ColCPUPage->HomogeneityPlot = [this](const tHomogeneityPlot& p) { MakeHomogeneityPlot(*this, p); };
    BuildMatrixPage = MakePage<TBuildMatrixPage>(*this);
    SplicePage = MakePage<TSplicePage>(*this);
    PreviewPage = MakePage<TPreviewPage>(*this);
    ScriptPage = MakePage<TScriptPage>(*this);
    LogPage = MakePage<TLogPage>(*this);
    ServerPage = MakePage<TServerPage>(*this);
    GenFunPage = MakePage<TGenFunPage>(*this);
    SimChipPage = MakePage<TSimChipPage>(*this);
    // A run cannot be started inside a running one: every page's start
    // button is disabled while one is going, and a start that comes anyway
    // (a click a running run lets through) is refused and said.
    SetRunGoingHandler([this](bool Going) {
        for (TControl* b : RunButtons) b->Enabled = !Going;
    });
    SetRunRefusedHandler(
        [this](const std::string& What) { LogLine(What + ": a run is going; this one was not started."); });
    // A box that a stopping run does not show goes to the Log page (standard
    // error has it already).
    SetUnaskedBoxLog([this](const std::string& Line) { Memo1.Lines.Add(Line); });
    InstallDevConsole(*this);
    DataViewPage = MakePage<TDataViewPage>(*this);
    DataViewPage->Hooks.ScatterPlot = [this](const tDataViewPlot& p) { DataViewScatterPlot(*this, IniFileName, p); };
    DataViewPage->Hooks.Histogram = [](const tDataViewPlot& p) { DataViewHistogram(p); };
    DataViewPage->Hooks.Profile = [this](const std::string& Caption, const std::vector<float>& Values,
                                         const std::string& Name, const std::string& FN, bool Document) {
        DataViewProfile(*this, Caption, Values, Name, FN, Document);
    };
    DataViewPage->Hooks.Heatmap = [this](const std::vector<std::string>& Names, const std::vector<tDataViewRow>& Rows,
                                         bool Document) { DataViewHeatmap(*this, IniFileName, Names, Rows, Document); };
    EditOldPage = MakePage<TEditOldPage>(*this);
    EditPage = MakePage<TEditPage>(*this);
    ConnectViewers();
}

void TForm1::ConnectViewers() {
    // Each significance-analysis plot goes to a scatter plot of its own: no
    // owner, no settings file, not the main window's; both sets sorted, the
    // window at 10,10, shown without waiting. The window keeps its copies.
    ComputePage->SamPlotHandOver = [](const tSamPlotData& Data) {
        auto* plot = CreateForm<TBrindle_ScatterPlot>(nullptr);
        plot->LocalIniFileName = ViewerIniFileName;
        plot->MainHandle = 0;
        plot->Calling_Application = 1;
        auto handOver = [plot](const std::vector<double>& Values, int Set, const std::string& Name) {
            tSingleArray sa(Values.size() + 1, 0.0f);
            for (std::size_t i = 0; i < Values.size(); ++i) sa[i + 1] = static_cast<float>(Values[i]);
            std::sort(sa.begin() + 1, sa.end());
            pSingleArray p = sa.data();
            plot->GetData(p, static_cast<int>(Values.size()), Set, Name);
        };
        handOver(Data.Set1, 1, Data.Name1);
        handOver(Data.Set2, 2, Data.Name2);
        plot->Left = 10;
        plot->Top = 10;
        plot->Show();
    };
}

void TForm1::FormCreate(TObject* /*Sender*/) {
    // 1. Dropped files arrive through OnDropFiles. Untyped file reads open
    //    files read-only in this program anyway.
    Silent = false;

    // 2. Program folder and INI file. The INI file lives in the configuration
    //    folder (the program's folder is not writable on Linux).
    std::string exe = Application.ExeName();
    SystemPath = exe.empty() ? std::string() : ExtractFilePath(exe);
    IniFileName = ConfigFolder(false) + "/ledgerwick.ini";

    // 3. "/ini=" and "/systempath=" (the last of each wins).
    for (const std::string& p : params_) {
        if (StartsWith(p, "/ini=")) {
            IniFileName = p.substr(5);
        } else if (StartsWith(p, "/systempath=")) {
            SystemPath = p.substr(12);
            // File names are appended to it directly: it must end with "/".
            if (!SystemPath.empty() && SystemPath.back() != '/') SystemPath += '/';
        }
    }

    // 4. The Files page is active; position and size of a window without settings.
    PageControl1.SetActivePage(&TabSheet1);
    SetBounds(10, 10, 780, 580);

    // 5. Table buffers start empty; the pages set up their grids when created.
    Fixed.Clear();
    Variable.Clear();
    VarFiles.Clear();

    // 6.
    RowFilter_FilterLine = 0;
    ColFilter_FilterLine = 0;
    Compute_FilterLine = 0;
    DynStat_Init(ColCPUPage->DynStatBuf);

    // 7.
    Matrix_TargetFile.clear();
    AutoRun = false;
    AutoClose = false;
    Interactive = true;
    Prefs_ReadIni(Preferences, "");
    TheTabSheet = 0;
    Edit_FindText.clear();
    Edit_FindRow = 1;
    Edit_FindCol = 1;
    Edit_FileName.clear();
    View_FileName.clear();
    RearrangeTab = tRearrangeTab{};
}

// ---------------------------------------------------------------- showing

void TForm1::FormShow(TObject* /*Sender*/) {
    if (shown_) return;  // the window's first showing only
    shown_ = true;

    // 1. The other options of the command line.
    for (const std::string& p : params_) {
        if (StartsWith(p, "/macro.load=")) {
            std::string fn = p.substr(p.find('=') + 1);
            ScriptPage->Script_LoadCommandLine(fn);
        }
        if (p.find("/macro.run") != std::string::npos) AutoRun = true;
        if (StartsWith(p, "/hidetabs=")) {
            for (const tPageInfo& page : pageTable_)
                if (*page.HideKey && p.find(page.HideKey) != std::string::npos) page.Sheet->TabVisible = false;
        }
        if (StartsWith(p, "/close")) AutoClose = true;
        // Other parameters are ignored; one that looks like an option without
        // its "/" (a common slip) is named, so that the user sees why nothing ran.
        if (!IsCommandLineOption(p))
            LogLine("Command line: \"" + p + "\" ignored (options begin with \"/\", e.g. /macro.load=FILE)");
    }

    // 2. The settings store (after the command line, so a stored page value
    //    overrides "/hidetabs=").
    ReadRegistry();
    Edit_TS.TabVisible = false;
    // The Files page shows the stored panel sizes.
    RearrangeFilesPage(*this);
}

void TForm1::ReadRegistry() {
    TRegistry reg;
    if (reg.OpenKey(kKeySystem, true)) {
        int left = reg.ReadIntegerDef("Left", 10);
        int top = reg.ReadIntegerDef("Top", 10);
        int width = reg.ReadIntegerDef("Width", 620);
        int height = reg.ReadIntegerDef("Height", 460);
        SetBounds(left, top, width, height);
        reg.CloseKey();
    }

    if (reg.OpenKey(kKeyFileSelector, true)) {
        TFilesPage& fp = *FilesPage;
        std::string dir = reg.ReadString("Default_dir");
        // The Files page shows the stored folder; the working folder stays the
        // one the program was started in.
        if (!dir.empty() && DirectoryExists(dir)) fp.DirectoryListBox1.SetDirectory(dir);
        std::vector<std::string> folders;
        ReadNumberedList(reg, "Last_folders_", folders);
        for (auto& f : folders) fp.Files_CB_LastFolders.Items.Add(f);
        fp.Files_Panel_DriveDir.Width = reg.ReadIntegerDef("Drive dir width", 120);
        fp.Files_GB_DriveDir.Width = reg.ReadIntegerDef("Files width", 120);
        fp.Files_GB_Selected.Height = reg.ReadIntegerDef("Selected height", 250);
        std::string action = reg.ReadString("Select file action");
        if (action == "Double click") {
            Files_Select_Click = 2;
            fp.File_POM_AvailableListDoublemouseclick.Checked = true;
            fp.File_POM_AvailableList_Singlemouseclick.Checked = false;
        } else if (action == "Single click") {
            Files_Select_Click = 1;
            fp.File_POM_AvailableList_Singlemouseclick.Checked = true;
            fp.File_POM_AvailableListDoublemouseclick.Checked = false;
        }
        std::vector<std::string> masks;
        ReadNumberedList(reg, "File filter", masks);
        for (auto& m : masks)
            if (m != "*.*" && m != "*.txt") fp.Edit_FileMask.Items.Add(m);
        reg.CloseKey();
    }

    if (reg.OpenKey(kKeyOptions, true)) {
        std::string name = reg.ReadString("Font name");
        if (!name.empty()) FontName = name;
        FontSize = reg.ReadIntegerDef("Font size", 8);
        FontBold = reg.ReadString("Font bold") == "yes";
        FontColor = reg.ReadIntegerDef("Font color", 0);
        if (!name.empty()) ShowWindowFont(*this);
        for (const tPageInfo& page : pageTable_) {
            if (!page.ViewItem) continue;
            std::string v = reg.ReadString(page.RegistryValue);
            bool isRearrange = page.Sheet == &TabSheet3;
            if (v == "view") {
                page.ViewItem->Checked = true;
                page.Sheet->TabVisible = true;
            } else if (!v.empty() || isRearrange) {
                page.ViewItem->Checked = false;
                page.Sheet->TabVisible = false;
            }
        }
        reg.CloseKey();
    }

    if (reg.OpenKey(kKeyRearrange, true)) {
        // "Regular pattern1" .. "Regular pattern10": the Rearrange columns page
        // reads them into Rearrange_Edit_CustomDict here.
        RearrangePage->ReadSettings(reg);
        reg.CloseKey();
    }
}

// ---------------------------------------------------------------- paint, close

void TForm1::FormPaint(TObject* /*Sender*/) {
    if (AutoRun) {
        AutoRun = false;  // cleared first: a later paint does not run it again
        // The start-up script runs once the window is on the screen (the
        // first paint comes before the screen shows it): what the script
        // opens, a box, a question or a dialog, comes up over the main
        // window, as from Script > Run. The close waits for the run.
        const HWND self = Handle();
        PostCallback([self] {
            auto* f = dynamic_cast<TForm1*>(FindWindowByHandle(self));
            if (!f) return;
            {
                const THandlerScope handler(f);
                f->ScriptPage->BitBtn_Script_RunClick(f);
            }
            if (f->AutoClose && !RunGoing()) f->Close();
        });
        return;
    }
    // A paint during the start-up script leaves the close to the run's end.
    if (AutoClose && !RunGoing()) Close();
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
    // Closing while watching ends the watching first.
    if (ServerPage && ServerPage->Watching()) ServerPage->BB_Server_StopClick(this);
    // The Edit page's view data go here.
    DynStat_FreeAll(ColCPUPage->DynStatBuf);
    WriteRegistry();
}

void TForm1::WriteRegistry() {
    TRegistry reg;
    // Every write saves the store; the first that fails is reported once.
    bool saved = true;
    auto put = [&saved](bool written) { saved = saved && written; };
    // System: written only when the key exists (start-up creates it).
    if (reg.KeyExists(kKeySystem) && reg.OpenKey(kKeySystem, false)) {
        put(reg.WriteInteger("Left", Left));
        put(reg.WriteInteger("Top", Top));
        put(reg.WriteInteger("Width", Width));
        put(reg.WriteInteger("Height", Height));
        reg.CloseKey();
    }
    if (reg.OpenKey(kKeyOptions, true)) {
        // A page is stored as its View menu item shows it: "view" when
        // checked. The optional pages, shown at a first start though their
        // items are not checked, are hidden at the next; a page that watching
        // or "/hidetabs=" hid keeps its stored state.
        for (const tPageInfo& page : pageTable_)
            if (page.ViewItem) put(reg.WriteString(page.RegistryValue, page.ViewItem->Checked ? "view" : "hide"));
        put(reg.WriteString("Font name", FontName));
        put(reg.WriteInteger("Font size", FontSize));
        put(reg.WriteString("Font bold", FontBold ? "yes" : "no"));
        put(reg.WriteInteger("Font color", FontColor));
        reg.CloseKey();
    } else {
        put(false);
    }
    if (reg.OpenKey(kKeyRearrange, true)) {
        // The Rearrange columns page writes "Regular pattern1" .. here.
        RearrangePage->WriteSettings(reg);
        reg.CloseKey();
    }
    if (reg.OpenKey(kKeyFileSelector, true)) {
        TFilesPage& fp = *FilesPage;
        put(reg.WriteInteger("Drive dir width", fp.Files_Panel_DriveDir.Width));
        put(reg.WriteInteger("Files width", fp.Files_GB_DriveDir.Width));
        put(reg.WriteInteger("Selected height", fp.Files_GB_Selected.Height));
        put(reg.WriteString("Select file action", Files_Select_Click == 2 ? "Double click" : "Single click"));
        WriteNumberedList(reg, "File filter", fp.Edit_FileMask.Items);
        put(reg.WriteString("Default_dir", fp.DirectoryListBox1.Directory()));
        WriteNumberedList(reg, "Last_folders_", fp.Files_CB_LastFolders.Items);
        reg.CloseKey();
    }
    // A settings store that cannot be written (a read-only settings folder)
    // is a failed write like any other: said on the Log page and standard
    // error, and the run ends with 1.
    if (!saved) ReportFailure("Cannot save the settings to " + RegistryFileName() + "; they are not kept");
}

void TForm1::File_ExitClick(TObject* /*Sender*/) { Close(); }

void TForm1::Button_CloseClick(TObject* /*Sender*/) {
    // While a run goes on it reads the buffers: they go once it has stopped.
    if (DeferCloseWhileRunning([this] { Button_CloseClick(this); })) return;
    Fixed.Clear();
    Variable.Clear();
    Close();
}

// ---------------------------------------------------------------- keys, drops

void TForm1::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState /*Shift*/) {
    if (Key == VK_ESCAPE) RequestAbort();
    // Keypad plus (107) or "+" (43) on the Column CPU page (11) adds its
    // operation line.
    if (TheTabSheet == 11 && (Key == 107 || Key == 43) && ColCPUPage) ColCPUPage->Col_CPU_AddClick(this);
}

void TForm1::WMDROPFILES(const std::vector<std::string>& Files) {
    bool onFiles = PageControl1.ActivePage() == &TabSheet1;
    for (const std::string& f : Files) {
        if (!onFiles) continue;  // drops on other pages are ignored
        List_Files.Items.Add(f);
        PreviewFileInGrid(f, FilesPage->Files_SG_Preview);
    }
    FilesPage->Update_FileCount();
}

// ---------------------------------------------------------------- View menu

void TForm1::ViewToggle(TMenuItem& Item, TTabSheet& Page) {
    Item.Checked = !Item.Checked;
    Page.TabVisible = Item.Checked;
}

void TForm1::View_TS_MergetablesClick(TObject*) { ViewToggle(View_TS_Mergetables, TabSheet2); }
void TForm1::View_TS_RearrangecolumnsClick(TObject*) { ViewToggle(View_TS_Rearrangecolumns, TabSheet3); }
void TForm1::View_TS_RowfilterClick(TObject*) { ViewToggle(View_TS_Rowfilter, TabSheet4); }
void TForm1::View_TS_ComputeClick(TObject*) { ViewToggle(View_TS_Compute, TabSheet7); }
void TForm1::View_TS_BuildmatrixClick(TObject*) { ViewToggle(View_TS_Buildmatrix, TabSheet8); }
void TForm1::View_TS_SplicefilesClick(TObject*) { ViewToggle(View_TS_Splicefiles, SliceFiles); }
void TForm1::View_TS_ColumnfilterClick(TObject*) { ViewToggle(View_TS_Columnfilter, TabSheet6); }
void TForm1::View_TS_ColumnCPUClick(TObject*) { ViewToggle(View_TS_ColumnCPU, TabSheet11); }
void TForm1::View_TS_PreviewClick(TObject*) { ViewToggle(View_TS_Preview, TabSheet12); }
void TForm1::View_TS_DataviewClick(TObject*) { ViewToggle(View_TS_Dataview, DataView_TS); }
void TForm1::View_TS_ScriptClick(TObject*) { ViewToggle(View_TS_Script, TabSheet9); }
void TForm1::View_TS_ServerClick(TObject*) { ViewToggle(View_TS_Server, Tabsheet10); }
void TForm1::View_TS_SimchipClick(TObject*) { ViewToggle(View_TS_Simchip, SimChip); }
void TForm1::View_TS_GenericfunctionsClick(TObject*) { ViewToggle(View_TS_Genericfunctions, GenFun_TS); }
void TForm1::View_TS_EditClick(TObject*) { ViewToggle(View_TS_Edit, View_TS); }

void TForm1::View_TS_ShowHide_All(bool Show) {
    const std::pair<TMenuItem*, TTabSheet*> optional[] = {
        {&View_TS_Columnfilter, &TabSheet6}, {&View_TS_ColumnCPU, &TabSheet11},       {&View_TS_Preview, &TabSheet12},
        {&View_TS_Dataview, &DataView_TS},   {&View_TS_Script, &TabSheet9},           {&View_TS_Server, &Tabsheet10},
        {&View_TS_Simchip, &SimChip},        {&View_TS_Genericfunctions, &GenFun_TS},
    };
    for (auto [item, page] : optional) {
        item->Checked = Show;
        page->TabVisible = Show;
    }
}

void TForm1::View_TS_ShowwallClick(TObject*) { View_TS_ShowHide_All(true); }
void TForm1::View_TS_HideallClick(TObject*) { View_TS_ShowHide_All(false); }

void TForm1::View_ResizeControlsClick(TObject*) {
    if (TheTabSheet != 1) return;
    FilesPage->FitPanelsToGroup();
}

void TForm1::Pref_Display_FontClick(TObject*) {
    TFontDialog dlg(this);
    dlg.FontName = FontName;
    dlg.FontSize = FontSize;
    dlg.FontColor = static_cast<std::uint32_t>(FontColor);
    dlg.Bold = FontBold;
    if (dlg.Execute()) {
        FontName = dlg.FontName;
        FontSize = dlg.FontSize;
        FontColor = static_cast<int>(dlg.FontColor);
        FontBold = dlg.Bold;
        ShowWindowFont(*this);
    }
    // Also after Cancel: the grids' row height follows the font size.
    int h = RoundHalfEven(FontSize * 1.8);
    for (auto& [number, entry] : grids_)
        if (FollowsFontRowHeight(number)) entry.Grid->DefaultRowHeight = h;
    // The edit page's grid takes part without a grid number of its own.
    if (!GridByNumber(22) && EditOldPage) EditOldPage->Edit_SG.DefaultRowHeight = h;
}

void TForm1::Help_InfoClick(TObject*) {
    MessageBox("Ledgerwick V1.20e\nfrom 10.06.2019\n\nimplemented by\nthe Ledgerwick developers", "Ledgerwick", MB_OK);
}

// ---------------------------------------------------------------- help and update

void TForm1::Help_Help(TObject*) {
    const std::string page = Help_PageName(TheTabSheet);
    if (!page.empty()) Help_OpenPage(Help_ReadSettings().WebHelp + page);
}

void TForm1::File_HistoryClick(TObject*) { Help_OpenPage(Help_ReadSettings().History); }

void TForm1::Help_UpdateLedgerwickClick(TObject*) {
    static const char* const kQuestion =
        "VEXO will try to download a new program version\nfrom VEXO distribution site.\n\nPresent VEXO version will "
        "be renamed to \"*.exe_old\".\nAfter download the new version will be started.\n\n!!!! The logged-in user "
        "MUST have:\n\n          file-delete and -write prvilegies\n\non the folder where VEXO executable is located "
        "!!!!\n\nDo you want to continue ?";
    static const char* const kFailed = "Download of new VEXO version failed !\n\nTry again later.";
    const std::string program = UpdateProgramPath.empty() ? Application.ExeName() : UpdateProgramPath;
    {
        // The question, the download and the install are a run: not while
        // another goes on (the menu reached through the events it lets
        // through) nor while the program closes; the download lets events
        // through and stops on Esc, a close or a signal, and a stopped
        // update installs nothing.
        const tRunStart run("Update Ledgerwick");
        if (!run) return;
        if (MessageBox(kQuestion, "VEXO", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            MessageBeep();  // No: nothing is downloaded
            return;
        }

        SetStatusText("Trying to download new version of VEXO ...");
        tStatus status = Update_Download(Help_ReadSettings(), program, this);
        if (status) {
            MessageBox(
                "Download of new VEXO version seemed to succeed.\n\nVEXO will now try to replace the exising "
                "version\n   \"" +
                    program + "\"\nwith the just downloaded version\n   \"" + Update_NewFileName(program) +
                    "\"\nand restart the new version.\n\nIn case VEXO does NOT restart, something failed !!\n"
                    "You HAVE to rename the newly downloaded version MANUALLY.",
                "VEXO - Update.", MB_OK | MB_ICONINFORMATION);
            // A stop asked while the box was open: the download is dropped.
            status = AbortRequested() ? tStatus(tStatusCode::Aborted, "stopped") : Update_Install(program);
        }
        if (status.Code == tStatusCode::Aborted) {
            std::remove(Update_NewFileName(program).c_str());
            ReportStopped("Program update stopped: nothing was installed.");
            return;
        }
        if (!status) {
            LogLine("Program update: " + status.Text);
            MessageBox(kFailed, "VEXO", MB_OK | MB_ICONERROR);
            SetStatusText("");
            return;
        }
        LogLine("Program update: " + program + " replaced; the previous version is " + Update_OldFileName(program));
    }
    // This run ends first: its close handling writes the settings, which the
    // new version then reads; then the new version starts.
    Close();
    if (!RunProgram(program, {}))
        LogLine("Program update: the new version could not be started; start " + program + " again yourself");
}

}  // namespace lw
