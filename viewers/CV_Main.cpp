/*
 * Runs the line graph and mosaic window: it builds the menus, loads and edits the data, and turns
 * mouse and menu input into view state. Line data sits in LD, the mosaic in FD and its column
 * names in ColNames; commands change these through the LineData and Mosaic routines, and the paint
 * handler copies the menu checks before it draws. The mouse handlers leave the cell under the
 * pointer in TheRow and TheCol, which the pop-up commands act on. Load, clustering and transpose
 * run inside a tWindowRun, and a stopped one leaves the data as it was. Mode and IniFileName must
 * be set before Show, because FormShow reads both.
 */
#include "viewers/CV_Main.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "services/LoadCheck.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Registry.h"
#include "viewers/CV_Tool1.h"
#include "viewers/SelCol.h"

namespace lw {

namespace {
const char* const kSection = "Mosaic";
// Indexed by palette number minus 3, so the order must match the numbers used by CheckSchema and
// SchemaChecked: palette 4 is stored as "g-r". These texts are also what the settings file holds,
// so changing one orphans settings already saved.
const char* const kSchemaText[] = {"b-r", "g-r", "b-y", "b-w"};  // palettes 3..6
}  // namespace

namespace {
// Fills in one menu item and hangs it under Parent. The items are members of the form rather than
// objects made here, because ReadChecks and the settings code read their Checked state later.
void AddItem(TMenuItem& Parent, TMenuItem& Item, const char* Caption, std::function<void()> Click = {},
             bool AutoCheck = false, bool Checked = false) {
    Item.Caption = Caption;
    Item.AutoCheck = AutoCheck;
    Item.Checked = Checked;
    // An item without an action, such as a submenu heading, gets no handler at all, so an empty
    // function is never called.
    if (Click) Item.OnClick = [Click](TObject*) { Click(); };
    Parent.Add(Item);
}
}  // namespace

TCV_Form::TCV_Form(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Line graph";
    SetBounds(Left, Top, 900, 700);  // its place is the screen's placement rule's
    Label_Contrast.Caption = "Contrast:";
    TrackBar_MosaicContrast.Min = 1;
    TrackBar_MosaicContrast.Max = 100;
    TrackBar_MosaicContrast.Position = 2;
    TrackBar_MosaicContrast.Hint = "Mosaic contrast";
    // The handler is attached after Min, Max and Position are set, so setting up the bar does not
    // run it. FloorAmp therefore keeps its own starting value until the user moves the bar; the
    // Y-Zoom bar below follows the same order.
    TrackBar_MosaicContrast.OnChange = [this](TObject*) {
        TrackBar_MosaicContrastChange(TrackBar_MosaicContrast.Position);
    };
    Label_YZoom.Caption = "     Y-Zoom";
    TrackBar_YTilde.Min = 1;
    TrackBar_YTilde.Max = 100;
    TrackBar_YTilde.Position = 5;
    TrackBar_YTilde.Hint = "Y-Zoom";
    TrackBar_YTilde.OnChange = [this](TObject*) { TrackBar_YTildeChange(TrackBar_YTilde.Position); };
    Graph_TS.Caption = "Graph_TS";
    Log_TS.Caption = "Session log";
    PageControl1.AddPage(Graph_TS);
    PageControl1.AddPage(Log_TS);
    PageControl1.SetActivePage(&Graph_TS);
    PBox1.Color = clWhite;
    PBox1.SetBounds(0, 0, 800, 600);
    PBox1.OnPaint = [this](TObject*) {
        ReadChecks();
        CV_Paint(*this, PBox1.Canvas(), PBox1.Width, PBox1.Height);
    };
    PBox1.OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        // A right press chooses the pop-up that the click opens at the mouse.
        const int pop = MouseDown(X, Y, Button == mbRight);
        // MouseDown returns 1 for a header margin, 2 for a data cell and 0 when there is no
        // mosaic, and in that last case the pop-up is taken away. A left press leaves the pop-up
        // setting alone.
        if (Button == mbRight) PBox1.PopupMenu = pop == 1 ? &POM_RowNames : pop == 2 ? &POM_Data : nullptr;
    };
    PBox1.OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { MouseMove(X, Y); };
    ScrollBar1.Kind = sbVertical;
    ScrollBar1.Min = 0;
    ScrollBar1.Max = 10000;
    ScrollBar1.LargeChange = 100;
    ScrollBar1.SmallChange = 10;
    ScrollBar1.Width = 17;
    ScrollBar1.OnChange = [this](TObject*) { ScrollTo(ScrollBar1.Position); };
    Label_Log.Caption = "Log messages";
    Button_LogClear.Caption = "C&lear";
    Button_LogClear.OnClick = [this](TObject*) { Log_Memo.Clear(); };
    StatusBar1.Panels.Add().Width = 50;
    // The second panel must exist before the mouse moves: MouseMove writes to Panels[1] and the
    // timer clears it.
    StatusBar1.Panels.Add().Width = 50;
    Timer1.SetEnabled(false);
    Timer1.SetInterval(10000);
    // Works as a one-shot: MouseMove switches the timer on after writing the cell text, and the
    // first tick after 10 seconds clears the text and switches the timer off again.
    Timer1.OnTimer = [this](TObject*) {
        StatusBar1.Panels[1].Text.clear();
        Timer1.SetEnabled(false);
    };
    BuildMenus();

