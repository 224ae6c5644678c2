// The Compute page: the operation grid, its record, the settings files and
// default filters, the column edits and preview marking, the group set-up,
// the help and the run through the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "pages/compute/ComputePage.h"
#include "viewers/ScatPlot.h"
#include "services/dInput1.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/core/IniFiles.h"

using namespace lw;

namespace {

// Drives the Compute page through the main window much as a user does: edits are filled, list
// entries chosen and buttons clicked, and the outcome is read from the grids, the shown boxes, the
// settings files and the result files. An operation travels from the edits into a row of SG10,
// from there through Compute_BuildFilter into the record P->Compute, and from the record into a
// settings file or a run. P is taken from the form in SetUp, so it is valid only after the base
// SetUp has run. An answer to a box must be queued with PushAnswer before the click that opens the
// box.
class ComputePageTest : public lwtest::MainFormTest {
protected:
    ComputePageTest() : MainFormTest(true) {}
    void SetUp() override {
        MainFormTest::SetUp();
        // Points the program folder at the test's work folder, so that the default filter files a
        // test writes there are the ones the page's filter buttons find.
        form_->SystemPath = Work() + "/";
        P = form_->ComputePage.get();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
        // a null P.
        ASSERT_NE(P, nullptr);
    }
    // Selects the list entry that begins with Text.
    void Select(const std::string& Text) {
        const TStringList& items = P->List_Compute_Operations.Items;
        // The first entry with the prefix wins, so Text must be long enough to tell similar
        // operations apart. Only ItemIndex is set; a test that needs a double-click sends it
        // itself.
        for (int i = 0; i < items.Count(); ++i)
            if (items[i].rfind(Text, 0) == 0) {
                P->List_Compute_Operations.ItemIndex = i;
                return;
            }
        // FAIL returns from this helper only; the calling test carries on with whatever entry was
        // selected before.
        FAIL() << Text;
    }
    // Adds one operation line with Col1 and P1.
    void AddLine(const std::string& Op, const std::string& Col1, const std::string& P1,
                 const std::string& Target = "new") {
        // Only Col1, P1 and the target are written. The other edits keep what they hold, so a test
        // that needs P2 to P4 sets them before calling this.
        Select(Op);
        P->Edit_Compute_Col1.Text = Col1;
        P->Edit_Compute_P1.Text = P1;
        P->Edit_Compute_Target.Text = Target;
        P->Button_Compute_Add.Click();
    }
    std::string Cell(int c, int r) const { return P->SG10.Cells(c, r); }
    // The pointer leads into the list of shown boxes, so fetch it anew after each click or
    // clearing instead of keeping it.
    const TBoxRecord* LastBox() const { return ShownBoxes().empty() ? nullptr : &ShownBoxes().back(); }

    TComputePage* P = nullptr;
};

}  // namespace

TEST_F(ComputePageTest, PageIsBuiltAsTheMainWindowGivesIt) {
    EXPECT_EQ(P->List_Compute_Operations.Items.Count(), 80);
    // Row 0 holds the headings and fixes the layout the other tests index by: column 1 is the
    // target, 2 the operation, 3 to 14 are Col1 to Col12, and 15 to 20 are Par1 to Par6. Col n is
    // therefore at n + 2 and Par n at n + 14.
    EXPECT_EQ(P->SG10.Cells(1, 0), "Target Column");
    EXPECT_EQ(P->SG10.Cells(14, 0), "Col12");
    EXPECT_EQ(P->SG10.Cells(20, 0), "Par6");
    EXPECT_EQ(P->SG10.ColWidths(2), 300);
    EXPECT_EQ(P->SG9.Cells(1000, 0), "1000");
    EXPECT_EQ(P->Edit_Compute_Target.Text, "new");
    EXPECT_EQ(P->Edit_Compute_Col12.Text, "0");
    EXPECT_EQ(P->Compute_Button_DefFil4.Tag, 4);
    EXPECT_EQ(P->Compute_Button_DefFil4.Caption, "Filter 4");
    EXPECT_EQ(P->Button_Compute_Go.Caption, "Go !");
    EXPECT_EQ(P->Compute_CB_Empty.Caption, "Skip empty lines");
    EXPECT_EQ(P->Compute_BB_Find_And_Select.Hint, "Find and select found");
    EXPECT_EQ(P->Compute_BB_Find_And_Select.Caption, "");
    // Addresses are compared, so the main window must hand out the page's own grids and not copies
    // of them.
    EXPECT_EQ(form_->GridByNumber(9), &P->SG9);
    EXPECT_EQ(form_->GridByNumber(10), &P->SG10);
    form_->ShowPage(form_->TabSheet7);
    EXPECT_EQ(form_->TheTabSheet, 7);
}

