// The raster canvas: the drawing rules of shapes and lines, pen modes, text
// placement and extents, copying and clipping. Set LW_DUMP_PNG to a folder to
// get the painted frames as PNG files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/canvas/Fonts.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/ImageFiles.h"

namespace lw {
namespace {

constexpr TColor kBg = clWhite;

// The box of all pixels that differ from the background; empty when none.
TRect InkBox(const TBitmap& b, TColor bg = kBg) {
    TRect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.ScanLine(y)[x] != bg) {
                r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.Right > r.Left ? r : TRect{};
}

int CountInk(const TBitmap& b, TColor bg = kBg) {
    int n = 0;
    for (TColor c : b.Data()) n += c != bg;
    return n;
}

// A picture with a different colour in every pixel, for the pen-mode tests.
void Gradient(TBitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = RGB(x * 3, y * 5, (x * y) & 255);
}

TEST(Canvas, RectangleAndFillRectLeaveOutRightAndBottomEdge) {
    TBitmap b(60, 60);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clRed;
    c.Rectangle(10, 10, 20, 15);
    EXPECT_EQ(c.Pixels(10, 10), clBlack);  // outline corners
    EXPECT_EQ(c.Pixels(19, 14), clBlack);
    EXPECT_EQ(c.Pixels(20, 12), kBg);    // right edge excluded
    EXPECT_EQ(c.Pixels(15, 15), kBg);    // bottom edge excluded
    EXPECT_EQ(c.Pixels(11, 11), clRed);  // interior
    EXPECT_EQ(c.Pixels(18, 13), clRed);
    EXPECT_EQ(InkBox(b), Rect(10, 10, 20, 15));
    // Corners given the other way round draw the same box.
    TBitmap d(60, 60);
    d.Canvas().Brush.Color = clRed;
    d.Canvas().Rectangle(20, 15, 10, 10);
    EXPECT_TRUE(d.SamePicture(b));

    c.Brush.Color = clBlue;
    c.FillRect(Rect(30, 30, 35, 40));
    EXPECT_EQ(InkBox(b), Rect(10, 10, 35, 40));
    EXPECT_EQ(c.Pixels(34, 39), clBlue);
    EXPECT_EQ(c.Pixels(35, 39), kBg);
    EXPECT_EQ(c.Pixels(34, 40), kBg);

    // A clear pen fills the whole box; a clear brush leaves the inside alone.
    TBitmap e(30, 30);
    e.Canvas().Pen.Style = psClear;
    e.Canvas().Brush.Color = clGreen;
    e.Canvas().Rectangle(5, 5, 10, 10);
    EXPECT_EQ(CountInk(e), 25);
    EXPECT_EQ(InkBox(e), Rect(5, 5, 10, 10));
    e.Canvas().Pen.Style = psSolid;
    e.Canvas().Brush.Style = bsClear;
    e.Canvas().Rectangle(15, 15, 25, 25);
    EXPECT_EQ(e.Canvas().Pixels(20, 20), kBg);
    EXPECT_EQ(e.Canvas().Pixels(24, 20), clBlack);

    // FrameRect draws one pixel inside the box with the brush colour.
    TBitmap f(20, 20);
    f.Canvas().Brush.Color = clMaroon;
    f.Canvas().FrameRect(Rect(2, 3, 8, 9));
    EXPECT_EQ(CountInk(f), 2 * 6 + 2 * 4);
    EXPECT_EQ(InkBox(f), Rect(2, 3, 8, 9));
    DumpFrame(b, "canvas_rectangles");
}

TEST(Canvas, LineToLeavesOutItsEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{5, 5, 15, 5}, {5, 5, 5, 15}, {0, 0, 10, 10}, {20, 3, 2, 9}, {3, 0, 6, 10}, {30, 30, 30, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1);
        TBitmap b(40, 40);
        TCanvas& c = b.Canvas();
        c.MoveTo(k.x0, k.y0);
        c.LineTo(k.x1, k.y1);
        EXPECT_EQ(c.PenPos, Point(k.x1, k.y1));
        const int n = std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0));
        EXPECT_EQ(CountInk(b), n);  // one pixel per step, the end point left out
        EXPECT_EQ(c.Pixels(k.x1, k.y1), kBg);
        if (n > 0) {
            EXPECT_EQ(c.Pixels(k.x0, k.y0), clBlack);
        }
        // Every pixel lies within half a pixel of the ideal line.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (c.Pixels(x, y) != kBg) {
                    const double t = n ? double(std::max(std::abs(x - k.x0), std::abs(y - k.y0))) / n : 0;
                    EXPECT_LE(std::abs(k.x0 + t * (k.x1 - k.x0) - x), 0.5 + 1e-9);
                    EXPECT_LE(std::abs(k.y0 + t * (k.y1 - k.y0) - y), 0.5 + 1e-9);
                }
    }
}

