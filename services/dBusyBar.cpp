#include "services/dBusyBar.h"

namespace lw {

TBusyBar::TBusyBar(TComponent* AOwner) : TForm(AOwner), Label1(this), Panel1(this), Thumb(this) {
    Caption = "Application Busy";
    FormStyle = fsStayOnTop;
    BorderStyle = bsDialog;
    BorderIcons = 0;
    Label1.Caption = "Application Busy";
    Panel1.SetBounds(8, 32, 320, 24);
    Thumb.SetBounds(5, 1, 61, 22);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    FormCreate(this);
}

void TBusyBar::FormCreate(TObject*) {
    incr = 5;
    Thumb.Left = 5;
}

void TBusyBar::DoBusy() {
    if (Thumb.Left > 245) incr = -5;
    if (Thumb.Left < 5) incr = 5;
    Thumb.Left += incr;
    Thumb.Invalidate();
}

}  // namespace lw
