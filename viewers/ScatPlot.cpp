/*
 * Runs the scatter plot window: it builds the menus and the drawing surface, passes mouse, keys,
 * menu clicks and numeric messages on to the plotting, loading and normalising functions, and
 * keeps the window's settings in an INI file. The constructor creates the parts and wires their
 * handlers, FormCreate gives the state its starting values, and FormShow reads the stored settings
 * over them. Spot values lie in Data, set 1 for X and set 2 for Y, counted from 1; handlers change
 * them in place and then ask for a paint. Screen painting goes through PaintOn, which puts off a
 * nested paint, while ViewImage draws the same plot on a bitmap. Loads, scripts and normalisations
 * work inside a tWindowRun, and a refused run ends before it touches the data.
 */
#include "viewers/ScatPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/LoadCheck.h"
#include "services/Progress.h"
#include "services/TextHelpers.h"
#include "services/dBusyBar.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "services/uDocu.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Strings.h"
#include "viewers/MacEdit.h"
#include "viewers/RatView.h"
#include "viewers/ScatFiles.h"
#include "viewers/ScatMouse.h"
#include "viewers/ScatNorm.h"
#include "viewers/ScatScript.h"
#include "viewers/ScatTools.h"
#include "viewers/SelCol.h"
#include "viewers/dForm_DS.h"
#include "viewers/dSelCtrl.h"
#include "viewers/dVolComp.h"

namespace lw {

namespace {

// The section names are part of the stored file. ReadSettings and WriteSettings have to use the
// same ones, or values saved earlier are not found again.
constexpr const char* ScatSection = "Scatterplot";
constexpr const char* GridSection = "Grids";

// The settings file keeps switches as these two words. ReadSettings compares with "yes", so any
// other text reads as off.
std::string YesNo(bool b) { return b ? "yes" : "no"; }

// The caption a paint gives the plot; a close that waits for the plot's run
// keeps its " - Stopping ..." until the run has ended.
void PaintCaption(TBrindle_ScatterPlot& P) {
    // Mode 1 is set by Window_NewClick on a copy. The caption is set again at every paint, so a
    // text that is to last has to be chosen here.
    if (!P.CloseDeferred()) P.Caption = P.Mode == 1 ? "Brindlecore - Scatterplot - Copy" : "Brindlecore - Scatterplot";
}

// Switches the mark of one spot, which is bit 0 of its flag word, and leaves the higher bits
// alone. A word of 4 becomes 5 when switched on and 4 again when switched off.
void SetFlagBit0(float& v, bool on) {
    std::uint32_t f = FlagWord(v);
    f = on ? (f | 1u) : (f & ~1u);
    // The word goes back as a number, not as a bit pattern, because the flags share the float
    // arrays of the data sets. A float holds whole numbers exactly up to 2 to the power 24.
    v = float(f);
}

// A spots dialog started from these selections, with the plot's control names.
void SetUpSpotsDialog(TdSelectControls& d, const std::string& Title, const std::array<bool, 33>& Control,
                      const std::array<bool, 33>& Quality, const std::array<bool, 33>& NormalSpots,
                      const std::array<std::string, 17>& ControlName, HWND Parent) {
    d.aTitle = Title;
    d.Control = Control;
    d.Quality = Quality;
    d.NormalSpots = NormalSpots;
    // The arrays count from 1, so slot 0 is not handed over; names exist for the control groups 1
    // to 15.
    for (int i = 1; i <= 15; ++i) d.ControlNames[ix(i)] = ControlName[ix(i)];
    d.ParentHandle = Parent;
    // Compute_CompensateClick, which also hands over the normalisation parameters, sets mode 3
    // instead.
    d.Mode = 1;
}

}  // namespace

// The members are initialised in the order in which the class declares them, whatever the order of
// this list. The body sets captions and handlers only; the plot's own state gets its values in
// FormCreate, so nothing called from here may rely on it.
TBrindle_ScatterPlot::TBrindle_ScatterPlot(TComponent* AOwner)
    : TForm(AOwner),
      StatusBar1(this),
      ScrollBar1(this),
      ScrollBar2(this),
      Pin(this),
      TB_ZoomIn(this),
      TB_ZoomOut(this),
      ToolButton1(this),
      ToolButton2(this),
      ToolButton3(this),
      ToolButton4(this),
      MainMenu1(this),
      Normalisation_(this),
      Compute_Compensate(this),
      Compensate_Selectspots(this),
      Compute_Selectspots(this),
      Compute_Rescale(this),
      Compute_ViewHistory(this),
      Compensate_QuantileIntensity(this),
      Compute_Statistics(this),
      CompensateVolume(this),
      CompensateMeanRatioCentering(this),
      CompensateMedianRatioCentering(this),
      CompensateRegression(this),
      Compensate_ControlIntensity(this),
      Globalvariancenormalisation1(this),
      Updatetable(this),
      View_(this),
      View_Cluster(this),
      View_Cluster_View(this),
      View_Lines(this),
      View_Lines_Regulation(this),
      View_Lines_Regression(this),
      View_Lines_FoldRatio(this),
      View_Lines_SDev(this),
      View_NormLines(this),
      View_GeneNames(this),
      View_GeneNames_ViewNames(this),
      View_GeneNames_UseGroupColor(this),
      View_Scaling(this),
      Scaling_XLog(this),
      Scaling_YLog(this),
      Scaling_Symmetric(this),
      View_RIP(this),
      Preferences_(this),
      Preferences_ViewFileNames(this),
      Help_(this),
      Help_Last(this),
      POM_Format(this),
      POM_Axes(this),
      POM_Axes_ViewFileNames(this),
      POM_Axes_FullFileNames(this),
      POM_ShowHint(this),
      POM_FormatDataSets(this),
      POM_Axes_ChangeTitle(this),
      POM_Axes_Histogram(this),
      View_Spots(this),
      View_Cluster_Clear(this),
      Help_Hotkeys(this),
      PlotBox(this) {
    SetUpWindow();
    BuildNormalisationMenu();
    BuildViewMenu();
    BuildPreferencesHelpAndPopups();
    HookMenuHandlers();
    SetUpPlotBox();
    HookComputeHandlers();
    HookWindowEvents();
    BuildMenuBar();
}

// The caption, the window's style and the tool buttons' hints.
void TBrindle_ScatterPlot::SetUpWindow() {
    Caption = "ScatterPlot";
    FormStyle = fsStayOnTop;
    KeyPreview = true;
    ScrollBar2.Kind = sbVertical;
    // Fits the fsStayOnTop set above: the hint names what the next click will do, and PinClick
    // changes it together with the state.
    Pin.Hint = "Remove window from top";
    TB_ZoomIn.Hint = "Zoom in          F7";
    TB_ZoomOut.Hint = "Zoom out          F8";
    ToolButton1.Hint = "Move data set up in y-Dimension";
    ToolButton2.Hint = "Move data set down in y-Dimension";
    ToolButton3.Hint = "Rotate data set counter-clockwise";
    ToolButton4.Hint = "Rotate data set clockwise";
}

// The Normalisation menu and its Compensate submenu.
void TBrindle_ScatterPlot::BuildNormalisationMenu() {
    Normalisation_.Caption = "&Normalisation";
    Compute_Compensate.Caption = "&Compensate";
    Compensate_Selectspots.Caption = "&Select spots";
    Compute_Selectspots.Caption = "&Select spots";
    Compute_Rescale.Caption = "&Rescale";
    Compute_ViewHistory.Caption = "View process history";
    Compensate_QuantileIntensity.Caption = "Quantile intensity";
    Normalisation_.Add(Compute_Compensate);
    Compute_Compensate.Add(Compensate_Selectspots);
    Compute_Compensate.Add(Compensate_QuantileIntensity);
    Compute_Statistics.Caption = "&Statistics";
    CompensateVolume.Caption = "&Volume";
    CompensateMeanRatioCentering.Caption = "Mean ratio centering";
    CompensateMedianRatioCentering.Caption = "Median ratio centering";
    CompensateRegression.Caption = "&Regression";
    Compensate_ControlIntensity.Caption = "Control intensity";
    Globalvariancenormalisation1.Caption = "Global variance normalisation";
    Compute_Compensate.Add(CompensateVolume);
    Compute_Compensate.Add(CompensateMeanRatioCentering);
    Compute_Compensate.Add(CompensateMedianRatioCentering);
    Compute_Compensate.Add(CompensateRegression);
    Compute_Compensate.Add(Compensate_ControlIntensity);
    Compute_Compensate.Add(Globalvariancenormalisation1);
    Normalisation_.Add(Compute_Statistics);
    Normalisation_.Add(Compute_Selectspots);
    Normalisation_.Add(Compute_Rescale);
    Normalisation_.Add(Compute_ViewHistory);
    Updatetable.Caption = "&Update table";
}

// The View menu and its submenus.
void TBrindle_ScatterPlot::BuildViewMenu() {
    View_.Caption = "&View";
    View_Cluster.Caption = "&Cluster";
    View_Cluster_View.Caption = "&View";
    View_Lines.Caption = "&Lines";
    View_Lines_Regulation.Caption = "&Regulation";
    View_Lines_Regression.Caption = "&Regression";
    View_Lines_FoldRatio.Caption = "&Fold Ratio";
    View_Lines_SDev.Caption = "&S-Dev";
    View_NormLines.Caption = "&Norm lines";
    View_GeneNames.Caption = "&Gene names";
    View_GeneNames_ViewNames.Caption = "View Names";
    View_GeneNames_UseGroupColor.Caption = "Use group color";
    View_Scaling.Caption = "Scaling";
    Scaling_XLog.Caption = "&X-logarithmic";
    Scaling_YLog.Caption = "&Y-logarithmic";
    Scaling_Symmetric.Caption = "Symmetric";
    View_RIP.Caption = "RIP";
    // Entries their handlers tick: each shows its check box also unticked.
    for (TMenuItem* m :
         {&Scaling_XLog, &Scaling_YLog, &Scaling_Symmetric, &View_RIP, &View_Lines_Regulation, &View_Lines_FoldRatio,
          &View_Lines_SDev, &View_Cluster_View, &Preferences_ViewFileNames, &POM_Axes_ViewFileNames, &POM_ShowHint,
          &POM_FormatAxes_XLog, &POM_FormatAxes_YLog, &POM_FormatAxes_Symmetric})
        m->Checkable = true;
    // Entries stand in the order in which they are added. BuildPreferencesHelpAndPopups appends
    // View_Spots and View_Cluster_Clear, so it has to run after this method for them to come last.
    View_.Add(View_Cluster);
    View_Cluster.Add(View_Cluster_View);
    View_.Add(View_Lines);
    View_Lines.Add(View_Lines_Regulation);
    View_Lines.Add(View_Lines_Regression);
    View_Lines_Regression.Add(View_Lines_FoldRatio);
    View_Lines_Regression.Add(View_Lines_SDev);
    View_.Add(View_NormLines);
    View_.Add(View_GeneNames);
    View_GeneNames.Add(View_GeneNames_ViewNames);
    View_GeneNames.Add(View_GeneNames_UseGroupColor);
    View_.Add(View_Scaling);
    View_Scaling.Add(Scaling_XLog);
    View_Scaling.Add(Scaling_YLog);
    View_Scaling.Add(Scaling_Symmetric);
    View_.Add(View_RIP);
}

// The Preferences and Help menus, the Format and Axes pop-up menus, and the
// entries View, Cluster and Help take last.
void TBrindle_ScatterPlot::BuildPreferencesHelpAndPopups() {
    Preferences_.Caption = "&Preferences";
    Preferences_ViewFileNames.Caption = "View file names";
    Preferences_.Add(Preferences_ViewFileNames);
    Help_.Caption = "&Help";
    Help_.Add(Help_Last);
    POM_Axes_ViewFileNames.Caption = "&View file names";
    POM_Axes_FullFileNames.Caption = "Fu&ll file names";

    POM_FormatDataSets.Caption = "Format &data sets";
    POM_Format.Items.Add(POM_FormatDataSets);
    POM_ShowHint.Caption = "Show hint";
    POM_Format.Items.Add(POM_ShowHint);
    POM_Axes_ChangeTitle.Caption = "Change axes title";
    POM_Axes.Items.Add(POM_Axes_ChangeTitle);
    POM_Axes_Histogram.Caption = "&Histogram";
    POM_Axes.Items.Add(POM_Axes_Histogram);
    POM_Axes.Items.Add(POM_Axes_ViewFileNames);
    POM_Axes.Items.Add(POM_Axes_FullFileNames);
    View_Spots.Caption = "&Spots";
    View_.Add(View_Spots);
    View_Cluster_Clear.Caption = "&Clear";
    View_Cluster.Add(View_Cluster_Clear);
    Help_Hotkeys.Caption = "&Hotkeys";
    Help_.Add(Help_Hotkeys);
}

// The handlers of the View, Help and pop-up entries.
void TBrindle_ScatterPlot::HookMenuHandlers() {
    // Menu entries that only switch what painting shows.
    for (TMenuItem* m : {&View_Cluster_View, &View_NormLines, &View_GeneNames_ViewNames, &View_GeneNames_UseGroupColor,
                         &POM_Axes_ViewFileNames, &POM_Axes_FullFileNames}) {
        // The entry flips its own tick. PaintOptions reads the ticks at the next paint, so the
        // handler has nothing to store and merely asks for that paint.
        m->AutoCheck = true;
        m->OnClick = [this](TObject*) { Invalidate(); };
    }
    // S-Dev and Fold Ratio switch each other off, which AutoCheck cannot do, so both have handlers
    // of their own.
    View_Lines_SDev.OnClick = [this](TObject* s) { View_LinesSDevClick(s); };
    View_Lines_FoldRatio.OnClick = [this](TObject* s) { View_LinesFoldRatioClick(s); };
    POM_ShowHint.OnClick = [this](TObject* s) { POM_ShowhintClick(s); };
    Preferences_ViewFileNames.OnClick = [this](TObject* s) { Preferences_ViewfilenamesClick(s); };
    View_Spots.OnClick = [this](TObject* s) { View_SpotsClick(s); };
    View_Cluster_Clear.OnClick = [this](TObject* s) { ViewClusterClearClick(s); };
    Help_Last.OnClick = [this](TObject* s) { Help_NewClick(s); };
    Help_Hotkeys.OnClick = [this](TObject* s) { Hotkeys1Click(s); };
    View_RIP.OnClick = [this](TObject* s) { RIP1Click(s); };
    POM_FormatDataSets.OnClick = [this](TObject* s) { POM_FormatdatasetsClick(s); };
    POM_Axes_ChangeTitle.OnClick = [this](TObject* s) { Changeaxestitle1Click(s); };
    POM_Axes_Histogram.OnClick = [this](TObject* s) { Histogram1Click(s); };
}

// The plot's surface, its scroll bars and its mouse.
void TBrindle_ScatterPlot::SetUpPlotBox() {
    // The surface takes the window's mouse; a double click presses again
    // where the last press was.
    PlotBox.Color = clBtnFace;
    // The screen paints the box in its own paint event, where no events may
    // be let through: only the plot's own repaint within a run polls (see
    // Paint).
    PlotBox.OnPaint = [this](TObject*) {
        PaintCaption(*this);
        // The outline inverts pixels, so it belongs on a finished picture. PaintOn returns false
        // for a paint that was put off or stopped, and then no outline is drawn.
        if (PaintOn(PlotBox.Canvas(), PlotBox.Width, PollingPaint_)) DrawDragOutline(PlotBox.Canvas());
    };
    // A surface sized by anyone but FormResize is laid out by a screen.
    PlotBox.OnResize = [this](TObject*) {
        // FormResize raises SizingSurface_ around its own SetBounds. Without this test that
        // headless sizing would count as a screen's, and SurfaceOnScreen_ would be switched on by
        // mistake.
        if (SizingSurface_) return;
        SurfaceOnScreen_ = true;
        LayoutSurface(PlotBox.Width, PlotBox.Height);
    };
    ScrollBar1.OnScroll = [this](TObject* s, TScrollCode c, int& p) { XScrollBarScroll(s, c, p); };
    ScrollBar2.OnScroll = [this](TObject* s, TScrollCode c, int& p) { YScrollBarScroll(s, c, p); };
    PlotBox.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        // OnDblClick brings neither a position nor the shift keys, so each press leaves them here
        // for it.
        PressX_ = x;
        PressY_ = y;
        PressShift_ = sh;
        FormMouseDown(s, b, sh, x, y);
    };
    PlotBox.OnDblClick = [this](TObject* s) { FormMouseDown(s, mbLeft, PressShift_ | ssDouble, PressX_, PressY_); };
    PlotBox.OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    PlotBox.OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        FormMouseUp(s, b, sh, x, y);
    };
}