TEST(Canvas, PolylineMeetsAtJointsWithoutDrawingAPixelTwice) {
    // With an xor pen a pixel drawn twice would come back white.
    TBitmap b(40, 40);
    TCanvas& c = b.Canvas();
    c.Pen.Mode = pmXor;
    c.Pen.Color = clRed;
    c.Polyline({Point(2, 2), Point(30, 2), Point(30, 20), Point(5, 35)});
    EXPECT_EQ(CountInk(b), 28 + 18 + 25);
    EXPECT_EQ(c.Pixels(30, 2), clWhite ^ clRed);  // joint drawn once
    EXPECT_EQ(c.Pixels(5, 35), kBg);              // last point left out
}

TEST(Canvas, PenStylesAndWidths) {
    TBitmap b(60, 20);
    TCanvas& c = b.Canvas();
    c.Pen.Style = psDash;  // 18 on, 6 off
    c.MoveTo(0, 2);
    c.LineTo(50, 2);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(c.Pixels(x, 2) == clBlack, x % 24 < 18) << x;
    c.Pen.Style = psDot;  // 3 on, 3 off
    c.MoveTo(0, 5);
    c.LineTo(50, 5);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(c.Pixels(x, 5) == clBlack, x % 6 < 3) << x;
    // A pen of width 3 is three pixels thick and draws solid whatever its style.
    c.Pen.Width = 3;
    c.MoveTo(10, 12);
    c.LineTo(40, 12);
    for (int x = 10; x <= 40; ++x)
        for (int y = 11; y <= 13; ++y) EXPECT_EQ(c.Pixels(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(c.Pixels(25, 10), kBg);
    EXPECT_EQ(c.Pixels(25, 14), kBg);
    // A clear pen draws nothing.
    TBitmap d(20, 20);
    d.Canvas().Pen.Style = psClear;
    d.Canvas().MoveTo(0, 0);
    d.Canvas().LineTo(19, 19);
    EXPECT_EQ(CountInk(d), 0);
}

TEST(Canvas, PolygonFillsByTheAlternateRule) {
    // Outer and inner square both run clockwise: a winding fill would fill the
    // hole, the alternate rule leaves it empty.
    const std::vector<TPoint> pts = {Point(10, 10), Point(90, 10), Point(90, 90), Point(10, 90), Point(10, 10),
                                     Point(30, 30), Point(70, 30), Point(70, 70), Point(30, 70), Point(30, 30)};
    TBitmap b(100, 100);
    TCanvas& c = b.Canvas();
    c.Pen.Style = psClear;
    c.Brush.Color = clBlue;
    c.Polygon(pts);
    EXPECT_EQ(c.Pixels(50, 50), kBg);  // the hole
    EXPECT_EQ(c.Pixels(30, 50), kBg);  // hole's left edge column lies in the hole
    EXPECT_EQ(c.Pixels(29, 50), clBlue);
    EXPECT_EQ(c.Pixels(70, 50), clBlue);  // hole's right edge is filled again
    EXPECT_EQ(c.Pixels(20, 50), clBlue);
    EXPECT_EQ(c.Pixels(10, 10), clBlue);
    EXPECT_EQ(c.Pixels(89, 89), clBlue);
    EXPECT_EQ(c.Pixels(90, 50), kBg);  // right and bottom edge excluded
    EXPECT_EQ(c.Pixels(50, 90), kBg);
    EXPECT_EQ(CountInk(b), 80 * 80 - 40 * 40);

    // With the pen, the outline runs through the vertices themselves.
    c.Pen.Style = psSolid;
    c.Polygon({Point(5, 95), Point(25, 95), Point(15, 75)});
    EXPECT_EQ(c.Pixels(25, 95), clBlack);
    EXPECT_EQ(c.Pixels(15, 75), clBlack);
    EXPECT_EQ(c.Pixels(15, 90), clBlue);
    DumpFrame(b, "canvas_polygon");
}

TEST(Canvas, EllipseStaysInsideItsBox) {
    TBitmap b(80, 60);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clYellow;
    c.Ellipse(20, 20, 60, 40);
    EXPECT_EQ(InkBox(b), Rect(20, 20, 60, 40));  // touches all four sides, never beyond
    EXPECT_EQ(c.Pixels(20, 20), kBg);            // corners stay free
    EXPECT_EQ(c.Pixels(59, 39), kBg);
    EXPECT_EQ(c.Pixels(40, 30), clYellow);
    EXPECT_EQ(c.Pixels(20, 30), clBlack);
    EXPECT_EQ(c.Pixels(40, 20), clBlack);
    // Symmetric about both axes of the box.
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 60; ++x) {
            EXPECT_EQ(c.Pixels(x, y), c.Pixels(79 - x, y)) << x << "," << y;
            EXPECT_EQ(c.Pixels(x, y), c.Pixels(x, 59 - y)) << x << "," << y;
        }
    // The outline is closed: the fill does not leak out of it.
    TBitmap d(80, 60);
    d.Canvas().Brush.Style = bsClear;
    d.Canvas().Ellipse(20, 20, 60, 40);
    for (int y = 20; y < 40; ++y) {
        int ink = 0;
        for (int x = 20; x < 60; ++x) ink += d.Canvas().Pixels(x, y) != kBg;
        EXPECT_GE(ink, 2) << y;  // every row crosses the outline twice
        EXPECT_EQ(d.Canvas().Pixels(40, 30), kBg);
    }
    // Scatter-plot sized markers: a filled circle of radius 2 is a 4 x 4 disc.
    TBitmap m(10, 10);
    m.Canvas().Pen.Color = clRed;
    m.Canvas().Brush.Color = clRed;
    m.Canvas().Ellipse(3, 3, 7, 7);
    EXPECT_EQ(InkBox(m), Rect(3, 3, 7, 7));
    EXPECT_EQ(CountInk(m), 12);
    DumpFrame(b, "canvas_ellipse");
}

TEST(Canvas, NotAndXorModesUndoThemselves) {
    struct Shape {
        const char* name;
        void (*draw)(TCanvas&);
    } shapes[] = {
        {"rectangle", [](TCanvas& c) { c.Rectangle(5, 5, 40, 30); }},
        {"band",
         [](TCanvas& c) {
             c.Brush.Style = bsClear;
             c.Rectangle(12, 8, 50, 33);
         }},
        {"wide rectangle",
         [](TCanvas& c) {
             c.Pen.Width = 4;
             c.Rectangle(10, 10, 30, 35);
         }},
        {"ellipse",
         [](TCanvas& c) {
             c.Pen.Width = 3;
             c.Ellipse(8, 4, 52, 36);
         }},
        {"polygon",
         [](TCanvas& c) {
             c.Polygon({Point(5, 5), Point(50, 10), Point(20, 35), Point(45, 35)});
         }},
        {"polyline",
         [](TCanvas& c) {
             c.Pen.Width = 5;
             c.Polyline({Point(2, 2), Point(50, 30), Point(10, 30), Point(40, 3)});
         }},
        {"dashed",
         [](TCanvas& c) {
             c.Pen.Style = psDashDot;
             c.Rectangle(3, 3, 55, 37);
         }},
    };
    for (TPenMode mode : {pmNot, pmXor}) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::string(s.name) + (mode == pmNot ? " not" : " xor"));
            TBitmap b(60, 40), before(60, 40);
            Gradient(b);
            before.Assign(b);
            TCanvas& c = b.Canvas();
            c.Pen.Mode = mode;
            c.Pen.Color = clRed;
            c.Brush.Color = clBlue;
            const TPen pen = c.Pen;
            const TBrush brush = c.Brush;
            s.draw(c);
            EXPECT_FALSE(b.SamePicture(before));
            c.Pen = pen;
            c.Brush = brush;
            s.draw(c);
            EXPECT_TRUE(b.SamePicture(before));
        }
    }
    // Each pixel changes by exactly the rule of its mode.
    TBitmap b(20, 20);
    Gradient(b);
    const TColor was = b.Canvas().Pixels(5, 5), inside = b.Canvas().Pixels(8, 8);
    b.Canvas().Pen.Mode = pmNot;
    b.Canvas().Rectangle(5, 5, 15, 15);
    EXPECT_EQ(b.Canvas().Pixels(5, 5), ~was & 0xFFFFFF);
    EXPECT_EQ(b.Canvas().Pixels(8, 8), ~inside & 0xFFFFFF);  // the brush fill is inverted too
    TBitmap w(20, 20);
    w.Canvas().Pen.Mode = pmXor;
    w.Canvas().Pen.Color = clRed;
    w.Canvas().MoveTo(0, 10);
    w.Canvas().LineTo(20, 10);
    EXPECT_EQ(w.Canvas().Pixels(7, 10), clAqua);  // white xor red
}

