// The "Edit" page (page 16): a table kept in memory (View_Data) of which the
// grid View_SG shows only the rows that fit, from the line the scroll bar
// View_SB names, so that large tables stay fast. Its edits, copies and pastes
// work on View_Data; the menus it shares with the "Edit_Old" page live there
// and call the view's operations below when View_SG was used last.
#pragma once

#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "toolkit/windows/Controls.h"

namespace lw {

class TForm1Shared;
class TEditOldPage;

class TEditPage {
public:
    explicit TEditPage(TForm1Shared& form);
    TForm1Shared& Form;

    TStringGrid View_SG;
    TScrollBar View_SB;
    // The toolbar: the shared file and edit menus, each dropped down by its button.
    TToolButton View_Button_SaveAs;  // "Save as"
    TToolButton View_Button_Edit;    // "Edit"

    // Row 0 holds L and C in entries 1 and 2; rows 1..L the lines, entries
    // 1..C their fields (entry 0 empty).
    std::vector<std::vector<std::string>> View_Data;
    std::string View_FileName;
    int Lines() const;    // L (0 when nothing is loaded)
    int Columns() const;  // C
    bool Loaded() const { return !View_FileName.empty() && !View_Data.empty(); }

    void View_TSEnter(TObject* Sender);
    // Loads FN (empty: an empty 100 x 100 grid); false when it cannot be read.
    // The column count covers the widest line. A run ("Edit page load") that
    // polls through Host (the main window when none is given) for every line:
    // false when stopped or refused, the table and the grid as they were.
    bool View_LoadFile(const std::string& FN, tEngineHost* Host = nullptr);
    // What the long loops over the table (load, save, the column work, the
    // pastes, find) poll through: the main window unless set (tests).
    tEngineHost* PollHost = nullptr;
    // Fills the visible rows from the scroll position.
    void View_SBChange(TObject* Sender);
    void View_SGSetEditText(TObject* Sender, int ACol, int ARow, const std::string& Value);
    void View_SGKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    // The line shown in grid row Row (column 0) and the field of grid column
    // Col (row 0); 0 when the cell names none.
    int LineOf(int Row) const;
    int FieldOf(int Col) const;

    // What the shared menus do on this grid, for the header or cell
    // TheColumn/TheRow of the Edit_Old page's state.
    void RowsDelete(int TheColumn, int TheRow);
    void RowsInsert(int TheColumn, int TheRow);
    void RowsCopy(int TheColumn, int TheRow);
    // Copies the line (TheColumn 0) or the column (TheRow 0) into Target;
    // false with a box when Target lies outside the table.
    bool RowsCopyTo(int TheColumn, int TheRow, int Target);
    void RowsPaste(int TheColumn, int TheRow);
    // Pastes the clipboard's lines and fields from the cell's line and field.
    void CellsPaste(int TheColumn, int TheRow);
    void GotoLine(int Line);
    // The next line after the one in the grid's current row holding Text.
    void FindAgain(const std::string& Text);
    tStatus SaveTable(const std::string& FN);

private:
    TEditOldPage& Shared() const;
    void Resize(int L, int C);
};

}  // namespace lw