    IniFileName = ConfigFolder(false) + "/ledgerwick.ini";
    // Messages now go to this window, the newest one. Every construction of a form moves the
    // target, which is why KMC has to put it back when it discards windows it has made.
    LogPageTarget = &Log_Memo.Lines;
    // Load_Data asks for the first data cell through this function object, so the dialog can be
    // replaced by another way of choosing; if it is empty, Load_Data calls SelectFirstCell
    // directly.
    ChooseFirstCell = [this](const std::string& FN) { return SelectFirstCell(FN); };
    OnShow = [this](TObject*) { FormShow(); };
    // Closing saves the settings, tells the parent window (if there is one) which child closed,
    // and then only hides the form, so its data and view state stay in memory.
    OnClose = [this](TObject*, TCloseAction& Action) {
        WriteSettings();
        if (ParentHandle) SendMessage(ParentHandle, LW_COMMAND_MESSAGE, 0, ParentChild_ID);
        Action = caHide;
    };
}

void TCV_Form::BuildMenus() {
    TMenuItem& M = MainMenu1.Items;
    AddItem(M, File1, "&File");
    AddItem(File1, File_LoadLineData, "Load &line data", [this] {
        Load_Data(1, "");
        Repaint();
    });
    AddItem(File1, File_LoadFloorData, "Load &Mosaic data", [this] {
        Load_Data(2, "");
        Repaint();
    });
    AddItem(File1, Cleardata1, "&Clear data", [this] { ClearData(); });
    AddItem(File1, File_Save_MosaicData, "Save Mosaic data", [this] { SaveData(2, ""); });
    AddItem(File1, Exit1, "E&xit", [this] { Close(); });
    AddItem(M, Edit1, "&Edit");
    AddItem(Edit1, Edit_CopyGraph, "Copy &Graph", [this] { Edit_CopyGraphClick(); });
    AddItem(Edit1, Edit_MosaicData, "&Mosaic data");
    AddItem(M, Simdat1, "&Sim Line", [this] { SimLine(); });
    AddItem(M, SimFloor1, "Sim Mosaic", [this] { SimMosaic(); });

    // The items given this action have AutoCheck set and flip their own check. A repaint is all
    // that is left to do, since the paint handler calls ReadChecks before drawing.
    auto toggle = [this] { Repaint(); };
    AddItem(M, View1, "&View");
    AddItem(View1, View_Line, "&Line graph");
    AddItem(View_Line, View_Line_Color, "&Color");
    AddItem(View_Line_Color, View_Line_ColorBlack, "&Black", [this] { Lines_SetColorMode(1); });
    AddItem(View_Line, View_Lines_Names, "Names", toggle, true);
    AddItem(View_Line, View_Line_Baseline, "Base line", toggle, true);
    AddItem(View_Line, View_Line_ZeroStartStop, "&Zero start/stop", toggle, true);
    AddItem(View_Line, View_Lines_Hide, "&Hide", toggle, true, true);
    AddItem(View_Line, View_Lines_Rows, "&Rows", toggle, true, true);
    AddItem(View_Line, View_Lines_Columns, "&Columns", toggle, true, true);
    AddItem(View_Line, View_Lines_Basicstatistics, "Basic statistics", toggle, true);
    AddItem(View_Line, View_Line_Interpolate2Mosaic, "Interpolate -> Mosaic", [this] { Interpolate2Mosaic(""); });
    AddItem(View_Line, View_Line_SmoothRows, "Smooth rows", [this] { SmoothRows(); });
    AddItem(View_Line, View_Line_SmoothColumns, "Smooth columns", [this] { SmoothColumns(); });

    AddItem(View1, View_Mosaic, "&Mosaic graph");
    AddItem(View_Mosaic, View_Mosaic_Colors, "&Colors");
    struct tColourItem {
        TMenuItem* Item;
        const char* Caption;
    };
    // The order of this table is the meaning of the tags: entries 1 and 2 are the "Paint to"
    // choices and 3 to 6 the palettes, as InternalMessage expects them under code 200. An entry
    // inserted in the middle would shift every choice after it.
    const tColourItem colours[] = {
        {&View_Mosaic_PaintTo_Black, "&Black->Color"},
        {&View_Mosaic_PaintTo_White, "&White->Color"},
        {&View_Mosaic_PaintTo_BlueRed, "&Blue-Red"},
        {&View_Mosaic_PaintTo_GreenRed, "&Green/Red"},
        {&View_Mosaic_PaintTo_YellowBlue, "&Blue/Yellow"},
        {&View_Mosaic_PaintTo_Grayscale, "Gra&yscale"},
        {&View_Mosaic_Invert, "&Invert"},
    };
    int tag = 0;
    for (const tColourItem& c : colours) {
        c.Item->Tag = ++tag;
        // The init-capture t = tag stores the number of this round by value. Capturing tag by
        // reference would leave each handler with a dangling reference to a local variable.
        AddItem(View_Mosaic_Colors, *c.Item, c.Caption,
                [this, t = tag] { SendMessage(Handle(), LW_COMMAND_MESSAGE, 200, t); });
    }
    AddItem(View_Mosaic, View_Mosaic_Border, "&Border");
    AddItem(View_Mosaic_Border, View_Mosaic_BorderCell, "&Cell", toggle, true);
    AddItem(View_Mosaic_Border, View_Mosaic_BorderRow, "&Row", toggle, true);
    AddItem(View_Mosaic_Border, View_Mosaic_BorderMosaic, "&Mosaic", toggle, true);
    AddItem(View_Mosaic, View_Mosaic_Names, "&Names");
    AddItem(View_Mosaic_Names, View_Mosaic_RowNames, "Row names", toggle, true);
    AddItem(View_Mosaic_Names, View_Mosaic_ColumnNames, "Column names", toggle, true);
    AddItem(View_Mosaic, View_Mosaic_ScaleBar, "&Scale bar", toggle, true, true);
    AddItem(View_Mosaic, View_Mosaic_Font, "&Font");
    AddItem(View_Mosaic_Font, View_Mosaic_FontBold, "&Bold", toggle, true);
    AddItem(View_Mosaic, View_Mosaic_Transpose, "&Transpose", [this] { View_Mosaic_TransposeClick(); });
    AddItem(View1, View_General, "General");
    AddItem(View_General, View_General_Border, "&Border", toggle, true, true);

    AddItem(M, Window1, "&Window");
    AddItem(Window1, Window_New1, "&New", [this] { Window_New(); });
    AddItem(M, Tools1, "&Tools");
    AddItem(Tools1, Tools_Customize1, "&Customize", [this] { Tools_Customize(); });
    Tools_Customize1.ShortCut = ShortCut('T', ssCtrl);
    AddItem(Tools1, KMC1, "KMC", [this] { KMC(); });

    AddItem(POM_RowNames.Items, POM_Tree_Delete1, "&Delete", [this] { POM_Tree_Delete(); });
    AddItem(POM_RowNames.Items, POM_Tree_Cut1, "C&ut", [this] { POM_Tree_Cut(); });
    AddItem(POM_RowNames.Items, POM_Tree_Copy1, "&Copy", [this] { POM_Tree_Copy(); });
    AddItem(POM_RowNames.Items, POM_Tree_Paste1, "&Paste", [this] { POM_Tree_Paste(); });
    AddItem(POM_RowNames.Items, POM_Tree_Insert1, "&Insert");
    POM_Tree_Insert1.Visible = false;
    AddItem(POM_RowNames.Items, POM_Tree_Newline1, "&New line", [this] { POM_Tree_Newline(); });
    AddItem(POM_RowNames.Items, POM_Tree_Rename1, "&Rename", [this] { POM_Tree_Rename(); });
    // TheRow and TheCol are read through this when the item is clicked, not when the menu is
    // built, so the profile is that of the cell last found under the mouse.
    AddItem(POM_Data.Items, POM_Data_RowProfile, "View &row profile", [this] { ViewProfile(1, TheRow, true); });
    AddItem(POM_Data.Items, POM_Data_ColumnProfile, "View &column profile", [this] { ViewProfile(2, TheCol, true); });
}

