// The generic table viewer and editor: see TabEdit.h.
#include "profileviewer/TabEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <numeric>

#include "numeric/CellValue.h"
#include "services/LoadCheck.h"
#include "services/TextHelpers.h"
#include "table/BinTextFile.h"
#include "table/FieldSplit.h"
#include "table/NumberRead.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Placement.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"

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

// The first bytes of a file (fewer when it is shorter); false when it
// cannot be read.
bool FileHead(const std::string& Path, std::string& Head) {
    TRegularFileStream in(Path);  // a named pipe is never waited on
    if (!in) return false;
    Head.assign(65536, '\0');
    in.read(Head.data(), std::streamsize(Head.size()));
    Head.resize(std::size_t(in.gcount()));
    return true;
}

// What a table file holds, from its first bytes: text, gzip or BGZF data
// (their header), other bytes (a NUL, which no table has), or nothing that
// can be read. File > Open and the preview read a file alike.
enum class tTableFileKind { Text, Compressed, Binary, Unreadable };

tTableFileKind TableFileKind(const std::string& Path) {
    std::string head;
    if (!FileHead(Path, head)) return tTableFileKind::Unreadable;
    if (head.size() >= 2 && head[0] == '\x1f' && head[1] == '\x8b') return tTableFileKind::Compressed;
    return BytesAreNoText(head) ? tTableFileKind::Binary : tTableFileKind::Text;
}

std::string NeitherTextNorGzip(const std::string& Path) {
    return "\"" + Path + "\" is neither a text table nor a gzip file.";
}

// A preview item that is quoted whole loses its quotes; a doubled quote
// inside it stands for one.
std::string Unquoted(const std::string& Item) {
    if (Item.size() < 2 || Item.front() != '"' || Item.back() != '"') return Item;
    std::string out;
    for (std::size_t i = 1; i + 1 < Item.size(); ++i) {
        out += Item[i];
        if (Item[i] == '"' && Item[i + 1] == '"' && i + 2 < Item.size()) ++i;
    }
    return out;
}

// The user's locale (LC_ALL, LC_COLLATE, LANG), or the classic one when it
// names none this system has.
const std::locale& UserLocale() {
    static const std::locale loc = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return loc;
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

tStatus TableEditor_LoadPreview(const std::string& FileName, char Delimiter, int MaxLines, TStringGrid& Grid) {
    const tTableFileKind kind = TableFileKind(FileName);
    if (kind == tTableFileKind::Binary) return {tStatusCode::BadInput, NeitherTextNorGzip(FileName)};
    tBinayTextFile f;
    const bool opened = BinFile_Open(f, FileName, 100000, kind == tTableFileKind::Compressed ? 1 : 0).Ok();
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
        for (int k = 0; k < isize(items); ++k) Grid.Cells(k + 1, i) = Unquoted(items[ix(k)]);
    }
    Grid.SetRowCount(i + 1);
    for (int r = 1; r < Grid.RowCount(); ++r) Grid.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < Grid.ColCount(); ++c) Grid.Cells(c, 0) = std::to_string(c);
    if (opened && f.Status.Ok()) return {};
    return {tStatusCode::ReadError, f.Status.Text};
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

