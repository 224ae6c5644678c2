// The Data view page: each view kind's hand-over to its viewer, the spot
// names that follow a ranking, documents that paste the view just made, the
// "Row" field, decimal-comma values and the write-back targets.
#include <gtest/gtest.h>
#include <png.h>
#include <cmath>

#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "pages/batch/DataViewPage.h"
#include "profileviewer/ProfView.h"
#include "services/uDocu.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Graphics.h"
#include "viewers/CV_Main.h"
#include "viewers/MCA.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "viewers/ScatFiles.h"
#include "viewers/ScatPlot.h"

namespace {

using namespace lw;

class DataViewTest : public lwtest::MainFormTest {
protected:
    TDataViewPage& Page() { return *form_->DataViewPage; }
    void View(const std::string& Item, const std::string& c1, const std::string& c2, const std::string& c3 = "",
              const std::string& c4 = "", const std::string& Row = "1") {
        Page().DataView_LB1.ItemIndex = Page().DataView_LB1.Items.IndexOf(Item);
        Page().DataView_Edit[0].Text = c1;
        Page().DataView_Edit[1].Text = c2;
        Page().DataView_Edit[2].Text = c3;
        Page().DataView_Edit[3].Text = c4;
        Page().DataView_Edit_Row.Text = Row;
        Page().DataView_ButtonViewPlot.Click();
    }
    std::vector<TBrindle_ScatterPlot*> Plots() {
        std::vector<TBrindle_ScatterPlot*> v;
        for (int i = 0; i < form_->ComponentCount(); ++i)
            if (auto* p = dynamic_cast<TBrindle_ScatterPlot*>(form_->Components(i))) v.push_back(p);
        return v;
    }
};

const char* const kTable =
    "id\tx\ty\tq\n"
    "g3\t3\t1,5\tP\n"
    "g1\t1\t4\tx\n"
    "\n"
    "g2\t2\t2\tP\n";

// Mode 1: x and y (decimal comma read), quality flags, names in order; no
// write-back target without p4.
TEST_F(DataViewTest, ScatterHandOver) {
    AddFile(*form_, "t.txt", kTable);
    View("Scatter plot", "2", "3", "4", "1");
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    ASSERT_EQ(Plots().size(), 1u);
    TBrindle_ScatterPlot& p = *Plots()[0];
    EXPECT_EQ(p.Calling_Application, 1);
    EXPECT_EQ(p.MainHandle, form_->Handle());
    ASSERT_EQ(p.Data[1].DP, 3);  // the empty line is no value
    EXPECT_EQ(p.Data[1].Values[1], 3);
    EXPECT_EQ(p.Data[2].Values[1], 1.5f);
    EXPECT_EQ(p.Data[0].Values[2], static_cast<float>(0x70000));
    EXPECT_EQ(p.Comments[2].Str(), "g1");
    EXPECT_EQ(p.TargetFileName, "");
    EXPECT_EQ(p.TargetColumn1, 0);
    EXPECT_NE(p.Data[1].Name.find("; Column 2; x"), std::string::npos);
    EXPECT_TRUE(p.Visible());
}

// A table written by R with row names has a heading one field shorter than
// its lines: each column keeps the name written above its values.
TEST_F(DataViewTest, AHeadingOneFieldShortNamesTheColumnsBelowIt) {
    AddFile(*form_, "r.txt",
            "ALL_01005\tALL_01010\n"
            "1000_at\t7.597\t7.479\n"
            "1001_at\t5.046\tNA\n");
    View("Scatter plot", "2", "3");
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    ASSERT_EQ(Plots().size(), 1u);
    EXPECT_NE(Plots()[0]->Data[1].Name.find("; Column 2; ALL_01005"), std::string::npos) << Plots()[0]->Data[1].Name;
    EXPECT_NE(Plots()[0]->Data[2].Name.find("; Column 3; ALL_01010"), std::string::npos) << Plots()[0]->Data[2].Name;
}

// The heat map of such a table: each mosaic column is named by the heading
// above its values, the first sample's name included (write.table(m, sep =
// "\t", quote = FALSE) of R writes the row names without a heading).
TEST_F(DataViewTest, AHeadingOneFieldShortNamesTheHeatMapsColumns) {
    AddFile(*form_, "r.txt",
            "ALL_01005\tALL_01010\n"
            "1000_at\t7.597\t7.479\n"
            "1001_at\t5.046\tNA\n");
    std::vector<std::string> names;
    std::vector<tDataViewRow> rows;
    Page().Hooks.Heatmap = [&](const std::vector<std::string>& n, const std::vector<tDataViewRow>& r, bool) {
        names = n;
        rows = r;
    };
    // The preview's double-click on the first value (line 2, field 2).
    Page().DataView_Row = 2;
    Page().DataView_Column = 2;
    View("Heatmap", "2", "0");
    EXPECT_EQ(names, (std::vector<std::string>{"ALL_01005", "ALL_01010"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "1000_at");
    EXPECT_EQ(rows[0].Values, (std::vector<float>{0, 7.597f, 7.479f}));
}

// A table as R's write.table writes it with its default quoting (row names,
// a heading one field short, the strings quoted):
//   d <- data.frame(ALL_01005 = c(7.597, 5.046, 3.9), ALL_01010 = c(7.479, NA, 4.208),
//                   q = c("P", "P", "x"), row.names = c("1000_at", "1001_at", "1002_f_at"))
//   write.table(d, "q.txt", sep = "\t")
// The quoted flag "P" is good quality, names and headings come without
// their quotes, and the heat map takes the heading for no data row, also
// when its first line is line 1.
const char* const kRQuoted =
    "\"ALL_01005\"\t\"ALL_01010\"\t\"q\"\n"
    "\"1000_at\"\t7.597\t7.479\t\"P\"\n"
    "\"1001_at\"\t5.046\tNA\t\"P\"\n"
    "\"1002_f_at\"\t3.9\t4.208\t\"x\"\n";

TEST_F(DataViewTest, ReadsRsQuotedFieldsAndShortHeading) {
    AddFile(*form_, "q.txt", kRQuoted);
    View("Scatter plot", "2", "3", "4", "1");
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    ASSERT_EQ(Plots().size(), 1u);
    TBrindle_ScatterPlot& p = *Plots()[0];
    ASSERT_EQ(p.Data[1].DP, 3);
    EXPECT_EQ(p.Data[0].Values[1], 0.0f);  // "P": good
    EXPECT_EQ(p.Data[0].Values[2], 0.0f);
    EXPECT_EQ(p.Data[0].Values[3], static_cast<float>(0x70000));  // "x": low quality
    EXPECT_EQ(p.Comments[1].Str(), "1000_at");
    EXPECT_NE(p.Data[1].Name.find("; Column 2; ALL_01005"), std::string::npos) << p.Data[1].Name;

    std::vector<std::string> names;
    std::vector<tDataViewRow> rows;
    Page().Hooks.Heatmap = [&](const std::vector<std::string>& n, const std::vector<tDataViewRow>& r, bool) {
        names = n;
        rows = r;
    };
    Page().DataView_Row = 1;
    Page().DataView_Column = 2;
    View("Heatmap", "2", "0");
    EXPECT_EQ(names, (std::vector<std::string>{"ALL_01005", "ALL_01010", "q"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Name, "1000_at");
    ASSERT_GE(rows[1].Values.size(), 3u);
    EXPECT_EQ(rows[1].Values[1], 5.046f);
    EXPECT_TRUE(std::isnan(rows[1].Values[2]));
}

// Mode 3: log2 ratios ranked by x; each name stays with its spot.
TEST_F(DataViewTest, RankedPlotKeepsNamesWithTheirSpots) {
    AddFile(*form_, "t.txt", kTable);
    View("Ratio / Ranked-Intensity plot", "2", "3", "4", "1");
    ASSERT_EQ(Plots().size(), 1u);
    TBrindle_ScatterPlot& p = *Plots()[0];
    for (int i = 1; i <= 3; ++i) {
        const float x = p.Data[1].Values[i];
        EXPECT_EQ(p.Comments[i].Str(), "g" + std::to_string(static_cast<int>(x))) << i;
    }
    EXPECT_EQ(p.Data[1].Values[1], 1);
    EXPECT_FLOAT_EQ(p.Data[2].Values[1], -2);  // log2(1 / 4)
}

// The pictures of a document: every embedded PNG decoded to its RGB pixels.
struct tPicture {
    int W = 0, H = 0;
    std::vector<unsigned char> Px;  // R, G, B per pixel
};

std::string FromBase64(const std::string& text) {
    std::string out;
    int bits = 0, have = 0;
    for (char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(digits, c);
        if (c == '=' || !at || !c) break;
        bits = (bits << 6) | static_cast<int>(at - digits);
        if ((have += 6) >= 8) {
            have -= 8;
            out += static_cast<char>((bits >> have) & 0xFF);
        }
    }
    return out;
}

std::vector<tPicture> DocumentPictures(const std::string& html) {
    std::vector<tPicture> pictures;
    const std::string lead = "data:image/png;base64,";
    for (std::size_t at = html.find(lead); at != std::string::npos; at = html.find(lead, at + 1)) {
        const std::size_t from = at + lead.size();
        const std::string png = FromBase64(html.substr(from, html.find('"', from) - from));
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        tPicture p;
        if (png_image_begin_read_from_memory(&img, png.data(), png.size())) {
            img.format = PNG_FORMAT_RGB;
            p.Px.resize(PNG_IMAGE_SIZE(img));
            if (png_image_finish_read(&img, nullptr, p.Px.data(), 0, nullptr)) {
                p.W = static_cast<int>(img.width);
                p.H = static_cast<int>(img.height);
            }
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

int DistinctColours(const tPicture& p) {
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < p.Px.size(); i += 3) colours.insert(p.Px[i] << 16 | p.Px[i + 1] << 8 | p.Px[i + 2]);
    return static_cast<int>(colours.size());
}

// Whether picture p shows exactly the pixels of image.
bool SamePixels(const tPicture& p, const TBitmap& image) {
    if (p.W != image.Width() || p.H != image.Height() || p.W == 0) return false;
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x) {
            const TColor c = image.ScanLine(y)[x];
            const unsigned char* q = &p.Px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.W) + x) * 3];
            if (q[0] != (c & 0xFF) || q[1] != ((c >> 8) & 0xFF) || q[2] != ((c >> 16) & 0xFF)) return false;
        }
    return true;
}

// Mode 10: the column becomes a data set of the analyzer; with two files the
// document gets, per file, the analyzer's plot as its own "Copy view" gives
// it (not an old clipboard picture, not the form around the plot).
TEST_F(DataViewTest, HistogramAndDocumentation) {
    Brindle_MCA = Application.CreateForm<TBrindle_MCA>();
    AddFile(*form_, "a.txt", kTable);
    AddFile(*form_, "b.txt", kTable);
    Clipboard().SetAsText("old clipboard");
    const std::string doc = WorkFile("views.html");
    PushAnswer(TBoxAnswer::File(doc));
    View("Column Histogram", "2", "0");
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    EXPECT_EQ(Brindle_MCA->MCA_Data.Sets[1].DP, 3);
    EXPECT_EQ(Brindle_MCA->MCA_Data.Sets[2].DP, 3);
    EXPECT_EQ(Brindle_MCA->MCA_Data.Sets[1].Name, "Pasted");
    const std::string html = lwtest::TempDir::Read(doc);
    EXPECT_NE(html.find("Ledgerwick dataview"), std::string::npos);
    EXPECT_EQ(html.find("old clipboard"), std::string::npos);
    const std::vector<tPicture> pictures = DocumentPictures(html);
    ASSERT_EQ(pictures.size(), 2u);
    Brindle_MCA->Edit_CopyViewClick(nullptr);
    TBitmap shown;
    ASSERT_TRUE(Clipboard().GetBitmap(shown));
    EXPECT_TRUE(SamePixels(pictures[1], shown));
    for (const tPicture& p : pictures) EXPECT_GT(DistinctColours(p), 2);  // a plot, not a blank form
    Brindle_MCA = nullptr;
}

// "View plot" over several files is one run: a stop at its first poll (a
// close while the document's dialog is open), after the first file's
// window and after the last opens no further window and says it stopped;
// a start from the events another run lets through is refused and opens
// none.
TEST_F(DataViewTest, ViewPlotIsOneRunThatAStopEnds) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) AddFile(*form_, name, kTable);
    const auto scatter = Page().Hooks.ScatterPlot;  // the main window's
    for (const int stopAfter : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(stopAfter) + " windows opened before the stop");
        const std::size_t before = Plots().size();
        form_->Memo1.Lines.Clear();
        int opened = 0;
        Page().Hooks.ScatterPlot = [&](const tDataViewPlot& p) {
            scatter(p);
            if (++opened == stopAfter) RequestAbort();
        };
        // No document: its dialog cancelled.
        SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            if (r.Kind != TBoxKind::OpenDialog) return std::nullopt;
            if (stopAfter == 0) RequestFinalAbort();
            return TBoxAnswer::Cancel();
        });
        View("Scatter plot", "2", "3");
        ClearAnswers();
        EXPECT_EQ(opened, stopAfter);
        EXPECT_EQ(Plots().size(), before + static_cast<std::size_t>(stopAfter));
        if (stopAfter < 3) {
            EXPECT_EQ(Page().LastRun.Code, tStatusCode::Aborted);
            bool said = false;
            for (int i = 0; i < form_->Memo1.Lines.Count(); ++i)
                said = said || form_->Memo1.Lines[i].find("Data view stopped") != std::string::npos;
            EXPECT_TRUE(said);
        }
        ResetAbortForTest();
    }
    // Started from the events a running run lets through: refused.
    Page().Hooks.ScatterPlot = scatter;
    const std::size_t before = Plots().size();
    {
        const tRunStart other("Merge tables");
        const tEventsLetThrough events;
        View("Scatter plot", "2", "3");
    }
    EXPECT_EQ(Plots().size(), before);
    ClearAnswers();
}

