// TBrindle_ScatterPlot: the two-channel scatter plot window. Its data store
// is tScatterPlotData (viewers/ScatData.h) and its picture is painted by
// viewers/ScatPaint.h; this unit holds the window side: start values, the
// INI settings, showing, closing and resizing, the stay-on-top toggle, the
// command message 40000 and the normalisation menu (the runs themselves are
// viewers/ScatNorm.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/bcHint.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/canvas/Printers.h"
#include "viewers/ScatData.h"
#include "viewers/ScatPaint.h"

namespace lw {

class TdSelectControls;
struct tNormReport;
struct tScatNormResult;

class TBrindle_ScatterPlot : public TForm, public tScatterPlotData {
public:
    explicit TBrindle_ScatterPlot(TComponent* AOwner);
    ~TBrindle_ScatterPlot() override;

    TStatusBar StatusBar1;
    TScrollBar ScrollBar1;  // horizontal
    TScrollBar ScrollBar2;  // vertical
    TSpeedButton Pin;
    TSpeedButton TB_ZoomIn;
    TSpeedButton TB_ZoomOut;
    TSpeedButton ToolButton1;
    TSpeedButton ToolButton2;
    TSpeedButton ToolButton3;
    TSpeedButton ToolButton4;
    int PinImageIndex = 7;

    TMainMenu MainMenu1;
    TMenuItem Normalisation_;
    TMenuItem Compute_Compensate;
    TMenuItem Compensate_Selectspots;  // "&Select spots" under "&Compensate"
    TMenuItem Compute_Selectspots;
    TMenuItem Compute_Rescale;
    TMenuItem Compute_ViewHistory;
    TMenuItem Compensate_QuantileIntensity;
    TMenuItem Compute_Statistics;
    TMenuItem CompensateVolume;
    TMenuItem CompensateMeanRatioCentering;
    TMenuItem CompensateMedianRatioCentering;
    TMenuItem CompensateRegression;
    TMenuItem Compensate_ControlIntensity;
    TMenuItem Globalvariancenormalisation1;
    TMenuItem Updatetable;
    TMenuItem View_;
    TMenuItem View_Cluster;
    TMenuItem View_Cluster_View;
    TMenuItem View_Lines;
    TMenuItem View_Lines_Regulation;
    TMenuItem View_Lines_Regression;
    TMenuItem View_Lines_FoldRatio;
    TMenuItem View_Lines_SDev;
    TMenuItem View_NormLines;
    TMenuItem View_GeneNames;
    TMenuItem View_GeneNames_ViewNames;
    TMenuItem View_GeneNames_UseGroupColor;
    TMenuItem View_Scaling;
    TMenuItem Scaling_XLog;
    TMenuItem Scaling_YLog;
    TMenuItem Scaling_Symmetric;
    TMenuItem View_RIP;
    TMenuItem Preferences_;
    TMenuItem Preferences_ViewFileNames;
    TMenuItem Help_;
    TMenuItem Help_Last;
    TPopupMenu POM_Format;
    TPopupMenu POM_Axes;
    TMenuItem POM_Axes_ViewFileNames;
    TMenuItem POM_Axes_FullFileNames;
    TMenuItem POM_ShowHint;
    TMenuItem POM_FormatDataSets;
    TMenuItem POM_Axes_ChangeTitle;
    TMenuItem POM_Axes_Histogram;
    TMenuItem View_Spots;
    TMenuItem View_Cluster_Clear;
    TMenuItem Help_Hotkeys;
    // The rest of the menu bar (viewers/ScatMenu.cpp builds it).
    TMenuItem File_{this}, File_Open{this}, File_AppendData{this}, File_Save{this}, File_Save_Ratios{this},
        File_Save_XYData{this}, File_Save_AllData{this}, File_Save_DataComments{this}, File_Save_Fullfeaturelist1{this},
        File_Save_Originalfile{this}, File_PrinterSetup{this}, File_Print{this}, File_Exit{this};
    TMenuItem Edit_{this}, Edit_Paste{this}, Edit_Paste_X{this}, Edit_Paste_Y{this}, Edit_Paste_Comments{this},
        Edit_CopyData{this}, Edit_CopyData_Full{this}, Edit_CopyData_Differential{this}, Edit_CopyData_Ln{this},
        Edit_CopyData_X{this}, Edit_CopyData_Y{this}, Edit_CopyData_XY{this}, Edit_SelectedGenes{this},
        Edit_SaveGenelist1{this}, Edit_ViewGenelist{this}, Edit_CopyGenelist{this}, Edit_Copy{this},
        Edit_AddToDocumentation{this}, Edit_SaveAsJPEG{this}, Edit_Find{this}, Edit_Command{this};
    TMenuItem Compensate_Dialog{this}, Compute_Weighted{this}, Compute_Ratiothresholding{this};
    TMenuItem Transform_{this}, Transform_Log2{this}, Transform_SquareRoot{this}, Transform_CubicRoot{this},
        Transform_RatioRip{this}, Transform_RatioIntensity{this}, Transform_Quantileplot{this},
        Transform_RatioDistribution{this}, Transform_DynamicThresholding{this};
    TMenuItem Window_{this}, Window_New{this};
    TMenuItem Tools_{this}, Tools_Cluster{this}, Tools_Script{this}, Tools_Script_Edit{this}, Tools_Script_Run{this};
    TMenuItem Preferences_Boxsize{this}, Preferences_Markedboxsize{this}, Preferences_Boxpen{this},
        Preferences_Linepen{this}, Preferences_Fontsize{this};
    TMenuItem Help_Help{this}, Help_Info{this};
    TMenuItem POM_FormatAxes{this}, POM_FormatAxes_XLog{this}, POM_FormatAxes_YLog{this},
        POM_FormatAxes_Symmetric{this}, POM_FormatAxes_FontSize{this}, POM_SelectedSpots{this},
        POM_DefineLowQuality{this}, POM_DefineEmpty{this}, POM_Unflag{this}, POM_Axes_FontSize{this};

