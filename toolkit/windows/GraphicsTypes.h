#pragma once
// The value types of drawing: colours, sizes and rectangles, pen, brush and
// font descriptions. Windows and controls use them without the canvas that
// draws with them (toolkit/canvas/Graphics.h).
//
// Colours are TColor values 0x00BBGGRR (red in the low byte).

#include <cstdint>
#include <string>

#include "toolkit/core/Types.h"

namespace lw {

using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) { return TColor(r & 255) | (TColor(g & 255) << 8) | (TColor(b & 255) << 16); }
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

// TPoint, TRect, Point() and Rect() come from toolkit/core/Types.h.
inline TRect Bounds(int Left, int Top, int Width, int Height) { return TRect{Left, Top, Left + Width, Top + Height}; }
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

}  // namespace lw
