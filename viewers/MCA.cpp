/*
 * Shows numeric data sets as channel histograms in a window, and offers loading, pasting,
 * rebinning, integrating and median normalisation of them. The sets live in numbered slots of
 * MCA_Data, counted from 1, where a positive DP marks a slot as filled. Values come in through
 * FillFreeSlot (file, clipboard, simulation) or HandOver (other code), are binned by
 * MCA_BuildHistogram, and reach the screen when PBox1 is repainted. PBox1Paint passes the data and
 * a tMCAView snapshot to MCA_PaintHistogram, which returns its geometry in HC; the mouse handlers
 * read HC, so they depend on an earlier paint. Set 1 serves as the reference for channel number,
 * zoom and status bar.
 */
#include "viewers/MCA.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/LoadCheck.h"
#include "numeric/CellValue.h"
#include "numeric/StatPack.h"
#include "numeric/fmath.h"
#include "services/TextHelpers.h"
#include "services/dIn2Param.h"
#include "services/fLogwin.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "viewers/SelCol.h"

namespace lw {

TBrindle_MCA* Brindle_MCA = nullptr;

namespace {

// Least room FillFreeSlot asks of a slot, and the number of values the Gauss simulation draws.
constexpr int kLoadValues = 100000;
constexpr WORD kNumPadPlus = 107, kNumPadMinus = 109;
// Channel count for sets filled in this window; sets handed over bring their own count.
constexpr int kShownChannels = 65;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Slots are numbered from 1 to MCA_Slots and the number is the index itself, so callers start
// their loops at 1.
const tMCASingle_Data& Slot(const tMCA_Data& d, int i) { return d.Sets[static_cast<std::size_t>(i)]; }

// A piece read as a value, "," as the point too. True for a number within
// single precision, and for NaN, an infinity or a value beyond float's range
// (v then is not finite: the caller counts it apart). False for a piece that
// holds no number: the empty piece, NA, text, "12abc".
bool ReadValue(const std::string& text, float& v) {
    double d = 0;
    // Set before parsing, because the words accepted at the end return true without writing v; the
    // caller then finds this marker and counts the value as not finite.
    v = kMissingFloat;
    if (ReadCellValue(text, d, true)) {
        v = ToFloatOrMissing(d);
        return true;
    }
    // The words of a value that is no finite number.
    std::string w;
    // Blanks are dropped wherever they stand and letters are lowered, so " -Inf " becomes "-inf"
    // before the sign is taken off.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') w += LowerAscii(c);
    // One sign at most is removed: "-inf" passes, "--inf" does not.
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.erase(0, 1);
    return w == "nan" || w == "inf" || w == "infinity";
}

std::string Fixed2(double v) { return FormatCellFixed(v, 0, 2); }

// Colours cycle through three: sets 1, 4, 7 and 10 are red, 2, 5 and 8 lime, 3, 6 and 9 blue. From
// set 11 on the colour of the set drawn before is kept, which is why the painter passes its last
// pen in.
TColor SetColour(int set, TColor previous) {
    if (set > 10) return previous;
    switch ((set - 1) % 3) {
        case 0: return clRed;
        case 1: return clLime;
        default: return clBlue;
    }
}

}  // namespace

// Stores an entry at the given number, or at the first free one when Number is 0, and returns the
// place used, or -1 when the search finds none. An empty Name is what marks a place as free, so an
// entry stored without a name will be overwritten by a later search.
int tBoxWhiskerList::Add(int Number, const tBoxWhisker& Entry) {
    int n = Number;
    if (n == 0) {
        n = -1;
        for (int i = 1; i <= 999; ++i)
            if (Entries[static_cast<std::size_t>(i)].Name.empty()) {
                n = i;
                break;
            }
        if (n < 0) return -1;
    }
    // An explicit number is forced into 1 to 1000: -3 goes to 1, 2000 to 1000. The search above
    // stops at 999, so place 1000 is reached by number alone.
    n = std::clamp(n, 1, 1000);
    Entries[static_cast<std::size_t>(n)] = Entry;
    Highest = std::max(Highest, n);
    // Low and High only widen here. Replacing an entry by a narrower one leaves the range as wide
    // as before.
    Low = std::min(Low, UseMinMax ? Entry.Min : Entry.Q01);
    High = std::max(High, UseMinMax ? Entry.Max : Entry.Q99);
    return n;
}

// ---------------------------------------------------------------- painting

void MCA_PaintHistogram(TCanvas& C, int Width, int Height, const tMCA_Data& Data, const tMCAView& View,
                        tMCAFrame& Frame) {
    // Paints ground, frames, ticks and then the sets in slot order, so a later set covers an
    // earlier one. At least one panel is assumed, which keeps the division of the height below
    // from dividing by zero.
    const int views = std::max(1, View.Views);
    Frame.Left = 50;
    Frame.Right = Width - 50;
    Frame.Width = Frame.Right - Frame.Left;
    const int h = Height / views;
    C.Brush.Color = clWhite;
    C.Brush.Style = bsSolid;
    C.FillRect(Rect(0, 0, Width, Height));
    // Panels count from 1 and keep 50 pixels free above and below for names, ticks and labels.
    // With a height of 600 and three views h is 200, and panel 2 runs from 250 to 350.
    auto panelTop = [&](int i) { return (i - 1) * h + 50; };
    auto panelBottom = [&](int i) { return i * h - 50; };
    C.Pen.Color = clBlack;
    for (int i = 1; i <= views; ++i) {
        C.Brush.Style = bsClear;
        C.Rectangle(Frame.Left, panelTop(i), Frame.Right, panelBottom(i));
    }
    // The highest peak of the filled sets, needed for common scaling, is found before any set is
    // drawn; the same pass finds the first filled slot, whose channels give the ticks.
    int gmax = 0;
    int first = 0;
    for (int s = 1; s <= MCA_Slots; ++s)
        if (Slot(Data, s).DP > 0) {
            gmax = std::max(gmax, Slot(Data, s).Maxcount);
            if (!first) first = s;
        }
    // Without a filled set the empty frames are the whole picture, and Frame keeps its former Top,
    // Bottom, Height and XRes.
    if (!first) return;

    // In the 3D view set n is shifted by (n - 1) steps, so room for LastSet steps is taken off the
    // plot. With a tilt of 20 and three sets 60 pixels are reserved, and the third set moves by
    // 40.
    const int shrinkX = View.ThreeD ? View.XTilde * Data.LastSet : 0;
    const int shrinkY = View.ThreeD ? View.YTilde * Data.LastSet : 0;
    // Many sets with a large tilt could use up the whole width; one pixel is the least that is
    // left, so the scale below cannot turn negative.
    const int usableWidth = std::max(1, Frame.Width - shrinkX);

    // Channel ticks under the lowest frame, once, for the first set.
    {
        const tMCASingle_Data& s = Slot(Data, first);
        // Pixels per channel. The divisor is Channels + 1 because the positions run from 0 to
        // Channels: 500 pixels and 65 channels give 499 / 66, about 7.56.
        const float xres = static_cast<float>(usableWidth - 1) / static_cast<float>(s.Channels + 1);
        const int base = panelBottom(views);
        C.Pen.Color = clBlack;
        C.Brush.Style = bsClear;
        for (int k = 0; k <= s.Channels; ++k) {
            // The half channel puts the tick in the middle of the column drawn for it, since
            // column k covers k to k + 1 times xres.
            const int x = Frame.Left + Round((k + 0.5) * xres);
            const bool ten = k % 10 == 0;
            C.MoveTo(x, base);
            C.LineTo(x, base + (ten ? 10 : 5));
            if (ten) C.TextOut(x, base + 11, std::to_string(k));
        }
    }

    // Declared outside the panel loop because SetColour hands the previous colour back for sets
    // above 10, also across panels.
    TColor pen = clBlack;
    float lastXRes = 0;
    for (int panel = 1; panel <= views; ++panel) {
        int nameX = Frame.Left;  // the names of a panel's sets stand side by side
        Frame.Top = panelTop(panel);
        Frame.Bottom = panelBottom(panel);
        Frame.Height = Frame.Bottom - Frame.Top;
        const int usableHeight = std::max(1, Frame.Height - shrinkY);
        std::vector<std::pair<std::string, std::string>> shownRanges;
        int loX = Frame.Left, hiX = Frame.Right;
        for (int s = 1; s <= MCA_Slots; ++s) {
            const tMCASingle_Data& set = Slot(Data, s);
            if (set.DP <= 0) continue;
            // With several panels two neighbouring slots share one: sets 1 and 2 go to panel 1, 3
            // and 4 to panel 2, 5 and 6 to panel 3.
            if (views > 1 && (s + 1) / 2 != panel) continue;
            const float xres = static_cast<float>(usableWidth - 1) / static_cast<float>(set.Channels + 1);
            // Peak that the height is scaled to: one for the whole window under common scaling,
            // otherwise the set's own, so sets of very different size fill the frame alike.
            double m = View.CommonScaling ? gmax : set.Maxcount;
            // A set without counts has a peak of 0, which would make the division below fail; 10
            // stands in, and the set is drawn as a flat line.
            if (m == 0) m = 10;
            if (View.LogY) m = std::log(m);
            if (m <= 0) m = 1;  // a log peak of 1 (or below) would scale by infinity
            // Five pixels stay free above the peak at zoom 1. With 105 usable pixels and a peak of
            // 50 a count is 2 pixels high.
            double yres = (usableHeight - 5) / m;
            // Positive zoom multiplies the height and negative zoom divides it: 3 triples it, -3
            // reduces it to a third. 0 counts as 1, so a slot whose zoom was not set is still
            // visible.
            const int z = set.YZoom == 0 ? 1 : set.YZoom;
            yres = z > 0 ? yres * z : yres / -z;
            // Position within the panel, which sets the 3D shift. Set 4 in panel 2 of several
            // gives 4 - 2 = 2; with a single panel it is the slot number.
            const int j = s - (views > 1 ? 2 * (panel - 1) : 0);
            const int dx = View.ThreeD ? (j - 1) * View.XTilde : 0;
            const int dy = View.ThreeD ? (j - 1) * View.YTilde : 0;
            pen = SetColour(s, pen);
            C.Pen.Color = pen;
            // These are the slots SetColour paints red; the other sets are drawn without a name.
            if (s == 1 || s == 4 || s == 7 || s == 10) {
                C.Brush.Style = bsClear;
                C.Font.Color = pen;
                C.TextOut(nameX, Frame.Top - 17, set.Name);
                nameX += C.TextWidth(set.Name) + 12;
                C.Font.Color = clBlack;
            }
            // On the log scale an empty channel is drawn at height 0, the same as a count of 1, as
            // the logarithm of 0 is not finite.
            auto count = [&](int k) -> double {
                const double c = set.Histo[static_cast<std::size_t>(k)];
                return View.LogY ? (c > 0 ? std::log(c) : 0.0) : c;
            };
            // Mode 2 fills columns down to the base line, mode 3 leaves a mark at most 5 pixels
            // high at the height of the count, and any other mode draws a line.
            if (View.DisplayMode == 2 || View.DisplayMode == 3) {
                C.Brush.Style = bsSolid;
                C.Brush.Color = pen;
                for (int k = 0; k < set.Channels; ++k) {
                    // Counts are kept from Histo[1] on while the x position starts at 0, hence k +
                    // 1. The clamp stops a zoomed peak from being painted over the frame's top.
                    const int u = std::clamp(Round(yres * count(k + 1)), 0, Frame.Height - 5);
                    const int x0 = Round(k * xres);
                    // At least one pixel wide, so that columns do not vanish when there are more
                    // channels than pixels.
                    const int x1 = std::max(Round(x0 + xres), x0 + 1);
                    const int top = Frame.Bottom - u;
                    const int bottom = View.DisplayMode == 2 ? Frame.Bottom : std::min(Frame.Bottom, top + 5);
                    C.FillRect(Rect(Frame.Left + x0, top, Frame.Left + x1, bottom));
                }
            } else {
                std::vector<TPoint> pts;
                pts.reserve(static_cast<std::size_t>(set.Channels) + 1);
                // The line starts on the base line, so the first channel rises from zero rather
                // than beginning in mid air.
                pts.push_back({Frame.Left + dx, Frame.Bottom - dy});
                for (int k = 1; k <= set.Channels; ++k) {
                    const int u = std::clamp(Round(count(k) * yres), 0, Frame.Bottom - Frame.Top - 2);
                    pts.push_back({Frame.Left + Round(k * xres) + dx, Frame.Bottom - u - 2 - dy});
                }
                C.Polyline(pts);
            }
            // Marks where the value 0 lies when the range starts below it, as it does for the
            // median ratios. The test for HMax > HMin and for channels also protects the division
            // by the channel width.
            if (set.HMin < 0 && set.Channels > 0 && set.HMax > set.HMin) {
                // Distance of 0 from the lower end, in channels. With a range of -5 to 5 and 50
                // channels a channel is 0.2 wide, so kz is 25.
                const int kz = Round(std::fabs(set.HMin / ((set.HMax - set.HMin) / set.Channels)));
                const int x = Frame.Left + Round(kz * xres);
                // If the whole range lies below 0, kz can pass the last channel; the test keeps
                // the index within the histogram and gives the mark no height.
                const int u = kz <= set.Channels ? std::clamp(Round(count(kz) * yres), 0, Frame.Height - 2) : 0;
                C.Pen.Color = clBlack;
                C.MoveTo(x, Frame.Bottom - u);
                C.LineTo(x, Frame.Bottom);
                C.MoveTo(Frame.Left, Frame.Bottom);
                C.LineTo(Frame.Right, Frame.Bottom);
                C.Brush.Style = bsClear;
                C.TextOut(x - C.TextWidth("0") / 2, Frame.Bottom + 2, "0");
                // The mark was drawn in black; the pen goes back to the set's colour.
                C.Pen.Color = pen;
            }
            // Range labels: each set's in its own colour, side by side under
            // the frame's ends, so that several sets never print over each
            // other; a range an earlier set of the panel showed is not repeated.
            C.Brush.Style = bsClear;
            // Ranges are compared as rounded text, so two sets that differ by fractions alone can
            // share one label.
            const std::string lo = std::to_string(Round(set.HMin)), hi = std::to_string(Round(set.HMax));
            if (std::find(shownRanges.begin(), shownRanges.end(), std::make_pair(lo, hi)) == shownRanges.end()) {
                shownRanges.emplace_back(lo, hi);
                C.Font.Color = shownRanges.size() > 1 ? pen : clBlack;
                // Lower ends are added from left to right and upper ends from right to left. hiX
                // is reduced by the text width before drawing, because TextOut starts at the left
                // edge of the text.
                C.TextOut(loX, Frame.Bottom + 24, lo);
                loX += C.TextWidth(lo) + 10;
                hiX -= C.TextWidth(hi);
                C.TextOut(hiX, Frame.Bottom + 24, hi);
                hiX -= 10;
                C.Font.Color = clBlack;
            }
            lastXRes = xres;
        }
    }
    // With sets of different channel counts this is the scale of the set drawn last;
    // PBox1MouseMove turns a mouse position into a channel with it.
    Frame.XRes = lastXRes;
}

// ---------------------------------------------------------------- integration and copies

std::vector<std::pair<int, int>> MCA_IntegrationRanges(const std::string& Text) {
    // Reads text such as "10-20;30-40" into the pairs (10,20) and (30,40). Pieces that do not
    // parse are passed over without a message, so an empty result is how the caller learns that
    // nothing was valid. At most 13 ranges are taken.
    std::vector<std::pair<int, int>> out;
    std::size_t start = 0;
    while (start <= Text.size() && out.size() < 13) {
        std::size_t end = Text.find(';', start);
        if (end == std::string::npos) end = Text.size();
        const std::string piece = Text.substr(start, end - start);
        start = end + 1;
        // The search starts behind the first character that is no blank, so a leading minus is not
        // taken for the separator: "-5-20" splits into -5 and 20.
        const std::size_t dash =
            piece.find('-', piece.find_first_not_of(' ') == std::string::npos ? 0 : piece.find_first_not_of(' ') + 1);
        if (piece.empty() || dash == std::string::npos) continue;
        try {
            std::size_t used = 0;
            // std::stoi throws both for text without a number and for one that int cannot hold;
            // the catch below drops the piece in either case.
            const int a = std::stoi(piece.substr(0, dash), &used);
            const int b = std::stoi(piece.substr(dash + 1), &used);
            // A negative start is raised to channel 0, and a range whose end lies before its start
            // is dropped: "-5-20" becomes 0 to 20, "20-10" is skipped.
            if (b < std::max(a, 0)) continue;
            out.emplace_back(std::max(a, 0), b);
        } catch (...) {
            continue;  // not of the form first-last
        }
        if (end == Text.size()) break;
    }
    return out;
}

// Gives one tab separated line per range and filled set, sets running fastest. The statistics
// describe channel numbers weighted by their counts, not the original values.
std::vector<std::string> MCA_IntegrationLines(const tMCA_Data& Data, const std::vector<std::pair<int, int>>& Ranges) {
    std::vector<std::string> lines;
    for (auto [first, lastAsked] : Ranges) {
        for (int s = 1; s <= Data.LastSet && s <= MCA_Slots; ++s) {
            const tMCASingle_Data& set = Slot(Data, s);
            if (set.DP <= 0) continue;
            double total = 0;
            // The share refers to the sum over the whole histogram, channel 0 included, rather
            // than to DP.
            for (int k = 0; k <= set.Channels; ++k) total += set.Histo[static_cast<std::size_t>(k)];
            // The end is cut to the set's own channels, so the line shows the range really summed:
            // 10-200 on 65 channels is printed as 10 to 65.
            const int last = std::min(lastAsked, set.Channels);
            double sum = 0;
            // The leading 0 is a filler, as the Stat functions are given arrays counted from 1; n
            // below leaves it out.
            std::vector<float> channels{0.0f};
            for (int k = first; k <= last; ++k) {
                const auto c = set.Histo[static_cast<std::size_t>(k)];
                sum += c;
                // Each count is written out as that many copies of its channel number. Two counts
                // in channel 10 and one in 11 give 10, 10, 11 and a mean of 10.33. The array
                // therefore grows with the sum of the counts.
                channels.insert(channels.end(), c, static_cast<float>(k));
            }
            const int n = static_cast<int>(channels.size()) - 1;
            // Taken after the loop, because inserting can move the vector's storage and leave an
            // earlier pointer dangling.
            pSingleArray p = channels.data();
            const float mean = Stat_Mean(p, n);
            const double sdMean = static_cast<double>(Stat_SDev(p, n, mean));
            const float median = Stat_Median(p, n);
            const double sdMedian = static_cast<double>(Stat_SDev(p, n, median));
            const double share = total > 0 ? sum / total * 100 : 0;
            lines.push_back(std::to_string(s) + "\t" + std::to_string(first) + "\t" + std::to_string(last) + "\t" +
                            std::to_string(static_cast<long long>(sum)) + "\t" + Fixed2(share) + "\t" + Fixed2(mean) +
                            "\t" + Fixed2(sdMean) + "\t" + Fixed2(median) + "\t" + Fixed2(sdMedian));
        }
    }
    return lines;
}

// Writes one row per channel and one column per filled set, starting at channel 1. A set with
// fewer channels adds neither count nor tab: with sets of 4 and 2 channels rows 1 and 2 hold two
// counts, rows 3 and 4 one.
std::string MCA_CopyDataText(const tMCA_Data& Data) {
    std::string out;
    for (int i = 1; i <= 100000; ++i) {
        std::string row;
        bool any = false;
        for (int s = 1; s <= MCA_Slots; ++s) {
            const tMCASingle_Data& set = Slot(Data, s);
            if (set.DP <= 0 || set.Channels < i) continue;
            if (any) row += '\t';
            row += std::to_string(set.Histo[static_cast<std::size_t>(i)]);
            any = true;
        }
        if (!any) break;  // no set has this many channels: no later row has a count either
        out += row + "\r\n";
    }
    return out;
}

// ---------------------------------------------------------------- the window

void TBrindle_MCA::Menu(TMenuItem& Parent, TMenuItem& Item, const char* Caption, TNotifyEvent Click) {
    // Entries appear in the order of these calls. Headings that just open a submenu pass no Click.
    Item.Caption = Caption;
    Item.OnClick = std::move(Click);
    Parent.Add(Item);
}

namespace {
const char* const kMCACaption = "Brindlecore - Multi Channel Analyzer";
}  // namespace

// Builds the controls and connects them to the handlers. The data and view settings get their
// start values in FormCreate, which is attached last through OnCreate.
TBrindle_MCA::TBrindle_MCA(TComponent* AOwner) : TForm(AOwner) {
    Caption = kMCACaption;
    SetBounds(Left, Top, 660, 500);  // its place is the screen's placement rule's
    ToolButton2.Caption = "+";
    ToolButton2.Hint = "Zoom in";
    // The argument 1 means one step further in, not a zoom factor of 1; -1 is one step out.
    ToolButton2.OnClick = [this](TObject*) { SetYZoom(1); };
    ToolButton3.Caption = "-";
    ToolButton3.Hint = "Zoom out";
    ToolButton3.OnClick = [this](TObject*) { SetYZoom(-1); };
    Label_Channels.Caption = " Channels:  ";
    // The lower limit keeps the box clear of -1, 0 and 1, which SetChannelNumber takes as commands
    // and not as counts.
    SE_Channels.MinValue = 3;
    SE_Channels.MaxValue = 65535;
    SE_Channels.Value = 3;
    SE_Channels.OnChange = [this](TObject*) { SetChannelNumber(SE_Channels.Value); };
    TS_Histogram.Caption = "Histogram";
    TS_Info.Caption = "Info";
    PageControl1.AddPage(TS_Histogram);
    PageControl1.AddPage(TS_Info);
    PBox1.Color = clWhite;
    PBox1.SetBounds(0, 0, 600, 220);  // the screen sizes it to its page
    PBox1.OnPaint = [this](TObject* s) { PBox1Paint(s); };
    PBox1.OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PBox1MouseMove(s, sh, x, y); };
    PBox1.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PBox1MouseDown(s, b, sh, x, y);
    };
    Button_Clear.Caption = "C&lear";
    Button_Clear.OnClick = [this](TObject*) { Memo1.Lines.Clear(); };
    Button_CopyAll.Caption = "Cop&y all";
    Button_CopyAll.OnClick = [this](TObject*) { Clipboard().SetAsText(Memo1.Lines.Text()); };
    // PBox1MouseMove writes to the second panel by index, so both have to exist before the mouse
    // can reach the plot.
    StatusBar1.Panels.Add().Width = 100;
    StatusBar1.Panels.Add().Width = 400;

    Menu(MainMenu1.Items, File1, "&File");
    Menu(File1, File_Open, "&Open", [this](TObject* s) { File_OpenClick(s); });
    Menu(File1, File_Exit, "E&xit", [this](TObject* s) { File_ExitClick(s); });
    Menu(MainMenu1.Items, Edit1, "&Edit");
    Menu(Edit1, Edit_CopyView, "Copy &view", [this](TObject* s) { Edit_CopyViewClick(s); });
    Menu(Edit1, Edit_SaveJpeg, "Save as &Jpeg", [this](TObject* s) { Edit_SaveJpegClick(s); });
    Menu(Edit1, Edit_PasteData, "&Paste data", [this](TObject* s) { Edit_PasteDataClick(s); });
    Menu(Edit1, Edit_CopyData, "&Copy data", [this](TObject* s) { Edit_CopyDataClick(s); });
    Menu(MainMenu1.Items, Compute1, "&Compute");
    Menu(Compute1, Compute_Cumulative, "&Cumulative abundance distribution",
         [this](TObject* s) { Compute_CumulativeClick(s); });
    Menu(Compute1, Compute_Median, "&Median nomalisation", [this](TObject*) { BG_DistrbutionAnalysis(); });
    Menu(Compute1, Compute_Random, "Random data");
    Menu(Compute_Random, Compute_RandomGauss, "Gaussion differential",
         [this](TObject* s) { Compute_RandomGaussClick(s); });
    Menu(Compute1, Compute_Integrate, "&Integrate channels", [this](TObject* s) { Compute_IntegrateClick(s); });
    Menu(MainMenu1.Items, View1, "&View");
    Menu(View1, View_CommonScaling, "Common scaling", [this](TObject*) { PBox1.Repaint(); });
    // The item switches its own check mark, so its handler just repaints; the 3D and log items
    // have no AutoCheck and switch theirs in the handler.
    View_CommonScaling.AutoCheck = true;
    Menu(MainMenu1.Items, Window1, "&Window");
    Menu(Window1, Window_New, "&New", [this](TObject* s) { Window_NewClick(s); });
    Menu(MainMenu1.Items, Help1, "&Help");
    Menu(Help1, Help_Info, "&Info", [this](TObject* s) { Help_InfoClick(s); });
    Menu(Help1, Help_Help, "&Help", [this](TObject* s) { Help_HelpClick(s); });

    Menu(PopupMenu1.Items, POM_Channels, "Number of Channels", [this](TObject* s) { POM_ChannelsClick(s); });
    Menu(PopupMenu1.Items, POM_ChartType, "&Chart type");
    // Makes a click handler for one chart type. m is captured by value because it is gone once
    // mode returns.
    auto mode = [this](int m) {
        return [this, m](TObject*) {
            DisplayMode = m;
            PBox1.Repaint();
        };
    };
    Menu(POM_ChartType, POM_Line, "&Line", mode(1));
    Menu(POM_ChartType, POM_Column, "&Colum", mode(2));
    Menu(POM_ChartType, POM_Bars, "&Bars", mode(3));
    Menu(PopupMenu1.Items, POM_3D, "&3D");
    Menu(POM_3D, POM_3DView, "&3D-View", [this](TObject*) {
        // POM_3D holds the state that View reads; the mark of POM_3DView merely follows it.
        POM_3D.Checked = !POM_3D.Checked;
        POM_3DView.Checked = POM_3D.Checked;
        PBox1.Repaint();
    });
    Menu(POM_3D, POM_3DSettings, "&3D-settings", [this](TObject* s) { POM_3DSettingsClick(s); });
    Menu(PopupMenu1.Items, POM_MinMax, "Set Min/Max", [this](TObject* s) { POM_MinMaxClick(s); });
    Menu(PopupMenu1.Items, POM_Scaling, "&Scaling");
    Menu(POM_Scaling, POM_LogY, "Log &Y-scale", [this](TObject*) {
        POM_LogY.Checked = !POM_LogY.Checked;
        PBox1.Repaint();
    });

    // Lets the form see keys before the focused control does, so the shortcuts work wherever the
    // focus is.
    KeyPreview = true;
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TBrindle_MCA::FormCreate(TObject* /*Sender*/) {
    for (auto& r : Regions) r.clear();
    // The window settings live in the viewers' INI file, which nothing sets.
    ShowSets = Views = DisplayMode = 1;
    DSet.fill(0);
    MCA_Init(MCA_Data);
    XTilde = YTilde = 20;
    PageControl1.SetActivePage(&TS_Histogram);
    // Zero makes PBox1MouseMove return at once until a paint with data has set a scale.
    HC.XRes = 0;
}

