// The shared part of the main window: the shared controls, the Log page
// line, failures and status text, the engines' host, the settings-store list
// helpers and the double-click handling shared by the page grids.
#include "pages/app/Form1Shared.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "services/ViewerRecords.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Registry.h"

namespace lw {

// Reads "<Name>1" .. "<Name>10" into List, empty values skipped.
void ReadNumberedList(TRegistry& reg, const std::string& Name, std::vector<std::string>& List) {
    for (int i = 1; i <= 10; ++i) {
        std::string v = reg.ReadString(Name + std::to_string(i));
        if (!v.empty()) List.push_back(v);
    }
}

// Writes the first ten items as "<Name>1" .. and removes the numbered values
// beyond them that an earlier, longer list left behind.
void WriteNumberedList(TRegistry& reg, const std::string& Name, const TStringList& Items) {
    int n = std::min(10, Items.Count());
    for (int i = 1; i <= n; ++i) reg.WriteString(Name + std::to_string(i), Items[i - 1]);
    for (int i = n + 1; i <= 10; ++i) {
        std::string key = Name + std::to_string(i);
        if (reg.ValueExists(key)) reg.DeleteValue(key);
    }
}

namespace {

// Without a screen to measure on: an average character is 0.55 of the
// font's size in pixels at 96 dpi.
int GridTextWidthEstimate(const std::string& Text, int FontSize) {
    double px = FontSize * 96.0 / 72.0;
    return static_cast<int>(std::lround(static_cast<double>(Text.size()) * px * 0.55));
}

}  // namespace

int RoundHalfEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

TForm1Shared::TForm1Shared(TComponent* AOwner, std::vector<std::string> Params)
    : TForm(AOwner), params_(std::move(Params)) {
    // Shared controls.
    SE_HeaderLines.MinValue = 0;
    SE_HeaderLines.MaxValue = 0;  // no bounds
    SE_HeaderLines.Value = 1;
    SE_HeaderLines.Hint = "Set number of header lines in selected files";
    List_Files.Hint = "Click file to remove from SELECTD list";
    for (int w : {50, 100, 50, 50, 5000}) StatusBar1.Panels.Add().Width = w;
    ProgressBar2.Max = 1000;
    ProgressBar1.Max = 100;
    ProgressBar3.Max = 1000;
    Button_Close.Caption = "&Close";
    Button_Close.Hint = "Close Ledgerwick";
}

TForm1Shared::~TForm1Shared() = default;

// ---------------------------------------------------------------- log, status

void TForm1Shared::LogLine(const std::string& Line) {
    Memo1.Lines.Add(Line);
    std::cerr << Line << '\n';
}

void TForm1Shared::ReportFailure(const std::string& Text) {
    CommandFailed = true;
    LogLine(Text);
    EndRunDisplay();
}

// What the normal end of a run leaves: every bar at its start, the status
// panel empty.
void TForm1Shared::EndRunDisplay() {
    for (TProgressBar* b : {&ProgressBar1, &ProgressBar2, &ProgressBar3}) b->Position = 0;
    SetStatusText("");
}

void TForm1Shared::SetStatusText(const std::string& Text) { StatusBar1.Panels[4].Text = Text; }

void TForm1Shared::ShowPage(TTabSheet& Page) { PageControl1.SelectPageByUser(&Page); }

// ---------------------------------------------------------------- the engines' host

void TForm1Shared::SetProgressMax(int Bar, int Max) {
    TProgressBar* B = Bar == 1 ? &ProgressBar1 : Bar == 2 ? &ProgressBar2 : Bar == 3 ? &ProgressBar3 : nullptr;
    if (B) B->Max = Max;
}

void TForm1Shared::SetProgress(int Bar, int Position) {
    TProgressBar* B = Bar == 1 ? &ProgressBar1 : Bar == 2 ? &ProgressBar2 : Bar == 3 ? &ProgressBar3 : nullptr;
    if (B) B->Position = Position;
}

// The run stops: the bars and the status panel end as a run does.
void TForm1Shared::OnStop() { EndRunDisplay(); }

int TForm1Shared::AnswerBox(const std::string& Text, const std::string& Caption, int Flags) {
    return lw::MessageBox(Text, Caption, Flags);
}

// ---------------------------------------------------------------- settings store lists

void TForm1Shared::RegistryWriteList(const std::string& Key, const std::string& Name, const TStringList& Items) {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    WriteNumberedList(reg, Name, Items);
    reg.CloseKey();
}

void TForm1Shared::RegistryReadList(const std::string& Key, const std::string& Name, TStringList& Items) {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    std::vector<std::string> list;
    ReadNumberedList(reg, Name, list);
    for (auto& s : list) Items.Add(s);
    reg.CloseKey();
}

// ---------------------------------------------------------------- grids

void TForm1Shared::RegisterGrid(int Number, TStringGrid& Grid, TGridAction Action, bool DoubleClick) {
    Grid.Tag = Number;
    tGridEntry& e = grids_[Number];
    e.Grid = &Grid;
    e.Action = std::move(Action);
    if (!DoubleClick) return;
    // A mouse-down handler of the grid's own still runs after the position is noted.
    Grid.OnMouseDown = [this, Number, own = std::move(Grid.OnMouseDown)](TObject* Sender, TMouseButton Button,
                                                                         TShiftState Shift, int X, int Y) {
        tGridEntry& g = grids_[Number];
        g.MouseX = X;
        g.MouseY = Y;
        g.Shift = Shift;
        if (own) own(Sender, Button, Shift, X, Y);
    };
    Grid.OnDblClick = [this](TObject* s) { Grid_DblClick(s); };
}

TStringGrid* TForm1Shared::GridByNumber(int Number) const {
    auto it = grids_.find(Number);
    return it == grids_.end() ? nullptr : it->second.Grid;
}

void TForm1Shared::Grid_AutoColumnSize(TStringGrid& aGrid, int aCol) {
    int widest = 0;
    for (int r = 0; r < aGrid.RowCount(); ++r) {
        int w = GridTextWidth ? GridTextWidth(aGrid.Cells(aCol, r)) : aGrid.ShownTextWidth(aCol, r);
        if (w < 0) w = GridTextWidthEstimate(aGrid.Cells(aCol, r), FontSize);
        widest = std::max(widest, w);
        if (widest > 400) {
            widest = 400;
            break;
        }
    }
    aGrid.ColWidths(aCol) = std::max(widest, 20) + GridLineWidth + 3;
}

void TForm1Shared::Grid_DblClick(TObject* Sender) {
    auto* grid = dynamic_cast<TStringGrid*>(Sender);
    if (!grid) return;
    auto it = grids_.find(grid->Tag);
    if (it == grids_.end() || it->second.Grid != grid) return;
    const tGridEntry& e = it->second;
    // The cell under the mouse: columns and rows as the grid lays them out.
    int aCol = 0, aRow = 0;
    for (int c = 0; c < grid->ColCount(); ++c) {
        TRect r = grid->CellRect(c, 0);
        if (e.MouseX >= r.Left && e.MouseX <= r.Right) {
            aCol = c;
            break;
        }
        if (e.MouseX > r.Right) aCol = c;
    }
    for (int rr = 0; rr < grid->RowCount(); ++rr) {
        TRect r = grid->CellRect(0, rr);
        if (e.MouseY >= r.Top && e.MouseY <= r.Bottom) {
            aRow = rr;
            break;
        }
        if (e.MouseY > r.Bottom) aRow = rr;
    }
    Grid_DblClickAt(*grid, aCol, aRow, e.MouseY < grid->DefaultRowHeight, e.Shift);
}

void TForm1Shared::Grid_DblClickAt(TStringGrid& Grid, int ACol, int ARow, bool InTopRow, TShiftState Shift) {
    if (InTopRow) {
        if (ACol > 0) {
            Grid_AutoColumnSize(Grid, ACol);
        } else {
            for (int c = 0; c < Grid.ColCount(); ++c) Grid_AutoColumnSize(Grid, c);
        }
    }
    auto it = grids_.find(Grid.Tag);
    if (it == grids_.end() || it->second.Grid != &Grid || !it->second.Action) return;
    it->second.Action(TGridClick{&Grid, Grid.Tag, ACol, ARow, Shift});
}

}  // namespace lw
