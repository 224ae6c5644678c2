// The generic table viewer and editor: see TabEdit.h.
#include "profileviewer/TabEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "services/TextHelpers.h"
#include "table/BinTextFile.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"

namespace lw {

namespace {

constexpr const char* kTitle = "Table editor";

std::string Upper(std::string S) {
    for (char& c : S)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return S;
}

// The last row (from 1) and column (from FirstCol) holding a non-empty cell;
// 0 when there is none.
void LastCell(const TStringGrid& G, int FirstCol, int& LastRow, int& LastCol) {
    LastRow = LastCol = 0;
    for (int r = 1; r < G.RowCount(); ++r)
        for (int c = FirstCol; c < G.ColCount(); ++c)
            if (!G.Cells(c, r).empty()) {
                LastRow = r;
                LastCol = std::max(LastCol, c);
            }
}

}  // namespace

void tFlags::SetCol(int C, bool V) {
    if (C < 1) return;
    if (C >= int(Cols.size())) Cols.resize(ix(C + 1), false);
    Cols[ix(C)] = V;
}

void tFlags::SetRow(int R, bool V) {
    if (R < 1) return;
    if (R >= int(Rows.size())) Rows.resize(ix(R + 1), false);
    Rows[ix(R)] = V;
}

// ---- free routines ----

bool TableEditor_LoadPreview(const std::string& FileName, char Delimiter, int MaxLines, TStringGrid& Grid,
                             std::string* Error) {
    tBinayTextFile f;
    const bool opened = BinFile_Open(f, FileName, 100000, 0);
    Grid.SetRowCount(MaxLines >= 1 ? MaxLines + 1 : 11);
    const char delim[2] = {Delimiter, 0};
    std::vector<std::string> items;
    int status = 0, i = 0;
    std::string line;
    while (status == 0 && (MaxLines < 1 || i < MaxLines)) {
        BinFile_ReadLine(f, status, line);
        ++i;
        SplitLineAt(line, items, std::string_view(delim, 1));
        if (isize(items) + 1 > Grid.ColCount()) Grid.SetColCount(isize(items) + 2);
        if (i + 1 > Grid.RowCount()) Grid.SetRowCount(i + 101);
        for (int k = 0; k < isize(items); ++k) Grid.Cells(k + 1, i) = items[ix(k)];
    }
    Grid.SetRowCount(i + 1);
    for (int r = 1; r < Grid.RowCount(); ++r) Grid.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < Grid.ColCount(); ++c) Grid.Cells(c, 0) = std::to_string(c);
    if (Error) *Error = f.Error;
    return opened && f.Error.empty();
}

void TableEditor_CutToken(std::string& S, const std::string& Delim, std::string& Token) {
    const std::size_t at = Delim.empty() ? std::string::npos : S.find(Delim);
    if (at == std::string::npos) {
        Token = S;
        S.clear();
    } else {
        Token = S.substr(0, at);
        S.erase(0, at + Delim.size());
    }
}

void TableEditor_SplitByChar(const std::string& S, char Delim, TStringList& List) {
    List.Clear();
    if (S.empty()) return;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = S.find(Delim, from);
        List.Add(S.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return;
        from = at + 1;
    }
}

int TableEditor_FirstEmptyRow(const TStringGrid& Grid) {
    for (int r = 1; r < Grid.RowCount(); ++r) {
        bool empty = true;
        for (int c = 1; c < Grid.ColCount() && empty; ++c) empty = Grid.Cells(c, r).empty();
        if (empty) return r;
    }
    return Grid.RowCount();
}

std::string TableEditor_CleanText(const std::string& S) {
    std::string o;
    for (char ch : S) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n') continue;
        o += c < 33 || c == 127 ? ' ' : ch;
    }
    return o;
}