// The profiles and the heat map write their plots too.
TEST_F(DataViewTest, ProfileAndHeatmapPicturesAreThePlots) {
    AddFile(*form_, "a.txt", "id\ta\tb\nr1\t1\t2,5\nr2\t3\t4\nr3\t2\t1\n");
    AddFile(*form_, "b.txt", "id\ta\tb\nr1\t5\t2\nr2\t1\t4\nr3\t3\t3\n");
    Page().DataView_Row = 2;
    Page().DataView_Column = 2;
    for (const char* item : {"Column's profile", "Rows's profile", "Heatmap"}) {
        SCOPED_TRACE(item);
        const std::string doc = WorkFile(std::string(item).substr(0, 3) + ".html");
        PushAnswer(TBoxAnswer::File(doc));
        View(item, "2", "0");
        ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
        const std::vector<tPicture> pictures = DocumentPictures(lwtest::TempDir::Read(doc));
        ASSERT_EQ(pictures.size(), 2u);
        for (const tPicture& p : pictures) EXPECT_GT(DistinctColours(p), 2);
        // The last picture is the last window's plot as it copies it itself.
        TBitmap shown;
        for (int i = form_->ComponentCount() - 1; i >= 0 && shown.Empty(); --i) {
            if (auto* v = dynamic_cast<TProfileViewer*>(form_->Components(i)); v && item[0] != 'H') {
                v->Chart_Save("", 0);
                ASSERT_TRUE(Clipboard().GetBitmap(shown));
            } else if (auto* h = dynamic_cast<TCV_Form*>(form_->Components(i)); h && item[0] == 'H') {
                h->PBox1.GetImage(shown);
            }
        }
        EXPECT_TRUE(SamePixels(pictures[1], shown));
    }
}

