// Tests of the macro language: word matching, the arguments that reach each
// operation (selections honoured, case kept), series and chart commands,
// markers, help, macro files with exit and pause, and the console.
#include <gtest/gtest.h>

#include <cmath>

#include "profileviewer/ProfLimits.h"
#include "profileviewer/ProfView.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/BoxCodes.h"

namespace lw {
namespace {

using lwtest::TempDir;

// One recorded call of an entry: its name, the mode number, the selection and the remaining
// parameters, both kept as text. The defaulted comparison goes member by member, so a test can
// compare a whole list of calls in one expectation, order included.
struct tCall {
    std::string Entry;
    int Mode;
    std::string Sel, Params;
    bool operator==(const tCall&) const = default;
};
// GoogleTest finds this through the namespace of tCall and uses it to print a readable call when
// an expectation fails.
std::ostream& operator<<(std::ostream& o, const tCall& c) {
    return o << c.Entry << "(" << c.Mode << ", \"" << c.Sel << "\", \"" << c.Params << "\")";
}

// Fixture with a viewer holding three small series. Tests feed it macro lines and look either at
// the calls recorded in place of the viewer's entries or at the state of the viewer itself.
class Macro : public lwtest::WindowsTest {
protected:
    // The base class is set up before the form is created. Series k gets the values 0, k, 2k, 4k,
    // 8k, but the chart holds four points, starting at the second value: YValue(3) of series 2 is
    // 16. Macro lines number the series from 1, while Chart1->Series counts from 0.
    void SetUp() override {
        WindowsTest::SetUp();
        v = Application.CreateForm<TProfileViewer>();
        for (int k = 1; k <= 3; ++k) {
            const std::vector<float> y = {0, 1.0f * k, 2.0f * k, 4.0f * k, 8.0f * k};
            v->Get_Line(0, 4, y, "s" + std::to_string(k));
        }
    }
    // Entries that record their calls.
    void Record(std::initializer_list<const char*> names) {
        // Replaces the named entries with recorders, so the real operation does not run and the
        // series stay as they were. Entries not named keep the viewer's own function.
        for (const char* n : names) {
            const std::string name = n;
            // The name is captured by value because the loop variable is gone by the time a macro
            // step calls the entry.
            v->Entries[name] = [this, name](int m, const std::string& s, const std::string& p) {
                calls.push_back({name, m, s, p});
            };
        }
    }
    // Must stay declared before home, whose initializer calls dir.Path(). Members are destroyed in
    // reverse order, so home also goes before the directory.
    TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TProfileViewer* v = nullptr;
    std::vector<tCall> calls;
};

TEST_F(Macro, ArgumentsReachTheOperationsAsTheHelpWritesThem) {
    Record({EntryTransform, EntryProcess, EntryProfileOperations, EntrySegmentation});
    // Each line is paired with the single call it must cause. An empty selection becomes "all". A
    // lone argument is read according to the command: multiplyconstant=3 takes it as the parameter
    // and selects "all", while derivation=2 takes it as the selection. For difference and ratio
    // the two pieces are joined, so "1;2" arrives as the selection "1,2".
    const std::pair<const char*, tCall> cases[] = {
        {"edit.transform.binarize=;1;-1", {EntryTransform, 30, "all", "1;-1"}},
        {"edit.transform.addconstant=all;2.5", {EntryTransform, 21, "all", "2.5"}},
        {"edit.transform.addconstant=1..2;2.5", {EntryTransform, 21, "1..2", "2.5"}},
        {"edit.transform.multiplyconstant=3", {EntryTransform, 20, "all", "3"}},
        {"edit.transform.cumulative=", {EntryTransform, 10010, "all", ""}},
        {"edit.transform.derivation=2", {EntryTransform, 10011, "2", ""}},
        {"Edit.Transform.Log2=", {EntryTransform, 2, "all", ""}},
        {"edit.transform.info=2;x", {EntryTransform, 100, "2", ""}},
        {"edit.transform.normalize=all", {EntryTransform, 10012, "all", ""}},
        {"edit.transform.normalize.mean=all;no", {EntryTransform, 1001, "all", "no"}},
        {"edit.transform.normalize.median=1", {EntryTransform, 1003, "1", ""}},
        {"edit.transform.truncateoutlier=all;1;2;3;4", {EntryTransform, 10001, "all", "1;2;3;4"}},
        {"edit.transform.smooth=5", {EntryProcess, 3, "all", "5"}},
        {"edit.transform.smooth=all;5", {EntryProcess, 3, "all", "5"}},
        {"edit.transform.smooth=2,3;7", {EntryProcess, 3, "2,3", "7"}},
        {"edit.transform.bin=all;10", {EntryProcess, 2, "all", "10"}},
        {"edit.transform.bin=10", {EntryProcess, 2, "all", "10"}},
        {"edit.transform.gauss=all;4,2", {EntryProcess, 40, "all", "4,2"}},
        // As the help writes them: a closing ";" and a comment.
        {"edit.transform.bin=all;3;", {EntryProcess, 2, "all", "3"}},
        {"edit.transform.smooth=all;3; # average lowpass ", {EntryProcess, 3, "all", "3"}},
        {"edit.transform.gauss=all;5,1;", {EntryProcess, 40, "all", "5,1"}},
        {"edit.transform.normalize=all; # density treansformation", {EntryTransform, 10012, "all", ""}},
        {"edit.transform.normalize.median=all;", {EntryTransform, 1003, "all", ""}},
        {"edit.transform.log2=all;", {EntryTransform, 2, "all", ""}},
        {"edit.transform.invert=all;", {EntryProcess, 1, "all", ""}},
        {"edit.transform.despike=1", {EntryProfileOperations, 100, "1", ""}},
        {"edit.transform.profile.average=", {EntryProfileOperations, 0, "all", ""}},
        {"edit.transform.profile.difference=1;2;", {EntryProfileOperations, 1, "1,2", ""}},
        {"edit.transform.profile.ratio=1;2", {EntryProfileOperations, 2, "1,2", ""}},
        {"edit.transform.profile.duplicate=1", {EntryProfileOperations, 3, "1", ""}},
        {"edit.transform.profile.correlation=1,2", {EntryProfileOperations, 200, "1,2", ""}},
        {"series.del=2", {EntryTransform, 10100, "2", ""}},
        {"series.hide=sel", {EntryTransform, 10101, "sel", ""}},
        {"series.show=1..3", {EntryTransform, 10102, "1..3", ""}},
    };
    for (const auto& [line, want] : cases) {
        calls.clear();
        v->Macro_Step(line);
        // Stops the test here on a wrong count, since the next line reads calls[0].
        ASSERT_EQ(calls.size(), 1u) << line;
        EXPECT_EQ(calls[0], want) << line;
    }
    // "despike=all" as the help writes it despikes every series in turn.
    calls.clear();
    // Unlike the transforms above, which pass "all" on unchanged, this is expanded to one call per
    // series. Three calls are expected because the recorded series.del in the table removed
    // nothing.
    v->Macro_Step("edit.transform.despike=all # remove single channel outliers ");
    EXPECT_EQ(calls, (std::vector<tCall>{{EntryProfileOperations, 100, "1", ""},
                                         {EntryProfileOperations, 100, "2", ""},
                                         {EntryProfileOperations, 100, "3", ""}}));
    // Words that are not commands do nothing ("mulytiplyconstant" as the help
    // spells it; "normalize." without mean or median).
    calls.clear();
    for (const char* line : {"edit.transform.mulytiplyconstant=all;3", "edit.transform.normalize.sum=all",
                             "utilities.stackedcharts.yscale.common=0,10", "nonsense=1", "file.close=x"})
        v->Macro_Step(line);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Macro, ChartSizesAndMarkerPensAreBounded) {
    std::vector<std::string> logged;
    SetSizeLogSink([&](const std::string& l) { logged.push_back(l); });
    // The size log keeps state between messages, so it is reset to make the expected list
    // independent of what ran earlier.
    ResetSizeLog();
    const std::pair<const char*, int> sizes[] = {
        {"1000", 1000}, {"0", 1}, {"-5", 1}, {"2000000000", 10000}, {"1e308", 1}};  // past the integers: read as 0
    for (auto [text, width] : sizes) {
        v->Macro_Step(std::string("view.width=") + text);
        v->Macro_Step(std::string("view.height=") + text);
        EXPECT_EQ(v->Chart1->Width, width) << text;
        EXPECT_EQ(v->Chart1->Height, width) << text;
    }
    v->Macro_Step("edit.marker=vdiv=x1=10;penwidth=2000000000");
    ASSERT_EQ(v->Overlays.VDivNum(), 1);
    EXPECT_EQ(v->Overlays.VDiv[0].Penwidth, 100);
    // Four of the five sizes are out of range, for width and for height, yet just the first, the
    // width of 0, is logged. The pen width has its own message, so the chart message does not
    // silence it.
    EXPECT_EQ(logged, (std::vector<std::string>{"Chart size 0 is out of range: taken as 1 (allowed 1..10000)",
                                                "Pen width 2e+09 is out of range: taken as 100 (allowed 0..100)"}));
    // The sink refers to the local list, so it is replaced before that list goes out of scope.
    SetSizeLogSink({});
}

TEST_F(Macro, SegmentationItemsSetTheSettingsAndRun) {
    Record({EntrySegmentation});
    // A reference to settings that live outside the viewer and keep their values between steps.
    // They are cleared first, then WindowShift is given a value that the first step must leave
    // alone because it does not name it.
    tMacroSegmentation& s = MacroSegmentationParams();
    s = {};
    s.WindowShift = 7;
    v->Macro_Step("edit.transform.segmentation=method=olshen;filterwidth=20");
    EXPECT_EQ(s.Method, 4);
    EXPECT_EQ(s.FilterWidth, 20);
    EXPECT_EQ(s.WindowShift, 7);
    EXPECT_EQ(s.Threshold, 0);
    // Item names and method names match in any case. Shift is named here with text that is no
    // number, so the earlier 7 is overwritten with 0 instead of being kept.
    v->Macro_Step("edit.transform.segmentation=Method=Sen&Srivastava;Threshold=5;Shift=x");
    EXPECT_EQ(s.Method, 1);
    EXPECT_EQ(s.Threshold, 5);
    EXPECT_EQ(s.WindowShift, 0);  // not a number
    v->Macro_Step("edit.transform.segmentation=");
    EXPECT_EQ(calls.size(), 3u);  // it runs every time
}

TEST_F(Macro, TransformsFiltersAndSegmentationReachTheViewersEntries) {
    // No recorder is installed, so the real operations run. The last points 8, 16 and 24 become
    // their base 2 logarithms; series 2 goes from 16 to 4, and the next step multiplies it by 10
    // to give 40.
    v->Macro_Step("Edit.Transform.Log2=");
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v->Chart1->Series(k).YValue(3), std::log2(8.0f * (k + 1)));
    v->Macro_Step("edit.transform.multiplyconstant=2;10");
    EXPECT_FLOAT_EQ(v->Chart1->Series(1).YValue(3), 40);
    EXPECT_FLOAT_EQ(v->Chart1->Series(0).YValue(3), 3);  // the selection is honoured
    v->LogLines.clear();
    v->Macro_Step("edit.transform.smooth=all;5");  // the viewer's own filters, transforms and segmentation
    v->Macro_Step("series.del=2");
    v->Macro_Step("edit.transform.segmentation=method=ttest");
    EXPECT_EQ(v->LogLines, (std::vector<std::string>{"Delete series - Series: 2; Paramter: ",
                                                     "Segmentation of \"s1\": 1 segments."}));
    // Deleting one of three series leaves two, so a count of three means that a series was also
    // added.
    EXPECT_EQ(v->Chart1->SeriesCount(), 3);
    // A missing entry says so.
    v->Entries.erase(EntryProcess);
    v->LogLines.clear();
    v->Macro_Step("edit.transform.smooth=all;5");
    EXPECT_EQ(v->LogLines, (std::vector<std::string>{"Process: not available"}));
    // Here "a" is enough to select all the series, so none is left.
    v->Macro_Step("series.del=a");
    EXPECT_EQ(v->Chart1->SeriesCount(), 0);
}

TEST_F(Macro, SeriesChartAndMarkerCommands) {
    v->Macro_Step("series.color=2;Red");
    EXPECT_EQ(v->Chart1->Series(1).SeriesColor, clRed);
    v->Macro_Step("series.color=4;red");  // no series 4: nothing
    // Series, points and colour are separated by semicolons; the point list may mix single numbers
    // and ranges. Point n lands at index 4 - n, so 2, 3 and 4 colour indexes 2, 1 and 0, and index
    // 3 keeps its colour.
    v->Macro_Step("format.individualdatapoint.setcolor=1;2,3..4;rgb(255,0,128)");
    // Points count from the last of the four: 2, 3 and 4 are the first three.
    const TChartSeries& s1 = v->Chart1->Series(0);
    ASSERT_EQ(s1.Count(), 4);
    // TColor holds red in the lowest byte and blue in the third, so rgb(255,0,128) reads as
    // 0x8000ff.
    EXPECT_EQ(s1.PointColor(0), TColor(0x8000ff));
    EXPECT_EQ(s1.PointColor(1), TColor(0x8000ff));
    EXPECT_EQ(s1.PointColor(2), TColor(0x8000ff));
    EXPECT_NE(s1.PointColor(3), TColor(0x8000ff));
    v->Macro_Step("format.changecharttype=area");
    EXPECT_EQ(v->Chart1->Series(0).Kind, TSeriesKind::FastLine);
    v->Macro_Step("format.changecharttype=stackedbar100");
    EXPECT_EQ(v->Chart1->Series(2).Kind, TSeriesKind::Bar);
    EXPECT_EQ(v->Chart1->Series(2).MultiBar, TMultiBar::Stacked100);
    v->Macro_Step("edit.marker=vdiv=x1=10;y1=1;y2=3;pencolor=red");
    v->Macro_Step("edit.marker=vdiv=x1=20;y1=2;y2=4");
    // The factor applies to the markers already present: positions 10 and 20 become 20 and 40. It
    // reaches the y values too, as y2 of the second marker goes from 4 to 8.
    v->Macro_Step("utilities.marker.vertical.xscale=2");
    ASSERT_EQ(v->Overlays.VDivNum(), 2);
    EXPECT_FLOAT_EQ(v->Overlays.VDiv[0].pos, 20);
    EXPECT_FLOAT_EQ(v->Overlays.VDiv[1].x1, 40);
    EXPECT_FLOAT_EQ(v->Overlays.VDiv[1].y2, 8);
    v->Macro_Step("view.zoom.x=0,100");
    EXPECT_FALSE(v->Chart1->BottomAxis.Automatic);
    EXPECT_EQ(v->Chart1->BottomAxis.Maximum, 100);
    v->Macro_Step("view.width=320");
    v->Macro_Step("view.height=200");
    EXPECT_EQ(v->Chart1->Width, 320);
    // File names keep their case; "jp" matches "jpeg".
    v->Macro_Step("view.save.jpeg=" + (dir / "Shot.JPG"));
    // A JPEG file starts with the bytes FF D8, which shows that an image was written under the
    // name as typed.
    EXPECT_EQ(TempDir::Read(dir / "Shot.JPG").substr(0, 2), "\xff\xd8");
    v->Macro_Step("file.save.text=" + (dir / "Out.TXT"));
    EXPECT_EQ(TempDir::Read(dir / "Out.TXT").substr(0, 16), "X-Labels\tX-data\t");
}

TEST_F(Macro, HelpIsPrintedForQuestionsAndHelp) {
    v->Macro_Step("what?");
    const std::size_t n = v->LogLines.size();
    // Guards the access to index 1 below. The count is kept so that the second request can be
    // checked to print the same number of lines again.
    ASSERT_GT(n, 40u);
    EXPECT_EQ(v->LogLines[1], "Available commands:");
    EXPECT_EQ(v->LogLines.back(), "view.save.clipboard # copy snapshot as bmp to clipboard");
    v->Macro_Step("HELP");
    EXPECT_EQ(v->LogLines.size(), 2 * n);
    v->MemoKeyDown("");  // Enter on an empty line
    EXPECT_EQ(v->LogLines.size(), 2 * n);
}

TEST_F(Macro, FilesRunToExitOrToAPauseAnsweredNo) {
    Record({EntryTransform});
    // The header line marks the text as a macro, so opening it as a text file runs it. Windows
    // line ends, the blank line and the note are passed over, and EXIT in capitals stops the run
    // before the second transform.
    TempDir::Write(dir / "m1.txt",
                   "VEXO_ProfileViewer_Macro_V1.00\r\nedit.transform.log2=1\r\n\r\n# note\r\nEXIT\r\n"
                   "edit.transform.log2=2\r\n");
    ASSERT_TRUE(v->File_OpenText(dir / "m1.txt"));
    EXPECT_EQ(calls, (std::vector<tCall>{{EntryTransform, 2, "1", ""}}));

    calls.clear();
    TempDir::Write(dir / "m2.txt", "no header\nedit.transform.log2=1\n");
    // A file without the header still returns true but runs none of its lines. False is returned
    // for the file that does not exist, at the end of this test.
    EXPECT_TRUE(v->Macro_Run(dir / "m2.txt"));
    EXPECT_TRUE(calls.empty());

    TempDir::Write(dir / "m3.txt",
                   "vexo_profileviewer_macro_v1.00\nedit.transform.log2=1\npause\nedit.transform.log2=2\n"
                   "pause\nedit.transform.log2=3\n");
    // Answers are queued and used up one per pause. Yes goes on to the second transform, No ends
    // the run before the third, which gives two calls and two boxes.
    PushAnswer(IDYES);
    PushAnswer(IDNO);
    ASSERT_TRUE(v->Macro_Run(dir / "m3.txt"));
    EXPECT_EQ(calls.size(), 2u);
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Resume script ?");
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO-Profile viewer");
    // Without an answer the pause continues.
    calls.clear();
    ASSERT_TRUE(v->Macro_Run(dir / "m3.txt"));
    EXPECT_EQ(calls.size(), 3u);

    EXPECT_FALSE(v->Macro_Run(dir / "missing.txt"));
}

}  // namespace
}  // namespace lw
