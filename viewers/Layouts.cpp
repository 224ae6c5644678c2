/*
 * Describes each viewer window as a tree of rows and columns, and registers these descriptions
 * under the window's class name. When an arranger is called with a form, the form is first cast to
 * its real class, and then the matching function hands the tree to Arrange. Windows with pages
 * need one Arrange call for the window and one for each page, since the page control is a single
 * item in the outer tree. The functions hold no state of their own.
 */
#include "viewers/Layouts.h"

#include "toolkit/windows/Arrangement.h"
#include "viewers/CV_Main.h"
#include "viewers/CV_Tool1.h"
#include "viewers/MCA.h"
#include "viewers/MacEdit.h"
#include "viewers/SelCol.h"

namespace lw {

namespace {

void Analyzer(TBrindle_MCA& w) {
    Arrange(w, Column({Row({Item(w.ToolButton2, 28), Item(w.ToolButton3, 28), Item(w.Label_Channels),
                            Item(w.SE_Channels, 90), Stretch()}),
                       Item(w.PageControl1).Fill(), Item(w.StatusBar1)}));
    Arrange(w.TS_Histogram, Column({Item(w.PBox1).Fill()}));
    Arrange(w.TS_Info, Column({Item(w.Memo1).Fill(), Row({Item(w.Button_Clear), Item(w.Button_CopyAll), Stretch()})}));
    ArrangeMenu(w, w.MainMenu1);
}

void LineGraph(TCV_Form& w) {
    Arrange(w, Column({Row({Item(w.Label_Contrast), Item(w.TrackBar_MosaicContrast, 160), Item(w.Label_YZoom),
                            Item(w.TrackBar_YTilde, 160), Stretch()}),
                       Item(w.PageControl1).Fill(), Item(w.StatusBar1)}));
    // The scroll bar shares a row with the paint box and has a fixed width of 17, so the graph
    // gets the rest of the page.
    Arrange(w.Graph_TS, Row({Item(w.PBox1).Fill(), Item(w.ScrollBar1, 17)}));
    Arrange(w.Log_TS, Column({Item(w.Label_Log), Item(w.Log_Memo).Fill(), Row({Item(w.Button_LogClear), Stretch()})}));
    ArrangeMenu(w, w.MainMenu1);
}

void Customizer(TTool_CV1& w) {
    Arrange(w, Column({Item(w.PageControl1).Fill(), Row({Stretch(), Item(w.Button_Done)})}));
    // The object group sits in a filling column with a stretch below it, while the action group
    // fills its part of the row directly.
    Arrange(w.TS_Adjust,
            Row({Item(w.Tool_RadioGroup1).Fill(), Column({Item(w.Tool_RG2), Stretch()}).Fill(),
                 Column({Item(w.Button_PPP, 90), Item(w.Button_PP, 90), Item(w.Button_P, 90), Item(w.Button_Reset, 90),
                         Item(w.Button_M, 90), Item(w.Button_MM, 90), Item(w.Button_MMM, 90), Stretch()})}));
    Arrange(w.TS_Colors, Column({Row({Item(w.Label_Red, 50), Item(w.TrackBar1).Fill()}),
                                 Row({Item(w.Label_Green, 50), Item(w.TrackBar2).Fill()}),
                                 Row({Item(w.Label_Blue, 50), Item(w.TrackBar3).Fill()}),
                                 Row({Item(w.Color_Panel, 60, 40), Item(w.Colors_Edit1, 110), Stretch()}),
                                 Row({Item(w.Colors_RG1).Fill(), Item(w.Button_Apply)}), Stretch()}));
}

void ScriptEditor(TMacroEditor& w) {
    Arrange(w, Column({Row({Item(w.TB_Open, 48).Glyph("Open"), Item(w.TB_Save, 48).Glyph("Save"),
                            Item(w.TB_Copy, 48).Glyph("Copy"), Item(w.TB_Paste, 48).Glyph("Paste"),
                            Item(w.TB_Insert, 48).Glyph("Insert"), Item(w.TB_Delete, 48).Glyph("Delete"), Stretch()}),
                       Item(w.SG).Fill(), Item(w.Info, 0, 90),
                       Row({Item(w.Button_Step), Item(w.Button_Run), Item(w.Button_RunFrom), Stretch(),
                            Item(w.Button_Ok), Item(w.Button_Exit)})}));
    ArrangeMenu(w, w.MainMenu1);
}

void ColumnSelector(TdSelCol& d) {
    std::vector<TArrangeNode> roles;
    // Role boxes count from 1, so element 0 of both arrays is not placed. Each label and its edit
    // form one small column, which keeps them together in the row.
    for (int i = 1; i <= SelColRoleBoxes; ++i)
        roles.push_back(Column({Item(*d.RoleLabel[std::size_t(i)]), Item(*d.RoleEdit[std::size_t(i)], 80)}));
    roles.push_back(Stretch());
    // Marked columns (and the other highlight modes) in the dialog's grey.
    TdSelCol* dp = &d;
    // The lambda copies the dialog's pointer, so it does not depend on this function's locals; it
    // is valid as long as the dialog lives. Cells that are not highlighted return a default look.
    auto look = [dp](int col, int row) {
        TCellLook l;
        if (dp->Highlighted(col, row)) {
            l.Set = true;
            l.Background = 0x00DFDFDF;
        }
        return l;
    };
    Arrange(d, Column({Item(d.SG).Fill().Cells(look), Omit(d.Panel_Bottom), Row(std::move(roles)),
                       Row({Item(d.Label_Info).Fill(), Item(d.Button_Reset), Item(d.Button_Help), Item(d.Button_Cancel),
                            Item(d.Button_OK)})}));
}

// T is deduced from the arranger's parameter. A form that is not a T fails the cast and is left as
// it is.
template <class T>
void On(const char* className, void (*arrange)(T&)) {
    RegisterArranger(className, [arrange](TForm& f) {
        if (auto* t = dynamic_cast<T*>(&f)) arrange(*t);
    });
}

}  // namespace

// The name and the function's parameter type must agree: the name selects the arranger, and the
// cast inside it decides whether anything is arranged.
void RegisterViewerArrangers() {
    On("TBrindle_MCA", Analyzer);
    On("TCV_Form", LineGraph);
    On("TTool_CV1", Customizer);
    On("TMacroEditor", ScriptEditor);
    On("TdSelCol", ColumnSelector);
}

}  // namespace lw
