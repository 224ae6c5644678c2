/*
 * Builds the viewer's window around a TProfileViewer: tool bar, navigation, pages, tool box, menus
 * and popups, and the handlers that carry a click to the chart. The constructor runs the build
 * steps in a fixed order, and each handler then changes V.Chart1, the stacked charts in V.Stack or
 * the overlays and asks for a repaint. Pen width 5 marks a series as selected, and the clicks, the
 * colour panels and the delete button share that mark. While V.Stack.Stacked is set, many handlers
 * work on the stacked charts instead, which are painted as images onto one panel that also passes
 * the mouse on to them. StackChanged has to follow a change of the stack so that panel, timer and
 * menu check agree with it.
 */
#include "profileviewer/ProfWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/LoadCheck.h"
#include "numeric/CellValue.h"
#include "profileviewer/ProfCommands.h"
#include "profileviewer/ProfFile.h"
#include "profileviewer/ProfPaste.h"
#include "profileviewer/ProfSettings.h"
#include "profileviewer/ProfState.h"
#include "profileviewer/ProfTransform.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/TwoGroup.h"
#include "profileviewer/dUMWW.h"
#include "services/dIn2Param.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/chart/ChartEditor.h"
#include "toolkit/chart/ChartFile.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

// Default colours of the tool box panels: SetPalette gives entry k - 1 to panel k, so the array
// must keep as many entries as there are panels.
const std::array<TColor, 24> ProfPalette1 = {
    0xDCDCFF, 0xAAAAFF, 0x7878FF, 0x0000FF, 0x0000C3, 0x000078, 0xDCFFDC, 0xAAFFAA,
    0x78FF78, 0x00FF00, 0x00C300, 0x007800, 0xFFDCDC, 0xFFAAAA, 0xFF7878, 0xFF0000,
    0xC30000, 0x780000, 0x00FFFF, 0x00AAAA, 0xFF00FF, 0xAA00AA, 0xFFFF00, 0xAAAA00,
};

namespace {

constexpr WORD kKeyF5 = 0x74;
constexpr const char* kBoxTitle = "VEXO - ProfileViewer";

// The whole text as an integer; false when it is not one.
bool ReadInt(const std::string& s, int& v) {
    // Blanks around the number are allowed, blanks within it are not: " 12 " gives 12, while "1 2"
    // is refused.
    const std::string t(Trim(s));
    // An empty text needs its own test: strtol would return 0 for it with end on the terminating
    // zero, which the test below would accept as the number 0.
    if (t.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    // strtol stops at the first character that is not part of the number, so "12a" leaves end on
    // the "a" and is refused as a whole.
    if (*end != '\0') return false;
    // long can be wider than int, so the value is brought into range before the conversion:
    // "9999999999" gives 2147483647 rather than a wrapped number.
    v = int(std::clamp(n, -2147483647L, 2147483647L));
    return true;
}

// For callers that need a number whatever was typed. They can't tell "0" from "abc", so those with
// a lower limit clamp the result: an unreadable chart width becomes 0 and then 100.
int IntOrZero(const std::string& s) {
    int v = 0;
    return ReadInt(s, v) ? v : 0;
}

// 1.2346E-003: five significant digits, an exponent of at least three digits.
std::string ExpText(double v) { return FormatCellScientific(v, 0, 4); }

// The text counts only when ok comes back true; callers test it first, so that a file that can't
// be read gets a message of its own instead of being reported as one without values.
std::string ReadText(const std::string& FN, bool& ok) {
    std::string data;
    ok = ReadFileBytes(FN, data);
    return data;
}

// Names and labels are pasted line by line in place: a clipboard without a
// line that holds something changes nothing and says so.
bool PastedLinesRead(const std::string& Text) {
    // Lines of blanks alone are not counted, and a clipboard whose bytes are no text leaves the
    // count at 0, so both end in the message below.
    std::size_t filled = 0;
    if (!BytesAreNoText(Text))
        for (const std::string& l : TextLines(Text)) filled += Trim(l).empty() ? 0 : 1;
    if (const tStatus st = CheckValuesRead(kPastedSource, filled); !st) {
        MessageBox(st.Text, "VEXO", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

}  // namespace

// The controls are members of this object, with the viewer passed to each as it is made. The build
// steps come before FormCreate, which needs what they leave behind: SetPalette writes to the
// panels of BuildColourPanels, and the grid check marks use item pointers that BuildMenus sets.
tProfWindow::tProfWindow(TProfileViewer& Viewer)
    : V(Viewer),
      TB_StayOnTop(&Viewer),
      TB_Button_3D(&Viewer),
      TB_Camera(&Viewer),
      TB_3d_45(&Viewer),
      TB_3d_135(&Viewer),
      TB_ToolBox(&Viewer),
      Prof_1Line(&Viewer),
      Prof_MLine(&Viewer),
      Prof_First(&Viewer),
      Prof_Left(&Viewer),
      Prof_Right(&Viewer),
      Prof_Last(&Viewer),
      Prof_Select(&Viewer),
      TB_RemoveRelease(&Viewer),
      StatusBar1(&Viewer),
      PageControl1(&Viewer),
      TS_Chart(&Viewer),
      TS_Info(&Viewer),
      StackPanel(&Viewer),
      StackTimer(&Viewer),
      Memo(&Viewer),
      Button_MemoCopy(&Viewer),
      Button_MemoClear(&Viewer),
      Button_MemoHelp(&Viewer),
      Panel_ToolBox(&Viewer),
      GB_SeriesProps(&Viewer),
      Edit_Tool_SeriesName(&Viewer),
      Button_DeleteSeries(&Viewer),
      Button1(&Viewer),
      SE_Tool_SeriesNumber(&Viewer),
      GB_3D(&Viewer),
      TB_OrthoAngle(&Viewer),
      TB_3DPercent(&Viewer),
      TB_Elevation(&Viewer),
      TB_Perspective(&Viewer),
      TB_Rotation(&Viewer),
      TB_Tilt(&Viewer),
      CB_Orthogonal(&Viewer),
      Edit_OrthoAngle(&Viewer),
      Edit_3DPercent(&Viewer),
      Button_Refresh(&Viewer),
      GB_Titles(&Viewer),
      Edit_YTitle(&Viewer),
      Edit_XTitle(&Viewer),
      Edit_Chart_Title(&Viewer),
      Edit_Width(&Viewer),
      Edit_Height(&Viewer),
      CB_ShowGrid(&Viewer),
      CB_SeriesLegend(&Viewer),
      CB_LogY(&Viewer),
      CB_Fit(&Viewer),
      CheckBox1(&Viewer),
      MainMenu1(&Viewer),
      POM_Axis(&Viewer),
      POM_Chart(&Viewer) {
    BuildColourPanels();
    BuildToolBar();
    BuildNavigation();
    BuildRemoveButtons();
    BuildStatusBar();
    BuildPages();
    BuildStackPanel();
    BuildMemoButtons();
    BuildToolBox();
    Build3DOptions();
    BuildTitleEdits();
    BuildChartOptions();
    HookChartEvents();
    BuildMenus();
    FormCreate();
}

// The 24 colour panels: a click gives series their colour, a double click edits it.
void tProfWindow::BuildColourPanels() {
    // Panels are numbered from 1 in the handlers but stored from 0, so panel k is Panels_[k - 1].
    // Each handler takes its own copy of k; a reference would dangle once the loop has ended.
    for (int k = 1; k <= 24; ++k) {
        Panels_.push_back(std::make_unique<TColorPanel>(&V));
        TColorPanel& p = *Panels_.back();
        p.Tag = 1;
        p.Width = p.Height = 16;
        p.OnClick = [this, k](TObject*) { Panel_C01Click(k); };
        p.OnDblClick = [this, k](TObject*) { Panel_C06DblClick(k); };
    }
}

// Tool bar.
void tProfWindow::BuildToolBar() {
    TB_StayOnTop.Hint = "Stay on top";
    TB_StayOnTop.OnClick = [this](TObject*) { TB_StayOnTopClick(); };
    TB_Button_3D.Caption = "3D";
    TB_Button_3D.OnClick = [this](TObject*) { TB_Button_3DClick(); };
    // Shift and Ctrl as they were held for the click (see the hint).
    TB_Camera.OnClick = [this](TObject*) { TB_CameraClick(ShiftState()); };
    TB_3d_45.Caption = "45";
    TB_3d_45.Tag = 45;
    TB_3d_45.Visible = false;
    TB_3d_45.OnClick = [this](TObject*) { TB_3d_45Click(TB_3d_45.Tag); };
    TB_3d_135.Caption = "135";
    TB_3d_135.Tag = 135;
    TB_3d_135.Visible = false;
    TB_3d_135.OnClick = [this](TObject*) { TB_3d_45Click(TB_3d_135.Tag); };
    TB_ToolBox.Hint = "Tool box";
    TB_ToolBox.OnClick = [this](TObject*) { TB_ToolBoxClick(); };
}

// Navigation group (hidden until single-line view is used).
void tProfWindow::BuildNavigation() {
    Prof_1Line.Caption = "1";
    Prof_MLine.Caption = "M";
    Prof_First.Caption = "|<";
    Prof_Left.Caption = "<";
    Prof_Right.Caption = ">";
    Prof_Last.Caption = ">|";
    // Each navigation button takes its step, then repaints the chart.
    const auto Step = [this](auto Move) {
        // The returned handler keeps a copy of Move, since it runs long after this method and its
        // local Step are gone.
        return [this, Move](TObject*) {
            Move();
            V.Chart1->Invalidate();
        };
    };
    Prof_1Line.OnClick = Step([this] { V.Nav.OneLine(*V.Chart1); });
    Prof_MLine.OnClick = Step([this] { V.Nav.MultiLine(*V.Chart1); });
    Prof_First.OnClick = Step([this] { V.Nav.First(*V.Chart1); });
    Prof_Last.OnClick = Step([this] { V.Nav.Last(*V.Chart1); });
    Prof_Left.OnClick = Step([this] { V.Nav.Left(*V.Chart1, V.Overlays); });
    Prof_Right.OnClick = Step([this] { V.Nav.Right(*V.Chart1, V.Overlays); });
    // Only Enter (13) takes the text over, so a selection can be typed in full before the view
    // changes.
    Prof_Select.OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (key != 13) return;
        V.Nav.Select(*V.Chart1, V.Overlays, Prof_Select.Text);
        V.Chart1->Invalidate();
    };
    // ProfileNavigation_View covers the six buttons but not the selection field, which is
    // therefore hidden by a line of its own.
    ProfileNavigation_View(false);
    Prof_Select.Visible = false;
}

// The point-removal buttons 1 to 8 and their release button.
void tProfWindow::BuildRemoveButtons() {
    for (int t = 1; t <= 8; ++t) {
        auto& b = TB_Remove[ix(t - 1)];
        b = std::make_unique<TSpeedButton>(&V);
        b->Tag = t;
        b->Caption = std::to_string(t);
        b->Hint = "Remove points " + std::to_string(t);
        // A group index of its own for each button, together with AllowAllUp, lets any mix of the
        // eight be down at once, or none of them.
        b->GroupIndex = t;
        b->AllowAllUp = true;
        b->Visible = false;
        b->OnClick = [this, t](TObject*) { TB_RemoveClick(t); };
    }
    TB_RemoveRelease.Caption = "0";
    TB_RemoveRelease.Hint = "Release the point-removal buttons";
    TB_RemoveRelease.Visible = false;
    TB_RemoveRelease.OnClick = [this](TObject*) { TB_RemoveReleaseClick(); };
}

// The status bar's two panels.
void tProfWindow::BuildStatusBar() {
    // The order of the two calls fixes the panel indexes: 0 is the narrow panel, 1 the wide one.
    StatusBar1.Panels.Add().Width = 120;
    StatusBar1.Panels.Add().Width = 400;
}

// Pages.
void tProfWindow::BuildPages() {
    TS_Chart.Caption = "Chart";
    TS_Info.Caption = "Info";
    PageControl1.AddPage(TS_Chart);
    PageControl1.AddPage(TS_Info);
    // Enter in the memo runs the caret's line as a macro command.
    Memo.OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (key != VK_RETURN) return;
        // The caret's line is checked against the line count before it is read, as an empty memo
        // has no line to run.
        const int line = Memo.CaretLine;
        if (line >= 0 && line < Memo.Lines.Count()) V.MemoKeyDown(Memo.Lines[line]);
    };
}

// The panel of the stacked charts and the timer that repaints it.
void tProfWindow::BuildStackPanel() {
    StackPanel.Visible = false;
    StackPanel.Color = clWhite;
    StackPanel.Width = 400;
    StackPanel.Height = 300;
    StackPanel.OnPaint = [this](TObject*) { PaintStack(); };
    StackPanel.OnResize = [this](TObject*) { FormResize(); };
    // The chart under the press is remembered in StackMouse_, and moves and the release go to that
    // chart even when the pointer has left it, so a zoom drag stays with the chart it began on.
    // Charts expect their own coordinates, hence y - c.Top: with Top 150 a press at y 170 reaches
    // the chart as 20.
    StackPanel.OnMouseDown = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
        StackMouse_ = V.Stack.ChartAt(y);
        if (StackMouse_ < 0) return;
        TChart& c = *V.Stack.Charts[ix(StackMouse_)];
        c.MouseDown(b, sh, x, y - c.Top);
        StackPanel.Invalidate();
    };
    StackPanel.OnMouseMove = [this](TObject*, TShiftState sh, int x, int y) {
        // The index is tested against the present number of charts as well, since the stack can
        // shrink between the press and this move.
        if (StackMouse_ < 0 || StackMouse_ >= V.MultiChartNum()) return;
        TChart& c = *V.Stack.Charts[ix(StackMouse_)];
        c.MouseMove(sh, x, y - c.Top);
        StackPanel.Invalidate();
    };
    StackPanel.OnMouseUp = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
        if (StackMouse_ < 0 || StackMouse_ >= V.MultiChartNum()) return;
        TChart& c = *V.Stack.Charts[ix(StackMouse_)];
        c.MouseUp(b, sh, x, y - c.Top);
        // Ends the drag. Without this, later moves with no button held would still be passed to
        // the chart.
        StackMouse_ = -1;
        StackPanel.Invalidate();
    };
    // The timer looks every 50 ms but stays off until StackChanged finds the charts stacked.
    StackTimer.SetInterval(50);
    StackTimer.SetEnabled(false);
    // Stacked charts reach the screen only through PaintStack, so a chart that wants repainting is
    // noticed here by asking each one. The first that does is enough, because PaintStack draws the
    // whole stack.
    StackTimer.OnTimer = [this](TObject*) {
        for (const auto& c : V.Stack.Charts)
            if (c->NeedsPaint()) {
                StackPanel.Invalidate();
                return;
            }
    };
}