TEST_F(ComputePageTest, AddUpdateDeleteAndClear) {
    P->Button_Compute_Add.Click();  // nothing selected
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->Text, "No operation selected");
    EXPECT_EQ(LastBox()->Caption, "Brindlecore - Fennmarker");
    EXPECT_EQ(Cell(1, 1), "");

    // Fills the grid to its limit of 99 operations. P1 carries the loop number, so "99" in row 99
    // shows that the lines were appended in order.
    for (int i = 1; i <= 99; ++i) AddLine("Add constant", "3", std::to_string(i));
    EXPECT_EQ(Cell(1, 1), "new");
    EXPECT_EQ(Cell(2, 1), "Add constant (Col1 + P1");
    EXPECT_EQ(Cell(3, 1), "3");
    EXPECT_EQ(Cell(15, 99), "99");
    EXPECT_EQ(form_->Compute_FilterLine, 99);
    // Empties the list so that the box found below can only come from the hundredth line.
    ClearShownBoxes();
    AddLine("Sum", "2", "0");
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->Text, "Can not add additional Operation");
    EXPECT_EQ(LastBox()->Caption, "Brindlecore - Table computer");

    P->Button_Compute_Clear.Click();
    for (int r = 1; r <= 99; ++r) EXPECT_EQ(Cell(1, r), "") << r;
    // Col1 equals the row number here, which makes a later shift of rows visible in column 3.
    for (int i = 1; i <= 5; ++i) AddLine("Sum", std::to_string(i), "0");

    // Update and Delete do nothing while no row is selected.
    form_->Compute_FilterLine = 0;
    Select("Max (");
    P->Button_Compute_Update.Click();
    P->Button_Compute_Delete.Click();
    EXPECT_EQ(Cell(3, 2), "2");
    EXPECT_EQ(Cell(2, 2), "Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6");

    // The arguments are column, then row. The selection sets Compute_FilterLine, which Update and
    // Delete work on.
    P->SG10.SelectCell(4, 2);  // a click on row 2
    EXPECT_EQ(form_->Compute_FilterLine, 2);
    P->Button_Compute_Update.Click();
    EXPECT_EQ(Cell(2, 2), "Max (Col1..Col12 )");
    // Deleting row 2 moves the rows below it up by one: the Col1 values 1, 2, 3, 4, 5 become 1, 3,
    // 4, 5, and row 5 is left empty.
    P->Button_Compute_Delete.Click();
    EXPECT_EQ(Cell(3, 1), "1");
    EXPECT_EQ(Cell(3, 2), "3");
    EXPECT_EQ(Cell(3, 4), "5");
    EXPECT_EQ(Cell(1, 5), "");
}

