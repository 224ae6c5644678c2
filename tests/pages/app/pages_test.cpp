// Preview and Log pages, the shared grid double-click and column sizing, and
// the Compute preview's find and column lists (on a grid of its shape).
#include <gtest/gtest.h>

#include <algorithm>

#include "MainWindowFixture.h"
#include "pages/app/FilesPage.h"
#include "pages/app/GridFind.h"
#include "pages/app/LogPage.h"
#include "pages/app/PreviewGrid.h"
#include "pages/app/PreviewPage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/EditOldPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "services/dInput1.h"
#include "toolkit/windows/Clipboard.h"

using namespace lw;

namespace {

class PagesTest : public lwtest::MainFormTest {
protected:
    PagesTest() : MainFormTest(true) {}
    std::string TenLines(const std::string& tag) {
        std::string s;
        for (int i = 1; i <= 10; ++i) s += tag + std::to_string(i) + "\tb" + std::to_string(i) + "\r\n";
        return s;
    }
    static void AnswerInput(const std::string& text, bool ok = true) {
        SetModalDriver("TInputDialog1", [text, ok](TForm& f) {
            auto& d = static_cast<TInputDialog1&>(f);
            if (!ok) return mrCancel;
            d.CB.Text = text;
            d.Button_OKClick(nullptr);
            return mrOk;
        });
    }
};

// The Preview page says, once per file, how many of the lines it shows have
// a double quote that pairs with none, as the other pages do (issue 57).
TEST_F(PagesTest, PreviewLogsTheLinesWithAnUnpairedQuote) {
    const std::string file = WorkFile("quotes.txt");
    WriteText(file, "id\tnote\r\n1\t5\" long\r\n\"2\tx\r\n\"3\t4\"\ty\r\n");
    form_->List_Files.Items.Add(file);
    TPreviewPage& p = *form_->PreviewPage;
    p.Preview_Edit_P1.Text = "10";
    p.Preview_Process(1);
    const std::string said = "File \"" + file +
                             "\": 2 lines have a double quote that pairs with none; it was read as an ordinary character";
    const std::vector<std::string>& log = form_->Memo1.Lines.Lines();
    EXPECT_EQ(std::count(log.begin(), log.end(), said), 1);
    EXPECT_EQ(p.SG19.Cells(3, 2), "5\" long");
}

// A table whose lines end in CR alone (an old Mac export) shows its lines
// one per row, as the Files page's preview shows them: one line reader.
TEST_F(PagesTest, PreviewReadsLinesEndedByCROnly) {
    const std::string file = WorkFile("cr.txt");
    WriteText(file, "id\tv\r1\t5\r2\t6\r\n3\t7\r4\t8");
    form_->List_Files.Items.Add(file);
    TPreviewPage& p = *form_->PreviewPage;
    p.Preview_Edit_P1.Text = "3";
    p.Preview_Process(1);
    TStringGrid& g = p.SG19;
    ASSERT_EQ(g.RowCount(), 4);
    const char* const want[][2] = {{"id", "v"}, {"1", "5"}, {"2", "6"}};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(g.Cells(2, r), want[r - 1][0]) << r;
        EXPECT_EQ(g.Cells(3, r), want[r - 1][1]) << r;
    }
    p.Preview_Edit_P1.Text = "10";
    p.Preview_Process(1);
    ASSERT_EQ(g.RowCount(), 6);  // the CR LF is one line end, the last line has none
    EXPECT_EQ(g.Cells(2, 4), "3");
    EXPECT_EQ(g.Cells(3, 5), "8");

    TStringGrid files;
    ASSERT_TRUE(PreviewFileInGrid(file, files));
    ASSERT_EQ(files.RowCount(), 6);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(files.Cells(1, r), g.Cells(2, r)) << r;
        EXPECT_EQ(files.Cells(2, r), g.Cells(3, r)) << r;
    }
}