// The Info page's buttons under the memo.
void tProfWindow::BuildMemoButtons() {
    Button_MemoCopy.Caption = "Copy";
    Button_MemoCopy.OnClick = [this](TObject*) { Clipboard().SetAsText(Memo.Lines.Text()); };
    Button_MemoClear.Caption = "Clear";
    Button_MemoClear.OnClick = [this](TObject*) { Memo.Clear(); };
    Button_MemoHelp.Caption = "Help";
    Button_MemoHelp.OnClick = [this](TObject*) {
        // OnMacroStep is supplied from outside and may be unset; the button then does nothing.
        if (OnMacroStep) OnMacroStep("help");
    };
}

// Tool box.
void tProfWindow::BuildToolBox() {
    Panel_ToolBox.Visible = false;
    Panel_ToolBox.Width = 190;
    GB_SeriesProps.Caption = "Series Properties";
    Edit_Tool_SeriesName.OnChange = [this](TObject*) { Edit_Tool_SeriesNameChange(); };
    Button_DeleteSeries.Caption = "Delete series";
    Button_DeleteSeries.OnClick = [this](TObject*) { Button_DeleteSeriesClick(); };
    Button1.Caption = "Pen color";
    Button1.OnClick = [this](TObject*) { Button1Click(); };
    SE_Tool_SeriesNumber.MinValue = 1;
    SE_Tool_SeriesNumber.MaxValue = 10000;
    SE_Tool_SeriesNumber.Value = 1;
    SE_Tool_SeriesNumber.OnChange = [this](TObject*) { SE_Tool_SeriesNumberChange(); };
}

// The tool box's 3-d options.
void tProfWindow::Build3DOptions() {
    GB_3D.Caption = "3-d options";
    GB_3D.Visible = false;
    // The tags 1 to 6 follow the order of the list below and are what TB_OthoangelChange switches
    // on, so a change to the order must be made in both places.
    int tag = 1;
    for (TTrackBar* t : {&TB_OrthoAngle, &TB_3DPercent, &TB_Elevation, &TB_Perspective, &TB_Rotation, &TB_Tilt}) {
        t->Tag = tag++;
        t->Min = 0;
        t->Max = 360;
        t->OnChange = [this, t](TObject*) { TB_OthoangelChange(t->Tag); };
    }
    // Replaces the 0 to 360 that the loop gave to all six bars, as this one holds a percentage.
    // Tools_Edit_OrthogonalExit clamps typed values to the same Min and Max.
    TB_3DPercent.Min = 1;
    TB_3DPercent.Max = 100;
    CB_Orthogonal.Caption = "Orthogonal";
    CB_Orthogonal.Checked = true;
    CB_Orthogonal.OnClick = [this](TObject*) { CB_OrthogonalClick(); };
    // The two edit fields have a tag series of their own, 1 for the angle and 2 for the
    // percentage, which Tools_Edit_OrthogonalExit uses.
    Edit_OrthoAngle.Tag = 1;
    Edit_3DPercent.Tag = 2;
    Edit_OrthoAngle.OnExit = [this](TObject*) { Tools_Edit_OrthogonalExit(1); };
    Edit_3DPercent.OnExit = [this](TObject*) { Tools_Edit_OrthogonalExit(2); };
    Button_Refresh.Caption = "Refresh (F5)";
    Button_Refresh.OnClick = [this](TObject*) { Button_RefreshClick(); };
}

// The tool box's titles of the axes and the chart.
void tProfWindow::BuildTitleEdits() {
    Edit_YTitle.Hint = "Y-axis title";
    Edit_XTitle.Hint = "X-axis title";
    Edit_Chart_Title.Hint = "Chart title";
    Edit_YTitle.OnChange = [this](TObject*) {
        V.Chart1->LeftAxis.Title = Edit_YTitle.Text;
        V.Chart1->Invalidate();
    };
    Edit_XTitle.OnChange = [this](TObject*) {
        V.Chart1->BottomAxis.Title = Edit_XTitle.Text;
        V.Chart1->Invalidate();
    };
    Edit_Chart_Title.OnChange = [this](TObject*) {
        V.Chart1->Title = Edit_Chart_Title.Text;
        V.Chart1->Invalidate();
    };
}

// The tool box's chart size, grid, legend, log and fit options.
void tProfWindow::BuildChartOptions() {
    // The texts are set before the OnChange handlers are attached, so filling in the start values
    // can't resize anything.
    Edit_Width.Text = "600";
    Edit_Width.Tag = 1;
    Edit_Height.Text = "400";
    Edit_Height.Tag = 2;
    Edit_Width.OnChange = [this](TObject*) { Edit_WidthChange(1); };
    Edit_Height.OnChange = [this](TObject*) { Edit_WidthChange(2); };
    CB_ShowGrid.Caption = "Show grid";
    CB_ShowGrid.Checked = true;
    CB_ShowGrid.OnClick = [this](TObject*) { CB_ShowGridClick(); };
    CB_SeriesLegend.Caption = "Show legend";
    CB_SeriesLegend.Checked = true;
    CB_SeriesLegend.OnClick = [this](TObject*) { CB_SeriesLegendClick(); };
    CB_LogY.Caption = "Y-log";
    CB_LogY.OnClick = [this](TObject*) { CB_LogYClick(); };
    CB_Fit.Caption = "Fit";
    CB_Fit.Checked = true;
    CB_Fit.OnClick = [this](TObject*) { CB_FitClick(); };
    // A size the screen gives the chart is its page's: Fit returns to it.
    V.Chart1->OnResize = [this](TObject*) {
        if (!sizingChart_) PageSize_ = TPoint{V.Chart1->Width, V.Chart1->Height};
    };
    CheckBox1.Caption = "Series check boxes";
    CheckBox1.OnClick = [this](TObject*) { CheckBox1Click(); };
}

