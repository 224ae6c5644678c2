/*
 * Places the controls of the batch pages on the main form's tab sheets. ArrangeBatchPages is the
 * entry: it passes over pages that do not exist and gives the script, server and two edit pages
 * hand-made layouts, the others a plain one in declaration order. A hand-made layout is a nested
 * tree of columns, rows and groups, handed to Arrange together with its sheet.
 */
#include "batch/Layouts.h"

#include "app/Form1Shared.h"
#include "batch/BuildMatrixPage.h"
#include "batch/ColCPUPage.h"
#include "batch/DataViewPage.h"
#include "batch/EditOldPage.h"
#include "batch/EditPage.h"
#include "batch/GenFunPage.h"
#include "batch/ScriptPage.h"
#include "batch/ServerPage.h"
#include "batch/SimChipPage.h"
#include "batch/SplicePage.h"
#include "toolkit/Arrangement.h"

namespace lw {

namespace {

// The stretch splits the button row: loading, saving and Button2 come before it, Step and Run
// after it.
void ArrangeScript(TForm1Shared& F, TScriptPage& P) {
    Arrange(F.TabSheet9,
            Column({Item(P.SG13).WithPopup(P.POM_Script).Fill(),
                    Row({Text("Load"), Item(P.Button_Script_Load, 32), Text("Save"), Item(P.Button_Script_Save, 32),
                         Item(P.Button2), Stretch(), Item(P.BB_Script_Step, 90), Item(P.BitBtn_Script_Run, 90)})}));
}

// Both groups are marked Fill, the directory grid above the control row and the log below it, so
// neither takes all the spare height.
void ArrangeServer(TForm1Shared& F, TServerPage& P) {
    Arrange(F.Tabsheet10, Column({Group("Directories to watch", {Item(P.SG14).Fill()}).Fill(),
                                  Row({Text("Update Interval (sec)"), Item(P.SE_Server_Interval, 80),
                                       Item(P.CB_Server_EraseScript), Item(P.CB_Server_EraseSource), Stretch(),
                                       Item(P.BB_Server_Start, 110), Item(P.BB_Server_Stop, 110)}),
                                  Group("Server log", {Item(P.Memo_Server).Fill()}).Fill()}));
}

// Both Edit pages: the shared menus' items as a toolbar over the grid, the
// row or cell menu on the grid's right click.
void ArrangeEditOld(TForm1Shared& F, TEditOldPage& P) {
    // Open and Save as carry the file menu, the three search buttons the edit menu.
    Arrange(F.Edit_TS, Column({Row({Item(P.Edit_BitBtn_Open, 80).WithPopup(P.Edit_POM_File),
                                    Item(P.Edit_Button_SaveAs, 80).WithPopup(P.Edit_POM_File),
                                    Item(P.Edit_Button_Goto, 80).WithPopup(P.Edit_POM_Edit),
                                    Item(P.Edit_Button_Find, 80).WithPopup(P.Edit_POM_Edit),
                                    Item(P.Edit_Button_FindAgain, 80).WithPopup(P.Edit_POM_Edit), Stretch()}),
                               Item(P.Edit_SG).WithPopup(P.Edit_POM_Grid).Fill()}));
}

// Shared lends its three popup menus and P supplies the controls, so a change to those menus shows
// on both edit pages. The inner row is marked Fill as well as the grid in it, since the grid can
// grow only as far as its row does.
void ArrangeEdit(TForm1Shared& F, TEditOldPage& Shared, TEditPage& P) {
    Arrange(F.View_TS, Column({Row({Item(P.View_Button_Open, 80).WithPopup(Shared.Edit_POM_File),
                                    Item(P.View_Button_SaveAs, 80).WithPopup(Shared.Edit_POM_File),
                                    Item(P.View_Button_Goto, 80).WithPopup(Shared.Edit_POM_Edit),
                                    Item(P.View_Button_Find, 80).WithPopup(Shared.Edit_POM_Edit),
                                    Item(P.View_Button_FindAgain, 80).WithPopup(Shared.Edit_POM_Edit), Stretch()}),
                               Row({Item(P.View_SG).WithPopup(Shared.Edit_POM_Grid).Fill(), Item(P.View_SB, 18)})
                                   .Fill()}));
}

}  // namespace

// Call it once the pages exist: a page created later is not arranged by this call.
void ArrangeBatchPages(TForm1Shared& Form) {
    if (Form.ScriptPage) ArrangeScript(Form, *Form.ScriptPage);
    if (Form.ServerPage) ArrangeServer(Form, *Form.ServerPage);
    // Pages without an arrangement of their own yet: their controls in
    // declaration order on their own sheets.
    if (Form.ColCPUPage) ArrangeInDeclarationOrder(Form.TabSheet11, Form, *Form.ColCPUPage);
    if (Form.BuildMatrixPage) ArrangeInDeclarationOrder(Form.TabSheet8, Form, *Form.BuildMatrixPage);
    // Sheet and page are paired by hand here, and their names can differ, as SliceFiles and
    // SplicePage do.
    if (Form.SplicePage) ArrangeInDeclarationOrder(Form.SliceFiles, Form, *Form.SplicePage);
    // Reordering the members of such a page class changes its look: here both file edits come
    // before the two browse buttons.
    if (Form.GenFunPage) ArrangeInDeclarationOrder(Form.GenFun_TS, Form, *Form.GenFunPage);
    if (Form.DataViewPage) ArrangeInDeclarationOrder(Form.DataView_TS, Form, *Form.DataViewPage);
    if (Form.SimChipPage) ArrangeInDeclarationOrder(Form.SimChip, Form, *Form.SimChipPage);
    if (Form.EditOldPage) ArrangeEditOld(Form, *Form.EditOldPage);
    // Needs both pages, because the menus belong to EditOldPage; without it View_TS gets no
    // arrangement even when EditPage exists.
    if (Form.EditOldPage && Form.EditPage) ArrangeEdit(Form, *Form.EditOldPage, *Form.EditPage);
}

}  // namespace lw
