// Tests of the Column filter page: the grid lines and the set-up, the run
// over the selected files, saving and loading.
#include "pages/app/ColFilterPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainWindowFixture.h"
#include "root/Form1.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

// ---------------------------------------------------------------------- page

class ColFilterPageTest : public lwtest::MainFormTest {
protected:
    // Passing true leaves the form's Interactive flag alone, so the completion box that the run
    // test looks for is shown.
    ColFilterPageTest() : MainFormTest(true) {}
    void SetUp() override {
        MainFormTest::SetUp();
        // Borrowed from form_, so it is valid only until the base TearDown resets the form. A
        // failed assertion in SetUp keeps the test body from running with a null page.
        Page = form_->ColFilterPage.get();
        ASSERT_NE(Page, nullptr);
    }
    // Goes through the page's own controls and the Add button. Entry is the zero-based index in
    // the operator list; the second parameter is left as it was.
    void AddLine(const std::string& Column, int Entry, const std::string& P1) {
        Page->Edit_ColFilter_Column.Text = Column;
        Page->List_ColFilter_Operator.ItemIndex = Entry;
        Page->Edit_ColFilter_Param1.Text = P1;
        Page->Button_ColFilter_Add.Click();
    }
    // Hides the base overload of the same name, hence the qualified call.
    std::string AddFile(const std::string& Name, const std::string& Text) {
        return MainWindowTest::AddFile(*form_, Name, Text);
    }
    TColFilterPage* Page = nullptr;
};

TEST_F(ColFilterPageTest, GridLinesAndTheSetUp) {
    EXPECT_EQ(Page->SG8.Cells(2, 0), "Operator");
    EXPECT_EQ(Page->SG8.ColWidths(2), 300);
    ASSERT_EQ(Page->List_ColFilter_Operator.Items.Count(), 8);
    // With no operator chosen, Add must show the box and leave row 1 empty. The count of 2 after
    // the next two adds shows that the refused one took no line.
    Page->List_ColFilter_Operator.ItemIndex = -1;
    Page->Button_ColFilter_Add.Click();
    EXPECT_TRUE(BoxShown("Brindlecore - Fennmarker", "No operator selected"));
    EXPECT_EQ(Page->SG8.Cells(1, 1), "");
    AddLine("3", 0, "1.5");
    AddLine("x", 4, "10");
    EXPECT_EQ(form_->ColFilter_FilterLine, 2);
    Page->RG_ColFilter_PassRemove.ItemIndex = 1;
    Page->SE_ColFilter_Match.Value = 60;
    Page->CB_ColFilter_Replace.Checked = true;
    Page->ColFilter_BuildFilter();
    const tFilter& F = Page->ColFilter;
    ASSERT_EQ(F.FilterNumber, 2);
    EXPECT_EQ(F.Line[1].Int2, 3);
    EXPECT_EQ(F.Line[1].Operator, "> Average + P1 x SDev");
    EXPECT_EQ(F.Line[1].Par1, "1.5");
    EXPECT_EQ(F.Line[1].Int3, 1);
    EXPECT_EQ(F.Line[1].Int4, 60);
    EXPECT_EQ(F.Line[2].Int2, 0);  // "x" is no number
    EXPECT_TRUE(F.Replace);
    EXPECT_FALSE(F.MatchAll);
    form_->ColFilter_FilterLine = 1;
    Page->Button_ColFilter_Delete.Click();
    EXPECT_EQ(Page->SG8.Cells(2, 1), "Rank, P1 top rows");
    EXPECT_EQ(Page->SG8.Cells(1, 2), "");
    Page->Button_ColFilter_Clear.Click();
    EXPECT_EQ(Page->SG8.Cells(1, 1), "");
    EXPECT_EQ(Page->SG8.Cells(1, 0), "Column");
}

TEST_F(ColFilterPageTest, GoWritesUnderscoreColfilterAndStatus) {
    form_->SE_HeaderLines.Value = 1;
    const std::string A = AddFile("a.txt", "v\n1\n2\n3\n4\n5\n");
    AddLine("1", 0, "1");
    Page->Button_ColFilter_GoClick(nullptr);
    // The average of 1 to 5 is 3 and the population deviation is 1.414, so with P1 = 1 the
    // threshold is 4.41 and only 5 passes. The heading is copied but not counted: 1 of 5 is 20.0%.
    EXPECT_EQ(ReadText(A + "_colfilter"), "v\r\n5\r\n");
    EXPECT_EQ(form_->StatusBar1.Panels[4].Text, "Rowfilter: 1 lines passed from 5 ( 20.0%)");
    EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
    bool Threshold = false;
    for (const std::string& L : form_->Memo1.Lines) Threshold |= L == "Threshold=      4.41";
    EXPECT_TRUE(Threshold);
    // Match all files, then Replace.
    const std::string B = AddFile("b.txt", "v\n9\n2\n3\n4\n5\n");
    Page->CB_ColFilter_Common.Checked = true;
    Page->Button_ColFilter_GoClick(nullptr);
    EXPECT_EQ(ReadText(B + "_colfilter"), "v\r\n");  // line 5 in a, line 1 in b
    Page->CB_ColFilter_Common.Checked = false;
    Page->CB_ColFilter_Replace.Checked = true;
    Page->Button_ColFilter_GoClick(nullptr);
    // Here the average is 4.6 and the deviation about 2.42, so only 9 exceeds 7.02. The result now
    // lands in the source file itself.
    EXPECT_EQ(ReadText(B), "v\r\n9\r\n");
}

TEST_F(ColFilterPageTest, SaveAndLoadKeepRowsBeyondTheLoadedLines) {
    AddLine("2", 6, "10");
    Page->Edit_ColFilter_Param2.Text = "90";
    form_->ColFilter_FilterLine = 1;
    Page->ColFilter_UpDate(1);
    AddLine("4", 2, "5");
    // The answer must be queued before the click that opens the dialog. The chosen .ini ending is
    // replaced by .LW_CLF.
    PushAnswer(TBoxAnswer::File(WorkFile("cols.ini")));
    Page->BBtn_ColFilter_Save.Click();
    const std::string Saved = WorkFile("cols.LW_CLF");
    ASSERT_TRUE(FileExists(Saved));
    Page->Button_ColFilter_Clear.Click();
    // Fills five rows with 11 to 15; loading two lines must overwrite rows 1 and 2 only, so 13 and
    // 15 survive.
    for (int r = 1; r <= 5; ++r) Page->SG8.Cells(1, r) = std::to_string(10 + r);
    Page->RG_ColFilter_PassRemove.ItemIndex = 1;
    PushAnswer(TBoxAnswer::File(Saved));
    Page->BBtn_ColFilter_Load.Click();
    EXPECT_EQ(Page->SG8.Cells(1, 1), "2");
    EXPECT_EQ(Page->SG8.Cells(2, 1), "Rank, Percentile P1 -> P2");
    EXPECT_EQ(Page->SG8.Cells(4, 1), "90");
    EXPECT_EQ(Page->SG8.Cells(2, 2), "Rank, P1 top %");
    EXPECT_EQ(Page->SG8.Cells(1, 3), "13");
    EXPECT_EQ(Page->SG8.Cells(1, 5), "15");
    EXPECT_EQ(Page->RG_ColFilter_PassRemove.ItemIndex, 0);
    EXPECT_EQ(Page->ColFilter.FilterNumber, 2);
}

}  // namespace
}  // namespace lw