// The chart's events.
void tProfWindow::HookChartEvents() {
    // The mouse handlers at the end also hold this reference, so the chart must live for as long
    // as they can be called.
    TChart& c = *V.Chart1;
    c.OnClickSeries = [this](TChart& ch, TChartSeries& s, int, TMouseButton b, TShiftState sh, int, int) {
        if (&ch == V.Chart1 && b == mbLeft) Chart1ClickSeries(ch.IndexOf(&s), sh);
    };
    c.OnClickLegend = [this](TChart&, TMouseButton b, TShiftState sh, int x, int y) {
        if (b == mbLeft) Chart1ClickLegend(x, y, sh);
    };
    c.OnClickAxis = [this](TChart& ch, TChartAxis& a, TMouseButton b, TShiftState, int x, int y) {
        Chart1ClickAxis(ch, a, b, x, y);
    };
    // The new series is taken to be the last one, so its colour is chosen by the index
    // SeriesCount() - 1. This replaces a colour set before the series was added, but not one set
    // afterwards. Chart1AddSeries then widens the range of the series number field.
    c.OnAddSeries = [this](TChart& ch, TChartSeries& s) {
        s.SeriesColor = AutoSeriesColor(ch, ch.SeriesCount() - 1);
        Chart1AddSeries();
    };
    // The screen's mouse goes to the chart's own zoom, scroll and click handling.
    c.OnMouseDown = [&c](TObject*, TMouseButton b, TShiftState sh, int x, int y) { c.MouseDown(b, sh, x, y); };
    c.OnMouseMove = [&c](TObject*, TShiftState sh, int x, int y) { c.MouseMove(sh, x, y); };
    c.OnMouseUp = [&c](TObject*, TMouseButton b, TShiftState sh, int x, int y) { c.MouseUp(b, sh, x, y); };
}

tProfWindow::~tProfWindow() = default;

// Items_ owns the entry and the parent menu refers to it. Each entry has its own heap allocation,
// so references and the stored pointers such as Log10 and Multichart stay valid while Items_
// grows. A handler is wrapped so that the memo's end is compared before and after the command;
// entries that only open a submenu pass none and get no OnClick.
TMenuItem& tProfWindow::Add(TMenuItem& Parent, const std::string& Caption, std::function<void()> Handler) {
    Items_.push_back(std::make_unique<TMenuItem>(&V));
    TMenuItem& m = *Items_.back();
    m.Caption = Caption;
    if (Handler)
        m.OnClick = [this, h = std::move(Handler)](TObject*) {
            const tMemoEnd before = MemoEnd();
            h();
            EndConsoleLine(before);
        };
    Parent.Add(m);
    return m;
}

// A cheap mark of where the memo ends: the line count and the last line's text, which is empty for
// an empty memo. Two marks that differ show that something was written.
tProfWindow::tMemoEnd tProfWindow::MemoEnd() const {
    const int n = Memo.Lines.Count();
    return {n, n > 0 ? Memo.Lines[n - 1] : std::string()};
}

void tProfWindow::EndConsoleLine(const tMemoEnd& Before) {
    // What a command wrote ends with an empty line, on which the caret
    // stands: a command typed next stays apart from the last line written.
    const tMemoEnd now = MemoEnd();
    // An empty line is added only if the end has changed and the last line holds text. A memo of 5
    // lines that a command extends to 7, the last one "x", gets an 8th; a command that wrote
    // nothing, or ended with an empty line itself, adds none.
    if (now.Count > 0 && !now.Last.empty() && (now.Count != Before.Count || now.Last != Before.Last))
        Memo.Lines.Add("");
}

// The "Transform data" menu: transforms by code, the operations between
// profiles by tag, segmentation, the windowed filters and the histogram.
void tProfWindow::BuildTransformMenu(TMenuItem& Menu) {
    // The codes are passed unchanged to TransformMenuClick and also kept as the entry's Tag, so an
    // entry can be moved or renamed freely while its code has to stay.
    const std::pair<const char*, int> transforms[] = {{"Invert sign", 1},
                                                      {"Log2", 2},
                                                      {"Log10", 3},
                                                      {"Exp2", 4},
                                                      {"Exp10", 5},
                                                      {"Multiply constant", 20},
                                                      {"Add constant", 21},
                                                      {"Info", 100},
                                                      {"Delete series", 10100},
                                                      {"Cumulative (Integration)", 10010},
                                                      {"Derivation", 10011},
                                                      {"Normalize (density transform)", 10012},
                                                      {"Mean normalize", 1001},
                                                      {"Mean centre", 1002},
                                                      {"Median normalize", 1003},
                                                      {"Median centre", 1004}};
    for (auto [name, code] : transforms)
        Add(Menu, name, [this, code = code] { TransformMenuClick(V, code); }).Tag = code;
    Add(Menu, "Truncate", [this] { Transform_TruncateClick(V); });
    Add(Menu, "Binarize", [this] { Transform_BinarizeClick(V); });
    Add(Menu, "Density", [this] { Transform_DensityClick(V); });
    // These tags are a separate series from the codes above: 100 is "Despike" here and "Info"
    // there. What a tag means depends on the method that gets it.
    const std::pair<const char*, int> operations[] = {{"Add average profile", 0}, {"Profile difference", 1},
                                                      {"Profile ratio", 2},       {"Duplicate profile", 3},
                                                      {"Despike", 100},           {"Correlation", 200}};
    for (auto [name, tag] : operations)
        Add(Menu, name, [this, tag = tag] { V.Edit_Transform_AddAverageProfileClick(tag); }).Tag = tag;
    Add(Menu, "Segmentation", [this] { V.Segmentation1Click(); });
    // A third series of tags, read by Util_Process.
    const std::pair<const char*, int> filters[] = {
        {"Invert-X", 1}, {"Bin", 2}, {"Smooth (average)", 3}, {"Smooth (Median)", 4}, {"Smooth (Gauss)", 40}};
    for (auto [name, tag] : filters) Add(Menu, name, [this, tag = tag] { Util_Process(V, tag); }).Tag = tag;
    Add(Menu, "Build histogram", [this] { Edit_Transform_HistogramClick(V); });
}