TEST(Canvas, PixelsClipAndCopy) {
    TBitmap b(30, 30);
    TCanvas& c = b.Canvas();
    c.Pixels(3, 4) = clRed;
    EXPECT_EQ(c.Pixels(3, 4), clRed);
    EXPECT_EQ(c.Pixels(-1, 0), CLR_INVALID);
    EXPECT_EQ(c.Pixels(0, 30), CLR_INVALID);
    c.Pixels(30, 0) = clRed;      // ignored
    c.Pixels(5, 5) = 0xFF00FF00;  // the high byte is dropped
    EXPECT_EQ(c.Pixels(5, 5), clLime);

    c.SetClipRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(c.ClipRect(), Rect(10, 10, 20, 20));
    c.Brush.Color = clBlue;
    c.FillRect(Rect(0, 0, 30, 30));
    c.MoveTo(0, 15);
    c.LineTo(30, 15);
    c.Pixels(2, 2) = clRed;
    c.ResetClipRect();
    EXPECT_EQ(InkBox(b), Rect(3, 4, 20, 20));
    EXPECT_EQ(c.Pixels(9, 15), kBg);
    EXPECT_EQ(c.Pixels(10, 15), clBlack);
    EXPECT_EQ(c.Pixels(2, 2), kBg);

    // A 2 x 2 picture stretched to 8 x 8: each quarter takes one colour.
    TBitmap src(2, 2);
    src.Canvas().Pixels(0, 0) = clRed;
    src.Canvas().Pixels(1, 0) = clLime;
    src.Canvas().Pixels(0, 1) = clBlue;
    src.Canvas().Pixels(1, 1) = clBlack;
    TBitmap dst(20, 20);
    dst.Canvas().StretchDraw(Rect(4, 4, 12, 12), src);
    EXPECT_EQ(InkBox(dst), Rect(4, 4, 12, 12));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            EXPECT_EQ(dst.Canvas().Pixels(x, y), src.Canvas().Pixels((x - 4) / 4, (y - 4) / 4)) << x << "," << y;
    // Draw copies 1:1 and is clipped at the canvas edge.
    dst.Canvas().Draw(19, 19, src);
    EXPECT_EQ(dst.Canvas().Pixels(19, 19), clRed);
    // CopyRect within one canvas reads the source before writing.
    TBitmap self(10, 1);
    for (int x = 0; x < 10; ++x) self.Canvas().Pixels(x, 0) = RGB(x, 0, 0);
    self.Canvas().CopyRect(Rect(1, 0, 10, 1), self.Canvas(), Rect(0, 0, 9, 1));
    for (int x = 1; x < 10; ++x) EXPECT_EQ(self.Canvas().Pixels(x, 0), RGB(x - 1, 0, 0));
}

