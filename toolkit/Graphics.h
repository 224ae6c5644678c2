#pragma once
// The raster canvas of the platform layer: colours, points and rectangles,
// pen, brush and font, a canvas over a 32-bit pixel buffer and the bitmap
// that owns such a buffer.
//
// Drawing follows the rules of the Windows canvas that the windows of this
// program were designed on:
//  - rectangles and ellipses fill the box [Left, Right) x [Top, Bottom): the
//    right and bottom edge are not part of the shape;
//  - LineTo draws from the pen position up to, but not including, its end
//    point, so consecutive segments meet without drawing a pixel twice;
//  - polygons fill by the alternate (even-odd) rule and are outlined with
//    the pen;
//  - the pen mode (copy, not, xor) applies to lines, outlines and the brush
//    fill of shapes; within one call every pixel is changed at most once, so
//    drawing a shape twice in not or xor mode restores the picture;
//  - FillRect and FrameRect use the brush and ignore the pen mode.
// Colours are TColor values 0x00BBGGRR (red in the low byte); the pixel
// buffer stores them in that form.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/Types.h"

namespace lw {

using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
  return TColor(r & 255) | (TColor(g & 255) << 8) | (TColor(b & 255) << 16);
}
constexpr int GetRValue(TColor c) { return int(c & 255); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 255); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 255); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
// "No colour" markers; drawing with them draws white.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
// The system colours, fixed to the values of a default desktop theme.
constexpr TColor clBtnFace = 0xF0F0F0;
constexpr TColor clWindow = 0xFFFFFF;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clBtnText = 0x000000;
constexpr TColor clBtnShadow = 0xA0A0A0;
constexpr TColor clBtnHighlight = 0xFFFFFF;
constexpr TColor cl3DDkShadow = 0x696969;
constexpr TColor cl3DLight = 0xE3E3E3;
constexpr TColor clInfoBk = 0xE1FFFF;
constexpr TColor clInfoText = 0x000000;
constexpr TColor clHighlight = 0xD77800;
constexpr TColor clHighlightText = 0xFFFFFF;
constexpr TColor clGrayText = 0x6D6D6D;
constexpr TColor clMenu = 0xF0F0F0;
constexpr TColor clMenuText = 0x000000;
constexpr TColor clScrollBar = 0xC8C8C8;
constexpr TColor clAppWorkSpace = 0xABABAB;
// What reading a pixel outside the canvas returns.
constexpr TColor CLR_INVALID = 0xFFFFFFFF;

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

// TPoint, TRect, Point() and Rect() come from toolkit/Types.h.
inline TRect Bounds(int Left, int Top, int Width, int Height) {
  return TRect{Left, Top, Left + Width, Top + Height};
}
// The common part of two rectangles (empty, with Right = Left or Bottom = Top, when none).
TRect IntersectRect(const TRect& a, const TRect& b);
inline bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// Whether the pixel p lies in [Left, Right) x [Top, Bottom).
inline bool PtInRect(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Dash patterns apply to pens of width 1; wider pens draw solid.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
// pmNot inverts what lies below (the pen colour does not matter); pmXor
// combines the pen (or brush) colour with it bit by bit.
enum TPenMode { pmCopy, pmNot, pmXor };
enum TBrushStyle { bsSolid, bsClear };
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // fsBold | fsItalic | ...

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  bool operator==(const TPen&) const = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  bool operator==(const TBrush&) const = default;
};

// A font by face name and size. Fixed-pitch faces ("Courier", "Courier New",
// "Lucida Console", ...) are drawn with DejaVu Sans Mono, all others with
// DejaVu Sans (bold and italic with their own faces; underline and
// strike-out drawn as strokes). Size is in points at 96 dots per inch (so 9 points are 12
// pixels); Orientation is in tenths of a degree counter-clockwise and is
// used in steps of 90 degrees.
struct TFont {
  std::string Name = "Tahoma";
  double Size = 8;
  TColor Color = clBlack;
  TFontStyles Style = 0;
  int Orientation = 0;

  // The em height in pixels (the character height without the line gap),
  // where font sizes are given in pixels.
  int Height() const;
  void SetHeight(int Pixels) { Size = Pixels * 72.0 / 96.0; }
  bool Bold() const { return (Style & fsBold) != 0; }
  bool Italic() const { return (Style & fsItalic) != 0; }
  bool operator==(const TFont&) const = default;
};

class TBitmap;
class TCanvas;