// The run is stopped only if its generation is the one noted by HandOverInRun: after a hand-over
// in run 7, a close during run 8 leaves run 8 alone.
void TBrindle_MCA::FormClose(TObject* /*Sender*/, TCloseAction& Action) {
    // The user's close while the run that handed sets over goes: the run
    // stops (as a close of its own window stops it) and opens nothing more.
    if (handOverRun_ != 0 && RunGoing() && InsideRunEvents() && AbortGeneration() == handOverRun_)
        RequestFinalAbort();
    handOverRun_ = 0;
    // The form object outlives the close, so its sets are released here rather than with the form;
    // shown again, it starts without data.
    MCA_FreeAll(MCA_Data);
    LeaveAnalysisView();
    Action = caHide;  // hidden, not destroyed
}

tMCAView TBrindle_MCA::View() const {
    tMCAView v;
    v.Views = Views;
    v.DisplayMode = DisplayMode;
    v.ThreeD = POM_3D.Checked;
    v.XTilde = XTilde;
    v.YTilde = YTilde;
    v.CommonScaling = View_CommonScaling.Checked;
    v.LogY = POM_LogY.Checked;
    return v;
}

// Besides drawing, this refreshes HC, so the mouse handlers work with the geometry that is on the
// screen.
void TBrindle_MCA::PBox1Paint(TObject* /*Sender*/) {
    MCA_PaintHistogram(PBox1.Canvas(), PBox1.Width, PBox1.Height, MCA_Data, View(), HC);
    XRes = HC.XRes;
}