TEST(Canvas, BitmapSizeKeepsTheOverlap) {
    TBitmap b(4, 3);
    b.Canvas().Pixels(1, 1) = clRed;
    b.SetSize(6, 2);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Canvas().Pixels(1, 1), clRed);
    EXPECT_EQ(b.Canvas().Pixels(5, 1), clWhite);
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());
    b.Canvas().Rectangle(0, 0, 10, 10);  // drawing on an empty bitmap is harmless
    b.Canvas().TextOut(0, 0, "x");
    TBitmap c;
    c.Assign(b);
    EXPECT_TRUE(c.SamePicture(b));
}

TEST(Canvas, LinesFarOutsideTheCanvasAreClipped) {
    TBitmap b(50, 50);
    TCanvas& c = b.Canvas();
    c.MoveTo(25, -2000000000);
    c.LineTo(25, 2000000000);
    EXPECT_EQ(CountInk(b), 50);
    c.Pen.Width = 3;
    c.MoveTo(-1500000000, 10);
    c.LineTo(1500000000, 10);
    EXPECT_EQ(c.Pixels(0, 9), clBlack);
    EXPECT_EQ(c.Pixels(49, 11), clBlack);
    c.Brush.Color = clRed;
    c.Ellipse(-100000, -100000, 100000, 100000);
    EXPECT_EQ(c.Pixels(0, 0), clRed);
}

