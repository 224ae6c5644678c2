// A viewer's load that reads no value (an empty file, the bytes of a
// program, a heading alone) on Qt's offscreen platform: the profile viewer's
// import with "Clear chart", the table editor's drop and File > Open, the
// scatter plot's Open and Append data file. Each is refused with a box that
// names the file ("Empty or un-readable file", the file), and the picture
// the viewer showed stays, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "profileviewer/ProfImport.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/ProfWindow.h"
#include "profileviewer/TabEdit.h"
#include "tests/qt/DataViewHandOver.h"
#include "tests/qt/ProfileViewerScreen.h"
#include "tests/qt/ScreenSupport.h"
#include "toolkit/chart/Chart.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "viewers/MCA.h"
#include "viewers/ScatPlot.h"
#include "viewers/SelCol.h"

namespace lw {
namespace {

// The files no value is read from. The program's bytes hold tabs, line
// ends and digits: only that they are no text refuses them.
struct TEmptyLoad {
    const char* What;
    // Kept as a counted string because the bytes may hold NULs, which ExpectRefused looks for to
    // tell the program from the text cases.
    std::string Bytes;
};
// Pass false where a lone heading counts as content (the table editor) or where the caller adds a
// heading of its own file type.
std::vector<TEmptyLoad> EmptyLoads(bool WithHeading) {
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape. The explicit 7 counts the bytes: 7f, E, L, F, 02, 01, 01.
    std::string program("\x7f" "ELF\x02\x01\x01", 7);
    // NULs are added by count. With the 7 bytes before them they make a 16-byte start, and they
    // put the program outside the exact message check in ExpectRefused.
    program += std::string(9, '\0');
    for (int i = 0; i < 400; ++i) program += std::to_string(i) + "\t" + std::to_string(2 * i) + "\n\x01\x00\xff" + "\n";
    std::vector<TEmptyLoad> cases = {{"an empty file", ""}, {"a program", program}};
    if (WithHeading) cases.push_back({"a heading alone", "ID\tA\tB\tName\r\n"});
    return cases;
}

// Gives a null image when the component has no widget, so callers that compare pictures should
// check for that first.
QImage Picture(const TComponent& c) {
    auto* w = static_cast<QWidget*>(ScreenWidget(&c));
    return w ? w->grab().toImage() : QImage();
}

class ViewerLoads : public lwtest::ProfileViewerScreenTest {
protected:
    ViewerLoads() : ProfileViewerScreenTest(lwtest::HeadlessAnswer) {}
    void SetUp() override {
        ProfileViewerScreenTest::SetUp();
        RegisterTableEditorArranger();
        ClearShownBoxes();
    }
    static void Ticks() {
        for (int i = 0; i < 4; ++i) ScreenTick();
    }
    // Runs each refused load of Load on a file of each case's bytes: the
    // picture of Shown stays and the one box shown names the file.
    void ExpectRefused(const std::vector<TEmptyLoad>& cases, const TComponent& Shown,
                       const std::function<void(const std::string&)>& Load,
                       const std::function<void()>& StillShown, const std::string& Ext = ".txt") {
        for (const TEmptyLoad& c : cases) {
            SCOPED_TRACE(c.What);
            // The case's index in the vector names the file (load-0.txt, load-1.txt, ...). This
            // works because c is a reference into cases; a copy would have an unrelated address. A
            // later call in the same test reuses and overwrites these names.
            const std::string file = dir / (std::string("load-") + std::to_string(&c - cases.data()) + Ext);
            lwtest::TempDir::Write(file, c.Bytes);
            Ticks();
            const QImage before = Picture(Shown);
            // Two null images compare equal, so without this check a missing widget would pass as
            // an unchanged picture. A failed ASSERT here leaves ExpectRefused but not the test
            // that called it.
            ASSERT_FALSE(before.isNull());
            // Cleared right before the load, so that the count below covers this case's boxes and
            // not those of the previous one.
            ClearShownBoxes();
            Load(file);
            Ticks();
            EXPECT_TRUE(Picture(Shown) == before) << "the picture changed";
            // The picture can't show every change to the data behind it, so the caller's own check
            // of the values follows. An ASSERT inside that callback ends the callback, not this
            // loop.
            StillShown();
            // The file dialog that chose the file aside, one box.
            std::vector<std::string> boxes;
            for (const TBoxRecord& b : ShownBoxes())
                if (b.Kind == TBoxKind::Message || b.Kind == TBoxKind::MessageDlg || b.Kind == TBoxKind::MessageBox)
                    boxes.push_back(b.Text);
            // Must stop here on a mismatch, since the lines below read boxes[0].
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(file), std::string::npos) << boxes[0];
            // The exact wording is required of files without a NUL byte, such as the empty one or
            // a lone heading. For the program, whose start holds nine NULs, naming the file is
            // enough.
            if (c.Bytes.find('\0') == std::string::npos) {
                EXPECT_EQ(boxes[0], "Empty or un-readable file\n" + file);
            }
        }
    }
};

TEST_F(ViewerLoads, TheProfileViewersImportWithClearChartKeepsTheChart) {
    const std::string table = dir / "t.txt";
    lwtest::TempDir::Write(table, "x\ta\n1\t5\n2\t7\n3\t6\n");
    tImportTexts t = DefaultImportTexts();
    t[0] = table;
    t[3] = "2";
    t[6] = "yes";  // Clear chart
    t[8] = "yes";  // no dialog
    // The settings are stored before the viewer is created, and the imports below run with
    // ImportSeries_AutoSettings on. The "yes" for clearing the chart is what makes this test
    // meaningful: a refused import must not clear first and read afterwards.
    ASSERT_TRUE(WriteImportTexts(ProfileViewerRegKey, t, false));
    auto* v = Application.CreateForm<TProfileViewer>();
    v->Show();
    v->SetBounds(30, 30, 800, 560);
    v->ImportSeries_AutoSettings = true;
    // A good import comes first, so that the refused ones have something to lose: one series with
    // the points (1, 5), (2, 7) and (3, 6).
    ASSERT_TRUE(v->File_ImportOneSeries(table, 0, -1, -1, -1, -1));
    ASSERT_EQ(v->Chart1->SeriesCount(), 1);
    ExpectRefused(
        EmptyLoads(true), *v->Chart1,
        [v](const std::string& f) { EXPECT_FALSE(v->File_ImportOneSeries(f, 0, -1, -1, -1, -1)); },
        [v] {
            ASSERT_EQ(v->Chart1->SeriesCount(), 1);
            EXPECT_EQ(v->Chart1->Series(0).Count(), 3);
        });
}

TEST_F(ViewerLoads, TheProfileViewersOwnFilesAndPastesKeepTheChart) {
    // The import behind a dropped table clears the chart once it read a value.
    const std::string table = dir / "t.txt";
    lwtest::TempDir::Write(table, "x\ta\n1\t5\n2\t7\n3\t6\n");
    tImportTexts t = DefaultImportTexts();
    t[0] = table;
    t[3] = "2";
    t[6] = "yes";
    t[8] = "yes";
    ASSERT_TRUE(WriteImportTexts(ProfileViewerRegKey, t, false));
    auto* v = Application.CreateForm<TProfileViewer>();
    v->Show();
    v->SetBounds(30, 30, 800, 560);
    v->ImportSeries_AutoSettings = true;
    ASSERT_TRUE(v->File_ImportOneSeries(table, 0, -1, -1, -1, -1));
    // Gives the chart state beyond its series values: a divider named "kept" here and a point
    // label on the next line. The kept check below looks for both after each load and paste.
    v->CommandInterpreter("vdiv=x1=2;title=kept");
    v->Chart1->Series(0).Points[1].Label = "b";
    tProfWindow& w = *v->Win;
    // Series and points count from 0, so YValue(1) is the 7 of the table's second data row, the
    // point labelled "b" above. The ASSERTs on the counts come before the indexing they protect.
    const auto kept = [v] {
        ASSERT_EQ(v->Chart1->SeriesCount(), 1);
        ASSERT_EQ(v->Chart1->Series(0).Count(), 3);
        EXPECT_EQ(v->Chart1->Series(0).YValue(1), 7);
        EXPECT_EQ(v->Chart1->Series(0).Points[1].Label, "b");
        ASSERT_EQ(v->Overlays.VDivNum(), 1);
        EXPECT_EQ(v->Overlays.VDiv[0].Name, "kept");
    };
    // Builds a load that goes through a menu entry. The file name is queued before the click,
    // because the file dialog asks for its answer while the click is handled. Path is kept as a
    // bare pointer, so pass a string literal.
    const auto menu = [&w](const char* Path) {
        return [&w, Path](const std::string& f) {
            PushAnswer(TBoxAnswer::File(f));
            w.Menu(Path)->Click();
        };
    };
    const auto drop = [v](const std::string& f) { v->DropFiles({f}); };
    // The general cases plus a file holding just the given first line. Each of the viewer's file
    // types has its own heading, so the common one of EmptyLoads(true) would not reach that type's
    // reader.
    const auto with = [](const char* Heading) {
        std::vector<TEmptyLoad> cases = EmptyLoads(false);
        if (Heading) cases.push_back({"a heading alone", Heading});
        return cases;
    };
    const char* profile = "<VEXO_Profileviewer_V1.00a>\r\n";
    const char* marker = "<VEXO_Profileviewer_Marker_V1.00a>\r\n";
    const char* tee = "Ledgerwick chart 1\n";
    // One way to load a file, with the cases that suit its type. Ext matters as well as the
    // content: the chart files are tried with .tee, the others with .txt.
    struct TLoad {
        const char* What;
        std::vector<TEmptyLoad> Cases;
        std::function<void(const std::string&)> Load;
        std::string Ext;
    };
    const std::vector<TLoad> loads = {
        {"File > Load chart", with(profile), menu("&File > Load chart"), ".txt"},
        {"File > Load chart of a chart file", with(tee), menu("&File > Load chart"), ".tee"},
        {"File > Load marker", with(marker), menu("&File > Load marker"), ".txt"},
        {"a dropped profile file", with(profile), drop, ".txt"},
        {"a dropped marker file", with(marker), drop, ".txt"},
        {"a dropped chart file", with(tee), drop, ".tee"},
        {"a dropped sectioned text", with("vexo_profileviewer\r\n"), drop, ".txt"},
        {"a dropped macro", with("vexo_profileviewer_macro_v1.00\r\n# nothing\r\n"), drop, ".txt"},
        {"Load profile colors", with("colours\r\n"), menu("Utilitites > Load profile colors"), ".txt"},
        {"Vertical divider", with("vertical divider\r\n"), menu("Utilitites > Vertical divider"), ".txt"},
    };
    // The loads share one viewer, and the chart is not rebuilt between them. If one load damages
    // it, the loads after it can fail too, so look at the first failing trace.
    for (const TLoad& l : loads) {
        SCOPED_TRACE(l.What);
        ExpectRefused(l.Cases, *v->Chart1, l.Load, kept, l.Ext);
    }

    // Pastes: the clipboard without a value adds, sets and names nothing.
    struct TPaste {
        const char* Path;
        std::vector<std::string> Texts;
    };
    // Names and labels may be any text, so for those two pastes just empty or blank text counts as
    // no value. The pastes that read numbers also get "name\tvalue", which is text without a
    // number.
    const std::vector<std::string> blank = {"", "\r\n \r\n"};
    const std::vector<std::string> noNumber = {"", "\r\n", "name\tvalue\r\n"};
    const std::vector<TPaste> pastes = {
        {"Edit > Paste data > y-data - row wise", noNumber},
        {"Edit > Paste data > x-data - row-wise", noNumber},
        {"Edit > Paste data > Profileviewer-Profile", noNumber},
        {"Edit > Paste data > Add/Replace names", blank},
        {"Utilitites > Paste x-labels", blank},
    };
    for (const TPaste& p : pastes) {
        for (const std::string& text : p.Texts) {
            SCOPED_TRACE(std::string(p.Path) + " of \"" + text + "\"");
            Clipboard().SetAsText(text);
            Ticks();
            const QImage before = Picture(*v->Chart1);
            ClearShownBoxes();
            w.Menu(p.Path)->Click();
            Ticks();
            EXPECT_TRUE(Picture(*v->Chart1) == before) << "the picture changed";
            kept();
            // Boxes are counted here without the filter by kind that ExpectRefused uses, as a
            // paste has no file dialog to set aside.
            ASSERT_EQ(ShownBoxes().size(), 1u);
            EXPECT_EQ(ShownBoxes()[0].Text, "No value on the clipboard");
        }
    }
}

TEST_F(ViewerLoads, TheTableEditorsDropAndOpenKeepTheGrid) {
    auto* e = Application.CreateForm<TfTableEditor>();
    e->Show();
    const std::string table = dir / "t.txt";
    lwtest::TempDir::Write(table, "a\t1\r\nb\t2\r\n");
    ASSERT_TRUE(e->OpenTable(table));
    // Set after the good load, so that a drop or open which goes through the clipboard and leaves
    // it changed is caught by the check below.
    Clipboard().SetAsText("what the user copied");
    const auto kept = [e] {
        // Cells takes the column first, then the row. The file's second line, "b\t2", is in row 2,
        // so "b" is at (1, 2) and "2" at (2, 2).
        EXPECT_EQ(e->SG.Cells(1, 2), "b");
        EXPECT_EQ(e->SG.Cells(2, 2), "2");
        EXPECT_EQ(Clipboard().AsText(), "what the user copied");
    };
    // A heading alone is a table of text to this viewer: it is shown.
    ExpectRefused(EmptyLoads(false), e->SG, [e](const std::string& f) { e->DropFiles({f}); }, kept);
    const std::string empty = dir / "empty.txt";
    lwtest::TempDir::Write(empty, "");
    // The same refusal when the table is opened directly instead of dropped; here the return value
    // is checked too.
    ExpectRefused({{"an empty file", ""}}, e->SG, [e](const std::string& f) { EXPECT_FALSE(e->OpenTable(f)); }, kept);
}

TEST_F(ViewerLoads, TheScatterPlotsOpenAndAppendKeepThePlot) {
    const std::string table = dir / "spots.txt";
    lwtest::TempDir::Write(table, "ID\tA\tB\tF\tName\r\ng1\t10\t20\t0\tg1\r\ng2\t40\t30\t0\tg2\r\ng3\t5\t80\t0\tg3\r\n");
    TBrindle_ScatterPlot* p = lwtest::ScatterFromDataView(table);
    ASSERT_TRUE(p);
    p->SetBounds(40, 40, 640, 480);
    Ticks();
    const int spots = p->Data[1].DP;
    ASSERT_EQ(spots, 3);
    // Answers the column selector with A (column 2) and B (column 3) and accepts it, so a load
    // can't fail merely because the selector was cancelled. The driver stays in place for both
    // modes below.
    SetModalDriver("TdSelCol", [](TForm& f) {
        auto& d = static_cast<TdSelCol&>(f);
        d.Selection[1] = 2;
        d.Selection[2] = 3;
        d.aResult = 0;
        d.ModalResult = mrOk;
        return mrOk;
    });
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode == 1 ? "Open data file" : "Append data file");
        ExpectRefused(
            EmptyLoads(true), *p,
            [p, mode](const std::string& f) {
                // Queued before OpenData, which takes it as the file dialog's answer. Each run
                // needs its own, so it is pushed inside the load.
                PushAnswer(TBoxAnswer::File(f));
                EXPECT_FALSE(p->OpenData(mode));
            },
            [p, spots] {
                // Both modes must leave the count at 3: opening must not empty the plot first, and
                // appending must not add a spot. Values count from 1, so Values[2] is the 40 of g2
                // in column A.
                EXPECT_EQ(p->Data[1].DP, spots);
                EXPECT_EQ(p->Data[1].Values[2], 40.0f);
            });
    }
    // The driver is registered by class name and not tied to this plot, so it is removed here. A
    // failed ASSERT inside ExpectRefused still reaches this line.
    SetModalDriver("TdSelCol", nullptr);
}

