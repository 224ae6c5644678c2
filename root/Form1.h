// TForm1: the main window, the composition root. It adds to the shared part
// (pages/app/Form1Shared.h) the menus, the page table, the window's own handlers and
// the settings store, and creates one object per page of every page library.
//
// A TForm1 can be built in a test without showing it:
//     TForm1 Form(nullptr);               // runs FormCreate, shows nothing
//     Form.FormShow(&Form);               // reads the settings store (optional)
// with LEDGERWICK_HOME pointing to a temporary folder, since FormShow reads and
// FormClose writes the settings store of the configuration folder.
#pragma once

#include <string>
#include <vector>

#include "pages/app/Form1Shared.h"

namespace lw {

// One row of the page table: a page, its number, its View menu item, its
// registry value name and its "/hidetabs=" key (empty when it has none).
struct tPageInfo {
    TTabSheet* Sheet = nullptr;
    const char* Caption = "";
    int Number = 0;  // TheTabSheet; 0: the page leaves it unchanged
    TMenuItem* ViewItem = nullptr;
    const char* RegistryValue = "";
    const char* HideKey = "";
};

class TForm1 final : public TForm1Shared {
public:
    // Builds the window and runs FormCreate. Params are the command-line
    // parameters without the program name ("/ini=" and "/systempath=" are taken
    // now, the others when the window is first shown).
    explicit TForm1(TComponent* AOwner, std::vector<std::string> Params = {});
    ~TForm1() override;

    // The page table in tab order.
    const std::vector<tPageInfo>& PageTable() const { return pageTable_; }

    // ---- Menus ----
    TMainMenu MainMenu1{this};
    TMenuItem File1{this};                // "&File"
    TMenuItem File_Exit{this};            // "E&xit"
    TMenuItem View1{this};                // "&View"
    TMenuItem View_TS_Mergetables{this};  // checked at start
    TMenuItem View_TS_Rearrangecolumns{this};
    TMenuItem View_TS_Rowfilter{this};
    TMenuItem View_TS_Compute{this};
    TMenuItem View_TS_Buildmatrix{this};
    TMenuItem View_TS_Splicefiles{this};
    TMenuItem View_TS_Edit{this};
    TMenuItem View_N1{this};               // separator
    TMenuItem View_TS_Columnfilter{this};  // unchecked at start (optional pages)
    TMenuItem View_TS_ColumnCPU{this};
    TMenuItem View_TS_Preview{this};
    TMenuItem View_TS_Dataview{this};
    TMenuItem View_TS_Script{this};
    TMenuItem View_TS_Server{this};
    TMenuItem View_TS_Simchip{this};
    TMenuItem View_TS_Genericfunctions{this};
    TMenuItem View_N2{this};                // separator
    TMenuItem View_TS_Showwall{this};       // "Show all"
    TMenuItem View_TS_Hideall{this};        // "Hide all"
    TMenuItem View_ResizeControls{this};    // "Resize controls"
    TMenuItem Pref1{this};                  // "&Preferences"
    TMenuItem Pref_Display{this};           // "Display"
    TMenuItem Pref_Display_Font{this};      // "&Font"
    TMenuItem Help1{this};                  // "&Help"
    TMenuItem Help_Help_Item{this};         // "&Help"
    TMenuItem File_History{this};           // "&History"
    TMenuItem Help_UpdateLedgerwick{this};  // "&Update Ledgerwick"
    TMenuItem Help_Info{this};              // "&Info"

    // ---- Handlers of the window ----
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormPaint(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    // Files dropped on the window, in drop order.
    void WMDROPFILES(const std::vector<std::string>& Files);
    void File_ExitClick(TObject* Sender);
    void Button_CloseClick(TObject* Sender);

    // View menu: each inverts its item's check mark and shows its page exactly
    // when the item is checked.
    void View_TS_MergetablesClick(TObject* Sender);
    void View_TS_RearrangecolumnsClick(TObject* Sender);
    void View_TS_RowfilterClick(TObject* Sender);
    void View_TS_ComputeClick(TObject* Sender);
    void View_TS_BuildmatrixClick(TObject* Sender);
    void View_TS_SplicefilesClick(TObject* Sender);
    void View_TS_ColumnfilterClick(TObject* Sender);
    void View_TS_ColumnCPUClick(TObject* Sender);
    void View_TS_PreviewClick(TObject* Sender);
    void View_TS_DataviewClick(TObject* Sender);
    void View_TS_ScriptClick(TObject* Sender);
    void View_TS_ServerClick(TObject* Sender);
    void View_TS_SimchipClick(TObject* Sender);
    void View_TS_GenericfunctionsClick(TObject* Sender);
    void View_TS_EditClick(TObject* Sender);
    // The eight optional pages checked and shown (true) or unchecked and hidden.
    void View_TS_ShowHide_All(bool Show);
    void View_TS_ShowwallClick(TObject* Sender);
    void View_TS_HideallClick(TObject* Sender);
    void View_ResizeControlsClick(TObject* Sender);
    void Pref_Display_FontClick(TObject* Sender);
    void Help_InfoClick(TObject* Sender);
    // Opens the web help page of the current page (nothing for pages without one).
    void Help_Help(TObject* Sender);
    void File_HistoryClick(TObject* Sender);
    // Downloads, verifies and installs a new program version, then starts it
    // and closes this window (its settings are written first).
    void Help_UpdateLedgerwickClick(TObject* Sender);
    // The program file the update replaces (empty: the running program).
    std::string UpdateProgramPath;

private:
    void BuildControls();
    void BuildMenus();
    void CreatePages();
    // Hands the pages' viewer hand-overs to the viewers' windows.
    void ConnectViewers();
    void ViewToggle(TMenuItem& Item, TTabSheet& Page);
    void ReadRegistry();
    void WriteRegistry();

    bool shown_ = false;
    std::vector<tPageInfo> pageTable_;
};

// Whether a command-line parameter is one of the program's options
// ("/ini=", "/systempath=", "/macro.load=", "/macro.run", "/hidetabs=", "/close").
bool IsCommandLineOption(const std::string& Parameter);

// The main window of the program (set by the program's start).
extern TForm1* Form1;

}  // namespace lw