// ---------------------------------------------------------------- text

TEST(CanvasText, FacesMapToDejaVu) {
    ASSERT_TRUE(FontsAvailable());
    struct Case {
        const char* name;
        TFontStyles style;
        const char* file;
    } cases[] = {
        {"Courier", 0, "DejaVuSansMono.ttf"},
        {"Courier New", fsBold, "DejaVuSansMono-Bold.ttf"},
        {"Lucida Console", fsItalic, "DejaVuSansMono-Oblique.ttf"},
        {"Consolas", 0, "DejaVuSansMono.ttf"},
        {"Fixedsys", 0, "DejaVuSansMono.ttf"},
        {"Terminal", fsBold | fsItalic, "DejaVuSansMono-BoldOblique.ttf"},
        {"Arial", 0, "DejaVuSans.ttf"},
        {"Tahoma", fsBold, "DejaVuSans-Bold.ttf"},
        {"Times New Roman", fsItalic, "DejaVuSans-Oblique.ttf"},
        {"MS Sans Serif", fsBold | fsItalic, "DejaVuSans-BoldOblique.ttf"},
    };
    for (const Case& k : cases) {
        TFont f;
        f.Name = k.name;
        f.Style = k.style;
        const std::string file = FontFileFor(f);
        EXPECT_EQ(file.substr(file.rfind('/') + 1), k.file) << k.name;
    }
    EXPECT_TRUE(IsFixedPitchFace(" courier new "));
    EXPECT_FALSE(IsFixedPitchFace("Verdana"));
}

