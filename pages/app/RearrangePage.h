// Rearrange columns: writes every selected file again with its columns in the
// order of a column dictionary (output column i takes source column n). The
// engine (table/Rearrange.h) streams one file through the compiled
// dictionary; TRearrangePage holds the page's grids and handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "table/EngineHost.h"
#include "table/Rearrange.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;
class TRegistry;

// ---------------------------------------------------- dictionary grids

// The dictionary grid pair: a source preview (columns 1.., preview rows from
// row 1) and the rearranged grid, whose row 1 of output column i holds "->"
// and the source column ("->0" for none) and whose rows 2..101 show that
// source column's preview rows 1..100. The Build Matrix page shares these
// with its own pair of grids.
constexpr int RearrangePreviewRows = 100;

// Output column Target takes source column Source: row 1 "->" and Source,
// rows 2..101 the source's preview rows 1..100.
void Rearrange_AssignColumn(const TStringGrid& SourceGrid, TStringGrid& TargetGrid, int Source, int Target);
// "&Copy all": every source column whose first preview row is not empty, in
// order, into output columns 1, 2, ...
void Rearrange_CopyAll(const TStringGrid& SourceGrid, TStringGrid& TargetGrid);
// "&Insert column": output columns Column.. move one to the right (the last
// one drops out) and Column is emptied.
void Rearrange_InsertColumn(TStringGrid& TargetGrid, int Column);
// "&Delete column": output columns behind Column move one to the left and the
// last one is emptied.
void Rearrange_DeleteColumn(TStringGrid& TargetGrid, int Column);
// "De&lete all": every output column emptied.
void Rearrange_DeleteAll(TStringGrid& TargetGrid);
// The first output column from 1 whose row 1 is empty or "->0" (its third
// character "0"); the double-click on a source column fills it.
int Rearrange_FirstFreeColumn(const TStringGrid& TargetGrid);

// TAB, LF and CR made blanks and every run of blanks shortened to one.
std::string Rearrange_CleanPattern(const std::string& Text);

// The output columns of "Build Dictionary" for Text (already cleaned) over
// the preview grid: a name list ("byname:[options::]names") or a column
// pattern; the source columns in the order they fill output columns.
std::vector<int> Rearrange_PatternColumns(const std::string& Text, const TStringGrid& SourceGrid);

// Colours of a source preview cell as the page draws it (0x00BBGGRR).
struct tRearrangeCellStyle {
    std::uint32_t Background = 0x00FFFFFF;
    std::uint32_t Text = 0x00000000;
    int TextLeft = 2;
    int TextTop = 2;
};

// ---------------------------------------------------------------- the page

// The Rearrange columns page (page 3).
class TRearrangePage {
public:
    explicit TRearrangePage(TForm1Shared& form);
    TForm1Shared& Form;

    // ---- Controls ----
    TStringGrid SG3;  // "Source preview", grid number 3
    TStringGrid SG4;  // "Rearranged": the dictionary, grid number 4
    TPopupMenu POM_Rearrange;
    TMenuItem POM_Rearrange_CopyAll;           // "&Copy all"
    TMenuItem POM_Rearrange_InsertColumn;      // "&Insert column"
    TMenuItem POM_Rearrange_DeleteColumn;      // "&Delete column"
    TMenuItem POM_Rearrange_DeleteAll;         // "De&lete all"
    TComboBox Rearrange_Edit_CustomDict;       // "Regular pattern"
    TButton Rearrange_Button_BuildDict;        // "Build Dictionary"
    TButton Rearrange_Button_Paste;            // "Paste"
    TButton Rearrange_Button_DIctionaryHelp;   // "???"
    TBitBtn BBtn_SaveDict;                     // "Save dictionary"
    TBitBtn BBtn_LoadDict;                     // "Load Dictionary"
    TButton Button_SortColumns;                // "Resort files"
    TCheckBox CB_RearrangeReplace;             // "Replace source files"
    TBitBtn Rearrange_BB_FindSource;           // "Find ...", tag 11
    TBitBtn Rearrange_BB_FindAgainSource;      // "Find again ...", tag 12
    TBitBtn Rearrange_BB_FindRearranged;       // "Find ...", tag 1
    TBitBtn Rearrange_BB_FindAgainRearranged;  // "Find again ...", tag 2
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // Source column last clicked in SG3 (-1 after a second click on it; not
    // above 0: none) and output column last clicked in SG4.
    int AssignCol = 0;
    int ReAssignCol = 0;
    // The column map of the run: Assign[i] is the source column of output column i.
    tDict Dictionary;

    // While another page (Build Matrix, page 8) is current, the popup menu acts
    // on the grid pair this gives (source, target); that page sets it.
    std::function<std::pair<TStringGrid*, TStringGrid*>()> MatrixGrids;

    // ---- Handlers ----
    void TabSheet3Enter(TObject* Sender);
    void SG3Click(TObject* Sender);
    void SG3DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    tRearrangeCellStyle SG3CellStyle(int ACol, int ARow, TGridDrawState State) const;
    void SG4Click(TObject* Sender);
    void POM_Rearrange_CopyAllClick(TObject* Sender);
    void POM_Rearrange_DeleteAllClick(TObject* Sender);
    void POM_Rearrange_InsertColumnClick(TObject* Sender);
    void POM_Rearrange_DeleteColumnClick(TObject* Sender);
    // Find by the sender's tag: 1 "Find ..." and 2 "Find again ..." in SG4,
    // 11 and 12 in SG3.
    void POM_Rearrange_FindClick(TObject* Sender);
    void Rearrange_Edit_CustomDictExit(TObject* Sender);
    void Rearrange_Edit_CustomDictKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Rearrange_Button_BuildDictClick(TObject* Sender);
    void Rearrange_Button_PasteClick(TObject* Sender);
    void Rearrange_Button_DIctionaryHelpClick(TObject* Sender);
    void BBtn_SaveDictClick(TObject* Sender);
    void BBtn_LoadDictClick(TObject* Sender);
    void Button_SortColumnsClick(TObject* Sender);

    // ---- Methods ----
    // Grid SG4 to Dictionary.
    void Rearrange_BuildDict();
    // Dictionary to grid SG4.
    void Rearrange_PasteData();
    // Rearranges FN by aDict into Target (FN + "_new" when empty). L1 is the
    // work list for a line's fields. Ok, or how it failed or was aborted (a
    // failure is shown in a box and reported).
    tStatus SortColumns(const std::string& FN, std::vector<std::string>& L1, tDict& aDict,
                        const std::string& Target = "");
    // The run over all selected files; true when every file was rearranged.
    bool Rearrange_Columns();

    // The settings-store values of the page ("Regular pattern1" .. "10") in the
    // open key of Registry.
    void ReadSettings(TRegistry& Registry);
    void WriteSettings(TRegistry& Registry);

private:
    // The grid pair the popup menu works on (nullptr when none).
    std::pair<TStringGrid*, TStringGrid*> PopupGrids();
    void Find(TStringGrid& Grid, int FirstRow, int& HitRow, int& HitCol, std::string& Text, bool Again);
};

}  // namespace lw