TCV_Form::~TCV_Form() {
    // Only clears the target if it still points here. When a newer window has taken it over, that
    // window's log must go on receiving messages; when it is ours, leaving it would make
    // LogPage_Add write into a destroyed memo.
    if (LogPageTarget == &Log_Memo.Lines) LogPageTarget = nullptr;
}

void TCV_Form::Repaint() { PBox1.Repaint(); }

// Takes a snapshot of the view checks into Checks. It runs at the start of each paint, so a new
// check item needs a line here before the drawing can see it through Checks.
void TCV_Form::ReadChecks() {
    tCVChecks& K = Checks;
    K.GeneralBorder = View_General_Border.Checked;
    K.LinesNames = View_Lines_Names.Checked;
    K.ZeroStartStop = View_Line_ZeroStartStop.Checked;
    K.LinesRows = View_Lines_Rows.Checked;
    K.LinesHide = View_Lines_Hide.Checked;
    K.LinesColumns = View_Lines_Columns.Checked;
    K.LineBaseline = View_Line_Baseline.Checked;
    K.LinesBasicStatistics = View_Lines_Basicstatistics.Checked;
    K.MosaicFontBold = View_Mosaic_FontBold.Checked;
    K.MosaicRowNames = View_Mosaic_RowNames.Checked;
    K.MosaicBorderCell = View_Mosaic_BorderCell.Checked;
    K.MosaicBorderRow = View_Mosaic_BorderRow.Checked;
    K.MosaicBorderMosaic = View_Mosaic_BorderMosaic.Checked;
    K.MosaicColumnNames = View_Mosaic_ColumnNames.Checked;
    K.MosaicScaleBar = View_Mosaic_ScaleBar.Checked;
}

int TCV_Form::PaintToChecked() const {
    if (View_Mosaic_PaintTo_Black.Checked) return 1;
    if (View_Mosaic_PaintTo_White.Checked) return 2;
    return 0;
}

// Returns the palette number 3 to 6 of the first checked item, or 0 when none is checked.
// WriteSettings relies on that 0 to leave the stored schema alone.
int TCV_Form::SchemaChecked() const {
    const TMenuItem* items[] = {&View_Mosaic_PaintTo_BlueRed, &View_Mosaic_PaintTo_GreenRed,
                                &View_Mosaic_PaintTo_YellowBlue, &View_Mosaic_PaintTo_Grayscale};
    for (int i = 0; i < 4; ++i)
        if (items[i]->Checked) return i + 3;
    return 0;
}