TEST(CanvasText, ExtentsFollowTheFontAndStayStable) {
    TBitmap b(10, 10);
    TCanvas& c = b.Canvas();
    // Sizes are points at 96 dpi.
    c.Font.Size = 9;
    EXPECT_EQ(c.Font.Height(), 12);
    c.Font.SetHeight(13);
    EXPECT_EQ(c.Font.Height(), 13);
    EXPECT_DOUBLE_EQ(c.Font.Size, 9.75);
    // The cell height is the font's ascent plus descent: DejaVu's hhea table
    // gives 1901 and 483 units of 2048 per em, each rounded up to whole pixels.
    for (int px : {10, 12, 13, 16, 24}) {
        c.Font.SetHeight(px);
        c.Font.Name = "Arial";
        const int expected = int(std::ceil(px * 1901 / 2048.0)) + int(std::ceil(px * 483 / 2048.0));
        EXPECT_EQ(c.TextHeight("Hg"), expected) << px;
        c.Font.Name = "Courier";
        EXPECT_EQ(c.TextHeight("Hg"), expected) << px;
    }
    c.Font.Name = "Courier";
    c.Font.Size = 10;
    const int cw = c.TextWidth("W");
    EXPECT_GT(cw, 5);
    EXPECT_EQ(c.TextWidth("iiiiiiii"), 8 * cw);  // fixed pitch
    EXPECT_EQ(c.TextWidth("WWWWWWWW"), 8 * cw);
    EXPECT_EQ(c.TextWidth(""), 0);
    c.Font.Name = "Arial";
    EXPECT_LT(c.TextWidth("iiiiiiii"), c.TextWidth("WWWWWWWW"));
    // No kerning: a text is as wide as its parts.
    EXPECT_EQ(c.TextWidth("AVATAR"), c.TextWidth("AV") + c.TextWidth("ATAR"));
    // Stable between calls and canvases, larger for larger or bold type.
    TBitmap other(5, 5);
    other.Canvas().Font = c.Font;
    const TSize e = c.TextExtent("Scatterplot 12,345");
    EXPECT_EQ(other.Canvas().TextExtent("Scatterplot 12,345"), e);
    EXPECT_EQ(c.TextExtent("Scatterplot 12,345"), e);
    c.Font.Style = fsBold;
    EXPECT_GT(c.TextWidth("Scatterplot 12,345"), e.cx);
    c.Font.Style = 0;
    c.Font.Size = 14;
    EXPECT_GT(c.TextWidth("Scatterplot 12,345"), e.cx);
    // Latin-1 bytes that are not UTF-8 are still drawn as their characters.
    c.Font.Name = "Courier";
    EXPECT_EQ(c.TextWidth("\xB5m"), c.TextWidth("\xC2\xB5m"));
    EXPECT_EQ(c.TextWidth("\xB5m"), 2 * c.TextWidth("m"));
}

TEST(CanvasText, TextStaysInsideItsCell) {
    for (TBrushStyle bs : {bsClear, bsSolid}) {
        TBitmap b(200, 60);
        TCanvas& c = b.Canvas();
        c.Font.Name = "Courier";
        c.Font.SetHeight(14);
        c.Font.Color = clBlack;
        c.Brush.Style = bs;
        c.Brush.Color = clYellow;
        const std::string text = "Log2 ratio [x10 K]";
        const TSize e = c.TextExtent(text);
        c.TextOut(10, 20, text);
        EXPECT_EQ(c.PenPos, Point(10 + e.cx, 20));
        const TRect ink = InkBox(b);
        EXPECT_GE(ink.Left, 10);
        EXPECT_GE(ink.Top, 20);
        EXPECT_LE(ink.Right, 10 + e.cx);
        EXPECT_LE(ink.Bottom, 20 + e.cy);
        if (bs == bsSolid) {
            EXPECT_EQ(ink, Rect(10, 20, 10 + e.cx, 20 + e.cy));
            EXPECT_EQ(c.Pixels(10, 20), clYellow);
        } else {
            EXPECT_GT(CountInk(b), 100);
            EXPECT_LT(CountInk(b), e.cx * e.cy / 2);
        }
        // Some pixels are fully black: the glyphs are crisp, not a grey smear.
        int black = 0;
        for (TColor px : b.Data()) black += px == clBlack;
        EXPECT_GT(black, 40);
        DumpFrame(b, bs == bsSolid ? "text_opaque" : "text_clear");
    }
}

TEST(CanvasText, UnderlineAndStrikeOutRunTheWidthOfTheText) {
    TBitmap plain(200, 40), styled(200, 40);
    for (TBitmap* b : {&plain, &styled}) {
        b->Canvas().Font.Name = "Arial";
        b->Canvas().Font.Size = 12;
        b->Canvas().Brush.Style = bsClear;
    }
    styled.Canvas().Font.Style = fsUnderline | fsStrikeOut;
    const TSize e = plain.Canvas().TextExtent("a b c");
    plain.Canvas().TextOut(10, 5, "a b c");
    styled.Canvas().TextOut(10, 5, "a b c");
    // Rows that the strokes fill from the first to the last pixel of the text:
    // one below the baseline, one through the middle of the letters.
    std::vector<int> full;
    for (int y = 5; y < 5 + e.cy; ++y) {
        bool all = true;
        for (int x = 10; x < 10 + e.cx; ++x) all = all && styled.Canvas().Pixels(x, y) == clBlack;
        if (all) full.push_back(y);
    }
    ASSERT_GE(full.size(), 2u);
    const int baseline = 5 + FontMetrics(plain.Canvas().Font).Ascent;
    EXPECT_GE(full.back(), baseline);
    EXPECT_LT(full.front(), baseline - 2);
    EXPECT_EQ(IntersectRect(InkBox(styled), Rect(10, 5, 10 + e.cx, 5 + e.cy)), InkBox(styled));
    EXPECT_GT(CountInk(styled), CountInk(plain));
}

