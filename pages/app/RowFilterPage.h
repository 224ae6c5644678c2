// The Row filter page (page 4, "Row filter"). Each file is filtered in one
// streaming pass from disk into a file named after it with "-rowfilter"
// appended. The engine is table/RowFilter.h; TRowFilterPage holds the page's
// controls and handlers and reaches the shared fields through its TForm1.
#pragma once

#include <string>

#include "table/RowFilter.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;

// ---------------------------------------------------------------------- page

class TRowFilterPage {
public:
    explicit TRowFilterPage(TForm1Shared& form);
    TForm1Shared& Form;

    // The page's set-up: rebuilt from the grid by "Go !" and "Save filter",
    // replaced by loads (also the script's "rowfilter.load").
    tFilter RowFilter;

    // Controls.
    TStringGrid SG5;                 // preview of the first selected file
    TEdit Edit_RowFilter_Column;     // column of the filter line being set up
    TListBox RowFilter_List_Filter;  // the operator list
    TEdit RowFilter_Edit_P1, RowFilter_Edit_P2, RowFilter_Edit_P3, RowFilter_Edit_P4, RowFilter_Edit_P5,
        RowFilter_Edit_P6;
    TStringGrid SG6;                      // the filter lines
    TRadioGroup RG_RowFilter_PassRemove;  // "pass", "remove"
    TRadioGroup RG_RowFilter_AndOr;       // "And", "Or"
    TCheckBox CB_RowFilter_Common;        // "Match all"
    TCheckBox CB_RowFilter_Replace;       // "Replace files"
    TSpinEdit SE_RowFilter_Match;         // "Match (%)"
    TButton RowFilter_Button_DefFil1, RowFilter_Button_DefFil2, RowFilter_Button_DefFil3,
        RowFilter_Button_DefFil4;          // "Filter 1" .. "Filter 4", tags 1..4
    TButton RowFilter_Button_DefFil_Help;  // help on the default filters
    TButton Button_RowFilter_Add, Button_RowFilter_Update, Button_RowFilter_Delete, Button_RowFilter_Clear;
    TButton RowFilter_Button_Help;  // "???"
    TBitBtn BBtn_RowFilter_Save, BBtn_RowFilter_Load;
    TButton Button_RowFilter_Go;  // "Go !"

    int RowFilter_Column = 0;  // last column clicked in SG5

    // Methods of the page. (The per-line verdict is tRowFilterEngine::SingleLine
    // and the two modes of filtering one file are RowFilter_StreamFile and
    // RowFilter_EvaluateLines; Filter_Run drives them over the selected files.)
    void RowFilter_BuildFilter();
    void RowFilter_PasteData();
    void RowFilter_UpDate(int li1);
    void RowFilter_LoadDefault(int Mode);

    // Handlers.
    void TabSheet4Show(TObject* Sender);
    void SG5Click(TObject* Sender);
    void SG6Click(TObject* Sender);
    void Edit_RowFilter_ColumnEnter(TObject* Sender);
    void Button_RowFilter_AddClick(TObject* Sender);
    void Button_RowFilter_UpdateClick(TObject* Sender);
    void Button_RowFilter_DeleteClick(TObject* Sender);
    void Button_RowFilter_ClearClick(TObject* Sender);
    void RowFilter_Button_HelpClick(TObject* Sender);
    void RowFilter_Button_DefFilClick(TObject* Sender);
    void RowFilter_Button_DefFil_HelpClick(TObject* Sender);
    void BBtn_RowFilter_SaveClick(TObject* Sender);
    void BBtn_RowFilter_LoadClick(TObject* Sender);
    void Button_RowFilter_GoClick(TObject* Sender);

    // The default filter file number n in the system path.
    std::string DefaultFilterFile(int n) const;

    // The dialogs of "Save filter" and "Load filter".
    TOpenDialog OpenDialog;
    TSaveDialog SaveDialog;

private:
    TButton* DefaultButton(int n);
    TEdit* ParamEdit(int k);
};

}  // namespace lw