// Sets both items from one comparison each, so at most one ends up checked. The "Paint to" pair
// and the four palettes are separate groups: choosing in one leaves the other as it is.
void TCV_Form::CheckPaintTo(int Which) {
    View_Mosaic_PaintTo_Black.Checked = Which == 1;
    View_Mosaic_PaintTo_White.Checked = Which == 2;
}

void TCV_Form::CheckSchema(int Which) {
    View_Mosaic_PaintTo_BlueRed.Checked = Which == 3;
    View_Mosaic_PaintTo_GreenRed.Checked = Which == 4;
    View_Mosaic_PaintTo_YellowBlue.Checked = Which == 5;
    View_Mosaic_PaintTo_Grayscale.Checked = Which == 6;
}

void TCV_Form::Lines_SetColorMode(int MOde) {
    View_Line_ColorBlack.Checked = false;
    if (MOde == 1) {
        LineColorMode = 1;
        View_Line_ColorBlack.Checked = true;
    }
    Repaint();
}

// Applies one view command given as a code and a number. A hidden window ignores it. Known codes
// end in a repaint, while an unknown code returns without one.
void TCV_Form::InternalMessage(int code, int arg) {
    if (!Visible()) return;
    // Steps travel with 1000 added, so that a negative step is still a positive argument: 1003
    // means 3 up and 997 means 3 down.
    const int d = arg - 1000;
    // The colour is packed in decimal, three digits per channel: 255128000 gives red 255, green
    // 128 and blue 0. The mask keeps each channel within a byte.
    auto colour = [](int a) { return RGB((a / 1000000) & 255, ((a % 1000000) / 1000) & 255, (a % 1000) & 255); };
    switch (code) {
        // For codes 100 to 103 an argument of exactly 1000 resets the value to its default instead
        // of stepping by 0. Otherwise the step is scaled per code: 1050 adds 0.5 to LineAmp, while
        // 1005 adds 0.5 to FloorAmp. YTilde is held at 1 or more; XTilde has no lower limit here.
        case 100: XTilde = arg == 1000 ? 2 : XTilde + d; break;
        case 101: YTilde = std::max(1, arg == 1000 ? 2 : YTilde + d); break;
        case 102: LineAmp = arg == 1000 ? 1.0f : LineAmp + float(d) / 100.0f; break;
        case 103: FloorAmp = arg == 1000 ? 1.0f : FloorAmp + float(d) / 10.0f; break;
        case 1104: CV.Left += d; break;
        // Top is measured downwards, so the step is subtracted and a positive one moves the
        // picture up. These offset codes have no reset: 1000 moves nothing.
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
            // The check marks and the matching view variable are set together, since WriteSettings
            // saves from the checks and not from PaintToPoint or Mosaic_Palette.
            if (arg == 1 || arg == 2) {
                CheckPaintTo(arg);
                PaintToPoint = arg;
            } else if (arg >= 3 && arg <= 6) {
                CheckSchema(arg);
                Mosaic_Palette = arg;
            }
            break;
        case 300: Line_LineColor = colour(arg); break;
        case 301: Line_BaseLineColor = colour(arg); break;
        default: return;
    }
    Repaint();
}

// Loads the mosaic settings into both the menu checks and the view variables. A missing "Paint to"
// key counts as white, while any text other than "white" selects black.
void TCV_Form::ReadSettings() {
    TIniFile ini(IniFileName);
    if (ini.ReadString(kSection, "Paint to", "white") == "white") {
        CheckPaintTo(2);
        PaintToPoint = 2;
    } else {
        CheckPaintTo(1);
        PaintToPoint = 1;
    }
    const std::string schema = ini.ReadString(kSection, "Color schema", "b-r");
    // A text that matches no schema leaves the checks and Mosaic_Palette untouched. WriteSettings
    // then finds what SchemaChecked reports and acts on that.
    for (int p = 3; p <= 6; ++p)
        if (schema == kSchemaText[p - 3]) {
            CheckSchema(p);
            Mosaic_Palette = p;
        }
    // A missing key counts as "yes", so a first start shows all borders and names. The function
    // only switches items on: with "no" in the file an item keeps the state it already has.
    auto yes = [&](const char* key, TMenuItem& item) {
        if (ini.ReadString(kSection, key, "yes") == "yes") item.Checked = true;
    };
    yes("Cell border", View_Mosaic_BorderCell);
    yes("Row border", View_Mosaic_BorderRow);
    yes("Mosaic border", View_Mosaic_BorderMosaic);
    yes("Row names", View_Mosaic_RowNames);
    yes("Column names", View_Mosaic_ColumnNames);
}