void TBrindle_MCA::PBox1MouseMove(TObject*, TShiftState, int X, int) {
    if (!(HC.Left < X && X < HC.Right) || HC.XRes <= 0) return;
    // Reverses the column layout, 50 being the frame's left edge. At 10 pixels per channel X = 100
    // gives 5.5, rounded to 6: Histo[6] is the column drawn there, and the text names it channel
    // 5, like the tick below it.
    const int k = Round((X - 50) / HC.XRes + 0.5);
    const tMCASingle_Data& s = MCA_Data.Sets[1];
    const std::uint32_t count = (s.DP > 0 && k >= 0 && k < s.Channels) ? s.Histo[static_cast<std::size_t>(k)] : 0;
    const double share = s.TotCount > 0 ? static_cast<double>(count) / s.TotCount * 100 : 0;
    StatusBar1.Panels[1].Text =
        "Channel " + std::to_string(k - 1) + " - " + std::to_string(count) + " counts (" + Fixed2(share) + " % )";
}

void TBrindle_MCA::PBox1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbRight) return;
    // Same layout as in the painter, for the lowest panel: with three views and a height of 600
    // the menu opens for a click between 450 and 550.
    const int h = PBox1.Height / std::max(1, Views);
    const int top = (Views - 1) * h + 50, bottom = Views * h - 50;
    // Only inside the frame does the click open the pop-up (at the mouse).
    PBox1.PopupMenu = X > HC.Left && X < HC.Right && Y > top && Y < bottom ? &PopupMenu1 : nullptr;
}