// The analyzer's File > Open of column 2: a file whose cells are all text
// gives no value, as an empty one or a heading alone does.
TEST_F(ViewerLoads, TheAnalyzersOpenRefusesAFileOfTextAlone) {
    auto* w = CreateForm<TBrindle_MCA>(nullptr);
    // Element 0 is a filler, because the values count from 1: the vector holds 201 floats and 200
    // are handed over. They run 1 to 22, then 0 at i = 23, and start again.
    std::vector<float> v{0.0f};
    for (int i = 1; i <= 200; ++i) v.push_back(float(i % 23));
    ASSERT_EQ(w->HandOver(v.data(), 200, "Pasted", 66, 1), 1);
    w->SetBounds(40, 40, 700, 520);
    w->Show();
    Ticks();
    // Stands in for the user's choice of column. In the text-only file column 2 holds alpha, beta
    // and gamma, so no row gives a number.
    w->ChooseColumn = [](const std::string&) { return 2; };
    std::vector<TEmptyLoad> cases = EmptyLoads(true);
    cases.push_back({"cells of text alone", "ID\tName\r\ng1\talpha\r\ng2\tbeta\r\ng3\tgamma\r\n"});
    ExpectRefused(
        cases, w->PBox1,
        [w](const std::string& f) {
            PushAnswer(TBoxAnswer::File(f));
            // The click handler returns nothing, so the refusal is judged from the box, the
            // picture and the sets.
            w->File_OpenClick(nullptr);
        },
        [w] {
            EXPECT_EQ(w->MCA_Data.Sets[1].DP, 200);
            // The data handed over is in set 1. Set 2 must stay empty, which shows that a refused
            // file was not added as a further set.
            EXPECT_EQ(w->MCA_Data.Sets[2].DP, 0);
        });
}

}  // namespace
}  // namespace lw