void TCV_Form::WriteSettings() {
    TIniFile ini(IniFileName);
    const std::string paintTo = PaintToChecked() == 1 ? "black" : "white";
    // PaintToPoint is brought in line with the text just chosen, where no checked item counts as
    // white.
    PaintToPoint = PaintToChecked() == 1 ? 1 : 2;
    ini.WriteString(kSection, "Paint to", paintTo);
    // With no schema item checked (an unknown text was read) the key keeps
    // what it holds, so that the schema setting is never overwritten by the
    // "Paint to" text.
    const int schema = SchemaChecked();
    if (schema >= 3 && schema <= 6) ini.WriteString(kSection, "Color schema", kSchemaText[schema - 3]);
    auto yn = [&](const char* key, const TMenuItem& item) {
        ini.WriteString(kSection, key, item.Checked ? "yes" : "no");
    };
    yn("Cell border", View_Mosaic_BorderCell);
    yn("Row border", View_Mosaic_BorderRow);
    yn("Mosaic border", View_Mosaic_BorderMosaic);
    yn("Row names", View_Mosaic_RowNames);
    yn("Column names", View_Mosaic_ColumnNames);
    (void)ConfigFolder(true);
    ini.UpdateFile();
}

// Fits the window to its Mode: 1 hides the line commands, 2 hides the mosaic commands and sets
// line defaults, and other values keep both sets. Mode therefore has to be set before Show, as
// ViewProfile does.
void TCV_Form::FormShow() {
    if (Mode == 1) {
        Simdat1.Visible = false;
        View_Line.Visible = false;
        Caption = "Brindlecore Mosaic-graph";
    } else if (Mode == 2) {
        SimFloor1.Visible = false;
        View_Mosaic.Visible = false;
        XTilde = 0;
        View_Line_Baseline.Checked = true;
        View_Lines_Hide.Checked = false;
        Caption = "Brindlecore Line-graph";
    }
    if (!aCaption.empty()) Caption += " - " + aCaption;
    ReadSettings();
}

// Returns the pixel width of the widest row name plus a margin of 10, so an empty table gives 10.
// It measures with the font the canvas has at the time of the call.
int TCV_Form::ScaleRowHeader(const tLine_Data& D) {
    int w = 0;
    for (int g = 1; g <= D.LineCount; ++g) w = std::max(w, PBox1.Canvas().TextWidth(D[g].Name));
    return w + 10;
}

int TCV_Form::ScaleColHeader(const tLine_Data& D) {
    int w = 0;
    // The first line stands for the whole table: its DP is taken as the number of columns.
    const int n = D.LineCount > 0 ? D[1].DP : 0;
    for (int i = 1; i <= n; ++i) w = std::max(w, PBox1.Canvas().TextWidth(ColNames.Get(i)));
    return w + 10;
}

// Loads a file into LD (mode 1) or FD (mode 2) and then fits the view to it. An empty FN asks the
// user. It does not repaint; the menu handlers do that after it returns, also after a cancel.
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
    const tFirstCell cell = ChooseFirstCell ? ChooseFirstCell(FN) : SelectFirstCell(FN);
    // Nothing chosen (a column or row of 0) counts as a cancel.
    if (!cell.OK || cell.Column < 1 || cell.Row < 1) {
        LogPage_Add("File load cancelled.");
        return;
    }
    // Bytes that are no text would load as rows of noise.
    if (FileIsNoText(FN)) {
        const std::string text = CheckValuesRead(FN, 0, true).Text;
        LogPage_Add(text);
        MessageDlg(text, mtError, mbOK);
        return;
    }
    tLine_Data scratch;
    // Any other mode reads into a local buffer that is dropped on return, so neither data set
    // changes.
    tLine_Data& target = Mode_ == 1 ? LD : Mode_ == 2 ? FD : scratch;
    tLoadResult res;
    // The column names are taken only from a file that gave rows.
    tColNames names = ColNames;
    {
        // A run: Esc stops it, a close of the window waits for it.
        const tWindowRun run(*this, "Line graph load");
        if (!run) return;
        tAbortPoll poll;
        // Each line read counts as 1000 units of work for the poll. Only mode 2 passes a names
        // table, and that is the local copy, so ColNames stays untouched until the load has been
        // accepted.
        const tStatus loaded =
            LineData_LoadTable(target, Mode_ == 2 ? &names : nullptr, FN, cell, res, [&poll] { return poll(1000); });
        if (loaded == tStatusCode::Aborted) {
            LogPage_Add(loaded.Text);
            return;
        }
        if (!loaded) {
            LogPage_Add(loaded.Text);
            MessageDlg(loaded.Text, mtError, mbOK);
            return;
        }
    }
    // A file without data lines (an empty file, a heading alone) adds
    // nothing: the picture shown stays as it was.
    if (const tStatus st = CheckValuesRead(FN, std::size_t(std::max(0, res.Rows))); !st) {
        LogPage_Add(st.Text);
        MessageDlg(st.Text, mtError, mbOK);
        return;
    }
    // Taken over only here, after the checks for a stop, a read error and a file without rows have
    // all passed.
    if (Mode_ == 2) ColNames = std::move(names);
    if (Mode_ == 1) {
        XTilde = 2;
        YTilde = 2;
        // The zero line where the stack of lines, its values above and below
        // it, stays inside the frame (not the paint box's half height, which
        // puts the largest values above the frame).
        CV_Frame(*this, PBox1.Canvas(), PBox1.Width, PBox1.Height);
        // Comes last because it depends on what was just set: the frame from CV_Frame and the two
        // steps of 2.
        Ceiling_L = LineZeroLevel(LD, CV, XTilde, YTilde);
    } else if (Mode_ == 2) {
        LineData_MinMax(FD);
        const int rows = std::max(1, res.Rows);
        // Rows that leave less than half a pixel of slant each lie flat: a
        // slant of a pixel a row leaves a table of thousands of rows no room
        // for its cells.
        XTilde = std::max(0, int(std::nearbyint((PBox1.Width - 100) / double(rows) / 2)));
        // Gives each row a quarter of the height that one column step would get, at least 1 pixel.
        // With a paint box 600 high and 26 fields this is 500 / 25 / 4 = 5. The inner max avoids a
        // division by zero for a single field.
        YTilde = std::max(1, int(std::nearbyint((PBox1.Height - 100) / double(std::max(1, res.Fields - 1)) / 4)));
        // The row names are shown whole left of the mosaic.
        CV.Left = std::max(CV.Left, ScaleRowHeader(FD));
        // The selection is a row number of the previous table and means nothing in the new one.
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
    const tStatus saved = LineData_SaveMosaic(FD, ColNames, FN);
    if (!saved) {
        LogPage_Add(saved.Text);
        MessageDlg(saved.Text, mtError, mbOK);
    }
}

