// The chart: series of points drawn on the canvas with axes, a legend, zoom
// history and 3D offsets. A TChart is a paint box: it paints itself on its
// own canvas (or on any canvas through Draw), and the display backend shows
// it like any other paint box.
//
//   TChart Chart1(this);
//   TChartSeries& s = Chart1.AddSeries(TSeriesKind::FastLine);
//   s.Title = "Col 2"; s.AddXY(1, 3.5, "gene1");
//   Chart1.LeftAxis.Logarithmic = true;
//   Chart1.OnBeforeDrawAxes = [&](TChart& c, TCanvas& cv) { cv.LineTo(c.BottomAxis.CalcPosValue(5), ...); };
//   Chart1.ZoomRect(Rect(100, 50, 300, 200)); Chart1.UndoZoom();
//   TBitmap view; Chart1.GetImage(view);
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/PaintBox.h"
#include "toolkit/core/Status.h"

namespace lw {

class TChart;

// "The series' own colour": a point or a series without a colour of its own.
constexpr TColor clTeeColor = clDefault;

enum class TSeriesKind { FastLine, Line, Point, Bar, HorizBar, Area, HorizArea, Pie };
// How the bar series of one chart share a slot.
enum class TMultiBar { Side, Stacked, Stacked100 };
enum class TPointerStyle { Rectangle, Circle, Triangle, DownTriangle, Diamond };

struct TChartPoint {
    double X = 0;
    double Y = 0;
    std::string Label;
    TColor Color = clTeeColor;
};

// The name of a kind as the chart file writes it ("FastLine", ...).
const char* SeriesKindName(TSeriesKind Kind);
bool SeriesKindFromName(const std::string& Name, TSeriesKind& Kind);

class TChartSeries {
public:
    TSeriesKind Kind = TSeriesKind::FastLine;
    std::string Title;
    TColor SeriesColor = clRed;
    TPen LinePen;        // lines and outlines of the series; Width 5 marks a selection
    bool Active = true;  // drawn (legend check boxes and single views switch it)
    bool ShowInLegend = true;
    bool Stairs = false;  // lines go across, then up or down
    bool PointerVisible = false;
    int PointerSize = 2;  // half width and height of a point mark, in pixels
    TPointerStyle PointerStyle = TPointerStyle::Rectangle;
    bool PointerOutline = true;
    TMultiBar MultiBar = TMultiBar::Side;
    int BarWidthPercent = 70;
    int Transparency = 0;  // 0..100 percent, areas and bars
    bool AreaLinesVisible = true;
    bool OutlineVisible = true;
    std::vector<TChartPoint> Points;

    int Count() const { return int(Points.size()); }
    // Appends a point; its index.
    int AddXY(double X, double Y, const std::string& Label = {}, TColor Color = clTeeColor);
    void Clear() { Points.clear(); }
    double XValue(int I) const { return Points.at(std::size_t(I)).X; }
    double YValue(int I) const { return Points.at(std::size_t(I)).Y; }
    double MinXValue() const;
    double MaxXValue() const;
    double MinYValue() const;
    double MaxYValue() const;
    // The colour a point is drawn in.
    TColor PointColor(int I) const;
    bool HasLabels() const;
    // The chart's counter of fills: the chart recalculates once after
    // EndUpdate (each AddXY outside an update only marks the chart changed).
    void BeginUpdate() { ++Updating_; }
    void EndUpdate();
    TChart* ParentChart() const { return Chart_; }

private:
    friend class TChart;
    TChart* Chart_ = nullptr;
    int Updating_ = 0;
};

struct TAxisItem {
    double Value = 0;
    std::string Text;
};

class TChartAxis {
public:
    explicit TChartAxis(bool Horizontal) : Horizontal_(Horizontal) {}

    bool Visible = true;
    bool Automatic = true;  // both ends from the data
    bool AutomaticMinimum = true;
    bool AutomaticMaximum = true;
    double Minimum = 0;
    double Maximum = 0;
    bool Logarithmic = false;
    bool GridVisible = true;
    TPen GridPen{clSilver, 1, psDot, pmCopy};
    bool LabelsVisible = true;
    int LabelsAngle = 0;  // 0 or 90 degrees
    std::string Title;
    bool TitleVisible = true;
    int LabelsSize = 0;  // room for the labels in pixels; 0: as the labels need
    // Manual label items: when any is given, only these are written.
    std::vector<TAxisItem> Items;