    // The plot's surface on a screen: it shows the same picture as the
    // window's canvas and takes the mouse in the same coordinates.
    TPaintBox PlotBox;

    // The hint window, owned by the plot.
    TbcHintForm* aHint = nullptr;
    // The shown-spots dialog while it is open; command 10000 reads it.
    TdSelectControls* SpotsDialog = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormResize(TObject* Sender);
    void FormPaint(TObject* Sender);
    void InternalMessage(int code, int arg) override;
    void PinClick(TObject* Sender);
    void Set_LinLog(int x, int y);
    void Paint() override;
    // Repaint; within a run (a script's refresh) the spots' passes poll: a
    // stop leaves the picture to the next paint, which draws it whole.
    void RepaintPolling();

    // Settings of the sections "Scatterplot" and "Grids" (nothing without an
    // INI file name).
    std::string SettingsFile() const;
    void ReadSettings();
    // False when the file could not be written (reported in the log).
    bool WriteSettings();

    // The check marks of the menus that painting reads.
    tScatterPaintOptions PaintOptions() const;

    // Normalisation menu entries without a normalisation routine.
    // False, and nothing changed, when no spot is positive in both channels.
    bool Compute_RescaleClick(TObject* Sender);
    void Compute_ViewHistoryClick(TObject* Sender);
    void UpdatetableClick(TObject* Sender);
    void Compute_SelectspotsClick(TObject* Sender);
    void Compensate_QuantileIntensityClick(TObject* Sender);

    // Normalisation entries (viewers/ScatNorm.h does the work). Each returns
    // false when nothing was normalised (refused, cancelled or reported).
    long double Calc_Stats();
    bool Compensate_Run();
    // A normalisation as a run of its own (toolkit/core/AbortFlag.h), given
    // the plot's log; a refused or stopped one changes nothing and says so.
    tScatNormResult NormalisationRun(const std::function<tScatNormResult(const tNormReport&)>& Run);
    bool Compute_CompensateClick(TObject* Sender);
    bool CompensateVolumeClick(TObject* Sender);
    bool CompensateMeanRatioCenteringClick(TObject* Sender);
    bool CompensateMedianRatioCenteringClick(TObject* Sender);
    bool CompensateRegressionClick(TObject* Sender);
    bool Compensate_ControlIntensityClick(TObject* Sender);
    bool Globalvariancenormalisation1Click(TObject* Sender);
    void Compute_StatisticsClick(TObject* Sender);