void TBrindle_MCA::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    // C and Shift+C only: Ctrl+C (and Alt+C) belong to the focused control,
    // the Info memo's copy above all.
    if (Key == 'C' && !(Shift & (ssCtrl | ssAlt))) SetChannelNumber((Shift & ssShift) ? 1 : -1);
    if (Key == kNumPadPlus) SetYZoom(1);
    if (Key == kNumPadMinus) SetYZoom(-1);
}

void TBrindle_MCA::InternalMessage(int code, int /*arg*/) {
    if (code == 199 && Visible()) Close();
}

// Mode is a command or a count: -1 halves the channels, 1 doubles them, 0 sets 128, any other
// value is the count itself. Starting from 65 this gives 32 or 130. Nothing happens while set 1 is
// empty, even if other slots are filled.
void TBrindle_MCA::SetChannelNumber(int Mode) {
    tMCASingle_Data& first = MCA_Data.Sets[1];
    if (first.DP <= 0) return;
    const int n = first.Channels;
    int count = Mode;
    // Halving stops at 4 channels.
    if (Mode == -1) count = std::max(n / 2, 4);
    if (Mode == 0) count = 128;
    if (Mode == 1) count = std::min(2 * n, 65536);
    // Other modes come straight from user input, so the limit is applied after the commands are
    // resolved.
    count = std::clamp(count, 1, MCA_MaxChannels);
    // Filled sets are rebuilt to the same count from set 1, each with the HistoMode it already
    // has.
    for (int s = 1; s <= MCA_Slots; ++s)
        if (MCA_Data.Sets[static_cast<std::size_t>(s)].DP > 0)
            MCA_BuildHistogram(MCA_Data, s, count, false, MCA_Data.Sets[static_cast<std::size_t>(s)].HistoMode);
    // Rebinning changes the peak heights, so the zoom returns to 1.
    SetYZoom(0);
    DataChanged();
}

