/*
 * A dialog previews tabular data in a grid and lets the user assign rows and columns to named
 * roles. FormShow applies the preset of Mode, fills the grid from a file or a string list, or
 * keeps cells already there, and numbers the fixed row and column. Mouse handlers record the
 * current cell and the column marks, and the edit boxes collect them as text. Button_OKClick reads
 * its results from those boxes, not from the grid, so a handler that picks a cell must update
 * Edit1 and Edit2 first. aResult is 0 after OK and -1 after Cancel.
 */
#include "viewers/SelCol.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "numeric/CellValue.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/core/Files.h"

namespace lw {

namespace {

constexpr TColor kHighlight = 0xDFDFDF;  // RGB 223, 223, 223
// Upper limit for lines previewed from the string list; a file is limited by ReadBufSize instead.
constexpr int kListLines = 1000;

}  // namespace

std::vector<std::string> SelCol_SplitLine(const std::string& Line, char Div) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // With ";" as divider "a;;b" gives "a", "" and "b", but a divider at the very end adds no
    // empty field: "a;b;" gives two. An empty line gives none.
    while (start < Line.size()) {
        const std::size_t p = Line.find(Div, start);
        if (p == std::string::npos) {
            fields.push_back(Line.substr(start));
            break;
        }
        fields.push_back(Line.substr(start, p - start));
        start = p + 1;
    }
    return fields;
}

std::vector<std::vector<std::string>> SelCol_SplitBuffer(const std::string& Bytes, char Div) {
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (const char b : Bytes) {
        if (b == '\r' || b == '\n') {
            // CR and LF each end a line and empty lines are dropped, so a CR LF pair makes one
            // row, not two. Blank lines of the file therefore take no row in the preview.
            if (!line.empty()) rows.push_back(SelCol_SplitLine(line, Div));
            line.clear();
        } else {
            line += b;
        }
    }
    return rows;  // what follows the last line end is not shown
}

// Skips blanks, takes one sign and then digits up to the first other character: " -12abc" gives
// -12, "3,4,7" gives 3, and text without a leading number gives 0. Button_OKClick gets the first
// column of a list this way.
long SelCol_LeadingNumber(const std::string& Text) {
    std::size_t i = 0;
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
    long v = 0;
    for (; i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i])); ++i) {
        v = v * 10 + (Text[i] - '0');
        if (v > 1000000000L) break;  // far beyond any role value
    }
    return negative ? -v : v;
}

bool SelCol_IsNumber(const std::string& Text) {
    double v = 0;
    return ReadCellValue(Text, v);
}

