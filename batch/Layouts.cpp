#include "batch/Layouts.h"

#include "app/Form1Shared.h"
#include "batch/BuildMatrixPage.h"
#include "batch/ColCPUPage.h"
#include "batch/DataViewPage.h"
#include "batch/EditOldPage.h"
#include "batch/GenFunPage.h"
#include "batch/ScriptPage.h"
#include "batch/ServerPage.h"
#include "batch/SimChipPage.h"
#include "batch/SplicePage.h"
#include "toolkit/Arrangement.h"

namespace lw {

namespace {

void ArrangeScript(TForm1Shared& F, TScriptPage& P) {
    Arrange(F.TabSheet9,
            Column({Item(P.SG13).WithPopup(P.POM_Script).Fill(),
                    Row({Text("Load"), Item(P.Button_Script_Load, 32), Text("Save"), Item(P.Button_Script_Save, 32),
                         Item(P.Button2), Stretch(), Item(P.BB_Script_Step, 90), Item(P.BitBtn_Script_Run, 90)})}));
}

void ArrangeServer(TForm1Shared& F, TServerPage& P) {
    Arrange(F.Tabsheet10, Column({Group("Directories to watch", {Item(P.SG14).Fill()}).Fill(),
                                  Row({Text("Update Interval (sec)"), Item(P.SE_Server_Interval, 80),
                                       Item(P.CB_Server_EraseScript), Item(P.CB_Server_EraseSource), Stretch(),
                                       Item(P.BB_Server_Start, 110), Item(P.BB_Server_Stop, 110)}),
                                  Group("Server log", {Item(P.Memo_Server).Fill()}).Fill()}));
}

}  // namespace

void ArrangeBatchPages(TForm1Shared& Form) {
    if (Form.ScriptPage) ArrangeScript(Form, *Form.ScriptPage);
    if (Form.ServerPage) ArrangeServer(Form, *Form.ServerPage);
    // Pages without an arrangement of their own yet: their controls in
    // declaration order on their own sheets.
    if (Form.ColCPUPage) ArrangeInDeclarationOrder(Form.TabSheet11, Form, *Form.ColCPUPage);
    if (Form.BuildMatrixPage) ArrangeInDeclarationOrder(Form.TabSheet8, Form, *Form.BuildMatrixPage);
    if (Form.SplicePage) ArrangeInDeclarationOrder(Form.SliceFiles, Form, *Form.SplicePage);
    if (Form.GenFunPage) ArrangeInDeclarationOrder(Form.GenFun_TS, Form, *Form.GenFunPage);
    if (Form.DataViewPage) ArrangeInDeclarationOrder(Form.DataView_TS, Form, *Form.DataViewPage);
    if (Form.SimChipPage) ArrangeInDeclarationOrder(Form.SimChip, Form, *Form.SimChipPage);
    if (Form.EditOldPage) ArrangeInDeclarationOrder(Form.Edit_TS, Form, *Form.EditOldPage);
}

}  // namespace lw
