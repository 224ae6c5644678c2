// Tests of the profile overlays and the viewer's texts: marker commands and
// their drawing, profile and marker files, the sectioned text, the clipboard
// profile text and the colour and divider lists.
#include <gtest/gtest.h>

#include <cmath>

#include "profileviewer/ProfLimits.h"
#include "profileviewer/ProfView.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/chart/ChartFile.h"

namespace lw {
namespace {

// The commands run on one overlay set and build on each other: the red pen given with chr1 is what
// the next divider draws with, and a scale set in one command works on later positions. Inserting
// or moving a command can therefore change what the checks further down should expect.
TEST(ProfMarker, BandsDividersAndDefaults) {
    tProfileOverlays o;
    CommandInterpreter(o, "band=y1=1000;y2=3000;brushcolor=yellow");
    ASSERT_EQ(o.BandNum(), 1);
    EXPECT_EQ(o.Band[0].x1, 0);
    EXPECT_EQ(o.Band[0].x2, 0);
    EXPECT_EQ(o.Band[0].y2, 3000);
    EXPECT_EQ(o.Band[0].BrushColor, clYellow);

    CommandInterpreter(o, "vdiv=x1=100;title=chr1;pencolor=red");
    CommandInterpreter(o, "vdiv=x1=200");
    ASSERT_EQ(o.VDivNum(), 2);
    EXPECT_EQ(o.VDiv[0].Name, "chr1");
    EXPECT_EQ(o.VDiv[1].Name, "");         // titles do not carry over
    EXPECT_EQ(o.VDiv[1].PenColor, clRed);  // defaults do

    // The percent sign is taken off and the number kept as it stands, so "90%" is stored as 90 and
    // is resolved against the axis range at drawing time, not here.
    CommandInterpreter(o, "vdiv=x1=50;y1=10%;y2=90%");
    EXPECT_TRUE(o.VDiv[2].py);
    EXPECT_EQ(o.VDiv[2].y2, 90);

    CommandInterpreter(o, "marker=def=pencolor=blue;penwidth=3");
    EXPECT_EQ(o.MarkerNum(), 0);
    EXPECT_EQ(o.MarkerDefaults.PenColor, clBlue);
    EXPECT_EQ(o.MarkerDefaults.Penwidth, 1);  // the command ended after the first key

    // A command that sets just the scale adds no divider, so the count stays at 3. The scale stays
    // in force for the next one: x1=2 is stored as 2 * 1000 = 2000.
    CommandInterpreter(o, "vdiv=xscale=1000");
    EXPECT_EQ(o.VDivNum(), 3);
    CommandInterpreter(o, "vdiv=x1=2");
    EXPECT_EQ(o.VDiv[3].pos, 2000);
    CommandInterpreter(o, "vdiv=xscale=oops");  // not a number: scale 1
    EXPECT_EQ(o.MarkerDefaults.xscale, 1);

    CommandInterpreter(o, "hdiv=y1=5;title=h");
    CommandInterpreter(o, "marker=x1=1;y1=2;symbol=diamond;size=6");
    EXPECT_EQ(o.Marker[0].MType, 4);
    EXPECT_EQ(o.Marker[0].SizeX, 6);
    CommandInterpreter(o, "# comment");
    CommandInterpreter(o, "");
    CommandInterpreter(o, "clear=m");
    EXPECT_EQ(o.MarkerNum(), 0);
    EXPECT_EQ(o.HDivNum(), 1);
    CommandInterpreter(o, "clear=hdiv,vdiv");  // both kinds
    EXPECT_EQ(o.HDivNum(), 0);
    EXPECT_EQ(o.VDivNum(), 0);
    EXPECT_EQ(o.BandNum(), 1);
    CommandInterpreter(o, "clear");
    EXPECT_EQ(o.BandNum(), 0);

    CommandInterpreter(o, "band=x1=1;x2=2");
    CommandInterpreter(o, "hdiv=y1=1");
    // ClearMarkers takes several kinds in one text, here separated by a blank where the clear
    // command above used a comma. The band has to survive, which shows that the kinds not named
    // are left alone.
    ClearMarkers(o, "hdiv vdiv");
    EXPECT_EQ(o.HDivNum(), 0);
    EXPECT_EQ(o.BandNum(), 1);
    ClearMarkers(o, "");
    EXPECT_EQ(o.BandNum(), 0);
}

TEST(ProfMarker, PresetsMakeWhatTheySay) {
    tProfileOverlays o;
    // Kind and preset are joined with nothing between them, so the two texts together must form a
    // whole command, including the "=" after the kind. The four tags give one overlay of each of
    // the four lists, whatever the order of the tags.
    for (int tag = 1; tag <= 4; ++tag) CommandInterpreter(o, std::string(MarkerKind(tag)) + MarkerPreset(tag));
    ASSERT_EQ(o.VDivNum(), 1);
    EXPECT_EQ(o.VDiv[0].pos, 20);
    EXPECT_EQ(o.VDiv[0].PenColor, clRed);
    ASSERT_EQ(o.BandNum(), 1);
    EXPECT_EQ(o.Band[0].y1, 1000);
    // A TColor holds red in its lowest byte, then green, then blue, so this sum is the light blue
    // that a command writes as rgb(223,223,255).
    EXPECT_EQ(o.Band[0].BrushColor, TColor(223 + 223 * 256 + 255 * 65536));
    ASSERT_EQ(o.HDivNum(), 1);
    EXPECT_EQ(o.HDiv[0].y1, 1000);
    ASSERT_EQ(o.MarkerNum(), 1);
    EXPECT_EQ(o.Marker[0].x1, 40);
    EXPECT_EQ(o.Marker[0].MType, 5);
    EXPECT_EQ(o.Marker[0].BrushColor, clGray);
}

// A chart of 400 x 250 pixels with one profile over 0..100, 0..100.
struct Drawn {
    TChart Chart;
    tProfileOverlays O;
    TBitmap Image;
    // Fixed axis ranges make the pixel of a given value predictable, and without legend and grid
    // lines a probed pixel shows either the white background or an overlay. A test that needs
    // other ranges sets them again before it paints.
    Drawn() {
        Chart.Width = 400;
        Chart.Height = 250;
        Chart.Color = clWhite;
        Chart.Legend.Visible = false;
        Chart.LeftAxis.GridVisible = Chart.BottomAxis.GridVisible = false;
        Chart.LeftAxis.SetMinMax(0, 100);
        Chart.BottomAxis.SetMinMax(0, 100);
        // The callback keeps the address of this object, so a Drawn has to stay where it was
        // built. O is read at each drawing, which is why commands given after construction still
        // show up.
        Chart.OnBeforeDrawAxes = [this](TChart& c, TCanvas& cv) { DrawOverlays(c, cv, O); };
    }
    // The overlays live outside the chart, which hears nothing of new commands, so the picture is
    // invalidated before it is fetched. With a frame name the picture is dumped as well, and a
    // failed dump fails the test.
    void Paint(const char* frame = nullptr) {
        Chart.Invalidate();
        Chart.GetImage(Image);
        if (frame) {
            EXPECT_TRUE(DumpFrame(Image, frame));
        }
    }
    // Reads the picture of the last Paint, so Paint has to come first and again after a change.
    // The position is that of the flat axes: in 3D the caller must add the depth shift itself.
    TColor At(double x, double y) const {
        return Image.Canvas().Pixels(Chart.BottomAxis.CalcPosValue(x), Chart.LeftAxis.CalcPosValue(y));
    }
};

TEST(ProfMarker, DrawingPlacesEveryOverlay) {
    Drawn d;
    // Both pairs of ends are given in reverse. The band has to cover x 10..20 and y 10..50, so the
    // probe at (15, 30) lies inside it and the one at (25, 30) just beside it.
    CommandInterpreter(d.O, "band=x1=20;x2=10;y1=50;y2=10;brushcolor=yellow;pencolor=yellow");
    CommandInterpreter(d.O, "vdiv=x1=60;y1=10%;y2=90%;pencolor=red;penwidth=1");
    CommandInterpreter(d.O, "hdiv=y1=70;x1=0;pencolor=blue");
    CommandInterpreter(d.O, "marker=x1=80;y1=30;symbol=box;size=8;brushcolor=lime;pencolor=lime");
    // On an axis of 0..100 the value 99.5 is less than 2 pixels from the plot edge in a chart 400
    // pixels wide, so a box of size 20 centred there must reach over it.
    CommandInterpreter(d.O, "marker=x1=99.5;y1=30;symbol=box;size=20;brushcolor=fuchsia;pencolor=fuchsia");
    // This symbol is stretched between two corners instead of being sized in pixels: it spans x
    // 30..50 and y 80..95, and the probe at (40, 90) falls inside.
    CommandInterpreter(d.O, "marker=x1=30;y1=80;x2=50;y2=95;symbol=bigbox;brushcolor=aqua;pencolor=aqua");
    d.Paint();
    EXPECT_EQ(d.At(15, 30), clYellow);  // x1 > x2 and y1 > y2 draw the same band
    EXPECT_EQ(d.At(25, 30), clWhite);
    EXPECT_EQ(d.At(60, 50), clRed);
    EXPECT_EQ(d.At(60, 5), clWhite);  // below 10 % of the axis
    EXPECT_EQ(d.At(30, 70), clBlue);
    EXPECT_EQ(d.At(80, 30), clLime);
    EXPECT_EQ(d.At(40, 90), clAqua);
    // The box reaching over the plot edge is not drawn at all.
    for (int dx = -12; dx <= 12; ++dx) {
        // The scan runs 12 pixels to either side of the centre, more than half the box size of 20,
        // so a box that was merely cut off at the edge would be found too.
        const int px = d.Chart.BottomAxis.CalcPosValue(99.5) + dx;
        EXPECT_NE(d.Image.Canvas().Pixels(px, d.Chart.LeftAxis.CalcPosValue(30)), clFuchsia);
    }
}

TEST(ProfMarker, Dividers3DSitAtTheirX) {
    Drawn d;
    d.Chart.View3DOptions.View3D = true;
    CommandInterpreter(d.O, "vdiv=x1=25;pencolor=red");
    CommandInterpreter(d.O, "vdiv=x1=75;pencolor=blue");
    d.Paint();
    // In 3D the dividers are looked for at their axis position moved by the depth: to the right by
    // depth.X and up by depth.Y, which is subtracted because pixel rows count downwards. Two
    // dividers far apart show that the same shift holds across the axis.
    const TPoint depth = d.Chart.Depth3D();
    const int y = d.Chart.LeftAxis.CalcPosValue(50) - depth.Y;
    EXPECT_EQ(d.Image.Canvas().Pixels(d.Chart.BottomAxis.CalcPosValue(25) + depth.X, y), clRed);
    EXPECT_EQ(d.Image.Canvas().Pixels(d.Chart.BottomAxis.CalcPosValue(75) + depth.X, y), clBlue);
}

TEST(ProfMarker, CoverageProfileFrames) {
    // A coverage profile over three "chromosomes" with bands, dividers and markers.
    Drawn d;
    d.Chart.LeftAxis.SetMinMax(0, 60);
    d.Chart.BottomAxis.SetMinMax(0, 300);
    TChartSeries& s = d.Chart.AddSeries(TSeriesKind::FastLine);
    s.SeriesColor = s.LinePen.Color = clNavy;
    // The curve has a level per chromosome (20, 30, 15), a wave of 8 up and down, and 20 more for
    // x 141..159, inside the band. Its peak stays below 30 + 8 + 20 = 58 and so within the axis
    // end of 60.
    for (int x = 0; x <= 300; ++x) {
        const double base = x < 100 ? 20 : x < 200 ? 30 : 15;
        s.AddXY(x, base + 8 * std::sin(x * 0.3) + (x > 140 && x < 160 ? 20 : 0));
    }
    for (const char* c :
         {"band=x1=140;x2=160;y1=0;y2=60;brushcolor=rgb(223,223,255);pencolor=rgb(223,223,255)",
          "vdiv=x1=100;title=chr2;pencolor=gray", "vdiv=x1=200;title=chr3", "hdiv=y1=30;title=mean;pencolor=green",
          "marker=x1=150;y1=55;symbol=downtriangle;size=10;pencolor=red;brushcolor=red;title=gain"}) {
        CommandInterpreter(d.O, c);
    }
    d.Paint("profile_coverage_2d");
    // At x = 145 the curve runs above 40, so the pixel at y = 5 shows the bare band. These probes
    // must come before the switch to 3D, because At knows nothing of the depth shift.
    EXPECT_EQ(d.At(145, 5), TColor(223 + 223 * 256 + 255 * 65536));
    EXPECT_EQ(d.At(150, 55), clRed);
    d.Chart.View3DOptions.View3D = true;
    d.Paint("profile_coverage_3d");
}

TEST(ProfFile, ProfileRoundTripKeepsSeriesAndOverlays) {
    TChart c;
    tProfileOverlays o;
    TChartSeries& a = c.AddSeries(TSeriesKind::Line);
    a.Title = "first";
    a.SeriesColor = clRed;
    a.LinePen.Width = 3;
    a.AddXY(1, 0.000001, "g;1");  // a ";" inside a label survives
    a.AddXY(2, 123456.789, "");
    TChartSeries& b = c.AddSeries(TSeriesKind::Line);  // no title
    b.LinePen.Style = psDash;
    b.AddXY(3, -2.5);
    c.AddSeries(TSeriesKind::Bar).Title = "bars";
    c.AddSeries(TSeriesKind::Area).Title = "area";
    CommandInterpreter(o, "band=x1=10;x2=20;y1=1;y2=2;name=ignored;penstyle=dash");
    CommandInterpreter(o, "hdiv=y1=5;title=h1;penstyle=solid");
    CommandInterpreter(o, "vdiv=x1=50;y1=10%;y2=90%");
    CommandInterpreter(o, "vdiv=x1=60;y1=1;y2=2;title=v2");
    CommandInterpreter(o, "marker=x1=5;y1=6;symbol=circle;size=7;title=m");

    const std::string text = ProfileToText(c, o);
    EXPECT_EQ(text.rfind("<VEXO_Profileviewer_V1.00a>\r\n", 0), 0u);
    // A series without a title is written under its position, counted from 1. Reading makes that a
    // real title, so the second writing at the end of the test gives the same line.
    EXPECT_NE(text.find("<title>Series-2\r\n"), std::string::npos);
    // The label is followed by a closing ";", and the reader has to drop just that one: "g;1;"
    // comes back as "g;1". The small y value keeps its six decimals, where five would have turned
    // it into zero.
    EXPECT_NE(text.find("1.00000;0.000001;g;1;\r\n"), std::string::npos);
    EXPECT_NE(text.find("<tuple>\r\n</tuple>"), std::string::npos);  // the bar series has no points
    EXPECT_EQ(text.find("e-"), std::string::npos);                   // no exponent anywhere
    EXPECT_EQ(text.find("e+"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    // Only the format's own items: series types "bar" or "line", no pen styles.
    EXPECT_EQ(text.find("penstyle"), std::string::npos) << text;
    const std::size_t bars = text.find("<title>bars\r\n"), area = text.find("<title>area\r\n");
    ASSERT_NE(area, std::string::npos);
    // Both searches start at the series title. They land on the same place when the next series
    // type is "bar" with <tuple> straight after it, so an item slipped in between would make them
    // differ.
    EXPECT_EQ(text.find("<seriestype>", bars), text.find("<seriestype>bar\r\n<tuple>", bars));
    EXPECT_EQ(text.find("<seriestype>", area), text.find("<seriestype>line\r\n<tuple>", area));

    TChart c2;
    tProfileOverlays o2;
    ASSERT_TRUE(ProfileFromText(c2, o2, text, true, 1));
    ASSERT_EQ(c2.SeriesCount(), 4);
    EXPECT_EQ(c2.Series(0).Title, "first");
    EXPECT_EQ(c2.Series(0).SeriesColor, clRed);
    EXPECT_EQ(c2.Series(0).LinePen.Width, 3);
    // The comparison is made at float precision, since the values have been through decimal text
    // and need not return with the last digits of a double.
    EXPECT_FLOAT_EQ(float(c2.Series(0).YValue(0)), 0.000001f);
    EXPECT_FLOAT_EQ(float(c2.Series(0).YValue(1)), 123456.789f);
    EXPECT_EQ(c2.Series(0).Points[0].Label, "g;1");
    EXPECT_EQ(c2.Series(1).Title, "Series-2");
    EXPECT_EQ(c2.Series(2).Kind, TSeriesKind::Bar);
    EXPECT_EQ(c2.Series(3).Kind, TSeriesKind::Line);  // written as "line"
    ASSERT_EQ(o2.BandNum(), 1);
    EXPECT_EQ(o2.Band[0].x2, 20);
    EXPECT_EQ(o2.Band[0].y2, 2);
    EXPECT_EQ(o2.Band[0].Name, "");  // bands take no name when read
    EXPECT_EQ(o2.HDiv[0].Name, "h1");
    ASSERT_EQ(o2.VDivNum(), 2);
    EXPECT_TRUE(o2.VDiv[0].py);
    EXPECT_EQ(o2.VDiv[0].y2, 90);
    EXPECT_FALSE(o2.VDiv[1].py);
    EXPECT_EQ(o2.VDiv[1].Name, "v2");
    ASSERT_EQ(o2.MarkerNum(), 1);
    EXPECT_EQ(o2.Marker[0].MType, 6);
    EXPECT_EQ(o2.Marker[0].Name, "m");
    // Writing the loaded chart again must give the same text. What the format cannot hold, such as
    // the area kind or a missing title, was already replaced in the first writing, so a second
    // pass has nothing more to lose.
    EXPECT_EQ(ProfileToText(c2, o2), text);
}

TEST(ProfFile, ReaderRulesAndHeaderCheck) {
    // Capitals in the kind leave a line series; an unclosed series ends at the
    // end of the text; an old label without ";" after it reads as the rest.
    const std::string text =
        "<VEXO_Profileviewer_V1.00a>\r\n<SERIES>\r\n<title>t\r\n<seriestype>BAR\r\n<tuple>\r\n"
        "1.00000;2.00000;old\r\n 3.5;4;x;\r\n";
    TChart c;
    tProfileOverlays o;
    ASSERT_TRUE(ProfileFromText(c, o, text, true, 1));
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(c.Series(0).Kind, TSeriesKind::Line);
    EXPECT_EQ(c.Series(0).Points[0].Label, "old");
    // The blank before "3.5" in the text does no harm to the number. The tag <SERIES> was likewise
    // accepted in capitals, unlike the value BAR.
    EXPECT_EQ(c.Series(0).XValue(1), 3.5);
    EXPECT_EQ(c.Series(0).Points[1].Label, "x");

    // A marker file given to "Load chart" is refused before anything is emptied.
    CommandInterpreter(o, "vdiv=x1=1");
    // The text is made from the same overlays that would be the target, and it is complete before
    // the call starts. The series count of 1 below is what shows that the chart was not emptied.
    const tStatus refused = ProfileFromText(c, o, MarkerToText(o), true, 1);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Text, "Invalid file format !!");
    EXPECT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(o.VDivNum(), 1);
    EXPECT_FALSE(ProfileFromText(c, o, "", true, 1));
}

TEST(ProfFile, MarkerFilesAddToWhatIsShown) {
    lwtest::TempDir dir;
    // The home folder points into the temporary folder, so dir is declared first: objects are
    // destroyed in reverse order, and the guard has to go before the folder does.
    lwtest::HomeGuard home(dir.Path());
    TProfileViewer v(nullptr);
    v.CommandInterpreter("vdiv=x1=10;title=a");
    v.CommandInterpreter("band=x1=1;x2=2");
    PushAnswer(IDOK);
    // The name is given without an extension and ".txt" is added, as the logged path shows. An
    // answer for a message box has to be queued before the call that may show the box.
    ASSERT_TRUE(v.SaveMarker(dir / "mk"));
    EXPECT_EQ(v.LogLines.back(), "Saving marker to \"" + (dir / "mk.txt") + "\" ...");
    const std::string t = lwtest::TempDir::Read(dir / "mk.txt");
    EXPECT_EQ(t.rfind("<VEXO_Profileviewer_Marker_V1.00a>\r\n", 0), 0u);
    // The file just written is loaded on top of the overlays it was made from, so one divider and
    // one band become two of each.
    ASSERT_TRUE(v.File_OpenProfileViewer(dir / "mk.txt", false, 2));
    EXPECT_EQ(v.Overlays.VDivNum(), 2);
    EXPECT_EQ(v.Overlays.BandNum(), 2);

    // Write failures are reported.
    ClearShownBoxes();
    EXPECT_FALSE(v.SaveChart_Data(dir / "no/such/folder/p.txt"));
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_NE(ShownBoxes().back().Text.find("Cannot create"), std::string::npos);

    // Profile files through the window and the sectioned-text entry.
    std::vector<float> vals = {0, 1, 2, 3};
    v.Get_Line(0, 3, vals, "p");
    ASSERT_TRUE(v.SaveChart_Data(dir / "prof"));
    v.Chart1->FreeAllSeries();
    // Unlike the marker file, a profile file does not add to the dividers shown: two were there
    // when it was saved, and two, not four, are there after loading.
    ASSERT_TRUE(v.File_OpenText(dir / "prof.txt"));
    EXPECT_EQ(v.Chart1->SeriesCount(), 1);
    EXPECT_EQ(v.Overlays.VDivNum(), 2);
}

TEST(ProfFile, SectionedTextExample) {
    const std::vector<std::string> lines = {
        "VEXO_PROFILEVIEWER sectioned",
        "type=vertical_divider",
        "count=3",
        "item=chr1;100;0;0;0;style:pencolor=red:penwidth=2",
        "item=chr2;200;0;0;0",
        "item=chr3;300;0;0;0",
        "item=chr4;400;0;0;0",  // beyond the count: kept
        "//",
        "type=horizontal_divider",
        "count=5",  // more than the items: no empty dividers
        "yscale=2",
        "item=h;0;10;0;0",
        "//",
        "type=text",
        "item=hello;50;5;size:face",
        "style=12;Courier",
        "type=marker",
        "markertype=circle;4;6",
        "pencolor=blue",
        "item=m1;10.4;1;0;0",
        "\\\\",
        "seriesdata",
        "seriescount=2",
        "datacount=2",
        "datacube=",
        "id\tA\tB",
        "r1\t1\t10\t20",
        "r2\t2\t11\t21",
        "r3\t3\t12\t22",
    };
    TChart c;
    c.AddSeries(TSeriesKind::Line);
    tProfileOverlays o;
    // One reader handles the overlay sections and the data table in a single pass. The series
    // added beforehand is gone afterwards: the table's two series take its place.
    const tSectionedResult r = ReadSectionedText(c, o, lines);
    ASSERT_EQ(o.VDivNum(), 4);
    EXPECT_EQ(o.VDiv[0].Name, "chr1");
    EXPECT_EQ(o.VDiv[0].PenColor, clRed);
    // Inside an item the style settings are separated by ":", because ";" already separates the
    // fields of the item.
    EXPECT_EQ(o.VDiv[0].Penwidth, 2);
    EXPECT_EQ(o.VDiv[2].pos, 300);
    EXPECT_EQ(o.VDiv[3].Name, "chr4");
    ASSERT_EQ(o.HDivNum(), 1);
    // The section's yscale of 2 applies to the items after it, so the height 10 is stored as 20.
    EXPECT_EQ(o.HDiv[0].y1, 20);
    ASSERT_EQ(o.LabelNum(), 1);
    EXPECT_EQ(o.ChartLabels[0].text, "hello");
    // The last field of the text item names what the following style line holds: with "size:face",
    // the line "12;Courier" gives size 12 and face Courier. The style line therefore belongs to
    // the item before it, while marker settings stand before theirs.
    EXPECT_EQ(o.ChartLabels[0].Size, 12);
    EXPECT_EQ(o.ChartLabels[0].Face, "Courier");
    ASSERT_EQ(o.MarkerNum(), 1);
    EXPECT_EQ(o.Marker[0].MType, 6);
    EXPECT_EQ(o.Marker[0].SizeX, 4);
    EXPECT_EQ(o.Marker[0].SizeY, 6);
    EXPECT_EQ(o.Marker[0].PenColor, clBlue);
    // The log line holds the marker's number, its name and its x without the fraction, so 10.4
    // appears as 10.
    EXPECT_EQ(r.Log, (std::vector<std::string>{"1\tm1\t10"}));
    ASSERT_EQ(c.SeriesCount(), 2);
    EXPECT_EQ(c.Series(1).Title, "B");
    // Here the count is a limit: datacount=2 drops the third row, whereas an overlay item beyond
    // its count is kept. The rows have one field more than the header, since the x column after
    // the id has no title.
    ASSERT_EQ(c.Series(0).Count(), 2);
    EXPECT_EQ(c.Series(1).YValue(1), 21);
    EXPECT_EQ(c.Series(0).XValue(1), 2);
    EXPECT_TRUE(IsSectionedHead(lines[0]));
    EXPECT_TRUE(IsMacroHead("vexo_profileviewer_macro_V1.00"));
}

TEST(ProfLimits, SizesFromTextsAreBounded) {
    std::vector<std::string> logged;
    // The sink is shared by the whole program and writes into a local vector, so it is taken away
    // again once the messages are checked. The log is reset because a kind reported by an earlier
    // test would not be reported here.
    SetSizeLogSink([&](const std::string& l) { logged.push_back(l); });
    ResetSizeLog();
    // What each read value becomes as pen width (0..100) and symbol size (0..1000).
    struct Case {
        const char* text;
        int pen, symbol;
    };
    // The order matters for the messages checked after the loop: "nan" becomes 0 without a
    // message, so "inf" is the first value reported. 99.6 shows rounding rather than limiting, as
    // it gives 100 for the symbol size too, whose bound is 1000.
    const Case cases[] = {
        {"nan", 0, 0}, {"inf", 100, 1000},        {"-inf", 0, 0}, {"1e308", 100, 1000},  {"0", 0, 0},
        {"-5", 0, 0},  {"2000000000", 100, 1000}, {"3", 3, 3},    {"100000", 100, 1000}, {"99.6", 100, 100}};
    for (const Case& c : cases) {
        tProfileOverlays o;
        CommandInterpreter(o, std::string("marker=x1=5;y1=6;symbol=box;size=") + c.text + ";penwidth=" + c.text);
        ASSERT_EQ(o.MarkerNum(), 1) << c.text;
        EXPECT_EQ(o.Marker[0].Penwidth, c.pen) << c.text;
        EXPECT_EQ(o.Marker[0].SizeX, c.symbol) << c.text;

        // The same value now goes through the sectioned text as divider pen, font size, symbol
        // size and marker pen, and after that through a profile file, so that the readers are held
        // to the same bounds.
        const std::vector<std::string> lines = {"VEXO_PROFILEVIEWER sectioned",
                                                "type=vertical_divider",
                                                std::string("item=a;1;0;0;0;style:penwidth=") + c.text,
                                                "//",
                                                "type=text",
                                                "item=t;1;1;size",
                                                std::string("style=") + c.text,
                                                "type=marker",
                                                std::string("markersize=") + c.text + ";2",
                                                std::string("penwidth=") + c.text,
                                                "item=m;1;1;0;0"};
        TChart chart;
        tProfileOverlays s;
        ReadSectionedText(chart, s, lines);
        ASSERT_EQ(s.VDivNum(), 1) << c.text;
        EXPECT_EQ(s.VDiv[0].Penwidth, c.pen) << c.text;
        ASSERT_EQ(s.LabelNum(), 1) << c.text;
        // A font has a lower bound at the top than a symbol: "inf" gives 1000 for the symbol but
        // 500 here, while 99.6 gives 100 for both.
        EXPECT_EQ(s.ChartLabels[0].Size, std::min(c.symbol, 500)) << c.text;  // fonts: 0..500
        ASSERT_EQ(s.MarkerNum(), 1) << c.text;
        EXPECT_EQ(s.Marker[0].SizeX, c.symbol) << c.text;
        EXPECT_EQ(s.Marker[0].Penwidth, c.pen) << c.text;

        TChart p;
        tProfileOverlays po;
        const std::string text = std::string("<VEXO_Profileviewer_V1.00a>\r\n<series>\r\n<penwidth>") + c.text +
                                 "\r\n<tuple>\r\n1;2;\r\n</tuple>\r\n</series>\r\n";
        ASSERT_TRUE(ProfileFromText(p, po, text, true, 0)) << c.text;
        ASSERT_EQ(p.SeriesCount(), 1) << c.text;
        EXPECT_EQ(p.Series(0).LinePen.Width, c.pen) << c.text;
    }
    // One line per kind, the first value out of range.
    ASSERT_EQ(logged.size(), 3u);
    // The order of the messages follows the first command with "inf", where size stands before
    // penwidth. The font size comes last because it is first met in the sectioned text.
    EXPECT_EQ(logged[0], "Symbol size inf is out of range: taken as 1000 (allowed 0..1000)");
    EXPECT_EQ(logged[1], "Pen width inf is out of range: taken as 100 (allowed 0..100)");
    EXPECT_EQ(logged[2], "Font size inf is out of range: taken as 500 (allowed 0..500)");
    SetSizeLogSink({});

    // The chart's own files: sizes past their range take the nearest bound.
    TChart t;
    // The field itself accepts the oversized width. The bound takes effect on the way through the
    // text, so the series read back has 100.
    t.AddSeries(TSeriesKind::Line).LinePen.Width = 2000000;
    std::string tee = ChartToText(t);
    TChart back;
    ASSERT_TRUE(ChartFromText(back, tee));
    EXPECT_EQ(back.Series(0).LinePen.Width, 100);
}

TEST(ProfFile, BadNativeChartFileLeavesTheChart) {
    lwtest::TempDir dir;
    TChart c;
    c.AddSeries(TSeriesKind::Line).Title = "kept";
    lwtest::TempDir::Write(dir / "bad.tee", "not a chart\n");
    EXPECT_FALSE(File_OpenTee(c, dir / "bad.tee"));
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(c.Series(0).Title, "kept");
    TChart other;
    TChartSeries& added = other.AddSeries(TSeriesKind::Bar);
    added.Title = "new";
    added.AddXY(1, 2);
    ASSERT_TRUE(SaveChartFile(other, dir / "good.tee"));
    // A good file replaces the content instead of adding to it: the series "kept" is gone and the
    // count is still 1.
    ASSERT_TRUE(File_OpenTee(c, dir / "good.tee"));
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(c.Series(0).Title, "new");
}

TEST(ProfLists, ClipboardTextRoundTrip) {
    TChart c;
    TChartSeries& a = c.AddSeries(TSeriesKind::Line);
    a.Title = "one";
    a.SeriesColor = clRed;
    a.AddXY(1, 0.1234567);
    a.AddXY(2, -3);
    TChartSeries& b = c.AddSeries(TSeriesKind::Line);
    b.Title = "two";
    b.SeriesColor = clGreen;
    b.AddXY(5, 6);
    // The first row holds the group names, with "-" for a point that has none. Then follow, for
    // each series, its colour, its x values and its title with the y values. The last two
    // arguments are the first and last series, both included.
    const std::string t = CopyDataText(c, {"g1"}, 0, 1);
    EXPECT_EQ(t,
              "\tg1\t-\nFormat:LinePenColor=255;\n\t1.0000000\t2.0000000\none\t0.1234567\t-3.0000000\n"
              "Format:LinePenColor=32768;\n\t5.0000000\ntwo\t6.0000000\n");
    TChart d;
    EXPECT_EQ(PasteProfileText(d, t), 2);
    ASSERT_EQ(d.SeriesCount(), 2);
    EXPECT_EQ(d.Series(0).Title, "one");
    EXPECT_EQ(d.Series(0).SeriesColor, clRed);
    EXPECT_DOUBLE_EQ(d.Series(0).YValue(0), 0.1234567);
    EXPECT_EQ(d.Series(1).XValue(0), 5);
    // With true, a series becomes a column, and the shorter second series leaves an empty field in
    // row two. With false, a series becomes a row that simply ends earlier.
    EXPECT_EQ(CopyYValuesText(c, 0, 1, true), "0.1234567\t6.0000000\r\n-3.0000000\t\r\n");
    EXPECT_EQ(CopyYValuesText(c, 0, 1, false), "0.1234567\t-3.0000000\r\n6.0000000\r\n");

    // A missing value or an infinity is copied as "NA", and "NA" or an
    // empty field pastes (and loads from a profile file) as missing.
    TChart m;
    TChartSeries& g = m.AddSeries(TSeriesKind::Line);
    g.Title = "gaps";
    g.AddXY(1, std::nan(""));
    g.AddXY(2, HUGE_VAL);
    g.AddXY(3, 4);
    const std::string gt = CopyDataText(m, {}, 0, 0);
    EXPECT_NE(gt.find("\ngaps\tNA\tNA\t4.0000000\n"), std::string::npos) << gt;
    EXPECT_EQ(CopyYValuesText(m, 0, 0, false), "NA\tNA\t4.0000000\r\n");
    TChart back;
    ASSERT_EQ(PasteProfileText(back, gt), 1);
    EXPECT_TRUE(std::isnan(back.Series(0).YValue(0)));
    // The infinity does not come back as one: it left the chart as "NA", so after pasting it is a
    // missing value like its neighbour.
    EXPECT_TRUE(std::isnan(back.Series(0).YValue(1)));
    EXPECT_EQ(back.Series(0).YValue(2), 4);
    const std::string file = ProfileToText(m, {});
    EXPECT_NE(file.find("\r\n1.00000;NA;;\r\n2.00000;NA;;\r\n3.00000;4.00000;;"), std::string::npos) << file;
    TChart loaded;
    tProfileOverlays none;
    ASSERT_TRUE(ProfileFromText(loaded, none, file, true, 1));
    EXPECT_TRUE(std::isnan(loaded.Series(0).YValue(0)));
    EXPECT_EQ(loaded.Series(0).YValue(2), 4);
}

// A colour outside 0 .. 2^32 - 1 (or no number) keeps the pasted series'
// default colour; the largest colour is taken as it stands.
TEST(ProfLists, PastedColoursOutOfRangeKeepTheDefault) {
    for (const auto& [text, colour] :
         {std::pair<const char*, TColor>{"-1", clBlue}, {"5e9", clBlue}, {"4294967295", 4294967295u}, {"255", clRed}}) {
        TChart c;
        // A clipboard text in its shortest form: an empty group row, the colour, one x value and
        // one titled y value. 5e9 is a readable number but lies above 4294967295, so it is refused
        // just like -1.
        const std::string t = std::string("\nFormat:LinePenColor=") + text + ";\n\t1\none\t2\n";
        ASSERT_EQ(PasteProfileText(c, t), 1) << text;
        EXPECT_EQ(c.Series(0).SeriesColor, colour) << text;
        EXPECT_EQ(c.Series(0).LinePen.Color, colour) << text;
    }
}

TEST(ProfLists, ColoursDividersAndXLabels) {
    TChart c;
    for (int i = 0; i < 5; ++i) c.AddSeries(TSeriesKind::Line).SeriesColor = clBlack;
    // Line n belongs to series n. The unreadable second line still uses up its place, so 65280
    // goes to the third series, and the series beyond the last line keep their colour.
    ColorsFromText(c, "255\r\nred\r\n65280\r\n");
    EXPECT_EQ(c.Series(0).SeriesColor, clRed);
    EXPECT_EQ(c.Series(1).SeriesColor, clBlack);  // not a number: unchanged
    EXPECT_EQ(c.Series(2).SeriesColor, clLime);
    EXPECT_EQ(c.Series(4).SeriesColor, clBlack);
    EXPECT_EQ(ColorsToText(c).substr(0, 5), "255\r\n");

    tProfileOverlays o;
    CommandInterpreter(o, "hdiv=y1=3");
    CommandInterpreter(o, "marker=x1=1;y1=1");
    CommandInterpreter(o, "vdiv=x1=9");
    // The loaded list takes the place of the divider at 9. Of its three items two become dividers:
    // the one with further figures after its position is left out. With scaleby=1000 the position
    // 248 is stored as 248000.
    Divider_Load(o, {"# list", "count=3", "scaleby=1000", "item=chr1;0;0;0;0;style|color=red:penwidth=2",
                     "item=chr2;248;0;0;0", "item=bad;5;1;0;2"});
    ASSERT_EQ(o.VDivNum(), 2);
    EXPECT_EQ(o.VDiv[1].pos, 248000);
    EXPECT_EQ(o.VDiv[1].PenColor, clRed);  // settings carry over
    EXPECT_EQ(o.VDiv[1].Penwidth, 2);
    EXPECT_EQ(o.HDivNum(), 1);  // the other lists keep their entries
    EXPECT_EQ(o.MarkerNum(), 1);

    // The shown labels become manual items, relabelled from the last to the
    // first: the lines a and b go to the last two ticks.
    TChart l;
    l.Width = 400;
    l.Height = 250;
    TChartSeries& s = l.AddSeries(TSeriesKind::Line);
    for (int i = 0; i <= 100; ++i) s.AddXY(i, i);
    TBitmap shown;
    // The labels are taken from a chart that has been drawn, and before the paste, so they can
    // serve as the reference for it.
    l.GetImage(shown);
    const std::vector<TAxisItem> before = l.AxisLabels(l.BottomAxis);
    ASSERT_GE(before.size(), 3u);
    PasteXLabels(l, "a\r\nb\r\n");
    const std::vector<TAxisItem>& items = l.BottomAxis.Items;
    ASSERT_EQ(items.size(), before.size());
    const std::size_t n = items.size();
    EXPECT_EQ(items[n - 1].Text, "a");
    EXPECT_EQ(items[n - 2].Text, "b");
    // Pasting changes texts and leaves positions alone: each manual item sits at the value of the
    // label it replaces.
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(items[k].Value, before[k].Value) << k;
    EXPECT_EQ(items[0].Text, before[0].Text);  // no line left for it

    TChart demo;
    AddDemoData(demo);
    ASSERT_EQ(demo.SeriesCount(), 3);
    EXPECT_EQ(demo.Series(2).Count(), 50);
    EXPECT_DOUBLE_EQ(demo.Series(1).YValue(0), 15 - 1500.0 / 1049);
}

}  // namespace
}  // namespace lw
