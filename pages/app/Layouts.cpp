/*
 * Describes, as nested rows, columns and groups, where the controls of each page and of the
 * TdGL_Match dialog stand on the screen. ArrangeAppPages passes each page that exists to its own
 * function, which hands one tree of items to Arrange for the page's tab sheet. The dialog takes
 * another way: RegisterAppArrangers leaves a function for it under its window class name. Pages
 * must be built before they are arranged, since the trees refer to their controls and some carry
 * functions that read page fields. RearrangeFilesPage repeats the Files page alone when its panel
 * sizes are to be applied again.
 */
#include "pages/app/Layouts.h"

#include "pages/app/ColFilterPage.h"
#include "pages/app/FilesPage.h"
#include "pages/app/Form1Shared.h"
#include "pages/app/GLMatch.h"
#include "pages/app/LogPage.h"
#include "pages/app/MergePage.h"
#include "pages/app/PreviewPage.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/RowFilterPage.h"
#include "toolkit/windows/Arrangement.h"

#include <algorithm>

namespace lw {

namespace {

// Can be called again for a page already arranged: the sizes are read from the controls, raised to
// their minimum and written back, so a second call with the same sizes changes none of them.
void ArrangeFiles(TForm1Shared& F, TFilesPage& P) {
    // The folder and file panels side by side in one group on the left, the
    // full height of the page; the selected files above the preview on the
    // right. The sizes the screen shows are the controls' own: the folder
    // panel's width ("Drive dir width"), the group's width ("Files width"),
    // the selected group's height ("Selected height") and each panel's
    // height, which View > "Resize controls" fits to the group. Each is at
    // least what its controls need, and the models keep what is shown.
    P.Files_Panel_DriveDir.Width = std::max(P.Files_Panel_DriveDir.Width, 150);
    // Needs the panel's final width, so it comes after the line above: a panel at 120 is raised to
    // 150, and the group then gets at least 150 + 270 = 420. A group already at 500 keeps its 500.
    P.Files_GB_DriveDir.Width = std::max(P.Files_GB_DriveDir.Width, P.Files_Panel_DriveDir.Width + 270);
    P.Files_GB_Selected.Height = std::max(P.Files_GB_Selected.Height, 200);
    // The folder line is given as a function reading DirectoryListBox1, not as a fixed text, so it
    // can follow a change of folder. The function holds P by reference, so the page must live as
    // long as its arrangement. List_Files and SE_HeaderLines belong to the form, the other
    // controls placed here to the page.
    Arrange(
        F.TabSheet1,
        Row({
            Group(P.Files_GB_DriveDir,
                  {Row({Panel(P.Files_Panel_DriveDir,
                              {Text([&P] { return P.DirectoryListBox1.Directory(); }), Item(P.DriveComboBox1),
                               Text("Last folders"), Item(P.Files_CB_LastFolders).WithPopup(P.POM_FolderHistory),
                               Item(P.DirectoryListBox1).Fill()})
                            .SizedByControl(true, true),
                        Panel(P.Files_Panel_Files,
                              {
                                  Row({Text("Mask"), Item(P.Edit_FileMask).Fill(), Item(P.Button_Files_Update)}),
                                  Item(P.CB_Subdirs),
                                  Item(P.FileListBox1).WithPopup(P.File_POM_AvailableList).Fill(),
                                  Row({Item(P.Button5), Item(P.Button_All), Item(P.Files_BB_Find).Glyph("Find")}),
                                  Row({Item(P.Files_BB_InvertSelection)}),
                                  Omit(P.FilterComboBox1),
                              })
                            .SizedByControl(false, true)
                            .Fill()})
                       .Fill()})
                .SizedByControl(true, false)
                .ReportsHeight(),
            Column({
                       Group(P.Files_GB_Selected,
                             {Item(P.Files_Label_Selected),
                              Row({Text("Header lines"), Item(F.SE_HeaderLines, 70), Stretch()}),
                              Item(F.List_Files).Fill(),
                              Row({Item(P.Button_Files_Copy), Item(P.Files_Button_PasteList)}), Item(P.Button_Empty)})
                           .Size(0, P.Files_GB_Selected.Height),
                       Group(P.Files_GB_Preview, {Item(P.Files_SG_Preview).Fill()}).Fill(),
                   })
                .Fill(),
        }));
}

// Both grids get their colors from TMergePage::CellStyle, so the marked column is the one the
// page's click handlers have set.
void ArrangeMerge(TForm1Shared& F, TMergePage& P) {
    // Makes one cell function per grid: true follows FixLink for SG1, false follows VarLink for
    // SG2. The link is read at each call and not when the page is arranged, so a click that
    // changes it shows at the next drawing.
    auto look = [&P](bool fixed) {
        return [&P, fixed](int c, int r) {
            // The state is passed as 0, without gdFixed; the headings are still found because
            // CellStyle also tests for column 0 and row 0.
            tMergeCellStyle s = P.CellStyle(c, r, fixed ? P.FixLink : P.VarLink, 0);
            return TCellLook{true, s.Background, s.Text, false, false};
        };
    };
    Arrange(
        F.TabSheet2,
        Column({
            Row({Text("Fixed file"), Item(P.Edit_SourceFile).Fill(), Item(P.Button_BrowseSource, 32)}),
            Row({Group("Fixed file: click its link column", {Item(P.SG1).Cells(look(true)).Fill()}).Fill(),
                 Group("First selected file: click its link column", {Item(P.SG2).Cells(look(false)).Fill()}).Fill()})
                .Fill(),
            Item(P.RadioGroup1),
            Row({Item(P.CB_EmptyMatchingLines), Item(P.Merge_CB_Reverse), Item(P.Merge_CB_AllInOne),
                 Item(P.Merge_CB_ReplaceFiles), Item(P.Merge_CB_PartialMatch), Stretch(), Item(P.Button_Rebuild, 120)}),
        }));
}

// SG3 gets its cell colors from the page, while SG4 has no such function but a popup menu instead.
// The two groups share the height that the rows of buttons below leave free.
void ArrangeRearrange(TForm1Shared& F, TRearrangePage& P) {
    // Asks the page for the style at each call, so a changed choice of columns needs a redraw but
    // no new arrangement.
    auto look = [&P](int c, int r) {
        tRearrangeCellStyle s = P.SG3CellStyle(c, r, 0);
        return TCellLook{true, s.Background, s.Text, false, false};
    };
    Arrange(
        F.TabSheet3,
        Column({
            Row({Group(P.SG3.Caption, {Item(P.SG3).Cells(look).Fill(),
                                       Row({Item(P.Rearrange_BB_FindSource), Item(P.Rearrange_BB_FindAgainSource)})})
                     .Fill(),
                 Group(P.SG4.Caption,
                       {Item(P.SG4).WithPopup(P.POM_Rearrange).Fill(),
                        Row({Item(P.Rearrange_BB_FindRearranged), Item(P.Rearrange_BB_FindAgainRearranged)})})
                     .Fill()})
                .Fill(),
            Row({Text("Regular pattern"), Item(P.Rearrange_Edit_CustomDict).Fill(), Item(P.Rearrange_Button_BuildDict),
                 Item(P.Rearrange_Button_Paste), Item(P.Rearrange_Button_DIctionaryHelp)}),
            Row({Item(P.BBtn_SaveDict), Item(P.BBtn_LoadDict), Item(P.CB_RearrangeReplace), Stretch(),
                 Item(P.Button_SortColumns, 120)}),
        }));
}

// Two rows are set to fill the height: the grids SG5 and SG6 above, the operator list and the
// parameters below. The option row and the row with save, load and start buttons are not, so extra
// height goes to the parts that show lists.
void ArrangeRowFilter(TForm1Shared& F, TRowFilterPage& P) {
    // Gives all six parameter fields the same width, so that P4 to P6 can stand under P1 to P3.
    auto param = [](TEdit& e) { return Item(e, 70); };
    // The first file's preview beside the filter lines, the operator list
    // and the parameters below: at the start size each shows four rows.
    Arrange(
        F.TabSheet4,
        Column({
            Row({Group("First selected file: click a column", {Item(P.SG5).Fill()}).Fill(), Item(P.SG6).Fill()})
                .Fill(),
            Row({
                    // The operator list as wide as its longest condition.
                    Column({Row({Text("Column"), Item(P.Edit_RowFilter_Column, 60), Stretch(),
                                 Item(P.RowFilter_Button_Help)}),
                            Item(P.RowFilter_List_Filter, 400).Fill()})
                        .Size(230, 0),
                    Column({Row({Text("P1"), param(P.RowFilter_Edit_P1), Text("P2"), param(P.RowFilter_Edit_P2),
                                 Text("P3"), param(P.RowFilter_Edit_P3)}),
                            Row({Text("P4"), param(P.RowFilter_Edit_P4), Text("P5"), param(P.RowFilter_Edit_P5),
                                 Text("P6"), param(P.RowFilter_Edit_P6)}),
                            Row({Item(P.Button_RowFilter_Add), Item(P.Button_RowFilter_Update),
                                 Item(P.Button_RowFilter_Delete), Item(P.Button_RowFilter_Clear)}),
                            Stretch()})
                        .Fill(),
                })
                .Fill(),
            Row({Item(P.RG_RowFilter_PassRemove), Item(P.RG_RowFilter_AndOr),
                 Column({Item(P.CB_RowFilter_Common), Row({Text("Match (%)"), Item(P.SE_RowFilter_Match, 70)}),
                         Item(P.CB_RowFilter_Replace)}),
                 Group("Default filters",
                       {Row({Item(P.RowFilter_Button_DefFil1, 60), Item(P.RowFilter_Button_DefFil2, 60),
                             Item(P.RowFilter_Button_DefFil3, 60), Item(P.RowFilter_Button_DefFil4, 60),
                             Item(P.RowFilter_Button_DefFil_Help)})}),
                 Stretch()}),
            Row({Stretch(), Item(P.BBtn_RowFilter_Save), Item(P.BBtn_RowFilter_Load), Item(P.Button_RowFilter_Go, 90)}),
        }));
}

// Follows the plan of ArrangeRowFilter with SG7 and SG8, but has no and/or choice and no default
// filter buttons. The two trees share no code, so a change meant for both pages has to be made
// twice.
void ArrangeColFilter(TForm1Shared& F, TColFilterPage& P) {
    auto param = [](TEdit& e) { return Item(e, 70); };
    // As the Row filter page: the preview beside the filter lines.
    Arrange(
        F.TabSheet6,
        Column({
            Row({Group("First selected file: click a column", {Item(P.SG7).Fill()}).Fill(), Item(P.SG8).Fill()})
                .Fill(),
            Row({
                    Column({Row({Text("Column"), Item(P.Edit_ColFilter_Column, 60), Stretch(),
                                 Item(P.Button_ColFilter_Help, 40)}),
                            Item(P.List_ColFilter_Operator).Fill()})
                        .Size(230, 0),
                    Column({Row({Text("P1"), param(P.Edit_ColFilter_Param1), Text("P2"), param(P.Edit_ColFilter_Param2),
                                 Text("P3"), param(P.Edit_ColFilter_Param3)}),
                            Row({Text("P4"), param(P.Edit_ColFilter_Param4), Text("P5"), param(P.Edit_ColFilter_Param5),
                                 Text("P6"), param(P.Edit_ColFilter_Param6)}),
                            Row({Item(P.Button_ColFilter_Add), Item(P.Button_ColFilter_Update),
                                 Item(P.Button_ColFilter_Delete), Item(P.Button_ColFilter_Clear)}),
                            Stretch()})
                        .Fill(),
                })
                .Fill(),
            Row({Item(P.RG_ColFilter_PassRemove),
                 Column({Item(P.CB_ColFilter_Common), Row({Text("Match (%)"), Item(P.SE_ColFilter_Match, 70)}),
                         Item(P.CB_ColFilter_Replace)}),
                 Stretch(), Item(P.BBtn_ColFilter_Save), Item(P.BBtn_ColFilter_Load), Item(P.Button_ColFilter_Go, 90)}),
        }));
}

// The list and its parameter field keep a column 220 wide, and SG19 fills the rest, so a wider
// window shows more of the grid and not of the list.
void ArrangePreview(TForm1Shared& F, TPreviewPage& P) {
    Arrange(F.TabSheet12, Row({Column({Item(P.Preview_List1).Fill(),
                                       Row({Item(P.Preview_Label_P1), Item(P.Preview_Edit_P1, 60), Stretch()})})
                                   .Size(220, 0),
                               Item(P.SG19).Fill()}));
}

// Memo1 belongs to the form and the buttons to the log page, so both objects are needed here. Only
// the memo is set to fill; the buttons keep one row below it.
void ArrangeLog(TForm1Shared& F, TLogPage& P) {
    Arrange(F.TabSheet5, Column({Item(F.Memo1).Fill(), Row({Item(P.Log_Button_Clear), Item(P.Log_Button_Copy),
                                                            Item(P.Log_Button_SaveAs), Stretch()})}));
}

// Makes two arrangements: first the sheet TS_GeneLists, then the dialog itself, where PageControl1
// fills the room above the buttons. The leading Stretch keeps those at the right edge.
void ArrangeGLMatch(TdGL_Match& d) {
    Arrange(d.TS_GeneLists, Column({Group(d.GL_GB_Files, {Item(d.GL_List_Files).Fill()}).Fill(),
                                    Row({Item(d.Options_Label_HC), Item(d.Options_Edit_HC, 60),
                                         Item(d.Options_Label_LC), Item(d.Options_Edit_LC, 60), Stretch()})}));
    Arrange(d,
            Column({Item(d.PageControl1).Fill(), Row({Stretch(), Item(d.BB_Help), Item(d.BB_Cancel), Item(d.BB_OK)})}));
}

}  // namespace

// The function is stored under the class name, so this must run before such a dialog is to be
// arranged. The name is plain text that the compiler does not compare with the class: renaming the
// class means changing it here too.
void RegisterAppArrangers() {
    RegisterArranger("TdGL_Match", [](TForm& f) {
        // The arranger receives a plain TForm, so the cast finds out the real type; a form of
        // another type is left as it is.
        if (auto* d = dynamic_cast<TdGL_Match*>(&f)) ArrangeGLMatch(*d);
    });
}

// The test for an existing arrangement keeps a headless run from getting its first one here; that
// one comes from ArrangeAppPages.
void RearrangeFilesPage(TForm1Shared& Form) {
    if (Form.FilesPage && Form.TabSheet1.Arrangement) ArrangeFiles(Form, *Form.FilesPage);
}

// A null page pointer is skipped, so a form with only some of its pages can be passed. The order
// of the calls does not matter, as each works on its own tab sheet.
void ArrangeAppPages(TForm1Shared& Form) {
    if (Form.FilesPage) ArrangeFiles(Form, *Form.FilesPage);
    if (Form.MergePage) ArrangeMerge(Form, *Form.MergePage);
    if (Form.RearrangePage) ArrangeRearrange(Form, *Form.RearrangePage);
    if (Form.RowFilterPage) ArrangeRowFilter(Form, *Form.RowFilterPage);
    if (Form.ColFilterPage) ArrangeColFilter(Form, *Form.ColFilterPage);
    if (Form.PreviewPage) ArrangePreview(Form, *Form.PreviewPage);
    if (Form.LogPage) ArrangeLog(Form, *Form.LogPage);
}

}  // namespace lw