bool TableEditor_SortRows(TStringGrid& Grid, const std::vector<int>& Keys, int Order, int Kind) {
    for (int k : Keys)
        if (k < 0 || k >= Grid.ColCount()) return false;
    const int rows = Grid.RowCount() - 1;
    if (rows < 2) return true;
    std::vector<TStringList> all;
    all.reserve(ix(rows));
    for (int r = 1; r <= rows; ++r) all.push_back(Grid.Rows(r));
    std::vector<int> order(ix(rows));
    std::iota(order.begin(), order.end(), 0);
    auto cell = [&](int row, int col) -> const std::string& {
        static const std::string none;
        const TStringList& l = all[ix(row)];
        return col < l.Count() ? l[col] : none;
    };
    // Text compares as the locale's collation would for these bytes: byte
    // order, case-sensitive; numbers as read.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k : Keys) {
            int c = 0;
            if (Kind == 2) {
                const double x = LeadingNumberDot(cell(a, k)), y = LeadingNumberDot(cell(b, k));
                c = x < y ? -1 : x > y ? 1 : 0;
            } else {
                c = cell(a, k).compare(cell(b, k));
                c = c < 0 ? -1 : c > 0 ? 1 : 0;
            }
            if (c != 0) return Order >= 0 ? c < 0 : c > 0;
        }
        return false;
    });
    for (int r = 1; r <= rows; ++r) Grid.SetRow(r, all[ix(order[ix(r - 1)])]);
    return true;
}

// ---- the window ----

TfTableEditor::TfTableEditor(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Table editor";
    SG.SetColCount(10);
    SG.DefaultRowHeight = 20;
    SG.Options |= goEditing;
    Panel_Buttons.Visible = false;
    Button_Help.Caption = "&Help";
    Button_Cancel.Caption = "&Cancel";
    Button_OK.Caption = "&OK";
    File_Update.Caption = "&Update";
    File_Update.Visible = false;
    File_Update.OnClick = [this](TObject*) { File_UpdateClick(); };
    Button_OK.OnClick = [this](TObject*) { Button_OKClick(); };
    Button_Cancel.OnClick = [this](TObject*) { Button_CancelClick(); };
    Button_Help.OnClick = [this](TObject*) { Button_HelpClick(); };
    SG.OnClick = [this](TObject*) {
        if (ParentHandle != 0) Notify(SG.Selection.Top);
    };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    OnPaint = [this](TObject*) { FormPaint(); };
}

void TfTableEditor::Notify(int Arg) {
    SendMessage(ParentHandle, unsigned(ParentMessage1), WPARAM(ParentMessage2), LPARAM(Arg));
}

void TfTableEditor::LoadSettings() {
    if (RegKey.empty()) return;
    TRegistry reg;
    if (!reg.KeyExists(RegKey)) return;
    if (reg.OpenKey(RegKey + "\\Table editor\\System", true)) {
        const TDesktopSize desk = DesktopSize();
        int left = reg.ReadIntegerDef("Left", 10), top = reg.ReadIntegerDef("Top", 10);
        if (left > desk.Width) left = 10;
        if (top > desk.Height) top = 10;
        SetBounds(left, top, reg.ReadIntegerDef("Width", 620), reg.ReadIntegerDef("Height", 460));
        reg.CloseKey();
    }
    if (reg.OpenKey(RegKey + "\\Table editor\\Edit", true)) {
        Find_History.Clear();
        for (int k = 1; k <= 10; ++k) {
            const std::string s = reg.ReadString("Find-" + std::to_string(k));
            if (!s.empty()) Find_History.Add(s);
        }
    }
}

void TfTableEditor::SaveSettings() {
    if (RegKey.empty()) return;
    TRegistry reg;
    if (reg.OpenKey(RegKey + "\\Table editor\\System", true)) {
        reg.WriteInteger("Left", Left);
        reg.WriteInteger("Top", Top);
        reg.WriteInteger("Width", Width);
        reg.WriteInteger("Height", Height);
        reg.CloseKey();
    }
    if (reg.OpenKey(RegKey + "\\Table editor\\Edit", true))
        for (int k = 1; k <= std::min(10, Find_History.Count()); ++k)
            reg.WriteString("Find-" + std::to_string(k), Find_History[k - 1]);
}

void TfTableEditor::FormShow(TObject*) {
    LoadSettings();
    if (Mode == 1) File_Update.Visible = true;
    if (Mode == 2 || Mode == 4) {
        Panel_Buttons.Visible = true;
        Button_OK.Caption = "&Apply changes";
    }
    if (Mode == 4) {
        SG.SetRowCount(9);
        SG.SetColCount(101);
        const char* names[] = {"Name", "Format", "Min", "Max", "Value", "Power", "No effect", "Sum measure"};
        for (int r = 1; r <= 8; ++r) SG.Cells(0, r) = names[r - 1];
        for (int c = 1; c <= 100; ++c) SG.Cells(c, 0) = std::to_string(c);
    }
}

