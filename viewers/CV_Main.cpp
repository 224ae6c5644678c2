#include "viewers/CV_Main.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "toolkit/Dialogs.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Registry.h"
#include "viewers/CV_Tool1.h"

namespace lw {

namespace {
const char* const kSection = "Mosaic";
const char* const kSchemaText[] = {"b-r", "g-r", "b-y", "b-w"};  // palettes 3..6
}  // namespace

TCV_Form::TCV_Form(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Line graph";
    PBox1.Color = clWhite;
    PBox1.SetBounds(0, 0, 800, 600);
    PBox1.OnPaint = [this](TObject*) { CV_Paint(*this, PBox1.Canvas(), PBox1.Width, PBox1.Height); };
    IniFileName = ConfigFolder(false) + "/ledgerwick.ini";
    LogPageTarget = &Log_Memo.Lines;
    ChooseFirstCell = [](const std::string&) { return tFirstCell{true, 2, 2}; };
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) {
        WriteSettings();
        if (ParentHandle) ParentHandle->InternalMessage(0, ParentChild_ID);
    };
}

TCV_Form::~TCV_Form() {
    if (LogPageTarget == &Log_Memo.Lines) LogPageTarget = nullptr;
}

void TCV_Form::Repaint() { PBox1.Repaint(); }

void TCV_Form::Lines_SetColorMode(int MOde) {
    BlackChecked = false;
    if (MOde == 1) {
        LineColorMode = 1;
        BlackChecked = true;
    }
    Repaint();
}

void TCV_Form::InternalMessage(int code, int arg) {
    if (!Visible()) return;
    const int d = arg - 1000;
    auto colour = [](int a) { return RGB((a / 1000000) & 255, ((a % 1000000) / 1000) & 255, (a % 1000) & 255); };
    switch (code) {
        case 100: XTilde = arg == 1000 ? 2 : XTilde + d; break;
        case 101: YTilde = std::max(1, arg == 1000 ? 2 : YTilde + d); break;
        case 102: LineAmp = arg == 1000 ? 1.0f : LineAmp + float(d) / 100.0f; break;
        case 103: FloorAmp = arg == 1000 ? 1.0f : FloorAmp + float(d) / 10.0f; break;
        case 1104: CV.Left += d; break;
        case 1105: CV.Top -= d; break;
        case 1106: CVW += d; break;
        case 1107: CVH += d; break;
        case 2105: Ceiling_L += d; break;
        case 3104: ScaleBar.Left += d; break;
        case 3105: ScaleBar.Top -= d; break;
        case 3106: ScaleBar.Right += d; break;
        case 3107: ScaleBar.Bottom += d; break;
        case 4104: CN.Left += d; break;
        case 4105: CN.Top -= d; break;
        case 4106:
        case 4107: break;
        case 200:
            if (arg == 1 || arg == 2) {
                PaintToChecked = arg;
                PaintToPoint = arg;
            } else if (arg >= 3 && arg <= 6) {
                SchemaChecked = arg;
                Mosaic_Palette = arg;
            }
            break;
        case 300: Line_LineColor = colour(arg); break;
        case 301: Line_BaseLineColor = colour(arg); break;
        default: return;
    }
    Repaint();
}

void TCV_Form::ReadSettings() {
    TIniFile ini(IniFileName);
    if (ini.ReadString(kSection, "Paint to", "white") == "white") {
        PaintToChecked = PaintToPoint = 2;
    } else {
        PaintToChecked = PaintToPoint = 1;
    }
    const std::string schema = ini.ReadString(kSection, "Color schema", "b-r");
    for (int p = 3; p <= 6; ++p)
        if (schema == kSchemaText[p - 3]) SchemaChecked = Mosaic_Palette = p;
    auto yes = [&](const char* key, bool& item) {
        if (ini.ReadString(kSection, key, "yes") == "yes") item = true;
    };
    yes("Cell border", Checks.MosaicBorderCell);
    yes("Row border", Checks.MosaicBorderRow);
    yes("Mosaic border", Checks.MosaicBorderMosaic);
    yes("Row names", Checks.MosaicRowNames);
    yes("Column names", Checks.MosaicColumnNames);
}