TdSelCol::TdSelCol(TComponent* AOwner) : TForm(AOwner) {
    // Index 0 is a null filler so that role i sits at index i; loops over these arrays have to
    // start at 1.
    RoleLabel = {nullptr, &Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9};
    RoleEdit = {nullptr, &Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9};
    SetClientWidth(788);
    SetClientHeight(447);
    Position = poOwnerFormCenter;
    SG.SetColCount(200);
    SG.SetRowCount(100);
    SG.FixedCols = 1;
    SG.FixedRows = 1;
    SG.DefaultRowHeight = 20;
    SG.Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing |
                 goEditing;
    for (int i = 1; i <= SelColRoleBoxes; ++i) {
        TEdit& e = *RoleEdit[ix(i)];
        // The Tag tells EditClick what to enter: 1 the row, 2 the column, anything higher the list
        // of marked columns. Boxes 7 to 9 share Tag 7.
        e.Tag = std::min(i, 7);
        e.Visible = false;
        RoleLabel[ix(i)]->Visible = false;
        if (i >= 2) e.OnClick = [this, &e](TObject*) { EditClick(&e); };
    }
    Button_OK.Caption = "OK";
    Button_OK.Default = true;
    Button_Cancel.Caption = "Cancel";
    Button_Cancel.Cancel = true;
    Button_Help.Caption = "&Help";
    Button_Reset.Caption = "&Reset";
    Button_Reset.Visible = false;
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
    Button_Help.OnClick = [this](TObject* s) { Button_HelpClick(s); };
    Button_Reset.OnClick = [this](TObject* s) { Button_ResetClick(s); };
    SG.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { SGMouseDown(s, b, sh, x, y); };
    SG.OnClick = [this](TObject* s) { SGClick(s); };
    SG.OnDblClick = [this](TObject* s) { SGDblClick(s); };
    SG.OnDrawCell = [this](TObject* s, int c, int r, TRect rc, TGridDrawState st) { SGDrawCell(s, c, r, rc, st); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    FormCreate(this);
}

void TdSelCol::FormCreate(TObject*) {
    for (int i = 0; i <= 100; ++i) SelectionName[ix(i)] = "Col" + std::to_string(i);
    for (int i = 1; i <= 8; ++i) RoleEdit[ix(i)]->Clear();
    Label_Info.Caption.clear();
}

// Takes the number and names of the roles from the table entry of Mode. A mode that is not listed
// changes nothing here, so SelNum, SelectionName and Selection keep what they held. FormShow
// copies Selection into the boxes, so this has to run before that.
void TdSelCol::ApplyMode() {
    struct tPreset {
        int mode;
        std::vector<const char*> names;
        bool reset;
    };
    static const tPreset kPresets[] = {
        {1, {"Row", "Column", "Gene-Anno columns", "Data columns"}, true},
        {2, {"First data row", "miRNA-column", "Gene-column", "Tax-column", "Tax-ID"}, true},
        {3, {"Row", "Gene-ID Column", "Regulation column"}, false},
        {4,
         {"First row", "Chromosome #", "Arm", "Band", "Start (bp)", "Stop (bp)", "Stain", "Density", "Length (bp)"},
         true},
        {5, {"Row", "Feature1-Col", "Feature2-Col"}, true},
        {6, {"Row", "Gene-ID Column", "Data colum(s)"}, false},
        {11, {"Row", "Column", "Gene-Anno columns"}, true},
        {12, {"First data row", "Data Column", "Index column", "Last anno column"}, true},
    };
    for (const tPreset& p : kPresets) {
        if (p.mode != Mode) continue;
        SelNum = isize(p.names);
        for (int i = 1; i <= SelNum; ++i) SelectionName[ix(i)] = p.names[ix(i - 1)];
        Selection[1] = WORD(TheRow);
        Selection[2] = WORD(TheColumn);
        if (p.reset) Button_Reset.Visible = true;
        if (Mode == 6) {
            // Role 3 takes a list of columns in this mode, so its box is stretched until its right
            // edge is 20 short of the panel's width.
            Edit3.Width = Panel_Bottom.Width - 20 - Edit3.Left;
        }
    }
}

bool SelCol_FileReadable(const std::string& FileName, const std::string& Title) {
    const int err = RegularFileError(FileName);
    if (err == 0) return true;
    MessageBox("Could not open file " + FileName + ": " + FileErrorText(err), Title, MB_OK | MB_ICONERROR);
    return false;
}

void TdSelCol::FillRows(const std::vector<std::vector<std::string>>& Rows) {
    int j = 0;
    for (const auto& fields : Rows) {
        ++j;
        // Data starts at cell (1, 1) because row 0 and column 0 hold the numbers. Rows arrive one
        // at a time, so growing by 10 is enough; FormShow cuts the spare rows and columns off
        // afterwards.
        if (SG.RowCount() < j) SG.SetRowCount(SG.RowCount() + 10);
        for (int k = 1; k <= isize(fields); ++k) {
            if (SG.ColCount() - 1 < k) SG.SetColCount(k + 2);
            SG.Cells(k, j) = fields[ix(k - 1)];
        }
    }
}

// The order of the steps matters: the preset must be known before the boxes are filled, the cells
// before the grid is cut to size, and the size before the marks are allocated and the start cell
// is checked.
void TdSelCol::FormShow(TObject*) {
    // 1. Info, preset, panel.
    Label_Info.Caption = aInfo;
    ApplyMode();
    SelNum = std::max(0, SelNum);
    Panel_Bottom.Height = SelNum > 0 ? 76 : 46;
    // 2. Role controls: only nine pairs exist; roles beyond the ninth are refused.
    const int shown = std::min(SelNum, SelColRoleBoxes);
    for (int i = 1; i <= shown; ++i) {
        RoleLabel[ix(i)]->Visible = true;
        RoleLabel[ix(i)]->Caption = SelectionName[ix(i)];
        RoleEdit[ix(i)]->Visible = true;
        RoleEdit[ix(i)]->Text = std::to_string(Selection[ix(i)]);
    }
    // 3. The preview.
    std::vector<std::vector<std::string>> rows;
    bool filled = true;
    if (FileDataMode == 1) {
        TRegularFileStream in(FIleName);  // a named pipe is never waited on
        if (!in) {
            MessageBox("Could not open file", "VEXO", MB_OK | MB_ICONERROR);
            return;
        }
        // At most ReadBufSize bytes are read, which can cut the last line in two;
        // SelCol_SplitBuffer drops such a piece because no line end follows it.
        std::string buf(ix(std::max(0, ReadBufSize)), '\0');
        in.read(buf.data(), std::streamsize(buf.size()));
        buf.resize(ix(static_cast<int>(in.gcount())));
        rows = SelCol_SplitBuffer(buf, aDiv);
    } else if (FileDataMode == 2) {
        if (SL)
            for (int i = 0; i < std::min(SL->Count(), kListLines); ++i) {
                const std::string& line = SL->Strings(i);
                if (!line.empty()) rows.push_back(SelCol_SplitLine(line, aDiv));
            }
    } else {
        filled = false;
    }
    if (filled) FillRows(rows);
    // 4. Size and numbering.
    int n = 0, r = 0;
    if (filled) {
        r = isize(rows);
        for (const auto& f : rows) n = std::max(n, isize(f));
    } else if (FileDataMode == 3) {
        n = SG.ColCount() - 1;
        r = SG.RowCount() - 1;
    }
    // The extra column and row are the fixed ones. When there is no data at all the grid keeps the
    // size it had.
    if (n > 0) SG.SetColCount(n + 1);
    if (r > 0) SG.SetRowCount(r + 1);
    ColSelection.assign(ix(std::max(0, n) + 10), 0);
    for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, 0) = std::to_string(c);
    for (int j = 1; j < SG.RowCount(); ++j) SG.Cells(0, j) = std::to_string(j);
    // 5. Caption.
    Caption = (SelNum != 0 ? "Select columns - " : "Preview - ") + FIleName;
    if (!aCaption.empty()) Caption = aCaption;
    // 6. Start cell.
    if (TheRow == 0) TheRow = 1;
    if (TheColumn == 0) TheColumn = 1;
    if (TheColumn >= SG.ColCount()) TheColumn = 1;
    if (TheRow >= SG.RowCount()) TheRow = 1;
    SG.Col = TheColumn;
    SG.Row = TheRow;
    SG.Selection = TGridRect{TheColumn, TheRow, TheColumn, TheRow};
    // 7. Rows and columns swapped.
    if (Transpose) {
        const int cols = SG.ColCount(), rws = SG.RowCount();
        // The copy includes row 0 and column 0, so the numbers are swapped too and still count up
        // on both sides. A grid of 4 columns and 6 rows becomes one of 6 columns and 4 rows.
        std::vector<std::vector<std::string>> copy(ix(rws), std::vector<std::string>(ix(cols)));
        for (int j = 0; j < rws; ++j)
            for (int c = 0; c < cols; ++c) copy[ix(j)][ix(c)] = SG.Cell(c, j);
        SG.ClearCells();
        SG.SetColCount(rws);
        SG.SetRowCount(cols);
        for (int j = 0; j < rws; ++j)
            for (int c = 0; c < cols; ++c) SG.Cells(j, c) = copy[ix(j)][ix(c)];
        // The marks follow the swapped columns, so that every column has one.
        ColSelection.assign(ix(std::max(SG.ColCount(), n) + 10), 0);
        if (SG.Col >= SG.ColCount()) SG.Col = 1;
        if (SG.Row >= SG.RowCount()) SG.Row = 1;
    }
    // 8. The columns that hold text.
    MinColNum = 999999;
    MaxColNum = 0;
    for (int j = 1; j <= SG.RowCount() - 2; ++j)
        for (int c = SG.ColCount() - 1; c >= 1; --c)
            if (!SG.Cell(c, j).empty()) {
                MaxColNum = std::max(MaxColNum, c);
                // Column 1 counts for the maximum but not for the minimum: text in columns 1, 3
                // and 4 gives 3 and 4. Without text beyond column 1, MinColNum keeps 999999.
                if (c > 1) MinColNum = std::min(MinColNum, c);
            }
    // 9. The current cell in view.
    SG.TopRow = std::max(1, SG.Row);
    SG.LeftCol = std::max(1, SG.Col);
    Invalidate();
}