// Frees the lines of both data sets; ColNames and the view settings are left alone.
void TCV_Form::ClearData() {
    LineData_Clear(FD);
    LineData_Clear(LD);
    Repaint();
}

// A click in the row-name margin edits a row, one in the column-name margin
// a column: each command acts on whichever of the two is valid.
void TCV_Form::POM_Tree_Delete() {
    // Rows behind the deleted one move to other numbers, so a kept selection could point at a
    // different row. It is dropped only when a row really went.
    if (Mosaic_DeleteRow(FD, TheRow)) Mosaic.SelectedRow = 0;
    Mosaic_DeleteColumn(FD, ColNames, TheCol);
    Repaint();
}

void TCV_Form::POM_Tree_Copy() {
    Mosaic_CopyRow(FD, TheRow);
    Mosaic_CopyColumn(FD, ColNames, TheCol);
    Repaint();
}

// The copy has to come first, since it takes the contents from the row or column that the delete
// removes. Both steps act on the same TheRow and TheCol.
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

// Carries the view over to a new window. The border and name checks are not copied: the new window
// reads them from the settings file when it is shown, so this call, which also hands over
// IniFileName, belongs before Show.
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
}

// Opens a line-graph window with one mosaic row (Mode_ 1) or one column (any other value) as its
// only line. Returns null for a row outside 1..LineCount or a column below 1.
TCV_Form* TCV_Form::ViewProfile(int Mode_, int ID, bool) {
    tSingleArray v(1, 0.0f);
    std::string name;
    if (Mode_ == 1) {
        if (ID < 1 || ID > FD.LineCount) return nullptr;
        // as_const selects the reading operator[], which neither grows the store nor lowers
        // FreeFrom. The plain operator on a non-const buffer would do so even for a mere look.
        v = std::as_const(FD)[ID].LP;
        name = std::as_const(FD)[ID].Name;
    } else {
        if (ID < 1) return nullptr;
        // v starts with one unused slot, so the value of row g lands at index g, as a line's
        // values start at 1. A row too short for this column contributes 0.
        for (int g = 1; g <= FD.LineCount; ++g) v.push_back(std::as_const(FD)[g].Value(ID));
        name = ColNames.Get(ID);
    }
    auto* w = Adopt(std::make_unique<TCV_Form>(this));
    w->IniFileName = IniFileName;
    w->Mode = 2;
    w->Show();
    // The length passed is one less than the size, because slot 0 is no value: a column over 3
    // rows makes 4 entries and a line of 3 values.
    pSingleArray p = v.data();
    LineData_AddLine(w->LD, -1, isize(v) - 1, p, name, "");
    w->Repaint();
    return w;
}

// Opens a second window with its own copy of both data sets, so later edits in one do not reach
// the other. Index -1 appends each line at the first free place of the new buffer.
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

// Turns a point into TheRow and TheCol. X counts from the left edge of the mosaic and Y upwards
// from its bottom edge. The results are not limited to the table, so callers must check them.
// Without mosaic rows it returns false and leaves both as they were.
bool TCV_Form::CellAt(double X, double Y) {
    if (FD.LineCount <= 0) return false;
    const double w = MosaicCellWidth(*this, Mosaic_ColumnCount(FD));
    // A mosaic without columns has no column under the mouse.
    TheCol = w > 0 ? int(std::nearbyint(X / w)) + 1 : 0;
    TheRow = int(Y) / std::max(1, YTilde) + FirstLine;
    return true;
}

// Sets the clicked cell and returns which pop-up a right press should open. A margin click zeroes
// the index that does not apply, and the pop-up commands skip an index of 0; that is how one menu
// serves both rows and columns.
int TCV_Form::MouseDown(int X, int Y, bool Right) {
    if (!CellAt(X - CV.Left, CV.Bottom - Y) || !Right) return 0;
    // The margins are the headers: left of the mosaic its rows' names, below
    // it its columns' names, however wide a cell is and wherever the view
    // is scrolled to.
    if (X < CV.Left)
        TheCol = 0;
    else if (Y > CV.Bottom)
        TheRow = 0;
    return TheCol < 1 || TheRow < 1 ? 1 : 2;
}

