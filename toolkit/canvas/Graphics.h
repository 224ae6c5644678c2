#pragma once
// The raster canvas of the platform layer: a canvas over a 32-bit pixel
// buffer and the bitmap that owns such a buffer. The colours, pens, brushes
// and fonts it draws with are in toolkit/windows/GraphicsTypes.h.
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

#include "toolkit/core/Status.h"
#include "toolkit/windows/GraphicsTypes.h"

namespace lw {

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

// Follows what a canvas draws, shape by shape, as a metafile writer does: each
// call comes before the shape is drawn, with the canvas's pen, brush, font
// and clip rectangle as they are for it. Single pixels and copied bitmaps
// are not followed.
class TCanvasRecorder {
public:
    virtual ~TCanvasRecorder() = default;
    // Lines through the points with the pen (LineTo gives two points).
    virtual void Polyline(const TCanvas& C, std::span<const TPoint> Points) = 0;
    // Filled with the brush, outlined with the pen.
    virtual void Polygon(const TCanvas& C, std::span<const TPoint> Points) = 0;
    virtual void Rectangle(const TCanvas& C, const TRect& R) = 0;
    virtual void Ellipse(const TCanvas& C, const TRect& R) = 0;
    // The box in the brush colour; Frame: only its one-pixel edge.
    virtual void FillRect(const TCanvas& C, const TRect& R, bool Frame) = 0;
    virtual void Text(const TCanvas& C, int X, int Y, std::string_view Text) = 0;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap& owner) : Owner_(&owner) {}

    // Told of every shape drawn while set (not owned).
    TCanvasRecorder* Recorder = nullptr;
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

    // A 24-bit BMP file, written atomically (WriteError when it cannot be).
    [[nodiscard]] tStatus SaveToFile(const std::string& path) const;
    // Reads a 24-bit or 32-bit BMP file: ReadError when it cannot be read,
    // BadInput when it is no such file; on failure the bitmap is unchanged.
    [[nodiscard]] tStatus LoadFromFile(const std::string& path);

private:
    int Width_ = 0;
    int Height_ = 0;
    std::vector<TColor> Pixels_;
    TCanvas Canvas_;
};

}  // namespace lw