// The toggles of the View menu, the Normalisation entries and the pin.
void TBrindle_ScatterPlot::HookComputeHandlers() {
    View_Lines_Regulation.OnClick = [this](TObject*) {
        View_Lines_Regulation.Checked = !View_Lines_Regulation.Checked;
        // The field has to agree with the tick, because FormShow sets the tick from the field; a
        // change to the tick alone would be undone at the next show.
        ViewRegulation = View_Lines_Regulation.Checked;
        Invalidate();
    };
    Scaling_XLog.OnClick = [this](TObject*) {
        // Set_LinLog sets both axes at once, so the axis that was not clicked is passed its
        // present state. With X logarithmic and Y linear, a click here passes 0 and 0.
        Set_LinLog(LinLog[1] ? 0 : 1, LinLog[2] ? 1 : 0);
        Invalidate();
    };
    Scaling_YLog.OnClick = [this](TObject*) {
        Set_LinLog(LinLog[1] ? 1 : 0, LinLog[2] ? 0 : 1);
        Invalidate();
    };
    Scaling_Symmetric.OnClick = [this](TObject*) {
        SymmetricScaling = !SymmetricScaling;
        Scaling_Symmetric.Checked = SymmetricScaling;
        Invalidate();
    };
    Compute_Rescale.OnClick = [this](TObject* s) { Compute_RescaleClick(s); };
    Compute_ViewHistory.OnClick = [this](TObject* s) { Compute_ViewHistoryClick(s); };
    Updatetable.OnClick = [this](TObject* s) { UpdatetableClick(s); };
    Compute_Selectspots.OnClick = [this](TObject* s) { Compute_SelectspotsClick(s); };
    Compensate_QuantileIntensity.OnClick = [this](TObject* s) { Compensate_QuantileIntensityClick(s); };
    Compute_Compensate.OnClick = [this](TObject* s) { Compute_CompensateClick(s); };
    Compute_Statistics.OnClick = [this](TObject* s) { Compute_StatisticsClick(s); };
    CompensateVolume.OnClick = [this](TObject* s) { CompensateVolumeClick(s); };
    CompensateMeanRatioCentering.OnClick = [this](TObject* s) { CompensateMeanRatioCenteringClick(s); };
    CompensateMedianRatioCentering.OnClick = [this](TObject* s) { CompensateMedianRatioCenteringClick(s); };
    CompensateRegression.OnClick = [this](TObject* s) { CompensateRegressionClick(s); };
    Compensate_ControlIntensity.OnClick = [this](TObject* s) { Compensate_ControlIntensityClick(s); };
    Globalvariancenormalisation1.OnClick = [this](TObject* s) { Globalvariancenormalisation1Click(s); };
    Pin.OnClick = [this](TObject* s) { PinClick(s); };
}

// The window's own events and the tool buttons.
void TBrindle_ScatterPlot::HookWindowEvents() {
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    // The same three mouse methods also serve PlotBox, so a press acts alike whether the window or
    // its surface receives it.
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    TB_ZoomIn.OnClick = [this](TObject* s) { TB_ZoomInClick(s); };
    TB_ZoomOut.OnClick = [this](TObject* s) { TB_ZoomOutClick(s); };
    // Going by the buttons' hints, the first number moves the data set and the second rotates it.
    // The one that is not to change is passed as 1, and a step is 5 percent either way.
    ToolButton1.OnClick = [this](TObject*) { AdjustRegressionline(1.05f, 1, true); };
    ToolButton2.OnClick = [this](TObject*) { AdjustRegressionline(0.95f, 1, true); };
    ToolButton3.OnClick = [this](TObject*) { AdjustRegressionline(1, 1.05f, true); };
    ToolButton4.OnClick = [this](TObject*) { AdjustRegressionline(1, 0.95f, true); };
}

TBrindle_ScatterPlot::~TBrindle_ScatterPlot() = default;

// Sets the starting state that the constructor leaves alone. Box sizes, pen widths, font size and
// window bounds are defaults only: when a settings file is named, ReadSettings replaces them at
// the show.
void TBrindle_ScatterPlot::FormCreate(TObject*) {
    LocalIniFileName.clear();
    Calling_Application = 0;
    CalcMode = 2;
    BoxDiameter = 2;
    MBoxDiameter = 3;
    BoxPenWidth = 1;
    LinePenWidth = 1;
    FontSize = 10;
    SymmetricScaling = true;
    ViewRegulation = true;
    AxesName[1] = "I1";
    AxesName[2] = "I2";
    MaxProcessSteps = 50;
    ProcessHistory.fill(std::string());
    // At the start no group serves as a reference for the normalisation (Control, Quality), while
    // every group is shown in the plot (the View arrays).
    for (int g = 1; g <= 32; ++g) {
        Control[ix(g)] = Quality[ix(g)] = false;
        ViewControl[ix(g)] = ViewQuality[ix(g)] = ViewNormalSpots[ix(g)] = true;
    }

    // A new plot resets the preferences that every viewer shares.
    Prefs_ReadIni(Preferences, "test.txt");
    const int blues[5] = {255, 223, 191, 159, 127};
    const int reds[5] = {255, 223, 192, 160, 128};
    // Fills colour slots 3 to 7 with blues and 19 to 23 with reds, each running from bright to
    // dark. For i = 4 slot 7 gets blue 127 and slot 23 gets red 128.
    for (int i = 0; i < 5; ++i) {
        Preferences.Colour[ix(3 + i)] = std::int32_t(RGB(0, 0, blues[i]));
        Preferences.Colour[ix(19 + i)] = std::int32_t(RGB(reds[i], 0, 0));
    }

    NormSEQITWindow = 250;
    Left = 50;
    Top = 50;
    Width = 700;
    Height = 700;
    // Laid out at that size at once, so that a picture taken before the
    // first resize shows the whole plot.
    FormResize(this);
    NeedleSpecificNormalisation = false;
    NormalSpots[1] = true;
    NormalSpots[2] = false;
    Slope = Intercept = SDev = 0;

    MaxDataSets = 48;
    for (auto& d : Data) d.Release();
    for (auto& d : NormLines) d.Release();
    hCommentLocation.clear();
    // The pointers are set to null together with the emptied storage. Other handlers test them for
    // null before they read a name or an offset, so the two must not get out of step.
    CommentLocation = nullptr;
    hComments.clear();
    Comments = nullptr;
    ClusterNumber = 0;
    AddCluster = false;
    Zoom = 1;
    XOff = YOff = 0;
    StatusBar1.Panels.Clear();
    // FormMouseMove writes to the first three panels and shows no spot data at all when there are
    // fewer.
    for (int i = 0; i < 4; ++i) StatusBar1.Panels.Add();
    const int widths[4] = {330, 130, 250, 50};
    for (int i = 0; i < 4; ++i) StatusBar1.Panels[i].Width = widths[i];
    // DrawDragOutline takes a left or top edge of 0 or less as "no rectangle", so -1 stands for no
    // selection.
    SelectionRect = TRect{-1, -1, -1, -1};

    for (int i = 1; i <= 15; ++i) ControlName[ix(i)] = "Control" + std::to_string(i);

    Mode = 0;
    LinLog[1] = LinLog[2] = true;
    // ShownLog tells how the last paint scaled the axes and is set by that paint. Until there has
    // been one it starts equal to what the user has chosen in LinLog.
    ShownLog = LinLog;
    SelectionObject = 0;
    // A plot with source 1 is only hidden by a close. Window_NewClick sets 2 for a copy, which
    // closes for good and keeps the place it was given.
    Source = 1;
    Starting = true;
    Rip[1] = Rip[2] = false;

    Help_Last.Caption = "New 07.04.2005";
    // The hint window belongs to the plot. FormCloseQuery frees it when a copy closes and sets the
    // pointer to null, so every use has to test it first.
    aHint = CreateForm<TbcHintForm>(this);
    OldHint.clear();
    TargetColumn1 = TargetColumn2 = TargetColumn3 = TargetColumn4 = TargetColumn5 = FlagColumn = 0;
    TargetFileName.clear();
    LastNormMethod.clear();

    // The ticks are brought in line with the fields set above, such as ViewRegulation and LinLog.
    // Cluster view and file names have no field of their own: there the tick itself is the state.
    View_Cluster_View.Checked = true;
    View_Lines_Regulation.Checked = true;
    Scaling_XLog.Checked = true;
    Scaling_YLog.Checked = true;
    Preferences_ViewFileNames.Checked = true;
    POM_Axes_ViewFileNames.Checked = true;
}

