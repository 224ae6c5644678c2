/*
 * Builds the screen layout of the batch pages as nested rows, columns and titled groups, and gives
 * each finished tree to Arrange with the tab sheet it belongs to. ArrangeBatchPages is the way in:
 * it tests the form's page pointers and calls one function per existing page. Those functions
 * create no controls; they place the ones the pages own, so the pages have to be made first. Runs
 * of numbered boxes come from small loops that call Named for a label and its edit, and end in a
 * Stretch.
 */
#include "pages/batch/Layouts.h"

#include "pages/app/Form1Shared.h"
#include "pages/app/RearrangePage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/DataViewPage.h"
#include "pages/batch/EditOldPage.h"
#include "pages/batch/EditPage.h"
#include "pages/batch/GenFunPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "pages/batch/SimChipPage.h"
#include "pages/batch/SplicePage.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/core/Index.h"

namespace lw {

namespace {

void ArrangeScript(TForm1Shared& F, TScriptPage& P) {
    // The grid fills what the button row leaves. The Stretch parts the load and save buttons from
    // Step and Run, which end up at the right.
    Arrange(F.TabSheet9,
            Column({Item(P.SG13).WithPopup(P.POM_Script).Fill(),
                    Row({Text("Load"), Item(P.Button_Script_Load, 32), Text("Save"), Item(P.Button_Script_Save, 32),
                         Item(P.Button2), Stretch(), Item(P.BB_Script_Step, 90), Item(P.BitBtn_Script_Run, 90)})}));
}

void ArrangeServer(TForm1Shared& F, TServerPage& P) {
    // Both groups are set to Fill, so the directory grid and the log share the height that the row
    // of controls between them leaves.
    Arrange(F.Tabsheet10, Column({Group("Directories to watch", {Item(P.SG14).Fill()}).Fill(),
                                  Row({Text("Update Interval (sec)"), Item(P.SE_Server_Interval, 80),
                                       Item(P.CB_Server_EraseScript), Item(P.CB_Server_EraseSource), Stretch(),
                                       Item(P.BB_Server_Start, 110), Item(P.BB_Server_Stop, 110)}),
                                  Group("Server log", {Item(P.Memo_Server).Fill()}).Fill()}));
}

// Both Edit pages: the buttons that drop down the shared file and edit menus
// over the grid, the row or cell menu on the grid's right click.
void ArrangeEditOld(TForm1Shared& F, TEditOldPage& P) {
    Arrange(F.Edit_TS, Column({Row({Item(P.Edit_Button_SaveAs, 90), Item(P.Edit_Button_Edit, 90), Stretch()}),
                               Item(P.Edit_SG).WithPopup(P.Edit_POM_Grid).Fill()}));
}

// Takes both Edit pages because the grid's right-click menu, Edit_POM_Grid, belongs to the old
// page. The inner row keeps the scroll bar, 18 wide, beside the grid it scrolls.
void ArrangeEdit(TForm1Shared& F, TEditOldPage& Shared, TEditPage& P) {
    Arrange(F.View_TS,
            Column({Row({Item(P.View_Button_SaveAs, 90), Item(P.View_Button_Edit, 90), Stretch()}),
                    Row({Item(P.View_SG).WithPopup(Shared.Edit_POM_Grid).Fill(), Item(P.View_SB, 18)}).Fill()}));
}

// An edit with its name before it.
TArrangeNode Named(const std::string& Name, TControl& Box, int Width = 50) {
    // Label and box form a row of their own, so that the pair stays together wherever the node is
    // placed.
    return Row({Text(Name), Item(Box, Width)});
}

void ArrangeColCPU(TForm1Shared& F, TColCPUPage& P) {
    // Builds one row of labelled boxes for the columns From to To, both included: cols(5, 8) gives
    // Col5, Col6, Col7 and Col8. P.Col(i) counts from 1 like the labels.
    auto cols = [&P](int From, int To) {
        std::vector<TArrangeNode> row;
        for (int i = From; i <= To; ++i) row.push_back(Named("Col" + std::to_string(i), P.Col(i), 40));
        row.push_back(Stretch());
        return Row(std::move(row));
    };
    std::vector<TArrangeNode> pars;
    // pars is moved into the tree below and must not be used after that, so further boxes have to
    // be added before the Arrange call.
    for (int i = 1; i <= 6; ++i) pars.push_back(Named("P" + std::to_string(i), P.Par(i), 40));
    pars.push_back(Stretch());
    Arrange(
        F.TabSheet11,
        Column({
            // The source preview beside the operator lines, the operator
            // list and the columns below: at the start size each shows four
            // rows.
            Row({Group("Source preview", {Item(P.SG17).Fill()}).Fill(), Group("Operators", {Item(P.SG18).Fill()}).Fill()})
                .Fill(),
            // The operator list shows all but the longest operation whole
            // (that one it scrolls to) and leaves the page its first width.
            Row({Group("Operator", {Item(P.ColCPU_List_Operator).Fill(), Row({Item(P.ColCPU_Button_Help), Stretch()})})
                     .Size(330, 0),
                 Column({Row({Text("Target column"), Item(P.ColCPU_Edit_Target, 60), Stretch()}), cols(1, 4),
                         cols(5, 8), cols(9, 12), Row(std::move(pars)),
                         Row({Item(P.Col_CPU_Add), Item(P.Button3), Item(P.Button4), Item(P.ColCPU_Clear), Stretch()})})
                     .Fill()})
                .Fill(),
            Row({Item(P.CheckBox1), Stretch(), Item(P.Column_CPU_BitBtn_SaveFilter), Item(P.ColumnCPU_BitBtn_LoadFiler),
                 Item(P.ColCPU_GO, 90)}),
        }));
}

void ArrangeBuildMatrix(TForm1Shared& F, TBuildMatrixPage& P) {
    // The source preview in the page's colours: assigned columns grey, the
    // current cell navy, a header marked "->" red.
    auto look = [&P](int c, int r) {
        // The colours are asked from the page cell by cell rather than stored here. look holds P
        // by reference and must not be called after the page is gone.
        const tMatrixCellStyle s = P.SG11CellStyle(c, r, 0);
        return TCellLook{true, s.Background, s.Text, false, true};
    };
    // The node is kept in a variable because its menu is optional: POM_Rearrange belongs to the
    // Rearrange page, and without that page the target grid gets no menu. That page must therefore
    // exist before this layout is made.
    TArrangeNode target = Item(P.SG12);
    if (F.RearrangePage) target.WithPopup(F.RearrangePage->POM_Rearrange);
    Arrange(F.TabSheet8,
            Column({
                // Source and target side by side: each shows four rows at
                // the start size.
                Row({Group("Source preview", {Item(P.SG11).Cells(look).Fill()}).Fill(),
                     Group("Target preview", {target.Fill()}).Fill()})
                    .Fill(),
                Row({Group("Output format", {Item(P.List_Matrix_OutFormats).Size(0, 80)}).Size(200, 0),
                     Column({Row({Named("P1 (key columns)", P.Matrix_Edit_Param1), Named("P2", P.Matrix_Edit_Param2),
                                  Named("P3", P.Matrix_Edit_Param3), Named("P4", P.Matrix_Edit_Param4),
                                  Named("P5", P.Matrix_Edit_Param5), Stretch()}),
                             Row({Item(P.Matrix_Button_Help), Stretch(), Item(P.BB_MatrixSave), Item(P.BB_MatrixLoad),
                                  Item(P.Button_Matrix_Go, 90)})})
                         .Fill()}),
            }));
}

void ArrangeSplice(TForm1Shared& F, TSplicePage& P) {
    // One row of parameter boxes, From to To inclusive; the calls below give the rows P1 to P4, P5
    // to P8 and P9 to P12.
    auto pars = [&P](int From, int To) {
        std::vector<TArrangeNode> row;
        for (int i = From; i <= To; ++i) row.push_back(Named("P" + std::to_string(i), P.Slice_Edit_P(i), 40));
        row.push_back(Stretch());
        return Row(std::move(row));
    };
    Arrange(F.SliceFiles, Column({
                              // The source preview beside the operation lines,
                              // the operation list and the rows and parameters
                              // below: at the start size each shows four rows.
                              Row({Group("Source preview", {Item(P.SG15).Fill()}).Fill(),
                                   Group("Operations", {Item(P.SG16).Fill()}).Fill()})
                                  .Fill(),
                              // Wide enough for the texts that say what R1 and P1 are.
                              Row({Group("Operation", {Item(P.SliceFile_List_Operations).Fill(),
                                                       Row({Item(P.Slice_Button_Help), Stretch()})})
                                       .Size(360, 0),
                                   Column({Row({Named("R1", P.Slice_Edit_R(1), 40), Named("R2", P.Slice_Edit_R(2), 40),
                                                Named("R3", P.Slice_Edit_R(3), 40), Stretch()}),
                                           pars(1, 4), pars(5, 8), pars(9, 12),
                                           Row({Item(P.Slice_BBtn_ADD), Item(P.Slice_BBtn_Clear), Stretch()})})
                                       .Fill()})
                                  .Fill(),
                              Row({Item(P.Slice_CB_Replace), Stretch(), Item(P.BB_SliceSave), Item(P.BB_SliceLoad),
                                   Item(P.Slice_Button_Go, 90)}),
                          }));
}

void ArrangeGenFun(TForm1Shared& F, TGenFunPage& P) {
    // The nine edits are separate members, so the loop reaches them through this table. It counts
    // from 0 and the labels from 1: Par4 is par[3]. The order here decides which box gets which
    // label.
    TEdit* const par[] = {&P.GenFun_Edit_Par1, &P.GenFun_Edit_Par2, &P.GenFun_Edit_Par3,
                          &P.GenFun_Edit_Par4, &P.GenFun_Edit_Par5, &P.GenFun_Edit_Par6,
                          &P.GenFun_Edit_Par7, &P.GenFun_Edit_Par8, &P.GenFun_Edit_Par9};
    auto pars = [&par](int From, int To) {
        std::vector<TArrangeNode> row;
        for (int i = From; i <= To; ++i) row.push_back(Named("Par" + std::to_string(i), *par[ix(i - 1)], 80));
        row.push_back(Stretch());
        return Row(std::move(row));
    };
    Arrange(
        F.GenFun_TS,
        Column({
            Row({Text("File1"), Item(P.GenFun_Edit_File1).Fill(), Item(P.GenFun_Button_Browse1, 32)}),
            Row({Text("File2"), Item(P.GenFun_Edit_File2).Fill(), Item(P.GenFun_Button_Browse2, 32)}),
            Row({Group("Operation",
                       {Item(P.GenFun_List_Operation).Fill(), Row({Item(P.GenFun_Button_HelpOperation), Stretch()})})
                     .Size(260, 0),
                 Column({pars(1, 3), pars(4, 6), pars(7, 9), Stretch(), Row({Stretch(), Item(P.GenFun_Button_GO, 90)})})
                     .Fill()})
                .Fill(),
        }));
}

void ArrangeDataView(TForm1Shared& F, TDataViewPage& P) {
    std::vector<TArrangeNode> cols1, cols2;
    // Six column boxes go into two rows: 1 to 4 into cols1, 5 and 6 into cols2, where the Row box
    // follows them. The edits are stored from 0, so Col 5 is entry 4.
    for (int i = 1; i <= 6; ++i)
        (i <= 4 ? cols1 : cols2).push_back(Named("Col " + std::to_string(i), P.DataView_Edit.at(ix(i - 1)), 40));
    cols2.push_back(Named("Row", P.DataView_Edit_Row, 40));
    // The Stretch goes in last, after the Row box, so that the boxes stay together at the left.
    cols1.push_back(Stretch());
    cols2.push_back(Stretch());
    std::vector<TArrangeNode> pars[3];
    // Two parameters share a row: (i - 1) / 2 gives 0 for Param 1 and 2, 1 for Param 3 and 4, and
    // 2 for Param 5 and 6.
    for (int i = 1; i <= 6; ++i)
        pars[ix((i - 1) / 2)].push_back(Named("Param " + std::to_string(i), P.DataView_Edit_Param.at(ix(i - 1)), 110));
    for (auto& row : pars) row.push_back(Stretch());
    Arrange(
        F.DataView_TS,
        Column({
            Group("Data file preview", {Item(P.SG20).Fill()}).Fill(),
            Row({Group("View", {Item(P.DataView_LB1).Fill(), Row({Item(P.DataView_ButtonHelp1), Stretch()})})
                     .Size(240, 0),
                 Column({Row(std::move(cols1)), Row(std::move(cols2)), Row(std::move(pars[0])), Row(std::move(pars[1])),
                         Row(std::move(pars[2])), Stretch(), Row({Stretch(), Item(P.DataView_ButtonViewPlot, 90)})})
                     .Fill()}),
        }));
}

void ArrangeSimChip(TForm1Shared& F, TSimChipPage& P) {
    // The three blocks are built as separate nodes and moved into one outer group at the end, so
    // each can be placed only once.
    TArrangeNode files = Group(
        "Simulation files",
        {Row({Text("Base Name"), Item(P.Edit_SimChip_BaseName).Fill(), Item(P.Button_SimChip_BaseName, 32)}),
         Row({Text("Perm Source"), Item(P.Edit_SimChip_PermSource).Fill(), Item(P.Button_SimChip_GetPermSource, 32)}),
         Row({Named("Replicates", P.Edit_SimChip_Replicates, 60), Named("Lines", P.Edit_SimChip_Lines, 80),
              Named("Cycles", P.Edit_SimChip_Cycles, 60), Stretch(), Item(P.Button_SimChip_Dump)})});
    TArrangeNode gauss =
        Group("Gauss generator",
              {Row({Named("Mean", P.Edit_SimChip_Mean, 100), Named("SDev", P.Edit_SimChip_SDev, 100),
                    Named("RepSDev", P.Edit_SimChip_RepSDev, 100), Stretch(), Item(P.Button_SimChip_Go, 90)})});
    TArrangeNode permutator =
        Group("Permutator", {Row({Named("Ratio Threshold", P.Edit_SimChip_RatioThres, 60),
                                  Named("RepSDev Threshold", P.Edit_SimChip_RepSDevThres, 60), Stretch()}),
                             Row({Item(P.RGroup_SimChip_FilterMode), Stretch()}),
                             Row({Item(P.Button_SimChip_Help), Stretch(), Item(P.Button_SimChip_Permutator, 90)})});
    // The outer group is not set to Fill, so the closing Stretch takes the rest of the page below
    // it.
    Arrange(F.SimChip, Column({Group("Chip simulator", {std::move(files), std::move(gauss), std::move(permutator)}),
                               Stretch()}));
}

}  // namespace

// A page whose pointer is null is passed over, and a page made after this call is not placed by
// it. The Edit page is arranged only when the Edit_Old page exists too, as its grid borrows that
// page's menu.
void ArrangeBatchPages(TForm1Shared& Form) {
    if (Form.ScriptPage) ArrangeScript(Form, *Form.ScriptPage);
    if (Form.ServerPage) ArrangeServer(Form, *Form.ServerPage);
    if (Form.ColCPUPage) ArrangeColCPU(Form, *Form.ColCPUPage);
    if (Form.BuildMatrixPage) ArrangeBuildMatrix(Form, *Form.BuildMatrixPage);
    if (Form.SplicePage) ArrangeSplice(Form, *Form.SplicePage);
    if (Form.GenFunPage) ArrangeGenFun(Form, *Form.GenFunPage);
    if (Form.DataViewPage) ArrangeDataView(Form, *Form.DataViewPage);
    if (Form.SimChipPage) ArrangeSimChip(Form, *Form.SimChipPage);
    if (Form.EditOldPage) ArrangeEditOld(Form, *Form.EditOldPage);
    if (Form.EditOldPage && Form.EditPage) ArrangeEdit(Form, *Form.EditOldPage, *Form.EditPage);
}

}  // namespace lw