TEST_F(ComputePageTest, RecordFromTheGridAndBack) {
    AddLine("Add constant", "2", "1");
    AddLine("Sum", "2,3", "0", "4");
    P->SG10.Cells(1, 4) = "7";  // below the empty row 3: not part of the table
    P->SG10.Cells(2, 4) = "Sum";
    P->ColCPU_Replace.Checked = true;
    // Building the record stops at the first empty row: rows 1 and 2 count, row 3 is empty, so
    // FilterNumber is 2 although row 4 is filled.
    P->Compute_BuildFilter();
    EXPECT_EQ(P->Compute.FilterNumber, 2);
    // Record lines are numbered from 1 like the grid rows, and the target text "new" is held as 0.
    EXPECT_EQ(P->Compute.Line[1].Int2, 0);  // "new"
    EXPECT_EQ(P->Compute.Line[2].Int2, 4);
    EXPECT_EQ(P->Compute.Line[2].Col1, "2,3");
    EXPECT_EQ(P->Compute.Line[1].Par1, "1");
    EXPECT_TRUE(P->Compute.Replace);

    // Saving to a name typed with ".txt" writes the kind's extension.
    PushAnswer(TBoxAnswer::File(WorkFile("setup.txt")));
    P->BB_Compute_SaveFilter.Click();
    const std::string saved = WorkFile("setup.LW_CPF");
    ASSERT_TRUE(std::filesystem::exists(saved));

    // A longer grid: loading replaces the whole table, nothing is left below.
    P->Button_Compute_Clear.Click();
    for (int i = 1; i <= 5; ++i) AddLine("Max (", std::to_string(i), "0");
    P->ColCPU_Replace.Checked = false;
    PushAnswer(TBoxAnswer::File(saved));
    P->BB_Compute_LoadFilter.Click();
    // The target comes back as "0" and not as "new", because the record keeps the number and the
    // load shows it untranslated.
    EXPECT_EQ(Cell(1, 1), "0");
    EXPECT_EQ(Cell(2, 1), "Add constant (Col1 + P1");
    EXPECT_EQ(Cell(1, 2), "4");
    EXPECT_EQ(Cell(3, 2), "2,3");
    // Rows 3 to 5 were filled before the load, so an empty cell here proves that the surplus rows
    // were cleared.
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(1, 5), "");
    EXPECT_EQ(P->Compute.FilterNumber, 2);
    EXPECT_FALSE(P->Compute.Replace);  // the check box's state, not the file's

    // A cancelled load leaves the grid as it is (the record is empty).
    PushAnswer(TBoxAnswer::Cancel());
    P->BB_Compute_LoadFilter.Click();
    // After a cancelled load the grid and the record differ: two rows are still shown while
    // FilterNumber is 0. Code that needs the record must build it from the grid again.
    EXPECT_EQ(Cell(2, 2), "Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6");
    EXPECT_EQ(P->Compute.FilterNumber, 0);
}

// A row typed into the grid by hand is saved as the load takes it back; a
// row whose operation lacks its column is refused at the save with the
// load's words, and no file is written.
TEST_F(ComputePageTest, AHandTypedRowIsSavedAsItsLoadTakesIt) {
    const std::string file = WorkFile("typed.LW_CPF");
    // Writing the cells directly goes round the Add button. The operation is also only the short
    // beginning of the list's entry, which the save and the load must still recognise.
    P->SG10.Cells(1, 1) = "0";
    P->SG10.Cells(2, 1) = "log2(col1)";
    ClearShownBoxes();
    PushAnswer(TBoxAnswer::File(file));
    P->BB_Compute_SaveFilter.Click();
    // The check comes before any writing, so a refused set-up does not even leave an empty file
    // under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_NE(LastBox()->Text.find("line 1: the operation \"log2(col1)\" needs Col1, which is empty or missing"),
              std::string::npos)
        << LastBox()->Text;

    // Column 3 is Col1, the one field the operation lacked; with it filled, the same row is
    // accepted.
    P->SG10.Cells(3, 1) = "2";
    // A Par1 that is not a number does not block the save and must come back unchanged.
    P->SG10.Cells(15, 1) = "x";
    ClearShownBoxes();
    PushAnswer(TBoxAnswer::File(file));
    P->BB_Compute_SaveFilter.Click();
    ASSERT_TRUE(std::filesystem::exists(file));
    // The grid is emptied first, so the values checked below can only come from the file.
    P->Button_Compute_Clear.Click();
    ASSERT_EQ(Cell(2, 1), "");
    PushAnswer(TBoxAnswer::File(file));
    P->BB_Compute_LoadFilter.Click();
    for (const auto& b : ShownBoxes()) EXPECT_EQ(b.Text.find("line 1"), std::string::npos) << b.Text;
    EXPECT_EQ(Cell(1, 1), "0");
    EXPECT_EQ(Cell(2, 1), "log2(col1)");
    EXPECT_EQ(Cell(3, 1), "2");
    EXPECT_EQ(Cell(15, 1), "x");
    EXPECT_EQ(P->Compute.FilterNumber, 1);
}

