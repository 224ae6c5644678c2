// The Column filter page (page 6, "Column Filter") and Filter_Run, through
// which both filter pages (and the script) run the filter runner over the
// selected files. The column filter engine is table/ColFilter.h, the runner
// table/FilterRun.h.
#pragma once

#include <string>

#include "table/ColFilter.h"
#include "table/FilterRun.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;

// Runs the filter runner (table/FilterRun.h) for the main window over the
// selected files, with the main window as host: shows "No files selected"
// (and the Files page), "Done." (when Interactive), or a failure in a box and
// on the Log page; an abort counts as a failed command. An Esc pressed before
// the run does not cut it short. Silent plays no part.
void Filter_Run(TForm1Shared& Form, int Mode, bool Common, bool Replace);

// ---------------------------------------------------------------------- page

class TColFilterPage {
public:
    explicit TColFilterPage(TForm1Shared& form);
    TForm1Shared& Form;

    // The page's set-up, rebuilt from the grid by "Go !", "Save filter" and
    // "Load filter" (also loaded by the script's "columnfilter.load").
    tFilter ColFilter;

    TStringGrid SG7;              // preview of the first selected file
    TEdit Edit_ColFilter_Column;  // column of the filter line being set up
    TListBox List_ColFilter_Operator;
    TEdit Edit_ColFilter_Param1, Edit_ColFilter_Param2, Edit_ColFilter_Param3, Edit_ColFilter_Param4,
        Edit_ColFilter_Param5, Edit_ColFilter_Param6;
    TStringGrid SG8;                      // the filter lines
    TRadioGroup RG_ColFilter_PassRemove;  // "pass", "remove"
    TCheckBox CB_ColFilter_Common;        // "Match all files"
    TCheckBox CB_ColFilter_Replace;       // "Replace files"
    TSpinEdit SE_ColFilter_Match;         // "Match (%)"
    TButton Button_ColFilter_Add, Button_ColFilter_Update, Button_ColFilter_Delete, Button_ColFilter_Clear;
    TButton Button_ColFilter_Go;    // "Go !"
    TButton Button_ColFilter_Help;  // "???": the selected operator's help
    TBitBtn BBtn_ColFilter_Save, BBtn_ColFilter_Load;

    int ColFilter_Column = 0;  // column last clicked in SG7

    void ColFilter_BuildFilter();
    void ColFilter_SetFilter();
    void ColFilter_UpDate(int li1);
    // (Filtering one table is ColFilter_Apply; Filter_Run drives it.)

    void TabSheet6Show(TObject* Sender);
    void SG7Click(TObject* Sender);
    void Edit_ColFilter_ColumnEnter(TObject* Sender);
    void Button_ColFilter_AddClick(TObject* Sender);
    void Button_ColFilter_DeleteClick(TObject* Sender);
    void Button_ColFilter_ClearClick(TObject* Sender);
    void Button_ColFilter_GoClick(TObject* Sender);
    void BBtn_ColFilter_SaveClick(TObject* Sender);
    void BBtn_ColFilter_LoadClick(TObject* Sender);
    void Button_ColFilter_HelpClick(TObject* Sender);

    // The dialogs of "Save filter" and "Load filter".
    TOpenDialog OpenDialog;
    TSaveDialog SaveDialog;

private:
    TEdit* ParamEdit(int k);
};

}  // namespace lw