void TfTableEditor::FormCloseQuery(bool& CanClose) {
    if (Mode == 1)
        CanClose =
            MessageBox("Do you want to discard changes?", kTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TfTableEditor::FormClose(TCloseAction&) {
    SaveSettings();
    if (ParentHandle != 0) Notify(ParentMessage3);
}

void TfTableEditor::FormPaint() {
    if (AutoAction == "AutoClose") Close();
}

void TfTableEditor::LabelGrid() {
    for (int r = 1; r < SG.RowCount(); ++r) SG.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, 0) = std::string(1, char(64 + std::min(c, 191)));
}

void TfTableEditor::SetColumn(int ID, const std::string& hs, char Divider) {
    if (ID < 0) return;
    if (ID >= SG.ColCount()) SG.SetColCount(ID + 1);
    TStringList items;
    TableEditor_SplitByChar(hs, Divider, items);
    if (SG.RowCount() < items.Count()) SG.SetRowCount(items.Count());
    for (int i = 0; i < items.Count(); ++i) SG.Cells(ID, i) = items[i];
}

void TfTableEditor::SetRow(int ID, const std::string& hs, char Divider) {
    if (ID < 0) return;
    if (ID >= SG.RowCount()) SG.SetRowCount(ID + 1);
    TStringList items;
    TableEditor_SplitByChar(hs, Divider, items);
    if (SG.ColCount() < items.Count() + 1) SG.SetColCount(items.Count() + 1);
    SG.Cells(0, ID) = std::to_string(ID);
    for (int i = 0; i < items.Count(); ++i) SG.Cells(i + 1, ID) = items[i];
}

void TfTableEditor::File_OpenClick() {
    TOpenDialog od;
    od.Title = "Open data table";
    od.Filter = "Text files (*.txt)|*.txt|Any files (*.*)|*.*";
    od.FileName = "*.txt";
    if (od.Execute()) OpenTable(od.FileName);
}

bool TfTableEditor::OpenTable(const std::string& Path) {
    TStringList lines;
    if (!lines.LoadFromFile(Path) || lines.Count() == 0) {
        MessageBox("Empty or un-readable file", kTitle, MB_OK | MB_ICONWARNING);
        return false;
    }
    // The new table replaces every old cell.
    for (int r = 1; r < SG.RowCount(); ++r)
        for (int c = 0; c < SG.ColCount(); ++c) SG.Cells(c, r).clear();
    for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, 0).clear();
    SG.SetRowCount(lines.Count() + 10);
    FormatString.clear();
    TStringList pieces;
    for (int n = 1; n <= lines.Count(); ++n) {
        const std::string& line = lines[n - 1];
        std::string lower = line.substr(0, 6);
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (Mode == 3 && lower == "format") {
            FormatString += line + "\r\n";
            continue;
        }
        TableEditor_SplitByChar(line, '\t', pieces);
        if (pieces.Count() > SG.ColCount() - 1) SG.SetColCount(pieces.Count() + 10);
        for (int k = 0; k < pieces.Count(); ++k) SG.Cells(k + 1, n) = pieces[k];
    }
    if (FormatString.size() > 2) FormatString.resize(FormatString.size() - 2);
    FileName = Path;
    return true;
}

void TfTableEditor::File_SaveAsClick() {
    TSaveDialog sd;
    sd.Title = "Save data table";
    sd.Filter = "Text files (*.txt)|*.txt|Any files (*.*)|*.*";
    if (!FileName.empty() && ExtractFileExt(FileName).empty()) FileName += ".txt";
    sd.FileName = FileName;
    if (sd.Execute()) SaveTable(sd.FileName);
}

