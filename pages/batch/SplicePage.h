// The Splice files page (page 15): the operation grid, its list, edits and
// buttons, and the run over the selected files. The operations are in
// engines/batch/Splice.h; the page's operation list has a settings file of
// its own (".LW_SPF", table/SettingsFiles.h modes 8 and 108).
#pragma once

#include <string>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;

class TSplicePage {
public:
    explicit TSplicePage(TForm1Shared& form);
    TForm1Shared& Form;

    tFilter SliceFile;     // the operation lines, rebuilt from SG16 by every run
    int SliceFile_Row = 0;  // the preview row last clicked

    // ---- Controls ----
    TStringGrid SG15;  // preview of the first selected file
    TStringGrid SG16;  // operation grid: column 1 the text, 2..4 R1..R3, 8..19 P1..P12
    TListBox SliceFile_List_Operations;
    TEdit Slice_Edit_R1, Slice_Edit_R2, Slice_Edit_R3;
    TEdit Slice_Edit_P1, Slice_Edit_P2, Slice_Edit_P3, Slice_Edit_P4, Slice_Edit_P5, Slice_Edit_P6;
    TEdit Slice_Edit_P7, Slice_Edit_P8, Slice_Edit_P9, Slice_Edit_P10, Slice_Edit_P11, Slice_Edit_P12;
    TBitBtn Slice_BBtn_ADD;    // "Add filter"
    TBitBtn Slice_BBtn_Clear;  // "Clear filter"
    TButton Slice_Button_Go;   // "Go !"
    TCheckBox Slice_CB_Replace;  // "Replace source"
    TButton Slice_Button_Help;   // "???"
    TBitBtn BB_SliceSave;        // "Save filter"
    TBitBtn BB_SliceLoad;        // "Load filter"
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // ---- Handlers ----
    void SliceFilesShow(TObject* Sender);
    void SG15Click(TObject* Sender);
    void Slice_Edit_R1Enter(TObject* Sender);
    void Slice_BBtn_ADDClick(TObject* Sender);
    void Slice_BBtn_ClearClick(TObject* Sender);
    void Slice_Button_GoClick(TObject* Sender);
    void Slice_Button_HelpClick(TObject* Sender);
    void BB_SliceSaveClick(TObject* Sender);
    void BB_SliceLoadClick(TObject* Sender);

    // ---- Methods ----
    // Row li1 of SG16 gets the chosen operation and the R and P edits.
    void SliceFile_UpDate(int li1);
    // SG16 rows up to the first empty one become SliceFile's lines.
    void SliceFile_BuildFilter();
    // SliceFile's lines back into SG16 (after a load).
    void SliceFile_PasteFilter();
    // Runs SliceFile over the selected files; "Done." only when it succeeded.
    tStatus SliceFile_Run(bool Replace);

    TEdit& Slice_Edit_R(int I);
    TEdit& Slice_Edit_P(int I);
};

}  // namespace lw
