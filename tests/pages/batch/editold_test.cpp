// The Edit_Old page: load, row and column edits, find and save.
#include <gtest/gtest.h>

#include <string>

#include "pages/batch/EditOldPage.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"

namespace {

using namespace lw;

class EditOldTest : public lwtest::MainFormTest {
protected:
    TEditOldPage& Page() { return *form_->EditOldPage; }
};

// A wider later line sizes the grid; nothing is dropped on save.
TEST_F(EditOldTest, LoadEditSave) {
    const std::string a = AddFile(*form_, "t.txt", "a\tb\nc\td\te\tf\ng\n");
    form_->ShowPage(form_->Edit_TS);
    EXPECT_EQ(Page().Edit_FileName, a);
    EXPECT_EQ(Page().Edit_SG.Cells(4, 2), "f");
    EXPECT_EQ(Page().Edit_SG.ColCount(), 14);
    EXPECT_EQ(Page().Edit_SG.Cells(0, 3), "3");
    const std::string out = WorkFile("out.txt");
    ASSERT_TRUE(Page().SaveTable(out));
    EXPECT_EQ(lwtest::TempDir::Read(out), "a\tb\t\t\r\nc\td\te\tf\r\ng\t\t\t\r\n");

    // Deleting row 1 leaves no copy of the last row; deleting column 1 none of the last column.
    Page().Edit_SG.Cells(1, Page().Edit_SG.RowCount() - 1) = "last";
    Page().TheColumn = 0;
    Page().TheRow = 1;
    Page().POM_Rows_DeleteClick(nullptr);
    EXPECT_EQ(Page().Edit_SG.Cells(1, 1), "c");
    EXPECT_EQ(Page().Edit_SG.Cells(1, Page().Edit_SG.RowCount() - 1), "");
    EXPECT_EQ(Page().Edit_SG.Cells(1, Page().Edit_SG.RowCount() - 2), "last");
    Page().TheColumn = 1;
    Page().TheRow = 0;
    Page().POM_Rows_DeleteClick(nullptr);
    EXPECT_EQ(Page().Edit_SG.Cells(1, 1), "d");
    Page().POM_Rows_InsertClick(nullptr);
    EXPECT_EQ(Page().Edit_SG.Cells(1, 1), "");
    EXPECT_EQ(Page().Edit_SG.Cells(2, 1), "d");
}

// Find again walks down and, at the end, starts again on Yes.
TEST_F(EditOldTest, FindAgain) {
    AddFile(*form_, "t.txt", "x\tApple\ny\tpear\nz\tapple pie\n");
    form_->ShowPage(form_->Edit_TS);
    Page().Edit_FindText = "APPLE";
    Page().Edit_SG.Row = 0;
    Page().Edit_POM_EDIT_FindagainClick(nullptr);
    EXPECT_EQ(Page().Edit_SG.Row, 1);
    EXPECT_EQ(Page().Edit_SG.Col, 2);
    Page().Edit_POM_EDIT_FindagainClick(nullptr);
    EXPECT_EQ(Page().Edit_SG.Row, 3);
    PushAnswer(mrYes);
    Page().Edit_POM_EDIT_FindagainClick(nullptr);
    EXPECT_EQ(Page().Edit_SG.Row, 1);
}

// Save as asks before replacing another file; No keeps it.
TEST_F(EditOldTest, SaveAsAsksBeforeReplacing) {
    AddFile(*form_, "t.txt", "a\n");
    form_->ShowPage(form_->Edit_TS);
    const std::string other = WorkFile("other.txt");
    lwtest::TempDir::Write(other, "keep");
    PushAnswer(TBoxAnswer::File(other));
    PushAnswer(mrNo);
    Page().Edit_Button_SaveAsClick(nullptr);
    EXPECT_EQ(Page().LastRun.Code, tStatusCode::Cancelled);
    EXPECT_EQ(lwtest::TempDir::Read(other), "keep");
    PushAnswer(TBoxAnswer::File(other));
    PushAnswer(mrYes);
    Page().Edit_Button_SaveAsClick(nullptr);
    EXPECT_EQ(lwtest::TempDir::Read(other), "a\r\n");
}

}  // namespace