void TdSelCol::SGMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
    // The click event carries no key state, so it is kept here for SGClick. A position that hits
    // no cell gives column or row 0.
    KeysHeld = Shift;
    int col = 0, row = 0;
    for (int c = 0; c < SG.ColCount(); ++c) {
        const TRect r = SG.CellRect(c, 0);
        if (X >= r.Left && X <= r.Right) {
            col = c;
            break;
        }
    }
    for (int j = 0; j < SG.RowCount(); ++j) {
        const TRect r = SG.CellRect(0, j);
        if (Y >= r.Top && Y <= r.Bottom) {
            row = j;
            break;
        }
    }
    TheColumn = col;
    TheRow = row;
}

void TdSelCol::SGClick(TObject*) {
    aColumn = TheColumn;
    aRow = TheRow;
    const int c = SG.Col;
    const bool shift = (KeysHeld & ssShift) != 0, ctrl = (KeysHeld & ssCtrl) != 0;
    if (!shift && !ctrl) {
        // Clearing first means the toggle below sets the clicked column, so a plain click leaves
        // one mark. With Ctrl the other marks stay and the clicked column changes state.
        std::fill(ColSelection.begin(), ColSelection.end(), 0);
    }
    if (shift) {
        // Marks from the last clicked column to this one: OldCol 3 and a click in column 6 mark 3,
        // 4, 5 and 6. The index check covers columns beyond the allocated marks.
        for (int k = OldCol; k <= c; ++k)
            if (k >= 0 && k < isize(ColSelection)) ColSelection[ix(k)] = 1;
    } else if (c >= 0 && c < isize(ColSelection)) {
        ColSelection[ix(c)] = ColSelection[ix(c)] ? 0 : 1;
    }
    OldCol = c;
    Edit1.Text = std::to_string(SG.Row);
    Edit2.Text = std::to_string(SG.Col);
    Invalidate();
}

