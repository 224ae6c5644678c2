// The controls of the profile viewer window around Chart1: tool bar, status
// bar, the pages "Chart" (with the tool box) and "Info", the menus and the
// two pop-up menus, and their handlers. Every handler works on the viewer's
// model (its chart, overlays, stacked charts) through the viewer's entry
// points; tests drive them through the controls' user actions
// (MenuItem.Click(), CheckBox.Click(), Chart1->MouseDown/MouseUp, KeyDown).
//
//   TProfileViewer v(nullptr);
//   v.Win->Menu("Utilitites > Demo data")->Click();
//   v.Win->Chart1ClickSeries(2, ssCtrl);   // adds series 3 to the selection
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "profileviewer/dSel_HM_Col.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/chart/Chart.h"

namespace lw {

class TProfileViewer;
struct tProfViewSettings;

// Colour palette 1 of the tool box's 24 colour panels.
extern const std::array<TColor, 24> ProfPalette1;

class tProfWindow {
public:
    explicit tProfWindow(TProfileViewer& Viewer);
    ~tProfWindow();
    tProfWindow(const tProfWindow&) = delete;
    tProfWindow& operator=(const tProfWindow&) = delete;

    TProfileViewer& V;

    // ---- tool bar and status bar ----
    TSpeedButton TB_StayOnTop, TB_Button_3D, TB_Camera, TB_3d_45, TB_3d_135, TB_ToolBox;
    TSpeedButton Prof_1Line, Prof_MLine, Prof_First, Prof_Left, Prof_Right, Prof_Last;
    TEdit Prof_Select;
    // The eight point-removal toggle buttons (tags 1 to 8) and the button
    // that releases them: hidden; they tell an embedding host through
    // message 40000, code 8001, at ParentHandle.
    std::array<std::unique_ptr<TSpeedButton>, 8> TB_Remove;
    TSpeedButton TB_RemoveRelease;
    TStatusBar StatusBar1;

    // ---- pages ----
    TPageControl PageControl1;
    TTabSheet TS_Chart, TS_Info;
    // The stacked charts as the chart panel shows them while stacked (in
    // place of Chart1): each at its Top and Height, the mouse going to the
    // chart under it. The timer repaints the panel when a chart changed.
    TPaintBox StackPanel;
    TTimer StackTimer;
    TMemo Memo;
    TButton Button_MemoCopy, Button_MemoClear, Button_MemoHelp;

    // ---- tool box ----
    TGroupBox Panel_ToolBox;  // the tool box at the right of the chart
    TGroupBox GB_SeriesProps;
    TEdit Edit_Tool_SeriesName;
    TButton Button_DeleteSeries, Button1;  // "Delete series", "Pen color"
    TSpinEdit SE_Tool_SeriesNumber;
    TGroupBox GB_3D;
    TTrackBar TB_OrthoAngle, TB_3DPercent, TB_Elevation, TB_Perspective, TB_Rotation, TB_Tilt;
    TCheckBox CB_Orthogonal;
    TEdit Edit_OrthoAngle, Edit_3DPercent;
    TButton Button_Refresh;
    TGroupBox GB_Titles;
    TEdit Edit_YTitle, Edit_XTitle, Edit_Chart_Title, Edit_Width, Edit_Height;
    TCheckBox CB_ShowGrid, CB_SeriesLegend, CB_LogY, CB_Fit, CheckBox1;
    // Panel_C01..Panel_C24, 1-based.
    TColorPanel& Panel_C(int K) { return *Panels_.at(std::size_t(K - 1)); }

    // ---- menus ----
    TMainMenu MainMenu1;
    TPopupMenu POM_Axis, POM_Chart;
    TMenuItem* Multichart = nullptr;  // "Multi series => Stacked chart"
    TMenuItem* Log10 = nullptr;
    TMenuItem* View_HideChart = nullptr;  // "HIde chart", checked while the chart is hidden
    TMenuItem* Format_YAxis_Grid = nullptr;
    TMenuItem* Format_XAxis_Grid = nullptr;
    TMenuItem* POM_Axis_Grd = nullptr;
    // The menu entry at a path of captions joined by " > " ("&File > Load chart";
    // the pop-ups as "POM_Axis > Scaling"); nullptr when there is none.
    TMenuItem* Menu(const std::string& Path) const;

    // What other tools of the viewer fill in: images (mode 0 clipboard, 1
    // bitmap, 2 metafile; no name: the tool asks), the import of tables and
    // one macro command (the "Help" button and the console).
    std::function<void(const std::string& FN, int Mode)> OnChartSave;
    std::function<void()> OnImport;
    std::function<void(const std::string& Command)> OnMacroStep;