// Profiles and the heat map go through their hooks; without a hook the view
// is reported as not available.
TEST_F(DataViewTest, ProfileAndHeatmapHooks) {
    AddFile(*form_, "t.txt", "id\ta\tb\nr1\t1\t2,5\nr2\t3\t4\n");
    Page().Hooks.Profile = nullptr;  // without a viewer: not available
    View("Column's profile", "2", "0");
    EXPECT_EQ(Page().LastRun.Code, tStatusCode::NotAvailable);
    std::vector<std::string> calls;
    Page().Hooks.Profile = [&](const std::string& caption, const std::vector<float>& v, const std::string& name,
                               const std::string&, bool) {
        calls.push_back(caption + "|" + name + "|" + std::to_string(v.size() - 1) + "|" + std::to_string(v.back()));
    };
    std::vector<tDataViewRow> rows;
    std::vector<std::string> names;
    Page().Hooks.Heatmap = [&](const std::vector<std::string>& n, const std::vector<tDataViewRow>& r, bool) {
        names = n;
        rows = r;
    };
    // Both as the preview's double-click leaves them: on the uppermost data
    // cell (line 2, column 3: one line skipped) and on the leftmost data cell
    // of line 2.
    View("Column's profile", "3", "0", "", "", "1");
    Page().DataView_Row = 2;
    Page().DataView_Column = 2;
    View("Rows's profile", "2", "0", "", "", "2");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("; Col 3|Col 3|2|4.0"), std::string::npos) << calls[0];
    // fields from Col1 (2) on
    EXPECT_NE(calls[1].find("; Row 2; r1|Row 2: r1|2|2.5"), std::string::npos) << calls[1];
    View("Heatmap", "2", "0");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name, "r2");
    EXPECT_EQ(rows[1].Values, (std::vector<float>{0, 3, 4}));
}

