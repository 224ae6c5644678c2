// Tests of the Row filter page: the grid lines and the set-up, the run over
// the selected files, failures and aborts, saving and loading, default filters.
#include "pages/app/RowFilterPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "pages/app/ColFilterPage.h"
#include "root/Form1.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------- page

class RowFilterPageTest : public lwtest::MainFormTest {
protected:
    RowFilterPageTest() : MainFormTest(true) {}
    // The base SetUp runs first because form_ is read right after it. Page only borrows the page
    // that form_ owns, so it must not be used once the form is gone.
    void SetUp() override {
        MainFormTest::SetUp();
        Page = form_->RowFilterPage.get();
        ASSERT_NE(Page, nullptr);
    }
    // Page dangles from the moment the form is reset. The abort flag is not part of the form, so
    // it is reset separately; otherwise a test that raised it could leave it set for the next one.
    void TearDown() override {
        form_.reset();
        ResetAbortForTest();
        MainFormTest::TearDown();
    }
    // Sets up the controls and adds a filter line.
    void AddLine(const std::string& Column, int Entry, const Strings& Pars) {
        Page->Edit_RowFilter_Column.Text = Column;
        Page->RowFilter_List_Filter.ItemIndex = Entry;
        // All six boxes are written on every call, so nothing is carried over from the line
        // before. After {"ABC", "X"}, a call with {"1,5"} puts "1,5" in the first box and blanks
        // the other five. Entries beyond the sixth are ignored.
        for (int k = 1; k <= 6; ++k) {
            TEdit* E = k == 1   ? &Page->RowFilter_Edit_P1
                       : k == 2 ? &Page->RowFilter_Edit_P2
                       : k == 3 ? &Page->RowFilter_Edit_P3
                       : k == 4 ? &Page->RowFilter_Edit_P4
                       : k == 5 ? &Page->RowFilter_Edit_P5
                                : &Page->RowFilter_Edit_P6;
            E->Text = k <= static_cast<int>(Pars.size()) ? Pars[static_cast<std::size_t>(k - 1)] : "";
        }
        Page->Button_RowFilter_Add.Click();
    }
    // The returned path is the one the tests extend with "-rowfilter" to find a run's output.
    std::string AddFile(const std::string& Name, const std::string& Text) {
        return MainWindowTest::AddFile(*form_, Name, Text);
    }
    TRowFilterPage* Page = nullptr;
};

TEST_F(RowFilterPageTest, GridLinesBuildTheSetUp) {
    form_->ShowPage(form_->TabSheet4);
    EXPECT_EQ(form_->TheTabSheet, 4);
    EXPECT_EQ(Page->SG6.RowCount(), 101);
    EXPECT_EQ(Page->SG6.Cells(3, 0), "Condition");
    EXPECT_EQ(Page->SG6.Cells(9, 0), "Param6");
    EXPECT_EQ(Page->SG6.ColWidths(3), 250);
    AddLine("2", 10, {"ABC", "X"});  // "Column is equal Param1"
    AddLine("3", 3, {"1,5"});        // ">Param1 : larger"
    // With no operator chosen the click must leave row 3, the next free one, empty and
    // RowFilter_FilterLine at 2, the line added last.
    Page->RowFilter_List_Filter.ItemIndex = -1;
    Page->Button_RowFilter_Add.Click();  // no operator selected: nothing is added
    EXPECT_EQ(Page->SG6.Cells(1, 3), "");
    EXPECT_EQ(Page->SG6.Cells(3, 1), "Column is equal Param1");
    EXPECT_EQ(form_->RowFilter_FilterLine, 2);
    // These two controls are set after both lines were added and still reach Line[2] as Int5 and
    // Bool1, so they are read when the set-up is built, not when a line is added.
    Page->SE_RowFilter_Match.Value = 80;
    Page->CB_RowFilter_Common.Checked = true;
    Page->RowFilter_BuildFilter();
    const tFilter& F = Page->RowFilter;
    ASSERT_EQ(F.FilterNumber, 2);
    // Line counts from 1, like the grid rows. Int2 holds the column and Int4 a code for the
    // operator, which is not its list index: entry 10 gives 201 and entry 3 gives 2.
    EXPECT_EQ(F.Line[1].Int2, 2);
    EXPECT_EQ(F.Line[1].Int4, 201);
    EXPECT_EQ(F.Line[1].Par1, "abc");  // parameters are lower-cased
    EXPECT_EQ(F.Line[1].Par2, "x");
    EXPECT_EQ(F.Line[2].Int4, 2);
    EXPECT_EQ(F.Line[2].Int5, 80);
    EXPECT_TRUE(F.Line[2].Bool1);
    EXPECT_TRUE(F.MatchAll);
    EXPECT_FALSE(F.Replace);
    // Update, Delete and Clear.
    Page->SG6.SelectCell(1, 1);
    // Selecting a cell moves the current line to its row, and Update and Delete below act on that
    // line.
    EXPECT_EQ(form_->RowFilter_FilterLine, 1);
    Page->Edit_RowFilter_Column.Text = "7";
    Page->RowFilter_List_Filter.ItemIndex = 11;
    Page->Button_RowFilter_Update.Click();
    EXPECT_EQ(Page->SG6.Cells(2, 1), "7");
    EXPECT_EQ(Page->SG6.Cells(3, 1), "Column is empty");
    Page->Button_RowFilter_Delete.Click();
    // Delete closes the gap: the line from row 2 moves up to row 1 and leaves row 2 empty.
    EXPECT_EQ(Page->SG6.Cells(3, 1), ">Param1 : larger");
    EXPECT_EQ(Page->SG6.Cells(1, 2), "");
    Page->Button_RowFilter_Clear.Click();
    EXPECT_EQ(Page->SG6.Cells(1, 1), "");
    // Clear empties the filter columns but keeps the row numbers in column 0.
    EXPECT_EQ(Page->SG6.Cells(0, 1), "1");
    // A full grid refuses another line.
    for (int r = 1; r <= 99; ++r) Page->SG6.Cells(1, r) = "1";
    // Only rows 1 to 99 were filled, and directly rather than through the button. Row 100 is still
    // empty, yet the line is refused.
    AddLine("1", 2, {});
    EXPECT_TRUE(BoxShown("Brindlecore - Tablefilter", "Can not add additional row filter"));
}