void TCV_Form::TrackBar_MosaicContrastChange(int Position) {
    // The bar's range of 1 to 100 becomes an amplification of 0.1 to 10: position 25 gives 2.5.
    FloorAmp = float(Position) / 10.0f;
    Repaint();
}

void TCV_Form::TrackBar_YTildeChange(int Position) {
    YTilde = Position;
    Repaint();
}

// Shows row name, column name and value of the cell under the pointer. An index outside the table,
// or an empty name, is shown as "-".
void TCV_Form::MouseMove(int X, int Y) {
    if (!CellAt(X - CV.Left - 1, CV.Bottom - Y - 1)) return;
    const bool rowOK = TheRow >= 1 && TheRow <= FD.LineCount;
    const bool colOK = TheCol >= 1 && TheCol <= Mosaic_ColumnCount(FD);
    std::string row = rowOK ? std::as_const(FD)[TheRow].Name : "-";
    std::string col = colOK ? ColNames.Get(TheCol) : "-";
    if (row.empty()) row = "-";
    if (col.empty()) col = "-";
    std::string value;
    // Rows may differ in length, so the row's own DP decides whether there is a value here;
    // otherwise the text ends after the colon.
    if (rowOK && TheCol > 0 && std::as_const(FD)[TheRow].DP >= TheCol)
        value = Fmt(std::as_const(FD)[TheRow].Value(TheCol), 10, 2);
    StatusBar1.Panels[1].Text = row + "," + col + ":" + value;
    Timer1.SetEnabled(true);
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
    TRegularFileStream in(FN);  // a named pipe is never waited on
    if (!in) {
        LogPage_Add("Could not read the file " + FN + ".");
        MessageDlg("Could not read the file " + FN + ".", mtError, mbOK);
        return;
    }
    std::vector<int> pos;
    long long length = 0;  // the first number as written
    // Reads at most 1001 lines: the length and 1000 positions. The size test stands before
    // getline, so no further line is consumed once the list is full. A line that does not start
    // with a number counts as 0.
    for (std::string s; pos.size() < 1001 && std::getline(in, s);) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        LogPage_Add(s);
        // Whole numbers beyond the int range are held at its ends; the length is checked below.
        const long long v = std::max(std::strtoll(s.c_str(), nullptr, 10), -LLONG_MAX);
        // Negating is safe because v was held at -LLONG_MAX or above. The sign is dropped only for
        // the size check: "-500" gives a length of 500, while the list keeps -500, which asks for
        // a zero start.
        if (pos.empty()) length = v < 0 ? -v : v;
        // Clamped to one past the limit on either side, so the value fits an int and an excessive
        // one still lies outside the allowed range.
        pos.push_back(int(std::clamp<long long>(v, -kMaxLineValues - 1, kMaxLineValues + 1)));
    }
    if (pos.empty()) return;
    // The first number sizes every line: bounded before anything is allocated.
    if (length < 1 || length > kMaxLineValues) {
        // The message uses length, taken before the clamping, so the user sees the number that
        // stands in the file.
        const std::string msg = "The position list asks for " + std::to_string(length) +
                                " values a line; a line can hold 1 to " + std::to_string(kMaxLineValues) + ".";
        LogPage_Add(msg);
        MessageDlg(msg, mtError, mbOK);
        return;
    }
    LineData_Interpolate(LD, pos, [](const std::string& s) { LogPage_Add(s); });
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

// Clusters the mosaic rows and opens one window per cluster. Returns the windows shown, or an
// empty list when the run could not start or was stopped.
std::vector<TCV_Form*> TCV_Form::KMC() {
    std::vector<TCV_Form*> out;
    // A run: Esc stops it, a close of the window waits for it. A stopped
    // clustering opens no cluster window; the mosaic stays as it is.
    const tWindowRun run(*this, "Mosaic KMC");
    if (!run) return out;
    tAbortPoll poll;
    const tKMCResult r = LineData_KMeans(
        FD, KMC_C, KMC_CN, KMC_CC, [](const std::string& s) { LogPage_Add(s); }, 50,
        [&poll](std::uint64_t Work) { return poll(Work); });
    if (r.Stopped) {
        LogPage_Add("KMC stopped; no cluster window was opened.");
        return out;
    }
    // The cluster windows are filled before any is shown: a stop while they
    // are filled leaves none.
    const int c = Mosaic_ColumnCount(FD);
    std::vector<std::unique_ptr<TCV_Form>> made;
    // Clusters are numbered from 1. An empty cluster still gets its window, with column names but
    // no rows, so the list always has four entries when the run completes.
    for (int k = 1; k <= 4; ++k) {
        auto w = std::make_unique<TCV_Form>(this);
        for (int row : at(r.Members, k)) {
            if (poll(std::uint64_t(std::max(c, 1)))) {
                made.clear();
                w.reset();
                // Each form constructed above moved the log target to itself, and destroying the
                // newest set it to null. Without this line the message below would go nowhere.
                LogPageTarget = &Log_Memo.Lines;  // the windows made for the log are gone
                LogPage_Add("KMC stopped; no cluster window was opened.");
                return out;
            }
            tSingleArray v = std::as_const(FD)[row].LP;
            pSingleArray p = v.data();
            LineData_AddLine(w->FD, -1, std::as_const(FD)[row].DP, p, std::as_const(FD)[row].Name, "");
        }
        for (int i = 1; i <= c; ++i) w->ColNames[i] = ColNames.Get(i);
        CopySettingsTo(*w);
        made.push_back(std::move(w));
    }
    // From here on nothing polls, so the windows appear either all or not at all. Adopt takes over
    // each one, and the returned list holds plain pointers that own nothing.
    for (auto& w : made) {
        TCV_Form* shown = Adopt(std::move(w));
        shown->Show();
        out.push_back(shown);
    }
    Repaint();
    return out;
}