// "Row" is the number of lines skipped before the first data line, the same
// for the scatter plot, the histogram and the column profile; the preview's
// double-click on the uppermost data cell makes that cell the first value.
TEST_F(DataViewTest, RowSkipsLinesTheSameInEveryColumnView) {
    std::string table = "id\tv\n";
    for (int i = 1; i <= 20; ++i) table += "g" + std::to_string(i) + "\t" + std::to_string(i * 10) + "\n";
    AddFile(*form_, "t.txt", table);
    std::vector<float> got;
    Page().Hooks.Profile = [&](const std::string&, const std::vector<float>& v, const std::string&, const std::string&,
                               bool) { got = v; };
    Page().Hooks.ScatterPlot = [&](const tDataViewPlot& p) { got = p.Columns->X; };
    Page().Hooks.Histogram = [&](const tDataViewPlot& p) { got = p.Columns->X; };
    struct Case {
        const char* Row;
        int Values;  // handed over
        float First, Last;
    };
    // Line 1 is the header, line 2 holds the first data value (10), line 21
    // the last (200). The header's text, read as a data line, is missing.
    const float header = NAN;
    const Case cases[] = {
        {"1", 20, 10, 200}, {"0", 21, header, 200}, {"", 21, header, 200}, {"5", 16, 50, 200}, {"20", 1, 200, 200}};
    for (const char* item : {"Scatter plot", "Column Histogram", "Column's profile"}) {
        for (const Case& c : cases) {
            got.clear();
            View(item, "2", "0", "", "", c.Row);
            ASSERT_EQ(static_cast<int>(got.size()) - 1, c.Values) << item << " Row " << c.Row;
            if (std::isnan(c.First)) {
                EXPECT_TRUE(std::isnan(got[1])) << item << " Row " << c.Row;
            } else {
                EXPECT_EQ(got[1], c.First) << item << " Row " << c.Row;
            }
            EXPECT_EQ(got.back(), c.Last) << item << " Row " << c.Row;
        }
        got.clear();
        View(item, "2", "0", "", "", "21");  // every line skipped: nothing shown
        EXPECT_TRUE(got.empty()) << item;

        // The double-click on the uppermost data cell (line 2, column 2).
        Page().DataView_TSEnter(nullptr);
        form_->Grid_DblClickAt(Page().SG20, 2, 2, false, 0);
        EXPECT_EQ(Page().DataView_Edit[0].Text, "2");
        EXPECT_EQ(Page().DataView_Edit_Row.Text, "1");
        got.clear();
        Page().DataView_LB1.ItemIndex = Page().DataView_LB1.Items.IndexOf(item);
        Page().DataView_ButtonViewPlot.Click();
        ASSERT_EQ(static_cast<int>(got.size()) - 1, 20) << item;
        EXPECT_EQ(got[1], 10) << item;
    }
}

