// The generic table viewer and editor: one string grid of text cells, read
// from and written to tab-delimited files, exchanged with the clipboard,
// edited by row and column (insert, delete, sort, transpose, size, clear)
// and searched, with an "Info" page for the search results.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Status.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

// A colouring rule of the cells: the cells of Column whose value compares
// to Threshold as Compare says (-1 below, 0 equal, 1 above) take the colour.
struct tTableFilter {
    int Column = 0;
    int Compare = 0;
    float Threshold = 0;
    unsigned char Red = 255, Green = 255, Blue = 255;
};

// Selection marks of columns and rows, from index 1; they grow with the grid.
struct tFlags {
    std::vector<bool> Cols, Rows;
    bool Col(int C) const { return C >= 1 && C < int(Cols.size()) && Cols[std::size_t(C)]; }
    bool Row(int R) const { return R >= 1 && R < int(Rows.size()) && Rows[std::size_t(R)]; }
    void SetCol(int C, bool V);
    void SetRow(int R, bool V);
};

// Fills Grid with the first MaxLines lines of the file (no limit when
// MaxLines < 1), split at Delimiter as the tables are (empty fields kept,
// quoted delimiters do not split). ReadError when the file cannot be read
// (the grid then shows what was read), BadInput (grid untouched) when it is
// neither a text table nor a gzip file.
tStatus TableEditor_LoadPreview(const std::string& FileName, char Delimiter, int MaxLines, TStringGrid& Grid);
void TableEditor_CutToken(std::string& S, const std::string& Delim, std::string& Token);
void TableEditor_SplitByChar(const std::string& S, char Delim, TStringList& List);
int TableEditor_FirstEmptyRow(const TStringGrid& Grid);
// Control characters become blanks, CR and LF are dropped; every other byte
// (UTF-8 and 8-bit letters too) stays.
std::string TableEditor_CleanText(const std::string& S);
// Rows 1.. sorted by the key columns (Order 1 ascending, -1 descending;
// Kind 1 text, 2 numeric); rows with equal keys keep their order. False when
// a key column is outside the grid, or when Poll (may be null) stopped it:
// the grid then is as it was.
bool TableEditor_SortRows(TStringGrid& Grid, const std::vector<int>& Keys, int Order, int Kind,
                          tAbortPoll* Poll = nullptr);

// Rows a printed page holds ((page height in 0.1 mm - 300) div 36, at
// least 1) and the pages RowCount rows take.
struct tPrintPages {
    int RowsPerPage = 0;
    int Pages = 0;
};
tPrintPages TableEditor_PrintPages(int RowCount, int PageHeightMm);
// Prints every row of Grid (header row first) under Title on the printer
// (Orientation 0 portrait, 1 landscape); the pages as TableEditor_PrintPages
// counts them. False when the job could not start.
bool TableEditor_PrintGrid(const TStringGrid& Grid, const std::string& Title, int Orientation);

class TfTableEditor : public TForm {
public:
    explicit TfTableEditor(TComponent* AOwner);

    // Tool bar.
    TSpeedButton TB1_Insert{this}, TB1_Delete{this}, TB_Cut{this}, TB_Copy{this}, TB_CopyAll{this}, TB_Paste{this},
        TB_Find{this}, TB_Sort{this}, TB_Pin{this};
    TPageControl PageControl1{this};
    TTabSheet TS_Data{this}, TS_Info{this};
    TStringGrid SG{this};
    TMemo Info_Memo{this};
    TButton Info_Button_Clear{this}, Info_Button_Copy{this};
    TStatusBar StatusBar1{this};
    TPanel Panel_Buttons{this};
    TBitBtn Button_Help{this}, Button_Cancel{this}, Button_OK{this};
    // The main menu: File, Data, Help; the tool bar's sort button opens
    // Sort_Popup with the same entries as Data > Sort.
    TMainMenu MainMenu1{this};
    TMenuItem File_Menu{this}, File_Open{this}, File_SaveAs{this}, File_Update{this}, File_Print{this}, File_Exit{this};
    TMenuItem Data_Menu{this}, Data_Sort{this}, Data_Transpose{this}, Data_SetGridDimensions{this},
        Data_ClearTable{this};
    TMenuItem Help_Menu{this}, Help_Info{this};
    TPopupMenu Sort_Popup{this};

    int aResult = -1;
    int Mode = 0;
    int TheColumn = 0, TheRow = 0;
    int TheOldColumn = 0, TheOldRow = 0;
    tFlags Flags;
    std::string FileName;
    std::string RegKey;
    std::string AutoAction;
    std::string aHelpText;
    std::string FormatString;
    TStringList Find_History;
    HWND ParentHandle = 0;
    int ParentMessage1 = 0, ParentMessage2 = 0, ParentMessage3 = 0;
    tTableFilter Filter[11];  // rules 1..10
    int FilterNumber = 0;
    int Lines = 0;

    void FormShow(TObject* Sender);
    void FormCloseQuery(bool& CanClose);
    void FormClose(TCloseAction& Action);
    void FormPaint();

    void LabelGrid();
    void SetColumn(int ID, const std::string& hs, char Divider);
    void SetRow(int ID, const std::string& hs, char Divider);

    // File commands; the Click forms ask for the file name first.
    void File_OpenClick();
    void File_SaveAsClick();
    // Reads a table file into the grid (all old cells cleared); false (and a
    // box) when it is empty or cannot be read.
    bool OpenTable(const std::string& Path);
    // Writes rows 1 to the last non-empty row, empty rows inside kept, CR LF;
    // false (and a box) when the file cannot be written.
    bool SaveTable(const std::string& Path);
    void File_UpdateClick();
    void Button_OKClick();
    void Button_CancelClick();
    void Button_HelpClick();
    void Help_InfoClick();

    // A mouse press on a grid cell (row and column selection).
    void SGMouseDown(TMouseButton Button, TShiftState Shift, int ACol, int ARow);
    void FitColumn(int ACol);
    // The background colour of a cell as the grid draws it.
    TColor CellColor(int ACol, int ARow) const;

    // Editing commands.
    void TB_CopyClick();
    void TB_CopyAllClick();
    void TB_PasteClick();
    void DropFiles(const std::vector<std::string>& Names);
    void TB1_InsertClick();
    void TB1_DeleteClick();
    void Edit_SortClick(int Tag);
    void Data_TransposeTableClick();
    void Data_SetGridDimensionsClick();
    void Edit_ClearTableClick();
    void TB_FindClick();
    void Info_Button_CopyClick();
    void Info_Button_ClearClick();
    void File_PrintClick();
    // Stay on top or normal; the button shows which.
    void TB_PinClick();
    // The grid cell at a point of the grid (false outside the cells).
    bool CellAt(int X, int Y, int& ACol, int& ARow) const;

private:
    std::vector<std::unique_ptr<TMenuItem>> SortItems_;
    void BuildMenus();
    // Pastes Text at the current cell (a run that Esc, a close or a signal
    // stops: false, the grid as it was); Rows, Cols: the grid's size before
    // the paste grows it (a dropped table's; 0: as it is).
    bool PasteText(std::string Text, int Rows = 0, int Cols = 0);
    // The window's place and the search history under RegKey (only when the
    // key exists), read on showing and written on closing.
    void LoadSettings();
    void SaveSettings();
    void MoveRow(int From, int To);
    void Notify(int Arg);
};

// The table editor's arrangement on a screen.
void RegisterTableEditorArranger();

}  // namespace lw
