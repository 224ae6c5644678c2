#include "toolkit/PaintBox.h"

#include <algorithm>

#include "toolkit/Forms.h"

namespace lw {

namespace {

// Sizes the bitmap to w x h and fills it with the colour, keeping the canvas's
// pen, brush and font; the clip rectangle is reset, as a paint gets a fresh one.
void ClearForPaint(TBitmap& b, int w, int h, TColor color) {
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

TCanvas& TForm::Canvas() {
  if (canvas_.Width() != std::max(0, ClientWidth()) || canvas_.Height() != std::max(0, ClientHeight()))
    canvas_.SetSize(std::max(0, ClientWidth()), std::max(0, ClientHeight()));
  return canvas_.Canvas();
}

void TForm::PrepareCanvas() { ClearForPaint(canvas_, ClientWidth(), ClientHeight(), Color); }

void TForm::GetFormImage(TBitmap& image) {
  Repaint();
  image.Assign(canvas_);
}

}  // namespace lw