void TdSelCol::SGDblClick(TObject*) {
    TheColumn = aColumn = SG.Selection.Left;
    TheRow = aRow = SG.Selection.Top;
    // Button_OKClick takes the cell from the text of these two boxes, so they must be written
    // before it is called.
    Edit2.Text = std::to_string(aColumn);
    Edit1.Text = std::to_string(aRow);
    Button_OKClick(this);
}

// The list is ascending and without blanks, such as "3,4,7", and empty when nothing is marked.
std::string TdSelCol::MarkedColumns() const {
    std::string out;
    for (int c = 0; c < isize(ColSelection); ++c)
        if (ColSelection[ix(c)]) out += (out.empty() ? "" : ",") + std::to_string(c);
    return out;
}

void TdSelCol::EditClick(TObject* Sender) {
    // Column 0 is the fixed one, so without a chosen data column the box keeps its text.
    if (!(InModal() || Visible()) || TheColumn == 0) return;
    auto* e = dynamic_cast<TEdit*>(Sender);
    if (!e) return;
    if (e->Tag == 1)
        e->Text = std::to_string(TheRow);
    else if (e->Tag == 2)
        e->Text = std::to_string(TheColumn);
    else
        e->Text = MarkedColumns();
}

bool TdSelCol::Highlighted(int ACol, int ARow) const {
    const bool corner = ACol == 0 && ARow == 0;
    switch (HighLightMode) {
        // With the current cell at column 3, row 5, this shades columns 0 to 2 and rows 0 to 4,
        // except the corner.
        case 1: return !corner && (ACol < SG.Col || ARow < SG.Row);
        case 2: return !corner && ARow == SG.Row;
        case 3: return !corner && ACol == SG.Col;
        default: return Marked(ACol);
    }
}