// Takes -1 and 1 as steps, 0 as reset and other values as the zoom itself. The steps pass over 0,
// which is no zoom: from 1 a step out leads to -1, and from -1 a step in leads to 1.
void TBrindle_MCA::SetYZoom(int Mode) {
    const tMCASingle_Data& first = MCA_Data.Sets[1];
    if (first.DP <= 0) return;
    int z = first.YZoom;
    if (Mode == -1) {
        z -= 1;
        if (z == 0) z = -1;
    } else if (Mode == 1) {
        z += 1;
        if (z == 0) z = 1;
    } else if (Mode == 0) {
        z = 1;
    } else {
        z = Mode;
    }
    // Set 1's new zoom goes to the empty slots too, so the whole window shares one value.
    for (int s = 1; s <= MCA_Slots; ++s) MCA_Data.Sets[static_cast<std::size_t>(s)].YZoom = z;
    PBox1.Repaint();
}

// Reports the values dropped from a set in the Info memo; a count of zero adds no line.
void TBrindle_MCA::NoteLeftOut(const std::string& Name, int NonFinite, int NotNumbers) {
    if (NonFinite > 0)
        Memo1.Lines.Add(Name + ": " + std::to_string(NonFinite) + (NonFinite == 1 ? " value is" : " values are") +
                        " not a finite number (inf, nan); left out of the histogram and the statistics.");
    if (NotNumbers > 0)
        Memo1.Lines.Add(Name + ": " + std::to_string(NotNumbers) + (NotNumbers == 1 ? " line holds" : " lines hold") +
                        " no number; left out of the histogram and the statistics.");
}

