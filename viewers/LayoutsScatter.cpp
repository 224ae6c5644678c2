// Where the controls of the scatter plot, the ratio view and their dialogs
// go on a screen.
#include "viewers/LayoutsScatter.h"

#include "toolkit/windows/Arrangement.h"
#include "viewers/RatView.h"
#include "viewers/ScatPlot.h"
#include "viewers/dForm_DS.h"
#include "viewers/dRatVewP.h"
#include "viewers/dSelCtrl.h"
#include "viewers/dVolComp.h"

namespace lw {

namespace {

// Wraps a typed arranger as one that takes any TForm. The cast yields null for a form of another
// class, and then nothing is arranged. The unnamed namespace keeps this template apart from the
// one of the same name used for the other viewers.
template <class T>
void On(const char* className, void (*arrange)(T&)) {
    RegisterArranger(className, [arrange](TForm& f) {
        if (auto* t = dynamic_cast<T*>(&f)) arrange(*t);
    });
}

// Menu bar and tool bar at the top, the plot with its vertical bar beside it
// and the horizontal bar below it, the status bar at the bottom.
void ScatterPlot(TBrindle_ScatterPlot& p) {
    // The tool bar row and the two scroll bars have fixed sizes, so the plot takes the space left
    // over. The blank text after the horizontal bar keeps its end clear of the corner below the
    // vertical bar.
    Arrange(p, Column({
                   Row({Item(p.Pin, 28).Glyph("^"), Item(p.TB_ZoomIn, 28).Glyph("+"), Item(p.TB_ZoomOut, 28).Glyph("-"),
                        Item(p.ToolButton1, 40).Glyph("Up"), Item(p.ToolButton2, 40).Glyph("Down"),
                        Item(p.ToolButton3, 40).Glyph("CCW"), Item(p.ToolButton4, 40).Glyph("CW"), Stretch()}),
                   Row({Item(p.PlotBox).Fill(), Item(p.ScrollBar2, 18)}).Fill(),
                   Row({Item(p.ScrollBar1, 0, 18).Fill(), Text("  ")}),
                   Item(p.StatusBar1),
               }));
    ArrangeMenu(p, p.MainMenu1);
}

void RatioView(TBrindle_RatioView& v) {
    // The form has no control for its picture, so FormCanvas stands in the tree for the area that
    // the form paints itself.
    Arrange(v, Column({Row({Item(v.TB_Up, 28).Glyph("+"), Item(v.TB_Down, 28).Glyph("-"), Item(v.TB_Pin, 28).Glyph("^"),
                            Stretch()}),
                       FormCanvas().Fill()}));
    ArrangeMenu(v, v.MainMenu1);
}

void RatioViewPreferences(TdRatioViewPreferences& d) {
    // Both labels get the same width of 150, which lines up the two edit fields although they are
    // in separate rows.
    Arrange(d.TS_Histogram,
            Column({Row({Item(d.Label_Channels, 150), Item(d.SE_Channels, 80), Stretch()}),
                    Row({Item(d.Label_Resolution, 150), Item(d.SE_Resolution, 80), Stretch()}), Stretch()}));
    Arrange(d, Column({Item(d.PageControl1).Fill(), Row({Item(d.Button_Help), Stretch(), Item(d.Button_Apply),
                                                         Item(d.Button_Cancel), Item(d.Button_OK)})}));
}

void SelectControls(TdSelectControls& d) {
    // The fifteen group boxes count from 1 and are split 8 and 7. The stretch closing the right
    // column takes up the place of the missing eighth box, so the boxes stay level with those on
    // the left.
    std::vector<TArrangeNode> left, right;
    for (int i = 1; i <= 8; ++i) left.push_back(Item(d.CB_Group[ix(i)]));
    for (int i = 9; i <= 15; ++i) right.push_back(Item(d.CB_Group[ix(i)]));
    right.push_back(Stretch());
    std::vector<TArrangeNode> quality;
    for (int i = 1; i <= 5; ++i) quality.push_back(Item(d.CB_Quality[ix(i)]));
    quality.push_back(Row({Item(d.Button_AllQuality), Item(d.Button_NoQuality)}));
    // The vectors are moved into the tree and must not be used after this call, so every push_back
    // has to come before it.
    Arrange(d.TS_SelectGroups, Row({Column({Row({Column(std::move(left)), Column(std::move(right))}),
                                            Row({Item(d.Button_AllGroups), Item(d.Button_NoGroups)}), Stretch()})
                                        .Fill(),
                                    Column({Group(d.GB_Quality, std::move(quality)), Item(d.CB_NormalSpots),
                                            Item(d.CB_EmptySpots), Item(d.Button_AllSpots), Stretch()})}));
    std::vector<TArrangeNode> global, seqit;
    // The two columns name the same methods: each column has its caption.
    global.push_back(Text("Global"));
    seqit.push_back(Text("Sequential iterative"));
    // Methods count from 0, unlike the group and quality boxes: 0 to 5 go under the first caption
    // and 6 to 10 under the second. The second column is one entry shorter, which its stretch
    // makes up for. A method added to the array needs these bounds changed too, or it is not
    // placed.
    for (int i = 0; i < 6; ++i) global.push_back(Item(d.RB_Method[ix(i)]));
    for (int i = 6; i < 11; ++i) seqit.push_back(Item(d.RB_Method[ix(i)]));
    seqit.push_back(Stretch());
    Arrange(d.TS_Normalisation,
            Row({Group(d.GB_Method, {Row({Column(std::move(global)), Column(std::move(seqit))})}).Fill(),
                 Column({Row({Text("Frames"), Stretch(), Item(d.SE_FrameNumber, 70)}),
                         Row({Text("Overlap (%)"), Stretch(), Item(d.SE_FrameOverlap, 70)}),
                         Row({Text("Window (spots)"), Stretch(), Item(d.SE_Window, 70)}), Item(d.CB_GridWise),
                         Stretch()})}));
    // The page control is arranged as one item; what is on its pages comes from the two calls
    // above. The stretch after Help keeps the other three buttons at the right.
    Arrange(d, Column({Item(d.PageControl1).Fill(), Row({Item(d.Button_Help), Stretch(), Item(d.Button_Apply),
                                                         Item(d.Button_Cancel), Item(d.Button_OK)})}));
}

void VolumeCompensation(TdVolumeCompensation& d) {
    // Three columns, each heading over its own: the channel names, the present
    // values and the editable values after compensation. The rows line up as
    // every cell of a row has the same height.
    const int h = 26;
    // The blank text fills the heading's place in the first column. Without it the name of channel
    // 1 would stand beside the headings, and each name would be one row above its values. The
    // stretch before the buttons keeps them at the bottom when the dialog is taller than its rows.
    Arrange(d, Column({Row({Column({Text(" "), Item(d.Label_Channel1, 130, h), Item(d.Label_Channel2, 130, h)}),
                            Column({Item(d.Label_Present, 130), Item(d.Edit_V1O, 130, h), Item(d.Edit_V2O, 130, h)}),
                            Column({Item(d.Label_After, 130), Item(d.Edit_V1N, 130, h), Item(d.Edit_V2N, 130, h)}),
                            Stretch()}),
                       Stretch(), Row({Item(d.Button_Help), Stretch(), Item(d.Button_Cancel), Item(d.Button_OK)})}));
}

void FormatDataSets(TFormat_DataSets& d) {
    // Fields marked to fill grow with the dialog's width, while the colour panel and the two
    // number fields keep their sizes and leave the spare width to a stretch.
    Arrange(d,
            Column({Row({Text("Group"), Item(d.CB_Groups).Fill()}),
                    Row({Text("Name"), Item(d.Edit_Name).Fill(), Item(d.Button_Set)}),
                    Row({Text("Marker"), Item(d.CB_Marker).Fill()}),
                    Row({Text("Colour"), Item(d.Panel_Colour, 60, 22), Stretch()}),
                    Row({Text("Size"), Item(d.SE_Size, 70), Text("Line width"), Item(d.SE_LineWidth, 70), Stretch()}),
                    Stretch(),
                    Row({Item(d.Button_Help), Stretch(), Item(d.Button_Apply), Item(d.Button_Cancel),
                         Item(d.Button_OK)})}));
}

}  // namespace

// A new dialog needs its arranger function above and a line here. The type in angle brackets is
// the one the form is cast to, so it has to be the class that the string names; otherwise the cast
// fails and the form is not arranged.
void RegisterScatterArrangers() {
    On<TBrindle_ScatterPlot>("TBrindle_ScatterPlot", ScatterPlot);
    On<TBrindle_RatioView>("TBrindle_RatioView", RatioView);
    On<TdRatioViewPreferences>("TdRatioViewPreferences", RatioViewPreferences);
    On<TdSelectControls>("TdSelectControls", SelectControls);
    On<TdVolumeCompensation>("TdVolumeCompensation", VolumeCompensation);
    On<TFormat_DataSets>("TFormat_DataSets", FormatDataSets);
}

}  // namespace lw
