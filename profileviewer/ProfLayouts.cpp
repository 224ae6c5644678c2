/*
 * Describes the viewer window and its dialogs as trees of rows, columns, groups and stretches and
 * hands each tree to Arrange. Each builder takes the concrete form, because it names that form's
 * own controls. On ties a builder to a window class name and wraps it in a lambda that first
 * checks the form's type. RegisterProfileViewerArrangers makes these ties; the table editor and
 * the two-group window register through functions of their own.
 */
#include "profileviewer/ProfLayouts.h"

#include <algorithm>

#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/TabEdit.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dSel_HM_Col.h"
#include "profileviewer/dUMWW.h"
#include "toolkit/windows/Arrangement.h"

namespace lw {

namespace {

// The bar is built as a vector because the number of TB_Remove buttons comes from the window. They
// are appended between the fixed buttons, so the order of the push_back calls is the order on
// screen. Chart1 is taken from the viewer, the other controls from its window.
void Viewer(TProfileViewer& v) {
    tProfWindow& w = *v.Win;
    std::vector<TArrangeNode> bar = {Item(w.TB_StayOnTop, 28).Glyph("^"),
                                     Item(w.TB_Button_3D, 36),
                                     Item(w.TB_Camera, 28).Glyph("[o]"),
                                     Item(w.TB_3d_45, 36),
                                     Item(w.TB_3d_135, 40),
                                     Item(w.Prof_1Line, 28),
                                     Item(w.Prof_MLine, 28),
                                     Item(w.Prof_First, 28),
                                     Item(w.Prof_Left, 28),
                                     Item(w.Prof_Right, 28),
                                     Item(w.Prof_Last, 28),
                                     Item(w.Prof_Select, 60)};
    for (auto& b : w.TB_Remove) bar.push_back(Item(*b, 28));
    bar.push_back(Item(w.TB_RemoveRelease, 28));
    // The stretch takes up the spare width, which keeps the tool box button at the far end of the
    // bar.
    bar.push_back(Stretch());
    bar.push_back(Item(w.TB_ToolBox, 60).Glyph("Tools"));
    Arrange(v, Column({
                   Row(std::move(bar)),
                   Item(w.PageControl1).Fill(),
                   Item(w.StatusBar1),
               }));
    ArrangeMenu(v, w.MainMenu1);
    std::vector<TArrangeNode> colours;
    // Four rows of six colour panels. Panel_C counts from 1: row 0 takes panels 1 to 6, row 3
    // takes 3 * 6 + 1 = 19 to 24.
    for (int row = 0; row < 4; ++row) {
        std::vector<TArrangeNode> r;
        for (int k = 1; k <= 6; ++k) r.push_back(Item(w.Panel_C(row * 6 + k), 18, 18));
        colours.push_back(Row(std::move(r)));
    }
    std::vector<TArrangeNode> series = {Item(w.Edit_Tool_SeriesName)};
    // The rows are moved out of colours, which must not be used after this loop.
    for (auto& r : colours) series.push_back(std::move(r));
    series.push_back(Row({Item(w.Button_DeleteSeries), Item(w.Button1)}));
    // Chart1 and StackPanel share one row and both ask to fill it, with the tool box beside them.
    // The series vector is moved into its group here, so it has to be complete by now.
    Arrange(
        w.TS_Chart,
        Row({Item(*v.Chart1).Fill(), Item(w.StackPanel).Fill(),
             Group(w.Panel_ToolBox,
                   {Group(w.GB_SeriesProps, std::move(series)), Row({Text("Series"), Item(w.SE_Tool_SeriesNumber, 70)}),
                    Group(w.GB_3D,
                          {Item(w.TB_OrthoAngle), Item(w.TB_3DPercent), Item(w.TB_Elevation), Item(w.TB_Perspective),
                           Item(w.TB_Rotation), Item(w.TB_Tilt),
                           Row({Item(w.CB_Orthogonal), Item(w.Edit_OrthoAngle, 40), Item(w.Edit_3DPercent, 40)})}),
                    Item(w.Button_Refresh),
                    Group(w.GB_Titles, {Row({Text("Y-axis title"), Item(w.Edit_YTitle).Fill()}),
                                        Row({Text("X-axis title"), Item(w.Edit_XTitle).Fill()}),
                                        Row({Text("Chart title"), Item(w.Edit_Chart_Title).Fill()}),
                                        Row({Item(w.Edit_Width, 50), Text("x"), Item(w.Edit_Height, 50)}),
                                        Row({Item(w.CB_ShowGrid), Item(w.CB_SeriesLegend)}),
                                        Row({Item(w.CB_LogY), Item(w.CB_Fit)}), Item(w.CheckBox1)}),
                    Stretch()})}));
    Arrange(w.TS_Info, Column({Item(w.Memo).Fill(), Row({Item(w.Button_MemoCopy), Item(w.Button_MemoClear), Stretch(),
                                                         Item(w.Button_MemoHelp)})}));
}

void HeatmapColours(TSel_HM_Col& d) {
    Arrange(d,
            Column({Row({Item(d.Label1, 60), Item(d.Panel1).Fill()}), Row({Item(d.Label2, 60), Item(d.Panel2).Fill()}),
                    Row({Item(d.Label3, 60), Item(d.Panel3).Fill()}), Stretch(),
                    Row({Item(d.BitBtn1, 80), Item(d.BitBtn2, 80), Stretch(), Item(d.BitBtn3, 80)})}));
}

// The parameter dialog: a row per parameter (its label, its box, the
// buttons of file, folder, colour and font rows, its help), then the buttons.
void Parameters(TfParameterDialog& d) {
    std::vector<TArrangeNode> rows;
    int labelWidth = 60;
    // The widest label sets the width for every row, at least 60, so that all boxes start at the
    // same place: labels of 45, 90 and 72 give 90. Entries without a label are passed over.
    for (const auto& l : d.Labels)
        if (l) labelWidth = std::max(labelWidth, l->Width);
    // Rows start at index 1. Labels, Views, Clears, Mores and Helps are read with the same index,
    // so each must be at least as long as Edits. A parameter lacking its box or its label gets no
    // row.
    for (std::size_t r = 1; r < d.Edits.size(); ++r) {
        if (!d.Edits[r] || !d.Labels[r]) continue;
        std::vector<TArrangeNode> row = {Item(*d.Labels[r], labelWidth), Item(*d.Edits[r]).Fill()};
        if (d.Views[r]) row.push_back(Item(*d.Views[r], 40).Glyph("View"));
        if (d.Clears[r]) row.push_back(Item(*d.Clears[r], 28).Glyph("x"));
        if (d.Mores[r]) row.push_back(Item(*d.Mores[r], 28));
        if (d.Helps[r]) row.push_back(Item(*d.Helps[r], 28));
        rows.push_back(Row(std::move(row)));
    }
    rows.push_back(Stretch());
    rows.push_back(Row({Item(d.Button_OK, 80), Item(d.Button_Cancel, 80), Item(d.Button_Apply, 80),
                        Item(d.Button_ClearAll, 80), Stretch(), Item(d.Button_Help, 80)}));
    rows.push_back(Omit(d.Panel_Bottom));
    rows.push_back(Omit(d.Panel_Rows));
    Arrange(d, Column(std::move(rows)));
}

// T is deduced from the builder's parameter, so the class name must belong to that same type. If a
// form of another type arrives under the name, the cast gives null and the form is left as it is.
// The function pointer is captured by value and outlives this call.
template <class T>
void On(const char* className, void (*arrange)(T&)) {
    RegisterArranger(className, [arrange](TForm& f) {
        if (auto* t = dynamic_cast<T*>(&f)) arrange(*t);
    });
}

}  // namespace

void RegisterProfileViewerArrangers() {
    On("TProfileViewer", Viewer);
    On("TSel_HM_Col", HeatmapColours);
    On("TfParameterDialog", Parameters);
    RegisterTableEditorArranger();
    RegisterTwoGroupWindowArranger();
}

}  // namespace lw