TEST_F(PagesTest, PreviewOfTwoFiles) {
    WriteText(WorkFile("one.txt"), TenLines("x"));
    WriteText(WorkFile("two.txt"), TenLines("y"));
    form_->List_Files.Items.Add(WorkFile("one.txt"));
    form_->List_Files.Items.Add(WorkFile("two.txt"));
    TPreviewPage& p = *form_->PreviewPage;
    form_->ShowPage(form_->TabSheet12);
    EXPECT_EQ(form_->TheTabSheet, 12);
    ASSERT_EQ(p.Preview_List1.Items.Count(), 1);
    p.Preview_Edit_P1.Text = "3";
    p.Preview_List1.ItemIndex = 0;
    p.Preview_List1.DblClick();
    TStringGrid& g = p.SG19;
    ASSERT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.ColCount(), 100);
    EXPECT_EQ(g.Cells(1, 0), "File");
    EXPECT_EQ(g.Cells(2, 0), "1");
    EXPECT_EQ(g.Cells(101, 0), "100");
    EXPECT_EQ(g.Cells(1, 1), "1) " + WorkFile("one.txt"));
    EXPECT_EQ(g.Cells(1, 4), "2) " + WorkFile("two.txt"));
    for (int r : {2, 3, 5, 6}) EXPECT_EQ(g.Cells(1, r), "") << r;
    EXPECT_EQ(g.Cells(2, 1), "x1");
    EXPECT_EQ(g.Cells(3, 3), "b3");
    EXPECT_EQ(g.Cells(2, 6), "y3");
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.Cells(0, r), std::to_string(r));

    struct Case {
        const char* p1;
        int rows;
    };
    // Empty or negative: no file line; beyond the files: cut to the longest file.
    for (const Case& c : {Case{"", 1}, Case{"-4", 1}, Case{"abc", 1}, Case{"2x", 5}, Case{"1000000", 21}}) {
        p.Preview_Edit_P1.Text = c.p1;
        p.Preview_Process(1);
        EXPECT_EQ(g.RowCount(), c.rows) << c.p1;
    }
    EXPECT_EQ(g.Cells(1, 11), "2) " + WorkFile("two.txt"));

    // A file that cannot be read stops the preview with a message naming it.
    form_->List_Files.Items.Add(WorkFile("missing.txt"));
    form_->List_Files.Items.Add(WorkFile("one.txt"));
    p.Preview_Edit_P1.Text = "2";
    p.Preview_Process(1);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_NE(ShownBoxes()[0].Text.find("missing.txt"), std::string::npos);
    EXPECT_EQ(g.Cells(1, 3), "2) " + WorkFile("two.txt"));  // rows already filled stay
    EXPECT_EQ(g.Cells(1, 5), "");

    // Huge counts with a file that cannot be read: bounded by the files read
    // before it (none: no line), never P1 x N + 1 rows.
    struct Bound {
        std::vector<std::string> files;
        const char* p1;
        int rows;
    };
    const std::string one = WorkFile("one.txt"), missing = WorkFile("missing.txt");
    for (const Bound& b : {Bound{{missing, one}, "2000000000", 1}, Bound{{one, missing}, "999999999999", 21},
                           Bound{{one, missing, one}, "2147483647", 31}, Bound{{missing}, "5", 1}}) {
        form_->List_Files.Items.Clear();
        for (const std::string& f : b.files) form_->List_Files.Items.Add(f);
        p.Preview_Edit_P1.Text = b.p1;
        p.Preview_Process(1);
        EXPECT_EQ(g.RowCount(), b.rows) << b.p1;
    }
    // Many files: the count per file is cut so that the grid stays within its rows.
    form_->List_Files.Items.Clear();
    for (int i = 0; i < 3000; ++i) form_->List_Files.Items.Add(one);
    p.Preview_Edit_P1.Text = "1000000000";
    p.Preview_Process(1);
    EXPECT_EQ(g.RowCount(), 3000 * 10 + 1);  // ten lines each: the files' length bounds first
    EXPECT_LE(g.RowCount(), TPreviewPage::PreviewMaxRows);
}