// Undoes the three panels and the caption of BG_DistrbutionAnalysis. New data would otherwise be
// sorted into panels two slots at a time.
void TBrindle_MCA::LeaveAnalysisView() {
    Views = 1;
    Caption = kMCACaption;
}

// Entry for data computed elsewhere; the result is the slot as MCA_AddDataSet reports it. The
// analysis view is left before the set is added, whereas FillFreeSlot waits until it has a slot.
int TBrindle_MCA::HandOver(const float* SA, int DP, const std::string& Name, int Channels, int HistoMode) {
    LeaveAnalysisView();
    int nonFinite = 0;
    const int slot = MCA_AddDataSet(MCA_Data, 0, DP, SA, Name, Channels, false, HistoMode, &nonFinite);
    NoteLeftOut(Name, nonFinite, 0);
    DataChanged();
    return slot;
}

// Notes which run delivers the sets, for FormClose to compare. 0 means no run, so a generation of
// 0 is stored as 1.
void TBrindle_MCA::HandOverInRun() { handOverRun_ = RunGoing() ? std::max<std::uint64_t>(AbortGeneration(), 1) : 0; }

// Brings the channel box in line with the first filled set and repaints. Without any set the box
// keeps its number.
void TBrindle_MCA::DataChanged() {
    int shown = 0;
    for (int s = 1; s <= MCA_Slots && !shown; ++s)
        if (MCA_Data.Sets[static_cast<std::size_t>(s)].DP > 0)
            shown = MCA_Data.Sets[static_cast<std::size_t>(s)].Channels;
    if (shown > 0) SE_Channels.Value = shown;
    PBox1.Repaint();
}

// Stores values in a free slot and bins them. Returns the slot, or a number below 1 when there is
// none; the view then stays as it is, though the notes about dropped values are already written.
int TBrindle_MCA::FillFreeSlot(const std::string& Name, const std::vector<float>& Values, int NotNumbers) {
    // The slot holds every value given: a file or a paste longer than the
    // 100,000 values the design prepares for keeps them all. An inf or nan
    // has no channel and no place in a statistic: it is left out.
    std::vector<float> kept;
    kept.reserve(Values.size());
    for (float v : Values)
        if (std::isfinite(v)) kept.push_back(v);
    NoteLeftOut(Name, isize(Values) - isize(kept), NotNumbers);
    const int n = isize(kept);
    const int slot = MCA_FindFreeSlot(MCA_Data, 0, std::max(n, kLoadValues), Name);
    if (slot < 1) return slot;
    LeaveAnalysisView();
    tMCASingle_Data& s = MCA_Data.Sets[static_cast<std::size_t>(slot)];
    // Start values are crossed over, so that the first ordinary value replaces both.
    s.Min = 1e10f;
    s.Max = -1e10f;
    for (int i = 1; i <= n; ++i) {
        const float v = kept[static_cast<std::size_t>(i - 1)];
        // Data counts from 1, as the Stat functions expect; kept counts from 0.
        s.Data[static_cast<std::size_t>(i)] = v;
        s.Min = std::min(s.Min, v);
        s.Max = std::max(s.Max, v);
    }
    // Set before the histogram is built, as DP is the number of values in the slot and what marks
    // it as filled.
    s.DP = n;
    // The filled slot counts for the commands over all sets (integration,
    // range, new window, background analysis), as a handed-over set does.
    MCA_Data.LastSet = std::max(MCA_Data.LastSet, slot);
    // Mode 1 is used for fresh data; places that write HMin and HMax themselves pass 3 instead.
    MCA_BuildHistogram(MCA_Data, slot, kShownChannels, false, 1);
    DataChanged();
    return slot;
}

void TBrindle_MCA::File_OpenClick(TObject*) {
    TOpenDialog dlg(this);
    dlg.Title = "MCA - Load data";
    dlg.Filter = "Tab delimited text (*.txt)|*.txt|\nAny file (*.*)|*.*";
    dlg.FilterIndex = 1;
    if (!dlg.Execute()) return;
    // A ChooseColumn callback, if set, replaces the dialog. Either way a result below 1 ends the
    // load without a message.
    const int column = ChooseColumn ? ChooseColumn(dlg.FileName) : SelectColumn(dlg.FileName);
    if (column < 1) return;
    TRegularFileStream in(dlg.FileName);  // a named pipe is never waited on
    // Tested before the plain read error, so a file that opens but holds no text gets its own
    // message.
    if (in && FileIsNoText(dlg.FileName)) {
        MessageBox(CheckValuesRead(dlg.FileName, 0, true).Text, "Brindlecore - Multi Channel Analyzer",
                   MB_OK | MB_ICONERROR);
        return;
    }
    if (!in) {
        MessageBox("Cannot read " + dlg.FileName, "Brindlecore - Multi Channel Analyzer", MB_OK | MB_ICONERROR);
        return;
    }
    // A run: Esc stops it, a close of the window waits for it; a stopped
    // load keeps the sets as they were.
    const tWindowRun run(*this, "MCA load");
    if (!run) return;
    tAbortPoll poll;
    // Values gather here and reach a slot after the last line, which is what makes leaving the
    // loop early harmless to the sets.
    std::vector<float> values;
    int notNumbers = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (poll(1000)) {
            Log_Line("Load of " + dlg.FileName + " stopped by the user; the sets are as before.");
            return;
        }
        // getline cuts at the LF, so a line ending in CR LF still carries its CR, which would
        // stick to the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest = line, field;
        for (int c = 1; c <= column; ++c) {
            FetchToken(rest, "\t", field);
            if (rest.empty()) break;  // the line's last field
        }
        float v = 0;
        if (ReadValue(field, v))
            values.push_back(v);
        else
            ++notNumbers;
    }
    // A file that gave no value (empty, a heading alone) fills no set.
    if (const tStatus st = CheckValuesRead(dlg.FileName, values.size()); !st) {
        MessageBox(st.Text, "Brindlecore - Multi Channel Analyzer", MB_OK | MB_ICONERROR);
        return;
    }
    FillFreeSlot(dlg.FileName, values, notNumbers);
}

// Returns the chosen column, counted from 1, or 0 if the file cannot be read or the dialog is not
// confirmed.
int TBrindle_MCA::SelectColumn(const std::string& FileName) {
    if (!SelCol_FileReadable(FileName, "VEXO")) return 0;
    TdSelCol sel(this);
    sel.FIleName = FileName;
    sel.SelNum = 1;
    sel.SelectionName[1] = "Column";
    sel.Selection[1] = 1;
    sel.ShowModal();
    return sel.aResult == 0 ? sel.Selection[1] : 0;
}

void TBrindle_MCA::File_ExitClick(TObject*) {
    MCA_FreeAll(MCA_Data);
    // Closing runs FormClose, which frees the sets again; MCA_FreeAll therefore has to accept sets
    // that are already empty.
    Close();
}