// A column field outside 1..10,000 refuses the whole set-up: box and Log
// line, and the grid keeps the operations it showed (issue 57).
TEST_F(ComputePageTest, ASetUpWithAColumnBeyondTheLimitIsNotLoaded) {
    const std::string file = WorkFile("far.LW_CPF");
    {
        // The inner block ends the writer before the page opens the same file, and UpdateFile
        // tells whether the text reached the disk.
        TIniFile ini(file);
        ini.WriteString("General", "FilterNumber", "2");
        ini.WriteString("Filter 1", "Operator", "Sum");
        ini.WriteString("Filter 1", "Col1", "2");
        ini.WriteString("Filter 1", "Int2", "0");
        ini.WriteString("Filter 2", "Operator", "log2(col1) :  log base 2 from data in colum1");
        // Only the second operation is out of range. The first is valid, which shows that one bad
        // line is enough to refuse both.
        ini.WriteString("Filter 2", "Col1", "20000");
        ini.WriteString("Filter 2", "Int2", "0");
        ASSERT_TRUE(ini.UpdateFile());
    }
    // This row must outlive the refused load; without it, an unchanged grid could not be told from
    // an emptied one.
    AddLine("Sum", "1", "0");
    PushAnswer(TBoxAnswer::File(file));
    P->BB_Compute_LoadFilter.Click();
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->Text, "Settings file " + file + ", line 2: the column 20000 is outside 1 to 10000");
    EXPECT_EQ(P->Compute.FilterNumber, 0);
    EXPECT_EQ(Cell(2, 1), "Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6");
    bool logged = false;
    for (const std::string& l : form_->Memo1.Lines)
        logged |= l.find("the column 20000 is outside") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ComputePageTest, DefaultFiltersAndTheirHints) {
    {
        // The number in the file name ties the file to its button: Def2 belongs to "Filter 2", and
        // its hint entry becomes that button's hint.
        TIniFile ini(WorkFile("ComputeFilter_Def2.LW_CPF"));
        ini.WriteString("General", "hint", "Log of the ratios");
        ini.WriteString("General", "FilterNumber", "1");
        ini.WriteString("Filter 1", "Operator", "log2(col1) :  log base 2 from data in colum1");
        ini.WriteString("Filter 1", "Col1", "4");
        ini.WriteString("Filter 1", "Int2", "0");
        ASSERT_TRUE(ini.UpdateFile());
    }
    // No file exists for button 1, so showing the page must leave this hint alone instead of
    // blanking it.
    P->Compute_Button_DefFil1.Hint = "old";
    P->TabSheet7Show(nullptr);
    EXPECT_EQ(P->Compute_Button_DefFil2.Hint, "Log of the ratios");
    EXPECT_EQ(P->Compute_Button_DefFil1.Hint, "old");

    // Two rows are entered because the default filter has one; row 2 must be empty after it is
    // loaded.
    AddLine("Sum", "1", "0");
    AddLine("Sum", "2", "0");
    P->Compute_Button_DefFil2.Click();
    EXPECT_EQ(Cell(1, 1), "0");
    EXPECT_EQ(Cell(2, 1), "log2(col1) :  log base 2 from data in colum1");
    EXPECT_EQ(Cell(3, 1), "4");
    EXPECT_EQ(Cell(1, 2), "");

    // Without a file for button 3 the record is emptied, but the grid still shows the filter
    // loaded before.
    P->Compute_Button_DefFil3.Click();
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->Text, "Requested Default Compute-Filter not found");
    EXPECT_EQ(LastBox()->Caption, "Ledgerwick");
    EXPECT_EQ(P->Compute.FilterNumber, 0);
    EXPECT_EQ(Cell(3, 1), "4");  // the grid keeps its rows
}