void TBrindle_ScatterPlot::FormShow(TObject*) {
    // The opener may have changed these fields between creation and show, as Window_NewClick does,
    // so the ticks are taken from them once more.
    View_RIP.Checked = Rip[1];
    Scaling_Symmetric.Checked = SymmetricScaling;
    View_Lines_Regulation.Checked = ViewRegulation;
    // A copy (Window > New) keeps the place its opener gave it.
    const int left = Left, top = Top;
    if (!SettingsFile().empty()) ReadSettings();
    if (Source == 2) {
        Left = left;
        Top = top;
    }
}

std::string TBrindle_ScatterPlot::SettingsFile() const {
    // Reading and writing both ask here, so they meet the same file. A local file goes before the
    // documentation's; when both names are empty, settings are neither read nor written.
    return LocalIniFileName.empty() ? DocuIniFileName : LocalIniFileName;
}

// Every key is read with a default of its own, so a file that lacks some keys, or a new one, still
// gives a usable window.
void TBrindle_ScatterPlot::ReadSettings() {
    TIniFile ini(SettingsFile());
    int x = 0, y = 0, w = 0, h = 0;
    ParseWindowPos(ini.ReadString(ScatSection, "Window position", "10,10"), x, y);
    ParseWindowSize(ini.ReadString(ScatSection, "Window size", "640,480"), w, h);
    // A stored size is raised to at least 200 by 200 pixels: 150,90 opens as 200 by 200, so a bad
    // entry cannot leave a window too small to use.
    SetBounds(x, y, std::max(w, 200), std::max(h, 200));
    // A stored "yes" switches a control group on, but a "no" does not switch one off, so a group
    // chosen before the show stays chosen.
    for (int n = 1; n <= 15; ++n)
        if (ini.ReadString(ScatSection, "Regression with control " + std::to_string(n), "no") == "yes")
            Control[ix(n)] = true;
    BoxDiameter = ini.ReadInteger(ScatSection, "Spot box diameter", 2);
    MBoxDiameter = ini.ReadInteger(ScatSection, "Group spot box diameter", 3);
    BoxPenWidth = ini.ReadInteger(ScatSection, "Pen width for boxes", 1);
    LinePenWidth = ini.ReadInteger(ScatSection, "Pen width for lines", 1);
    FontSize = ini.ReadInteger(ScatSection, "Size of font", 10);
    const bool names = LowerCaseAscii(ini.ReadString(ScatSection, "View file names", "yes")) == "yes";
    // One stored value feeds both menu entries. PaintOptions and WriteSettings look at the one in
    // the axes pop-up.
    Preferences_ViewFileNames.Checked = names;
    POM_Axes_ViewFileNames.Checked = names;

    RatioThresholding_WindowSize = ini.ReadInteger(GridSection, "RatioThresholding WindowSize", 100);
    double t = 1;
    // A text that is not a number falls back to 1. The line below drops the sign, so a stored -2.5
    // reads as 2.5.
    if (!TextToNumber(ini.ReadString(GridSection, "RatioThresholding Threshold", "1"), t)) t = 1;
    RatioThresholding_Threshold = float(std::fabs(t));
    NormSEQITWindow = ini.ReadInteger(GridSection, "Sequental iterative WindowSize", 250);
    NormMethod = ini.ReadInteger(GridSection, "Normalisation method", 104);
}

// Returns true also when no settings file is named, since there is nothing to save then. False
// means that UpdateFile failed; the log then names the file.
bool TBrindle_ScatterPlot::WriteSettings() {
    const std::string file = SettingsFile();
    if (file.empty()) return true;
    TIniFile ini(file);
    std::string pair;
    FormatPair(Left, Top, pair);
    ini.WriteString(ScatSection, "Window position", pair);
    FormatPair(Width, Height, pair);
    ini.WriteString(ScatSection, "Window size", pair);
    ini.WriteString(ScatSection, "Regression with all spots", YesNo(Compensate_Selectspots.Checked));
    for (int n = 1; n <= 15; ++n)
        ini.WriteString(ScatSection, "Regression with control " + std::to_string(n), YesNo(Control[ix(n)]));
    ini.WriteInteger(ScatSection, "Spot box diameter", BoxDiameter);
    ini.WriteInteger(ScatSection, "Group spot box diameter", MBoxDiameter);
    ini.WriteInteger(ScatSection, "Pen width for boxes", BoxPenWidth);
    ini.WriteInteger(ScatSection, "Pen width for lines", LinePenWidth);
    ini.WriteString(ScatSection, "View file names", YesNo(POM_Axes_ViewFileNames.Checked));
    ini.WriteInteger(GridSection, "RatioThresholding WindowSize", RatioThresholding_WindowSize);
    char buf[64];
    // Two decimals are kept, so a threshold of 1.234 comes back as 1.23 in the next session. The
    // padding to seven places puts blanks before the number, which the reader has to accept.
    std::snprintf(buf, sizeof buf, "%7.2f", double(RatioThresholding_Threshold));
    ini.WriteString(GridSection, "RatioThresholding Threshold", buf);
    // The size is stored without its sign: -250 is written as 250.
    ini.WriteInteger(GridSection, "Sequental iterative WindowSize", std::abs(NormSEQITWindow));
    ini.WriteInteger(GridSection, "Normalisation method", NormMethod);
    if (ini.UpdateFile()) return true;
    Log_Line("Cannot write the scatter plot settings to " + file);
    return false;
}

// Runs at every request to close. The data sets and names are given up even if the window is only
// hidden afterwards, so a plot shown again needs its data sent or loaded anew. Source decides at
// the end whether the window hides or really closes.
void TBrindle_ScatterPlot::FormCloseQuery(TObject*, bool& CanClose) {
    for (int s = 1; s <= 48; ++s) {
        Data[ix(s)].Release();
        NormLines[ix(s)].Release();
    }
    hComments.clear();
    // Clearing a vector keeps its memory reserved. As a hidden plot may live on for long, the
    // memory is asked back here.
    hComments.shrink_to_fit();
    Comments = nullptr;
    // Written at every close, so that changes after the first one are kept.
    Starting = false;
    WriteSettings();
    // The ratio views this plot opened (and their copies) close with it, as
    // they go with a copy of the plot that is freed: none stays on the
    // screen without the window that owns it.
    for (TForm* f : AllWindows()) {
        auto* v = dynamic_cast<TBrindle_RatioView*>(f);
        if (!v || !v->Visible()) continue;
        // Climbs from the view through its owners until it meets this plot. A view owned by
        // another view is found in this way too, where a look at the direct owner would miss it.
        for (const TComponent* o = v->Owner; o; o = o->Owner)
            if (o == this) {
                v->Close();
                break;
            }
    }
    if (Source == 1) {
        // Refusing the close keeps the window object alive, so it can be shown again later. While
        // hidden it takes no commands, because InternalMessage tests Visible first.
        Hide();
        CanClose = false;
        return;
    }
    CanClose = true;
    if (aHint) {
        // This window will not come back, so its hint goes now. With the pointer at null, a late
        // mouse move skips the hint instead of using a freed window.
        FreeComponent(aHint);
        aHint = nullptr;
    }
}

// Lays the plot out as a square. On a screen the surface's own size decides and LayoutSurface does
// the work; headless, the window itself is made square here.
void TBrindle_ScatterPlot::FormResize(TObject*) {
    // On a screen the layout sizes the plot's surface, and the square
    // follows the surface (LayoutSurface). That holds also before the
    // screen first sizes the surface: squaring the window then (the stored
    // size read at the show) would make it larger at each opening.
    if (SurfaceOnScreen_ || ScreenActive()) {
        LayoutSurface(PlotBox.Width, PlotBox.Height);
        return;
    }
    GraphX1 = 60;
    GraphY1 = 60;
    // The far edge of the square is the mean of the two client sides less 80, and at least 100. A
    // client area of 700 by 600 gives (620 + 520) / 2 = 570, and the window is then asked to be
    // 650 by 650.
    const int b = std::max(((ClientWidth() - 80) + (ClientHeight() - 80)) / 2, 100);
    GraphX2 = b;
    GraphY2 = b;
    // The bounds are set only when the client area differs from the goal. Should SetBounds bring
    // another resize, a square client area yields the same b and the chain ends.
    if (ClientWidth() != b + 80 || ClientHeight() != b + 80) SetBounds(Left, Top, b + 80, b + 80);
    SizingSurface_ = true;
    PlotBox.SetBounds(0, 0, ClientWidth(), ClientHeight());
    SizingSurface_ = false;
    Invalidate();
}

// Fits the plot's square into a surface of w by h pixels. It sets the graph corners at once and
// leaves any change of the window's size to a later callback.
void TBrindle_ScatterPlot::LayoutSurface(int w, int h) {
    GraphX1 = 60;
    GraphY1 = 60;
    // The square with its margins (60 left and top, 80 right and bottom)
    // fits the surface whole.
    const int b = std::max(std::min(w, h) - 80, 100);
    // A surface of 640 by 480 gives 400, so the frame runs from 60 to 400. Below 180 pixels b
    // stays at 100 and the square keeps 40 pixels a side, even if its margins no longer fit.
    GraphX2 = b;
    GraphY2 = b;
    PlotBox.Invalidate();
    Invalidate();
    // The window then takes the size at which the square fills the surface,
    // once the screen has sized the window and its surface alike.
    if (SurfaceOnScreen_ && w != h && !SquarePending_) {
        // One pending request is enough however many resizes arrive meanwhile; SquareTheSurface
        // lowers the mark when it starts.
        SquarePending_ = true;
        // Posted, because this code runs inside a resize event and would otherwise size the window
        // from within it. The window is looked up by its handle when the callback runs, so a plot
        // that has gone by then is simply not found.
        PostCallback([h = Handle()] {
            if (auto* p = dynamic_cast<TBrindle_ScatterPlot*>(FindWindowByHandle(h))) p->SquareTheSurface();
        });
    }
}