// Asks the user for the first data cell. A file that cannot be read gives the default result,
// whose OK is false, and Load_Data treats that as a cancel.
tFirstCell TCV_Form::SelectFirstCell(const std::string& FileName) {
    if (!SelCol_FileReadable(FileName, "VEXO")) return tFirstCell{};
    TdSelCol sel(this);
    sel.FIleName = FileName;
    sel.SelNum = 1;
    sel.SelectionName[1] = "First data row";
    sel.aInfo = "Click the first data cell (its row and column), then OK.";
    // The usual first data cell (below the header, right of the row names)
    // stands in the boxes until the user clicks another.
    sel.TheRow = sel.TheColumn = 2;
    sel.Selection[1] = 2;
    sel.Edit2.Text = "2";
    sel.ShowModal();
    // The dialog reports acceptance as 0. The order is column before row, as tFirstCell declares
    // them.
    return tFirstCell{sel.aResult == 0, sel.aColumn, sel.aRow};
}

void TCV_Form::Edit_CopyGraphClick() {
    TBitmap image;
    PBox1.GetImage(image);
    Clipboard().SetBitmap(image);
}

void TCV_Form::POM_Tree_Rename() {
    const bool row = TheRow >= 1 && TheRow <= FD.LineCount;
    // A valid row takes precedence, so a click on a data cell, where both are valid, would rename
    // the row only.
    const bool col = !row && TheCol >= 1 && TheCol <= Mosaic_ColumnCount(FD);
    if (row || col) {
        std::string name = row ? std::as_const(FD)[TheRow].Name : ColNames.Get(TheCol);
        if (InputQuery("Brindlecore", row ? "New name of the row" : "New name of the column", name)) {
            if (row)
                FD[TheRow].Name = name;
            else
                ColNames[TheCol] = name;
        }
    }
    Repaint();
}

// Swaps rows and columns by building a complete new table and moving it in at the end. A mosaic of
// 2 rows and 3 columns becomes 3 rows of 2 values, and row and column names change places.
void TCV_Form::View_Mosaic_TransposeClick() {
    const int n = FD.LineCount, c = Mosaic_ColumnCount(FD);
    if (n < 1 || c < 1) return;
    // A run: Esc stops it, a close of the window waits for it; a stopped
    // transpose keeps the mosaic as it was.
    const tWindowRun run(*this, "Mosaic transpose");
    if (!run) return;
    tAbortPoll poll;
    tLine_Data T;
    tColNames names;
    tSingleArray v(ix(n) + 1, 0.0f);
    for (int j = 1; j <= c; ++j) {
        if (poll(std::uint64_t(n))) {
            LogPage_Add("Transpose stopped; the mosaic is as it was.");
            return;
        }
        // Value returns 0 past the end of a short row, so the new table is padded to a full
        // rectangle.
        for (int g = 1; g <= n; ++g) at(v, g) = std::as_const(FD)[g].Value(j);
        pSingleArray p = v.data();
        LineData_AddLine(T, -1, n, p, ColNames.Get(j), "");
    }
    for (int g = 1; g <= n; ++g) {
        if (poll()) {
            LogPage_Add("Transpose stopped; the mosaic is as it was.");
            return;
        }
        names[g] = std::as_const(FD)[g].Name;
    }
    // Slot 0 is not part of the table: the column name on the clipboard is carried over here and
    // the row clipboard on the next line, so a row copied before the transpose can still be
    // pasted.
    names[0] = ColNames.Get(0);
    T.Lines[0] = FD.Lines[0];
    T.Verbose = FD.Verbose;
    // The point of no return: both moves come after the last poll, so data and names can never be
    // swapped one without the other.
    FD = std::move(T);
    ColNames = std::move(names);
    Mosaic.SelectedRow = 0;
    // The old scroll position could lie beyond the last row of the new table.
    FirstLine = 1;
    Repaint();
}

// Shows the customizer, making it on the first call and reusing it afterwards.
TTool_CV1* TCV_Form::Tools_Customize() {
    if (!CustomizerWindow) {
        CustomizerWindow = Adopt(std::make_unique<TTool_CV1>(this));
        CustomizerWindow->OwnedByOpener = true;
    }
    CustomizerWindow->ParentHandle = Handle();
    // Places it inside the right edge of this window on every call: with Left 100, Width 900 and a
    // customizer 200 wide, its left edge is at 790.
    CustomizerWindow->SetBounds(Left + Width - 10 - CustomizerWindow->Width, Top + 50, CustomizerWindow->Width,
                                CustomizerWindow->Height);
    // It belongs to the line graph that made it, whichever line graph shows
    // it again.
    const THandlerScope owner(FormOwning(CustomizerWindow->Owner));
    CustomizerWindow->Show();
    return CustomizerWindow;
}

}  // namespace lw