TEST_F(PagesTest, LogPageClearCopySaveAs) {
    TLogPage& log = *form_->LogPage;
    form_->ShowPage(form_->TabSheet5);
    EXPECT_EQ(form_->TheTabSheet, 5);
    form_->LogLine("first");
    form_->LogLine("second");
    log.Log_Button_Copy.Click();
    EXPECT_EQ(Clipboard().AsText(), "first\r\nsecond\r\n");

    PushAnswer(TBoxAnswer::File(WorkFile("log.txt")));
    log.Log_Button_SaveAs.Click();
    EXPECT_EQ(ReadText(WorkFile("log.txt")), "first\r\nsecond\r\n\r\n");
    PushAnswer(TBoxAnswer::Cancel());
    log.Log_Button_SaveAs.Click();  // Cancel writes nothing

    PushAnswer(TBoxAnswer::File(WorkFile("no/such/folder/log.txt")));
    log.Log_Button_SaveAs.Click();
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_NE(ShownBoxes().back().Text.find("Could not write"), std::string::npos);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Select text file");

    log.Log_Button_Clear.Click();
    EXPECT_EQ(form_->Memo1.Lines.Count(), 0);
}

TEST_F(PagesTest, GridDoubleClickOnTheHeaderSizesColumns) {
    form_->GridTextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    TStringGrid& g = form_->PreviewPage->SG19;
    g.Cells(5, 3) = std::string(100, 'w');  // 1000 pixels: cut to 400
    g.Cells(6, 2) = "abcdef";               // 60 pixels
    const int w7 = g.ColWidths(7);

    // Mouse down in the header of column 5, then the double click.
    TRect r5 = g.CellRect(5, 0);
    g.OnMouseDown(&g, mbLeft, 0, r5.Left + 2, 2);
    g.DblClick();
    EXPECT_EQ(g.ColWidths(5), 400 + 1 + 3);
    EXPECT_EQ(g.ColWidths(7), w7);  // only column 5

    // Below the header: no sizing.
    TRect r6 = g.CellRect(6, 2);
    g.OnMouseDown(&g, mbLeft, 0, r6.Left + 2, r6.Top + 2);
    g.DblClick();
    EXPECT_EQ(g.ColWidths(6), 64);

    // The header of column 0: every column, an empty one gets 20 + 1 + 3.
    g.OnMouseDown(&g, mbLeft, 0, 2, 2);
    g.DblClick();
    EXPECT_EQ(g.ColWidths(6), 60 + 1 + 3);
    EXPECT_EQ(g.ColWidths(7), 20 + 1 + 3);
    EXPECT_EQ(g.ColWidths(50), 20 + 1 + 3);

    // The Files preview grid shares the handling too.
    TStringGrid& fp = form_->FilesPage->Files_SG_Preview;
    fp.Cells(1, 1) = "xyz";
    fp.OnMouseDown(&fp, mbLeft, 0, fp.CellRect(1, 0).Left + 1, 1);
    fp.DblClick();
    EXPECT_EQ(fp.ColWidths(1), 30 + 1 + 3);
}

// The grids of Build Matrix, Script, Server and Edit_Old size their columns
// on a header double-click too; Edit_SG's own mouse-down still records the cell.
TEST_F(PagesTest, BatchGridsShareTheHeaderDoubleClick) {
    form_->GridTextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    TStringGrid* const grids[] = {&form_->BuildMatrixPage->SG11, &form_->BuildMatrixPage->SG12,
                                  &form_->ScriptPage->SG13, &form_->ServerPage->SG14, &form_->EditOldPage->Edit_SG};
    for (TStringGrid* g : grids) {
        if (g->ColCount() < 3) g->SetColCount(3);
        if (g->RowCount() < 3) g->SetRowCount(3);
        g->Cells(1, 2) = std::string(30, 'w');  // 300 pixels
        ASSERT_TRUE(g->OnMouseDown);
        g->OnMouseDown(g, mbLeft, 0, g->CellRect(1, 0).Left + 2, 2);
        g->DblClick();
        EXPECT_EQ(g->ColWidths(1), 300 + 1 + 3) << g->Tag;
    }
    EXPECT_EQ(form_->EditOldPage->TheStringGrid, 22);
    EXPECT_EQ(form_->EditOldPage->TheColumn, 1);
    EXPECT_EQ(form_->EditOldPage->TheRow, 0);
}

