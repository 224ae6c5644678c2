// TdSelCol: the "File viewer / selector" of the viewers. It previews the
// beginning of a tab-delimited file in a grid and lets the user give up to
// nine roles a column or row number, typed or taken from clicked cells.
//
// The caller sets the public fields, shows the dialog modally and reads
// aResult (0 after OK), Selection, aColumn and aRow back. The splitting of
// the preview is plain code (SelCol_ functions).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"

namespace lw {

constexpr int SelColRoleBoxes = 9;  // label and edit pairs of the dialog

// The complete lines of a buffer (ended by CR or LF; empty ones skipped;
// bytes after the last line end left out), each cut into fields at Div.
std::vector<std::vector<std::string>> SelCol_SplitBuffer(const std::string& Bytes, char Div);

// Whether FileName can be read for the selector's preview; when not (missing,
// a named pipe, a folder, ...), a box titled Title names the file and the
// reason, and the caller opens no selector.
bool SelCol_FileReadable(const std::string& FileName, const std::string& Title);
// The fields of one line: a separator at the very end makes no further field.
std::vector<std::string> SelCol_SplitLine(const std::string& Line, char Div);
// The whole number a text begins with (leading blanks skipped), 0 for none.
long SelCol_LeadingNumber(const std::string& Text);
// Whether the whole text (leading blanks allowed) is a floating-point number.
bool SelCol_IsNumber(const std::string& Text);

class TdSelCol : public TForm {
public:
    explicit TdSelCol(TComponent* AOwner = nullptr);

    // ---- Fields ----
    std::string FIleName;
    std::string aCaption;
    std::string aHelpText;
    std::string aInfo;
    std::array<WORD, 101> Selection{};
    std::vector<int> ColSelection;
    std::array<std::string, 101> SelectionName;
    int MinColNum = 999999, MaxColNum = 0;
    int TheColumn = 0, TheRow = 0;
    int aResult = -1;
    int SelNum = 0;
    bool Transpose = false;
    int ReadBufSize = 1000000;
    int HighLightMode = 0;
    int FileDataMode = 1;
    int Mode = 0;
    int aColumn = 0, aRow = 0;
    int OldCol = 1;
    const TStringList* SL = nullptr;
    char aDiv = '\t';
    // The keys held at the last mouse press in the grid (the grid's click
    // reads them as the keys held at the moment of the click).
    TShiftState KeysHeld = 0;

    // ---- Controls ----
    TStringGrid SG{this};
    TPanel Panel_Bottom{this};
    TLabel Label_Info{this};
    TLabel Label1{this}, Label2{this}, Label3{this}, Label4{this}, Label5{this}, Label6{this}, Label7{this},
        Label8{this}, Label9{this};
    TEdit Edit1{this}, Edit2{this}, Edit3{this}, Edit4{this}, Edit5{this}, Edit6{this}, Edit7{this}, Edit8{this},
        Edit9{this};
    TButton Button_OK{this};
    TButton Button_Cancel{this};
    TButton Button_Help{this};
    TButton Button_Reset{this};
    std::array<TLabel*, SelColRoleBoxes + 1> RoleLabel{};  // 1..9
    std::array<TEdit*, SelColRoleBoxes + 1> RoleEdit{};    // 1..9

    // ---- Handlers ----
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormPaint(TObject* Sender);
    void Button_OKClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_ResetClick(TObject* Sender);
    void Button_HelpClick(TObject* Sender);
    void SGMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SGClick(TObject* Sender);
    void SGDblClick(TObject* Sender);
    void SGDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void EditClick(TObject* Sender);

    // ---- Operations ----
    void Find_Numeric_Subarray(int& x, int& y);
    void ClearTable();

    // Whether cell (ACol, ARow) is painted highlighted.
    bool Highlighted(int ACol, int ARow) const;
    // The marked columns in ascending order joined by ",".
    std::string MarkedColumns() const;

private:
    void FillRows(const std::vector<std::vector<std::string>>& Rows);
    void ApplyMode();
    bool Marked(int col) const { return col >= 0 && col < isize(ColSelection) && ColSelection[ix(col)] != 0; }
};

}  // namespace lw
