// The "Compute" page (page 7): the operator list, the source-column,
// parameter and target edits, the operation grid SG10 (one operation per
// row), the preview SG9 of the first selected file with its find buttons,
// the settings files and default filters, and the run over all selected
// files (Compute_Run, through the engine of pages/compute/ComputeRun.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "engines/compute/ComputeRun.h"
#include "engines/compute/Sam.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TCanvas;

// The group set-up of the group-comparison operators, as the Compute page
// hands it to the group set-up dialog and reads it back.
struct tComputeGroupSetup {
    int Mode = 0;                                                       // 1 multiclass t-test, 2 ANOVA, 3 SAM
    std::string IniFileName;                                            // the program INI file
    std::vector<std::string> Samples = std::vector<std::string>(3001);  // entries 1..3000
    int aResult = -1;                                                   // 0 after OK
    int GroupNumber = 0;
    std::string Dist;
    std::string Filter;
};
// Shows the group set-up dialog for Setup modally; returns when it is closed.
using tComputeGroupSetupDialog = std::function<void(TForm1Shared& Form, tComputeGroupSetup& Setup)>;

// Group g's sample list: the numbers j (ascending) whose Samples entry holds
// exactly the number g after its first "||", each but the last followed by ",".
std::string Compute_GroupList(const std::vector<std::string>& Samples, int Group);

class TComputePage {
public:
    explicit TComputePage(TForm1Shared& form);
    TForm1Shared& Form;

    // The page's operation table (the main window's record "Compute").
    tFilter Compute;
    // Page state: the preview cell last clicked, the last search key.
    int Compute_Column = 0;
    int Compute_Row = 0;
    std::string Compute_FindKey;

    // ---- Controls ----
    TListBox List_Compute_Operations{&Form};
    TButton Button_Compute_OperationHelp{&Form};  // "???"
    TEdit Edit_Compute_Col1{&Form}, Edit_Compute_Col2{&Form}, Edit_Compute_Col3{&Form}, Edit_Compute_Col4{&Form},
        Edit_Compute_Col5{&Form}, Edit_Compute_Col6{&Form}, Edit_Compute_Col7{&Form}, Edit_Compute_Col8{&Form},
        Edit_Compute_Col9{&Form}, Edit_Compute_Col10{&Form}, Edit_Compute_Col11{&Form}, Edit_Compute_Col12{&Form};
    TEdit Edit_Compute_P1{&Form}, Edit_Compute_P2{&Form}, Edit_Compute_P3{&Form}, Edit_Compute_P4{&Form},
        Edit_Compute_P5{&Form}, Edit_Compute_P6{&Form};
    TEdit Edit_Compute_Target{&Form};
    TButton Button_Compute_Add{&Form};     // "Add"
    TButton Button_Compute_Update{&Form};  // "Update"
    TButton Button_Compute_Delete{&Form};  // "Delete"
    TButton Button_Compute_Clear{&Form};   // "Clear"
    TStringGrid SG9{&Form};                // preview of the first selected file (grid 9)
    TStringGrid SG10{&Form};               // the operation grid (grid 10)
    TButton Button_Compute_Go{&Form};      // "Go !"
    TCheckBox ColCPU_Replace{&Form};       // "Replace source"
    TCheckBox Compute_CB_Empty{&Form};     // "Skip empty lines"
    TBitBtn BB_Compute_SaveFilter{&Form};  // "Save filter"
    TBitBtn BB_Compute_LoadFilter{&Form};  // "Load filter"
    TButton Compute_Button_DefFil1{&Form}, Compute_Button_DefFil2{&Form}, Compute_Button_DefFil3{&Form},
        Compute_Button_DefFil4{&Form}, Compute_Button_DefFil5{&Form};  // "Filter 1" .. "Filter 5", tags 1..5
    TButton Compute_Button_DefFil_Help{&Form};                         // "???"
    TButton Compute_Button_Find{&Form};                                // hint "Find"
    TBitBtn Compute_BB_FindAgain{&Form};                               // hint "Find again"
    TBitBtn Compute_BB_Find_And_Select{&Form};                         // hint "Find and select found"
    TOpenDialog OpenDialog1{&Form};                                    // the settings files' dialogs
    TSaveDialog SaveDialog1{&Form};