// Sizes the window so that its surface becomes square. It also learns from the previous request:
// where the screen kept the window larger than asked, that size becomes the least one for later
// requests.
void TBrindle_ScatterPlot::SquareTheSurface() {
    SquarePending_ = false;
    // A window the screen kept larger than asked just now cannot be smaller
    // (a later size is the user's).
    if (AskedWidth_ > 0 && GetTickCount() - AskedAt_ < 2000) {
        // Example: 300 was asked for and the window is 360 wide within two seconds, so 360 becomes
        // the least width. Without this the plot would go on asking for a width it cannot get.
        if (Width > AskedWidth_) LeastWidth_ = Width;
        if (Height > AskedHeight_) LeastHeight_ = Height;
    }
    // A request is judged once. Were it kept, a size the user sets later could be taken for the
    // screen's answer.
    AskedWidth_ = AskedHeight_ = 0;
    const int w = PlotBox.Width, h = PlotBox.Height;
    // A hidden, maximised or minimised window keeps its size. A surface that is square already
    // ends the sequence of resize and callback here.
    if (!Visible() || WindowState != wsNormal || w <= 0 || h <= 0 || w == h) return;
    // As a resize squares the client area headless: the side is the mean of
    // the two, here of the surface, with the window's bars around it. The
    // window stays no smaller than the screen shows it and fits the desktop.
    const int aroundW = Width - w, aroundH = Height - h;
    // A surface of 700 by 600 gives (620 + 520) / 2 + 80 = 650 as the wanted side.
    int side = std::max(((w - 80) + (h - 80)) / 2, 100) + 80;
    side = std::max({side, LeastWidth_ - aroundW, LeastHeight_ - aroundH});
    side = std::min({side, DesktopWidth() - aroundW, DesktopHeight() - aroundH});
    // The least sizes are applied once more after the desktop limit, so they have the last word
    // and no width is asked for that the screen has refused before.
    const int width = std::max(side + aroundW, LeastWidth_), height = std::max(side + aroundH, LeastHeight_);
    // Leaves before a request is noted, since without a change of size there would be no answer to
    // judge.
    if (width == Width && height == Height) return;
    // Noted before SetBounds, which may bring the resize while it is still working.
    AskedWidth_ = width;
    AskedHeight_ = height;
    AskedAt_ = GetTickCount();
    SetBounds(Left, Top, width, height);
}

// Brings both scroll bars in line with the paint just done. Range and page size are set before the
// position, so that the position is held against the new range.
void TBrindle_ScatterPlot::ApplyScrollBars(const tScatterScrollPlacement& b) {
    // Headless the bars sit where the painting puts them; on a screen the
    // arrangement places them beside the plot.
    if (!SurfaceOnScreen_) {
        ScrollBar1.SetBounds(b.HLeft, b.HTop, b.HWidth, ScrollBar1.Height);
        ScrollBar2.SetBounds(b.VLeft, b.VTop, ScrollBar2.Width, b.VHeight);
    }
    // A maximum of at least 1 leaves the bar a range even when the whole plot is visible. The
    // std::clamp below also needs Max not to be smaller than Min.
    ScrollBar1.Max = std::max(b.HMax, 1);
    ScrollBar2.Max = std::max(b.VMax, 1);
    ScrollBar1.PageSize = std::max(b.HWidth, 0);
    ScrollBar2.PageSize = std::max(b.VHeight, 0);
    // A page step is half the visible length, so 500 visible pixels scroll by 250 and half of the
    // old view stays in sight.
    ScrollBar1.LargeChange = std::max(b.HWidth / 2, 1);
    ScrollBar2.LargeChange = std::max(b.VHeight / 2, 1);
    // Only the bar's position is limited here; XOff and YOff keep their values.
    ScrollBar1.Position = std::clamp(int(std::lround(double(XOff))), ScrollBar1.Min, ScrollBar1.Max);
    ScrollBar2.Position = std::clamp(int(std::lround(double(YOff))), ScrollBar2.Min, ScrollBar2.Max);
}

void TBrindle_ScatterPlot::XScrollBarScroll(TObject*, TScrollCode, int& ScrollPos) {
    XOff = ScrollPos;
    Repaint();
}

void TBrindle_ScatterPlot::YScrollBarScroll(TObject*, TScrollCode, int& ScrollPos) {
    YOff = ScrollPos;
    Repaint();
}

// While a paint of the plot is under way the box is only marked for a later one, so no paint
// starts inside another.
void TBrindle_ScatterPlot::Paint() {
    TForm::Paint();
    // The plot's own repaint within a run (a script's refresh) paints the box
    // here, polling; otherwise the screen paints it at its next round.
    if (PollingPaint_ && !Painting_)
        PlotBox.Repaint();
    else
        PlotBox.Invalidate();
}

void TBrindle_ScatterPlot::RepaintPolling() {
    // Outside a run there is nothing to poll for, so the plain repaint is used.
    if (!RunGoing()) return Repaint();
    // The mark is up only for the length of this Repaint. Left standing, it would make the
    // screen's own paints poll too, and those may not let events through.
    PollingPaint_ = true;
    Repaint();
    PollingPaint_ = false;
}

// Paints the plot on C and returns true when the picture is whole, which tells the caller that it
// may draw the drag outline on it. With Poll set, the paint lets events through and can be stopped
// among its spots.
bool TBrindle_ScatterPlot::PaintOn(TCanvas& C, int ClientW, bool Poll) {
    // A polling paint lets events through, and one of them may ask for this paint again. Drawing
    // now would mix two pictures and change the scales under the outer paint, so the request is
    // kept for later.
    if (Painting_) {
        Invalidate();
        PlotBox.Invalidate();
        return false;
    }
    tScatterPaintOptions o = PaintOptions();
    tAbortPoll poll;
    // The function holds poll by reference. Both live in this call, so the options must not be
    // kept beyond it.
    if (Poll) o.Stop = [&poll](std::uint64_t Work) { return poll(Work); };
    Painting_ = true;
    const tScatterScrollPlacement bars = ScatterPlot_Paint(*this, o, C, ClientW);
    Painting_ = false;
    // The scales are complete even when the spots were cut short, so the scroll bars can be set in
    // either case.
    ApplyScrollBars(bars);
    if (!bars.Stopped) return true;
    // Left part drawn: the next paint, after the run, draws it whole.
    Invalidate();
    PlotBox.Invalidate();
    return false;
}

// Copies the ticks and colours that painting needs, so that the painter does not have to know the
// window's menus. Stop stays empty, so a paint with these options runs whole unless the caller
// sets it, as PaintOn does.
tScatterPaintOptions TBrindle_ScatterPlot::PaintOptions() const {
    tScatterPaintOptions o;
    o.ViewFileNames = POM_Axes_ViewFileNames.Checked;
    o.FullFileNames = POM_Axes_FullFileNames.Checked;
    o.ViewNormLines = View_NormLines.Checked;
    o.ViewCluster = View_Cluster_View.Checked;
    o.ViewNames = View_GeneNames_ViewNames.Checked;
    o.UseGroupColor = View_GeneNames_UseGroupColor.Checked;
    o.FoldRatio = View_Lines_FoldRatio.Checked;
    o.SDevLines = View_Lines_SDev.Checked;
    o.VScrollVisible = ScrollBar2.Visible;
    o.WindowColor = Color;
    o.FaceColor = clBtnFace;
    return o;
}

void TBrindle_ScatterPlot::FormPaint(TObject*) {
    PaintCaption(*this);
    if (PaintOn(Canvas(), ClientWidth(), PollingPaint_)) DrawDragOutline(Canvas());
}

// The rubber band of a drag in progress, drawn by inverting the pixels: the
// rectangle from the press point to the mouse, or the band's quadrilateral
// with sides at 45 degrees.
void TBrindle_ScatterPlot::DrawDragOutline(TCanvas& C) const {
    const TRect& r = SelectionRect;
    // There is no outline without the left button held, with the rectangle at its "none" value, or
    // while the mouse still stands on the press point.
    if (!LeftHeld || r.Left <= 0 || r.Top <= 0 || (r.Right == r.Left && r.Bottom == r.Top)) return;
    const TPen pen = C.Pen;
    C.Pen.Color = clBlack;
    C.Pen.Width = 1;
    C.Pen.Style = psSolid;
    C.Pen.Mode = pmNot;
    const int l = r.Left, t = r.Top, x = r.Right, y = r.Bottom;
    if (SelectionObject == 1) {
        // The press point and the mouse are opposite corners of the band. A press at 10,20 with
        // the mouse at 50,40 gives o = -10 and the corners 10,20 then 40,50 then 50,40 then 20,10,
        // so each side runs at 45 degrees.
        const int o = int(std::lround((y + l - t - x) / 2.0));
        C.Polyline({TPoint{l, t}, TPoint{x + o, y - o}, TPoint{x, y}, TPoint{l - o, t + o}, TPoint{l, t}});
    } else {
        C.Polyline({TPoint{l, t}, TPoint{x, t}, TPoint{x, y}, TPoint{l, y}, TPoint{l, t}});
    }
    // Puts the canvas pen back as it was; otherwise later lines on this canvas would invert pixels
    // as well.
    C.Pen = pen;
}

void TBrindle_ScatterPlot::TB_ZoomInClick(TObject*) {
    ScatterZoomIn(*this);
    // The new offset can lie beyond the old range, so the maximum is raised before the position is
    // set. The repaint then gives the bars their exact range through ApplyScrollBars.
    ScrollBar1.Max = std::max(ScrollBar1.Max, int(std::lround(double(XOff))));
    ScrollBar2.Max = std::max(ScrollBar2.Max, int(std::lround(double(YOff))));
    ScrollBar1.Position = int(std::lround(double(XOff)));
    ScrollBar2.Position = int(std::lround(double(YOff)));
    Repaint();
}

void TBrindle_ScatterPlot::TB_ZoomOutClick(TObject*) {
    // Zoom 1 is the starting size and the smallest one; from there the button does nothing.
    if (Zoom <= 1) return;
    ScatterZoomOut(*this);
    ScrollBar1.Position = int(std::lround(double(XOff)));
    ScrollBar2.Position = int(std::lround(double(YOff)));
    Repaint();
}

// 1 stands for a logarithmic axis, any other number for a linear one. Fields and ticks change
// together here; the caller asks for the paint.
void TBrindle_ScatterPlot::Set_LinLog(int x, int y) {
    LinLog[1] = x == 1;
    LinLog[2] = y == 1;
    Scaling_XLog.Checked = LinLog[1];
    Scaling_YLog.Checked = LinLog[2];
}

void TBrindle_ScatterPlot::PinClick(TObject*) {
    const bool onTop = ToggleStayOnTop();
    PinImageIndex = onTop ? 7 : 6;
    Pin.Hint = onTop ? "Click, to remove window from top" : "Click, to put window on top";
}