void TBrindle_MCA::Edit_PasteDataClick(TObject*) {
    // Lines end at CR LF, LF or CR alike (text copied on Linux has LF only);
    // every piece, the last included, is a value.
    const std::string text = Clipboard().AsText();
    // Unlike a file, pasted text has no column choice: the whole line is read as one value. A
    // blank line between two values counts as holding no number.
    std::vector<float> values;
    int notNumbers = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        float v = 0;
        if (ReadValue(piece, v))
            values.push_back(v);
        else if (end != std::string::npos || !piece.empty())  // what follows the last line end is no line
            ++notNumbers;
        if (end == std::string::npos) break;
        // CR LF is skipped as a pair, otherwise it would yield an extra empty line. start may then
        // equal the text's length, which substr accepts and answers with an empty piece.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    if (const tStatus st = CheckValuesRead(kPastedSource, values.size()); !st) {
        MessageBox(st.Text, "Brindlecore - Multi Channel Analyzer", MB_OK | MB_ICONERROR);
        return;
    }
    FillFreeSlot("Pasted", values, notNumbers);
}

void TBrindle_MCA::Edit_CopyDataClick(TObject*) { Clipboard().SetAsText(MCA_CopyDataText(MCA_Data)); }

// Mode 1 puts the picture of the plot on the clipboard; any other mode asks for a name and writes
// a JPEG.
void TBrindle_MCA::ProcessView(int Mode) {
    const TColor old = Color;
    // The form is white just while the picture is taken and gets its colour back before a dialog
    // can open.
    Color = clWhite;
    TBitmap image;
    PBox1.GetImage(image);
    Color = old;
    if (Mode == 1) {
        Clipboard().SetBitmap(image);
        return;
    }
    TSaveDialog dlg(this);
    dlg.Filter = "JPeg image (*.jpg)|*.jpg";
    dlg.FileName = "*.jpg";
    if (!dlg.Execute()) return;
    if (const tStatus saved = SaveJPEGFile(image, dlg.FileName, 90); !saved)
        MessageBox("Cannot write " + dlg.FileName + ": " + saved.Text, "Brindlecore - Multi Channel Analyzer",
                   MB_OK | MB_ICONERROR);
}

void TBrindle_MCA::Compute_CumulativeClick(TObject*) {
    // Works on slots 1 and 2 whatever the others hold, and takes no copies first, as
    // BG_DistrbutionAnalysis does.
    MCA_CumulativeSums(MCA_Data, 1);
    MCA_CumulativeSums(MCA_Data, 2);
    PBox1.Repaint();
}

void TBrindle_MCA::Compute_RandomGaussClick(TObject*) {
    std::vector<float> values(kLoadValues);
    for (float& v : values) v = static_cast<float>(Rnd_Gauss(0.0, 1.0));
    const int slot = FillFreeSlot("Sim/Gauss-Diff", values, 0);
    if (slot < 1) return;
    tMCASingle_Data& s = MCA_Data.Sets[static_cast<std::size_t>(slot)];
    pSingleArray p = s.Data.data();
    // Filling sets extremes and histogram; Mean and Median are added here because the slot is not
    // known earlier.
    s.Mean = Stat_Mean(p, s.DP);
    s.Median = Stat_Median(p, s.DP);
    PBox1.Repaint();
}

void TBrindle_MCA::Compute_IntegrateClick(TObject*) {
    std::string text;
    if (!InputQuery("Brindlecore - MCA", "Enter integration range(s) (First_channels;last_channel, e.g. 10-20;30-40",
                    text))
        return;
    if (text.empty()) return;  // (a beep)
    // Past inputs are kept in places 1 to 10, the newest first. Text already listed is not moved
    // to the front, and the text is stored before it is parsed.
    if (std::find(Regions.begin() + 1, Regions.end(), text) == Regions.end()) {
        // Runs from the end downwards so that an entry is copied before it is overwritten; the
        // tenth drops out.
        for (int i = 10; i > 1; --i) Regions[static_cast<std::size_t>(i)] = Regions[static_cast<std::size_t>(i - 1)];
        Regions[1] = text;
    }
    const auto ranges = MCA_IntegrationRanges(text);
    if (ranges.empty()) {
        MessageBox("No valid regions defined !!\nAborted.", "Brindlecore", MB_OK | MB_ICONWARNING);
        return;
    }
    Memo1.Lines.Add("");
    Memo1.Lines.Add("Cumulative sum from channel regions:");
    Memo1.Lines.Add("Data set\tStart\tStopSum(absolute)\tSum(%)\tMean\tSDev\tMedian\tSDev");
    for (const std::string& l : MCA_IntegrationLines(MCA_Data, ranges)) Memo1.Lines.Add(l);
    Memo1.Lines.Add("");
    PageControl1.SetActivePage(&TS_Info);
}

void TBrindle_MCA::Window_NewClick(TObject*) {
    auto* w = CreateForm<TBrindle_MCA>(this);
    // Sets keep their slot numbers, gaps included, because colour, panel and name display depend
    // on the number.
    for (int s = 1; s <= MCA_Data.LastSet; ++s)
        if (MCA_Data.Sets[static_cast<std::size_t>(s)].DP > 0)
            MCA_CopySetTo(w->MCA_Data, s, MCA_Data.Sets[static_cast<std::size_t>(s)]);
    w->Show();
    w->DataChanged();
}

void TBrindle_MCA::Help_InfoClick(TObject*) {
    MessageBox("Brindlecore - Multi Channel Analyzer\n\nHistograms of up to twenty data sets.", "Brindlecore",
               MB_OK | MB_ICONINFORMATION);
}

void TBrindle_MCA::Help_HelpClick(TObject*) {
    static const char* const kLines[] = {
        "Multi Channel annalyzer",
        "=======================",
        "",
        "At present, the MCA is used for quality asessment of mircoarrays.",
        "Median background averages from spots on a microarray are used to",
        "build an intensity distribution (intenity histogram) of baclground",
        "levels.",
        "",
        "Top panel:",
        "----------",
        "shows this original histogram.",
        "   y-axes = count, how often a single intensity appears in the red",
        "            green colour channel",
        "   a-axes = the common intensity range (red and gree) divided into 64",
        "            channels.",
        "",
        "Middle Panel:",
        "-------------",
        "shows the median normalized distribution. This allows to",
        "compare distributions from differnent images independant of abolute",
        "signal levels.",
        "For each color channel the MEDIAN intensity is calculated.",
        "Next, all intensities are divided by this median. Thus the original",
        "data, is transformed into an \"ratio display\" giving the individual intensity",
        "in units of the median. To keep symmetry of distribution, ratios smaller 1 are",
        "are negative inverted (e.g. 0,25 -> -4). The ratio range used in the histogram",
        "is from -5..5.",
        "",
        "Lower panel:",
        "------------",
        "shows the cumulative sums from the median normalized distribution.",
        "In this view, the each channel contains the sum of all previous channels and",
        "present channel. A sigmoidal curve is generated.",
    };
    // The help text replaces what the log held, such as the medians written by
    // BG_DistrbutionAnalysis.
    Log_Clear();
    for (const char* l : kLines) Log_Line(l);
}