void tProfWindow::BuildMenus() {
    // References to submenus such as file or edit are used while the tree grows. The handlers copy
    // the helper lambdas checked, pasted and rows, which are locals of this method and gone when
    // it returns.
    TMenuItem& root = MainMenu1.Items;
    TMenuItem& file = Add(root, "&File");
    Add(file, "Import", [this] {
        if (OnImport) OnImport();
    });
    Add(file, "Load chart", [this] { File_LoadChartClick(); });
    Add(file, "Save chart", [this] { File_SaveChartClick(); });
    Add(file, "Load marker", [this] { Loadmarker1Click(); });
    Add(file, "Save marker", [this] { Savemarker1Click(); });
    // An empty name makes File_ExportData ask for the file, and the filter picked there decides
    // the format, so the mode 0 passed here has no effect. true asks for a message when the export
    // is done.
    Add(file, "Export data", [this] { V.File_ExportData("", 0, true); });
    Add(file, "Exit", [this] { V.Close(); });

    TMenuItem& edit = Add(root, "Edit");
    Add(edit, "Copy data", [this] { Edit_CopyDataClick(); });
    Add(edit, "y-values as column", [this] { Edit_Copy_YValuesClick(1); });
    Add(edit, "y-values as row", [this] { Edit_Copy_YValuesClick(2); });
    TMenuItem& paste = Add(edit, "Paste data");
    // A paste that reads no value adds no series: the chart stays as it was.
    // A paste that returns false was stopped and has removed what it added.
    auto checked = [this](const std::function<bool()>& paste) {
        TChart& chart = *V.Chart1;
        // Pasted series go after those present, so every index from before on belongs to this
        // paste. Both the count of values and the removal below rest on that.
        const int before = chart.SeriesCount();
        if (!paste()) return;
        // Only finite y values count. A paste that made series but filled them with no number is
        // treated like an empty one, and its series are taken out again.
        std::size_t values = 0;
        for (int i = before; i < chart.SeriesCount(); ++i)
            for (const TChartPoint& p : chart.Series(i).Points) values += std::isfinite(p.Y) ? 1 : 0;
        if (const tStatus st = CheckValuesRead(kPastedSource, values); !st) {
            while (chart.SeriesCount() > before) chart.DeleteSeries(chart.SeriesCount() - 1);
            chart.Invalidate();
            MessageBox(st.Text, "VEXO", MB_OK | MB_ICONWARNING);
        }
    };
    // Runs from the fetch of the text on: Esc, a close or a signal stops
    // them, and the chart stays as it was.
    auto pasted = [this, checked](const std::function<bool(const std::string&, tAbortPoll&)>& Paste) {
        // The run object must live until the paste is over, which is why it stands first. If it
        // can't be started, the command ends before the clipboard is touched.
        const tWindowRun run(V, "Profile viewer paste");
        if (!run) return;
        tAbortPoll poll;
        if (poll()) return;
        const std::string text = Clipboard().AsText();
        // Polls again with the size of the fetched text, so a stop requested during the fetch ends
        // the command before any parsing starts.
        if (poll(text.size())) return;
        checked([&] {
            if (Paste(text, poll)) return true;
            V.LogLines.push_back("Paste stopped by the user; the chart is as before.");
            return false;
        });
    };
    Add(paste, "x/y data - column wise", [this, pasted] {
        pasted([this](const std::string& t, tAbortPoll& p) { return PasteXYColumns(*V.Chart1, t, false, &p); });
    });
    Add(paste, "x/y/names - column wise", [this, pasted] {
        pasted([this](const std::string& t, tAbortPoll& p) { return PasteXYColumns(*V.Chart1, t, true, &p); });
    });
    Add(paste, "x/y-data - row wise", [this, pasted] {
        pasted([this](const std::string& t, tAbortPoll& p) { return PasteXYRows(*V.Chart1, t, &p); });
    });
    // A run: Esc, a close or a signal stops it, and the chart stays as it was.
    Add(paste, "y-data - column wise", [this, checked] {
        // Done apart from pasted because this paste reports its progress in the status bar, also
        // while the clipboard is being fetched.
        const tWindowRun run(V, "Profile viewer paste");
        if (!run) return;
        tAbortPoll poll;
        V.SetStatusText("Retrieving data from clipboard ...");
        if (poll()) return;
        const std::string text = Clipboard().AsText();
        if (poll(text.size())) return;
        // Set inside the callback, because checked returns nothing. It stays false only when
        // PasteYColumn was stopped; a paste that ran to its end without a value leaves it true and
        // has had its message from checked, so the log line below doesn't appear as well.
        bool done = false;
        checked([this, &text, &poll, &done] {
            done = PasteYColumn(*V.Chart1, text, [this](const std::string& t) { V.SetStatusText(t); }, &poll);
            return done;
        });
        if (!done) V.LogLines.push_back("Paste stopped by the user; the chart is as before.");
    });
    // Rows set the values of the series shown, or add series when there
    // is none: a paste that reads no value removes what it added.
    auto rows = [this](bool XValues) {
        TChart& chart = *V.Chart1;
        // With series already shown the count doesn't grow and the removal loop below has nothing
        // to do; it matters when the rows had to add series of their own.
        const int before = chart.SeriesCount();
        std::vector<std::string> report;
        const std::string text = Clipboard().AsText();
        const int read = XValues ? PasteXRows(chart, text, report) : PasteYRows(chart, text, report);
        // The report is written whether or not a value was read, so the memo can show what became
        // of the rows even when the message box follows.
        for (const auto& l : report) Memo.Lines.Add(l);
        if (const tStatus st = CheckValuesRead(kPastedSource, std::size_t(read)); !st) {
            while (chart.SeriesCount() > before) chart.DeleteSeries(chart.SeriesCount() - 1);
            chart.Invalidate();
            MessageBox(st.Text, "VEXO", MB_OK | MB_ICONWARNING);
        }
    };
    Add(paste, "y-data - row wise", [rows] { rows(false); });
    Add(paste, "x-data - row-wise", [rows] { rows(true); });
    Add(paste, "x-data - colom-wise", [] { MessageBox("Coming soon !", "VEXO", MB_OK); });
    Add(paste, "Add/Replace names", [this] {
        const std::string text = Clipboard().AsText();
        if (!PastedLinesRead(text)) return;
        PasteNames(*V.Chart1, text);
    });
    Add(paste, "Profileviewer-Profile", [this, checked] {
        // The clock starts before the clipboard is read, so the time in the memo includes the
        // fetch as well as the building of the series and the check for values.
        const auto start = std::chrono::steady_clock::now();
        const std::string text = Clipboard().AsText();
        checked([this, &text] {
            PasteProfileText(*V.Chart1, text, [this](const std::string& t) { V.SetStatusText(t); });
            return true;
        });
        V.SetStatusText("");
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char line[64];
        std::snprintf(line, sizeof line, "Paste data: %.2fs elapsed time.", secs);
        Memo.Lines.Add(line);
    });
    TMenuItem& setm = Add(edit, "Set marker / divider");
    const char* markers[] = {"X-line / divider", "Band", "Y-line / divider", "Symbol / marker"};
    // Tags 1 to 4 name the kind of marker, and Setmarker1Click uses the same numbers to pick its
    // prompt. The list above must keep that order.
    for (int t = 1; t <= 4; ++t) Add(setm, markers[t - 1], [this, t] { Setmarker1Click(t); }).Tag = t;
    Add(edit, "Clear marker", [this] { Clearmarker1Click(); });
    Add(edit, "Clear all series", [this] { Edit_ClearAllSeriesClick(); });
    // While stacked the editor opens on the first stacked chart, otherwise on the main one. The
    // choice is made at each click, not when the menu is built.
    Add(edit, "Chart editor",
        [this] { EditChart(V.Stack.Stacked && !V.Stack.Charts.empty() ? *V.Stack.Charts.front() : *V.Chart1, &V); });
    BuildTransformMenu(Add(edit, "Transform data"));

    TMenuItem& format = Add(root, "F&ormat");
    TMenuItem& y = Add(format, "&Y-axis");
    Add(y, "&Scaling", [this] { Format_YAxis_ScalingClick(); });
    // The pointer is kept because the check mark is set later, by FormCreate and by the grid
    // handler.
    Format_YAxis_Grid = &Add(y, "&Grid", [this] { Format_YAxis_GridClick(); });
    TMenuItem& x = Add(format, "&X-axis");
    Format_XAxis_Grid = &Add(x, "&Grid", [this] { Format_XAxis_GridClick(); });
    TMenuItem& kind = Add(format, "Change chart type");
    const std::pair<const char*, int> kinds[] = {{"Bar", 1},    {"Stacked bar", 11}, {"Stacked bar 100%", 12},
                                                 {"Point", 20}, {"Line", 2},         {"Fastline (3D-lines)", 4},
                                                 {"Area", 30},  {"Pie", 3}};
    for (auto [name, code] : kinds) Add(kind, name, [this, code = code] { Barchart1Click(code); }).Tag = code;
    Add(format, "Set individual bar colors", [this] { Setindividualbarcolors1Click(); });
    Add(format, "Gradient", [this] { Gradient1Click(); });

    TMenuItem& view = Add(root, "View");
    TMenuItem& zoom = Add(view, "Zoom");
    Add(zoom, "Reset", [this] { Reset1Click(); });
    Add(view, "Transparency (Area charts)", [this] { ransparencyAreacharts1Click(V); });
    Add(view, "Open diagram", [this] { View_OpenDiagramClick(V); });
    // View_HIdeChartClick takes the state by reference and may change it; the check mark is then
    // set from what it left. The member pointer is read at the click, when it has long been
    // assigned.
    View_HideChart = &Add(view, "HIde chart", [this] {
        bool hidden = View_HideChart->Checked;
        View_HIdeChartClick(V, hidden);
        View_HideChart->Checked = hidden;
    });

    TMenuItem& util = Add(root, "Utilitites");
    TMenuItem& stacked = Add(util, "Stacked charts");
    // StackChanged sets this entry's check mark, so it shows whether the charts are stacked rather
    // than whether the entry was clicked.
    Multichart = &Add(stacked, "Multi series => Stacked chart", [this] { V.MultichartClick(); });
    Add(stacked, "Stacked chart => Multi series", [this] { V.StackedchartMultiiseries1Click(); });
    Add(stacked, "Arrange", [this] {
        // With fewer than two stacked charts there is nothing to arrange.
        if (V.MultiChartNum() < 2) return;
        V.Stack.Arrange();
        StackPanel.Invalidate();
    });
    Add(stacked, "Show/Hide X-scale", [this] {
        V.Stack.ShowHideXScale();
        StackPanel.Invalidate();
    });
    Add(stacked, "Common Y-scale", [this] { CommonYscale1Click(); });
    Log10 = &Add(stacked, "Log10", [this] {
        // The check mark itself holds the state: it is flipped first and its new value is then
        // passed to the stack.
        Log10->Checked = !Log10->Checked;
        V.Stack.SetLog10(Log10->Checked);
    });
    TMenuItem& sim = Add(util, "Similarity test");
    Add(sim, "Kolmogorov Smirnov - Data as values", [this] { KolmogorovSmirnovClick(0); }).Tag = 0;
    Add(sim, "Kolmogorov Smirnov - Data as histogram", [this] { KolmogorovSmirnovClick(1); }).Tag = 1;
    Add(util, "Two-group test (U-, Mann-Whitney-, Wilcoxon-test)", [] { ShowTwoGroupWindow(); });
    Add(util, "Save profile colors", [this] { Util_SaveColorsClick(); });
    Add(util, "Load profile colors", [this] { Util_LoadColorsClick(); });
    Add(util, "Vertical divider", [this] { Verticaldivider1Click(); });
    Add(util, "Demo data", [this] {
        AddDemoData(*V.Chart1);
        V.Chart1->Invalidate();
    });
    Add(util, "Dump x-labels", [this] {
        // The labels as written, also automatic ones.
        for (const TAxisItem& it : V.Chart1->AxisLabels(V.Chart1->BottomAxis)) Memo.Lines.Add(it.Text);
    });
    Add(util, "Paste x-labels", [this] {
        const std::string text = Clipboard().AsText();
        if (!PastedLinesRead(text)) return;
        PasteXLabels(*V.Chart1, text);
        V.Chart1->Invalidate();
    });

    TMenuItem& window = Add(root, "Window");
    Add(window, "New", [this] { V.New1Click(); });

    TMenuItem& prefs = Add(root, "&Preferences");
    TMenuItem& colors = Add(prefs, "Colors");
    TMenuItem& palette = Add(colors, "Color palette");
    Add(palette, "Primaries", [this] { SetPalette(1); }).Tag = 1;

    Add(root, "&Help");

    // The popup shares its handlers with the Format menu. They read POM_Axis.Tag, which
    // Chart1ClickAxis sets, to find the axis they are to work on.
    Add(POM_Axis.Items, "Scaling", [this] { Format_YAxis_ScalingClick(); });
    POM_Axis_Grd = &Add(POM_Axis.Items, "Grd", [this] { Format_XAxis_GridClick(); });
    POM_Axis.OnPopup = [this](TObject*) { POM_AxisPopup(); };
    Add(POM_Chart.Items, "POM_Chart_BackgroundColor", [this] { POMChartBackgroundColor1Click(); });
}

// Finds an entry by the captions on its path, joined by " > ", such as "Edit > Paste data > y-data
// - row wise". Captions must match exactly, with the "&" of "&File" included. Returns null when a
// step isn't found. A path that begins with "POM_Axis > " or "POM_Chart > " is looked up in that
// popup instead of the main menu.
TMenuItem* tProfWindow::Menu(const std::string& Path) const {
    const TMenuItem* at = &MainMenu1.Items;
    std::string rest = Path;
    if (rest.rfind("POM_Axis > ", 0) == 0) {
        at = &POM_Axis.Items;
        // 11 is the length of "POM_Axis > "; the prefix for the chart popup is one character
        // longer, hence 12 there.
        rest = rest.substr(11);
    } else if (rest.rfind("POM_Chart > ", 0) == 0) {
        at = &POM_Chart.Items;
        rest = rest.substr(12);
    }
    while (at) {
        // The separator needs a blank before its ">", so a caption with " => " in it, such as
        // "Multi series => Stacked chart", isn't cut in two.
        const std::size_t sep = rest.find(" > ");
        const std::string name = rest.substr(0, sep);
        // The loop runs through all entries of the level, so of several with the same caption the
        // last one is taken.
        const TMenuItem* next = nullptr;
        for (int i = 0; i < at->Count(); ++i)
            if (at->Items(i)->Caption == name) next = at->Items(i);
        if (!next) return nullptr;
        // No separator left means that this was the last step. The cast gives callers an entry
        // they can change, though this method is const.
        if (sep == std::string::npos) return const_cast<TMenuItem*>(next);
        at = next;
        rest = rest.substr(sep + 3);
    }
    return nullptr;
}

// ---- life cycle ----

