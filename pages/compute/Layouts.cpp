/*
 * Places the Compute page's controls and those of the group set-up dialog as nested rows and
 * columns. ArrangeComputePages lays out the page at once, because its controls already exist, but
 * registers a function for the dialog, which is a new object at each showing. The preview grid
 * also gets a function that works out a cell's colours by running the page's own draw handler on a
 * scratch bitmap, so the colour rules stay in SG9DrawCell alone.
 */
#include "pages/compute/Layouts.h"

#include "pages/app/Form1Shared.h"
#include "pages/compute/ComputePage.h"
#include "pages/compute/dttest.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/canvas/Graphics.h"

namespace lw {

namespace {

// A preview cell's colours as the page's draw handler paints them: the
// handler draws the cell on a small bitmap, and its brush and font colours
// are what the screen uses.
TCellLook PreviewLook(TComputePage& P, int c, int r) {
    // Row 0 and column 0 keep the default look, since the draw handler colours data cells.
    if (c <= 0 || r <= 0) return {};
    // The size hardly matters: the pixels are thrown away and just the brush and font colours left
    // on the canvas are read.
    TBitmap cell(4, 4);
    // SG9DrawCell paints on whatever SG9Canvas points to, so the pointer is borrowed for one call.
    // It must be put back before returning, because the bitmap is local and the page would
    // otherwise keep a dangling pointer.
    TCanvas* old = P.SG9Canvas;
    P.SG9Canvas = &cell.Canvas();
    P.SG9DrawCell(&P.SG9, c, r, TRect{0, 0, 4, 4}, 0);
    P.SG9Canvas = old;
    return TCellLook{true, cell.Canvas().Brush.Color, cell.Canvas().Font.Color, false, false};
}

// The look function given to SG9 holds P by reference, so the page must live as long as the grid
// can ask for colours. A control added to the page needs an Item here to get a place in this
// arrangement.
void ArrangeCompute(TForm1Shared& F, TComputePage& P) {
    // One width for the twelve column edits and six parameter edits keeps their rows even.
    auto small = [](TEdit& e) { return Item(e, 44); };
    // The first file's preview beside the operation lines, the operation
    // list and the columns and parameters below: at the start size each
    // shows four rows.
    Arrange(F.TabSheet7,
            Column({
                Row({Group("First selected file: click a column",
                           {Item(P.SG9).Cells([&P](int c, int r) { return PreviewLook(P, c, r); }).Fill()})
                         .Fill(),
                     Item(P.SG10).Fill()})
                    .Fill(),
                Row({
                        Column({Row({Text("Operation"), Stretch(), Item(P.Button_Compute_OperationHelp)}),
                                Item(P.List_Compute_Operations).Fill()})
                            .Size(240, 0),
                        Column({Row({Text("Target column"), Item(P.Edit_Compute_Target, 60), Stretch(),
                                     Item(P.Compute_Button_Find), Item(P.Compute_BB_FindAgain),
                                     Item(P.Compute_BB_Find_And_Select)}),
                                Row({Text("Columns"), small(P.Edit_Compute_Col1), small(P.Edit_Compute_Col2),
                                     small(P.Edit_Compute_Col3), small(P.Edit_Compute_Col4), small(P.Edit_Compute_Col5),
                                     small(P.Edit_Compute_Col6), small(P.Edit_Compute_Col7), small(P.Edit_Compute_Col8),
                                     small(P.Edit_Compute_Col9)}),
                                Row({Text("Columns"), small(P.Edit_Compute_Col10), small(P.Edit_Compute_Col11),
                                     small(P.Edit_Compute_Col12), Text("Parameters"), small(P.Edit_Compute_P1),
                                     small(P.Edit_Compute_P2), small(P.Edit_Compute_P3), small(P.Edit_Compute_P4),
                                     small(P.Edit_Compute_P5), small(P.Edit_Compute_P6)}),
                                Row({Item(P.Button_Compute_Add), Item(P.Button_Compute_Update),
                                     Item(P.Button_Compute_Delete), Item(P.Button_Compute_Clear)}),
                                Stretch()})
                            .Fill(),
                    })
                    .Fill(),
                Row({Item(P.ColCPU_Replace), Item(P.Compute_CB_Empty),
                     Group("Default filters",
                           {Row({Item(P.Compute_Button_DefFil1, 60), Item(P.Compute_Button_DefFil2, 60),
                                 Item(P.Compute_Button_DefFil3, 60), Item(P.Compute_Button_DefFil4, 60),
                                 Item(P.Compute_Button_DefFil5, 60), Item(P.Compute_Button_DefFil_Help)})}),
                     Stretch()}),
                Row({Stretch(), Item(P.BB_Compute_SaveFilter), Item(P.BB_Compute_LoadFilter),
                     Item(P.Button_Compute_Go, 90)}),
            }));
}

// The group set-up dialog: the samples, the groups they are put into, and
// the test's options with their labels.
void GroupSetup(Tdttest& d) {
    // Three columns follow the order of work: pick samples, put them into a group, choose the
    // options. The popup menu is tied to the group list because its commands act on the group
    // selected there.
    Arrange(d, Row({Column({Text("Available samples"), Item(d.List_Available).Fill()}).Fill(),
                    Column({Row({Text("Groups"), Item(d.SE_Groups, 60), Stretch()}),
                            Item(d.List_Groups).WithPopup(d.POM_Groups).Fill(), Item(d.Button_Reset)})
                        .Fill(),
                    Column({Item(d.RG_Dist), Row({Text("Permutations"), Item(d.SE_PermNum, 80)}), Item(d.RG_Filter),
                            Item(d.CB_Filter), Row({Text("alpha ="), Item(d.Edit_Alpha, 70)}), Item(d.RG_PValue),
                            Stretch(), Row({Item(d.Button_Help), Item(d.Button_Cancel), Item(d.Button_OK)})})}));
}

}  // namespace

// A null ComputePage is skipped, while the dialog's function is registered either way. That
// function receives a plain TForm, so the cast confirms the type before the dialog's members are
// touched.
void ArrangeComputePages(TForm1Shared& Form) {
    if (Form.ComputePage) ArrangeCompute(Form, *Form.ComputePage);
    RegisterArranger("Tdttest", [](TForm& f) {
        if (auto* d = dynamic_cast<Tdttest*>(&f)) GroupSetup(*d);
    });
}

}  // namespace lw