    // Sets both ends and switches the automatic range off.
    void SetMinMax(double Min, double Max);
    bool Horizontal() const { return Horizontal_; }

    // Value-to-pixel and back, for the range and pixels of the last drawing.
    int CalcPosValue(double Value) const;
    double CalcPosPoint(int Pixel) const;
    // First and last pixel of the axis (left to right, top to bottom).
    int IStartPos = 0;
    int IEndPos = 0;
    // Whether a pixel lies on the axis.
    bool Inside(int Pixel) const { return Pixel >= IStartPos && Pixel <= IEndPos; }
    // The range of the last drawing (also when automatic).
    double IMinimum = 0;
    double IMaximum = 1;

private:
    bool Horizontal_;
};

struct TChartLegend {
    bool Visible = true;
    bool CheckBoxes = false;
    bool Symbols = true;
    bool Transparent = false;
    bool CustomPosition = false;  // at Left, Top instead of the right edge
    int Left = 0;
    int Top = 0;
    // Rectangle of each entry at the last drawing, by series index (empty
    // rectangle for a series not listed).
    std::vector<TRect> EntryRects;
};

struct TChart3D {
    bool View3D = false;
    int Chart3DPercent = 15;  // depth as a percentage of the plot's width
    bool Orthogonal = true;
    int OrthoAngle = 45;
    // Kept and saved; the drawing is an oblique projection by OrthoAngle.
    int Elevation = 345;
    int Perspective = 15;
    int Rotation = 345;
    int Tilt = 0;
};

// The panels that frame the plot area: the back wall behind it (the plot
// area in ChartColor; in 3D view framed, with the left wall and the floor
// beside it). Hidden walls leave the plot open on the chart's background.
struct TChartWalls {
    bool Visible = true;
    TColor FrameColor = clGray;
};

class TChart : public TPaintBox {
public:
    explicit TChart(TComponent* AOwner = nullptr);
    ~TChart() override;

    TColor ChartColor = clWhite;  // background of the plot area
    std::string Title;
    bool TitleVisible = true;
    std::string Foot;
    TChartAxis LeftAxis{false};
    TChartAxis BottomAxis{true};
    TChartLegend Legend;
    TChart3D View3DOptions;
    TChartWalls Walls;
    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;  // extra pixels
    int Tag = 0;

    // Series in list order; a series' index is its 0-based position.
    int SeriesCount() const { return int(Series_.size()); }
    TChartSeries& Series(int I) { return *Series_.at(std::size_t(I)); }
    const TChartSeries& Series(int I) const { return *Series_.at(std::size_t(I)); }
    // A new series of the kind at the end, in the next automatic colour;
    // OnAddSeries runs.
    TChartSeries& AddSeries(TSeriesKind Kind);
    // A copy of Source (kind, points, labels, title, colours) at the end.
    TChartSeries& CloneSeries(const TChartSeries& Source);
    void DeleteSeries(int I);
    void FreeAllSeries();
    int IndexOf(const TChartSeries* S) const;
    // Changes the kind of series I in place: points, title and colours stay.
    void ChangeSeriesType(int I, TSeriesKind Kind);
    // The automatic colour of the n-th series.
    static TColor SeriesPalette(int N);

    // Zoom to the pixel rectangle (both axes take its values); the previous
    // ranges go onto the zoom history. OnZoom runs.
    void ZoomRect(const TRect& R);
    // Back to the ranges before the last zoom (or scroll), the automatic
    // ranges when the history is empty. OnUndoZoom runs.
    void UndoZoom();
    // Back to the ranges before the first zoom (View > Zoom > Reset).
    void ResetZoom();
    bool Zoomed() const { return !History_.empty(); }
    int ZoomDepth() const { return int(History_.size()); }
    // Moves both axes by the pixel distance (the data follow the mouse). OnScroll runs.
    void Scroll(int DX, int DY);
    // The mouse as the chart takes it: left drag down-right zooms, left drag
    // up-left undoes the zoom, right drag scrolls; a click without a drag
    // goes to the legend, a series or an axis.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseMove(TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Index of the series drawn nearest to the pixel (within 3 pixels), or -1.
    int SeriesAt(int X, int Y) const;
    // Index of the legend entry at the pixel, or -1.
    int LegendEntryAt(int X, int Y) const;

