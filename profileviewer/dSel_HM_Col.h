// "VEXO - Select Heatmap colors": three colour panels (low, middle, high)
// that the user sets through the colour dialog. The caller presets Col1..Col3,
// shows the dialog modally and, when aResult is 0 (OK), reads the panels.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/windows/GraphicsTypes.h"
#include "toolkit/canvas/PaintBox.h"

namespace lw {

// A panel that shows one colour, Color (the colour panels of the tool box
// and of the colour dialogs); Invalidate after changing it.
class TColorPanel : public TPaintBox {
public:
    using TPaintBox::TPaintBox;
};

class TSel_HM_Col : public TForm {
public:
    explicit TSel_HM_Col(TComponent* AOwner);

    TLabel Label1{this}, Label2{this}, Label3{this};
    TColorPanel Panel1{this}, Panel2{this}, Panel3{this};
    TBitBtn BitBtn1{this};  // OK
    TBitBtn BitBtn2{this};  // Cancel
    TBitBtn BitBtn3{this};  // Help
    TColorDialog ColorDialog1{this};

    int aResult = -1;  // 0 after OK
    TColor Col1 = clBtnFace, Col2 = clBtnFace, Col3 = clBtnFace;

    void FormCreate();
    void FormShow();
    // The colour dialog preset with the panel's colour; OK sets the panel.
    void PanelClick(TColorPanel& Panel);
    void BitBtn1Click();
    void BitBtn3Click();
    TColorPanel& PanelByTag(int Tag);
};

}  // namespace lw