// The entry for numeric commands from scripts, dialogs and other programs; unknown codes do
// nothing. Data arrives as a sequence: 1010 makes room and resets the counters, 1011 and 1012
// append one X or Y value each, and 1020 finds the ranges and asks for a paint. Clusters are
// opened and closed with 1001 and filled with 1000.
void TBrindle_ScatterPlot::InternalMessage(int code, int arg) {
    // A plot closing (a script's close waits for the script's end) is as a
    // hidden one: the script's later lines do nothing.
    if (!Visible() || CloseDeferred()) return;
    const int n = Data[1].DP;
    switch (code) {
        case 0:
            // Argument 0 paints before the command returns, polling if a run is going; argument 1
            // only asks for a paint later.
            if (arg == 0) RepaintPolling();
            if (arg == 1) Invalidate();
            break;
        case 199: Close(); break;
        case 201: SaveAsJPEGClick(ScriptFileName); break;
        case 202: Edit_CopyClick(this); break;
        case 203: CopyData(3); break;
        case 210: Paste_Data(1); break;
        case 211: Paste_Data(2); break;
        case 5000:
            // 11..15 run sets 1..5; -1 (the editor's Run) runs set 1; 102
            // (the editor's Step) runs the one line the editor put in
            // ScriptFileName.
            if (arg >= 11 && arg <= 15) {
                Script_Run(arg - 10);
            } else if (arg == -1) {
                Script_Run(1);
            } else if (arg == 102) {
                // The line is copied first, so that the running command keeps its text even if
                // ScriptFileName changes meanwhile.
                const std::string line = ScriptFileName;
                ScatterPlot_RunCommand(Handle(), Handle(), ScriptStore[1], line);
            }
            break;
        case 100:
            if (arg == 100) Compensate_Run();
            break;
        case 8000:
            if (arg == 5) PasteIntoDocumentation();
            break;
        case 1000:
            if (arg == 0) {
                // Argument 0 clears the mark of every spot and a spot number sets the mark of that
                // one. The flags may have room for fewer spots than the plot holds, so both limits
                // are tested.
                for (int s = 1; s <= std::min(n, Data[0].Room()); ++s) SetFlagBit0(Data[0].Values[s], false);
            } else if (arg >= 1 && arg <= n && arg <= Data[0].Room()) {
                SetFlagBit0(Data[0].Values[arg], true);
                if (AddCluster && ClusterNumber >= 1) {
                    // While a cluster is open, a marked spot also joins it. Nothing looks for the
                    // spot among the members, so one sent twice is entered twice.
                    tSpotCluster& C = Cluster[ix(ClusterNumber)];
                    // A cluster has room for 200 members; more are refused.
                    if (C.Count < ClusterMembers) C.Members[ix(++C.Count)] = arg;
                }
            }
            break;
        case 1001:
            if (arg == 0) {
                AddCluster = false;
            } else if (arg == 1) {
                AddCluster = true;
                // Slots count from 1. Once all of them are in use the number stays at the last
                // one, whose cluster is emptied on the next line and filled again.
                ClusterNumber = std::min(ClusterNumber + 1, ClusterSlots);
                Cluster[ix(ClusterNumber)] = tSpotCluster{};
            } else if (arg == 2 && ClusterNumber >= 1) {
                tSpotCluster& C = Cluster[ix(ClusterNumber)];
                if (C.Count > 0) {
                    // The name travels by clipboard, so the sender has to place it there before it
                    // sends 1001 with argument 2.
                    C.Name = Clipboard().AsText();
                    long double sx = 0, sy = 0;
                    int k = 0;
                    for (int m = 1; m <= C.Count; ++m) {
                        const int s = C.Members[ix(m)];
                        // A member that is no longer a valid spot is left out. The mean is divided
                        // by k, the number of members really added, and not by the cluster's
                        // count.
                        if (s < 1 || s > n || s > Data[2].Room()) continue;
                        sx += Data[1].Values[s];
                        sy += Data[2].Values[s];
                        ++k;
                    }
                    // Without a usable member there is nothing to divide by, and the means stay as
                    // they were.
                    if (k > 0) {
                        C.MeanX = sx / k;
                        C.MeanY = sy / k;
                    }
                }
                AddCluster = false;
            }
            break;
        case 1010:
            // The count comes from another program: bounded by the most spots a plot holds.
            AllocData(std::clamp(arg, 0, MaxSpotNames));
            // The room stays allocated; only the counters of the flags, X and Y go back to 0, so
            // the values that follow fill the sets from the beginning.
            for (int s = 0; s <= 2; ++s) {
                Data[ix(s)].DP = 0;
                Data[ix(s)].Max = 0;
            }
            break;
        case 1011:
        case 1012: {
            // Values beyond the allocated room are refused.
            tScatterDataSet& D = Data[code == 1011 ? 1 : 2];
            // The count is raised before it is used as an index, so the first value lands in slot
            // 1. Values sent this way are whole numbers, as the argument is an int.
            if (D.Allocated && D.DP < D.Room()) D.Values[++D.DP] = float(arg);
            break;
        }
        case 1020:
            for (int s = 1; s <= 2; ++s) {
                tScatterDataSet& D = Data[ix(s)];
                // The limits start the wrong way round, so the first value between them replaces
                // both. A set without values keeps them as they are.
                D.Max = -1e9f;
                D.Min = 1e9f;
                for (int i = 1; i <= std::min(D.DP, D.Room()); ++i) {
                    D.Max = std::max(D.Max, D.Values[i]);
                    D.Min = std::min(D.Min, D.Values[i]);
                }
            }
            Invalidate();
            break;
        case 1100:
            // The number names the group and its sign says show or hide: 103 shows control group
            // 3, -103 hides it and 202 shows quality group 2. 99 shows everything and 0 hides
            // everything. No paint is asked for here; code 0 does that.
            if (arg == 0 || arg == 99) {
                ViewControl.fill(arg == 99);
                ViewQuality.fill(arg == 99);
                ViewNormalSpots.fill(arg == 99);
            } else if (std::abs(arg) == 1) {
                ViewNormalSpots[1] = arg > 0;
            } else if (std::abs(arg) >= 101 && std::abs(arg) <= 116) {
                ViewControl[ix(std::abs(arg) - 100)] = arg > 0;
            } else if (std::abs(arg) >= 201 && std::abs(arg) <= 205) {
                ViewQuality[ix(std::abs(arg) - 200)] = arg > 0;
            }
            break;
        case 1110:
            if (arg == 0) {
                View_Lines_FoldRatio.Checked = false;
                View_Lines_SDev.Checked = false;
            } else if (arg == 1) {
                View_Lines_FoldRatio.Checked = true;
            } else if (arg == 2) {
                View_Lines_SDev.Checked = true;
            } else if (arg == 10 || arg == 11) {
                View_Lines_Regulation.Checked = arg == 11;
                ViewRegulation = arg == 11;
            }
            break;
        case 10000:
            // Only the shown-spots dialog, while it is open, is read.
            if (arg == 1 && SpotsDialog) {
                // The dialog is still open at this point: its Apply puts the selection into the
                // plot without closing it.
                ViewNormalSpots = SpotsDialog->NormalSpots;
                ViewControl = SpotsDialog->Control;
                ViewQuality = SpotsDialog->Quality;
                Repaint();
            }
            break;
        default: break;
    }
}

// Divides both channels by the smallest positive value found, so that this value becomes 1. The
// spots 200/50 and 100/400 have the smallest values 100 and 50; divided by 50 they become 4/1 and
// 2/8. Returns false, with nothing changed, when no spot is positive in both channels.
bool TBrindle_ScatterPlot::Compute_RescaleClick(TObject*) {
    const int n = std::min(Data[1].DP, Data[2].Room());
    float mx = 1e9f, my = 1e9f;
    bool any = false;
    for (int i = 1; i <= n; ++i) {
        const float x = Data[1].Values[i], y = Data[2].Values[i];
        if (x > 0 && y > 0) {
            mx = std::min(mx, x);
            my = std::min(my, y);
            any = true;
        }
    }
    // Without a spot positive in both channels there is nothing to rescale by.
    if (!any) {
        Log_Line("Rescale: no spot has both channels positive; nothing changed.");
        return false;
    }
    // One divisor serves both channels, because two different ones would change the ratios between
    // them.
    const float d = std::min(mx, my);
    for (int i = 1; i <= n; ++i) {
        // Spots that were left out of the search are divided as well, so all of them stay on the
        // same scale.
        Data[1].Values[i] /= d;
        Data[2].Values[i] /= d;
    }
    // Whatever was worked out from the old values is renewed before the next paint. The history is
    // passed on last, when the data is in its final state.
    RescaleData();
    Calc_Stats();
    Recalc_Cluster();
    Invalidate();
    UpdatetableClick(this);
    return true;
}

void TBrindle_ScatterPlot::Compute_ViewHistoryClick(TObject*) {
    Log_Clear();
    Log_Line("Normalisation history :");
    Log_Line("=======================");
    Log_Line("");
    Log_Line("Brindlecore V1.0, from 01.07.2002");
    Log_Line("");
    Log_Line("X-Data : " + AxesName[1] + " : " + Data[1].Name);
    Log_Line("Y-Data : " + AxesName[2] + " : " + Data[2].Name);
    // The step limit is a setting, so it is also held to the size of the array; slot 0 is not
    // read.
    for (int i = 1; i <= std::min(MaxProcessSteps, HistorySlots - 1); ++i) {
        const std::string& e = ProcessHistory[ix(i)];
        // An entry is listed up to and including its first semicolon: "A;B;C" shows as "A;". One
        // without a semicolon is not listed.
        const auto semi = e.find(';');
        if (semi != std::string::npos) Log_Line(e.substr(0, semi + 1));
    }
}

// Joins the non-empty history entries, one to a line, and then tells the window behind Tiffs about
// it.
void TBrindle_ScatterPlot::UpdatetableClick(TObject*) {
    TheProcessHistory.clear();
    for (int i = 1; i <= std::min(MaxProcessSteps, HistorySlots - 1); ++i)
        if (!ProcessHistory[ix(i)].empty()) TheProcessHistory += ProcessHistory[ix(i)] + "\n";
    // SendMessage returns only after the receiver has dealt with the message, so the history text
    // must be complete before it is sent. Plots with another Calling_Application value send
    // nothing.
    if (Calling_Application == 0) SendMessage(Tiffs.Handle, LW_COMMAND_MESSAGE, 4000, 1);
}

void TBrindle_ScatterPlot::Compute_SelectspotsClick(TObject*) {
    TdSelectControls d(this);
    SetUpSpotsDialog(d, "Brindlecore - Select Spots to use for compensation", Control, Quality, NormalSpots,
                     ControlName, Handle());
    // The reference spots are taken on OK only: Apply would tell the plot to
    // read a shown-spots dialog, which is not open here.
    d.ApplyAllowed = false;
    d.ShowModal();
    // Only result 0 takes the choices over; with any other the reference spots stay as they were.
    if (d.aResult == 0) {
        Control = d.Control;
        Quality = d.Quality;
        NormalSpots = d.NormalSpots;
    }
}

void TBrindle_ScatterPlot::Compensate_QuantileIntensityClick(TObject*) {
    MessageBox("Not implemented yet", "Brindlecore", MB_OK);
}

}  // namespace lw