TEST(CanvasText, RotatedTextTurnsAboutItsOrigin) {
    const std::string text = "W.....";
    TBitmap flat(120, 120);
    flat.Canvas().Brush.Style = bsClear;
    flat.Canvas().Font.SetHeight(16);
    const TSize e = flat.Canvas().TextExtent(text);
    flat.Canvas().TextOut(0, 0, text);
    const int X = 50, Y = 80;
    // Where pixel (u, v) of the flat text lands for each quarter turn.
    struct Turn {
        int orientation;
        TRect cell;
        TPoint (*map)(int X, int Y, int u, int v);
    } turns[] = {
        {900, Rect(X, Y - e.cx, X + e.cy, Y), [](int X, int Y, int u, int v) { return Point(X + v, Y - 1 - u); }},
        {1800, Rect(X - e.cx, Y - e.cy, X, Y), [](int X, int Y, int u, int v) { return Point(X - 1 - u, Y - 1 - v); }},
        {2700, Rect(X - e.cy, Y, X, Y + e.cx), [](int X, int Y, int u, int v) { return Point(X - 1 - v, Y + u); }},
        {-900, Rect(X - e.cy, Y, X, Y + e.cx), [](int X, int Y, int u, int v) { return Point(X - 1 - v, Y + u); }},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.orientation);
        TBitmap b(200, 200);
        TCanvas& c = b.Canvas();
        c.Font = flat.Canvas().Font;
        c.Font.Orientation = t.orientation;
        c.Brush.Style = bsClear;
        EXPECT_EQ(c.TextExtent(text), e);  // extents are those of the unrotated text
        c.TextOut(X, Y, text);
        const TRect ink = InkBox(b);
        EXPECT_EQ(IntersectRect(ink, t.cell), ink);
        for (int v = 0; v < e.cy; ++v)
            for (int u = 0; u < e.cx; ++u) {
                const TPoint p = t.map(X, Y, u, v);
                ASSERT_EQ(c.Pixels(p.X, p.Y), flat.Canvas().Pixels(u, v)) << u << "," << v;
            }
        EXPECT_EQ(CountInk(b), CountInk(flat));
        if (t.orientation == 900) {
            // Reads upward: the W (start of the text) at the bottom, the dots above
            // it, on the right side where the baseline runs.
            int wRows = 0, dotCols = 0;
            for (int y = Y - e.cx; y < Y; ++y)
                for (int x = X; x < X + e.cy; ++x)
                    if (c.Pixels(x, y) != kBg) {
                        if (y >= Y - c.TextWidth("W"))
                            ++wRows;
                        else
                            dotCols += x >= X + e.cy / 2 ? 1 : -1;
                    }
            EXPECT_GT(wRows, 20);
            EXPECT_GT(dotCols, 0);
            // Opaque text fills exactly the turned cell.
            TBitmap o(200, 200);
            o.Canvas().Font = c.Font;
            o.Canvas().Brush.Color = clAqua;
            o.Canvas().TextOut(X, Y, text);
            EXPECT_EQ(InkBox(o), t.cell);
            DumpFrame(b, "text_rotated_90");
        }
    }
}

