// The "Edit_Old" page (page 14): one table loaded cell by cell into the grid
// Edit_SG, edited in place (rows, columns and cells deleted, inserted,
// copied and pasted through the clipboard's text, text found) and saved as a
// tab-delimited file. The page also holds what both Edit pages share: the
// file, edit, row and cell menus, which act on the grid used last
// (TheStringGrid: 22 this page's grid, 23 the "Edit" page's View_SG).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;
class TEditPage;

class TEditOldPage {
public:
    explicit TEditOldPage(TForm1Shared& form);
    TForm1Shared& Form;

    TStringGrid Edit_SG;
    // The toolbar: two buttons that drop down the file menu ("&Open",
    // "&Save as") and the edit menu ("Goto line", "Find", "Find again").
    TToolButton Edit_Button_SaveAs;  // "Save as"
    TToolButton Edit_Button_Edit;    // "Edit"
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // The shared menus; their items' OnClick run the handlers below.
    TPopupMenu Edit_POM_File, Edit_POM_Edit, POM_Rows, Edit_POM_Cells;
    TMenuItem Edit_POM_File_Open, Edit_POM_File_SaveAs;
    TMenuItem Edit_POM_EDIT_Gotoline, Edit_POM_EDIT_Find, Edit_POM_EDIT_Findagain;
    TMenuItem POM_Rows_Delete, POM_Rows_Insert, POM_Rows_Copy, POM_Rows_CopyTo, POM_Rows_Cut, POM_Rows_Paste;
    TMenuItem Edit_POM_Cells_Copy, Edit_POM_Cells_Cut, Edit_POM_Cells_Paste, Edit_POM_Cells_PasteAsRow,
        Edit_POM_Cells_Delete, Edit_POM_Cells_InsertcellShiftleft, Edit_POM_Cells_InsertcellShiftdown,
        Edit_POM_Cells_DeletecellShiftright, Edit_POM_Cells_DeletecellShiftup;
    // The right-click menu a screen shows on either grid: it mirrors the
    // menu the last right press chose (POM_Rows or Edit_POM_Cells).
    TPopupMenu Edit_POM_Grid;
    TPopupMenu* ChosenMenu = nullptr;

    std::string Edit_FileName;
    std::string Edit_FindText;
    int Edit_FindRow = 0, Edit_FindCol = 0;
    int TheStringGrid = 0;        // 22 Edit_SG, 23 View_SG, 0 neither used yet
    int TheColumn = 0, TheRow = 0;  // the cell last pressed with the left button
    int StartCol = 0, StartRow = 0, StopCol = 0, StopRow = 0;

    void Edit_TSEnter(TObject* Sender);
    // Loads FN into the current grid's table (empty: an empty 100 x 100
    // grid); false when it cannot be read. A run ("Edit page load") polling
    // through Host (the main window when none is given) for every line:
    // false when stopped or refused, the grid as it was.
    bool Edit_LoadFile(const std::string& FN, tEngineHost* Host = nullptr);
    void Edit_BitBtn_OpenClick(TObject* Sender);

    // Mouse on both grids (Sender is the grid), as the grid reports it.
    void SGMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Edit_SGMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // Row menu on the header cell TheColumn/TheRow: a row (TheColumn 0) or a
    // column (TheRow 0). The freed last row or column is emptied.
    void POM_Rows_DeleteClick(TObject* Sender);
    void POM_Rows_InsertClick(TObject* Sender);
    void POM_Rows_CopyClick(TObject* Sender);
    void POM_Rows_CutClick(TObject* Sender);
    // Copies the row or column into the target row or column the user names.
    void POM_Rows_CopyToClick(TObject* Sender);
    void POM_Rows_PasteClick(TObject* Sender);

    // Cell menu on the selection of Edit_SG (the view takes the pastes).
    void Edit_POM_Cells_CopyClick(TObject* Sender);
    void Edit_POM_Cells_CutClick(TObject* Sender);
    void Edit_POM_Cells_PasteClick(TObject* Sender);
    void Edit_POM_Cells_PasteAsRowClick(TObject* Sender);
    void Edit_POM_Cells_DeleteClick(TObject* Sender);
    void Edit_POM_Cells_InsertcellShiftleftClick(TObject* Sender);
    void Edit_POM_Cells_InsertcellShiftdownClick(TObject* Sender);
    void Edit_POM_Cells_DeletecellShiftrightClick(TObject* Sender);
    void Edit_POM_Cells_DeletecellShiftupClick(TObject* Sender);

    void Edit_POM_EDIT_GotolineClick(TObject* Sender);
    void Edit_POM_EDIT_FindClick(TObject* Sender);
    // The next row after the current one holding the search text (ASCII
    // letters compared lower-cased); at the end, asks to start again.
    void Edit_POM_EDIT_FindagainClick(TObject* Sender);
    void Edit_Button_SaveAsClick(TObject* Sender);
    // Writes rows 1..R and columns 1..W (the last row and column holding
    // text) to FN, atomically.
    tStatus SaveTable(const std::string& FN);
    tStatus LastRun;

    // The input dialog of go-to-line, find and copy-to: false when
    // cancelled; Text and Number are what was entered.
    bool AskInput(const std::string& Title, const std::string& Info, std::string& Text, int& Number);
    // The system beep: an action has nothing to work on.
    void Beep();
    int Beeps = 0;

private:
    TEditPage* View() const;
    bool ViewCurrent() const { return TheStringGrid == 23 && View() != nullptr; }
    void MirrorMenu(TPopupMenu& Menu);
    std::vector<std::unique_ptr<TMenuItem>> mirror_;
    std::string HeaderText(bool Row) const;
};

}  // namespace lw