void TBrindle_MCA::POM_ChannelsClick(TObject*) {
    std::string text = "65";
    if (!InputQuery("Brindlecore - MCA", "Enter new channel number", text)) return;
    try {
        // The number goes through the same commands as the keys: 0 gives 128 channels and 1
        // doubles the present count. Text without a number, or one too large for int, throws and
        // leads to the message.
        SetChannelNumber(std::stoi(text));
    } catch (...) {
        MessageBox("\"" + text + "\" is not a channel number", "Brindlecore - MCA", MB_OK | MB_ICONERROR);
    }
}

void TBrindle_MCA::POM_3DSettingsClick(TObject*) {
    TdInput_2Parameter dlg(this);
    dlg.aLabel1 = "X-Tilde";
    dlg.aLabel2 = "Y-Tilde";
    dlg.ali1 = XTilde;
    dlg.ali2 = YTilde;
    dlg.ShowModal();
    // As in the other dialogs here, a result of 0 means confirmed; anything else keeps the old
    // values.
    if (dlg.aResult != 0) return;
    XTilde = dlg.ali1;
    YTilde = dlg.ali2;
    PBox1.Repaint();
}

void TBrindle_MCA::POM_MinMaxClick(TObject*) {
    TdInput_2Parameter dlg(this);
    dlg.aLabel1 = "Min";
    dlg.aLabel2 = "Max";
    // The dialog starts from set 1's range, but its answer is applied to the filled sets up to
    // LastSet.
    dlg.as1 = MCA_Data.Sets[1].HMin;
    dlg.as2 = MCA_Data.Sets[1].HMax;
    dlg.ShowModal();
    if (dlg.aResult != 0) return;
    for (int s = 1; s <= MCA_Data.LastSet; ++s) {
        tMCASingle_Data& set = MCA_Data.Sets[static_cast<std::size_t>(s)];
        if (set.DP <= 0) continue;
        set.HMin = dlg.as1;
        set.HMax = dlg.as2;
        // The channel number stays, so a repaint is enough and the channel box needs no update.
        MCA_BuildHistogram(MCA_Data, s, set.Channels, false, 3);
    }
    PBox1.Repaint();
}

// Fills three blocks of q slots: sources in 1 to q, their median ratios in q + 1 to 2q, the
// cumulative sums in 2q + 1 to 3q. With two inputs these are slots 1-2, 3-4 and 5-6, one pair per
// panel. Whatever stood in the slots after q is overwritten.
void TBrindle_MCA::BG_DistrbutionAnalysis() {
    // Three sets per input set: the source, its median ratios and their
    // cumulative sums. The slots hold at most 20 sets, so at most 6 inputs.
    const int q = std::min(MCA_Data.LastSet, MCA_Slots / 3);
    if (MCA_Data.LastSet > q)
        Log_Line("Median normalisation: only the first " + std::to_string(q) + " of " +
                 std::to_string(MCA_Data.LastSet) + " sets fit into the 20 data buffers.");
    Caption = "BG_DistrbutionAnalysis : " + MCA_Data.Sets[1].Name + "/" + MCA_Data.Sets[2].Name;
    // One range is formed around the ranges of the sources, so that a channel means the same
    // intensity in each of them.
    float lo = 1e8f, hi = -1e8f;
    for (int s = 1; s <= q; ++s) {
        lo = std::min(lo, MCA_Data.Sets[static_cast<std::size_t>(s)].HMin);
        hi = std::max(hi, MCA_Data.Sets[static_cast<std::size_t>(s)].HMax);
    }
    for (int s = 1; s <= q; ++s) {
        tMCASingle_Data& set = MCA_Data.Sets[static_cast<std::size_t>(s)];
        set.HMin = static_cast<float>(Round(lo));
        set.HMax = static_cast<float>(Round(hi));
        MCA_BuildHistogram(MCA_Data, s, set.Channels, false, 3);
    }
    for (int s = 1; s <= q; ++s) {
        // The ratios are formed in the copy, which leaves the source values in place for the first
        // panel and for the quantiles below.
        MCA_CopySet(MCA_Data, s, s + q);
        MCA_MedianRatio(MCA_Data, s + q, 1);
        tMCASingle_Data& r = MCA_Data.Sets[static_cast<std::size_t>(s + q)];
        // Fixed range for the ratios, so different inputs can be compared channel by channel.
        r.HMin = -5;
        r.HMax = 5;
        MCA_BuildHistogram(MCA_Data, s + q, r.Channels, false, 3);
    }
    // Has to follow the ratio loop, as the sums run over the histograms built there.
    for (int s = 1; s <= q; ++s) {
        MCA_CopySet(MCA_Data, s + q, s + 2 * q);
        MCA_CumulativeSums(MCA_Data, s + 2 * q);
    }
    Views = 3;
    for (int s = 1; s <= q; ++s) {
        tMCASingle_Data& set = MCA_Data.Sets[static_cast<std::size_t>(s)];
        // Place 0 is a filler. Stat_Quantiles replaces the four fractions by their quantiles, so
        // they are read back in the order given: 25, 75, 1 and 99 percent.
        std::vector<float> fractions{0.0f, 0.25f, 0.75f, 0.01f, 0.99f};
        pSingleArray values = set.Data.data();
        pSingleArray f = fractions.data();
        Stat_Quantiles(values, f, set.DP, 4);
        // The spread is taken about the median, not the mean.
        const double sd = static_cast<double>(Stat_SDev(values, set.DP, set.Median));
        Log_Line("Set" + std::to_string(s) + ": Median=" + MCA_Fixed(set.Median, 12, 3) +
                 ", SDev=" + MCA_Fixed(sd, 12, 3));
        tBoxWhisker e;
        e.Name = set.Name;
        e.Q25 = fractions[1];
        e.Q75 = fractions[2];
        e.Q01 = fractions[3];
        e.Q99 = fractions[4];
        e.Mean = set.Mean;
        e.Median = set.Median;
        // Number 0 asks for the next free place, so repeating the analysis adds entries instead of
        // replacing the earlier ones.
        BoxWhiskers.Add(0, e);
    }
    // Renaming comes last, because the caption and the box entries above still use the original
    // names. With q = 2 the titles go to slots 1, 3 and 5.
    if (q >= 1) {
        MCA_Data.Sets[1].Name = "Source intensity distribution";
        MCA_Data.Sets[static_cast<std::size_t>(q + 1)].Name = "Median normalized intensity distribution";
        MCA_Data.Sets[static_cast<std::size_t>(2 * q + 1)].Name =
            "Cumulative sums of median normalized intennsity distribution";
    }
    PBox1.Repaint();
}

}  // namespace lw
