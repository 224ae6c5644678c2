// TfBusyCalc: "Working ...." with a grid of cells that change colour at
// random every 250 milliseconds until the user closes it (its close box,
// Alt+F4 or Esc); it is then hidden, and animates no more.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"

namespace lw {

class TfBusyCalc : public TForm {
public:
    explicit TfBusyCalc(TComponent* AOwner = nullptr);

    TPanel Panel1;  // colour 202020
    TPaintBox PaintBox1;
    TButton Button1;  // "Cancel operation" (no action)
    TTimer Timer1;    // 250 ms

    void PaintBox1Paint(TObject* Sender);
    void Timer1Timer(TObject* Sender);
};

}  // namespace lw