bool TableEditor_SortRows(TStringGrid& Grid, const std::vector<int>& Keys, int Order, int Kind, tAbortPoll* Poll) {
    for (int k : Keys)
        if (k < 0 || k >= Grid.ColCount()) return false;
    const int rows = Grid.RowCount() - 1;
    if (rows < 2) return true;
    auto stop = [Poll](std::uint64_t Work) { return Poll && (*Poll)(Work); };
    // Each phase (the rows read, the keys, every pass of the merge, the
    // rows written back) lets the events through as it begins.
    auto phase = [Poll] {
        if (Poll) Poll->Reset();
    };
    std::vector<TStringList> all;
    all.reserve(ix(rows));
    for (int r = 1; r <= rows; ++r) {
        if (stop(1)) return false;
        all.push_back(Grid.Rows(r));
    }
    auto cell = [&](int row, int col) -> const std::string& {
        static const std::string none;
        const TStringList& l = all[ix(row)];
        return col < l.Count() ? l[col] : none;
    };
    // Numbers as the cell codec reads them, read once per row and key.
    std::vector<double> numbers;
    if (Kind == 2) {
        phase();
        numbers.resize(ix(rows) * Keys.size());
        for (int r = 0; r < rows; ++r) {
            if (stop(Keys.size())) return false;
            for (std::size_t k = 0; k < Keys.size(); ++k)
                numbers[ix(r) * Keys.size() + k] = CellValueOrMissing(cell(r, Keys[k]));
        }
    }
    // Text in the user's locale's collation order, case-sensitive; numbers
    // with a missing cell (empty, NA, text) after every number in either
    // order, as R's order() with na.last = TRUE.
    const std::collate<char>& collate = std::use_facet<std::collate<char>>(UserLocale());
    auto less = [&](int a, int b) {
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            int c = 0;
            if (Kind == 2) {
                const double x = numbers[ix(a) * Keys.size() + k], y = numbers[ix(b) * Keys.size() + k];
                const bool xm = IsMissingValue(x), ym = IsMissingValue(y);
                if (xm != ym) return ym;
                if (xm) continue;
                c = x < y ? -1 : x > y ? 1 : 0;
            } else {
                const std::string &x = cell(a, Keys[k]), &y = cell(b, Keys[k]);
                c = collate.compare(x.data(), x.data() + x.size(), y.data(), y.data() + y.size());
            }
            if (c != 0) return Order >= 0 ? c < 0 : c > 0;
        }
        return false;
    };
    // A bottom-up merge sort (stable: of equal keys the left run's row goes
    // first), polling as the rows are merged.
    std::vector<int> order(ix(rows)), merged(ix(rows));
    std::iota(order.begin(), order.end(), 0);
    for (int width = 1; width < rows; width *= 2) {
        phase();
        for (int lo = 0; lo < rows; lo += 2 * width) {
            const int mid = std::min(lo + width, rows), hi = std::min(lo + 2 * width, rows);
            int i = lo, j = mid;
            for (int o = lo; o < hi; ++o) {
                if ((o - lo) % 1024 == 0 && stop(std::uint64_t(std::min(1024, hi - o)) * 4)) return false;
                merged[ix(o)] = j >= hi || (i < mid && !less(order[ix(j)], order[ix(i)])) ? order[ix(i++)]
                                                                                          : order[ix(j++)];
            }
        }
        order.swap(merged);
    }
    // The rows written back; a stop puts back the ones written so far.
    phase();
    for (int r = 1; r <= rows; ++r) {
        if (stop(1)) {
            for (int back = 1; back < r; ++back) Grid.SetRow(back, all[ix(back - 1)]);
            return false;
        }
        Grid.SetRow(r, all[ix(order[ix(r - 1)])]);
    }
    return true;
}

// ---- the window ----