// The row profile takes the double-clicked line, every field from Col1 on.
TEST_F(DataViewTest, RowProfileStartsAtCol1OfTheClickedLine) {
    std::vector<float> got;
    Page().Hooks.Profile = [&](const std::string&, const std::vector<float>& v, const std::string&, const std::string&,
                               bool) { got = v; };
    AddFile(*form_, "r.txt", "id\ta\tb\tc\nr1\t1\t2\t3\n");
    struct RowCase {
        const char* Col1;
        std::vector<float> Values;  // from index 1
    };
    Page().DataView_Row = 2;
    for (const RowCase& c :
         {RowCase{"2", {1, 2, 3}}, RowCase{"3", {2, 3}}, RowCase{"4", {3}}, RowCase{"0", {NAN, 1, 2, 3}}}) {
        got.clear();
        View("Rows's profile", c.Col1, "0", "", "", "2");
        ASSERT_EQ(got.size(), c.Values.size() + 1) << c.Col1;
        for (std::size_t i = 0; i < c.Values.size(); ++i) {
            if (std::isnan(c.Values[i])) {
                EXPECT_TRUE(std::isnan(got[i + 1])) << c.Col1;  // the name "r1" is no number
            } else {
                EXPECT_EQ(got[i + 1], c.Values[i]) << c.Col1;
            }
        }
    }
}