void tProfWindow::FormCreate() {
    TChart& c = *V.Chart1;
    c.Color = clWhite;
    c.MarginLeft = 20;
    c.MarginRight = 30;
    c.MarginTop = 5;
    c.View3DOptions.View3D = false;
    c.View3DOptions.Chart3DPercent = 10;
    c.Title = "  ";
    // The check marks start from the chart's own state. The handlers later flip the axis first and
    // copy its state here, so the two begin in agreement.
    Format_YAxis_Grid->Checked = c.LeftAxis.GridVisible;
    Format_XAxis_Grid->Checked = c.BottomAxis.GridVisible;
    // Gives the panels their default colours. Stored custom colours come later, through
    // ApplySettings, and replace these.
    SetPalette(1);
    TB_Camera.Hint = "Copy snapshot to clipboard\rShft+Click: Save as jpeg\rCtrl+Click: Save as WMF for later editing";
    PageControl1.SetActivePage(&TS_Chart);
    // The abort flag stays as it is: an Esc meant for a run that is going
    // still stops it; the next run clears it as it starts.
}

// With First set, the stored settings go into the controls. The 3-d fields at the end are
// refreshed on each call, from the chart and not from S, so the chart's options must already be up
// to date.
void tProfWindow::ApplySettings(const tProfViewSettings& S, bool First) {
    TChart& c = *V.Chart1;
    if (First) {
        V.FormStyle = S.StayOnTop ? fsStayOnTop : fsNormal;
        TB_StayOnTop.Down = S.StayOnTop;
        CB_ShowGrid.Checked = S.ShowGrid;
        CB_SeriesLegend.Checked = S.ShowLegend;
        Edit_Width.Text = S.EditWidth;
        Edit_Height.Text = S.EditHeight;
        Panel_ToolBox.Visible = S.ShowToolBox;
        // Only values above 0 are taken over; with any other value the panel keeps the colour it
        // has from the palette.
        for (int k = 1; k <= 24; ++k)
            if (S.CustomColors[ix(k - 1)] > 0) {
                Panel_C(k).Color = TColor(S.CustomColors[ix(k - 1)]);
                Panel_C(k).Invalidate();
            }
    }
    TB_OrthoAngle.Position = c.View3DOptions.OrthoAngle;
    Edit_OrthoAngle.Text = std::to_string(c.View3DOptions.OrthoAngle);
    TB_3DPercent.Position = c.View3DOptions.Chart3DPercent;
    Edit_3DPercent.Text = std::to_string(c.View3DOptions.Chart3DPercent);
}

// Fills in only the fields kept in this window's controls and leaves the rest of S as the caller
// set it. The size texts are stored as typed, as they are clamped only when used.
void tProfWindow::StoreSettings(tProfViewSettings& S) const {
    S.StayOnTop = V.FormStyle == fsStayOnTop;
    S.EditWidth = Edit_Width.Text;
    S.EditHeight = Edit_Height.Text;
    S.ShowToolBox = Panel_ToolBox.Visible;
    for (int k = 1; k <= 24; ++k) S.CustomColors[ix(k - 1)] = int(Panels_[ix(k - 1)]->Color);
}

void tProfWindow::TB_StayOnTopClick() { TB_StayOnTop.Down = V.ToggleStayOnTop(); }

// Width 5 selects all series and width 1 selects none, since the pen width is the selection mark.
// Series on stacked charts are not touched.
void tProfWindow::SetAllPenWidths(int Width) {
    for (int i = 0; i < V.Chart1->SeriesCount(); ++i) V.Chart1->Series(i).LinePen.Width = Width;
    V.Chart1->Invalidate();
}

void tProfWindow::FormKeyDown(WORD& Key, TShiftState Shift) {
    const bool ctrl = (Shift & ssCtrl) != 0, shift = (Shift & ssShift) != 0;
    // 65 and 97 are "A" and "a": Ctrl+A selects all series, Ctrl+Shift+A clears the selection.
    if ((Key == 65 || Key == 97) && ctrl) SetAllPenWidths(shift ? 1 : 5);
    // Only raises the flag. A run that is going sees it at its next poll and ends by itself.
    if (Key == VK_ESCAPE) SetProfAbortRequest(true);
    if (Key == kKeyF5) Button_RefreshClick();
}

void tProfWindow::Button_RefreshClick() {
    V.Chart1->Invalidate();
    for (auto& ch : V.Stack.Charts) ch->Invalidate();
}

void tProfWindow::TB_ToolBoxClick() { Panel_ToolBox.Visible = !Panel_ToolBox.Visible; }

// The modes are those of Chart_Save: 0 clipboard, 2 metafile, 3 JPEG. Ctrl is tested first, so it
// wins when both keys are held.
void tProfWindow::TB_CameraClick(TShiftState Shift) {
    // Ctrl: a metafile; Shift: a JPEG file; else the clipboard.
    const int mode = (Shift & ssCtrl) ? 2 : (Shift & ssShift) ? 3 : 0;
    if (OnChartSave) {
        // The empty name leaves it to the receiver to choose the file.
        OnChartSave({}, mode);
        return;
    }
    // Without a handler only the clipboard picture can be made here; the two file modes end
    // without doing anything.
    if (mode != 0) return;
    // The picture of the chart on the clipboard.
    TBitmap b(std::max(1, V.Chart1->Width - 1), std::max(1, V.Chart1->Height - 1));
    // The bitmap is one pixel smaller than the chart each way but at least 1 by 1, so a chart
    // without a size still gives a valid bitmap.
    V.Chart1->Draw(b.Canvas(), Rect(0, 0, b.Width(), b.Height()));
    Clipboard().SetBitmap(b);
}

void tProfWindow::ProfileNavigation_View(bool View) {
    for (TSpeedButton* b : {&Prof_1Line, &Prof_MLine, &Prof_First, &Prof_Left, &Prof_Right, &Prof_Last})
        b->Visible = View;
}

// Flips the button and reports its new state to the parent window. Without a parent the button
// still changes, but no message goes out.
void tProfWindow::TB_RemoveClick(int Tag) {
    if (Tag < 1 || Tag > 8) return;
    TSpeedButton& b = *TB_Remove[ix(Tag - 1)];
    b.Down = !b.Down;
    if (!V.ParentHandle) return;
    // The group is the index of the block of series in view: with 2 series at a time and series 4
    // the first in view, it is 2. A count of 0 gives group 0 and avoids a division by zero.
    const int group = V.Nav.SingleSeriesCount != 0 ? V.Nav.ViewSingleSeries / V.Nav.SingleSeriesCount : 0;
    // Button, group and state are packed into one number. Button 3 with group 2 sends 3000 + 20 +
    // 10 = 3030 when it goes down and 3031 when it is released.
    SendMessage(V.ParentHandle, LW_COMMAND_MESSAGE, 8001, Tag * 1000 + group * 10 + 10 + (b.Down ? 0 : 1));
}

void tProfWindow::TB_RemoveReleaseClick() {
    for (auto& b : TB_Remove) b->Down = false;
    if (!V.ParentHandle) return;
    const int group = V.Nav.SingleSeriesCount != 0 ? V.Nav.ViewSingleSeries / V.Nav.SingleSeriesCount : 0;
    // The final 11 is the 10 + 1 that TB_RemoveClick sends for a released button, so the receiver
    // gets the same codes as from eight single releases. A message goes out for each button, also
    // for those that were up.
    for (int t = 1; t <= 8; ++t) SendMessage(V.ParentHandle, LW_COMMAND_MESSAGE, 8001, t * 1000 + group * 10 + 11);
}

// ---- chart and tool box ----

void tProfWindow::Chart1ClickAxis(TChart& Chart, TChartAxis& Axis, TMouseButton Button, int X, int Y) {
    // Left presses on an axis are ignored here, and so are those of any other chart, because the
    // popup's handlers work on V.Chart1.
    if (Button != mbRight || &Chart != V.Chart1) return;
    // 1 stands for the left axis and 2 for any other. The tag stays after the popup closes, so
    // later menu commands act on the axis last clicked.
    POM_Axis.Tag = &Axis == &Chart.LeftAxis ? 1 : 2;
    const TPoint at = Chart.ClientToScreen({X, Y});  // where the press was, on the screen
    POM_Axis.Popup(at.X, at.Y);
}

void tProfWindow::POM_AxisPopup() {
    const TChartAxis& a = POM_Axis.Tag == 2 ? V.Chart1->BottomAxis : V.Chart1->LeftAxis;
    // Run as the popup opens: one check mark serves both axes, so it has to be set from the axis
    // that was clicked.
    POM_Axis_Grd->Checked = a.GridVisible;
}

void tProfWindow::Format_YAxis_ScalingClick() {
    // Before any right click on an axis the menu entry acts on the left axis.
    TChartAxis& a = POM_Axis.Tag == 2 ? V.Chart1->BottomAxis : V.Chart1->LeftAxis;
    std::string answer;
    if (!InputQuery("Profile viewer", "Enter new scaling value (e.g. \"auto\" or \"-5,5\" for manual min/max", answer))
        return;
    // The answer is trimmed and put in lower case for reading, so " Auto " works like "auto",
    // while the message shows it as it was typed.
    if (!ApplyAxisScaling(a, LowerCaseAscii(Trim(answer))))
        MessageBox("Invalid scaling \"" + answer + "\"", "Profile viewer", MB_ICONERROR);
    V.Chart1->Invalidate();
}

void tProfWindow::Format_XAxis_GridClick() {
    // Before any right click on an axis the menu entry acts on the bottom axis.
    TChartAxis& a = POM_Axis.Tag == 1 ? V.Chart1->LeftAxis : V.Chart1->BottomAxis;
    a.GridVisible = !a.GridVisible;
    // The Format menu's check mark belongs to the bottom axis, so it is left alone when the popup
    // sent this command to the left one.
    if (&a == &V.Chart1->BottomAxis) Format_XAxis_Grid->Checked = a.GridVisible;
    V.Chart1->Invalidate();
}

void tProfWindow::Format_YAxis_GridClick() {
    TChartAxis& a = V.Chart1->LeftAxis;
    a.GridVisible = !a.GridVisible;
    Format_YAxis_Grid->Checked = a.GridVisible;
    V.Chart1->Invalidate();
}

// Series is an index from 0, while the number field counts from 1. Without Ctrl all series first
// go back to width 1; with Ctrl this step is left out, so that several series can be selected.
void tProfWindow::Chart1ClickSeries(int Series, TShiftState Shift) {
    TChart& c = *V.Chart1;
    if (Series < 0 || Series >= c.SeriesCount()) return;
    if (!(Shift & ssCtrl)) SetAllPenWidths(1);
    TChartSeries& s = c.Series(Series);
    SE_Tool_SeriesNumber.Value = Series + 1;
    Edit_Tool_SeriesName.Text = s.Title;
    s.LinePen.Width = s.LinePen.Width == 5 ? 1 : 5;
    c.Invalidate();
}

