// TBusyBar: "Application Busy" with a thumb that DoBusy moves one step, turning
// back at the ends of its 0..250 pixel run.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/PaintBox.h"

namespace lw {

class TBusyBar : public TForm {
public:
    explicit TBusyBar(TComponent* AOwner = nullptr);

    int incr = 5;  // the thumb's step

    TLabel Label1;
    TPanel Panel1;
    TPanel Thumb;  // blue, 61 pixels wide
    // What the screen shows of Panel1: its sunken frame and the thumb at
    // Thumb.Left, drawn again at every step.
    TPaintBox Track;

    void FormCreate(TObject* Sender);
    void DoBusy();
    void TrackPaint(TObject* Sender);
};

}  // namespace lw
