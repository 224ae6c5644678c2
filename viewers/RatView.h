// The ratio view: histograms of the log2 ratios of up to ten data sets over
// log2-ratio channels, the first set in blue, the second in red. Data come
// streamed through the command message (a scatter plot sends its spot
// ratios), handed over by GetData or pasted from the clipboard.
//
// The data sets, their histograms and the painting are plain code
// (tRatioViewData and the Ratio_ functions); the window binds them to its
// menu, its mouse and its canvas.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/Graphics.h"

namespace lw {

using pSingleArray = float*;

constexpr int RatioMaxSets = 10;
constexpr int RatioMaxChannels = 1000;  // the histograms span -1000..1000
constexpr float RatioMissing = -10000.0f;
constexpr int RatioPasteRoom = 20000;
// The most values a set streamed by command 101 reserves room for.
constexpr int RatioMaxStream = 10000000;

struct tRatioDataSet {
    bool Valid = false;
    std::vector<float> Values;  // elements 1..Count; the room is size() - 1
    int Count = 0;
    std::string Name;
    float Peak = 0;
    int Total = 0;
    // Binned as a single-column paste: channel nearest(v) + C div 2.
    bool PasteBinned = false;
    int Room() const { return Values.empty() ? 0 : static_cast<int>(Values.size()) - 1; }
};

struct tRatioViewData {
    int XScale = 10;    // channels per log2 unit
    int Channels = 40;  // C: channels -C..C
    int ZoomY = 1;
    float YScale = 1.0f;
    std::array<tRatioDataSet, RatioMaxSets + 1> Data;  // 1..10 used
    // Channel counts of every set, channels -1000..1000 (index + 1000).
    std::array<std::vector<int>, RatioMaxSets + 1> Histogram;

    tRatioViewData();
    int& Hist(int set, int channel);
    int Hist(int set, int channel) const;
};

// nearest(): halves to the even neighbour.
int Ratio_Nearest(double v);
// Channel count bounded to 1..RatioMaxChannels.
int Ratio_BoundChannels(int c);
// Channel of a value for the streamed and handed-over sets: nearest(v x
// XScale) clamped into -C..C.
int Ratio_ChannelOf(const tRatioViewData& d, float v);
// Releases set k's values and reserves a zero-filled room for n values.
void Ratio_Reserve(tRatioViewData& d, int k, int n);
// Linear ratios (smallest value, starting from 1000, is 0 or more) become
// log2 (v > 0) or missing; then the histogram. Returns 0.
int Ratio_ReformatData(tRatioViewData& d, int k);
// Channels -C..C of set k from its values; Total and Peak. Returns 0.
int Ratio_BuildHistogram(tRatioViewData& d, int k);
// One column of the clipboard text into set k (1 or 2).
void Ratio_PasteOne(tRatioViewData& d, int k, const std::string& text);
// Two TAB-separated columns into sets 1 and 2.
void Ratio_PasteBoth(tRatioViewData& d, const std::string& text);
// Re-centres every valid set on its peak channel; the log lines it writes.
std::vector<std::string> Ratio_Compute(tRatioViewData& d);
// The histogram numbers of sets 1 and 2 for "C&opy data".
std::string Ratio_CopyDataText(const tRatioViewData& d);

// What the painting leaves for the mouse and for tests.
struct tRatioFrame {
    int GraphX1 = 50, GraphY1 = 50, GraphX2 = 0, GraphY2 = 0;
    float XRes = 0, YRes = 0;
    int BarWidth = 0, BarOffset = 0;
    int Range = 0;  // g: the vertical range in percent
};
// Paints the view onto Canvas (Width x Height).
void Ratio_Paint(TCanvas& Canvas, int Width, int Height, const tRatioViewData& d, tRatioFrame& Frame);
// x of channel i's axis tick (and of the centre line for i = 0).
int Ratio_TickX(const tRatioViewData& d, const tRatioFrame& f, int i);

class TBrindle_RatioView : public TForm {
public:
    explicit TBrindle_RatioView(TComponent* AOwner = nullptr);
    ~TBrindle_RatioView() override;

    // ---- Controls ----
    TSpeedButton TB_Up{this};    // "Scale histogram up"
    TSpeedButton TB_Down{this};  // "Scale histogram down"
    TSpeedButton TB_Pin{this};
    int PinImage = 1;  // image the pin shows: 1 on top, 0 normal
    bool ToolBarVisible = true;
    TMainMenu MainMenu1{this};
    TMenuItem File1{this}, File_Print{this}, File_Exit{this};
    TMenuItem Edit1{this}, Edit_CopyCanvas{this}, Edit_CopyData{this}, Edit_PasteData{this}, Edit_Paste1{this},
        Edit_Paste2{this}, Edit_PasteBoth{this}, Edit_SaveGeneList{this};
    TMenuItem Compute1{this};
    TMenuItem Window1{this}, Window_New{this};
    TMenuItem Preferences1{this};
    TMenuItem Help1{this}, Help_Help{this};

    // ---- Fields ----
    int MaxDataSets = RatioMaxSets;
    WORD TransFerWord1 = 0, TransferWord2 = 0;
    int TransFerChannel = 0;
    tRatioViewData D;
    tRatioFrame Frame;
    TRect SelectionRect{-1, -1, -1, -1};
    std::vector<std::string> Comments = std::vector<std::string>(35001);
    std::string TransferComment;

    // ---- Methods ----
    void GetData(pSingleArray SA, int DP, int aSet, int aHisto, const std::string& aName);
    void GetComment(const std::string& hs, int Index);
    int Reformat_Data(int Mode) { return Ratio_ReformatData(D, Mode); }
    int BuildHistogram(int Mode) { return Ratio_BuildHistogram(D, Mode); }
    void Paste_Data(int Mode);
    void InternalMessage(int code, int arg) override;

    // ---- Handlers ----
    void FormPaint(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void File_PrintClick(TObject* Sender);
    void Edit_CopyCanvasClick(TObject* Sender);
    void Edit_CopyDataClick(TObject* Sender);
    void Help_HelpClick(TObject* Sender);
    void Edit_SaveGeneListClick(TObject* Sender);
    void ComputeClick(TObject* Sender);
    void Window_NewClick(TObject* Sender);
    void PreferencesClick(TObject* Sender);
    void TB_UpClick(TObject* Sender);
    void TB_DownClick(TObject* Sender);
    void TB_PinClick(TObject* Sender);

    // The ratio view that "&New" made last (owned by this one).
    TBrindle_RatioView* LastNew = nullptr;

private:
    bool HasValues() const;
    // Set k := a copy of a set of another view, whose values are log2 ratios
    // (or binned pasted values) already: taken as they stand, named aName.
    void TakeSet(const tRatioDataSet& S, int k, const std::string& aName);
    void DrawBand();
    void Menu(TMenuItem& Parent, TMenuItem& Item, const char* Caption, TNotifyEvent Click = {});
};

}  // namespace lw