    // The edits by number: Col(1..12), Par(1..6).
    TEdit& Edit_Compute_Col(int I);
    TEdit& Edit_Compute_P(int I);
    TButton& Compute_Button_DefFil(int I);

    // ---- Handlers ----
    void TabSheet7Show(TObject* Sender);
    void SG9Click(TObject* Sender);
    void SG10Click(TObject* Sender);
    // The last left press was on the heading row: the click chooses no line.
    bool SG10_HeadingPressed = false;
    // Draws a data cell of the preview on SG9Canvas (when set): light grey for
    // a column listed in Edit_Compute_Col1, navy with white text for the
    // current cell, else white.
    void SG9DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    TCanvas* SG9Canvas = nullptr;
    void Edit_Compute_TargetEnter(TObject* Sender);
    void Edit_Compute_ColEnter(TObject* Sender);
    void Edit_Compute_Col1Change(TObject* Sender);
    void Button_Compute_AddClick(TObject* Sender);
    void Compute_UpDate(int li1);
    void Button_Compute_UpdateClick(TObject* Sender);
    void Button_Compute_DeleteClick(TObject* Sender);
    void Button_Compute_ClearClick(TObject* Sender);
    void Button_Compute_GoClick(TObject* Sender);
    void BB_Compute_SaveFilterClick(TObject* Sender);
    void BB_Compute_LoadFilterClick(TObject* Sender);
    void Compute_Button_DefFilClick(TObject* Sender);
    void Compute_LoadeDefaultFilter(int Mode);
    // After a load: a column field outside 1..10,000 refuses the set-up
    // (box, Log page, empty grid); true when the set-up stands.
    bool CheckLoadedColumns(const std::string& FileName);
    void Compute_Button_DefFil_HelpClick(TObject* Sender);
    void Button_Compute_OperationHelpClick(TObject* Sender);
    void List_Compute_OperationsDblClick(TObject* Sender);
    void Compute_Button_FindClick(TObject* Sender);
    void Compute_BB_FindAgainClick(TObject* Sender);
    void Compute_BB_Find_And_SelectClick(TObject* Sender);

    // ---- Methods the script language calls ----
    // Grid rows 1, 2, ... (up to the first empty Target cell) into the record.
    void Compute_BuildFilter();
    // The record into the grid: the grid is emptied, then lines 1 to
    // FilterNumber fill rows 1 to FilterNumber.
    void Compute_PasteFilter();
    // Runs the record over every selected file (see pages/compute/ComputeRun.h).
    // A second run is refused while one is running.
    void Compute_Run(bool Replace);
    bool Running() const { return running_; }

    // The help text of an operator list entry (title, text).
    static std::pair<std::string, std::string> OperationHelp(const std::string& Entry);

    // The group set-up dialog (Tdttest unless a test puts another in).
    tComputeGroupSetupDialog ShowGroupSetup;
    // The whole-file engines the run uses: the standard ones, with the
    // significance analysis handing its plots to SamPlotHandOver.
    const tComputeEngines* Engines = &Compute_StandardEngines();
    // Receives the two value sets of each significance-analysis plot; the
    // composition root connects it to the scatter-plot window.
    tSamPlotHandOver SamPlotHandOver;
    // Result of the last run.
    tComputeRunResult LastRun;

private:
    // The parts of the constructor.
    void SetUpEdits();
    void SetUpButtons();
    void SetUpPreview();
    void SetUpOperationGrid();
    void RegisterWithMainWindow();
    // The group set-up: the preview's column names (header rows joined by
    // "|") into Samples 1..3000, and the groups of an accepted set-up into
    // the edits and a new operation table.
    void PreviewSampleNames(std::vector<std::string>& Samples) const;
    void ApplyGroupSetup(const tComputeGroupSetup& Setup);

    std::array<TEdit*, 13> cols_{};
    std::array<TEdit*, 7> pars_{};
    std::array<TButton*, 6> defFil_{};
    bool running_ = false;
    tComputeEngines pageEngines_;
};

}  // namespace lw