void TCV_Form::WriteSettings() {
    TIniFile ini(IniFileName);
    const std::string paintTo = PaintToChecked == 1 ? "black" : "white";
    PaintToPoint = PaintToChecked == 1 ? 1 : 2;
    ini.WriteString(kSection, "Paint to", paintTo);
    // With no schema item checked (an unknown text was read) the key keeps
    // what it holds, so that the schema setting is never overwritten by the
    // "Paint to" text.
    if (SchemaChecked >= 3 && SchemaChecked <= 6)
        ini.WriteString(kSection, "Color schema", kSchemaText[SchemaChecked - 3]);
    auto yn = [&](const char* key, bool item) { ini.WriteString(kSection, key, item ? "yes" : "no"); };
    yn("Cell border", Checks.MosaicBorderCell);
    yn("Row border", Checks.MosaicBorderRow);
    yn("Mosaic border", Checks.MosaicBorderMosaic);
    yn("Row names", Checks.MosaicRowNames);
    yn("Column names", Checks.MosaicColumnNames);
    std::string error;
    (void)ConfigFolder(true);
    ini.UpdateFile();
}

void TCV_Form::FormShow() {
    if (Mode == 1) {
        Caption = "Brindlecore Mosaic-graph";
    } else if (Mode == 2) {
        XTilde = 0;
        Checks.LineBaseline = true;
        Checks.LinesHide = false;
        Caption = "Brindlecore Line-graph";
    }
    if (!aCaption.empty()) Caption += " - " + aCaption;
    ReadSettings();
}

int TCV_Form::ScaleRowHeader(const tLine_Data& D) {
    int w = 0;
    for (int g = 1; g <= D.LineCount; ++g) w = std::max(w, PBox1.Canvas().TextWidth(D[g].Name));
    return w + 10;
}

int TCV_Form::ScaleColHeader(const tLine_Data& D) {
    int w = 0;
    const int n = D.LineCount > 0 ? D[1].DP : 0;
    for (int i = 1; i <= n; ++i) w = std::max(w, PBox1.Canvas().TextWidth(ColNames.Get(i)));
    return w + 10;
}

void TCV_Form::Load_Data(int Mode_, std::string FN) {
    const std::string filter = "Text file (tab delimited) (*.txt)|*.txt";
    if (FN.empty()) {
        TOpenDialog dlg(this);
        dlg.Title = "Select data file";
        dlg.Filter = filter;
        dlg.FilterIndex = 1;
        if (!dlg.Execute()) {
            LogPage_Add("File load cancelled.");
            return;
        }
        FN = dlg.FileName;
    }
    const tFirstCell cell = ChooseFirstCell ? ChooseFirstCell(FN) : tFirstCell{true, 2, 2};
    // Nothing chosen (a column or row of 0) counts as a cancel.
    if (!cell.OK || cell.Column < 1 || cell.Row < 1) {
        LogPage_Add("File load cancelled.");
        return;
    }
    tLine_Data scratch;
    tLine_Data& target = Mode_ == 1 ? LD : Mode_ == 2 ? FD : scratch;
    tLoadResult res;
    std::string error;
    if (!LineData_LoadTable(target, Mode_ == 2 ? &ColNames : nullptr, FN, cell, res, error)) {
        MessageDlg(error, mtError, mbOK);
        return;
    }
    if (Mode_ == 1) {
        XTilde = 2;
        YTilde = 2;
        Ceiling_L = PBox1.Height / 2;
    } else if (Mode_ == 2) {
        LineData_MinMax(FD);
        const int rows = std::max(1, res.Rows);
        XTilde = std::max(1, int(std::nearbyint((PBox1.Width - 100) / double(rows) / 2)));
        YTilde = std::max(1, int(std::nearbyint((PBox1.Height - 100) / double(std::max(1, res.Fields - 1)) / 4)));
        Mosaic.SelectedRow = 0;
    }
}

void TCV_Form::SaveData(int, std::string FN) {
    if (FN.empty()) {
        TSaveDialog dlg(this);
        dlg.Title = "Select data file";
        dlg.Filter = "Text file (tab delimited) (*.txt)|*.txt";
        dlg.FilterIndex = 1;
        if (!dlg.Execute()) {
            LogPage_Add("File load cancelled.");
            return;
        }
        FN = dlg.FileName;
    }
    std::string error;
    if (!LineData_SaveMosaic(FD, ColNames, FN, error)) MessageDlg(error, mtError, mbOK);
}

void TCV_Form::ClearData() {
    LineData_Clear(FD);
    LineData_Clear(LD);
    Repaint();
}

// A click in the row-name margin edits a row, one in the column-name margin
// a column: each command acts on whichever of the two is valid.
void TCV_Form::POM_Tree_Delete() {
    if (Mosaic_DeleteRow(FD, TheRow)) Mosaic.SelectedRow = 0;
    Mosaic_DeleteColumn(FD, ColNames, TheCol);
    Repaint();
}