TEST(CanvasText, WithoutFontsNoTextIsDrawnAndThePackageIsNamed) {
    const auto dir = std::filesystem::temp_directory_path() / ("lw_nofonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetFontDirectories({dir.string()}, false);
    const tStatus fonts = FontsAvailable();
    EXPECT_FALSE(fonts);
    EXPECT_NE(fonts.Text.find("fonts-dejavu-core"), std::string::npos);
    TBitmap b(100, 40);
    testing::internal::CaptureStderr();
    b.Canvas().Brush.Style = bsClear;
    b.Canvas().TextOut(5, 5, "Hello");
    b.Canvas().TextOut(5, 20, "again");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountInk(b), 0);
    EXPECT_NE(log.find("fonts-dejavu-core"), std::string::npos);
    EXPECT_EQ(log.find("fonts-dejavu-core"), log.rfind("fonts-dejavu-core"));  // said once
    EXPECT_GT(b.Canvas().TextWidth("Hello"), 0);                               // layouts still get an estimate
    EXPECT_GT(b.Canvas().TextHeight("Hello"), 0);
    ResetFontDirectories();
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(FontsAvailable());
    b.Canvas().TextOut(5, 5, "Hello");
    EXPECT_GT(CountInk(b), 0);
}

// A frame with the shapes and type faces together, for looking at.
TEST(CanvasText, ShowcaseFrame) {
    TBitmap b(480, 260);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clBtnFace;
    c.FillRect(Rect(0, 0, 480, 260));
    c.Brush.Color = clWhite;
    c.Rectangle(60, 20, 300, 200);
    c.Font.Name = "Courier";
    c.Font.Size = 10;
    c.Brush.Style = bsClear;
    c.TextOut(62, 2, "Courier 10pt: Normalisation : median");
    c.Font.Name = "Arial";
    c.Font.Size = 9;
    c.TextOut(310, 30, "Arial 9pt regular");
    c.Font.Style = fsBold;
    c.TextOut(310, 50, "Arial 9pt bold");
    c.Font.Style = fsItalic;
    c.TextOut(310, 70, "Arial 9pt italic");
    c.Font.Style = fsBold | fsItalic;
    c.TextOut(310, 90, "bold italic \xC2\xB5m \xE4\xF6\xFC");
    c.Font.Style = fsUnderline;
    c.TextOut(310, 110, "underlined");
    c.Font.Style = fsStrikeOut;
    c.TextOut(310, 130, "struck out");
    c.Font.Style = 0;
    c.Font.Orientation = 900;
    for (int i = 0; i < 6; ++i) c.TextOut(320 + 22 * i, 250, "Column " + std::to_string(i + 1));
    c.Font.Orientation = 0;
    const int kinds = 8;
    for (int k = 1; k <= kinds; ++k) {
        const int x = 60 + 28 * k, y = 60, a = 4;
        c.Pen.Color = RGB(30 * k, 0, 255 - 30 * k);
        c.Brush.Color = c.Pen.Color;
        c.Brush.Style = (k % 2 == 0) ? bsSolid : bsClear;
        switch (k) {
            case 1:
            case 2: c.Rectangle(x - a, y - a, x + a, y + a); break;
            case 3:
            case 4: c.Ellipse(x - a, y - a, x + a, y + a); break;
            case 5:
            case 6: c.Polygon({Point(x - a, y - a), Point(x, y + a), Point(x + a, y - a)}); break;
            case 7:
                c.MoveTo(x - a, y);
                c.LineTo(x + a, y);
                c.MoveTo(x, y - a);
                c.LineTo(x, y + a);
                break;
            default:
                c.MoveTo(x - a, y - a);
                c.LineTo(x + a, y + a);
                c.MoveTo(x + a, y - a);
                c.LineTo(x - a, y + a);
                break;
        }
    }
    c.Pen.Color = clRed;
    c.Pen.Style = psDash;
    c.MoveTo(60, 120);
    c.LineTo(300, 90);
    c.Pen.Style = psSolid;
    c.Pen.Width = 3;
    c.Pen.Color = clGreen;
    c.MoveTo(60, 180);
    c.LineTo(300, 110);
    c.Pen.Width = 1;
    c.Pen.Mode = pmNot;
    c.Brush.Style = bsClear;
    c.Rectangle(100, 100, 200, 170);  // a rubber band
    c.Pen.Mode = pmCopy;
    EXPECT_TRUE(DumpFrame(b, "canvas_showcase"));
    EXPECT_GT(CountInk(b, clBtnFace), 1000);
}

}  // namespace
}  // namespace lw