    // Draws the whole chart into R of the canvas. The paint box paints
    // itself this way.
    void Draw(TCanvas& C, const TRect& R);
    // The labels an axis writes, with their values: its manual items, else
    // (bottom axis) the point labels of the first active series that has
    // any, else the numbers at its ticks for the range of the last drawing.
    std::vector<TAxisItem> AxisLabels(const TChartAxis& A) const;
    // The plot rectangle of the last drawing.
    TRect ChartRect() const { return ChartRect_; }
    // Pixel offset of the back wall in 3D view (0, 0 in 2D).
    TPoint Depth3D() const { return Depth_; }

    // Images of the chart at its size: BMP, PNG or JPEG by call; WriteError
    // when the file cannot be written.
    tStatus SaveToBitmapFile(const std::string& Path);
    tStatus SaveToPNGFile(const std::string& Path);
    tStatus SaveToJPEGFile(const std::string& Path, int Quality);

    // Events, named as the chart's handlers are.
    std::function<void(TChart&, TCanvas&)> OnBeforeDrawAxes;
    std::function<void(TChart&, TCanvas&)> OnAfterDraw;
    std::function<void(TChart&)> OnZoom, OnUndoZoom, OnScroll;
    std::function<void(TChart&, TChartSeries&)> OnAddSeries;
    std::function<void(TChart&, TChartSeries&, int ValueIndex, TMouseButton, TShiftState, int X, int Y)> OnClickSeries;
    std::function<void(TChart&, TMouseButton, TShiftState, int X, int Y)> OnClickLegend;
    std::function<void(TChart&, TChartAxis&, TMouseButton, TShiftState, int X, int Y)> OnClickAxis;

    // Recalculation counter (one per fill through BeginUpdate/EndUpdate).
    int Recalculations() const { return Recalculations_; }
    void SeriesChanged();

private:
    struct tRanges {
        bool BottomAuto, BottomAutoMin, BottomAutoMax, LeftAuto, LeftAutoMin, LeftAutoMax;
        double BottomMin, BottomMax, LeftMin, LeftMax;
    };
    tRanges SaveRanges() const;
    void RestoreRanges(const tRanges& R);
    void CalcRanges();
    void ScrollBy(int DX, int DY);
    void Layout(TCanvas& C, const TRect& R);
    void DrawAxis(TCanvas& C, TChartAxis& A);
    void DrawGrid(TCanvas& C, TChartAxis& A);
    void DrawSeries(TCanvas& C, int I, TPoint Offset);
    void DrawBars(TCanvas& C, int I, TPoint Offset, bool Horizontal, int Opacity);
    void DrawPie(TCanvas& C, const TChartSeries& S);
    void DrawLegend(TCanvas& C, const TRect& R);
    std::vector<double> AxisTicks(const TChartAxis& A, double Lo, double Hi) const;
    double StackBase(int Series, int Point, double& Total) const;

    std::vector<std::unique_ptr<TChartSeries>> Series_;
    std::vector<tRanges> History_;
    TRect ChartRect_;
    TPoint Depth_{0, 0};
    int Recalculations_ = 0;
    bool Down_ = false;
    TMouseButton DownButton_ = mbLeft;
    TPoint DownAt_{0, 0};
    TPoint LastAt_{0, 0};
    bool Dragged_ = false;
    bool PieView_ = false;
};

// Fills the polygon with Color laid over what lies below at Opacity percent
// (areas and bars with transparency), inside the canvas's clip rectangle.
void BlendPolygon(TCanvas& C, std::span<const TPoint> Points, TColor Color, int Opacity);

}  // namespace lw
