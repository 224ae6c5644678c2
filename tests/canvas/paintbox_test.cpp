// Paint boxes, the windows' own canvas and bitmaps on the clipboard.

#include <gtest/gtest.h>

#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/canvas/PaintBox.h"

namespace lw {
namespace {

TEST(PaintBox, PaintsIntoABitmapOfItsSize) {
    TPaintBox box;
    box.Width = 120;
    box.Height = 80;
    box.Color = clWhite;
    int paints = 0;
    box.OnPaint = [&](TObject* sender) {
        EXPECT_EQ(sender, &box);
        ++paints;
        TCanvas& c = box.Canvas();
        c.Rectangle(50, 0, box.Width - 50, box.Height);  // a frame in the middle
    };
    TBitmap img;
    box.GetImage(img);  // a new box is painted when first shown
    EXPECT_EQ(paints, 1);
    ASSERT_EQ(img.Width(), 120);
    ASSERT_EQ(img.Height(), 80);
    EXPECT_EQ(img.Canvas().Pixels(50, 10), clBlack);
    EXPECT_EQ(img.Canvas().Pixels(69, 10), clBlack);
    EXPECT_EQ(img.Canvas().Pixels(10, 10), clWhite);
    DumpFrame(img, "paintbox");

    // Up to date: no new paint. Invalidate or a new size paints again.
    box.GetImage(img);
    EXPECT_EQ(paints, 1);
    box.Invalidate();
    EXPECT_TRUE(box.NeedsPaint());
    box.GetImage(img);
    EXPECT_EQ(paints, 2);
    box.SetBounds(0, 0, 200, 60);
    box.GetImage(img);
    EXPECT_EQ(paints, 3);
    EXPECT_EQ(img.Width(), 200);
    EXPECT_EQ(img.Canvas().Pixels(149, 59), clBlack);
    box.Repaint();
    EXPECT_EQ(box.PaintCount(), 4);

    // Drawing outside a paint (a rubber band) stays until the next paint, and an
    // inverting pen drawn twice takes it away again.
    TBitmap before;
    box.GetImage(before);
    TCanvas& c = box.Canvas();
    c.Pen.Mode = pmNot;
    c.Brush.Style = bsClear;
    c.Rectangle(10, 10, 100, 40);
    box.GetImage(img);
    EXPECT_EQ(img.Canvas().Pixels(10, 10), clBlack);
    EXPECT_EQ(box.PaintCount(), 4);
    c.Rectangle(10, 10, 100, 40);
    box.GetImage(img);
    EXPECT_TRUE(img.SamePicture(before));
    c.Pen.Mode = pmCopy;
    c.Brush.Style = bsSolid;
}

TEST(PaintBox, WindowCanvasAndImage) {
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    form.Caption = "Brindlecore - Scatterplot";
    form.OnPaint = [&](TObject*) {
        TCanvas& c = form.Canvas();
        c.Brush.Color = clWhite;
        c.Rectangle(60, 60, 240, 140);  // the plot area
        c.Font.Name = "Courier";
        c.Brush.Color = form.Color;
        c.TextOut(10, 170, "Normalisation : median");
    };
    TBitmap img;
    form.GetFormImage(img);
    ASSERT_EQ(img.Width(), form.ClientWidth());
    ASSERT_EQ(img.Height(), form.ClientHeight());
    EXPECT_EQ(img.Canvas().Pixels(5, 5), clBtnFace);  // each paint starts from the window colour
    EXPECT_EQ(img.Canvas().Pixels(100, 100), clWhite);
    EXPECT_EQ(img.Canvas().Pixels(60, 60), clBlack);
    DumpFrame(img, "form_image");

    // The view as the viewers copy it: for the copy the window colour is white.
    form.Color = clWhite;
    form.GetFormImage(img);
    EXPECT_EQ(img.Canvas().Pixels(5, 5), clWhite);
    form.Color = clBtnFace;

    // A shown window is painted by the message loop; its canvas holds the picture.
    form.Show();
    const int before = form.PaintCount();
    ProcessMessages();
    EXPECT_EQ(form.PaintCount(), before + 1);
    EXPECT_EQ(form.Canvas().Pixels(100, 100), clWhite);
    EXPECT_EQ(form.Canvas().Pixels(5, 5), clBtnFace);
    // A resize gives the next paint a canvas of the new size.
    form.SetBounds(0, 0, 100, 50);
    ProcessMessages();
    EXPECT_EQ(form.Canvas().Width(), 100);
    EXPECT_EQ(form.Canvas().Height(), 50);
    form.Hide();
}

TEST(PaintBox, WindowCanvasIsMadeOnFirstUse) {
    // Asked for before any paint: white, of the client size.
    TForm fresh;
    fresh.SetBounds(0, 0, 40, 30);
    EXPECT_EQ(fresh.Canvas().Width(), 40);
    EXPECT_EQ(fresh.Canvas().Pixels(3, 3), clWhite);

    // Asked for after paints that did not draw: it shows the last of them.
    TForm form;
    form.SetBounds(0, 0, 40, 30);
    form.Color = clBlue;
    form.Repaint();
    form.Color = clRed;
    form.Repaint();
    form.Color = clBtnFace;
    EXPECT_EQ(form.Canvas().Pixels(3, 3), clRed);
    EXPECT_EQ(form.PaintCount(), 2);

    // A window without a paint handler still gives its colour as its image.
    TBitmap img;
    form.GetFormImage(img);
    EXPECT_EQ(img.Width(), 40);
    EXPECT_EQ(img.Canvas().Pixels(39, 29), clBtnFace);
}

TEST(PaintBox, BitmapsOnTheClipboard) {
    TBitmap view(30, 20);
    view.Canvas().Brush.Color = clRed;
    view.Canvas().FillRect(Rect(0, 0, 10, 10));
    Clipboard().SetAsText("text");
    Clipboard().SetBitmap(view);
    EXPECT_TRUE(Clipboard().HasBitmap());
    EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));  // a new clipboard content replaces the old
    view.Canvas().Pixels(0, 0) = clBlue;           // the clipboard holds its own copy
    TBitmap pasted;
    ASSERT_TRUE(Clipboard().GetBitmap(pasted));
    EXPECT_EQ(pasted.Width(), 30);
    EXPECT_EQ(pasted.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(pasted.Canvas().Pixels(15, 15), clWhite);
    Clipboard().SetAsText("lines\r\n");
    EXPECT_FALSE(Clipboard().HasBitmap());
    TBitmap keep(2, 2);
    EXPECT_FALSE(Clipboard().GetBitmap(keep));
    EXPECT_EQ(keep.Width(), 2);
    Clipboard().Clear();
}

}  // namespace
}  // namespace lw