// The main window's own heat-map hook: a line graph window owned by it with
// every row in its mosaic and the column names.
TEST_F(DataViewTest, HeatmapGoesToALineGraphWindow) {
    AddFile(*form_, "t.txt", "id\ta\tb\nr1\t1\t2,5\nr2\t3\t4\n");
    Page().DataView_Row = 2;
    Page().DataView_Column = 2;
    View("Heatmap", "2", "0");
    TCV_Form* view = nullptr;
    for (int i = 0; i < form_->ComponentCount(); ++i)
        if (auto* v = dynamic_cast<TCV_Form*>(form_->Components(i))) view = v;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Visible());
    EXPECT_EQ(view->FD.LineCount, 2);
    EXPECT_EQ(view->ColNames.Get(1), "a");
    EXPECT_EQ(view->ColNames.Get(2), "b");
    EXPECT_EQ(view->YTilde, 5);
    EXPECT_GT(view->CV.Left, 10);
}

// The main window's own profile hook: a profile viewer owned by it.
TEST_F(DataViewTest, ColumnProfileGoesToAProfileViewer) {
    AddFile(*form_, "t.txt", "id\ta\tb\nr1\t1\t2,5\nr2\t3\t4\n");
    View("Column's profile", "3", "0");
    TProfileViewer* viewer = nullptr;
    for (int i = 0; i < form_->ComponentCount(); ++i)
        if (auto* v = dynamic_cast<TProfileViewer*>(form_->Components(i))) viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Visible());
    EXPECT_NE(viewer->Caption.find("Col 3"), std::string::npos) << viewer->Caption;
}

