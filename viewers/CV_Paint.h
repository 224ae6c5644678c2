// Painting of the line graph and mosaic window: the stack of lines with
// hidden-line filling, then the mosaic rows with row names, rotated column
// names, colour scale bar and row borders. Plain code on a canvas; the window
// passes its fields and the check marks of its View menu in tCVView.
#pragma once

#include "toolkit/canvas/Graphics.h"
#include "viewers/CVData.h"

namespace lw {

// The check marks of the View menu that painting reads.
struct tCVChecks {
    bool GeneralBorder = true;
    bool LinesNames = false;
    bool ZeroStartStop = false;
    bool LinesRows = true;
    bool LinesHide = true;
    bool LinesColumns = true;
    bool LineBaseline = false;
    bool LinesBasicStatistics = false;
    bool MosaicFontBold = false;
    bool MosaicRowNames = false;
    bool MosaicBorderCell = false;
    bool MosaicBorderRow = false;
    bool MosaicBorderMosaic = false;
    bool MosaicColumnNames = false;
    bool MosaicScaleBar = true;
};

// The fields of the window that hold its picture.
struct tCVView {
    TRect CN{0, 0, 0, 0};
    TRect CV{50, 50, 0, 0};
    TRect ScaleBar{100, 0, 2, 20};  // x, y, step width, bar height
    tLine_Data LD, FD, KMC_CC, KMC_C, KMC_CN;
    int CVW = 0, CVH = 0;
    int Ceiling_L = 0;
    int XTilde = 20, YTilde = 20;
    float FloorAmp = 0;
    float LineAmp = 1.0f;
    int TheRow = 0, TheCol = 0;
    int Mode = 0;
    int FirstLine = 1;
    int LineColorMode = 0;
    int Mosaic_Palette = 0;
    int PaintToPoint = 0;
    tColNames ColNames;
    struct {
        int SelectedRow = 0;
        int SelectedCol = 0;
    } Mosaic;
    TColor Line_LineColor = clBlack, Line_BaseLineColor = clBlack;
    tCVChecks Checks;

    tCVView() { LineData_Init(LD); }
};

// Colour of the colour index c (-255..255). A palette outside 3..6 paints as
// blue-red (3), a PaintToPoint other than 1 as 0-is-white (2).
TColor MosaicColor(int c, int PaintToPoint, int Palette);
// Colour steps per unit of the mosaic: 255 / saturation value.
float MosaicScale(tLine_Data& FD, float FloorAmp);
// The lines of the line graph's stack that its frame holds (the nearest
// ones, 1..count).
int LineStackCount(const tLine_Data& LD, const TRect& CV, int XTilde, int YTilde);
// Pixels per unit of the line graph; never negative.
double LineScale(tLine_Data& LD, const TRect& CV, int XTilde, int YTilde);
// The height of the zero line above the graph bottom that keeps the stack of
// lines with positive and negative values inside the frame.
int LineZeroLevel(const tLine_Data& LD, const TRect& CV, int XTilde, int YTilde);
// Sets CV.Right and CV.Bottom for a picture of W x H on C.
void CV_Frame(tCVView& V, TCanvas& C, int W, int H);

// Rows and cells lower or narrower than this are filled without outlines.
constexpr int kMosaicBorderPixels = 8;
// The mosaic rows that the slant of the cells leaves room for: all rows, or
// as many as the graph area's height shows.
int MosaicStackRows(const tCVView& V);
// The width of a mosaic cell in a row of n cells, at least a pixel.
double MosaicCellWidth(const tCVView& V, int n);
// The height under the mosaic that its turned column names take (0 when
// they are not shown).
int MosaicColumnNamesRoom(const tCVView& V, TCanvas& C);

// Draws Text at (x, y) turned by Angle degrees (steps of 90).
void TextOutRotated(const std::string& Text, TCanvas& C, int x, int y, int Angle);

// Paints the whole picture on C (W x H); sets CV.Right, CV.Bottom and, in a
// line-graph window, Ceiling_L.
void CV_Paint(tCVView& V, TCanvas& C, int W, int H);

}  // namespace lw