void TCV_Form::POM_Tree_Copy() {
    Mosaic_CopyRow(FD, TheRow);
    Mosaic_CopyColumn(FD, ColNames, TheCol);
    Repaint();
}

void TCV_Form::POM_Tree_Cut() {
    POM_Tree_Copy();
    POM_Tree_Delete();
}

void TCV_Form::POM_Tree_Paste() {
    Mosaic_PasteRow(FD, TheRow);
    Mosaic_PasteColumn(FD, ColNames, TheCol);
    Repaint();
}

void TCV_Form::POM_Tree_Newline() {
    if (Mosaic_NewRow(FD, TheRow)) Mosaic.SelectedRow = 0;
    Mosaic_NewColumn(FD, ColNames, TheCol);
    Repaint();
}

void TCV_Form::CopySettingsTo(TCV_Form& W) const {
    W.CVW = CVW;
    W.CVH = CVH;
    W.Ceiling_L = Ceiling_L;
    W.XTilde = XTilde;
    W.YTilde = YTilde;
    W.LineColorMode = LineColorMode;
    W.Mosaic_Palette = Mosaic_Palette;
    W.PaintToPoint = PaintToPoint;
    W.IniFileName = IniFileName;
    W.ChooseFirstCell = ChooseFirstCell;
}

TCV_Form* TCV_Form::ViewProfile(int Mode_, int ID, bool) {
    tSingleArray v(1, 0.0f);
    std::string name;
    if (Mode_ == 1) {
        if (ID < 1 || ID > FD.LineCount) return nullptr;
        v = std::as_const(FD)[ID].LP;
        name = std::as_const(FD)[ID].Name;
    } else {
        if (ID < 1) return nullptr;
        for (int g = 1; g <= FD.LineCount; ++g) v.push_back(std::as_const(FD)[g].Value(ID));
        name = ColNames.Get(ID);
    }
    auto* w = Adopt(std::make_unique<TCV_Form>(this));
    w->IniFileName = IniFileName;
    w->Mode = 2;
    w->Show();
    pSingleArray p = v.data();
    LineData_AddLine(w->LD, -1, isize(v) - 1, p, name, "");
    w->Repaint();
    return w;
}

TCV_Form* TCV_Form::Window_New() {
    auto* w = Adopt(std::make_unique<TCV_Form>(this));
    for (int g = 1; g <= FD.LineCount; ++g) {
        tSingleArray v = std::as_const(FD)[g].LP;
        pSingleArray p = v.data();
        LineData_AddLine(w->FD, -1, std::as_const(FD)[g].DP, p, std::as_const(FD)[g].Name, "");
    }
    for (int i = 1; i <= Mosaic_ColumnCount(FD); ++i) w->ColNames[i] = ColNames.Get(i);
    for (int g = 1; g <= LD.LineCount; ++g) {
        tSingleArray v = std::as_const(LD)[g].LP;
        pSingleArray p = v.data();
        LineData_AddLine(w->LD, -1, std::as_const(LD)[g].DP, p, std::as_const(LD)[g].Name, "");
    }
    CopySettingsTo(*w);
    w->Show();
    return w;
}

bool TCV_Form::CellAt(double X, double Y) {
    if (FD.LineCount <= 0) return false;
    const int n = Mosaic_ColumnCount(FD);
    const double w = n > 0 ? double(CV.Right - CV.Left - 2 - XTilde * FD.LineCount) / n : 0.0;
    // No cell has a width (a very narrow window): no column lies under the mouse.
    TheCol = w > 0 ? int(std::nearbyint(X / w)) + 1 : 0;
    TheRow = int(Y) / std::max(1, YTilde) + FirstLine;
    return true;
}

int TCV_Form::MouseDown(int X, int Y, bool Right) {
    if (!CellAt(X - CV.Left, CV.Bottom - Y) || !Right) return 0;
    return TheCol < 1 || TheRow < 1 ? 1 : 2;
}

void TCV_Form::TrackBar_MosaicContrastChange(int Position) {
    FloorAmp = float(Position) / 10.0f;
    Repaint();
}

void TCV_Form::TrackBar_YTildeChange(int Position) {
    YTilde = Position;
    Repaint();
}