TEST_F(RowFilterPageTest, GoFiltersTheSelectedFiles) {
    // The first line of the file counts as a heading, so each output below starts with it whatever
    // the filter says.
    form_->SE_HeaderLines.Value = 1;
    const std::string A = AddFile("a.txt", "name\tv\r\nabc\t1\r\nABD\t2\r\nAbc\t3\r\n");
    AddLine("1", 10, {"ABC"});  // "Column is equal" matches in any case
    Page->Button_RowFilter_GoClick(nullptr);
    EXPECT_EQ(ReadText(A + "-rowfilter"), "name\tv\r\nabc\t1\r\nAbc\t3\r\n");
    EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
    // The index counts from the end, so exactly two memo lines must follow this one. A run that
    // logs more or fewer breaks the check.
    EXPECT_EQ(form_->Memo1.Lines[form_->Memo1.Lines.Count() - 3], "Running Row filter");
    // "remove" writes the other data lines; "Or" with a second line widens "pass".
    Page->RG_RowFilter_PassRemove.ItemIndex = 1;
    Page->Button_RowFilter_GoClick(nullptr);
    EXPECT_EQ(ReadText(A + "-rowfilter"), "name\tv\r\nABD\t2\r\n");
    Page->RG_RowFilter_PassRemove.ItemIndex = 0;
    Page->RG_RowFilter_AndOr.ItemIndex = 1;
    AddLine("2", 3, {"1.5"});
    Page->Button_RowFilter_GoClick(nullptr);
    // With "Or", abc passes by its name, ABD because 2 is larger than 1.5, and Abc by both. With
    // "And" only Abc would be left.
    EXPECT_EQ(ReadText(A + "-rowfilter"), "name\tv\r\nabc\t1\r\nABD\t2\r\nAbc\t3\r\n");
    EXPECT_FALSE(form_->CommandFailed);
}

// An Esc pressed before the run (the abort flag still set) does not cut it short.
TEST_F(RowFilterPageTest, AnEarlierAbortDoesNotCutTheRunShort) {
    form_->SE_HeaderLines.Value = 1;
    const std::string A = AddFile("a.txt", "id\tv\r\nx\t1\r\ny\t5\r\n");
    AddLine("2", 3, {"2"});  // ">Param1 : larger"
    RequestAbort();
    Page->Button_RowFilter_GoClick(nullptr);
    EXPECT_FALSE(AbortRequested());
    EXPECT_EQ(ReadText(A + "-rowfilter"), "id\tv\r\ny\t5\r\n");
    EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
    EXPECT_FALSE(form_->CommandFailed);
}

TEST_F(RowFilterPageTest, NoFilesFailuresAndAbort) {
    Page->Button_RowFilter_GoClick(nullptr);
    EXPECT_TRUE(BoxShown("Fenn Marker", "No files selected"));
    EXPECT_EQ(form_->PageControl1.ActivePage(), &form_->TabSheet1);
    // A missing file: an error box, a failed command, no "Done.".
    ClearShownBoxes();
    form_->List_Files.Items.Add(WorkFile("missing.txt"));
    Page->Button_RowFilter_GoClick(nullptr);
    EXPECT_TRUE(form_->CommandFailed);
    EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_NE(ShownBoxes().back().Text.find("missing.txt"), std::string::npos);
    // Esc during the run (the files bar step processes messages) stops it.
    form_->List_Files.Items.Clear();
    AddFile("b.txt", "h\n1\n");
    // The missing file left this flag set; without the reset the check after the abort would pass
    // even if the abort did not set it.
    form_->CommandFailed = false;
    ClearShownBoxes();
    // The request is posted, not made at once, because a run drops an abort flag that is already
    // set when it starts. The callback fires only when the run processes messages.
    PostCallback([] { RequestAbort(); });
    Page->Button_RowFilter_GoClick(nullptr);
    EXPECT_TRUE(form_->CommandFailed);
    EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
    EXPECT_EQ(form_->StatusBar1.Panels[4].Text, "Filter run aborted.");
    EXPECT_FALSE(FileExists(WorkFile("b.txt-rowfilter")));
}