TfTableEditor::TfTableEditor(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Table editor";
    Width = 620;
    Height = 460;
    SG.SetColCount(10);
    SG.DefaultRowHeight = 20;
    SG.Options |= goEditing | goRowMoving | goColMoving;
    PageControl1.AddPage(TS_Data);
    PageControl1.AddPage(TS_Info);
    TS_Data.Caption = "View / Edit data";
    TS_Info.Caption = "Info";
    PageControl1.SetActivePage(&TS_Data);
    Info_Button_Clear.Caption = "Clear";
    Info_Button_Copy.Caption = "Copy";
    StatusBar1.Panels.Add().Width = 200;
    StatusBar1.Panels.Add().Width = 400;
    Panel_Buttons.Visible = false;
    for (TBitBtn* b : {&Button_Help, &Button_Cancel, &Button_OK}) b->Visible = false;
    Button_Help.Caption = "&Help";
    Button_Cancel.Caption = "&Cancel";
    Button_OK.Caption = "&OK";
    Button_Cancel.Cancel = true;
    Button_OK.Default = true;

    // Tool bar: a short text stands for each button's picture.
    const std::pair<TSpeedButton*, const char*> tools[] = {
        {&TB1_Insert, "Insert empty row / column before selected row/column"},
        {&TB1_Delete, "Delete selected row/column"},
        {&TB_Cut, "Cut: Copy selected rows / columns to clipboard and empty cells"},
        {&TB_Copy, "Copy selected rows / columns to clipboard"},
        {&TB_CopyAll, "Copy whole table"},
        {&TB_Paste, "Paste clipboard to selected row / column"},
        {&TB_Find, "Find text"},
        {&TB_Sort, "Sort rows by the last clicked column"},
        {&TB_Pin, "Toggle: window permanent in front / normal"}};
    for (auto [button, hint] : tools) {
        button->Hint = hint;
        button->ShowHint = true;
    }
    TB1_Insert.Caption = "Insert";
    TB1_Delete.Caption = "Delete";
    TB_Cut.Caption = "Cut";
    TB_Cut.Enabled = false;  // a button without a command
    TB_Copy.Caption = "Copy";
    TB_CopyAll.Caption = "Copy all";
    TB_Paste.Caption = "Paste";
    TB_Find.Caption = "Find";
    TB_Sort.Caption = "&Sort";
    TB_Pin.Caption = "Pin";
    TB_Pin.Tag = 6;  // the button's picture: 6 normal, 7 in front
    TB1_Insert.OnClick = [this](TObject*) { TB1_InsertClick(); };
    TB1_Delete.OnClick = [this](TObject*) { TB1_DeleteClick(); };
    TB_Copy.OnClick = [this](TObject*) { TB_CopyClick(); };
    TB_CopyAll.OnClick = [this](TObject*) { TB_CopyAllClick(); };
    TB_Paste.OnClick = [this](TObject*) { TB_PasteClick(); };
    TB_Find.OnClick = [this](TObject*) { TB_FindClick(); };
    TB_Sort.OnClick = [this](TObject*) {
        // Below the button, where the screen shows it.
        const TPoint at = TB_Sort.ClientToScreen({0, TB_Sort.Height});
        Sort_Popup.Popup(at.X, at.Y);
    };
    TB_Pin.OnClick = [this](TObject*) { TB_PinClick(); };
    Info_Button_Clear.OnClick = [this](TObject*) { Info_Button_ClearClick(); };
    Info_Button_Copy.OnClick = [this](TObject*) { Info_Button_CopyClick(); };
    BuildMenus();

    Button_OK.OnClick = [this](TObject*) { Button_OKClick(); };
    Button_Cancel.OnClick = [this](TObject*) { Button_CancelClick(); };
    Button_Help.OnClick = [this](TObject*) { Button_HelpClick(); };
    // The grid: presses select rows and columns by their headers, a double
    // click in the header row fits the column.
    SG.OnMouseDown = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
        int c = 0, r = 0;
        if (CellAt(x, y, c, r)) SGMouseDown(b, sh, c, r);
    };
    SG.OnDblClick = [this](TObject*) {
        if (TheRow == 0) FitColumn(TheColumn);
    };
    SG.OnClick = [this](TObject*) {
        if (ParentHandle != 0) Notify(SG.Selection.Top);
    };
    OnDropFiles = [this](TObject*, const std::vector<std::string>& files) { DropFiles(files); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    OnPaint = [this](TObject*) { FormPaint(); };
}

void TfTableEditor::BuildMenus() {
    auto item = [](TMenuItem& parent, TMenuItem& m, const char* caption, std::function<void()> handler) {
        m.Caption = caption;
        if (handler) m.OnClick = [h = std::move(handler)](TObject*) { h(); };
        parent.Add(m);
    };
    TMenuItem& root = MainMenu1.Items;
    item(root, File_Menu, "&File", {});
    item(File_Menu, File_Open, "&Open", [this] { File_OpenClick(); });
    item(File_Menu, File_SaveAs, "&Save as", [this] { File_SaveAsClick(); });
    item(File_Menu, File_Update, "&Update", [this] { File_UpdateClick(); });
    File_Update.Visible = false;
    item(File_Menu, File_Print, "&Print", [this] { File_PrintClick(); });
    item(File_Menu, File_Exit, "E&xit", [this] { Close(); });
    item(root, Data_Menu, "&Data", {});
    item(Data_Menu, Data_Sort, "&Sort", {});
    // The sort entries, in the Data menu and in the tool bar's pop-up.
    for (TMenuItem* top : {&Data_Sort, &Sort_Popup.Items}) {
        for (int kind = 1; kind <= 2; ++kind) {
            SortItems_.push_back(std::make_unique<TMenuItem>(this));
            TMenuItem& k = *SortItems_.back();
            item(*top, k, kind == 1 ? "&Numeric" : "&Text", {});
            for (int order = 1; order <= 2; ++order) {
                SortItems_.push_back(std::make_unique<TMenuItem>(this));
                const int tag = kind * 10 + order;
                item(k, *SortItems_.back(), order == 1 ? "&Ascending" : "&Descending",
                     [this, tag] { Edit_SortClick(tag); });
                SortItems_.back()->Tag = tag;
            }
        }
    }
    item(Data_Menu, Data_Transpose, "&Transpose table", [this] { Data_TransposeTableClick(); });
    item(Data_Menu, Data_SetGridDimensions, "Set grid &dimensions", [this] { Data_SetGridDimensionsClick(); });
    item(Data_Menu, Data_ClearTable, "Clear Table", [this] { Edit_ClearTableClick(); });
    item(root, Help_Menu, "&Help", {});
    item(Help_Menu, Help_Info, "&Info", [this] { Help_InfoClick(); });
}