// Entering "Row" leaves the column edits alone; entering a column edit takes
// the clicked column; "Box plot" does nothing.
TEST_F(DataViewTest, RowFieldAndNoViewItems) {
    Page().DataView_Column = 7;
    Page().DataView_Edit[5].Text = "1";
    TEdit& row = Page().DataView_Edit_Row;
    if (row.OnEnter) row.OnEnter(&row);
    EXPECT_EQ(Page().DataView_Edit[5].Text, "1");
    TEdit& col6 = Page().DataView_Edit[5];
    ASSERT_TRUE(col6.OnEnter);
    col6.OnEnter(&col6);
    EXPECT_EQ(Page().DataView_Edit[5].Text, "7");
    AddFile(*form_, "t.txt", kTable);
    form_->Memo1.Clear();
    View("Box plot", "2", "3");
    EXPECT_TRUE(Plots().empty());
    // Every "View plot" puts the memory status on the Log page first, with
    // figures from the system.
    ASSERT_EQ(form_->Memo1.Lines.Count(), 2);
    EXPECT_NE(form_->Memo1.Lines[0].find(" Available Physical Memory in kB"), std::string::npos);
    EXPECT_NE(form_->Memo1.Lines[1].find(" Available User kB of address space"), std::string::npos);
    EXPECT_GT(std::stoull(form_->Memo1.Lines[0]), 0u);
    EXPECT_GT(std::stoull(form_->Memo1.Lines[1]), 0u);
    // The figures: MemAvailable, and the limit less VmSize, in kB.
    EXPECT_EQ(DataView_MemoryStatusLines("MemTotal:  900 kB\nMemAvailable:   5120 kB\n",
                                         "Name:\tx\nVmPeak:  99 kB\nVmSize:\t  1024 kB\n", 4096 * 1024),
              (std::array<std::string, 2>{"5120 Available Physical Memory in kB",
                                          "3072 Available User kB of address space"}));
    EXPECT_EQ(DataView_MemoryStatusLines("", "", 0)[1], "0 Available User kB of address space");
    EXPECT_EQ(DataView_Number("2,5"), 2.5);
    // Cells of R's write.table: NA and NaN are missing, as are infinities,
    // text, the empty cell and values beyond single precision.
    for (const char* missing : {"NA", "NaN", "nan", "Inf", "-inf", "abc", "", "1e39"})
        EXPECT_TRUE(std::isnan(DataView_Value(missing))) << missing;
    EXPECT_EQ(DataView_Value("0.487"), 0.487f);
    EXPECT_EQ(DataView_Value("2,5"), 2.5f);
    EXPECT_EQ(DataView_TargetColumns("5,6,0,0,9"), (std::array<int, 6>{0, 5, 6, 0, 0, 9}));
}

// Missing cells (NA, NaN, Inf, empty) are left out of the column views.
// The quantile plot is R's qqplot over the values present:
//   x <- c(5, NA, 1, 8, 3, 7); y <- c(2, 4, NA, 6, 1, Inf); y[!is.finite(y)] <- NA
//   q <- qqplot(x, y, plot.it = FALSE)   # q$x 1 3.666667 6.333333 8, q$y 1 2 4 6
// and the ratio plots give a spot with a missing channel no log ratio.
TEST_F(DataViewTest, MissingCellsAreLeftOutOfTheColumnViews) {
    AddFile(*form_, "q.txt", "id\tx\ty\na\t5\t2\nb\tNA\t4\nc\t1\tNA\nd\t8\t6\ne\t3\t1\nf\t7\tInf\n");
    const auto shown = Page().Hooks.ScatterPlot;  // the main window's: a scatter plot
    std::vector<float> x, y;
    Page().Hooks.ScatterPlot = [&](const tDataViewPlot& p) {
        x.assign(p.Columns->X.begin() + 1, p.Columns->X.end());
        y.assign(p.Columns->Y.begin() + 1, p.Columns->Y.end());
    };
    View("Quantile plot", "2", "3");
    ASSERT_EQ(x.size(), 4u);
    ASSERT_EQ(y.size(), 4u);
    const double qx[] = {1, 3.666666667, 6.333333333, 8}, qy[] = {1, 2, 4, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(x[ix(i)], qx[i], 1e-5) << i;
        EXPECT_EQ(y[ix(i)], qy[i]) << i;
    }

    form_->List_Files.Items.Clear();
    AddFile(*form_, "r.txt", "id\tx\ty\na\t4\t1\nb\tNA\t2\nc\t2\tNaN\nd\t1\t4\ne\t8\t0\n");
    View("Ratio / Intensity plot", "2", "3");
    ASSERT_EQ(y.size(), 5u);
    EXPECT_EQ(y[0], 2);  // log2(4 / 1)
    EXPECT_TRUE(std::isnan(y[1]));
    EXPECT_TRUE(std::isnan(y[2]));
    EXPECT_EQ(y[3], -2);
    EXPECT_EQ(y[4], 0);  // y = 0: a ratio of 0

    // The ranked plot itself: the spots ranked by x, the one without x last;
    // the spots without a ratio are drawn nowhere.
    Page().Hooks.ScatterPlot = shown;
    View("Ratio / Ranked-Intensity plot", "2", "3", "", "1");
    ASSERT_EQ(Plots().size(), 1u);
    const TBrindle_ScatterPlot& p = *Plots()[0];
    ASSERT_EQ(p.Data[1].DP, 5);
    const float rx[] = {1, 2, 4, 8};
    const float ry[] = {-2, NAN, 2, 0, NAN};
    for (int i = 1; i <= 5; ++i) {
        if (i <= 4) {
            EXPECT_EQ(p.Data[1].Values[i], rx[i - 1]) << i;
        }
        if (std::isnan(ry[i - 1])) {
            EXPECT_TRUE(std::isnan(p.Data[2].Values[i])) << i;
        } else {
            EXPECT_EQ(p.Data[2].Values[i], ry[i - 1]) << i;
        }
    }
    EXPECT_TRUE(std::isnan(p.Data[1].Values[5]));
    EXPECT_EQ(p.Comments[5].Str(), "b");
}

