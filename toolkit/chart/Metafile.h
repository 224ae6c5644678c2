// Windows metafiles (placeable WMF) of what a canvas draws: lines, polygons,
// rectangles, ellipses and texts as shapes with their pens, brushes and
// fonts, for drawing programs that edit the picture later. One pixel of the
// canvas is one unit of the metafile, at 96 units an inch.
//
//   tMetafileRecorder wmf(600, 400);
//   bitmap.Canvas().Recorder = &wmf;
//   Chart1.Draw(bitmap.Canvas(), Rect(0, 0, 600, 400));
//   bitmap.Canvas().Recorder = nullptr;
//   std::string bytes = wmf.Bytes();
//
//   SaveChartsToMetafile({&Chart1}, "view.wmf");   // the charts one below the other
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/canvas/Graphics.h"
#include "toolkit/chart/Chart.h"
#include "toolkit/core/Status.h"

namespace lw {

class tMetafileRecorder : public TCanvasRecorder {
public:
    // The picture's size in units (pixels).
    tMetafileRecorder(int Width, int Height);

    // Shapes drawn later are moved by the offset (pictures put together).
    void SetOffset(TPoint Offset) { Offset_ = Offset; }

    void Polyline(const TCanvas& C, std::span<const TPoint> Points) override;
    void Polygon(const TCanvas& C, std::span<const TPoint> Points) override;
    void Rectangle(const TCanvas& C, const TRect& R) override;
    void Ellipse(const TCanvas& C, const TRect& R) override;
    void FillRect(const TCanvas& C, const TRect& R, bool Frame) override;
    void Text(const TCanvas& C, int X, int Y, std::string_view Text) override;

    // The whole file: placeable header, metafile header, records, end record.
    std::string Bytes() const;
    int Records() const { return Records_; }

private:
    struct tPenKey {
        int Style = -1, Width = 0;
        TColor Color = 0;
        bool operator==(const tPenKey&) const = default;
    };
    struct tBrushKey {
        int Style = -1;
        TColor Color = 0;
        bool operator==(const tBrushKey&) const = default;
    };
    void Record(std::uint16_t Function, const std::vector<std::int16_t>& Words);
    void UsePen(const TPen& P);
    void UsePen(TColor Color, bool Clear);
    void UseBrush(const TBrush& B);
    void UseFont(const TFont& F);
    void UseTextColor(TColor Color);
    // A new object in the lowest free slot, selected; the one it replaces is deleted.
    void Select(int& Slot, std::uint16_t Create, const std::vector<std::int16_t>& Words);
    // Lines through points already moved by the offset, cut to Clip.
    void Lines(const TPen& Pen, const TRect& Clip, const std::vector<TPoint>& Points);
    void PolyRecord(std::uint16_t Function, const std::vector<TPoint>& Points);
    TRect Clip(const TCanvas& C) const;

    int Width_, Height_;
    TPoint Offset_{0, 0};
    std::vector<std::int16_t> Body_;
    std::vector<bool> Used_;
    int MaxRecord_ = 0;
    int Records_ = 0;
    int PenSlot_ = -1, BrushSlot_ = -1, FontSlot_ = -1;
    tPenKey Pen_;
    tBrushKey Brush_;
    std::string Font_;
    TColor TextColor_ = CLR_INVALID;
};

// The charts, each at its own size, one below the other, as a metafile
// written atomically to Path; WriteError when it cannot be written.
tStatus SaveChartsToMetafile(const std::vector<TChart*>& Charts, const std::string& Path);
std::string ChartsToMetafile(const std::vector<TChart*>& Charts);

}  // namespace lw