bool TfTableEditor::CellAt(int X, int Y, int& ACol, int& ARow) const {
    // The grid's cells one after the other, a grid line between them (as CellRect).
    ACol = ARow = -1;
    for (int c = 0, left = 0; c < SG.ColCount() && ACol < 0; left += SG.ColWidths(c) + 1, ++c)
        if (X >= left && X < left + SG.ColWidths(c)) ACol = c;
    for (int r = 0, top = 0; r < SG.RowCount() && ARow < 0; top += SG.RowHeights(r) + 1, ++r)
        if (Y >= top && Y < top + SG.RowHeights(r)) ARow = r;
    return ACol >= 0 && ARow >= 0;
}

void TfTableEditor::TB_PinClick() {
    const bool front = ToggleStayOnTop();
    TB_Pin.Tag = front ? 7 : 6;
    TB_Pin.Down = front;
}

void TfTableEditor::Notify(int Arg) {
    SendMessage(ParentHandle, unsigned(ParentMessage1), WPARAM(ParentMessage2), LPARAM(Arg));
}

void TfTableEditor::LoadSettings() {
    if (RegKey.empty()) return;
    TRegistry reg;
    if (!reg.KeyExists(RegKey)) return;
    // Its stored size, and its stored place for the placement rule (which
    // keeps the whole window on the screen).
    {
        const TWindowGeometry g = ReadWindowGeometry(reg, RegKey + "\\Table editor\\System", 620, 460);
        SetBounds(g.Place ? g.Place->X : Left, g.Place ? g.Place->Y : Top, g.Width, g.Height);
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
    WriteWindowGeometry(reg, RegKey + "\\Table editor\\System", *this);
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
    // The panel's buttons show with it.
    for (TBitBtn* b : {&Button_Help, &Button_Cancel, &Button_OK}) b->Visible = Panel_Buttons.Visible;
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

namespace {

// The lines of a gzip or BGZF table; false when its data are damaged or
// Poll (may be null) stopped the reading.
bool ReadCompressedLines(const std::string& Path, TStringList& Lines, tAbortPoll* Poll) {
    tBinayTextFile f;
    if (!BinFile_Open(f, Path, 100000, 1)) return false;
    int status = 0;
    std::string line;
    while (status == 0) {
        if (Poll && (*Poll)(line.size() + 1)) return false;
        BinFile_ReadLine(f, status, line);
        // The empty piece after a last line end is no line.
        if (status == 0 || !line.empty()) Lines.Add(line);
    }
    return f.Status.Ok();
}

}  // namespace

namespace {

// The lines of a table file that File > Open and a drop show: refused
// (the text names the file) when the file holds no text, cannot be read or
// has no cell with something in it. With a Poll the lines are read as it
// says to go on (stopped: Poll->Stopped(), the lines not to be used).
tStatus ReadTableLines(const std::string& Path, TStringList& Lines, tAbortPoll* Poll = nullptr) {
    const tTableFileKind kind = TableFileKind(Path);
    // Bytes no table has: shown as cells they would be a grid of noise.
    if (kind == tTableFileKind::Binary) return {tStatusCode::BadInput, NeitherTextNorGzip(Path)};
    bool read = false;
    if (kind == tTableFileKind::Compressed) {
        read = ReadCompressedLines(Path, Lines, Poll);
    } else if (kind == tTableFileKind::Text && !Poll) {
        read = Lines.LoadFromFile(Path);
    } else if (kind == tTableFileKind::Text) {
        // Split as TStringList::SetText does: at LF, a CR before it dropped.
        std::string data;
        read = ReadFileBytes(Path, data);
        for (std::size_t i = 0; read && i < data.size();) {
            std::size_t j = data.find('\n', i);
            if ((*Poll)((j == std::string::npos ? data.size() : j) - i + 1)) return {tStatusCode::Aborted, ""};
            if (j == std::string::npos) {
                Lines.Add(data.substr(i));
                break;
            }
            std::size_t e = j;
            if (e > i && data[e - 1] == '\r') --e;
            Lines.Add(data.substr(i, e - i));
            i = j + 1;
        }
    }
    if (Poll && Poll->Stopped()) return {tStatusCode::Aborted, ""};
    std::size_t filled = 0;
    for (int i = 0; read && i < Lines.Count() && filled == 0; ++i)
        filled += Lines[i].find_first_not_of("\t ") != std::string::npos ? 1 : 0;
    return CheckValuesRead(Path, filled);
}

// Pieces of a text between the delimiter; one empty last piece (after a
// last delimiter, or of an empty text) is none, as cutting the front off
// piece by piece leaves it.
void CutPieces(std::string_view Text, char Delim, std::vector<std::string_view>& Pieces) {
    Pieces.clear();
    std::size_t from = 0;
    while (from < Text.size()) {
        const std::size_t at = Text.find(Delim, from);
        if (at == std::string_view::npos) {
            Pieces.push_back(Text.substr(from));
            return;
        }
        Pieces.push_back(Text.substr(from, at - from));
        from = at + 1;
    }
}

}  // namespace

bool TfTableEditor::OpenTable(const std::string& Path) {
    // A run: Esc, a close or a signal stops the reading and the splitting,
    // and a stopped open leaves the grid as it was.
    const tWindowRun run(*this, "Table editor open");
    if (!run) return false;
    tAbortPoll poll;
    if (poll()) return false;
    TStringList lines;
    if (const tStatus st = ReadTableLines(Path, lines, &poll); !st) {
        if (poll.Stopped()) return false;
        MessageBox(st.Text, kTitle, MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string format;
    int cols = SG.ColCount();
    std::vector<TStringList> rows(ix(lines.Count()));
    for (int n = 1; n <= lines.Count(); ++n) {
        const std::string& line = lines[n - 1];
        if (poll(line.size() + 1)) return false;
        std::string lower = LowerCaseAscii(line.substr(0, 6));
        if (Mode == 3 && lower == "format") {
            format += line + "\r\n";
            continue;
        }
        TStringList& pieces = rows[ix(n - 1)];
        TableEditor_SplitByChar(line, '\t', pieces);
        if (pieces.Count() > cols - 1) cols = pieces.Count() + 10;
    }
    // The new table replaces every old cell; the row and column headings stay.
    for (int r = 1; r < SG.RowCount(); ++r)
        for (int c = 1; c < SG.ColCount(); ++c) SG.Cells(c, r).clear();
    SG.SetRowCount(lines.Count() + 10);
    SG.SetColCount(cols);
    FormatString = std::move(format);
    for (int n = 1; n <= lines.Count(); ++n) {
        const TStringList& pieces = rows[ix(n - 1)];
        for (int k = 0; k < pieces.Count(); ++k) SG.Cells(k + 1, n) = pieces[k];
    }
    if (FormatString.size() > 2) FormatString.resize(FormatString.size() - 2);
    // Rows and columns the table added are numbered like the others.
    for (int r = 1; r < SG.RowCount(); ++r)
        if (SG.Cells(0, r).empty()) SG.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < SG.ColCount(); ++c)
        if (SG.Cells(c, 0).empty()) SG.Cells(c, 0) = std::to_string(c);
    FileName = Path;
    // The caption names the table now shown, whole.
    Caption = "TableEditor - " + Path;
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
        // A missing cell (empty, NA, text) is neither below, equal to nor
        // above a threshold: no rule colours it.
        const double v = CellValueOrMissing(SG.Cells(ACol, ARow));
        for (int i = 1; i <= std::min(FilterNumber, 10); ++i) {
            const tTableFilter& f = Filter[i];
            if (f.Column != ACol || IsMissingValue(v)) continue;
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

bool TfTableEditor::PasteText(std::string Text, int Rows, int Cols) {
    int row = TheRow, col = TheColumn;
    if (TheRow == 0) {
        row = 1;
        col = std::max(1, TheColumn);
    } else if (TheColumn == 0) {
        col = 1;
    }
    // A run: Esc, a close of the window or a signal stops it, and a stopped
    // paste leaves the grid as it was. The text is cut once, from front to
    // back (linear in its length), before a cell changes.
    const tWindowRun run(*this, "Table editor paste");
    if (!run) return false;
    tAbortPoll poll;
    Text.erase(std::remove(Text.begin(), Text.end(), '\r'), Text.end());
    std::vector<std::string_view> lines, fields;
    CutPieces(Text, '\n', lines);
    std::vector<std::vector<std::string>> cells(lines.size());
    // The grid (of the size asked for, if any) grows as the pasting reaches
    // its last row or column.
    int rowCount = Rows > 0 ? Rows : SG.RowCount(), colCount = Cols > 0 ? Cols : SG.ColCount();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (poll(lines[i].size() + 1)) return false;
        const int r = row + int(i);
        if (r >= rowCount - 1) rowCount = r + 6;
        CutPieces(lines[i], '\t', fields);
        auto& out = cells[i];
        out.reserve(fields.size());
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const int c = col + int(k);
            if (c > colCount - 1) colCount = c + 6;
            out.push_back(TableEditor_CleanText(std::string(fields[k])));
        }
    }
    if (poll()) return false;
    // The cells are swapped in, so that a stop swaps the old ones back; the
    // grid takes its new size (which may drop rows or columns) at the end.
    const int oldRows = SG.RowCount(), oldCols = SG.ColCount();
    poll.Reset();  // the events go through as the cells begin to change
    if (rowCount > oldRows) SG.SetRowCount(rowCount);
    if (colCount > oldCols) SG.SetColCount(colCount);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (poll(cells[i].size() + 1)) {
            for (std::size_t b = 0; b < i; ++b)
                for (std::size_t k = 0; k < cells[b].size(); ++k)
                    std::swap(SG.Cells(col + int(k), row + int(b)), cells[b][k]);
            SG.SetRowCount(oldRows);
            SG.SetColCount(oldCols);
            return false;
        }
        for (std::size_t k = 0; k < cells[i].size(); ++k) std::swap(SG.Cells(col + int(k), row + int(i)), cells[i][k]);
    }
    SG.SetRowCount(rowCount);
    SG.SetColCount(colCount);
    if (Mode == 3) {
        const char* parts[] = {"-Name", "-Data", "-Censored"};
        for (int k = 1; k <= (SG.RowCount() - 1) / 3; ++k)
            for (int j = 0; j < 3; ++j) SG.Cells(0, 3 * k - 2 + j) = std::to_string(k) + parts[j];
    }
    Invalidate();
    return true;
}

void TfTableEditor::TB_PasteClick() {
    // The run starts before the text is fetched from the program that holds
    // it: a close meanwhile waits for the run, which it stops.
    const tWindowRun run(*this, "Table editor paste");
    if (!run) return;
    tAbortPoll poll;
    if (poll()) return;
    std::string text = Clipboard().AsText();
    if (poll(text.size())) return;
    (void)PasteText(std::move(text));
}

void TfTableEditor::DropFiles(const std::vector<std::string>& Names) {
    if (Names.empty()) return;
    // A run from the file's reading on: a stop leaves the grid as it was.
    const tWindowRun run(*this, "Table editor drop");
    if (!run) return;
    tAbortPoll poll;
    if (poll()) return;
    TStringList lines;
    if (const tStatus st = ReadTableLines(Names.back(), lines, &poll); !st) {
        if (poll.Stopped()) return;
        MessageBox(st.Text, kTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    int width = 0;
    TStringList pieces;
    std::string text;
    for (const std::string& l : lines) {
        if (poll(l.size() + 1)) return;
        TableEditor_SplitByChar(l, '\t', pieces);
        width = std::max(width, pieces.Count());
        text += l;
        text += "\r\n";
    }
    // The dropped table takes the grid's place: as many rows and columns as
    // it has.
    const int oldRow = TheRow, oldColumn = TheColumn;
    TheRow = 0;
    TheColumn = 1;
    if (!PasteText(text, lines.Count() + 1, width + 1)) {
        TheRow = oldRow;
        TheColumn = oldColumn;
        return;
    }
    Clipboard().SetAsText(text);
    SG.ColWidths(0) = 50;
    for (int r = 1; r < SG.RowCount(); ++r) SG.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < SG.ColCount(); ++c) {
        SG.Cells(c, 0) = std::to_string(c);
        SG.ColWidths(c) = 50;
    }
}

void TfTableEditor::MoveRow(int From, int To) { SG.SetRow(To, SG.Rows(From)); }

namespace {

// The grid's rows (or columns) rebuilt once in their new order: an empty
// line before every marked one (Insert) or without the marked ones; marks
// follow their lines, the new and the removed lines have none.
void Rebuild(TStringGrid& G, bool Columns, std::vector<bool>& Marks, bool Insert) {
    const int count = Columns ? G.ColCount() : G.RowCount();
    const int fixed = Columns ? G.FixedCols : G.FixedRows;
    auto marked = [&](int i) { return i < isize(Marks) && Marks[ix(i)]; };
    std::vector<TStringList> lines;
    std::vector<bool> marks;
    lines.reserve(ix(count));
    for (int i = 1; i < count; ++i) {
        if (marked(i) && Insert) {
            lines.emplace_back();
            marks.push_back(false);
        }
        if (marked(i) && !Insert) continue;
        lines.push_back(Columns ? G.Cols(i) : G.Rows(i));
        marks.push_back(marked(i));
    }
    // A grid keeps one line after its fixed ones.
    const int newCount = std::max(fixed + 1, 1 + isize(lines));
    while (isize(lines) < newCount - 1) {
        lines.emplace_back();
        marks.push_back(false);
    }
    if (Columns)
        G.SetColCount(newCount);
    else
        G.SetRowCount(newCount);
    for (int i = 1; i < newCount; ++i) {
        if (Columns)
            G.SetCol(i, lines[ix(i - 1)]);
        else
            G.SetRow(i, lines[ix(i - 1)]);
    }
    Marks.assign(ix(newCount), false);
    for (int i = 1; i < newCount; ++i) Marks[ix(i)] = marks[ix(i - 1)];
}

bool AnyMark(const std::vector<bool>& Marks) { return std::find(Marks.begin(), Marks.end(), true) != Marks.end(); }

}  // namespace

void TfTableEditor::TB1_InsertClick() {
    if (TheColumn == 0 && AnyMark(Flags.Rows)) Rebuild(SG, false, Flags.Rows, true);
    if (TheRow == 0 && AnyMark(Flags.Cols)) Rebuild(SG, true, Flags.Cols, true);
    Invalidate();
}

void TfTableEditor::TB1_DeleteClick() {
    if (TheColumn == 0 && AnyMark(Flags.Rows)) Rebuild(SG, false, Flags.Rows, false);
    if (TheRow == 0 && AnyMark(Flags.Cols)) Rebuild(SG, true, Flags.Cols, false);
    Invalidate();
}

void TfTableEditor::Edit_SortClick(int Tag) {
    const int kind = Tag / 10 == 1 ? 2 : 1;
    const int order = Tag % 10 == 2 ? -1 : 1;
    // A run: Esc, a close of the window or a signal stops it, and a stopped
    // sort leaves the grid as it was.
    const tWindowRun run(*this, "Table editor sort");
    if (!run) return;
    tAbortPoll poll;
    if (!TableEditor_SortRows(SG, {TheColumn}, order, kind, &poll) && poll.Stopped())
        StatusBar1.Panels[1].Text = "Sort stopped by the user; the table is as before.";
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

tPrintPages TableEditor_PrintPages(int RowCount, int PageHeightMm) {
    tPrintPages p;
    p.RowsPerPage = std::max(1, (PageHeightMm * 10 - 300) / 36);
    p.Pages = (std::max(0, RowCount) + p.RowsPerPage - 1) / p.RowsPerPage;
    return p;
}

bool TableEditor_PrintGrid(const TStringGrid& Grid, const std::string& Title, int Orientation) {
    TPrinter& p = Printer();
    p.Title = Title;
    p.Orientation = Orientation == 1 ? poLandscape : poPortrait;
    // The page in whole millimetres; drawing in units of 0.1 mm from the
    // page's top edge, y growing upward (the page runs from 0 to -height).
    const int widthMm = int(p.PageWidth() * 25.4 / p.PixelsPerInchX());
    const int heightMm = int(p.PageHeight() * 25.4 / p.PixelsPerInchY());
    const tPrintPages pages = TableEditor_PrintPages(Grid.RowCount(), heightMm);
    auto x = [&](double units) { return int(std::lround(units * p.PixelsPerInchX() / 254.0)); };
    auto y = [&](double units) { return int(std::lround(-units * p.PixelsPerInchY() / 254.0)); };
    if (!p.BeginDoc()) return false;
    for (int page = 1; page <= pages.Pages; ++page) {
        if (page > 1 && !p.NewPage()) break;
        TCanvas& c = p.Canvas();
        c.Brush.Style = bsClear;
        c.Font = TFont{};
        c.Font.SetHeight(x(48));
        c.TextOut((p.PageWidth() - c.TextWidth(Title)) / 2, y(-20), Title);
        c.Pen = TPen{clBlack, std::max(1, x(5)), psSolid, pmCopy};
        for (int at : {-100, -(heightMm * 10) + 200}) {
            c.MoveTo(0, y(at));
            c.LineTo(x(widthMm * 10), y(at));
        }
        c.Font.SetHeight(x(36));
        const std::string foot = "Seite: " + std::to_string(page) + " von " + std::to_string(pages.Pages);
        c.TextOut((p.PageWidth() - c.TextWidth(foot)) / 2, y(-(heightMm * 10) + 150), foot);
        c.Font.SetHeight(x(30));
        const int first = (page - 1) * pages.RowsPerPage;
        for (int r = first; r < std::min(Grid.RowCount(), first + pages.RowsPerPage); ++r) {
            int left = 0;  // the preceding columns' screen widths, times 3
            for (int col = 0; col < Grid.ColCount(); ++col) {
                c.TextOut(x(left), y(-110 - 36 * (r - first)), Grid.Cells(col, r));
                left += Grid.ColWidths(col) * 3;
                if (x(left) > p.PageWidth()) break;
            }
        }
    }
    return p.EndDoc();
}

void TfTableEditor::File_PrintClick() {
    // On a display the print dialog chooses the printer first; headless the
    // grid goes into the PDF file the printer names.
    if (!IsHeadless()) {
        TPrintDialog dlg(this);
        if (!dlg.Execute()) return;
    }
    if (!TableEditor_PrintGrid(SG, "VEXO", 0)) {
        MessageBox("Printing failed: " + Printer().LastError(), kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    TellPrintFile("The table was printed into ", kTitle);
}

void TfTableEditor::Info_Button_CopyClick() { Clipboard().SetAsText(Info_Memo.Lines.Text()); }

void TfTableEditor::Info_Button_ClearClick() { Info_Memo.Clear(); }

}  // namespace lw

// ---- on screen ----

namespace lw {

void RegisterTableEditorArranger() {
    RegisterArranger("TfTableEditor", [](TForm& f) {
        auto* e = dynamic_cast<TfTableEditor*>(&f);
        if (!e) return;
        Arrange(*e,
                Column({Row({Item(e->TB1_Insert, 60), Item(e->TB1_Delete, 60), Item(e->TB_Cut, 44),
                             Item(e->TB_Copy, 50), Item(e->TB_CopyAll, 66), Item(e->TB_Paste, 54), Item(e->TB_Find, 48),
                             Item(e->TB_Sort, 50), Stretch(), Item(e->TB_Pin, 40)}),
                        Item(e->PageControl1).Fill(), Omit(e->Panel_Buttons),
                        Row({Item(e->Button_Help, 80), Stretch(), Item(e->Button_Cancel, 80), Item(e->Button_OK, 110)}),
                        Item(e->StatusBar1)}));
        ArrangeMenu(*e, e->MainMenu1);
        Arrange(e->TS_Data, Column({Item(e->SG).Fill().Cells([e](int c, int r) {
                    TCellLook l;
                    if (e->Mode == 4) {
                        // The format rows of a parameter table.
                        if (r == 7 || r == 8) {
                            l.Set = true;
                            l.Background = RGB(255, 255, 207);
                        }
                        return l;
                    }
                    l.Set = true;
                    l.Background = e->CellColor(c, r);
                    return l;
                })}));
        Arrange(e->TS_Info, Column({Item(e->Info_Memo).Fill(),
                                    Row({Item(e->Info_Button_Copy, 70), Item(e->Info_Button_Clear, 70), Stretch()})}));
    });
}

}  // namespace lw
