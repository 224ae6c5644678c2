#pragma once
// The paint box: a control that its owner draws on in its OnPaint handler.
// Its picture lives in an off-screen bitmap of the box's size; painting
// clears it with Color and runs OnPaint. The windows' own canvas
// (TForm::Canvas, TForm::GetFormImage) works the same way and is defined in
// PaintBox.cpp.
//
//   TPaintBox PBox1(this);
//   PBox1.OnPaint = [this](TObject*) { PBox1Paint(); };
//   PBox1.Invalidate();                 // painted when its image is next asked for
//   PBox1.Repaint();                    // painted now
//   TBitmap view; PBox1.GetImage(view); // what the box shows

#include "toolkit/windows/Controls.h"
#include "toolkit/canvas/Graphics.h"

namespace lw {

class TPaintBox : public TControl {
public:
    explicit TPaintBox(TComponent* AOwner = nullptr) : TControl(AOwner) {}

    // The background each paint starts from.
    TColor Color = clBtnFace;
    TNotifyEvent OnPaint;

    // The box's canvas, Width x Height pixels. Drawing on it outside a paint
    // stays until the next paint, as on a screen.
    TCanvas& Canvas();
    // Asks for a paint: done when the image is next asked for (GetImage, Update).
    void Invalidate();
    // Paints now: the bitmap is sized to the box, filled with Color, OnPaint runs.
    void Repaint();
    void Refresh() { Repaint(); }
    // Paints if a paint was asked for or the size changed since the last one.
    void Update();
    bool NeedsPaint() const;
    int PaintCount() const { return PaintCount_; }
    // The box's picture, painted first when it is out of date.
    void GetImage(TBitmap& image);

private:
    TBitmap Buffer_;
    bool Invalid_ = true;
    int PaintCount_ = 0;
};

}  // namespace lw