void tProfWindow::Chart1ClickLegend(int X, int Y, TShiftState Shift) {
    TChart& c = *V.Chart1;
    // With check boxes in the legend a click there is meant for the boxes and must not change the
    // selection as well.
    if (c.Legend.CheckBoxes) return;
    const int i = c.LegendEntryAt(X, Y);
    if (i < 0 || i >= c.SeriesCount()) return;
    Chart1ClickSeries(i, Shift);
}

void tProfWindow::SE_Tool_SeriesNumberChange() {
    if (V.Stack.Stacked) {
        // While stacked the number picks a chart rather than a series, so only its upper limit is
        // brought up to date and no series is selected.
        SE_Tool_SeriesNumber.MaxValue = std::max(1, V.MultiChartNum());
        return;
    }
    TChart& c = *V.Chart1;
    const int n = c.SeriesCount();
    // The limit never falls below the field's minimum of 1, even for an empty chart.
    SE_Tool_SeriesNumber.MaxValue = std::max(1, n);
    if (n == 0) return;
    // The number can exceed the count after series were removed; clamping makes it mean the last
    // series then.
    const int k = std::clamp(SE_Tool_SeriesNumber.Value, 1, n);
    if (!c.View3DOptions.View3D) SetAllPenWidths(1);
    TChartSeries& s = c.Series(k - 1);
    Edit_Tool_SeriesName.Text = s.Title;
    s.LinePen.Width = 5;
    c.Invalidate();
}

void tProfWindow::Edit_Tool_SeriesNameChange() {
    const int k = SE_Tool_SeriesNumber.Value;
    // The number may point past the last series, for instance on an empty chart, where the field
    // still shows 1.
    if (k < 1 || k > V.Chart1->SeriesCount()) return;
    V.Chart1->Series(k - 1).Title = Edit_Tool_SeriesName.Text;
    V.Chart1->Invalidate();
}

void tProfWindow::Chart1AddSeries() { SE_Tool_SeriesNumber.MaxValue = std::max(1, V.Chart1->SeriesCount()); }

void tProfWindow::Panel_C01Click(int K) {
    const TColor col = Panel_C(K).Color;
    if (V.Stack.Stacked) {
        // While stacked the panel colours one chart, the one named by the number field and at most
        // the last. With 3 charts and the number 7, chart 3 is coloured.
        const int v = std::min(SE_Tool_SeriesNumber.Value, V.MultiChartNum());
        for (int i = 1; i <= V.MultiChartNum(); ++i) {
            if (v > 0 && i != v) continue;
            TChart& ch = *V.Stack.Charts[ix(i - 1)];
            // The colour goes to a stacked chart's first series, so a chart that has none is
            // passed over.
            if (ch.SeriesCount() == 0) continue;
            ch.Series(0).SeriesColor = ch.Series(0).LinePen.Color = col;
            ch.Invalidate();
        }
        return;
    }
    TChart& c = *V.Chart1;
    for (int i = 0; i < c.SeriesCount(); ++i) {
        TChartSeries& s = c.Series(i);
        // Here the selection decides, not the number field: series with pen width 5 get the
        // colour, and a click with nothing selected changes none.
        if (s.LinePen.Width == 5) s.SeriesColor = s.LinePen.Color = col;
    }
    c.Invalidate();
}

void tProfWindow::Panel_C06DblClick(int K) {
    TColorDialog d;
    d.Color = Panel_C(K).Color;
    if (!d.Execute()) return;
    Panel_C(K).Color = d.Color;
    Panel_C(K).Invalidate();
    // The new colour also goes to the series named by the number field, whatever its pen width.
    // Other series drawn in the panel's old colour keep it.
    const int s = SE_Tool_SeriesNumber.Value;
    if (s >= 1 && s <= V.Chart1->SeriesCount()) {
        V.Chart1->Series(s - 1).SeriesColor = V.Chart1->Series(s - 1).LinePen.Color = d.Color;
        V.Chart1->Invalidate();
    }
}

void tProfWindow::Button1Click() {
    TColorDialog d;
    if (!d.Execute()) return;
    // ShownSeries gives the series of the view in use, so one loop serves both the main chart and
    // the stack. The selection plays no part.
    for (TChartSeries* s : V.ShownSeries()) s->SeriesColor = d.Color;
    V.Chart1->Invalidate();
    for (auto& ch : V.Stack.Charts) ch->Invalidate();
}

void tProfWindow::Button_DeleteSeriesClick() {
    // Removes the selected series (pen width 5), from the last to the first.
    std::vector<TChartSeries*> shown = V.ShownSeries();
    // The flags count from 1 and the list of series from 0, hence i for the flag and i - 1 for the
    // series below.
    SeriesLUT = SelToLut("selected", shown);
    // The list was fetched before the loop and holds pointers. A deleted series must not be used
    // again, and each entry is visited just once.
    for (int i = isize(shown); i >= 1; --i) {
        if (!at(SeriesLUT, i)) continue;
        TChartSeries* s = at(shown, i - 1);
        if (!V.Stack.Stacked) {
            V.Chart1->DeleteSeries(V.Chart1->IndexOf(s));
        } else {
            for (auto& ch : V.Stack.Charts)
                if (ch->IndexOf(s) >= 0) ch->DeleteSeries(ch->IndexOf(s));
        }
    }
    FreeSeriesLUT();
    if (V.Stack.Stacked) {
        // Charts that lost their last series are dropped first; StackChanged then reads the stack
        // as it is now and sets the panel, the timer and the check mark.
        V.Stack.DropEmpty(*V.Chart1);
        StackChanged();
    }
    Chart1AddSeries();
    V.Chart1->Invalidate();
}

void tProfWindow::CB_ShowGridClick() {
    // The choice is kept in the viewer as well, apart from the axes, and then applied to the
    // charts of the view in use only.
    V.ShowGrid = CB_ShowGrid.Checked;
    if (V.Stack.Stacked) {
        for (auto& ch : V.Stack.Charts) ch->LeftAxis.GridVisible = ch->BottomAxis.GridVisible = V.ShowGrid;
    } else {
        V.Chart1->LeftAxis.GridVisible = V.Chart1->BottomAxis.GridVisible = V.ShowGrid;
    }
    Button_RefreshClick();
}

void tProfWindow::CB_SeriesLegendClick() {
    // Kept in the viewer because StackChanged gives V.ShowLegend to the stacked charts whenever
    // the stack changes.
    V.ShowLegend = CB_SeriesLegend.Checked;
    if (V.Stack.Stacked) {
        for (auto& ch : V.Stack.Charts) ch->Legend.Visible = V.ShowLegend;
    } else {
        V.Chart1->Legend.Visible = V.ShowLegend;
    }
    Button_RefreshClick();
}

void tProfWindow::CB_LogYClick() {
    V.Chart1->LeftAxis.Logarithmic = CB_LogY.Checked;
    V.Chart1->Invalidate();
}

void tProfWindow::CheckBox1Click() {
    V.Chart1->Legend.CheckBoxes = CheckBox1.Checked;
    V.Chart1->Invalidate();
}

// The flag is up just while the bounds are set, so that the chart's OnResize doesn't take a size
// chosen by the user for the size of its page. Without it, Fit would have no page size to return
// to.
void tProfWindow::SetChartSize(int W, int H) {
    TChart& c = *V.Chart1;
    sizingChart_ = true;
    c.SetBounds(c.Left, c.Top, W, H);
    sizingChart_ = false;
    c.Invalidate();
}

void tProfWindow::CB_FitClick() {
    TChart& c = *V.Chart1;
    if (CB_Fit.Checked) {
        // Back to the size its page gives the chart (not the whole window:
        // tool bar, tabs and status bar take their share).
        if (!V.Stack.Stacked && PageSize_.X > 0) SetChartSize(PageSize_.X, PageSize_.Y);
        c.Invalidate();
        return;
    }
    // Unreadable text becomes 0 and so 100; the limits of 100 and 10000 also keep a slip of the
    // keyboard from asking for a huge chart.
    const int w = std::clamp(IntOrZero(Edit_Width.Text), 100, 10000);
    const int h = std::clamp(IntOrZero(Edit_Height.Text), 100, 10000);
    if (V.Stack.Stacked)
        V.SetBounds(V.Left, V.Top, w, h);
    else
        SetChartSize(w, h);
}

void tProfWindow::Edit_WidthChange(int Tag) {
    // Runs at each keystroke, so a half-typed number is used as well: on the way to "600" the "6"
    // is raised to 100 first.
    const TEdit& e = Tag == 1 ? Edit_Width : Edit_Height;
    const int v = std::clamp(IntOrZero(e.Text), 100, 10000);
    // The stacked charts take their size from the panel, so while stacked it is the viewer's
    // window that is resized. This happens before Fit is looked at.
    if (V.Stack.Stacked) {
        if (Tag == 1)
            V.SetBounds(V.Left, V.Top, v, V.Height);
        else
            V.SetBounds(V.Left, V.Top, V.Width, v);
        return;
    }
    // A fitted chart keeps filling its page; the size counts once Fit is off.
    if (CB_Fit.Checked) return;
    TChart& c = *V.Chart1;
    if (Tag == 1)
        SetChartSize(v, c.Height);
    else
        SetChartSize(c.Width, v);
}

// The chart's option is the state; the button and the 3-d group follow it, so the group shows only
// in a 3-d view.
void tProfWindow::TB_Button_3DClick() {
    TChart3D& o = V.Chart1->View3DOptions;
    o.View3D = !o.View3D;
    TB_Button_3D.Down = o.View3D;
    GB_3D.Visible = o.View3D;
    V.Chart1->Invalidate();
}

void tProfWindow::CB_OrthogonalClick() {
    V.Chart1->View3DOptions.Orthogonal = CB_Orthogonal.Checked;
    V.Chart1->Invalidate();
}

void tProfWindow::TB_3d_45Click(int Tag) {
    V.Chart1->View3DOptions.OrthoAngle = Tag;
    V.Chart1->Invalidate();
}

