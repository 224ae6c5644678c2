// The multi channel analyzer window: histograms of up to twenty data sets
// held in its data buffer (viewers/MCAData.h), with loading, pasting,
// copying, channel integration and a median-normalised background analysis.
// The program creates one instance hidden at start-up, which the Data view
// shows and fills; the scatter plot's "&Histogram" makes others.
//
// Painting is a plain function of the window's state onto a canvas
// (MCA_PaintHistogram), so it is tested without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"
#include "viewers/MCAData.h"

namespace lw {

// Geometry of the histogram frame of the panel painted last.
struct tMCAFrame {
    int Left = 0, Right = 0, Top = 0, Bottom = 0, Height = 0, Width = 0;
    float XRes = 0;
};

// One summary of the background analysis.
struct tBoxWhisker {
    std::string Name;
    float Min = 0, Max = 0, Mean = 0, Median = 0, Q25 = 0, Q75 = 0, Q01 = 0, Q99 = 0;
};
struct tBoxWhiskerList {
    std::vector<tBoxWhisker> Entries = std::vector<tBoxWhisker>(1001);  // entries 1..1000
    int Highest = 0;
    float Low = 1e30f, High = -1e30f;
    bool UseMinMax = false;  // widen the range by minimum and maximum instead of 1 % and 99 %
    // Number 0 takes the first entry of 1..999 without a name (none: nothing is
    // added, -1); other numbers are bounded to 1..1000. The entry used.
    int Add(int Number, const tBoxWhisker& Entry);
};

// What the painting reads of the window.
struct tMCAView {
    int Views = 1;        // stacked panels
    int DisplayMode = 1;  // 1 line, 2 columns, 3 bars
    bool ThreeD = false;
    int XTilde = 20, YTilde = 20;
    bool CommonScaling = false;
    bool LogY = false;
};

// Paints the sets of Data onto Canvas (Width x Height) as the window does;
// Frame receives the geometry (XRes: the channel width of the last set).
void MCA_PaintHistogram(TCanvas& Canvas, int Width, int Height, const tMCA_Data& Data, const tMCAView& View,
                        tMCAFrame& Frame);

// The channel ranges of an integration text ("10-20;30-40"): at most 13,
// first channels below 0 taken as 0, ranges with last < first left out.
std::vector<std::pair<int, int>> MCA_IntegrationRanges(const std::string& Text);
// The Info lines of the integration of Ranges over sets 1..LastSet.
std::vector<std::string> MCA_IntegrationLines(const tMCA_Data& Data, const std::vector<std::pair<int, int>>& Ranges);
// The histogram counts as text: a row per channel i holding a count in some
// set, the counts of every set with at least i channels, TAB-joined, CR LF.
std::string MCA_CopyDataText(const tMCA_Data& Data);

class TBrindle_MCA : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TBrindle_MCA(TComponent* AOwner);

    // ---- Fields ----
    int Views = 1;
    int DisplayMode = 1;
    int ShowSets = 1;
    int XTilde = 20, YTilde = 20;
    tMCA_Data MCA_Data;
    float XRes = 0, YRes = 0;
    std::array<short, 21> DSet{};
    tMCAFrame HC;
    std::array<std::string, 11> Regions;  // 1..10, newest first
    tBoxWhiskerList BoxWhiskers;

    // ---- Controls ----
    TSpeedButton ToolButton2{this};  // vertical zoom in
    TSpeedButton ToolButton3{this};  // vertical zoom out
    TLabel Label_Channels{this};     // " Channels:  "
    TSpinEdit SE_Channels{this};     // 3..65,535
    TPageControl PageControl1{this};
    TTabSheet TS_Histogram{this};  // "Histogram"
    TTabSheet TS_Info{this};       // "Info"
    TPaintBox PBox1{this};
    TMemo Memo1{this};
    TButton Button_Clear{this};    // "C&lear"
    TButton Button_CopyAll{this};  // "Cop&y all"
    TStatusBar StatusBar1{this};