bool TfTableEditor::SaveTable(const std::string& Path) {
    int lastRow = 0, lastCol = 0;
    LastCell(SG, 1, lastRow, lastCol);
    AtomicFileWriter w;
    bool ok = w.Open(Path);
    if (ok && !FormatString.empty()) w.WriteLine(FormatString);
    for (int r = 1; ok && r <= lastRow; ++r) {
        std::string line;
        for (int c = 1; c <= lastCol; ++c) line += (c > 1 ? "\t" : "") + SG.Cells(c, r);
        w.WriteLine(line);
    }
    if (ok) ok = w.Commit();
    if (!ok) {
        MessageBox("Cannot write " + Path + ": " + w.ErrorText(), kTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TfTableEditor::File_UpdateClick() {
    aResult = 0;
    Mode = TableEditor_FirstEmptyRow(SG);
    Close();
}

void TfTableEditor::Button_OKClick() {
    if (Mode == 1) return;
    aResult = 0;
    Close();
}

void TfTableEditor::Button_CancelClick() {
    aResult = -1;
    Close();
}

void TfTableEditor::Button_HelpClick() {
    if (!aHelpText.empty()) MessageBox(aHelpText, "TableEditor", MB_OK);
}

void TfTableEditor::Help_InfoClick() {
    MessageBox("Generic table viewer / editor V1.02a\nfrom 08.08.2018", "Table-editor", MB_OK | MB_ICONINFORMATION);
}

void TfTableEditor::SGMouseDown(TMouseButton Button, TShiftState Shift, int ACol, int ARow) {
    TheColumn = ACol;
    TheRow = ARow;
    const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift;
    // The same rules for the header row (columns) and the header column (rows).
    auto select = [&](std::vector<bool>& marks, int at, int& anchor, auto set, auto get) {
        if (Button == mbLeft) {
            if (ctrl) {
                set(at, true);
                anchor = at;
            } else if (shift) {
                if (anchor >= 1 && anchor <= at)
                    for (int i = anchor; i <= at; ++i) set(i, true);
                anchor = at;
            } else {
                const bool was = get(at);
                marks.assign(marks.size(), false);
                if (was) {
                    anchor = 0;
                } else {
                    set(at, true);
                    anchor = at;
                }
            }
            Invalidate();
        } else {
            const int count = int(std::count(marks.begin(), marks.end(), true));
            if (Button != mbRight || (!ctrl && !shift && count <= 1)) marks.assign(marks.size(), false);
            set(at, true);
        }
    };
    if (ARow == 0 && ACol >= 1)
        select(
            Flags.Cols, ACol, TheOldColumn, [&](int i, bool v) { Flags.SetCol(i, v); },
            [&](int i) { return Flags.Col(i); });
    else if (ACol == 0 && ARow >= 1)
        select(
            Flags.Rows, ARow, TheOldRow, [&](int i, bool v) { Flags.SetRow(i, v); },
            [&](int i) { return Flags.Row(i); });
}

void TfTableEditor::FitColumn(int ACol) {
    if (ACol < 0 || ACol >= SG.ColCount()) return;
    int w = 0;
    for (int r = 0; r < SG.RowCount(); ++r) w = std::max(w, 7 * isize(SG.Cells(ACol, r)));
    SG.ColWidths(ACol) = std::clamp(w, 40, 100) + 1 + 3;
}

TColor TfTableEditor::CellColor(int ACol, int ARow) const {
    int red = 255, green = 255, blue = 255;
    if (Lines > 0 && ((ARow - 1) / Lines) % 2 == 0) red = green = blue = 239;
    if (ARow == 0 || ACol == 0) {
        red = 212;
        green = 208;
        blue = 200;
    } else {
        const double v = LeadingNumberDot(SG.Cells(ACol, ARow));
        for (int i = 1; i <= std::min(FilterNumber, 10); ++i) {
            const tTableFilter& f = Filter[i];
            if (f.Column != ACol) continue;
            const int c = v < f.Threshold ? -1 : v > f.Threshold ? 1 : 0;
            if (c == f.Compare) {
                red = f.Red;
                green = f.Green;
                blue = f.Blue;
            }
        }
        if (Mode == 3) {
            if (((ARow - 1) / 3) % 2 == 1) red = green = blue = 220;
        } else if (ACol == 8 && v > 10) {
            red = 255;
            green = blue = 223;
        }
    }
    if (Mode != 4) {
        const int darker = (Flags.Row(ARow) ? 64 : 0) + (Flags.Col(ACol) ? 64 : 0);
        red = std::max(0, red - darker);
        green = std::max(0, green - darker);
        blue = std::max(0, blue - darker);
    }
    return RGB(red, green, blue);
}

// ---- editing commands ----

void TfTableEditor::TB_CopyClick() {
    // Cells are joined by TAB whatever they hold, so empty cells keep their place.
    std::string text;
    if (TheRow == 0 && TheColumn >= 1) {
        int n = 0;
        for (int r = 1; r < SG.RowCount(); ++r)
            for (int c = 1; c < SG.ColCount(); ++c)
                if (Flags.Col(c) && !SG.Cells(c, r).empty()) n = r;
        for (int r = 1; r <= n; ++r) {
            std::string line;
            bool first = true;
            for (int c = 1; c < SG.ColCount(); ++c)
                if (Flags.Col(c)) {
                    line += (first ? "" : "\t") + SG.Cells(c, r);
                    first = false;
                }
            text += (r > 1 ? "\r\n" : "") + line;
        }
    } else if (TheColumn == 0) {
        int m = 0;
        for (int r = 1; r < SG.RowCount(); ++r)
            if (Flags.Row(r))
                for (int c = 0; c < SG.ColCount(); ++c)
                    if (!SG.Cells(c, r).empty()) m = std::max(m, c);
        bool firstRow = true;
        for (int r = 1; r < SG.RowCount(); ++r) {
            if (!Flags.Row(r)) continue;
            std::string line;
            for (int c = 1; c <= m; ++c) line += (c > 1 ? "\t" : "") + SG.Cells(c, r);
            text += (firstRow ? "" : "\r\n") + line;
            firstRow = false;
        }
    }
    Clipboard().SetAsText(text);
}

void TfTableEditor::TB_CopyAllClick() {
    int lastRow = 0, lastCol = 0;
    LastCell(SG, 0, lastRow, lastCol);
    std::string text;
    for (int r = 1; r <= lastRow; ++r) {
        std::string line;
        for (int c = 1; c <= lastCol; ++c) line += (c > 1 ? "\t" : "") + SG.Cells(c, r);
        text += (r > 1 ? "\r\n" : "") + line;
    }
    Clipboard().SetAsText(text);
}

void TfTableEditor::PasteText(std::string Text) {
    int row = TheRow, col = TheColumn;
    if (TheRow == 0) {
        row = 1;
        col = std::max(1, TheColumn);
    } else if (TheColumn == 0) {
        col = 1;
    }
    Text.erase(std::remove(Text.begin(), Text.end(), '\r'), Text.end());
    while (!Text.empty()) {
        std::string line;
        TableEditor_CutToken(Text, "\n", line);
        if (row >= SG.RowCount() - 1) SG.SetRowCount(row + 6);
        int c = col;
        while (!line.empty()) {
            std::string field;
            TableEditor_CutToken(line, "\t", field);
            if (c > SG.ColCount() - 1) SG.SetColCount(c + 6);
            SG.Cells(c, row) = TableEditor_CleanText(field);
            ++c;
        }
        ++row;
    }
    if (Mode == 3) {
        const char* parts[] = {"-Name", "-Data", "-Censored"};
        for (int k = 1; k <= (SG.RowCount() - 1) / 3; ++k)
            for (int j = 0; j < 3; ++j) SG.Cells(0, 3 * k - 2 + j) = std::to_string(k) + parts[j];
    }
    Invalidate();
}

void TfTableEditor::TB_PasteClick() { PasteText(Clipboard().AsText()); }

void TfTableEditor::DropFiles(const std::vector<std::string>& Names) {
    if (Names.empty()) return;
    TStringList lines;
    if (!lines.LoadFromFile(Names.back())) {
        MessageBox("Empty or un-readable file", kTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    int width = 0;
    TStringList pieces;
    for (const std::string& l : lines) {
        TableEditor_SplitByChar(l, '\t', pieces);
        width = std::max(width, pieces.Count());
    }
    SG.SetRowCount(lines.Count() + 1);
    SG.SetColCount(width + 1);
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) text += lines[i] + "\r\n";
    Clipboard().SetAsText(text);
    TheRow = 0;
    TheColumn = 1;
    PasteText(text);
    SG.ColWidths(0) = 50;
    for (int r = 1; r < SG.RowCount(); ++r) SG.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < SG.ColCount(); ++c) {
        SG.Cells(c, 0) = std::to_string(c);
        SG.ColWidths(c) = 50;
    }
}

void TfTableEditor::MoveRow(int From, int To) { SG.SetRow(To, SG.Rows(From)); }

void TfTableEditor::TB1_InsertClick() {
    // Rows: from the bottom up, each selected row gets an empty row before it;
    // the marks move with their rows.
    if (TheColumn == 0) {
        for (int r = SG.RowCount() - 1; r >= 1; --r) {
            if (!Flags.Row(r)) continue;
            SG.SetRowCount(SG.RowCount() + 1);
            for (int k = SG.RowCount() - 1; k > r; --k) {
                MoveRow(k - 1, k);
                Flags.SetRow(k, Flags.Row(k - 1));
            }
            SG.SetRow(r, TStringList());
            Flags.SetRow(r, false);
        }
    }
    if (TheRow == 0) {
        for (int c = SG.ColCount() - 1; c >= 1; --c) {
            if (!Flags.Col(c)) continue;
            SG.SetColCount(SG.ColCount() + 1);
            for (int k = SG.ColCount() - 1; k > c; --k) {
                SG.SetCol(k, SG.Cols(k - 1));
                Flags.SetCol(k, Flags.Col(k - 1));
            }
            SG.SetCol(c, TStringList());
            Flags.SetCol(c, false);
        }
    }
    Invalidate();
}

void TfTableEditor::TB1_DeleteClick() {
    // The marks of the rows and columns after a deleted one move up with them.
    if (TheColumn == 0) {
        for (int r = SG.RowCount() - 1; r >= 1; --r) {
            if (!Flags.Row(r)) continue;
            for (int k = r; k < SG.RowCount() - 1; ++k) {
                MoveRow(k + 1, k);
                Flags.SetRow(k, Flags.Row(k + 1));
            }
            Flags.SetRow(SG.RowCount() - 1, false);
            SG.SetRowCount(std::max(SG.FixedRows + 1, SG.RowCount() - 1));
        }
    }
    if (TheRow == 0) {
        for (int c = SG.ColCount() - 1; c >= 1; --c) {
            if (!Flags.Col(c)) continue;
            for (int k = c; k < SG.ColCount() - 1; ++k) {
                SG.SetCol(k, SG.Cols(k + 1));
                Flags.SetCol(k, Flags.Col(k + 1));
            }
            Flags.SetCol(SG.ColCount() - 1, false);
            SG.SetColCount(std::max(SG.FixedCols + 1, SG.ColCount() - 1));
        }
    }
    Invalidate();
}

void TfTableEditor::Edit_SortClick(int Tag) {
    const int kind = Tag / 10 == 1 ? 2 : 1;
    const int order = Tag % 10 == 2 ? -1 : 1;
    TableEditor_SortRows(SG, {TheColumn}, order, kind);
    Invalidate();
}

void TfTableEditor::Data_TransposeTableClick() {
    const int cols = SG.ColCount(), rows = SG.RowCount();
    std::vector<TStringList> all;
    for (int r = 0; r < rows; ++r) all.push_back(SG.Rows(r));
    SG.ClearCells();
    SG.SetColCount(rows);
    SG.SetRowCount(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols && c < all[ix(r)].Count(); ++c) SG.Cells(r, c) = all[ix(r)][c];
    Invalidate();
}

void TfTableEditor::Data_SetGridDimensionsClick() {
    std::string answer;
    if (!InputQuery("Set table dimensions", "Enter new Column and Row numbers (e.g. \"10,20\" = 10 columns,20 rows)",
                    answer))
        return;
    std::string cols;
    TableEditor_CutToken(answer, ",", cols);
    const double c = LeadingNumberDot(cols), r = LeadingNumberDot(answer);
    // A grid needs at least one data column and row.
    if (!(c >= 1) || !(r >= 1) || c > 1e6 || r > 1e7) {
        MessageBox("Invalid table dimensions: columns and rows must be at least 1.", kTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    SG.SetColCount(int(c) + 1);
    SG.SetRowCount(int(r) + 1);
}

void TfTableEditor::Edit_ClearTableClick() {
    for (int r = 1; r < SG.RowCount(); ++r)
        for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, r).clear();
    Invalidate();
}

void TfTableEditor::TB_FindClick() {
    std::string answer;
    if (!InputQuery(kTitle, "Search key", answer)) return;
    Flags.Rows.assign(Flags.Rows.size(), false);
    TStringList keys;
    TableEditor_SplitByChar(answer, ' ', keys);
    bool whole = false;
    for (const std::string& key : keys) {
        if (key.empty()) continue;  // two blanks in a row
        if (key == "\\fw") whole = true;
        const std::string k = Upper(key);
        for (int r = 1; r < SG.RowCount(); ++r)
            for (int c = 1; c < SG.ColCount(); ++c) {
                const std::string cell = Upper(SG.Cells(c, r));
                if (!(whole ? cell == k : cell.find(k) != std::string::npos)) continue;
                Flags.SetRow(r, true);
                std::string line;
                for (int j = 1; j < SG.ColCount(); ++j) line += (j > 1 ? "\t" : "") + SG.Cells(j, r);
                Info_Memo.Lines.Add(line);
            }
    }
    Invalidate();
}

void TfTableEditor::Info_Button_CopyClick() { Clipboard().SetAsText(Info_Memo.Lines.Text()); }

void TfTableEditor::Info_Button_ClearClick() { Info_Memo.Clear(); }

}  // namespace lw