TEST_F(ComputePageTest, ColumnEditsFromThePreview) {
    // Selecting a preview cell stores its column in Compute_Column, which the edits take over when
    // they are entered.
    P->SG9.SelectCell(7, 2);
    EXPECT_EQ(P->Compute_Column, 7);
    EXPECT_EQ(P->Compute_Row, 2);
    // A trailing comma asks for the column to be appended: "3," becomes "3,7,". Without the comma
    // the text is replaced, so "5" becomes "7" below.
    P->Edit_Compute_Col1.Text = "3,";
    P->Edit_Compute_Col1.OnEnter(&P->Edit_Compute_Col1);
    EXPECT_EQ(P->Edit_Compute_Col1.Text, "3,7,");
    P->Edit_Compute_Col2.Text = "5";
    P->Edit_Compute_Col2.OnEnter(&P->Edit_Compute_Col2);
    EXPECT_EQ(P->Edit_Compute_Col2.Text, "7");
    P->Edit_Compute_Target.OnEnter(&P->Edit_Compute_Target);
    EXPECT_EQ(P->Edit_Compute_Target.Text, "7");

    // Double-clicks on the preview: the column, or with Ctrl toggled in the list.
    form_->Grid_DblClickAt(P->SG9, 7, 3, false, ssCtrl);
    // With Ctrl, a column already in the list is taken out: "3,7," loses its 7. The plain
    // double-click that follows replaces the whole list with "9".
    EXPECT_EQ(P->Edit_Compute_Col1.Text, "3,");
    form_->Grid_DblClickAt(P->SG9, 9, 3, false, 0);
    EXPECT_EQ(P->Edit_Compute_Col1.Text, "9");
}

TEST_F(ComputePageTest, PreviewMarksListedColumnsAndTheCurrentCell) {
    TBitmap bmp(200, 100);
    // Sends the cell drawing into a bitmap, so that the colours can be read back as pixels.
    P->SG9Canvas = &bmp.Canvas();
    P->Edit_Compute_Col1.Text = "2,4,";
    P->SG9.Col = 3;
    P->SG9.Row = 1;
    auto draw = [&](int c, int r) {
        const TRect rect{10, 10, 60, 30};
        P->SG9DrawCell(&P->SG9, c, r, rect, 0);
        const TBitmap& picture = bmp;
        // The cell spans 10 to 60 across and 10 to 30 down, so this point lies two pixels inside
        // its right and bottom edges.
        return picture.Canvas().Pixels(58, 28);  // a corner of the cell away from the text
    };
    // Column 2 is listed in Col1 but is not the current cell, so it is grey; column 5 is neither
    // and stays white.
    EXPECT_EQ(draw(2, 1), TColor{0xDFDFDF});
    EXPECT_EQ(draw(5, 1), clWhite);
    EXPECT_EQ(draw(3, 1), clNavy);
    // Column 4 is now both listed and current. The current cell's navy must win over the grey of a
    // listed column.
    P->SG9.Col = 4;
    EXPECT_EQ(draw(3, 1), clWhite);
    EXPECT_EQ(draw(4, 1), clNavy);
}