void TdSelCol::SGDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
    TCanvas& cv = Canvas();
    // Drawing goes to the form's canvas, hence the shift by the grid's own position.
    const TRect r{Rect.Left + SG.Left, Rect.Top + SG.Top, Rect.Right + SG.Left, Rect.Bottom + SG.Top};
    cv.Brush.Style = bsSolid;
    cv.Brush.Color = Highlighted(ACol, ARow)  ? kHighlight
                     : (State & gdFixed)     ? clBtnFace
                     : (State & gdSelected) ? clHighlight
                                            : clWhite;
    cv.FillRect(r);
    cv.Brush.Color = clSilver;
    cv.FrameRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
    // White text belongs to the cells that got clHighlight above; the two conditions must be
    // changed together, or text and background no longer match.
    cv.Font.Color = (State & gdSelected) && !(State & gdFixed) && !Highlighted(ACol, ARow) ? clWhite : clBlack;
    cv.Brush.Style = bsClear;
    cv.TextOut(r.Left + 2, r.Top + 2, SG.Cell(ACol, ARow));
}

void TdSelCol::FormPaint(TObject*) {
    // The grid: the cells that fit above the bottom panel, from the fixed ones on.
    SG.SetBounds(0, 0, ClientWidth(), ClientHeight() - Panel_Bottom.Height);
    TCanvas& cv = Canvas();
    for (int j = 0; j < SG.RowCount(); ++j) {
        // Turns a screen position into a grid row: position 0 is the fixed row, and with TopRow 5
        // positions 1 and 2 are rows 5 and 6. Columns work the same way with LeftCol.
        const int row = j == 0 ? 0 : j + SG.TopRow - 1;
        if (row >= SG.RowCount() || SG.CellRect(0, j).Top > SG.Height) break;
        for (int c = 0; c < SG.ColCount(); ++c) {
            const int col = c == 0 ? 0 : c + SG.LeftCol - 1;
            if (col >= SG.ColCount() || SG.CellRect(c, 0).Left > SG.Width) break;
            SG.DrawCell(col, row);
        }
    }
    // The bottom panel: role labels over their edit boxes, the info label and
    // the buttons.
    const int top = SG.Height;
    cv.Pen.Color = clGray;
    cv.Pen.Mode = pmCopy;
    cv.MoveTo(0, top);
    cv.LineTo(ClientWidth(), top);
    cv.Font.Color = clBlack;
    for (int i = 1; i <= SelColRoleBoxes; ++i) {
        const TEdit& e = *RoleEdit[ix(i)];
        if (!e.Visible) continue;
        // Boxes are 80 wide at a step of 86, so box 3 begins at 8 + 2 * 86 = 180. The place
        // depends on i, so a hidden box leaves its gap.
        const int x = 8 + (i - 1) * 86;
        cv.Brush.Style = bsClear;
        cv.TextOut(x, top + 6, RoleLabel[ix(i)]->Caption);
        cv.Brush.Style = bsSolid;
        cv.Brush.Color = clWhite;
        cv.Rectangle(x, top + 24, x + 80, top + 45);
        cv.Brush.Style = bsClear;
        cv.TextOut(x + 3, top + 27, e.Text);
    }
    cv.TextOut(8, ClientHeight() - 20, Label_Info.Caption);
    int bx = ClientWidth() - 4 * 80;
    // Unlike the role boxes, a hidden button leaves no gap, since bx moves on after a drawn one.
    // At a client width of 788 the first three start at 468, 546 and 624.
    for (const TButton* b : {&Button_OK, &Button_Cancel, &Button_Help, &Button_Reset}) {
        if (!b->Visible) continue;
        cv.Brush.Style = bsSolid;
        cv.Brush.Color = clBtnFace;
        cv.Pen.Color = b->Default ? clBlack : clGray;
        cv.Rectangle(bx, ClientHeight() - 34, bx + 72, ClientHeight() - 8);
        cv.Brush.Style = bsClear;
        std::string text = b->Caption;
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        cv.TextOut(bx + 36 - cv.TextWidth(text) / 2, ClientHeight() - 28, text);
        bx += 78;
    }
}

