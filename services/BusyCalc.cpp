/*
 * Animates a grid of randomly coloured cells while the window is visible. The constructor wires
 * the handlers: showing the form starts the timer, each tick repaints the paint box, and the paint
 * handler picks new colours. No cell colours are stored, so any repaint, not just a tick, changes
 * the picture.
 */
#include "services/BusyCalc.h"

#include "toolkit/core/Random.h"

namespace lw {

namespace {
constexpr TColor Background = 0x202020;
}

TfBusyCalc::TfBusyCalc(TComponent* AOwner) : TForm(AOwner), Panel1(this), PaintBox1(this), Button1(this), Timer1(this) {
    Caption = "Working ....";
    Position = poOwnerFormCenter;
    BorderStyle = bsToolWindow;
    BorderIcons = biSystemMenu;  // the close box: the user closes it
    KeyPreview = true;
    Width = 300;
    Height = 200;
    Panel1.SetBounds(8, 8, 284, 150);
    PaintBox1.SetBounds(1, 1, 282, 148);
    PaintBox1.Color = Background;
    Button1.Caption = "Cancel operation";
    Timer1.SetInterval(250);
    PaintBox1.OnPaint = [this](TObject* s) { PaintBox1Paint(s); };
    Timer1.OnTimer = [this](TObject* s) { Timer1Timer(s); };
    // Esc closes it; closed, it is hidden and its timer stops.
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_ESCAPE) Close();
    };
    OnShow = [this](TObject*) { Timer1.SetEnabled(true); };
    OnHide = [this](TObject*) { Timer1.SetEnabled(false); };
}

void TfBusyCalc::PaintBox1Paint(TObject*) {
    TCanvas& c = PaintBox1.Canvas();
    const int rows = PaintBox1.Height / 9, cols = PaintBox1.Width / 9;
    // The outermost ring of cells is left out: a 282 by 148 box gives 31 columns and 16 rows, of
    // which columns 2 to 30 and rows 2 to 15 are drawn.
    for (int r = 2; r <= rows - 1; ++r) {
        for (int col = 2; col <= cols - 1; ++col) {
            switch (RandomInt(9)) {
                case 1: c.Brush.Color = clLime; break;
                case 3: c.Brush.Color = clRed; break;
                case 5: c.Brush.Color = clBlue; break;
                case 7: c.Brush.Color = clYellow; break;
                default: c.Brush.Color = Background;
            }
            // Cells repeat every 9 pixels with a gap between them: column 2 runs from 10 to 17,
            // column 3 starts at 19.
            c.Rectangle((col - 1) * 9 + 1, (r - 1) * 9 + 1, col * 9 - 1, r * 9 - 1);
        }
    }
}

void TfBusyCalc::Timer1Timer(TObject*) { PaintBox1.Repaint(); }

}  // namespace lw