TEST_F(ComputePageTest, GroupSetUpPutsExactGroupListsIntoTheEdits) {
    Select("SAM");
    AddLine("Sum", "1", "0");
    // AddLine has left "Sum" selected, and the double-click acts on the selected entry, so SAM is
    // chosen again.
    Select("SAM");
    P->ShowGroupSetup = nullptr;
    P->List_Compute_Operations.DblClick();  // no dialog: said so, nothing changes
    EXPECT_NE(LastBox()->Text.find("not available yet"), std::string::npos);
    EXPECT_EQ(Cell(2, 1), "Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6");

    // With two header lines a sample's name is built from preview rows 1 and 2, joined by a bar:
    // "s1" and "x" give "s1|x". Column 5 has an empty second row and gives "s5" without the bar.
    form_->SE_HeaderLines.Value = 2;
    for (int c = 1; c <= 12; ++c) {
        P->SG9.Cells(c, 1) = "s" + std::to_string(c);
        P->SG9.Cells(c, 2) = c == 5 ? "" : "x";
    }
    int shown = 0;
    // The hook captures this flag by reference, so one hook plays the cancelled dialog first and
    // the accepted one later.
    bool ok = true;
    P->ShowGroupSetup = [&](TForm1Shared&, tComputeGroupSetup& S) {
        ++shown;
        EXPECT_EQ(S.Mode, 3);
        EXPECT_EQ(S.Samples[1], "s1|x");
        EXPECT_EQ(S.Samples[5], "s5");
        // Only columns 1 to 12 are filled, so the name for column 13 must be empty.
        EXPECT_EQ(S.Samples[13], "");
        // A sample joins a group by the suffix "||" and the group number. Columns 10 and 11 get
        // groups 10 and 12, whose numbers begin with 1, to show that group 1 is matched exactly
        // and not by its first digit.
        S.Samples[1] += "||1";
        S.Samples[3] += "||1";
        S.Samples[10] += "||10";
        S.Samples[11] += "||12";
        S.Samples[2] += "||2";
        S.GroupNumber = 2;
        S.Dist = "Permutations:100";
        S.Filter = "";
        // The page takes the groups over on 0 and changes nothing on -1.
        S.aResult = ok ? 0 : -1;
    };
    ok = false;
    P->List_Compute_Operations.DblClick();  // cancelled: the table stays
    EXPECT_EQ(Cell(2, 1), "Sum (Col1 + Col2 + Col3 + Col4 + Col5 + Col6");
    EXPECT_EQ(P->Edit_Compute_Col1.Text, "1");

    ok = true;
    P->List_Compute_Operations.DblClick();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(P->Edit_Compute_Col1.Text, "1,3");  // not 10, 11
    EXPECT_EQ(P->Edit_Compute_Col2.Text, "2");
    // The dialog's results fill the parameters too: the group count goes to P1 and the
    // distribution text to P2.
    EXPECT_EQ(P->Edit_Compute_P1.Text, "2");
    EXPECT_EQ(P->Edit_Compute_P2.Text, "Permutations:100");
    // Accepting replaces the whole operation table: SAM takes the place of "Sum" in row 1 and is
    // not added below it.
    EXPECT_EQ(Cell(2, 1), "SAM");
    EXPECT_EQ(Cell(3, 1), "1,3");
    EXPECT_EQ(Cell(1, 2), "");

    // The index is the column number, so element 0 is unused. The list comes out in ascending
    // columns, "2,10", although column 10 was filled first.
    std::vector<std::string> samples(3001);
    samples[10] = "a||1";
    samples[12] = "b||12";
    samples[2] = "c||1";
    EXPECT_EQ(Compute_GroupList(samples, 1), "2,10");
    EXPECT_EQ(Compute_GroupList(samples, 12), "12");
}

TEST_F(ComputePageTest, OperationHelp) {
    EXPECT_EQ(TComputePage::OperationHelp("Round").first, "Round");
    // The help yields a title and a text. Max is explained under the heading for Min, while SAM
    // has no title and falls back to a general text.
    EXPECT_EQ(TComputePage::OperationHelp("Max (Col1..Col12 )").first, "Min:");
    EXPECT_EQ(TComputePage::OperationHelp("Most similar, P1=# of similar").first, "Data imputation");
    EXPECT_EQ(TComputePage::OperationHelp("SAM").first, "");
    EXPECT_EQ(TComputePage::OperationHelp("SAM").second.rfind("Ledgerwick - Table computer", 0), 0u);
    Select("Geometric mean");
    P->Button_Compute_OperationHelp.Click();
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->Caption, "Ledgerwick");
    EXPECT_EQ(LastBox()->Text.rfind("Geometric mean \n\n", 0), 0u);
}

