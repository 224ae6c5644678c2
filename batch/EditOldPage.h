// The "Edit_Old" page (page 14): one table loaded cell by cell into the grid
// Edit_SG, edited in place (rows and columns deleted or inserted, text
// found) and saved as a tab-delimited file.
#pragma once

#include <string>

#include "table/EngineHost.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"

namespace lw {

class TForm1Shared;

class TEditOldPage {
public:
    explicit TEditOldPage(TForm1Shared& form);
    TForm1Shared& Form;

    TStringGrid Edit_SG;
    TSaveDialog SaveDialog1;
    std::string Edit_FileName;
    std::string Edit_FindText;
    int Edit_FindRow = 0, Edit_FindCol = 0;
    int TheColumn = 0, TheRow = 0;  // the header cell the row menu acts on

    void Edit_TSEnter(TObject* Sender);
    // Loads FN (empty: an empty 100 x 100 grid); false when it cannot be read.
    bool Edit_LoadFile(const std::string& FN);
    // Row menu on the header cell TheColumn/TheRow: a row (TheColumn 0) or a
    // column (TheRow 0). The freed last row or column is emptied.
    void POM_Rows_DeleteClick(TObject* Sender);
    void POM_Rows_InsertClick(TObject* Sender);
    // The next row after the current one holding the search text (ASCII
    // letters compared lower-cased); at the end, asks to start again.
    void Edit_POM_EDIT_FindagainClick(TObject* Sender);
    void Edit_Button_SaveAsClick(TObject* Sender);
    // Writes rows 1..R and columns 1..W (the last row and column holding
    // text) to FN, atomically.
    tStatus SaveTable(const std::string& FN);
    tStatus LastRun;
};

}  // namespace lw