    // ---- life cycle ----
    void FormCreate();
    // The first showing's settings, and what every showing sets.
    void ApplySettings(const tProfViewSettings& S, bool First);
    void StoreSettings(tProfViewSettings& S) const;
    void TB_StayOnTopClick();
    void FormKeyDown(WORD& Key, TShiftState Shift);
    void Button_RefreshClick();
    void TB_ToolBoxClick();
    void TB_CameraClick(TShiftState Shift);
    // Shows or hides the navigation buttons (hidden at creation; no command
    // of the viewer calls it). Prof_Select stays hidden.
    void ProfileNavigation_View(bool View);
    // A point-removal button (tag 1..8) was clicked: it toggles, and code
    // 8001 goes to ParentHandle with tag * 1000 + (ViewSingleSeries div
    // SingleSeriesCount) * 10 + 10, plus 1 when the button is up now.
    void TB_RemoveClick(int Tag);
    // All eight buttons up, and code 8001 for each (the "up" form).
    void TB_RemoveReleaseClick();

    // ---- chart and tool box ----
    void Chart1ClickAxis(TChart& Chart, TChartAxis& Axis, TMouseButton Button, int X, int Y);
    void POM_AxisPopup();
    void Format_YAxis_ScalingClick();
    void Format_XAxis_GridClick();
    void Format_YAxis_GridClick();
    // Series is the 0-based position in Chart1.
    void Chart1ClickSeries(int Series, TShiftState Shift);
    void Chart1ClickLegend(int X, int Y, TShiftState Shift);
    void SE_Tool_SeriesNumberChange();
    void Edit_Tool_SeriesNameChange();
    void Chart1AddSeries();
    void Panel_C01Click(int K);
    void Panel_C06DblClick(int K);
    void Button1Click();
    void Button_DeleteSeriesClick();
    void CB_ShowGridClick();
    void CB_SeriesLegendClick();
    void CB_LogYClick();
    void CheckBox1Click();
    void CB_FitClick();
    // The chart's size as the screen last gave it (its page's size), and
    // whether the window itself is setting the chart's size.
    TPoint PageSize_{0, 0};
    bool sizingChart_ = false;
    void SetChartSize(int W, int H);
    void Edit_WidthChange(int Tag);
    void TB_Button_3DClick();
    void CB_OrthogonalClick();
    void TB_3d_45Click(int Tag);
    void TB_OthoangelChange(int Tag);
    void Tools_Edit_OrthogonalExit(int Tag);
    void Edit_ClearAllSeriesClick();
    void POMChartBackgroundColor1Click();

    // ---- series type, colours, similarity ----
    // The series-type dialog for the series type code Tag; false when cancelled.
    bool Barchart1Click(int Tag);
    void Setindividualbarcolors1Click();
    // Point k of series SID (1-based) flagged in DPList gets Color, counted
    // from the first point.
    void SetIndividualDPColors(int SID, const std::string& DPList, TColor Color);
    void Gradient1Click();
    void SetPalette(int Mode);
    // Tag 0: data as values, 1: data as histograms. The matrix goes to Memo.
    void KolmogorovSmirnovClick(int Tag);

    // ---- files and tools of the menus ----
    void File_LoadChartClick();
    void File_SaveChartClick();
    void Loadmarker1Click();
    void Savemarker1Click();
    void Edit_CopyDataClick();
    void Edit_Copy_YValuesClick(int Tag);
    void Util_SaveColorsClick();
    void Util_LoadColorsClick();
    void Verticaldivider1Click();
    void Setmarker1Click(int Tag);
    void Clearmarker1Click();
    void Reset1Click();
    void CommonYscale1Click();
    // After stacking: zooming or scrolling one stacked chart sets the others.
    void LinkStackedCharts();
    // After the view was stacked or unstacked (menu or macro): the check
    // mark, the panel shown, the charts' links and layout.
    void StackChanged();
    // The chart panel was resized: the stacked charts share its height.
    void FormResize();
    void PaintStack();

private:
    int StackMouse_ = -1;  // the stacked chart a mouse button went down on
    std::vector<std::unique_ptr<TColorPanel>> Panels_;
    std::vector<std::unique_ptr<TMenuItem>> Items_;
    TMenuItem& Add(TMenuItem& Parent, const std::string& Caption, std::function<void()> Handler = {});

public:
    // The memo's line count and last line, and the empty line that ends what
    // a menu command or a drop wrote there after Before.
    struct tMemoEnd {
        int Count = 0;
        std::string Last;
    };
    tMemoEnd MemoEnd() const;
    void EndConsoleLine(const tMemoEnd& Before);

private:
    // The constructor's steps, in the order it takes them.
    void BuildColourPanels();
    void BuildToolBar();
    void BuildNavigation();
    void BuildRemoveButtons();
    void BuildStatusBar();
    void BuildPages();
    void BuildStackPanel();
    void BuildMemoButtons();
    void BuildToolBox();
    void Build3DOptions();
    void BuildTitleEdits();
    void BuildChartOptions();
    void HookChartEvents();
    void BuildMenus();
    void BuildTransformMenu(TMenuItem& Menu);
    // The series choice of the copy entries: first and last 0-based; false on Cancel.
    bool AskSeriesRange(const std::string& Prompt, int& First, int& Last);
    void SetAllPenWidths(int Width);
};

}  // namespace lw