// Writable reference to one pixel of a canvas (TCanvas::Pixels).
class TPixelRef {
 public:
  TPixelRef(TCanvas& canvas, int x, int y) : Canvas_(canvas), X_(x), Y_(y) {}
  operator TColor() const;
  TPixelRef& operator=(TColor color);
  TPixelRef& operator=(const TPixelRef& other) { return *this = TColor(other); }

 private:
  TCanvas& Canvas_;
  int X_;
  int Y_;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& owner) : Owner_(&owner) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  int Width() const;
  int Height() const;
  TBitmap& Bitmap() { return *Owner_; }
  const TBitmap& Bitmap() const { return *Owner_; }

  void MoveTo(int X, int Y);
  // Draws from PenPos to (X, Y), the end point left out; PenPos := (X, Y).
  void LineTo(int X, int Y);
  // Lines through the points; the last point is left out. PenPos is not used.
  void Polyline(std::span<const TPoint> points);
  void Polyline(std::initializer_list<TPoint> points) { Polyline(std::span(points.begin(), points.size())); }
  // Filled by the alternate rule with the brush, outlined with the pen.
  void Polygon(std::span<const TPoint> points);
  void Polygon(std::initializer_list<TPoint> points) { Polygon(std::span(points.begin(), points.size())); }
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // The box in the brush colour (nothing with a clear brush).
  void FillRect(const TRect& r);
  // A one-pixel frame along the inside of the box in the brush colour.
  void FrameRect(const TRect& r);

  // Text in the font colour with its cell's top-left corner at (X, Y); the
  // cell is filled with the brush colour first unless the brush is clear.
  // A rotated font turns the text about (X, Y): at 90 degrees it reads
  // upward and occupies [X, X + height) x [Y - width, Y). PenPos moves to
  // (X + width, Y).
  void TextOut(int X, int Y, std::string_view Text);
  int TextWidth(std::string_view Text) const;
  int TextHeight(std::string_view Text) const;
  // Width and height of the unrotated text cell.
  TSize TextExtent(std::string_view Text) const;

  // Pixels(X, Y) reads CLR_INVALID outside the canvas; writes outside the
  // canvas or the clip rectangle are ignored.
  TPixelRef Pixels(int X, int Y) { return TPixelRef(*this, X, Y); }
  TColor Pixels(int X, int Y) const;
  void SetPixel(int X, int Y, TColor color);

  // Copies Source's rectangle Src into Dest, stretched to Dest's size.
  void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& Src);
  void Draw(int X, int Y, const TBitmap& bitmap);
  void StretchDraw(const TRect& Dest, const TBitmap& bitmap);

  // Drawing is limited to the clip rectangle (and always to the canvas).
  TRect ClipRect() const;
  void SetClipRect(const TRect& r);
  void ResetClipRect();

 private:
  friend class TBitmap;
  void Rebind(TBitmap& owner) { Owner_ = &owner; }
  void DrawLine(int x0, int y0, int x1, int y1, bool includeEnd);
  int DrawText(int X, int Y, std::string_view Text);
  TBitmap* Owner_;
  bool HasClip_ = false;
  TRect Clip_;
  int DashPhase_ = 0;  // position in the dash pattern, carried across LineTo
};

// A bitmap of 32-bit pixels (TColor values) with its canvas. A new or
// enlarged area is white.
class TBitmap {
 public:
  TBitmap() : Canvas_(*this) {}
  TBitmap(int width, int height) : Canvas_(*this) { SetSize(width, height); }
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // Keeps the overlapping part of the picture.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height_); }
  void SetHeight(int height) { SetSize(Width_, height); }
  bool Empty() const { return Width_ == 0 || Height_ == 0; }

  TCanvas& Canvas() { return Canvas_; }
  const TCanvas& Canvas() const { return Canvas_; }

  // Row y of the picture, Width() pixels.
  TColor* ScanLine(int y) { return Pixels_.data() + std::size_t(y) * std::size_t(Width_); }
  const TColor* ScanLine(int y) const { return Pixels_.data() + std::size_t(y) * std::size_t(Width_); }
  const std::vector<TColor>& Data() const { return Pixels_; }

  // Copies the picture (not the canvas's pen, brush or font).
  void Assign(const TBitmap& source);
  // Whether both hold the same picture.
  bool SamePicture(const TBitmap& other) const;

  // A 24-bit BMP file, written atomically.
  [[nodiscard]] bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
  // Reads a 24-bit or 32-bit BMP file; on failure the bitmap is unchanged.
  [[nodiscard]] bool LoadFromFile(const std::string& path, std::string* error = nullptr);

 private:
  int Width_ = 0;
  int Height_ = 0;
  std::vector<TColor> Pixels_;
  TCanvas Canvas_;
};

}  // namespace lw