namespace lw {

void TBrindle_ScatterPlot::ViewImage(TBitmap& image) {
    // The view is drawn at the window's size, laid out as the window lays
    // itself out, on white without status bar, tool bar and scroll bars,
    // whatever a screen shows at the moment; what the screen's mouse mapping
    // reads is restored afterwards.
    const int gx1 = GraphX1, gy1 = GraphY1, gx2 = GraphX2, gy2 = GraphY2;
    const tScatterScales scales = Scales;
    const std::array<bool, 3> shown = ShownLog;
    // This has to remain the formula of the headless part of FormResize; otherwise a saved picture
    // and the window would differ in size.
    const int b = std::max(((ClientWidth() - 80) + (ClientHeight() - 80)) / 2, 100);
    GraphX1 = GraphY1 = 60;
    GraphX2 = GraphY2 = b;
    const bool vs = ScrollBar2.Visible;
    // PaintOptions asks whether this bar is visible, so it has to be hidden before the options are
    // taken. It is put back after the paint.
    ScrollBar2.Visible = false;
    tScatterPaintOptions o = PaintOptions();
    o.WindowColor = clWhite;
    o.FaceColor = clWhite;
    image.SetSize(b + 80, b + 80);
    TCanvas& c = image.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = clWhite;
    c.FillRect(TRect{0, 0, b + 80, b + 80});
    // Called directly rather than through PaintOn, so this paint does not poll, is always whole
    // and leaves the window's scroll bars where they are.
    ScatterPlot_Paint(*this, o, c, b + 80);
    ScrollBar2.Visible = vs;
    GraphX1 = gx1;
    GraphY1 = gy1;
    GraphX2 = gx2;
    GraphY2 = gy2;
    Scales = scales;
    ShownLog = shown;
}

void TBrindle_ScatterPlot::Edit_CopyClick(TObject*) {
    TBitmap image;
    ViewImage(image);
    Clipboard().Clear();
    Clipboard().SetBitmap(image);
}

bool TBrindle_ScatterPlot::SaveAsJPEGClick(const std::string& FN) {
    if (FN.empty()) return false;
    TBitmap image;
    ViewImage(image);
    if (const tStatus saved = SaveJPEGFile(image, FN, 75); !saved) {
        MessageBox("Could not save " + FN + "\n" + saved.Text, "Brindlecore - Scatterplot", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TBrindle_ScatterPlot::CopyData(int Mode) { Clipboard().SetAsText(CopyDataText(*this, Mode)); }

void TBrindle_ScatterPlot::Paste_Data(int Mode) {
    std::vector<int> rejected;
    const std::string text = Clipboard().AsText();
    // A paste of values that holds none changes nothing.
    if (Mode == 1 || Mode == 2)
        if (const tStatus st = CheckValuesRead(kPastedSource, PastedValues(text)); !st) {
            MessageBox(st.Text, "Brindlecore - Scatterplot", MB_OK | MB_ICONERROR);
            return;
        }
    PasteData(*this, text, Mode, &rejected);
    if (rejected.empty()) return;
    std::string lines;
    // At most 20 line numbers are listed. With 25 rejected lines the log names the first 20 and
    // ends in ", ...", while the count before them still says 25.
    for (std::size_t i = 0; i < rejected.size() && i < 20; ++i) lines += (i ? ", " : "") + std::to_string(rejected[i]);
    if (rejected.size() > 20) lines += ", ...";
    Log_Line("Paste: " + std::to_string(rejected.size()) + " line(s) are not numbers and were kept missing: " + lines);
}

bool TBrindle_ScatterPlot::File_Save_OriginalfileClick(TObject*) {
    const tStatus r = WriteBackTarget(*this);
    MessageBox(r.Text, TargetFileName.empty() ? "Brindlecore - Sactterplot" : "Brindlecore - Scatterplot",
               MB_OK | (r.Ok() ? MB_ICONINFORMATION : MB_ICONERROR));
    return r.Ok();
}

bool TBrindle_ScatterPlot::File_Save_Fullfeaturelist(const std::string& Name) {
    // A name handed in, as by a script, skips the question. An empty answer ends the save with
    // false and without a message; the two save methods below work the same way.
    const std::string FN = Name.empty() ? AskSaveName(".txt", "Tab separated text file (*.txt)|*.txt") : Name;
    if (FN.empty()) return false;
    const tStatus r = SaveFullFeatureList(*this, FN);
    MessageBox(r.Ok() ? "Done." : r.Text, "Brindlecore - Dotplot : Save data", MB_OK | MB_ICONERROR);
    return r.Ok();
}

bool TBrindle_ScatterPlot::SaveDataClick(const std::string& Name, bool F1, bool F2, bool F3) {
    const std::string FN = Name.empty() ? AskSaveName(".txt", "Tab separated text file (*.txt)|*.txt") : Name;
    if (FN.empty()) return false;
    const tStatus r = SaveData(*this, FN, F1, F2, F3);
    if (r.Ok()) {
        MessageBox("Done.", "Scatterplot - Save data", MB_OK);
    } else {
        MessageBox(r.Text, "Brindlecore - Dotplot : Save data", MB_OK | MB_ICONERROR);
    }
    return r.Ok();
}

bool TBrindle_ScatterPlot::Edit_SaveGenelist(const std::string& Name) {
    const std::string FN =
        Name.empty() ? AskSaveName(".glt", "ASCII text (*.glt)|*.glt", "Brindlecore - Save gene list") : Name;
    if (FN.empty()) return false;
    const tStatus r = SaveGeneList(*this, FN);
    if (!r) MessageBox(r.Text, "Brindlecore - Save gene list", MB_OK | MB_ICONERROR);
    return r.Ok();
}

void TBrindle_ScatterPlot::Tools_Script_EditClick(TObject*) {
    TMacroEditor e(this);
    // The editor sends its commands to this handle. InternalMessage receives them as code 5000,
    // with -1 for Run and 102 for Step.
    e.Handle2Parent = Handle();
    e.ShowModal();
}

void TBrindle_ScatterPlot::FormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Stays set until FormMouseUp; the move handler and the outline use it to tell a drag from
    // plain movement.
    if (Button == mbLeft) LeftHeld = true;
    // ScatterMouseDown works out what the press means and changes the plot. What is left here is
    // what needs the window: opening a menu or painting.
    const tScatterPress r = ScatterMouseDown(*this, Button, Shift, (Shift & ssDouble) != 0, X, Y);
    // The menus open where the press was, in the screen's coordinates.
    const TPoint at = ClientToScreen({X, Y});
    if (r == tScatterPress::AxesMenu) {
        POM_Axes.Popup(at.X, at.Y);
    } else if (r == tScatterPress::PlotMenu) {
        POM_Format.Popup(at.X, at.Y);
    } else if (r == tScatterPress::Painted) {
        Repaint();
    }
}

void TBrindle_ScatterPlot::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    ScatterMouseMove(*this, LeftHeld, BandShape, X, Y);
    if (LeftHeld) Invalidate();
    const tScatterSpotInfo info = ScatterSpotInfo(*this, X, Y);
    // Spot 0 means that no spot lies under the mouse. The status bar then keeps the text of the
    // last one, which can still be read after the mouse has moved off.
    if (info.Spot == 0 || StatusBar1.Panels.Count() < 3) return;
    StatusBar1.Panels[0].Text = info.Values;
    StatusBar1.Panels[1].Text = info.Id;
    if (!info.Name.empty()) StatusBar1.Panels[2].Text = info.Name;
    // The hint is shown again only when its text changes, so moving within one spot does not open
    // it over and over. The text is remembered even while hints are switched off.
    if (info.Hint() != OldHint) {
        OldHint = info.Hint();
        if (aHint && POM_ShowHint.Checked) aHint->ShowHint(Left + X, Top + Y, OldHint, 3);
    }
}

void TBrindle_ScatterPlot::FormMouseUp(TObject*, TMouseButton, TShiftState Shift, int, int) {
    // Cleared before the repaint below, so that the outline is not drawn into it again.
    LeftHeld = false;
    if (ScatterMouseUp(*this, Shift) >= 0) Repaint();
}

void TBrindle_ScatterPlot::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    if (Key == VK_SHIFT) {
        // Shift works as a switch: a press changes the form of the selection and the next press
        // changes it back, without the key being held.
        BandShape = !BandShape;
        return;
    }
    // The menus' shortcuts come first; only a key that no entry has taken goes on to the tests
    // below.
    if (MenuKey(Key, Shift)) return;
    // VK_F1 + 6 is F7 and VK_F1 + 7 is F8, as the tool buttons' hints say. With Ctrl or Alt held
    // they do not zoom.
    if (Key == VK_F1 + 6 && !(Shift & (ssCtrl | ssAlt))) return TB_ZoomInClick(this);
    if (Key == VK_F1 + 7 && !(Shift & (ssCtrl | ssAlt))) return TB_ZoomOutClick(this);
    if (Shift & ssCtrl) {
        if (Key == 'Q') return Flag_SpotsClick(1);
        if (Key == 'T') return Compute_RatiothresholdingClick(this);
        if (Key == 'Z') return CommandLine();
        // Runs the compensation with the present settings and without the dialog. The key counts
        // as used even when there are too few spots; Ctrl+N without Shift goes on to ScatterKey.
        if (Key == 'N' && (Shift & ssShift)) {
            if (Data[1].DP > 2) Compensate_Run();
            return;
        }
    }
    ScatterKey(*this, Key, Shift);
}

// Takes the logarithm of the data or another transform chosen by Mode. An interactive call asks
// first if values of zero or below are present, and Cancel returns false before anything has
// changed; a call from a script goes ahead without asking.
bool TBrindle_ScatterPlot::Transform(int Mode, bool Interactive) {
    if (Interactive && HasNonPositive(*this) &&
        MessageBox("Negative / Zero values found !!\nrespective values will be set to 0\nduring log transformation.",
                   "Brindlecore - Log transform", MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
        return false;
    ScatterTransform(*this, Mode);
    if (Interactive) MessageBox("Done.", "Brindlecore - Log transform", MB_OK);
    return true;
}

void TBrindle_ScatterPlot::Transform_RatioDistributionClick(TObject*) {
    // Every run opens a ratio view of its own, owned by the plot.
    RatioView = CreateForm<TBrindle_RatioView>(this);
    RatioView->Show();
    DP2Process = Data[1].DP;
    int skipped = 0;
    // Spots that yield no ratio are left out of the list and counted in skipped, which the message
    // at the end reports.
    const std::vector<float> r = ShownRatios(*this, skipped);
    StreamRatios(RatioView->Handle(), r);
    if (skipped > 0)
        MessageBox(
            std::to_string(skipped) + " data points skipped.\nEither channel_1 or channel_2\nor both = O -> skipped",
            "Brindlecore - Scatterplot", MB_OK | MB_ICONINFORMATION);
}

void TBrindle_ScatterPlot::Histogram1Click(TObject*) { OpenAxisHistogram(*this, TheAxes, this); }

void TBrindle_ScatterPlot::Flag_SpotsClick(int Mode) { Flag_Spots(*this, Mode); }

void TBrindle_ScatterPlot::Compute_RatiothresholdingClick(TObject*) {
    TdProcessParameter d(this);
    d.aTitle = "Ratio Thresholding";
    d.PAramName[3] = "Sliding Window Width";
    d.LongintParam[3] = RatioThresholding_WindowSize;
    d.StringParam[3] = std::to_string(RatioThresholding_WindowSize);
    d.PAramName[4] = "Threshold (xSDev)";
    d.RealPAram[4] = RatioThresholding_Threshold;
    d.Info =
        "Ratio Thresholding\n\nThis options allows to dynamically mark spots, which have a statistically\nsignificant "
        "regulation compared to the neighbouring spots.\n\nTherefore, the spots are sorted according to their "
        "average intensity in both\ncolor channels (RI*GI)\nIn a sliding window with user given size (->Sliding "
        "window width) average\nand standard deviation (SDev) of spot ratios are calculated. Those spots with\na "
        "ratio more then X-SDev (->Threshold) away from the local ratio average are\nmarked.\n\nThe windows slides "
        "across the whole data set. The spot in the center of the\nwindow is marked according to the above "
        "rules.\n\nNB: ~35% of a Gaussion distributed datasets have values larger 1xSDev apart from average\n    ~ "
        "5% have values larger 2xSDev apart from the average.";
    d.ShowModal();
    if (d.Result != 0) return;
    // Taken over only on OK. The values are offered again next time, and WriteSettings stores them
    // when the plot closes.
    RatioThresholding_WindowSize = d.LongintParam[3];
    RatioThresholding_Threshold = float(d.RealPAram[4]);
    {
        // The inner block ends the run before the marks are announced and painted. A refused or
        // unfinished run returns here, so nothing is announced for it.
        const tWindowRun run(*this, "Ratio thresholding");
        if (!run || !Ratio_Thresholding(*this, RatioThresholding_WindowSize, RatioThresholding_Threshold)) return;
    }
    NotifyMarked();
    Invalidate();
}

void TBrindle_ScatterPlot::Find1Click(TObject*) {
    std::string t;
    // Leaves on Cancel and also when the plot holds no names, because the listing below reads
    // Comments directly.
    if (!InputQuery("Brindlecore", "Enter search parameter", t) || !Comments) return;
    Log_Line("");
    Log_Line("");
    Log_Line("Finding genes containing " + t);
    Log_Line("---------------------------------------");
    std::vector<int> found;
    const int n = FindSpots(*this, t, &found);
    for (int s : found) Log_Line(Comments[s].Str());
    Log_Line(std::to_string(n) + " matches found.");
    Invalidate();
}

namespace {
// A whole number typed into an input box; false for Cancel or no number.
bool AskWhole(const std::string& caption, int& value) {
    std::string v = std::to_string(value);
    if (!InputQuery(caption, "Enter new value", v)) return false;
    char* end = nullptr;
    // Reads the leading number only: "12px" gives 12. If no digit was read, end still stands at
    // the start of the text and the caller's value is left alone.
    const long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str()) return false;
    value = int(n);
    return true;
}
}  // namespace

void TBrindle_ScatterPlot::Linepenwidth1Click(TObject*) {
    int v = LinePenWidth;
    if (!AskWhole("Scatterplot : Set line width", v)) return;
    LinePenWidth = v;
    Invalidate();
}

void TBrindle_ScatterPlot::Boxpen1Click(TObject*) {
    int v = BoxPenWidth;
    if (!AskWhole("Scatterplot : Set box pen width", v)) return;
    BoxPenWidth = v;
    // The width also goes into the shared preferences of classes 0 to 30, so other viewers that
    // use them are affected too.
    for (int c = 0; c <= 30; ++c) Preferences.PenSize[ix(c)] = v;
    Invalidate();
}

void TBrindle_ScatterPlot::Boxsize1Click(TObject*) {
    int v = BoxDiameter;
    if (!AskWhole("Scatterplot : Set box diameter", v)) return;
    BoxDiameter = v;
    // As with the pen width, the new size reaches the shared preferences and not just this plot.
    for (int c = 0; c <= 30; ++c) Preferences.MarkerSize[ix(c)] = v;
    Invalidate();
}

void TBrindle_ScatterPlot::Toools_ClusterClick(TObject*) {
    if (ClusterProgram.empty()) return;
    // The data is put on the clipboard before the program is started, so it is there from the
    // program's first moment.
    CopyData(3);
    if (!RunClusterTool(ClusterProgram, ClusterInputFile))
        MessageBox("Could not start the cluster program " + ClusterProgram, "Brindlecore - Scatterplot",
                   MB_OK | MB_ICONERROR);
}

void TBrindle_ScatterPlot::CommandLine() {
    std::string t;
    if (!InputQuery("Scatterplot", "Enter command", t)) return;
    // Lower case makes the commands independent of how they are typed. Unknown ones are ignored
    // without a message.
    t = LowerCaseAscii(t);
    if (t == "simdat") {
        DataSimulator();
    } else if (t == "help") {
        Log_Line("Available commands :");
        Log_Line("--------------------");
        Log_Line("simdat");
    }
}

// A file load as a run (toolkit/core/AbortFlag.h) with the busy window over
// the middle of the plot; Stop, asked at every line, steps its thumb and
// repaints it every 500 lines, and its poll lets the window's events through
// (Esc, a close, which waits for the load; the screen shows the bar as it
// stands) and tells whether the load is to stop.
class TBrindle_ScatterPlot::tLoadBusy {
public:
    explicit tLoadBusy(TBrindle_ScatterPlot& Plot)
        : run_(Plot, "Scatter plot load"), bar_(run_ ? CreateForm<TBusyBar>(&Plot) : nullptr) {
        if (!bar_) return;
        bar_->Position = poOwnerFormCenter;  // over the plot
        bar_->Show();  // on the screen at the load's first line, whose poll lets the events through
    }
    ~tLoadBusy() {
        if (!bar_) return;
        // This body runs before the members are destroyed, so the bar leaves the screen while the
        // run is still on.
        bar_->Hide();
        bar_->Release();
    }
    // Not to be copied: the function from Stop holds the address of this object, and the bar may
    // be released only once.
    tLoadBusy(const tLoadBusy&) = delete;
    tLoadBusy& operator=(const tLoadBusy&) = delete;
    // False when the load was refused (a run is going).
    explicit operator bool() const { return bar_ != nullptr; }
    // A line read costs about a microsecond.
    std::function<bool()> Stop() {
        // The function keeps a pointer to this object, so it must not be called after the object
        // has gone. Both loaders use it within the block that holds the object.
        return [this] {
            if (++lines_ % 500 == 0) {
                bar_->DoBusy();
                bar_->Repaint();
            }
            return poll_(1000);
        };
    }

private:
    // Has to be declared before bar_, because members are initialised in this order and bar_ is
    // made only if the run was granted.
    const tWindowRun run_;
    TBusyBar* bar_;
    tAbortPoll poll_;
    long long lines_ = 0;
};

bool TBrindle_ScatterPlot::OpenFullFeatureList(const std::string& FN) {
    tStatus r;
    {
        // The block ends the run and removes the busy bar before a message box can open. A load
        // the user stopped is only noted in the log, while a failed one is reported in a box.
        tLoadBusy busy(*this);
        if (!busy) return false;
        r = LoadFullFeatureList(*this, FN, busy.Stop());
    }
    if (r == tStatusCode::Aborted)
        Log_Line(r.Text);
    else if (!r)
        MessageBox(r.Text, "Brindlecore", MB_OK);
    Invalidate();
    return r.Ok();
}

void TBrindle_ScatterPlot::Edit_ViewGenelistClick(TObject*) {
    // Writes one line for each selected spot. A spot beyond the room for names gives an empty
    // line, so nothing is read past the end of the names.
    for (int s = 1; s <= Data[1].DP; ++s)
        if (IsSelected(*this, s)) Log_Line(s <= NameRoom() ? Comments[s].Str() : std::string());
}

void TBrindle_ScatterPlot::Edit_CopyGenelistClick(TObject*) { Clipboard().SetAsText(GeneListClipText(*this)); }

void TBrindle_ScatterPlot::Script_Run(int SN) {
    if (SN < 0 || SN >= isize(ScriptStore)) return;
    // The plot's run: a close of the plot meanwhile stops the script and
    // waits for it. Started by the script editor's Run, it is an inner run
    // of the editor's, whose close stops it too.
    {
        // The inner block limits the run to the script itself, so that the plot takes the focus
        // back only after the run has ended.
        const tWindowRun run(*this, "Scatter plot script");
        if (!run) return;
        // The plot itself pastes its view into the documentation (8000/5).
        ScatterScript_Run(Handle(), Handle(), ScriptStore[ix(SN)]);
    }
    SetFocus();
}

// ---- Normalisation entries --------------------------------------------------

namespace {

// The normalisation functions report through this object and need not know the log window.
tNormReport LogReport() {
    tNormReport r;
    r.Log = [](const std::string& s) { Log_Line(s); };
    return r;
}

}  // namespace

long double TBrindle_ScatterPlot::Calc_Stats() { return ScatCalcStats(*this); }

// The common frame of the normalisations: it starts the run, hands Run a report that writes to the
// log, and logs the reason if the work was stopped. Callers look at Stopped first, since a refused
// run comes back as a stopped one.
tScatNormResult TBrindle_ScatterPlot::NormalisationRun(const std::function<tScatNormResult(const tNormReport&)>& Run) {
    // An Esc pressed before is forgotten; a close of the plot meanwhile
    // waits for the run, whichever window started it (a script's command).
    const tWindowRun run(*this, "Normalisation");
    if (!run) {
        tScatNormResult refused;
        // The text stays empty, so a refusal passes through the callers as a stop without a line
        // in the log from here.
        refused.Stopped = true;
        return refused;
    }
    const tNormReport rep = LogReport();
    tScatNormResult r = Run(rep);
    if (r.Stopped && !r.Text.empty()) Log_Line(r.Text);
    return r;
}

bool TBrindle_ScatterPlot::Compensate_Run() {
    const tScatNormResult r = NormalisationRun([&](const tNormReport&) {
        // The progress window lives as long as this inner function, so it has gone before a
        // message box opens below. Its own report is used in place of the one handed in.
        const tNormProgressWindow progress([](const std::string& s) { Log_Line(s); });  // "Normalizing"
        return ScatCompensateRun(*this, progress.Report());
    });
    if (r.Stopped) return false;
    if (r.SlopeRefused) {
        MessageBox(r.Text, "Brindlecore - Scatterplot", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (!r.Text.empty()) Log_Line(r.Text);
    // The history is sent on even when the values did not change; the result tells the caller
    // whether they did.
    UpdatetableClick(this);
    return r.Changed;
}

bool TBrindle_ScatterPlot::Compute_CompensateClick(TObject*) {
    TdSelectControls d(this);
    d.aTitle = "Brindlecore - Set compensation parameters";
    d.Control = Control;
    d.Quality = Quality;
    d.NormalSpots = NormalSpots;
    for (int i = 1; i <= 15; ++i) d.ControlNames[ix(i)] = ControlName[ix(i)];
    d.NeedleSpecificNormalisation = NeedleSpecificNormalisation;
    d.NormMethod = NormMethod;
    d.NormFrameNumber = NormFrameNumber;
    d.NormSEQITWindow = NormSEQITWindow;
    d.NormFrameOverlap = NormFrameOverlap;
    d.ParentHandle = Handle();
    d.Mode = 3;
    d.ApplyAllowed = false;
    d.ShowModal();
    if (d.aResult != 0) return false;
    // Everything is taken over together and only on OK, so Cancel leaves the earlier setup whole.
    // The settings are kept even if there are too few spots to run with.
    Control = d.Control;
    Quality = d.Quality;
    NormalSpots = d.NormalSpots;
    NeedleSpecificNormalisation = d.NeedleSpecificNormalisation;
    NormMethod = d.NormMethod;
    NormFrameNumber = d.NormFrameNumber;
    NormSEQITWindow = d.NormSEQITWindow;
    NormFrameOverlap = d.NormFrameOverlap;
    if (Data[1].DP > 1) return Compensate_Run();
    return false;
}

bool TBrindle_ScatterPlot::CompensateVolumeClick(TObject*) {
    // Renews Vol1 and Vol2 first, because the dialog offers them as the present volumes.
    Calc_Stats();
    TdVolumeCompensation d(this);
    d.V1O = float(Vol1);
    d.V2O = float(Vol2);
    // Both targets start at the larger volume, so the suggestion raises the weaker channel:
    // volumes of 800 and 1000 offer 1000 for both.
    d.V1N = d.V2N = float(std::max(Vol1, Vol2));
    d.ShowModal();
    // This dialog reports Cancel as -1, while the handlers of the other dialogs go on only with a
    // result of 0.
    if (d.aResult == -1) return false;
    const tScatNormResult r =
        NormalisationRun([&](const tNormReport& rep) { return ScatCompensateVolume(*this, d.V1N, d.V2N, &rep); });
    if (r.Stopped) return false;
    if (!r.Text.empty()) Log_Line(r.Text);
    if (r.Changed) UpdatetableClick(this);
    return r.Changed;
}

// The number handed to ScatRatioCentering picks the centre: 2 for the mean here, 3 for the median
// in the next handler.
bool TBrindle_ScatterPlot::CompensateMeanRatioCenteringClick(TObject*) {
    const tScatNormResult r =
        NormalisationRun([&](const tNormReport& rep) { return ScatRatioCentering(*this, 2, &rep); });
    if (r.Stopped) return false;
    UpdatetableClick(this);
    return r.Changed;
}

bool TBrindle_ScatterPlot::CompensateMedianRatioCenteringClick(TObject*) {
    const tScatNormResult r =
        NormalisationRun([&](const tNormReport& rep) { return ScatRatioCentering(*this, 3, &rep); });
    if (r.Stopped) return false;
    UpdatetableClick(this);
    return r.Changed;
}

bool TBrindle_ScatterPlot::CompensateRegressionClick(TObject*) {
    const tScatNormResult r = NormalisationRun([&](const tNormReport& rep) { return ScatRegression(*this, &rep); });
    if (r.Stopped) return false;
    if (r.SlopeRefused) {
        MessageBox(r.Text, "Brindlecore - Scatterplot", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    Compute_RescaleClick(this);
    // Compute_RescaleClick leaves before this step when no spot is positive in both channels; here
    // it is done in either case.
    RescaleData();
    UpdatetableClick(this);
    Invalidate();
    return r.Changed;
}

bool TBrindle_ScatterPlot::Compensate_ControlIntensityClick(TObject*) {
    TdProcessParameter d(this);
    d.aTitle = "Brindlecore - Set normalisation parameter";
    d.PAramName[1] = "List of control groups (e.g.\"1,2,3\")";
    d.StringParam[1] = "1";
    d.PAramName[3] = "Set fix control intensity";
    d.RealPAram[3] = 1000;
    d.Info =
        "Control intensity normalisation\n\nSimple intensity normalisation to \"control\" spots.\nIdea: Intensities "
        "between slides should be comparable. \nWell defined common reliable intensity is supplied by identical "
        "controls.\nSet contorl's intensity to an arbitray fix value (e.g. 1000) and recalculate\nall spot "
        "intensities relative to these controls.\nMainly useful to equalibrate intensity values between single "
        "color hybs.\n\nParameter:\nList of control groups: Spot groups as defined in grid.\n     E.g. in each "
        "subrid you have 4 IDENTICAL control spots.\n     Define alls these spots as Group1 => supply \"1\"\n     "
        "E.g. in each grid you have 2 control spots for two different genes\n     Define Group1 for control Gene1 "
        "and Group2 for control Gene2 => supply \"1,2\"\n     (or define all controls as Group1)\nFix control "
        "intensity: The value to which controls will be set.\n     Any arbitrary number (defaul=1000)";
    d.ShowModal();
    if (d.Result != 0) return false;
    // Controls set to a value that is not a positive number would zero every spot.
    if (!d.ParamIsNumber[3] || !(d.RealPAram[3] > 0)) {
        // The test asks for "not greater than 0" rather than "0 or less", so a value that is not a
        // number (NaN) is refused too.
        Log_Line("Control intensity: the fix control intensity must be a positive number; nothing changed.");
        return false;
    }
    NormalisationRun(
        [&](const tNormReport&) { return ScatControlIntensity(*this, d.StringParam[1], float(d.RealPAram[3])); });
    UpdatetableClick(this);
    Invalidate();
    return true;
}

bool TBrindle_ScatterPlot::Globalvariancenormalisation1Click(TObject*) {
    return NormalisationRun([&](const tNormReport& rep) { return ScatGlobalVariance(*this, &rep); }).Changed;
}

void TBrindle_ScatterPlot::Compute_StatisticsClick(TObject*) {
    const std::string t = ScatStatisticsText(*this);
    Invalidate();
    MessageBox(t, "Brindlecore", MB_OK);
}

}  // namespace lw

// ---- Opening data, new window, view and help entries -----------------------

namespace lw {

bool TBrindle_ScatterPlot::OpenData(int Mode) {
    TOpenDialog od(this);
    od.Filter = "Tab separated text (*.txt)|*.txt|Brindlecore full feature list (*.txt)|*.txt";
    od.FilterIndex = 1;
    if (!od.Execute()) return false;
    // A full feature list is loaded without asking for columns. The first filter is a plain table,
    // for which the user picks the X, Y and name columns below.
    if (od.FilterIndex == 2) {
        const bool ok = OpenFullFeatureList(od.FileName);
        Repaint();
        return ok;
    }
    if (!SelCol_FileReadable(od.FileName, "Brindlecore - Scatterplot")) return false;
    TdSelCol sel(this);
    const int preset[3] = {2, 3, 4};
    const char* names[3] = {"X", "Y", "Name"};
    for (int i = 1; i <= 3; ++i) {
        sel.Selection[ix(i)] = WORD(preset[i - 1]);
        sel.SelectionName[ix(i)] = names[i - 1];
    }
    sel.SelNum = 3;
    sel.FIleName = od.FileName;
    sel.ShowModal();
    // Column 0 means that none was chosen. X and Y are needed, while the name column may be left
    // out.
    if (sel.aResult != 0 || sel.Selection[1] == 0 || sel.Selection[2] == 0) return false;
    tStatus loaded;
    {
        tLoadBusy busy(*this);
        if (!busy) return false;
        loaded =
            LoadData(*this, od.FileName, 1, sel.Selection[1], sel.Selection[2], sel.Selection[3], Mode, busy.Stop());
    }
    // A stop by the user needs no message box; the log line is enough. The block above has already
    // ended the run and taken the busy bar away.
    if (loaded == tStatusCode::Aborted) {
        Log_Line(loaded.Text);
        return false;
    }
    if (!loaded) {
        MessageBox(loaded.Text, "Brindlecore - Scatterplot", MB_OK | MB_ICONERROR);
        return false;
    }
    Caption = "Scatterplot - " + od.FileName;
    Repaint();
    return true;
}

// Opens a second plot with its own copy of the values, names, selections and scaling, so that
// later changes to one do not reach the other. The data goes in before the window is shown, and
// the size and place are set first.
TBrindle_ScatterPlot* TBrindle_ScatterPlot::Window_NewClick(TObject*) {
    auto* w = CreateForm<TBrindle_ScatterPlot>(nullptr);
    w->Mode = 1;
    // Its size, and 50 pixels right of and below this one as the place it
    // asks for: the screen's placement rule keeps it there when that spot is
    // free and on the screen, and moves it on otherwise.
    w->Width = Width;
    w->Height = Height;
    w->Left = Left + 50;
    w->Top = Top + 50;
    const int n = Data[1].DP;
    // Every slot is copied to the spot count of set 1, each read only to its
    // own length; the rest of the copy is zero.
    for (int s = 0; s <= 3; ++s) {
        const tScatterDataSet& D = Data[ix(s)];
        // One element more than there are spots, since spots count from 1; element 0 stays zero.
        std::vector<float> v(ix(n + 1), 0.0f);
        for (int i = 1; i <= std::min(n, D.Allocated ? D.DP : 0); ++i) v[ix(i)] = D.Values[i];
        pSingleArray p = v.data();
        // A set without storage is passed on too, as n zeros under the name "Flags", so the copy
        // has the sets 0 to 3 at full length.
        w->GetData(p, n, s, D.Allocated ? D.Name : std::string("Flags"));
    }
    if (CommentLocation) {
        std::vector<std::int32_t> off(ix(n + 1), 0);
        // Offsets beyond the room of the source are not read; their entries stay 0.
        for (int i = 1; i <= std::min(n, OffsetRoom()); ++i) off[ix(i)] = CommentLocation[i];
        pHistogram p = off.data();
        w->GetCommentLocation(p, n);
    }
    for (int i = 1; i <= 15; ++i) w->GetControlName(ControlName[ix(i)], i);
    // The room for names has to exist before the names are sent one by one below. Empty names are
    // not sent.
    w->AllocComments(n);
    for (int i = 1; i <= std::min(n, NameRoom()); ++i)
        if (!Comments[i].Str().empty()) w->GetSpotNames(Comments[i].Str(), i);
    w->ViewNormalSpots = ViewNormalSpots;
    w->ViewControl = ViewControl;
    w->ViewQuality = ViewQuality;
    w->Cluster = Cluster;
    w->Set_LinLog(LinLog[1] ? 1 : 0, LinLog[2] ? 1 : 0);
    w->Rip[1] = Rip[1];
    w->Rip[2] = Rip[2];
    w->ViewRegulation = ViewRegulation;
    w->AxesName[1] = AxesName[1];
    w->AxesName[2] = AxesName[2];
    w->SymmetricScaling = SymmetricScaling;
    w->SubGridNumber = SubGridNumber;
    // Has to be set before Show, because FormShow looks at it to keep the place given above, and a
    // close later frees the copy instead of hiding it.
    w->Source = 2;
    w->Show();
    return w;
}

void TBrindle_ScatterPlot::View_SpotsClick(TObject*) {
    TdSelectControls d(this);
    SetUpSpotsDialog(d, "Brindlecore - Select Spots to display in scatterplot", ViewControl, ViewQuality,
                     ViewNormalSpots, ControlName, Handle());
    // Valid only while ShowModal runs: it lets code 10000 read the open dialog when Apply is
    // pressed. It goes back to null afterwards, as the dialog ends with this method.
    SpotsDialog = &d;
    d.ShowModal();
    SpotsDialog = nullptr;
    // OK takes the selection over once more. Any other result changes nothing here, so a selection
    // already shown by Apply remains.
    if (d.aResult == 0) {
        ViewControl = d.Control;
        ViewQuality = d.Quality;
        ViewNormalSpots = d.NormalSpots;
    }
    Invalidate();
}

void TBrindle_ScatterPlot::ViewClusterClearClick(TObject*) {
    // A count of 0 makes a slot empty; names and means are left in place. With the number back at
    // 0, the next cluster takes slot 1 again.
    for (tSpotCluster& c : Cluster) c.Count = 0;
    ClusterNumber = 0;
    Invalidate();
}

void TBrindle_ScatterPlot::View_LinesSDevClick(TObject*) {
    View_Lines_SDev.Checked = !View_Lines_SDev.Checked;
    // Only one of the two kinds of line is shown when chosen from the menu, so ticking this one
    // clears the other. Clearing a tick leaves the other alone, and both may be off.
    if (View_Lines_SDev.Checked) View_Lines_FoldRatio.Checked = false;
    Invalidate();
}

void TBrindle_ScatterPlot::View_LinesFoldRatioClick(TObject*) {
    View_Lines_FoldRatio.Checked = !View_Lines_FoldRatio.Checked;
    if (View_Lines_FoldRatio.Checked) View_Lines_SDev.Checked = false;
    Invalidate();
}

void TBrindle_ScatterPlot::POM_ShowhintClick(TObject*) { POM_ShowHint.Checked = !POM_ShowHint.Checked; }

void TBrindle_ScatterPlot::Preferences_ViewfilenamesClick(TObject*) {
    Preferences_ViewFileNames.Checked = POM_Axes_ViewFileNames.Checked;
    POM_Axes_ViewFileNames.Checked = !POM_Axes_ViewFileNames.Checked;
    Invalidate();
}

void TBrindle_ScatterPlot::MarkedboxsizeClick(TObject*) {
    // AskWhole writes to the field only for a valid number, so Cancel neither changes the size nor
    // causes a paint.
    if (AskWhole("Scatterplot : Set marked box diameter", MBoxDiameter)) Invalidate();
}

void TBrindle_ScatterPlot::Preferences_FontsizeClick(TObject*) {
    if (AskWhole("Scatterplot : Set font size", FontSize)) Invalidate();
}

void TBrindle_ScatterPlot::Changeaxestitle1Click(TObject*) {
    // Only 1 and 2 stand for an axis. The value is used as an index into Data below, where another
    // one would rename a different set.
    if (TheAxes != 1 && TheAxes != 2) return;
    std::string t;
    if (!InputQuery("Scatterplot", "Enter new name for axes", t)) return;
    // The axis title is the data set's name, so the new text also appears in the process history
    // listing.
    Data[ix(TheAxes)].Name = t;
    Invalidate();
}

// The help file, when a setting names one, opens with its own program.
void TBrindle_ScatterPlot::Info1Click(TObject*) {
    if (!HelpFileName.empty()) OpenInBrowser(HelpFileName);
}
void TBrindle_ScatterPlot::Help_HelpClick(TObject*) {
    if (!HelpFileName.empty()) OpenInBrowser(HelpFileName);
}

void TBrindle_ScatterPlot::Help_NewClick(TObject*) {
    Log_Clear();
    static const char* const notes[] = {
        "24.04.2004 Intensity distributions for x/y-axes may be displayed.",
        "",
        "12.01.2004 Ratio distributions are handed to a ratio view.",
        "",
        "03.06.2003 Script commands; script editor.",
        "",
        "15.11.2002 Normalisation history; update of the source table.",
        "",
        "01.07.2002 Ratio and dynamic thresholding.",
        "",
        "24.09.2000 Loading of external tab separated",
        "           text files.",
    };
    for (const char* n : notes) Log_Line(n);
}

void TBrindle_ScatterPlot::Hotkeys1Click(TObject*) {
    MessageBox(
        "Scatterplot hotkeys:\n\nCtrl + C = Copy image of scatterplot window into clipboard.\nCtrl + J = Save "
        "image of scatterplot window as JPeg picture.\n\nCtrl + N = Open Normalisation dialog.\nCtrl + S = Open "
        "show spots dialog.",
        "Brindlecore - Scatterplot", MB_OK);
}

void TBrindle_ScatterPlot::RIP1Click(TObject*) {
    RipIT(1, 1);
    // Each call turns the state over, and the tick follows the field because FormShow sets it from
    // there as well. Rip[2] is off after either change.
    Rip[1] = !Rip[1];
    View_RIP.Checked = Rip[1];
    Rip[2] = false;
    Invalidate();
}

void TBrindle_ScatterPlot::POM_FormatdatasetsClick(TObject*) {
    TFormat_DataSets d(this);
    d.ParentHandle = Handle();
    d.ShowModal();
}

}  // namespace lw