// Copies the bar that moved into its option. Only the angle and the percentage have an edit field,
// which is kept in step here; Tools_Edit_OrthogonalExit goes the other way, from field to bar.
void tProfWindow::TB_OthoangelChange(int Tag) {
    TChart3D& o = V.Chart1->View3DOptions;
    switch (Tag) {
        case 1:
            o.OrthoAngle = TB_OrthoAngle.Position;
            Edit_OrthoAngle.Text = std::to_string(o.OrthoAngle);
            break;
        case 2:
            o.Chart3DPercent = TB_3DPercent.Position;
            Edit_3DPercent.Text = std::to_string(o.Chart3DPercent);
            break;
        case 3: o.Elevation = TB_Elevation.Position; break;
        case 4: o.Perspective = TB_Perspective.Position; break;
        case 5: o.Rotation = TB_Rotation.Position; break;
        case 6: o.Tilt = TB_Tilt.Position; break;
        default: return;
    }
    V.Chart1->Invalidate();
}

void tProfWindow::Tools_Edit_OrthogonalExit(int Tag) {
    TChart3D& o = V.Chart1->View3DOptions;
    if (Tag == 1) {
        // The bar's own limits apply: "500" gives 360 and an empty field 0. For the percentage
        // below, an empty field gives 1, as that bar starts at 1.
        o.OrthoAngle = std::clamp(IntOrZero(Edit_OrthoAngle.Text), TB_OrthoAngle.Min, TB_OrthoAngle.Max);
        TB_OrthoAngle.Position = o.OrthoAngle;
    } else if (Tag == 2) {
        o.Chart3DPercent = std::clamp(IntOrZero(Edit_3DPercent.Text), TB_3DPercent.Min, TB_3DPercent.Max);
        TB_3DPercent.Position = o.Chart3DPercent;
    }
    V.Chart1->Invalidate();
}

void tProfWindow::Edit_ClearAllSeriesClick() {
    // While stacked the stacked charts go too, and the view with them.
    for (auto& ch : V.Stack.Charts) ch->FreeAllSeries();
    if (V.Stack.Stacked) {
        // DropEmpty comes after the stacked charts were emptied, as it would otherwise find
        // nothing to drop. The main chart is emptied after it, so nothing left there by this step
        // can remain.
        V.Stack.DropEmpty(*V.Chart1);
        StackChanged();
    }
    V.Chart1->FreeAllSeries();
    // The data view and the overlays are kept apart from the series, so freeing the series alone
    // would leave markers and dividers on an empty chart.
    V.ForgetDataView();
    V.Overlays.ClearAll();
    Chart1AddSeries();
    V.Chart1->Invalidate();
}

void tProfWindow::POMChartBackgroundColor1Click() {
    TColorDialog d;
    d.Color = V.Chart1->ChartColor;
    if (!d.Execute()) return;
    V.Chart1->ChartColor = d.Color;
    V.Chart1->Invalidate();
}

// ---- series type, colours, similarity ----

bool tProfWindow::Barchart1Click(int Tag) {
    // Returns false only when the dialog is cancelled. An empty answer counts as "all", and a list
    // in which no number fits changes nothing but still returns true.
    std::string answer = "all";
    if (!InputQuery("ProfileViewer - Change series type", "Selecte series (e.g. \"all\", or \"1,3,5\"", answer))
        return false;
    const std::string a = LowerCaseAscii(Trim(answer));
    if (a.empty() || a.rfind("all", 0) == 0) {
        // -1 stands for all series; the list branch passes single indexes counted from 0.
        V.aChangeSeriesType(-1, Tag);
    } else {
        const int n = isize(V.ShownSeries());
        std::size_t start = 0;
        while (start <= a.size()) {
            // Without a further comma the end of the text closes the item. "1,3" has its comma at
            // 1, so "1" is read and start becomes 2; "3" then runs to 3, start becomes 4 and the
            // loop ends.
            const std::size_t comma = std::min(a.find(',', start), a.size());
            int k = 0;
            // Items that are no number or lie outside 1..n are passed over, and the others still
            // take effect.
            if (ReadInt(a.substr(start, comma - start), k) && k >= 1 && k <= n) V.aChangeSeriesType(k - 1, Tag);
            start = comma + 1;
        }
    }
    Button_RefreshClick();
    return true;
}

void tProfWindow::Setindividualbarcolors1Click() {
    constexpr const char* title = "VEXO - Set individual bar color";
    TdInput_2Parameter d(&V);
    d.aCaption = "Set individual bar colors";
    d.aLabel1 = "Series ID";
    d.aLabel2 = "Bar ID";
    d.aText1 = "1";
    d.aText2 = "1";
    d.ShowModal();
    // Result 0 is the accepted dialog; anything else leaves the bars as they are.
    if (d.aResult != 0) return;
    int sid = 0;
    if (!ReadInt(d.aText1, sid) || sid <= 0 || sid > V.Chart1->SeriesCount()) {
        MessageBox("Invalid Series ID !!\n\nTry agian.", title, MB_ICONINFORMATION);
        return;
    }
    // Turned away here because SetIndividualDPColors reads the list over points, which have no pen
    // width by which they could be selected.
    if (LowerCaseAscii(d.aText2).find("sel") != std::string::npos) {
        MessageBox("Invalid Bar ID !!\n\"Selection\" not possible.\n\nTry agian.", title, MB_ICONINFORMATION);
        return;
    }
    TColorDialog cd;
    if (cd.Execute()) SetIndividualDPColors(sid, d.aText2, cd.Color);
}

void tProfWindow::SetIndividualDPColors(int SID, const std::string& DPList, TColor Color) {
    if (SID < 1 || SID > V.Chart1->SeriesCount()) return;
    // The point list as flags 1..n: the selection text read over n points.
    const std::vector<TChartSeries*> points(ix(V.Chart1->Series(SID - 1).Count()), nullptr);
    // The null entries stand only for the number of points, which bounds the numbers and ranges in
    // DPList. There is no series behind them.
    SeriesLUT = SelToLut(DPList, points);
    // The lw:: is needed: inside the class the plain name finds this method and hides the free
    // function.
    lw::SetIndividualDPColors(*V.Chart1, SID, SeriesLUT, Color);
    FreeSeriesLUT();
}

void tProfWindow::Gradient1Click() {
    TSel_HM_Col d(&V);
    d.Panel3.Visible = false;
    d.Label3.Visible = false;
    d.ShowModal();
    if (d.aResult != 0) return;
    const TColor l = d.Panel1.Color, m = d.Panel2.Color;
    std::vector<TChartSeries*> shown = V.ShownSeries();
    const int n = isize(shown);
    // Each series gets its place i of n between the two colours, for the line pen as well, so
    // legend and line agree.
    for (int i = 0; i < n; ++i) at(shown, i)->SeriesColor = at(shown, i)->LinePen.Color = GradientColor(l, m, i, n);
    Button_RefreshClick();
}

void tProfWindow::SetPalette(int Mode) {
    // Mode 1 is the one palette there is; other modes leave the panels unchanged.
    if (Mode != 1) return;
    for (int k = 1; k <= 24; ++k) {
        Panel_C(k).Color = ProfPalette1[ix(k - 1)];
        Panel_C(k).Invalidate();
    }
}

// Writes a table of p-values to the memo, each shown series against each, itself included,
// followed by a list of names and counts. Tag 0 tests the y values as samples; Tag 1 takes them as
// histograms and asks for the number of counts behind each.
void tProfWindow::KolmogorovSmirnovClick(int Tag) {
    std::vector<TChartSeries*> shown = V.ShownSeries();
    const int n = isize(shown);
    tTwoClassTest t;
    std::vector<int> counts(ix(n + 1), 0);
    if (Tag == 1) {
        std::string ns = V.KS_Ns;
        if (!InputQuery("VEXO - Compare Histograms - Kolmogorov Smirnow test", "Enter series' count numbers:", ns))
            return;
        // Kept in the viewer so that the next call offers the same numbers again.
        V.KS_Ns = ns;
        std::size_t start = 0;
        for (int k = 1; k <= n; ++k) {
            // The numbers go to the series in order. With three series, "100,250" gives 100 and
            // 250; start then lies past the end, so the third item is empty and its count 0.
            const std::size_t comma = ns.find(',', start);
            const std::string item = start <= ns.size() ? ns.substr(start, comma - start) : std::string();
            counts[ix(k)] = IntOrZero(item);
            start = comma == std::string::npos ? ns.size() + 1 : comma + 1;
        }
    }
    t.Init(3, false);
    auto values = [&](int k) {
        const TChartSeries& s = *at(shown, k - 1);
        // The test reads from index 1, so the vector has one slot more than there are points and
        // slot 0 stays unused.
        std::vector<float> v(ix(s.Count() + 1), 0.0f);
        for (int i = 0; i < s.Count(); ++i) v[ix(i + 1)] = float(s.YValue(i));
        return v;
    };
    auto count = [&](int k) {
        const int c = counts[ix(k)];
        // A count that is missing, unreadable or not positive falls back to the number of points,
        // as does every series in the test on values.
        return Tag == 1 && c > 0 ? c : at(shown, k - 1)->Count();
    };
    std::string head = "\\";
    for (int k = 1; k <= n; ++k) head += "\t" + std::to_string(k);
    Memo.Lines.Add(head);
    for (int q = 1; q <= n; ++q) {
        std::string line = std::to_string(q);
        const std::vector<float> g1 = values(q);
        const int nq = at(shown, q - 1)->Count();
        for (int p = 1; p <= n; ++p) {
            // Converted anew for each pair: the table costs n times n conversions, but only two
            // series are held as float copies at a time.
            const std::vector<float> g2 = values(p);
            const int np = at(shown, p - 1)->Count();
            t.N[1] = nq;
            t.N[2] = np;
            if (Tag == 1) {
                // NP takes the numbers of counts, while N above holds the numbers of channels. The
                // histograms are set up for each pair, since np can differ from column to column.
                t.NP[1] = count(q);
                t.NP[2] = count(p);
                t.InitHistograms(np);
                t.RunTest_KS(1, g1, g2, nq, np);
            } else {
                t.RunTest_KS(0, g1, g2, nq, np);
            }
            // One cell per partner, so the columns line up with the header written above the loop.
            line += "\t" + ExpText(double(t.KS_P));
        }
        Memo.Lines.Add(line);
    }
    Memo.Lines.Add("#\tName\tn");
    for (int k = 1; k <= n; ++k)
        Memo.Lines.Add(std::to_string(k) + "\t=\t" + at(shown, k - 1)->Title + "\t" + std::to_string(count(k)));
    // Values that are not numbers take no part in the test on values.
    if (Tag == 0)
        for (int k = 1; k <= n; ++k) {
            const std::vector<float> v = values(k);
            // The unused slot 0 is left out of the length, hence isize(v) - 1.
            const int bad = NonFinite(v, isize(v) - 1);
            if (bad > 0)
                Memo.Lines.Add(std::to_string(k) + "\t" + std::to_string(bad) + " values left out (not numbers)");
        }
}