TEST_F(ComputePageTest, RunThroughThePage) {
    // Without files the run stops at once and the main window turns to the first tab.
    P->Button_Compute_Go.Click();  // no files
    EXPECT_EQ(LastBox()->Text, "No files selected");
    EXPECT_EQ(LastBox()->Caption, "Fenn Marker");
    EXPECT_EQ(form_->PageControl1.ActivePage(), &form_->TabSheet1);

    WriteText(WorkFile("a.txt"), "id\tv\nx\t1\n");
    WriteText(WorkFile("b.txt"), "id\tv\nx\t2\n");
    form_->List_Files.Items.Add(WorkFile("a.txt"));
    form_->List_Files.Items.Add(WorkFile("b.txt"));
    AddLine("Add constant", "2", "1");
    P->Button_Compute_Go.Click();
    EXPECT_EQ(LastBox()->Text, "Done.");
    // Adds 1 to column 2, so 2 becomes 3.000, padded to ten characters. With Replace unchecked the
    // result goes to a new file ending in "_cpu", and its lines end in CR LF although the input
    // had LF alone.
    EXPECT_EQ(ReadText(WorkFile("b.txt_cpu")), "id\tv\tAdd const\r\nx\t2\t     3.000\r\n");
    // Two files of two lines each make 4.
    EXPECT_EQ(form_->Lines, 4);
    EXPECT_EQ(form_->HeaderLines, 1);
    EXPECT_FALSE(form_->CommandFailed);

    // A missing file fails the command; the other file is written.
    form_->List_Files.Items.Add(WorkFile("gone.txt"));
    // With Replace checked the result goes into the input file itself, which is why a.txt is read
    // below and not a.txt_cpu.
    P->ColCPU_Replace.Checked = true;
    P->Button_Compute_Go.Click();
    EXPECT_TRUE(form_->CommandFailed);
    EXPECT_EQ(P->LastRun.Written, 2);
    EXPECT_EQ(ReadText(WorkFile("a.txt")), "id\tv\tAdd const\r\nx\t1\t     2.000\r\n");

    // A second run cannot start while one is running.
    form_->CommandFailed = false;
    // The page is given the address of this local, so it must outlive the runs that use it.
    tComputeEngines engines;
    int inner = 0;
    engines.SAM = [&](tComputeEngineCall&) {
        // Starts a second run from inside the first, on the first call only. SAM is called once
        // for each of the two files, so inner ends at 2 if the refused start did not disturb the
        // outer run.
        if (inner++ == 0) P->Compute_Run(false);
        return tStatusCode::Ok;
    };
    P->Engines = &engines;
    // Items count from 0, so this drops the missing file, and CommandFailed can then only come
    // from the refused second start.
    form_->List_Files.Items.Delete(2);
    P->Button_Compute_Clear.Click();
    AddLine("SAM", "2", "0");
    P->Button_Compute_Go.Click();
    EXPECT_EQ(inner, 2);  // the outer run went on with the second file
    EXPECT_TRUE(form_->CommandFailed);
    bool refused = false;
    for (const std::string& l : form_->Memo1.Lines) refused |= l.find("already in progress") != std::string::npos;
    EXPECT_TRUE(refused);
    EXPECT_FALSE(P->Running());
}

// Silent belongs to the merge run: the Compute run shows its boxes and asks
// its question whatever Silent says.
TEST_F(ComputePageTest, SilentPlaysNoPartInTheRun) {
    form_->Silent = true;
    WriteText(WorkFile("a.txt"), "id\tv\nx\t1\n");
    form_->List_Files.Items.Add(WorkFile("a.txt"));
    form_->List_Files.Items.Add(WorkFile("gone.txt"));
    AddLine("Add constant", "2", "1");
    P->Button_Compute_Go.Click();
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_EQ(LastBox()->Text.rfind("Cannot read " + WorkFile("gone.txt"), 0), 0u);
    EXPECT_EQ(LastBox()->Caption, "Ledgerwick");
    form_->List_Files.Items.Delete(1);
    P->Button_Compute_Go.Click();
    EXPECT_EQ(LastBox()->Text, "Done.");

    // The tagged-text question is asked: Cancel ends the run unwritten.
    tComputeEngines engines;
    // The engine does nothing and reports success, so only the answer to the question can end the
    // run.
    engines.TaggedTextToColumns = [](tComputeEngineCall&) { return tStatusCode::Ok; };
    P->Engines = &engines;
    // The run before this one wrote the file. It is removed so that its absence at the end proves
    // that the cancelled run wrote nothing.
    std::filesystem::remove(WorkFile("a.txt_cpu"));
    P->Button_Compute_Clear.Click();
    Select("Tagged text to columns");
    P->Edit_Compute_P2.Text = "0";
    AddLine("Tagged text to columns", "2", "=");
    PushAnswer(TBoxAnswer::Button(IDCANCEL));
    P->Button_Compute_Go.Click();
    EXPECT_EQ(P->LastRun.Status.Code, tStatusCode::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("a.txt_cpu")));
}

