// The "Column CPU" page (page 11): the operator list with its presets and
// help, the set-up edits, the operator grid SG18 (one line per row), the
// preview SG17 of the first selected file, the settings files (".LW_CCF")
// and the run over the selected files (engines/batch/ColCPU.h). The page
// owns the dynamic statistics store that the correlation run fills.
#pragma once

#include <array>
#include <string>

#include "pages/app/Form1Shared.h"
#include "engines/batch/ColCPU.h"
#include "engines/batch/DynStat.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Index.h"

namespace lw {

class TColCPUPage {
public:
    explicit TColCPUPage(TForm1Shared& form);
    TForm1Shared& Form;

    // The main window's record "ColCPU" and the page state.
    tFilter ColCPU;
    int ColCPU_Column = 0;      // column last clicked in SG17
    int ColCPU_FilterLine = 0;  // selected line of SG18
    // The dynamic statistics store (DynStat_Init when the main window is
    // created, DynStat_FreeAll when it closes).
    tDynStatBuf DynStatBuf;
    // The correlation report over the store (the page's own by default).
    std::function<tStatus(tDynStatBuf& Store)> ColCPU_Correlator;
    // Makes one homogeneity scatter plot and puts its picture on the
    // clipboard; set by the main window (the plot window is a viewer).
    // Empty: the homogeneity report is not available.
    std::function<void(const tHomogeneityPlot& Plot)> HomogeneityPlot;
    // The correlation report's files: settings "CorrelationHtmlFile" and
    // "CorrelationTextFile" of section "ColCPU" in the program INI file.
    tCorrelationReport CorrelationFiles() const;
    tStatus CorrelateStore(tDynStatBuf& Store);
    // The homogeneity plots: each made, then pasted into a new document.
    tStatus ShowHomogeneity(const std::vector<tHomogeneityPlot>& Plots);

    // ---- Controls ----
    TStringGrid SG17{&Form};  // preview (grid 17)
    TListBox ColCPU_List_Operator{&Form};
    TButton ColCPU_Button_Help{&Form};  // "???"
    TEdit ColCPU_Edit_Target{&Form};    // "new"
    std::array<TEdit, 12> ColCPU_Edit_Col{TEdit{&Form}, TEdit{&Form}, TEdit{&Form}, TEdit{&Form},
                                          TEdit{&Form}, TEdit{&Form}, TEdit{&Form}, TEdit{&Form},
                                          TEdit{&Form}, TEdit{&Form}, TEdit{&Form}, TEdit{&Form}};
    std::array<TEdit, 6> ColCPU_Edit_P{TEdit{&Form}, TEdit{&Form}, TEdit{&Form},
                                       TEdit{&Form}, TEdit{&Form}, TEdit{&Form}};
    TButton Col_CPU_Add{&Form};                   // "Add"
    TButton Button3{&Form};                       // "Update"
    TButton Button4{&Form};                       // "Delete"
    TButton ColCPU_Clear{&Form};                  // "Clear"
    TStringGrid SG18{&Form};                      // operator lines (grid 18)
    TButton ColCPU_GO{&Form};                     // "Go !"
    TCheckBox CheckBox1{&Form};                   // "Replace source"
    TBitBtn Column_CPU_BitBtn_SaveFilter{&Form};  // "Save filter"
    TBitBtn ColumnCPU_BitBtn_LoadFiler{&Form};    // "Load filter"
    TOpenDialog OpenDialog1{&Form};
    TSaveDialog SaveDialog1{&Form};

    // Col edits 1..12 and P edits 1..6 by number.
    TEdit& Col(int I) { return ColCPU_Edit_Col.at(ix(I - 1)); }
    TEdit& Par(int I) { return ColCPU_Edit_P.at(ix(I - 1)); }

    // ---- Handlers ----
    void TabSheet11Show(TObject* Sender);
    void SG17Click(TObject* Sender);
    void SG18Click(TObject* Sender);
    void ColCPU_Edit_ColEnter(TObject* Sender);
    void ColCPU_Edit_TargetEnter(TObject* Sender);
    void ColCPU_List_OperatorClick(TObject* Sender);
    void ColCPU_UpDate(int li1);
    void Col_CPU_AddClick(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void ColCPU_ClearClick(TObject* Sender);
    void ColCPU_GOClick(TObject* Sender);
    void Column_CPU_BitBtn_SaveFilterClick(TObject* Sender);
    void ColumnCPU_BitBtn_LoadFilerClick(TObject* Sender);
    void ColCPU_Button_HelpClick(TObject* Sender);

    // ---- Methods ----
    void ColCPU_BuildFilter();
    void ColCPU_PasteFilter();
    void ColCPU_Run(bool Replace);
    // The help text of an operator entry; empty when it has none.
    static std::string OperatorHelp(const std::string& Entry);
    // Result of the last run.
    tStatus LastRun;
};

}  // namespace lw