    // Files and clipboard. Each reports its failure and returns false.
    // The image of the view (status bar, tool bar and scroll bars hidden).
    void ViewImage(TBitmap& image);
    void Edit_CopyClick(TObject* Sender);
    // Writes only to the named file; an empty name writes nothing.
    bool SaveAsJPEGClick(const std::string& FN);
    void CopyData(int Mode);
    // Lines that are not numbers are reported in the log.
    void Paste_Data(int Mode);
    bool File_Save_OriginalfileClick(TObject* Sender);
    bool File_Save_Fullfeaturelist(const std::string& FN);
    // The data table entries of File, Save ("&Ratios" F3, "&X/Y data" F1 F2, ...).
    bool SaveDataClick(const std::string& FN, bool F1, bool F2, bool F3);
    bool Edit_SaveGenelist(const std::string& FN);

    // Transforms and tools (viewers/ScatTools.h does the work).
    // Interactive asks before non-positive values become 0 and confirms.
    bool Transform(int Mode, bool Interactive);
    void Transform_RatioDistributionClick(TObject* Sender);
    void Histogram1Click(TObject* Sender);
    void Flag_SpotsClick(int Mode);
    void Compute_RatiothresholdingClick(TObject* Sender);
    void Find1Click(TObject* Sender);
    // "Line pen width": the line width only (BoxPenWidth is the box pen's).
    void Linepenwidth1Click(TObject* Sender);
    void Boxpen1Click(TObject* Sender);
    void Boxsize1Click(TObject* Sender);
    // Program and input file of the external cluster tool (settings).
    std::string ClusterProgram;
    std::string ClusterInputFile;
    void Toools_ClusterClick(TObject* Sender);
    // The window's command line ("simdat", "help").
    void CommandLine();
    // "&Open data file" (Mode 1, replaces) and "&Append data file" (Mode 2):
    // a full feature list, or the X, Y and name columns of a table chosen in
    // the column selector. False when nothing was loaded.
    bool OpenData(int Mode);
    // A copy of this plot in a new window (Source 2, Mode 1), 50 pixels right
    // of and below this one.
    TBrindle_ScatterPlot* Window_NewClick(TObject* Sender);

    // View, preference and help entries.
    void View_SpotsClick(TObject* Sender);
    void ViewClusterClearClick(TObject* Sender);
    // "&S-Dev" and "&Fold Ratio": checking one unchecks the other.
    void View_LinesSDevClick(TObject* Sender);
    void View_LinesFoldRatioClick(TObject* Sender);
    void POM_ShowhintClick(TObject* Sender);
    void Preferences_ViewfilenamesClick(TObject* Sender);
    void MarkedboxsizeClick(TObject* Sender);
    void Preferences_FontsizeClick(TObject* Sender);
    void Changeaxestitle1Click(TObject* Sender);
    void Info1Click(TObject* Sender);
    void Help_HelpClick(TObject* Sender);
    void Help_NewClick(TObject* Sender);
    void Hotkeys1Click(TObject* Sender);
    // "RIP": spots reordered by intensity, the rank axis toggled.
    void RIP1Click(TObject* Sender);
    void POM_FormatdatasetsClick(TObject* Sender);