TEST_F(RowFilterPageTest, SaveLoadAndDefaultFilters) {
    // The empty second entry holds its place, so 0.05 stays Param3 and B stays Param4.
    AddLine("4", 23, {"0", "", "0.05", "B"});  // tTest
    AddLine("2", 9, {" Gene "});               // contains, blanks kept
    PushAnswer(TBoxAnswer::File(WorkFile("set.txt")));
    Page->BBtn_RowFilter_Save.Click();
    // Save replaces the extension of the chosen name: set.txt becomes set.LW_RWF. It also takes
    // the lines from the grid, as the test never builds the set-up itself.
    const std::string Saved = WorkFile("set.LW_RWF");
    ASSERT_TRUE(FileExists(Saved));
    TIniFile Ini(Saved);
    EXPECT_EQ(Ini.ReadString("General", "FilterNumber", ""), "2");
    EXPECT_EQ(Ini.ReadString("Filter 1", "Int4", ""), "108");
    std::string Raw;
    // The raw value shows the quotes that keep the blanks around the lower-cased text.
    ASSERT_TRUE(Ini.ReadRaw("Filter 2", "Par1", Raw));
    EXPECT_EQ(Raw, "\" gene \"");
    // Loading into a grid that holds five lines shows the two and keeps rows 3 to 5.
    Page->Button_RowFilter_Clear.Click();
    for (int r = 1; r <= 5; ++r) Page->SG6.Cells(1, r) = "r" + std::to_string(r);
    PushAnswer(TBoxAnswer::File(Saved));
    Page->BBtn_RowFilter_Load.Click();
    EXPECT_EQ(Page->SG6.Cells(1, 1), "4");
    EXPECT_EQ(Page->SG6.Cells(3, 1), "tTest < Param1");
    // Param1 stands in column 4, so Param4 is found in column 7.
    EXPECT_EQ(Page->SG6.Cells(7, 1), "b");
    EXPECT_EQ(Page->SG6.Cells(4, 2), " gene ");
    EXPECT_EQ(Page->SG6.Cells(1, 3), "r3");
    EXPECT_EQ(Page->SG6.Cells(1, 5), "r5");
    EXPECT_EQ(Page->RowFilter.FilterNumber, 2);
    // Cancel leaves the set-up as it was.
    PushAnswer(TBoxAnswer::Cancel());
    Page->BBtn_RowFilter_Load.Click();
    EXPECT_EQ(Page->RowFilter.FilterNumber, 2);

    // Default filters from the system path, with their hints.
    form_->SystemPath = Work() + "/sys/";
    std::filesystem::create_directories(form_->SystemPath);
    ASSERT_TRUE(std::filesystem::copy_file(Saved, form_->SystemPath + "RowFilter_Def2.LW_RWF"));
    {
        TIniFile Def(form_->SystemPath + "RowFilter_Def2.LW_RWF");
        Def.WriteString("General", "Hint", "t-test and gene names");
        ASSERT_TRUE(Def.UpdateFile());
    }
    // Only the second default file exists, so showing the page must replace that button's hint and
    // leave this one alone.
    Page->RowFilter_Button_DefFil1.Hint = "old";
    form_->ShowPage(form_->TabSheet4);
    EXPECT_EQ(Page->RowFilter_Button_DefFil2.Hint, "t-test and gene names");
    EXPECT_EQ(Page->RowFilter_Button_DefFil1.Hint, "old");
    Page->SG6.Cells(1, 7) = "stale";
    Page->RowFilter_Button_DefFil2.Click();
    EXPECT_EQ(Page->SG6.Cells(3, 1), "tTest < Param1");
    EXPECT_EQ(Page->SG6.Cells(1, 7), "");  // the grid was cleared first
    ClearShownBoxes();
    Page->RowFilter_Button_DefFil3.Click();
    EXPECT_TRUE(BoxShown("Ledgerwick", "Requested Default RowFilter not found"));
    // The grid ends up empty even though no default file was found, so the lines loaded before are
    // lost.
    EXPECT_EQ(Page->SG6.Cells(1, 1), "");
}

}  // namespace
}  // namespace lw