TEST_F(PagesTest, RegisteredGridActionGetsTheCellAndKeys) {
    TStringGrid sg;
    sg.SetColCount(10);
    sg.SetRowCount(10);
    TGridClick seen;
    form_->RegisterGrid(17, sg, [&](const TGridClick& c) { seen = c; });
    EXPECT_EQ(sg.Tag, 17);
    EXPECT_EQ(form_->GridByNumber(17), &sg);
    TRect r = sg.CellRect(4, 3);
    sg.OnMouseDown(&sg, mbLeft, ssShift | ssLeft, r.Left + 3, r.Top + 3);
    sg.DblClick();
    EXPECT_EQ(seen.Number, 17);
    EXPECT_EQ(seen.ACol, 4);
    EXPECT_EQ(seen.ARow, 3);
    EXPECT_TRUE(seen.Shift & ssShift);
    EXPECT_EQ(seen.Grid, &sg);
}

TEST_F(PagesTest, ComputeColumnListToggleAndMarking) {
    struct Case {
        const char* before;
        int col;
        const char* after;
    };
    const Case cases[] = {{"3,5,", 7, "3,5,7,"}, {"3,5,", 5, "3,"}, {"3", 7, "3,7,"},
                          {"", 4, "4"},          {"4", 4, ""},      {"5,3,5,", 5, "5,3,"}};
    for (const Case& c : cases) EXPECT_EQ(Compute_ToggleColumn(c.before, c.col), c.after) << c.before << " " << c.col;
    EXPECT_TRUE(Compute_ColumnListed("3,5,", 5));
    EXPECT_FALSE(Compute_ColumnListed("3,15,", 5));
    EXPECT_FALSE(Compute_ColumnListed("", 0));
}

TEST_F(PagesTest, ComputeFindFindAgainAndSelect) {
    TStringGrid sg9;
    sg9.SetColCount(6);
    sg9.SetRowCount(4);
    sg9.Cells(1, 0) = "gene";  // the header row is not searched
    sg9.Cells(2, 1) = "ratio A";
    sg9.Cells(4, 1) = "Ratio B";
    sg9.Cells(3, 2) = "ratio C";
    sg9.Col = 1;
    sg9.Row = 1;
    std::string key;

    AnswerInput("", false);
    Compute_Find(*form_, sg9, key);  // cancel: nothing changes
    EXPECT_EQ(sg9.Col, 1);
    AnswerInput("RATIO");
    Compute_Find(*form_, sg9, key);
    EXPECT_EQ(key, "RATIO");
    EXPECT_EQ(sg9.Col, 2);
    EXPECT_EQ(sg9.Row, 1);
    Compute_FindAgain(*form_, sg9, key);
    EXPECT_EQ(sg9.Col, 4);
    Compute_FindAgain(*form_, sg9, key);  // no wrap to the next row
    EXPECT_EQ(sg9.Col, 4);
    EXPECT_EQ(sg9.Row, 1);
    sg9.Col = 5;
    Compute_FindAgain(*form_, sg9, key);  // the last column: nothing found
    EXPECT_EQ(sg9.Col, 5);

    TEdit col1;
    col1.Text = "9,";
    AnswerInput("", false);
    Compute_FindAndSelect(*form_, sg9, 1, 1, col1);
    EXPECT_EQ(col1.Text, "9,");
    AnswerInput("ratio");
    Compute_FindAndSelect(*form_, sg9, 1, 3, col1);
    EXPECT_EQ(col1.Text, "4,");
    AnswerInput("none");
    Compute_FindAndSelect(*form_, sg9, 1, 1, col1);
    EXPECT_EQ(col1.Text, "");
    EXPECT_EQ(key, "RATIO");  // the select search does not keep its key
    EXPECT_EQ(ModalRecords().back().Caption, "Search columns");

    std::string empty;
    AnswerInput("C");
    Compute_FindAgain(*form_, sg9, empty);  // an empty key acts as "Find"
    EXPECT_EQ(sg9.Col, 3);
    EXPECT_EQ(sg9.Row, 2);
}

}  // namespace