    // Menu bar entries of viewers/ScatMenu.cpp.
    void BuildMenuBar();
    // Runs the menu entry of a Ctrl (or Ctrl+Alt) key; false for other keys.
    bool MenuKey(WORD Key, TShiftState Shift);
    // The save dialog with the folder and name of data set 1's name, the
    // extension replaced by Ext; "" when cancelled.
    std::string AskSaveName(const std::string& Ext, const std::string& Filter, const std::string& Title = "");
    void Edit_SaveAsJPEGClick(TObject* Sender);
    void Addviewtodocumentation1Click(TObject* Sender);
    // Pastes the clipboard into the documentation (asking for a document
    // when none is open): "Add view to documentation", the script's
    // "documentation.paste" and command 8000/5.
    void PasteIntoDocumentation();
    void Compute_WeightedClick(TObject* Sender);
    void Transform_RatioRipClick(TObject* Sender);
    void Transform_RatioIntensityClick(TObject* Sender);
    void Transform_QuantileplotClick(TObject* Sender);
    void Transform_DynamicdataThresholdingClick(TObject* Sender);
    void Tools_Script_RunClick(TObject* Sender);
    void File_PrintClick(TObject* Sender);
    void File_PrinterSetupClick(TObject* Sender);
    TPrintScale PrintScale = poPrintToFit;
    // The ratio view that "&Ratio Distribution" opened last (owned by the plot).
    class TBrindle_RatioView* RatioView = nullptr;
    // Notices to the imaging host when no table program opened the plot.
    void Notify(int code, int arg) override;
    // Sends 4003, 4012 for every marked spot and 4021 after a tool marked spots.
    void NotifyMarked();
    // Lays the plot square out in a surface of w x h pixels, fully visible.
    void LayoutSurface(int w, int h);
    // On a screen: sizes the window so that its surface is square.
    void SquareTheSurface();

    // Files: the open entries and the gene list to the log and clipboard.
    bool OpenFullFeatureList(const std::string& FN);
    class tLoadBusy;
    void Edit_ViewGenelistClick(TObject* Sender);
    void Edit_CopyGenelistClick(TObject* Sender);

    // Scripts: set SN (0..5) of the script store, line by line.
    void Script_Run(int SN);
    // Opens the script editor on set 1, modally, with the plot as opener.
    void Tools_Script_EditClick(TObject* Sender);

    // Mouse and keys (viewers/ScatMouse.h does the mapping and selection).
    // BandShape is the drag shape the left Shift key toggles.
    bool BandShape = false;
    bool LeftHeld = false;
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

protected:
    void RequestRepaint() override { Invalidate(); }

    // Zoom (F7, F8) and scrolling; the bars follow a zoom.
    void TB_ZoomInClick(TObject* Sender);
    void TB_ZoomOutClick(TObject* Sender);
    void XScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void YScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void ApplyScrollBars(const tScatterScrollPlacement& b);
    void DrawDragOutline(TCanvas& C) const;
    bool SurfaceOnScreen() const { return SurfaceOnScreen_; }

private:
    bool SurfaceOnScreen_ = false;
    bool SizingSurface_ = false;
    // A paint of the plot under way: one asked for meanwhile (by the events
    // its poll let through) waits for the next round.
    bool Painting_ = false;
    bool PollingPaint_ = false;  // the plot's own repaint within a run: its passes poll
    // Paints the plot on C, its spots' passes polling when Poll is set (a
    // stopped paint is asked again, and the next one draws it whole); true
    // when it was painted whole.
    bool PaintOn(TCanvas& C, int ClientW, bool Poll);
    // Squaring the surface: asked for at the next round of messages; the
    // window size last asked for and when, and the least size the screen
    // shows the window at (learnt when it kept the window larger than asked).
    bool SquarePending_ = false;
    int AskedWidth_ = 0, AskedHeight_ = 0;
    std::int64_t AskedAt_ = 0;
    int LeastWidth_ = 0, LeastHeight_ = 0;
    // The last press on the plot's surface: a double click there presses
    // again at that point.
    int PressX_ = 0, PressY_ = 0;
    TShiftState PressShift_ = 0;
    // The constructor's steps, in the order it takes them.
    void SetUpWindow();
    void BuildNormalisationMenu();
    void BuildViewMenu();
    void BuildPreferencesHelpAndPopups();
    void HookMenuHandlers();
    void SetUpPlotBox();
    void HookComputeHandlers();
    void HookWindowEvents();
};

}  // namespace lw