void TCV_Form::MouseMove(int X, int Y) {
    if (!CellAt(X - CV.Left - 1, CV.Bottom - Y - 1)) return;
    const bool rowOK = TheRow >= 1 && TheRow <= FD.LineCount;
    const bool colOK = TheCol >= 1 && TheCol <= Mosaic_ColumnCount(FD);
    std::string row = rowOK ? std::as_const(FD)[TheRow].Name : "-";
    std::string col = colOK ? ColNames.Get(TheCol) : "-";
    if (row.empty()) row = "-";
    if (col.empty()) col = "-";
    std::string value;
    if (rowOK && TheCol > 0 && std::as_const(FD)[TheRow].DP >= TheCol)
        value = Fmt(std::as_const(FD)[TheRow].Value(TheCol), 10, 2);
    StatusText = row + "," + col + ":" + value;
}

void TCV_Form::ScrollTo(int Position) {
    FirstLine = std::max(1, int(std::nearbyint(Position * double(FD.LineCount) / 10000.0)));
    Repaint();
}

void TCV_Form::SimLine() {
    Ceiling_L = 0;
    XTilde = 20;
    YTilde = 20;
    LineData_SimLines(LD);
    LogPage_Add("Simulation line-data set created");
    Repaint();
}

void TCV_Form::SimMosaic() {
    LineData_SimMosaicRow(FD);
    Repaint();
    LogPage_Add("Simulated Mosaic-data set created");
}

void TCV_Form::Interpolate2Mosaic(std::string FN) {
    LogPage_Add("Line data 1");
    for (int i = 1; i <= std::as_const(LD)[1].DP; ++i) LogPage_Add(Fmt(std::as_const(LD)[1].Value(i), 10, 2));
    LogPage_Add("");
    LogPage_Add("Interpolation dictionary");
    if (FN.empty()) {
        TOpenDialog dlg(this);
        dlg.Title = "Select interpolation dictionary";
        dlg.Filter = "Tab delimited (*.txt)|*.txt|Any file (*.*)|*.*";
        if (!dlg.Execute()) return;
        FN = dlg.FileName;
    }
    std::ifstream in(FN);
    if (!in) {
        MessageDlg("Could not read the file " + FN + ".", mtError, mbOK);
        return;
    }
    std::vector<int> pos;
    for (std::string s; pos.size() < 1001 && std::getline(in, s);) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        LogPage_Add(s);
        pos.push_back(std::atoi(s.c_str()));
    }
    if (pos.empty()) return;
    LogPage_Add("Line data 1");
    const int K = isize(pos);
    for (int i = 1; i < K; ++i) {
        char b[64];
        std::snprintf(b, sizeof b, "%4d%4d%10.2f", i, at(pos, i), double(std::as_const(LD)[1].Value(i)));
        LogPage_Add(b);
    }
    LogPage_Add("");
    LineData_Interpolate(LD, pos);
    LogPage_Add("Line data 1");
    for (int i = 1; i <= std::as_const(LD)[1].DP; ++i) LogPage_Add(Fmt(std::as_const(LD)[1].Value(i), 10, 2));
    LogPage_Add("");
    Repaint();
}

void TCV_Form::SmoothRows() {
    LineData_SmoothRows(LD);
    Repaint();
}

void TCV_Form::SmoothColumns() {
    LineData_SmoothColumns(LD);
    Repaint();
}

std::vector<TCV_Form*> TCV_Form::KMC() {
    const tKMCResult r = LineData_KMeans(FD, KMC_C, KMC_CN, KMC_CC, [](const std::string& s) { LogPage_Add(s); });
    std::vector<TCV_Form*> out;
    const int c = Mosaic_ColumnCount(FD);
    for (int k = 1; k <= 4; ++k) {
        auto* w = Adopt(std::make_unique<TCV_Form>(this));
        for (int row : at(r.Members, k)) {
            tSingleArray v = std::as_const(FD)[row].LP;
            pSingleArray p = v.data();
            LineData_AddLine(w->FD, -1, std::as_const(FD)[row].DP, p, std::as_const(FD)[row].Name, "");
        }
        for (int i = 1; i <= c; ++i) w->ColNames[i] = ColNames.Get(i);
        CopySettingsTo(*w);
        w->Show();
        out.push_back(w);
    }
    Repaint();
    return out;
}

TTool_CV1* TCV_Form::Tools_Customize() {
    if (!CustomizerWindow) {
        CustomizerWindow = Adopt(std::make_unique<TTool_CV1>(this));
    }
    CustomizerWindow->ParentHandle = this;
    CustomizerWindow->Top = Top + 50;
    CustomizerWindow->Left = Left + Width - 10 - CustomizerWindow->Width;
    CustomizerWindow->Show();
    return CustomizerWindow;
}

}  // namespace lw