TEST_F(ComputePageTest, FindButtonsSearchThePreview) {
    // Row 1 has matches in columns 2 and 4, and row 2 has one in column 3 that a search along row
    // 1 must not reach.
    P->SG9.Cells(2, 1) = "ratio A";
    P->SG9.Cells(4, 1) = "Ratio B";
    P->SG9.Cells(3, 2) = "ratio C";
    // The driver stands in for the user and is registered by the dialog's class name, on which the
    // cast below relies.
    SetModalDriver("TInputDialog1", [](TForm& f) {
        auto& d = static_cast<TInputDialog1&>(f);
        d.CB.Text = "RATIO";
        d.Button_OKClick(nullptr);
        return mrOk;
    });
    P->Compute_Button_Find.Click();
    // The key is kept as typed, yet "RATIO" finds "ratio A" and "Ratio B": case plays no part in
    // the search.
    EXPECT_EQ(P->Compute_FindKey, "RATIO");
    EXPECT_EQ(P->SG9.Col, 2);
    P->Compute_BB_FindAgain.Click();
    EXPECT_EQ(P->SG9.Col, 4);
    P->Compute_BB_FindAgain.Click();  // no wrap to the next row
    EXPECT_EQ(P->SG9.Col, 4);
    EXPECT_EQ(P->SG9.Row, 1);
    // Puts the position back to the start of row 1. Both matches of that row are then collected,
    // with a closing comma that lets a further column be appended.
    P->Compute_Row = 1;
    P->Compute_Column = 1;
    P->Compute_BB_Find_And_Select.Click();
    EXPECT_EQ(P->Edit_Compute_Col1.Text, "2,4,");
}

// The column selection by a condition computes what its operation line says:
// the page's edits fill the line when it is added, and edits changed after
// that play no part in the run.
TEST_F(ComputePageTest, ColumnSelectionRunsFromItsOperationLine) {
    WriteText(WorkFile("s.txt"), "id\ts\ta\tb\nr1\tabcd\tA1\tB1\nr2\tabc\tA2\tB2\n");
    form_->List_Files.Items.Add(WorkFile("s.txt"));
    Select("Select column value");
    // The condition asks whether the text in column 2 is longer than P2, here 3; if so column P3
    // is taken, otherwise column P4. "abcd" has 4 characters and gives A1 from column 3. "abc" has
    // exactly 3, which is not longer, and gives B2 from column 4.
    P->Edit_Compute_P2.Text = "3";
    P->Edit_Compute_P3.Text = "3";
    P->Edit_Compute_P4.Text = "4";
    AddLine("Select column value", "2", "len>");
    EXPECT_EQ(Cell(15, 1), "len>");
    EXPECT_EQ(Cell(18, 1), "4");
    // These edits would change the result if the run read them, so the expected file shows that it
    // goes by the grid row.
    P->Edit_Compute_Col1.Text = "1";
    P->Edit_Compute_P1.Text = "<<>>";
    P->Edit_Compute_P3.Text = "4";
    P->Button_Compute_Go.Click();
    EXPECT_EQ(ReadText(WorkFile("s.txt_cpu")),
              "id\ts\ta\tb\tIfSelCol\r\nr1\tabcd\tA1\tB1\tA1\r\nr2\tabc\tA2\tB2\tB2\r\n");
}

namespace {

// The main window hands each significance-analysis plot to a scatter plot.
TEST_F(ComputePageTest, SignificancePlotsGoToAScatterPlotWindow) {
    // The hook must already be set once the main window is built; the test does not set it.
    ASSERT_TRUE(P->SamPlotHandOver);
    lw::tSamPlotData data;
    data.Set1 = {3, 1, 2};
    data.Set2 = {0.5, -1, 4};
    P->SamPlotHandOver(data);
    lw::TBrindle_ScatterPlot* plot = nullptr;
    // The hook returns nothing, so the new plot is looked for among the open windows by its type.
    for (lw::TForm* f : lw::AllWindows())
        if (auto* p = dynamic_cast<lw::TBrindle_ScatterPlot*>(f)) plot = p;
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->Visible());
    EXPECT_EQ(plot->Left, 10);
    EXPECT_EQ(plot->Data[1].Name, "Di (permutation)");
    EXPECT_EQ(plot->Data[2].Name, "Di (experimental)");
    ASSERT_EQ(plot->Data[2].DP, 3);
    // Values count from 1. Set2 was given as 0.5, -1, 4 and is held as -1, 0.5, 4.
    EXPECT_FLOAT_EQ(plot->Data[2].Values[1], -1);  // sorted ascending
    EXPECT_FLOAT_EQ(plot->Data[2].Values[3], 4);
    EXPECT_EQ(plot->Calling_Application, 1);
}

}  // namespace
