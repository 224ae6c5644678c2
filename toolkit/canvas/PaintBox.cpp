/*
 * Gives paint boxes and forms an off-screen picture that is painted on demand. A paint sizes the
 * bitmap, fills it with the background colour and runs the handler; readers get a copy. A size
 * that differs from the control's counts as out of date, just like an explicit Invalidate.
 */
#include "toolkit/canvas/PaintBox.h"

#include <algorithm>
#include <memory>

#include "toolkit/windows/Forms.h"

namespace lw {

namespace {

// Sizes the bitmap to w x h and fills it with the colour, keeping the canvas's
// pen, brush and font; the clip rectangle is reset, as a paint gets a fresh one.
void ClearForPaint(TBitmap& b, int w, int h, TColor color) {
    // SetSize keeps the old picture where it overlaps, so the fill below is needed even when the
    // size is unchanged.
    b.SetSize(std::max(0, w), std::max(0, h));
    TCanvas& c = b.Canvas();
    c.ResetClipRect();
    const TBrush saved = c.Brush;
    c.Brush.Color = color;
    c.Brush.Style = bsSolid;
    c.FillRect(Rect(0, 0, b.Width(), b.Height()));
    c.Brush = saved;
}

}  // namespace

// ---------------------------------------------------------------- TPaintBox

TCanvas& TPaintBox::Canvas() {
    if (Buffer_.Width() != std::max(0, Width) || Buffer_.Height() != std::max(0, Height)) {
        Buffer_.SetSize(std::max(0, Width), std::max(0, Height));
        // Once the buffer has the new size, NeedsPaint can no longer see the change, so it is
        // recorded here.
        Invalid_ = true;
    }
    return Buffer_.Canvas();
}

void TPaintBox::Invalidate() {
    TControl::Invalidate();
    Invalid_ = true;
}

void TPaintBox::Repaint() {
    TControl::Invalidate();
    ClearForPaint(Buffer_, Width, Height, Color);
    // Cleared before OnPaint, so an Invalidate inside the handler still asks for another paint.
    Invalid_ = false;
    ++PaintCount_;
    if (OnPaint) OnPaint(this);
}

bool TPaintBox::NeedsPaint() const {
    return Invalid_ || Buffer_.Width() != std::max(0, Width) || Buffer_.Height() != std::max(0, Height);
}

void TPaintBox::Update() {
    if (NeedsPaint()) Repaint();
}

void TPaintBox::GetImage(TBitmap& image) {
    Update();
    image.Assign(Buffer_);
}

// ---------------------------------------------------------------- the window's canvas

namespace {

class TFormBitmap : public TFormSurface {
public:
    void Clear(int width, int height, TColor color) override { ClearForPaint(Picture, width, height, color); }
    TBitmap Picture;
};

}  // namespace

TBitmap& TForm::Picture() {
    if (!surface_) {
        auto made = std::make_unique<TFormBitmap>();
        // Makes up for a clear requested before the surface existed.
        if (pendingClear_.painted) made->Clear(pendingClear_.width, pendingClear_.height, pendingClear_.color);
        surface_ = std::move(made);
    }
    // The cast relies on surface_ holding the type created above.
    return static_cast<TFormBitmap&>(*surface_).Picture;
}

TCanvas& TForm::Canvas() {
    TBitmap& picture = Picture();
    if (picture.Width() != std::max(0, ClientWidth()) || picture.Height() != std::max(0, ClientHeight()))
        picture.SetSize(std::max(0, ClientWidth()), std::max(0, ClientHeight()));
    return picture.Canvas();
}

void TForm::GetPicture(TBitmap& image) {
    if (NeedsPaint()) Repaint();
    image.Assign(Picture());
}

void TForm::GetFormImage(TBitmap& image) {
    // Paints unconditionally, unlike GetPicture.
    Repaint();
    image.Assign(Picture());
}

}  // namespace lw
