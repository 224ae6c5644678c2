/*
 * Shows that work is going on by a thumb sliding to and fro. No timer is involved: the thumb moves
 * only when the working code calls DoBusy, which changes Thumb.Left and has TrackPaint draw frame
 * and thumb anew.
 */
#include "services/dBusyBar.h"

namespace lw {

namespace {
constexpr TColor ThumbColor = clBlue;
}

TBusyBar::TBusyBar(TComponent* AOwner) : TForm(AOwner), Label1(this), Panel1(this), Thumb(this), Track(this) {
    Caption = "Application Busy";
    FormStyle = fsStayOnTop;
    BorderStyle = bsDialog;
    BorderIcons = 0;
    Label1.Caption = "Application Busy";
    Panel1.SetBounds(8, 32, 320, 24);
    Thumb.SetBounds(5, 1, 61, 22);
    Track.SetBounds(Panel1.Left, Panel1.Top, Panel1.Width, Panel1.Height);
    Track.Color = clBtnFace;
    Track.OnPaint = [this](TObject* s) { TrackPaint(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    FormCreate(this);
}

void TBusyBar::FormCreate(TObject*) {
    incr = 5;
    Thumb.Left = 5;
}

// The direction is chosen before the step, so at 245 the thumb still moves on to 250 and the next
// call brings it back to 245; at the left it reaches 0, then turns to 5.
void TBusyBar::DoBusy() {
    if (Thumb.Left > 245) incr = -5;
    if (Thumb.Left < 5) incr = 5;
    Thumb.Left += incr;
    Thumb.Invalidate();
    Track.Repaint();
}

void TBusyBar::TrackPaint(TObject*) {
    TCanvas& c = Track.Canvas();
    // The panel's sunken frame: dark along the top and left, white below and right.
    c.Pen.Color = clGray;
    // The line runs on from corner to corner, so the order of these calls matters.
    c.MoveTo(0, Track.Height - 1);
    c.LineTo(0, 0);
    c.LineTo(Track.Width - 1, 0);
    c.Pen.Color = clWhite;
    c.LineTo(Track.Width - 1, Track.Height - 1);
    c.LineTo(0, Track.Height - 1);
    c.Brush.Color = ThumbColor;
    c.Brush.Style = bsSolid;
    c.Pen.Color = ThumbColor;
    c.Rectangle(Thumb.Left, Thumb.Top, Thumb.Left + Thumb.Width, Thumb.Top + Thumb.Height);
}

}  // namespace lw