// ---- files and tools of the menus ----

void tProfWindow::File_LoadChartClick() {
    TOpenDialog d;
    d.Filter = "ProfileViewer (*.txt)|*.txt|Tee Chart (*.tee)|*.tee";
    d.FilterIndex = 1;
    if (!d.Execute()) return;
    // The chart's own files also by their extension, as a file answer
    // carries no filter choice.
    const bool tee = d.FilterIndex == 2 || LowerCaseAscii(ExtractFileExt(d.FileName)) == ".tee";
    V.LoadChart(d.FileName, tee);
    // Loading can change the number of series, so the range of the number field is set again.
    Chart1AddSeries();
}

void tProfWindow::File_SaveChartClick() {
    TSaveDialog d;
    d.Filter = "Tee Chart (*.tee)|*.tee|ProfileViewer (*.txt)|*.txt|";
    d.FilterIndex = 1;
    if (!d.Execute()) return;
    // The extension also decides: a name ending in ".txt" is written as profile text even if the
    // first filter, the chart file, was left selected.
    if (d.FilterIndex == 2 || LowerCaseAscii(ExtractFileExt(d.FileName)) == ".txt") {
        V.SaveChart_Data(d.FileName);
        return;
    }
    const tStatus st = SaveChartFile(*V.Chart1, d.FileName);
    if (!st) MessageBox(st.Text, kBoxTitle, MB_ICONERROR);
}

void tProfWindow::Loadmarker1Click() {
    TOpenDialog d;
    d.Title = "VEXO - ProfileViewer : load marker";
    d.Filter = "VEXO-ProfileViewer (*.txt)|*.txt";
    if (!d.Execute()) return;
    V.File_OpenProfileViewer(d.FileName, false, 2);
}

void tProfWindow::Savemarker1Click() {
    TSaveDialog d;
    d.Title = "VEXO - ProfileViewer : save marker";
    d.Filter = "VEXO-ProfileViewer (*.txt)|*.txt";
    if (!d.Execute()) return;
    V.SaveMarker(d.FileName);
}

// First and Last are indexes from 0, both included. With five series "all" gives 0 to 4 and "3"
// gives 2 to 2; unreadable text becomes 0, is clamped to 1 and so means the first series. A single
// series is taken without asking, and an empty chart returns false, as does a cancelled dialog.
bool tProfWindow::AskSeriesRange(const std::string& Prompt, int& First, int& Last) {
    const int n = V.Chart1->SeriesCount();
    First = 0;
    Last = n - 1;
    if (n <= 1) return n == 1;
    std::string answer = "all";
    if (!InputQuery("Profile viewer", Prompt, answer)) return false;
    if (LowerCaseAscii(Trim(answer)) == "all") return true;
    First = Last = std::clamp(IntOrZero(answer), 1, n) - 1;
    return true;
}

void tProfWindow::Edit_CopyDataClick() {
    int first = 0, last = 0;
    // On false the clipboard is left alone, so a cancelled dialog doesn't replace what is on it.
    if (!AskSeriesRange("Enter series number (e.g. \"1\" or \"all\")", first, last)) return;
    Clipboard().SetAsText(CopyDataText(*V.Chart1, V.Names, first, last));
}

void tProfWindow::Edit_Copy_YValuesClick(int Tag) {
    int first = 0, last = 0;
    if (!AskSeriesRange("Enter series number (e.g. \"1\")", first, last)) return;
    // Tag 1 writes the values as a column, the menu's other tag as a row.
    Clipboard().SetAsText(CopyYValuesText(*V.Chart1, first, last, Tag == 1));
}

void tProfWindow::Util_SaveColorsClick() {
    TSaveDialog d;
    d.FileName = "LineColors.txt";
    if (!d.Execute()) return;
    if (!WriteFileAtomic(d.FileName, ColorsToText(*V.Chart1)))
        MessageBox("Cannot write \"" + d.FileName + "\"", kBoxTitle, MB_ICONERROR);
}

void tProfWindow::Util_LoadColorsClick() {
    TOpenDialog d;
    d.FileName = "LineColors.txt";
    if (!d.Execute()) return;
    bool ok = false;
    const std::string text = ReadText(d.FileName, ok);
    if (!ok) {
        MessageBox("Cannot open \"" + d.FileName + "\"", kBoxTitle, MB_ICONERROR);
        return;
    }
    // The colours are set in place: a file that gives none changes nothing.
    const bool noText = BytesAreNoText(text);
    // Counts the colours that were set. Bytes that are no text aren't parsed at all and count as
    // 0, with noText passed on so that the check knows the reason.
    const int set = noText ? 0 : ColorsFromText(*V.Chart1, text);
    if (const tStatus st = CheckValuesRead(d.FileName, std::size_t(set), noText); !st) {
        V.LogLines.push_back(st.Text);
        MessageBox(st.Text, kBoxTitle, MB_ICONERROR);
        return;
    }
    V.Chart1->Invalidate();
}

void tProfWindow::Verticaldivider1Click() {
    TOpenDialog d;
    d.Title = "VEXO - Profileviwer - Load Vertical-Dividers";
    d.Filter = "Divider list (*.txt)|*.txt";
    d.FileName = "d:\\chr_hg38.txt";
    if (!d.Execute()) return;
    bool ok = false;
    const std::string text = ReadText(d.FileName, ok);
    if (!ok) {
        MessageBox("Cannot open \"" + d.FileName + "\"", kBoxTitle, MB_ICONERROR);
        return;
    }
    // A list that gives no divider leaves the dividers shown as they were.
    const bool noText = BytesAreNoText(text);
    // Divider_Load works directly on the viewer's overlays, so the copy has to be made before the
    // call.
    tProfileOverlays kept = V.Overlays;
    const int read = noText ? 0 : Divider_Load(V.Overlays, TextLines(text), 1);
    if (const tStatus st = CheckValuesRead(d.FileName, std::size_t(read), noText); !st) {
        V.Overlays = std::move(kept);
        V.LogLines.push_back(st.Text);
        MessageBox(st.Text, kBoxTitle, MB_ICONERROR);
        return;
    }
    V.Chart1->Invalidate();
}

void tProfWindow::Setmarker1Click(int Tag) {
    static const char* prompts[] = {
        "Enter x-line marker (e.g. \"100\" or \"help\")",
        "Enter band (e.g. \"y1=1000;y2=3000;\" or \"help\")",
        "Enter Y-line / divider  (e.g. \"100\" or \"help\")",
        "Enter symbol / marker  (e.g. \"sybol=box;x=1000;y=1000\" or \"help\")",
    };
    // Tag - 1 indexes the prompts, so anything outside 1..4 must be stopped here.
    if (Tag < 1 || Tag > 4) return;
    // The preset belongs to the kind of marker and is offered as the text to edit.
    std::string answer = MarkerPreset(Tag);
    if (!InputQuery("VEXO - Profile viewer", prompts[Tag - 1], answer)) return;
    V.SetMarker(Tag, answer);
}

void tProfWindow::Clearmarker1Click() {
    std::string answer = "all";
    if (!InputQuery("Clear marker", "Marker (e.g. \"all\" or \"bad,hdic\")", answer)) return;
    ClearMarkers(V.Overlays, answer);
    V.Chart1->Invalidate();
}

void tProfWindow::Reset1Click() {
    // The stacked charts are drawn through the panel, so after their zoom is reset it is the panel
    // that must be repainted.
    if (V.Stack.Stacked) {
        V.Stack.ResetZoom();
        StackPanel.Invalidate();
    } else {
        V.Chart1->ResetZoom();
    }
}

void tProfWindow::CommonYscale1Click() {
    if (V.MultiChartNum() < 2) return;
    TdInput_2Parameter d(&V);
    d.aCaption = "VEXO - Profile-viewer - Set common y-scale";
    d.aLabel1 = "Min";
    d.aLabel2 = "Max";
    d.aText1 = "auto";
    d.aText2 = "auto";
    d.ShowModal();
    // The two texts are passed on unread, so "auto" as well as a number gets to DoCommonYscale as
    // typed.
    if (d.aResult == 0) V.Stack.DoCommonYscale(d.aText1, d.aText2);
}

// Brings this window in line with V.Stack and can be called whether stacking has begun, ended or
// only changed its charts.
void tProfWindow::StackChanged() {
    Multichart->Checked = V.Stack.Stacked;
    StackPanel.Visible = V.Stack.Stacked;
    StackTimer.SetEnabled(V.Stack.Stacked);
    // Forgets a press that is still held, as its index could now belong to a different chart or to
    // none.
    StackMouse_ = -1;
    if (V.Stack.Stacked) {
        // The scale links hold indexes, so they are made anew each time the set of charts may have
        // changed.
        LinkStackedCharts();
        for (auto& ch : V.Stack.Charts) {
            ch->LeftAxis.GridVisible = ch->BottomAxis.GridVisible = false;
            ch->Legend.Visible = V.ShowLegend;
        }
    }
    StackPanel.Invalidate();
    V.Chart1->Invalidate();
}

void tProfWindow::FormResize() {
    // The panel's resize event ends here too; without a stack there is nothing to lay out.
    if (!V.Stack.Stacked) return;
    V.Stack.Resize(StackPanel.Width, StackPanel.Height);
    StackPanel.Invalidate();
}

void tProfWindow::PaintStack() {
    TCanvas& cv = StackPanel.Canvas();
    TBitmap image;
    for (auto& ch : V.Stack.Charts) {
        // The width is set before the image is taken, so a chart is drawn at the panel's present
        // width even if no resize came first.
        if (ch->Width != StackPanel.Width) ch->Width = StackPanel.Width;
        // A chart without height has no picture to draw and is left out.
        if (ch->Height <= 0) continue;
        ch->GetImage(image);
        cv.Draw(0, ch->Top, image);
    }
}

// Makes the stacked charts move together: a zoom, its undo or a scroll in one hands that chart's
// index to ApplyScales. The handler captures the index and not the chart, so it holds only as long
// as the order of the stack does.
void tProfWindow::LinkStackedCharts() {
    for (int i = 0; i < V.MultiChartNum(); ++i) {
        TChart& ch = *V.Stack.Charts[ix(i)];
        auto follow = [this, i](TChart&) { V.Stack.ApplyScales(i); };
        ch.OnZoom = follow;
        ch.OnUndoZoom = follow;
        ch.OnScroll = follow;
    }
}

}  // namespace lw
