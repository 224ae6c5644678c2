/*
 * Shows three clickable colour panels and lets the user change each through the colour dialog. The
 * caller's preset colours enter the panels on show, a click edits a panel in place, and OK is
 * reported through aResult, which starts at -1. Panel painting is done by a handler set in the
 * constructor, so a changed colour needs an Invalidate to become visible.
 */
#include "profileviewer/dSel_HM_Col.h"

#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/BoxCodes.h"

namespace lw {

TSel_HM_Col::TSel_HM_Col(TComponent* AOwner) : TForm(AOwner) {
    Caption = "VEXO - Select Heatmap colors";
    Hint = "Click to select color";
    Width = 260;
    Height = 200;
    Label1.Caption = "Low";
    Label2.Caption = "Middle";
    Label3.Caption = "High";
    int tag = 1;
    for (TColorPanel* p : {&Panel1, &Panel2, &Panel3}) {
        p->Tag = tag++;
        p->Caption = "Click to select color";
        p->Hint = "Click to select color";
        p->OnClick = [this, p](TObject*) { PanelClick(*p); };
        // A frame and the caption on the panel's colour.
        p->OnPaint = [p](TObject*) {
            TCanvas& c = p->Canvas();
            c.Brush = TBrush{p->Color, bsClear};
            c.Pen = TPen{clGray, 1, psSolid, pmCopy};
            c.Rectangle(0, 0, p->Width, p->Height);
            // White text goes on dark colours, black on light: the three colour bytes are summed
            // and compared with 384, about half of 765. Pure red sums to 255 and gets white; three
            // bytes of 200 sum to 600 and get black.
            c.Font.Color = (p->Color & 0xFF) + ((p->Color >> 8) & 0xFF) + ((p->Color >> 16) & 0xFF) < 384 ? clWhite
                                                                                                         : clBlack;
            const int w = c.TextWidth(p->Caption), h = c.TextHeight(p->Caption);
            c.TextOut((p->Width - w) / 2, (p->Height - h) / 2, p->Caption);
        };
    }
    BitBtn1.Caption = "OK";
    BitBtn1.Default = true;
    BitBtn1.ModalResult = mrOk;
    BitBtn1.OnClick = [this](TObject*) { BitBtn1Click(); };
    BitBtn2.Caption = "Cancel";
    BitBtn2.Cancel = true;
    BitBtn2.ModalResult = mrCancel;
    BitBtn3.Caption = "Help";
    BitBtn3.OnClick = [this](TObject*) { BitBtn3Click(); };
    OnShow = [this](TObject*) { FormShow(); };
    FormCreate();
}

void TSel_HM_Col::FormCreate() {
    aResult = -1;
    Col1 = Col2 = Col3 = clBtnFace;
}

// The presets are copied on show, so they must be set before it; later choices stay in the panels
// and are not written back to Col1..Col3.
void TSel_HM_Col::FormShow() {
    Panel1.Color = Col1;
    Panel2.Color = Col2;
    Panel3.Color = Col3;
    for (TColorPanel* p : {&Panel1, &Panel2, &Panel3}) p->Invalidate();
}

void TSel_HM_Col::PanelClick(TColorPanel& Panel) {
    ColorDialog1.Color = Panel.Color;
    if (!ColorDialog1.Execute()) return;
    Panel.Color = ColorDialog1.Color;
    Panel.Invalidate();
}

void TSel_HM_Col::BitBtn1Click() { aResult = 0; }

void TSel_HM_Col::BitBtn3Click() {
    MessageBox(
        "1. Click one of the three \"Color panels\"\n\n2. From the colodialog, select a color\n\n"
        "3. Click OK-Button to accepa and apply settings\n   Click Cancel-Button to leave any action.",
        "VEXO - set custom hetmap colors", MB_ICONINFORMATION);
}

// A tag other than 1 or 2 yields Panel3.
TColorPanel& TSel_HM_Col::PanelByTag(int Tag) { return Tag == 1 ? Panel1 : Tag == 2 ? Panel2 : Panel3; }

}  // namespace lw