// The heat map hands a missing cell over as missing, and the mosaic leaves
// its cell unpainted (with "Paint to" black a 0 would be a black cell).
TEST_F(DataViewTest, HeatmapLeavesMissingCellsUnpainted) {
    AddFile(*form_, "h.txt", "id\ta\tb\nr1\tNA\t5\nr2\t0\tInf\n");
    std::vector<tDataViewRow> rows;
    auto hook = Page().Hooks.Heatmap;
    Page().Hooks.Heatmap = [&](const std::vector<std::string>& n, const std::vector<tDataViewRow>& r, bool d) {
        rows = r;
        hook(n, r, d);
    };
    Page().DataView_Row = 2;
    Page().DataView_Column = 2;
    View("Heatmap", "2", "0");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(std::isnan(rows[0].Values[1]));
    EXPECT_EQ(rows[0].Values[2], 5);
    EXPECT_EQ(rows[1].Values[1], 0);
    EXPECT_TRUE(std::isnan(rows[1].Values[2]));
    TCV_Form* view = nullptr;
    for (int i = 0; i < form_->ComponentCount(); ++i)
        if (auto* v = dynamic_cast<TCV_Form*>(form_->Components(i))) view = v;
    ASSERT_NE(view, nullptr);
    view->PaintToPoint = 1;
    TBitmap image;
    view->PBox1.GetImage(image);
    // Row g lies between B - 1 - (g - 1) * 5 and 5 pixels above; each of the
    // two cells takes half of the width.
    const int L = view->CV.Left, R = view->CV.Right, B = view->CV.Bottom;
    const int w = (R - L - 2) / 2;
    auto at = [&](int cell, int row) { return image.Canvas().Pixels(L + 1 + cell * w + w / 2, B - 3 - row * 5); };
    EXPECT_EQ(at(0, 0), clWhite);           // NA
    EXPECT_EQ(at(1, 0), RGB(255, 0, 0));    // 5, the largest value
    EXPECT_EQ(at(0, 1), RGB(0, 0, 0));      // 0
    EXPECT_EQ(at(1, 1), clWhite);           // Inf
}

// The scatter plot's write-back into its table: a spot without a value
// keeps the cells' text; no "nan" is written.
TEST_F(DataViewTest, WriteBackKeepsTheCellsOfAMissingSpot) {
    const std::string path = AddFile(*form_, "w.txt", "id\tx\ty\tr\nA\t4\t1\t0\nB\tNA\t2\t0\nC\t2\t\t0\n");
    Page().DataView_Edit_Param[3].Text = "2,3,4";  // x, y and the direct ratio
    View("Scatter plot", "2", "3", "", "1");
    ASSERT_EQ(Plots().size(), 1u);
    ASSERT_TRUE(WriteBackTarget(*Plots()[0]).Ok());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes.find("nan"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("A\t4.00\t1.00\t4.00"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("B\tNA\t2.00\t0"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("C\t2.00\t\t0"), std::string::npos) << bytes;
}

}  // namespace
