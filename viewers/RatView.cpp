/*
 * Holds ratio values for several data sets, counts them into channel histograms and draws these as
 * overlapping bar charts. Values arrive by a direct call, from the clipboard or as a stream of
 * numbered messages; each route fills a set's block and ends in Ratio_BuildHistogram, mostly by
 * way of Ratio_ReformatData, which takes log2 of plain ratios. The free functions work on
 * tRatioViewData alone, while the window adds menus, mouse, clipboard and printing. Painting also
 * writes the pixel layout into Frame, and the mouse handlers read it to turn a dragged band back
 * into channels. Whoever changes Channels, XScale or the values has to rebuild the histograms
 * before the next paint.
 */
#include "viewers/RatView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/CellValue.h"
#include "services/LoadCheck.h"
#include "services/TextHelpers.h"
#include "services/ViewerRecords.h"
#include "services/fLogwin.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Shell.h"
#include "viewers/dRatVewP.h"

namespace lw {

namespace {

constexpr WORD kNumPadPlus = 107, kNumPadMinus = 109;
constexpr int kCommentChars = 100;
constexpr int kStreamSlack = 250;  // room beyond the announced count

std::string Fixed1(double v) { return FormatCellFixed(v, 0, 1); }

// A piece of pasted text read as a real number ("," as the point too).
// Anything that is no number within single precision (the empty piece, NA,
// NaN, Inf, 1e40, text) is missing and counts in no channel: an empty line
// is no 0 in the histogram.
float ReadReal(const std::string& s) { return CellValueFloatOrMissing(s, true); }

// Pieces of pasted text split at line ends (CR LF, LF or CR alike: text
// copied from Linux programs ends its lines with LF); the piece after the
// last line end included.
std::vector<std::string> SplitCrLf(const std::string& text) {
    // The result holds at least one piece, even for an empty text. "a", CR LF, LF, "b" gives "a",
    // "" and "b": a CR LF pair is skipped as one end, while two separate ends leave an empty piece
    // between them.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// Sets count from 1. Slot 0 stands for no set, which InternalMessage relies on when
// TransFerChannel is 0.
bool ValidSet(int k) { return k >= 1 && k <= RatioMaxSets; }

// Channel of a value of a single-column paste: ratios below 1 are mapped
// to 1 - 1/b first, so that 0.5 and 2 lie as far from the centre.
int PasteChannel(const tRatioViewData& d, float v) {
    const float b = v > 0 && v <= 1 ? 1 - 1 / v : v;
    // Far beyond the channels a value lies in the end channel; the bound
    // keeps the rounding within int.
    const double bounded = std::clamp(double(b), -2.0 * RatioMaxChannels, 2.0 * RatioMaxChannels);
    // Channel Channels / 2 is the centre and the result stays within 1..Channels: with 20 channels
    // a pasted 3 goes to channel 13 and a pasted 50 to the end channel 20.
    return std::clamp(Ratio_Nearest(bounded) + d.Channels / 2, 1, d.Channels);
}

// The clamp bounds p by RatioMaxSets and not by the table's length, so a RatioMaxSets above 10
// needs more colours here.
TColor SetColour(int p) {
    static const TColor kColours[] = {clBlue,  clRed,    clGreen,  clFuchsia, clTeal,
                                      clOlive, clPurple, clMaroon, clNavy,    clGray};
    return kColours[ix(std::clamp(p, 1, RatioMaxSets) - 1)];
}

}  // namespace

// Each histogram has room for -RatioMaxChannels..RatioMaxChannels from the start, so a change of
// Channels within that bound needs no new allocation.
tRatioViewData::tRatioViewData() {
    for (auto& h : Histogram) h.assign(ix(2 * RatioMaxChannels + 1), 0);
}

// The offset turns a signed channel into an index from 0. Nothing is checked here: callers keep
// the channel within -RatioMaxChannels..RatioMaxChannels.
int& tRatioViewData::Hist(int set, int channel) { return Histogram[ix(set)][ix(channel + RatioMaxChannels)]; }
int tRatioViewData::Hist(int set, int channel) const { return Histogram[ix(set)][ix(channel + RatioMaxChannels)]; }

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
// cast is undefined for NaN or a result beyond int, so large values have to be bounded before the
// call.
int Ratio_Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

int Ratio_BoundChannels(int c) { return std::clamp(c, 1, RatioMaxChannels); }

// XScale is the number of channels per log2 unit: at 10, a value of 1.26 falls in channel 13. The
// clamp is done in double, before the cast, and gathers outliers in the two end channels.
int Ratio_ChannelOf(const tRatioViewData& d, float v) {
    const double c = std::nearbyint(double(v) * d.XScale);
    return static_cast<int>(std::clamp(c, double(-d.Channels), double(d.Channels)));
}

// Values are counted from 1, hence the extra element for the unused index 0. What the set held is
// lost, but Valid, Name and the histogram stay, so the caller sets or rebuilds these itself.
void Ratio_Reserve(tRatioViewData& d, int k, int n) {
    tRatioDataSet& s = d.Data[ix(k)];
    s.Values.assign(ix(std::max(0, n) + 1), 0.0f);
    s.Count = 0;
}

// Only channels -C..C are cleared and filled. Bins further out may hold old counts, so each
// enlargement of Channels needs a rebuild before the histogram is read.
int Ratio_BuildHistogram(tRatioViewData& d, int k) {
    if (!ValidSet(k)) return 0;
    tRatioDataSet& s = d.Data[ix(k)];
    const int C = d.Channels;
    for (int i = -C; i <= C; ++i) d.Hist(k, i) = 0;
    const int n = std::min(s.Count, s.Room());
    for (int j = 1; j <= n; ++j) {
        const float v = s.Values[ix(j)];
        // Missing values are left out of Total as well, so the painted percentages refer to the
        // values that were counted. The negated comparison also rejects NaN.
        if (IsMissingValue(v) || !(v > RatioMissing)) continue;
        d.Hist(k, s.PasteBinned ? PasteChannel(d, v) : Ratio_ChannelOf(d, v)) += 1;
    }
    s.Total = 0;
    s.Peak = 0;
    for (int i = -C; i <= C; ++i) {
        s.Total += d.Hist(k, i);
        s.Peak = std::max(s.Peak, float(d.Hist(k, i)));
    }
    return 0;
}

// Takes the logarithm only when no value is negative: 1, 2, 0.5 and 0 become 0, 1, -1 and
// RatioMissing. Run it once per load, because log2 ratios that happen to be all 0 or more would be
// converted again.
int Ratio_ReformatData(tRatioViewData& d, int k) {
    if (!ValidSet(k)) return 0;
    tRatioDataSet& s = d.Data[ix(k)];
    const int n = std::min(s.Count, s.Room());
    float m = 1000.0f;
    // A NaN never replaces m here, since the comparison inside std::min is false for it; missing
    // values therefore don't affect the choice.
    for (int j = 1; j <= n; ++j) m = std::min(m, s.Values[ix(j)]);
    // A negative smallest value means the data are log2 ratios already.
    if (m >= 0)
        for (int j = 1; j <= n; ++j) {
            float& v = s.Values[ix(j)];
            v = v > 0 ? std::log2(v) : RatioMissing;
        }
    s.PasteBinned = false;
    return Ratio_BuildHistogram(d, k);
}

// Puts a single column into set 1 or 2 as pasted, without a logarithm; PasteBinned then makes
// Ratio_BuildHistogram use channels 1..Channels instead of -Channels..Channels.
void Ratio_PasteOne(tRatioViewData& d, int k, const std::string& text) {
    if (k != 1 && k != 2) return;
    tRatioDataSet& s = d.Data[ix(k)];
    Ratio_Reserve(d, k, RatioPasteRoom);
    for (const std::string& piece : SplitCrLf(text)) {
        // The count stops at RatioPasteRoom, which keeps the index inside the block reserved
        // above.
        s.Count = std::min(s.Count + 1, RatioPasteRoom);
        s.Values[ix(s.Count)] = ReadReal(piece);
    }
    // Has to be set before the histogram is built, because it selects the binning.
    s.PasteBinned = true;
    s.Valid = true;
    Ratio_BuildHistogram(d, k);
}

void Ratio_PasteBoth(tRatioViewData& d, const std::string& text) {
    for (int k = 1; k <= 2; ++k) {
        Ratio_Reserve(d, k, RatioPasteRoom);
        d.Data[ix(k)].Valid = true;
        d.Data[ix(k)].Name = "Flags";
    }
    std::vector<std::string> lines = SplitCrLf(text);
    // SplitCrLf returns at least one piece, so there is always one to drop. For text ending in a
    // line end this is just the empty piece behind it.
    lines.pop_back();  // a last line without CR LF is not used
    int n = 0;
    for (const std::string& line : lines) {
        n = std::min(n + 1, RatioPasteRoom);
        const std::size_t tab = line.find('\t');
        // A line without a tab puts 0 into set 1 and the whole line into set 2. Both sets get an
        // entry for each line, so the same index means the same line in both.
        d.Data[1].Values[ix(n)] = tab == std::string::npos ? 0.0f : ReadReal(line.substr(0, tab));
        d.Data[2].Values[ix(n)] = ReadReal(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    d.Data[1].Count = d.Data[2].Count = n;
    Ratio_ReformatData(d, 1);
    Ratio_ReformatData(d, 2);
}

// Finds each valid set's highest channel and shifts the stored values so that this peak moves to
// the centre. Returns the log lines instead of writing them; ComputeClick passes them to the log.
std::vector<std::string> Ratio_Compute(tRatioViewData& d) {
    std::vector<std::string> log;
    const int C = d.Channels;
    for (int k = 1; k <= RatioMaxSets; ++k) {
        tRatioDataSet& s = d.Data[ix(k)];
        if (!s.Valid) continue;
        // The peak over the painted channels; the centre is where a value of
        // 0 falls in the set's binning.
        const int h = s.PasteBinned ? C / 2 : 0;
        int m = h, best = 0;
        // The strict comparison keeps the lowest of several equally high channels, and an empty
        // histogram leaves m at the centre, so that nothing is shifted.
        for (int i = -C; i <= C; ++i)
            if (d.Hist(k, i) > best) {
                best = d.Hist(k, i);
                m = i;
            }
        log.push_back("Channel = " + std::to_string(k));
        log.push_back("Center = " + std::to_string(m - h));
        if (m == h) continue;
        // A shift of m - h channels in the set's value units.
        const float shift = s.PasteBinned ? float(m - h) : float(m - h) / float(d.XScale);
        const int n = std::min(s.Count, s.Room());
        for (int j = 1; j <= n; ++j) {
            float& v = s.Values[ix(j)];
            // In log2 sets the RatioMissing marker must stay as it is: shifted upwards it would
            // pass for a value and be counted.
            if (s.PasteBinned || v > RatioMissing) v -= shift;
        }
        Ratio_BuildHistogram(d, k);
    }
    return log;
}

std::string Ratio_CopyDataText(const tRatioViewData& d) {
    // Every channel of the histograms: -C..C for streamed and handed-over
    // sets, 1..C for pasted single columns. Each line holds the channel, the
    // value the channel stands for (log2 units for -C..C, the pasted value's
    // channel offset for 1..C) and the counts of sets 1 and 2. (Forty lines
    // of channels 1..40 labelled i - 20 would leave out the negative half of
    // a -C..C histogram and label each channel with another's value, so
    // every channel is written instead.)
    const int C = d.Channels;
    bool streamed = false, any = false;
    for (int k = 1; k <= 2; ++k)
        if (d.Data[ix(k)].Valid) {
            any = true;
            streamed = streamed || !d.Data[ix(k)].PasteBinned;
        }
    // With neither set filled the table still runs over -C..C, with the channel and value columns
    // only.
    if (!any) streamed = true;
    const int first = streamed ? -C : 1;
    std::string out;
    char buf[32];
    for (int i = first; i <= C; ++i) {
        out += std::to_string(i) + "\t";
        if (streamed) {
            std::snprintf(buf, sizeof buf, "%g", double(i) / d.XScale);
            out += buf;
        } else {
            out += std::to_string(i - C / 2);
        }
        for (int k = 1; k <= 2; ++k)
            if (d.Data[ix(k)].Valid) {
                std::snprintf(buf, sizeof buf, "%10d", d.Hist(k, i));
                out += "\t";
                out += buf;
            }
        out += "\n";
    }
    return out;
}

// Gives the middle of channel i. For a client width of 640 and 20 channels XRes is 530 / 41 =
// 12.93, and channel 0 lies at 265 + 50 + 5 = 320.
int Ratio_TickX(const tRatioViewData& d, const tRatioFrame& f, int i) {
    return Ratio_Nearest((d.Channels + 0.5) * f.XRes + i * f.XRes) + f.GraphX1 + 5;
}

// Draws the whole picture and leaves its layout in f. The frame's corners are set first, so they
// are current even when set 1 is not valid and only the empty box is drawn.
void Ratio_Paint(TCanvas& cv, int Width, int Height, const tRatioViewData& d, tRatioFrame& f) {
    f.GraphX1 = 50;
    f.GraphY1 = 50;
    f.GraphX2 = Width - 50;
    f.GraphY2 = Height - 50;
    const int C = d.Channels;
    cv.Font.Name = "Courier";
    cv.Font.SetHeight(14);
    cv.Pen.Mode = pmCopy;
    cv.Pen.Color = clBlack;
    cv.Brush.Style = bsSolid;
    cv.Brush.Color = clWhite;
    cv.Rectangle(f.GraphX1, f.GraphY1, f.GraphX2, f.GraphY2);
    if (!d.Data[1].Valid) return;

    f.XRes = float(f.GraphX2 - f.GraphX1 - 10) / float(2 * C + 1);
    int valid = 0;
    for (int p = 1; p <= RatioMaxSets; ++p) valid += d.Data[ix(p)].Valid ? 1 : 0;
    if (valid <= 1) {
        // Two pixels are left free between neighbouring channels. At an XRes of 12.93 a single set
        // gets bars 11 wide; two sets get bars 7 wide, the second moved right by 3.
        f.BarWidth = Ratio_Nearest(f.XRes - 2);
        f.BarOffset = 0;
    } else {
        // Two sets share a channel by two thirds; more sets by 2 / (n + 1).
        f.BarWidth = Ratio_Nearest((f.XRes - 2) * 2 / (valid + 1));
        f.BarOffset = f.BarWidth / 2;
    }
    // The vertical range follows the higher peak of sets 1 and 2, in percent of each set's own
    // Total; bars of further sets are only cut off at maxH.
    double q = 0;
    for (int p = 1; p <= 2; ++p) {
        const tRatioDataSet& s = d.Data[ix(p)];
        if (s.Valid && s.Total > 0) q = std::max(q, double(s.Peak) / s.Total * 100);
    }
    // The range is the first step that covers the peak: 17.3 percent gives 18 and so a range of
    // 26, while a ZoomY of 2 halves 18 to 9 and picks 11. The lower bound of 1 prevents a division
    // by zero.
    const int fz = (Ratio_Nearest(q) + 1) / std::max(1, d.ZoomY);
    f.Range = fz <= 1 ? 1 : fz <= 5 ? 6 : fz <= 10 ? 11 : fz <= 25 ? 26 : fz <= 50 ? 51 : 101;
    f.YRes = float(f.GraphY2 - f.GraphY1) / float(f.Range);
    const double maxH = f.GraphY2 - f.GraphY1 - 5;

    const int centre = Ratio_Nearest((C + 0.5) * f.XRes) + f.GraphX1 + 5;
    for (int p = 1; p <= RatioMaxSets; ++p) {
        // The centre line is drawn again on each pass, before the set's own bars, so it crosses
        // the bars of the sets already painted.
        cv.Pen.Color = clBlack;
        cv.MoveTo(centre, f.GraphY2);
        cv.LineTo(centre, f.GraphY1);
        const tRatioDataSet& s = d.Data[ix(p)];
        if (!s.Valid) continue;
        cv.Brush.Style = bsSolid;
        cv.Brush.Color = SetColour(p);
        for (int i = -C; i <= C; ++i) {
            double h = s.Total > 0 ? double(d.Hist(p, i)) / s.Total * 100 * f.YRes * d.YScale : 0;
            h = std::min(h, maxH);
            const int x0 = Ratio_Nearest(C * f.XRes + i * f.XRes) + f.GraphX1 + 5 + (p - 1) * f.BarOffset;
            cv.Rectangle(x0, f.GraphY2 - 1, x0 + f.BarWidth, f.GraphY2 - Ratio_Nearest(h) - 1);
        }
    }

    cv.Brush.Style = bsClear;
    // Every fifth channel has a long tick and its value; where five channels
    // are narrower than the widest value and a blank, only every tenth,
    // fifteenth ... channel is labelled, so that no two values run together.
    int widest = 0;
    for (int i = -C; i <= C; i += 5) widest = std::max(widest, cv.TextWidth(Fixed1(double(i) / d.XScale)));
    // For example, with channels 3 pixels wide and 36 pixels needed for a label, strides 5 and 10
    // give 15 and 30 pixels, so 15 with its 45 is used. The bound of 2 * C ends the search in a
    // very narrow window.
    int stride = 5;
    while (stride < 2 * C && stride * f.XRes < widest + cv.TextWidth(" ")) stride += 5;
    for (int i = -C; i <= C; ++i) {
        const int x = Ratio_TickX(d, f, i);
        const bool major = i % 5 == 0;
        cv.Pen.Color = clBlack;
        cv.MoveTo(x, f.GraphY2);
        cv.LineTo(x, f.GraphY2 + (major ? 8 : 3));
        if (major && i % stride == 0) {
            cv.Font.Color = i < 0 ? clGreen : i == 0 ? clBlack : clRed;
            cv.TextOut(x - 10, f.GraphY2 + 5, Fixed1(double(i) / d.XScale));
        }
    }
    cv.Font.Color = clBlack;
    cv.TextOut(f.GraphX2 - 50, f.GraphY2 + 20, "Log2 ratio");

    double step = 10;
    int labels = 10;
    // Each case has to match a range chosen above: step times labels is the highest whole mark
    // below it, such as 5 * 5 = 25 for 26. Range 1 is marked in tenths up to 1.
    switch (f.Range) {
        case 1: step = 0.1, labels = 10; break;
        case 6: step = 1, labels = 5; break;
        case 11: step = 1, labels = 10; break;
        case 26: step = 5, labels = 5; break;
        case 51: step = 5, labels = 10; break;
        default: step = 10, labels = 10; break;
    }
    for (int t = labels; t >= 1; --t) {
        const double v = t * step;
        // The marks use the same YRes, YScale and upper limit as the bars, so the axis stays true
        // when the bars are scaled up.
        const int y = Ratio_Nearest(std::min(v * f.YRes * d.YScale, maxH));
        cv.MoveTo(f.GraphX1, f.GraphY2 - 1 - y);
        cv.LineTo(f.GraphX1 - 5, f.GraphY2 - 1 - y);
        cv.TextOut(f.GraphX1 - 50, f.GraphY2 - 6 - y, Fixed1(v));
    }
    cv.TextOut(f.GraphX1 - 50, f.GraphY1 - 20, "Relative abundance");

    cv.Font.Color = clBlue;
    cv.TextOut(10, f.GraphY2 + 15, d.Data[1].Name);
    if (d.Data[2].Peak > 0) {
        cv.Font.Color = clRed;
        cv.TextOut(10, f.GraphY2 + 30, d.Data[2].Name);
    }
    cv.Font.Color = clBlack;
}

// ---------------------------------------------------------------- window

void TBrindle_RatioView::Menu(TMenuItem& Parent, TMenuItem& Item, const char* Caption, TNotifyEvent Click) {
    Item.Caption = Caption;
    Item.OnClick = std::move(Click);
    Parent.Add(Item);
}

TBrindle_RatioView::TBrindle_RatioView(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Brindlecore - Ratio view";
    Color = clBtnFace;
    FormStyle = fsStayOnTop;
    TB_Up.Hint = "Scale histogram up";
    TB_Down.Hint = "Scale histogram down";
    TB_Pin.Hint = "Click, to remove window from top";
    // The pin stays pressed while the window is kept on top.
    TB_Pin.GroupIndex = 1;
    TB_Pin.AllowAllUp = true;
    TB_Pin.Down = true;
    TB_Up.OnClick = [this](TObject* s) { TB_UpClick(s); };
    TB_Down.OnClick = [this](TObject* s) { TB_DownClick(s); };
    TB_Pin.OnClick = [this](TObject* s) { TB_PinClick(s); };

    Menu(MainMenu1.Items, File1, "&File");
    Menu(File1, File_Print, "&Print", [this](TObject* s) { File_PrintClick(s); });
    Menu(File1, File_Exit, "E&xit", [this](TObject*) { Close(); });
    Menu(MainMenu1.Items, Edit1, "&Edit");
    Menu(Edit1, Edit_CopyCanvas, "&Copy canvas", [this](TObject* s) { Edit_CopyCanvasClick(s); });
    Menu(Edit1, Edit_CopyData, "C&opy data", [this](TObject* s) { Edit_CopyDataClick(s); });
    Menu(Edit1, Edit_PasteData, "Paste &data");
    Menu(Edit_PasteData, Edit_Paste1, "Data &1", [this](TObject*) { Paste_Data(1); });
    Menu(Edit_PasteData, Edit_Paste2, "Data &2", [this](TObject*) { Paste_Data(2); });
    Menu(Edit_PasteData, Edit_PasteBoth, "&Both", [this](TObject*) { Paste_Data(10); });
    Menu(Edit1, Edit_SaveGeneList, "Save &gene list", [this](TObject* s) { Edit_SaveGeneListClick(s); });
    Menu(MainMenu1.Items, Compute1, "&Compute", [this](TObject* s) { ComputeClick(s); });
    Menu(MainMenu1.Items, Window1, "Window");
    Menu(Window1, Window_New, "&New", [this](TObject* s) { Window_NewClick(s); });
    Menu(MainMenu1.Items, Preferences1, "&Preferences", [this](TObject* s) { PreferencesClick(s); });
    Menu(MainMenu1.Items, Help1, "Help");
    Menu(Help1, Help_Help, "&Help", [this](TObject* s) { Help_HelpClick(s); });
    Help_Help.Tag = 16;  // the context of the ratio view in the viewers' help file

    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
    SetBounds(Left, Top, 640, 400);  // its place is the screen's placement rule's
    // Gives Frame its corners before the first paint, as the mouse handlers compare against them.
    FormResize(this);
}

TBrindle_RatioView::~TBrindle_RatioView() = default;

// SA is read from index 1 to DP, so it must have DP + 1 elements. Data that are all 0 are refused
// and the set keeps what it held; otherwise the values are copied and pass through
// Ratio_ReformatData.
void TBrindle_RatioView::GetData(pSingleArray SA, int DP, int aSet, int, const std::string& aName) {
    if (!ValidSet(aSet) || SA == nullptr || DP < 1) return;
    bool any = false;
    for (int j = 1; j <= DP; ++j) any = any || SA[j] != 0;
    if (!any) return;
    tRatioDataSet& s = D.Data[ix(aSet)];
    s.Valid = true;
    Ratio_Reserve(D, aSet, DP);
    std::copy(SA + 1, SA + DP + 1, s.Values.begin() + 1);
    s.Count = DP;
    s.Name = aName;
    Ratio_ReformatData(D, aSet);
}

void TBrindle_RatioView::GetComment(const std::string& hs, int Index) {
    // An index out of range is ignored without notice, and longer text is cut to kCommentChars.
    if (Index >= 1 && Index <= 35000) Comments[ix(Index)] = hs.substr(0, kCommentChars);
}

void TBrindle_RatioView::Paste_Data(int Mode) {
    // Modes 1 and 2 fill that set from a single column; 10 fills both sets from two columns
    // separated by a tab.
    if (Mode != 1 && Mode != 2 && Mode != 10) return;
    const std::string text = Clipboard().AsText();
    // A paste replaces the set's values: a clipboard without a number
    // leaves the sets and the picture as they were.
    std::size_t values = 0;
    if (!BytesAreNoText(text))
        for (const std::string& line : SplitCrLf(text))
            for (const std::string& f : SplitAt(line, '\t')) {
                double v = 0;
                values += ReadCellValue(f, v, true) ? 1 : 0;
            }
    if (const tStatus st = CheckValuesRead(kPastedSource, values); !st) {
        MessageBox(st.Text, "Brindlecore - Ratio view", MB_OK | MB_ICONWARNING);
        return;
    }
    if (Mode == 1 || Mode == 2)
        Ratio_PasteOne(D, Mode, text);
    else if (Mode == 10)
        Ratio_PasteBoth(D, text);
    else
        return;
    Repaint();
}

// The viewers' help file opens with its own program; without one the user is told.
void TBrindle_RatioView::Help_HelpClick(TObject*) {
    if (ViewerHelpFile.empty()) {
        MessageBox("No help file is set for the viewers.", "Brindlecore - Ratio view", MB_OK | MB_ICONINFORMATION);
        return;
    }
    OpenInBrowser(ViewerHelpFile);
}

// Receives data piece by piece. 100 selects a set and 101 reserves room; then each value comes as
// 102 with its upper and 103 with its lower 16 bits. 104 may name the set, and 109 converts the
// values, builds the histogram and ends the selection. Comments come as 110, one 111 per character
// and 119 with the index. 1000 and 1001 change the binning, 1099 rebuilds the histograms and 0
// repaints.
void TBrindle_RatioView::InternalMessage(int code, int arg) {
    // Null while no set is selected, which makes the transfer messages do nothing. Since comments
    // need a selected set too, they have to arrive before 109.
    tRatioDataSet* s = TransFerChannel ? &D.Data[ix(TransFerChannel)] : nullptr;
    switch (code) {
        case 0:
            if (arg != 10) Repaint();
            break;
        case 100:
            // Only the sets that exist can be filled.
            TransFerChannel = ValidSet(arg) ? arg : 0;
            break;
        case 101:
            if (!s) break;
            // The announced count comes from another window: bounded before it sizes the block.
            Ratio_Reserve(D, TransFerChannel, std::clamp(arg, 0, RatioMaxStream) + kStreamSlack);
            s->Name = "Data1";
            s->Valid = true;
            s->PasteBinned = false;
            break;
        case 102:
            if (s) TransFerWord1 = WORD(arg & 0xFFFF);
            break;
        case 103:
            if (!s) break;
            TransferWord2 = WORD(arg & 0xFFFF);
            // A value beyond the reserved room is refused.
            if (s->Count < s->Room()) {
                // The two halves form the bit pattern of a single-precision number: 1.0 is
                // 0x3F800000, sent as 102 with 0x3F80 and 103 with 0.
                const std::uint32_t bits = (std::uint32_t(TransFerWord1) << 16) | TransferWord2;
                s->Count += 1;
                s->Values[ix(s->Count)] = std::bit_cast<float>(bits);
            }
            break;
        case 104:
            if (s && arg == 1) s->Name = "Raw ratio";
            if (s && arg == 2) s->Name = "Compensated ratio";
            break;
        case 109:
            if (!s) break;
            Ratio_ReformatData(D, TransFerChannel);
            // Ends the selection, so a late 102 or 103 can't alter the finished set.
            TransFerChannel = 0;
            break;
        case 110:
            if (s) TransferComment.clear();
            break;
        case 111:
            if (s) {
                // Kept as 8-bit text: codes beyond it become "?".
                const int c = arg & 0xFFFF;
                TransferComment += c < 256 ? char(c) : '?';
            }
            break;
        case 119:
            if (!s || arg < 0 || arg > 35000) break;
            Comments[ix(arg)] = TransferComment.substr(0, kCommentChars);
            TransferComment.clear();
            break;
        // Neither this nor 1001 rebuilds anything; the sender follows them with 1099, so that one
        // rebuild serves both changes. The lower bounds keep Channels and XScale from becoming 0,
        // and XScale is a divisor.
        case 1000: D.Channels = Ratio_BoundChannels(arg); break;
        case 1001: D.XScale = std::max(1, arg); break;
        case 1099:
            for (int k = 1; k <= RatioMaxSets; ++k)
                if (D.Data[ix(k)].Valid) Ratio_BuildHistogram(D, k);
            break;
        default: break;
    }
}

void TBrindle_RatioView::FormPaint(TObject*) { Ratio_Paint(Canvas(), ClientWidth(), ClientHeight(), D, Frame); }

void TBrindle_RatioView::FormResize(TObject*) {
    Frame.GraphX1 = 50;
    Frame.GraphY1 = 50;
    Frame.GraphX2 = ClientWidth() - 50;
    Frame.GraphY2 = ClientHeight() - 50;
    Invalidate();
}

// The window is only hidden and can be shown again, so the values are released here by hand. With
// Valid false the old histograms are no longer painted, and a set needs new room before it can be
// filled again.
void TBrindle_RatioView::FormClose(TObject*, TCloseAction& Action) {
    for (auto& s : D.Data) {
        s.Values.clear();
        s.Values.shrink_to_fit();
        s.Count = 0;
        s.Valid = false;
    }
    Action = caHide;
}

void TBrindle_RatioView::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    if (Key == kNumPadPlus) TB_UpClick(this);
    if (Key == kNumPadMinus) TB_DownClick(this);
}

bool TBrindle_RatioView::HasValues() const { return D.Data[1].Count > 0 || D.Data[2].Count > 0; }

// pmNot inverts the pixels under the outline, so a second call with the same rectangle removes it.
// The pen goes back to pmCopy for normal drawing.
void TBrindle_RatioView::DrawBand() {
    TCanvas& cv = Canvas();
    cv.Pen.Mode = pmNot;
    cv.Brush.Style = bsClear;
    cv.Rectangle(SelectionRect);
    cv.Pen.Mode = pmCopy;
}

void TBrindle_RatioView::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (!HasValues() || Button != mbLeft) return;
    if (X < Frame.GraphX1 || X > Frame.GraphX2 || Y < Frame.GraphY1 || Y > Frame.GraphY2) return;
    // A positive Left also serves as the sign that a drag is under way; it can't be 0 here because
    // the frame starts at 50.
    SelectionRect = TRect{X, Y, X, Y};
}

void TBrindle_RatioView::FormMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    if (!HasValues() || !(Shift & ssLeft) || SelectionRect.Left <= 0) return;
    // The old outline has to be removed before the rectangle changes, or it would stay on the
    // screen.
    DrawBand();
    SelectionRect.Right = std::clamp(X, Frame.GraphX1, Frame.GraphX2);
    SelectionRect.Bottom = std::clamp(Y, Frame.GraphY1, Frame.GraphY2);
    DrawBand();
}

// Turns the band into channels lo..hi and reports the values of set 1 within them to the image
// window: 4002 first unless Ctrl is held, one 4014 with each value's index, and 4022 at the end.
void TBrindle_RatioView::FormMouseUp(TObject*, TMouseButton, TShiftState Shift, int, int) {
    if (!HasValues() || SelectionRect.Left <= 0 || SelectionRect.Top <= 0) return;
    DrawBand();
    const int C = D.Channels;
    // XRes may still be 0 if no set has been painted yet; 1 then avoids dividing by zero.
    const float xres = Frame.XRes > 0 ? Frame.XRes : 1.0f;
    // Reverses Ratio_TickX: with 20 channels and an XRes of 12.93, pixel 320 gives 270 / 12.93 =
    // 20.9, rounded 21, less 21 is channel 0.
    int lo = Ratio_Nearest((SelectionRect.Left - Frame.GraphX1) / xres) - C - 1;
    int hi = Ratio_Nearest((SelectionRect.Right - Frame.GraphX1) / xres) - C - 1;
    // A drag from right to left gives the ends in reverse order.
    if (lo > hi) std::swap(lo, hi);
    const HWND image = HWND(Tiffs.Handle);
    if (!(Shift & ssCtrl)) SendMessage(image, LW_COMMAND_MESSAGE, 4002, 0);
    const tRatioDataSet& s = D.Data[1];
    const int n = std::min(s.Count, s.Room());
    for (int i = 1; i <= n; ++i) {
        const float v = s.Values[ix(i)];
        if (!(v > RatioMissing)) continue;
        const int ch = Ratio_Nearest(double(v) * D.XScale);
        if (ch >= lo && ch <= hi) SendMessage(image, LW_COMMAND_MESSAGE, 4014, LPARAM(i));
    }
    SendMessage(image, LW_COMMAND_MESSAGE, 4022, 0);
    // Negative corners mean that no drag is active, so later moves and releases are ignored.
    SelectionRect = TRect{-1, -1, -1, -1};
}

// The picture is taken with a white background and no tool bar; both are put back afterwards, once
// the image has been made.
void TBrindle_RatioView::Edit_CopyCanvasClick(TObject*) {
    const TColor old = Color;
    const bool bar = ToolBarVisible;
    Color = clWhite;
    ToolBarVisible = false;
    TBitmap image;
    GetFormImage(image);
    Clipboard().SetBitmap(image);
    Color = old;
    ToolBarVisible = bar;
    Invalidate();
}

void TBrindle_RatioView::File_PrintClick(TObject*) {
    // On a display the print dialog chooses the printer first; headless the
    // picture goes into a PDF file. A print into a file says which.
    if (!IsHeadless()) {
        TPrintDialog dlg(this);
        if (!dlg.Execute()) return;
    }
    TBitmap image;
    GetFormImage(image);
    if (!PrintPicture(image, "Brindlecore - Ratio view", poPrintToFit)) {
        MessageBox("Could not print: " + Printer().LastError(), "Brindlecore - Ratio view", MB_OK | MB_ICONERROR);
        return;
    }
    TellPrintFile("The view was printed into ", "Brindlecore - Ratio view");
}

void TBrindle_RatioView::Edit_CopyDataClick(TObject*) { Clipboard().SetAsText(Ratio_CopyDataText(D)); }

void TBrindle_RatioView::Edit_SaveGeneListClick(TObject*) {
    SendMessage(HWND(Tiffs.Handle), LW_COMMAND_MESSAGE, 100, 28);
}

void TBrindle_RatioView::ComputeClick(TObject*) {
    // Ratio_Compute changes the stored values and rebuilds the histograms it shifts, so only the
    // repaint is left to do.
    for (const std::string& line : Ratio_Compute(D)) Log_Line(line);
    Repaint();
}

void TBrindle_RatioView::Window_NewClick(TObject*) {
    auto* view = CreateForm<TBrindle_RatioView>(this);
    for (int k = 1; k <= RatioMaxSets; ++k) {
        tRatioDataSet& s = D.Data[ix(k)];
        // Only the sets are handed over. The new view bins them by its own Channels and XScale, so
        // its picture can differ from this one.
        if (s.Valid && s.Count > 0) view->TakeSet(s, k, "Test");
    }
    view->Show();
    LastNew = view;
}

void TBrindle_RatioView::TakeSet(const tRatioDataSet& S, int k, const std::string& aName) {
    if (!ValidSet(k)) return;
    // Not through GetData: a set of log2 ratios that are all 0 or more would
    // be taken for plain ratios and take its logarithm a second time.
    tRatioDataSet& s = D.Data[ix(k)];
    const int n = std::min(S.Count, S.Room());
    // This clears the target before the copy, so S must not be this view's own set k. S.Values
    // needs at least its index 0 element, since the copy starts behind it.
    Ratio_Reserve(D, k, n);
    std::copy(S.Values.begin() + 1, S.Values.begin() + n + 1, s.Values.begin() + 1);
    s.Valid = true;
    s.Count = n;
    s.Name = aName;
    // Copied before the rebuild, so that the values are binned the same way as in their source.
    s.PasteBinned = S.PasteBinned;
    Ratio_BuildHistogram(D, k);
}

void TBrindle_RatioView::PreferencesClick(TObject*) {
    TdRatioViewPreferences dlg(this);
    dlg.Channels = D.Channels;
    dlg.Resolution = D.XScale;
    dlg.HandleParent = Handle();
    dlg.ShowModal();
    // Only a result of 0 takes over the settings; they are bounded again here because the dialog's
    // fields are used directly.
    if (dlg.aResult != 0) return;
    D.Channels = Ratio_BoundChannels(dlg.Channels);
    D.XScale = std::max(1, dlg.Resolution);
    for (int k = 1; k <= RatioMaxSets; ++k)
        if (D.Data[ix(k)].Valid) Ratio_BuildHistogram(D, k);
    Repaint();
}

void TBrindle_RatioView::TB_UpClick(TObject*) {
    // There is no upper limit: bars and axis marks that grow too tall stop at maxH in Ratio_Paint.
    D.YScale += 0.1f;
    Repaint();
}

void TBrindle_RatioView::TB_DownClick(TObject*) {
    // The scale never falls below 1, the size at which the chosen range fits the frame.
    D.YScale = std::max(1.0f, D.YScale - 0.1f);
    Repaint();
}

void TBrindle_RatioView::TB_PinClick(TObject*) {
    // The button follows the state the call returns, so its pressed look and its hint agree with
    // the window.
    const bool onTop = ToggleStayOnTop();
    PinImage = onTop ? 1 : 0;
    TB_Pin.Down = onTop;
    TB_Pin.Hint = onTop ? "Click, to remove window from top" : "Click, to put window on top";
}

}  // namespace lw