    TMainMenu MainMenu1{this};
    TMenuItem File1{this}, File_Open{this}, File_Exit{this};
    TMenuItem Edit1{this}, Edit_CopyView{this}, Edit_SaveJpeg{this}, Edit_PasteData{this}, Edit_CopyData{this};
    TMenuItem Compute1{this}, Compute_Cumulative{this}, Compute_Median{this}, Compute_Random{this},
        Compute_RandomGauss{this}, Compute_Integrate{this};
    TMenuItem View1{this}, View_CommonScaling{this};
    TMenuItem Window1{this}, Window_New{this};
    TMenuItem Help1{this}, Help_Info{this}, Help_Help{this};
    TPopupMenu PopupMenu1{this};
    TMenuItem POM_Channels{this}, POM_ChartType{this}, POM_Line{this}, POM_Column{this}, POM_Bars{this}, POM_3D{this},
        POM_3DView{this}, POM_3DSettings{this}, POM_MinMax{this}, POM_Scaling{this}, POM_LogY{this};

    // The column of a file that "&Open" reads (1-based), or 0 when the user
    // cancels. When empty, the column selector (SelectColumn) asks.
    std::function<int(const std::string& FileName)> ChooseColumn;
    // The column selector with one role preset to column 1; 0 on Cancel.
    int SelectColumn(const std::string& FileName);

    // ---- Handlers ----
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void PBox1Paint(TObject* Sender);
    void PBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void File_OpenClick(TObject* Sender);
    void File_ExitClick(TObject* Sender);
    void Edit_PasteDataClick(TObject* Sender);
    void Edit_CopyDataClick(TObject* Sender);
    void Edit_CopyViewClick(TObject*) { ProcessView(1); }
    void Edit_SaveJpegClick(TObject*) { ProcessView(2); }
    void Compute_CumulativeClick(TObject* Sender);
    void Compute_RandomGaussClick(TObject* Sender);
    void Compute_IntegrateClick(TObject* Sender);
    void Window_NewClick(TObject* Sender);
    void Help_InfoClick(TObject* Sender);
    void Help_HelpClick(TObject* Sender);
    void POM_ChannelsClick(TObject* Sender);
    void POM_3DSettingsClick(TObject* Sender);
    void POM_MinMaxClick(TObject* Sender);

    // Channel count from set 1's N: -1 halves (at least 4), 0 gives 128, 1
    // doubles (at most 65,536), other modes are the count (bounded to
    // 1..99,999). Only with set 1 holding data (the keys and the spin edit
    // reach it only while the window has the focus).
    void SetChannelNumber(int Mode);
    // Zoom from set 1's: -1 down, 1 up (0 skipped), 0 resets to 1, other modes
    // are the zoom.
    void SetYZoom(int Mode);
    void BG_DistrbutionAnalysis();
    // 1: the window's picture to the clipboard; 2: to a JPEG file.
    void ProcessView(int Mode);
    // Code 199 closes the window while it is visible.
    void InternalMessage(int code, int arg) override;

    tMCAView View() const;

    // A column handed over by another window (the Data view): MCA_AddDataSet
    // into a free slot, the values left out noted in the Info memo, then the
    // channel count shown and the plot repainted. The slot used, or 0.
    int HandOver(const float* SA, int DP, const std::string& Name, int Channels, int HistoMode);
    // The hand-over is part of the run going on (the Data view's View plot
    // over its files): a close of the window by the user while that run goes
    // stops it, and the window closes as it does when idle.
    void HandOverInRun();
    // After the sets changed: the Channels box shows set 1's channel count
    // (or that of the first set holding data) and the plot is repainted.
    void DataChanged();

private:
    // The abort flag's generation of the run that a hand-over took part in
    // (HandOverInRun); 0: none.
    std::uint64_t handOverRun_ = 0;
    // Values as "&Open" and "&Paste data" fill them: a free slot prepared for
    // 100,000 values, then Min/Max and a 65-channel histogram. Values that
    // are not finite numbers are left out; they and the NotNumbers pieces
    // that held no number are noted in the Info memo.
    int FillFreeSlot(const std::string& Name, const std::vector<float>& Values, int NotNumbers);
    // The Info memo's note of what a fill left out (nothing when nothing was).
    void NoteLeftOut(const std::string& Name, int NonFinite, int NotNumbers);
    // Back to one panel and the window's own caption: the background
    // analysis's view ends when its sets go or a new set comes.
    void LeaveAnalysisView();
    void Menu(TMenuItem& Parent, TMenuItem& Item, const char* Caption, TNotifyEvent Click = {});
};

// The instance created hidden at program start.
extern TBrindle_MCA* Brindle_MCA;

}  // namespace lw