void TdSelCol::Button_OKClick(TObject*) {
    const int shown = std::min(SelNum, SelColRoleBoxes);
    // Selection holds 16-bit values, so a number above 65535 loses its upper bits. Of a list such
    // as "3,4,7" just the 3 is stored here; the full list remains in the box's text.
    for (int i = 1; i <= shown; ++i)
        Selection[ix(i)] = static_cast<WORD>(SelCol_LeadingNumber(RoleEdit[ix(i)]->Text));
    // Returns before aResult is set and the form is closed, so the user can still choose columns.
    // Selection has already been rewritten by then.
    if (Mode == 6 && Edit3.Text.empty()) {
        MessageBox("No data colum(s) selected !!", "VEXO - Add data", MB_OK | MB_ICONERROR);
        return;
    }
    aResult = 0;
    TheColumn = aColumn = static_cast<int>(SelCol_LeadingNumber(Edit2.Text));
    TheRow = aRow = static_cast<int>(SelCol_LeadingNumber(Edit1.Text));
    Close();
}

void TdSelCol::Button_CancelClick(TObject*) {
    aResult = -1;
    Close();
}

void TdSelCol::Button_ResetClick(TObject*) {
    // The marks in ColSelection stay, so a click into one of the list boxes enters them again.
    for (int i = 1; i <= 8; ++i) RoleEdit[ix(i)]->Clear();
}

void TdSelCol::Button_HelpClick(TObject*) {
    std::string text;
    if (!aHelpText.empty()) text = aHelpText + "\n----------------------\n\n";
    text += "File viewer / selector\nVersion 1.1f from 30.03.2015";
    MessageBox(text, "VEXO", MB_OK);
}

// Empties the data cells and renumbers the fixed ones; the grid's size and the column marks are
// kept.
void TdSelCol::ClearTable() {
    for (int j = 1; j < SG.RowCount(); ++j) SG.Cells(0, j) = std::to_string(j);
    for (int j = 1; j < SG.RowCount(); ++j)
        for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, j).clear();
    for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, 0) = std::to_string(c);
}

// Searches the last row from the right for a cell that is not a number, then one column from the
// bottom up. With 6 columns and the rightmost text in column 2, c is 3 and x becomes 4; the rows
// are then tested in column x - 1 = 3, right beside the text. x and y keep the caller's values
// when their search finds no such cell, so both must be set before the call, x to at least 1.
void TdSelCol::Find_Numeric_Subarray(int& x, int& y) {
    const int cols = SG.ColCount(), rows = SG.RowCount();
    for (int c = cols; c >= 2; --c)
        if (!SelCol_IsNumber(SG.Cell(c - 1, rows - 1))) {
            x = c + 1 > cols - 1 ? 1 : c + 1;
            break;
        }
    for (int r = rows; r >= 2; --r)
        if (!SelCol_IsNumber(SG.Cell(x - 1, r - 1))) {
            y = r + 1 > rows - 1 ? 1 : r + 1;
            break;
        }
}

}  // namespace lw
