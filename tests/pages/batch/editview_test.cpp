// The Edit pages' shared menus, mouse, clipboard, go to line and Copy to, and
// the "Edit" page's table in memory (load, scroll, edit, find, save).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "pages/batch/EditOldPage.h"
#include "pages/batch/EditPage.h"
#include "services/dInput1.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "tests/table/RecordingHost.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/TempFileNames.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace {

using namespace lw;

class EditViewTest : public lwtest::MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Each input dialog takes the next queued text (OK) or, with none, is cancelled.
        SetModalDriver("TInputDialog1", [this](TForm& f) {
            auto& d = static_cast<TInputDialog1&>(f);
            titles_.push_back(d.aTitle);
            if (inputs_.empty()) {
                d.Button_CancelClick(nullptr);
                return mrCancel;
            }
            d.CB.Text = inputs_.front();
            inputs_.pop_front();
            d.Button_OKClick(nullptr);
            return mrOk;
        });
        ClearShownBoxes();
    }
    void TearDown() override {
        SetModalDriver("TInputDialog1", {});
        MainFormTest::TearDown();
    }
    TEditOldPage& Old() { return *form_->EditOldPage; }
    TEditPage& View() { return *form_->EditPage; }
    // A press of Button on cell (c, r) of grid, as the screen reports it.
    void Press(TStringGrid& grid, int c, int r, TMouseButton Button = mbLeft) {
        const TRect rc = grid.CellRect(c, r);
        grid.OnMouseDown(&grid, Button, 0, (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    void Release(TStringGrid& grid, int c, int r) {
        const TRect rc = grid.CellRect(c, r);
        grid.OnMouseUp(&grid, mbLeft, 0, (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    std::vector<std::string> Row(int line) const { return form_->EditPage->View_Data.at(std::size_t(line)); }
    std::deque<std::string> inputs_;
    std::vector<std::string> titles_;
};

// A table of 2000 lines whose line 1000 is the widest: the view has its 12
// columns, scrolls to the last line, takes an edit and saves every field.
TEST_F(EditViewTest, ViewLoadScrollEditSave) {
    std::string text;
    for (int i = 1; i <= 2000; ++i) {
        const int fields = i == 1000 ? 12 : 10;
        for (int f = 1; f <= fields; ++f) text += (f > 1 ? "\t" : "") + std::to_string(i * 100 + f);
        text += "\n";
    }
    const std::string fn = AddFile(*form_, "big.txt", text);
    form_->ShowPage(form_->View_TS);
    ASSERT_TRUE(View().Loaded());
    EXPECT_EQ(View().Lines(), 2000);
    EXPECT_EQ(View().Columns(), 12);
    TStringGrid& g = View().View_SG;
    EXPECT_EQ(g.ColCount(), 13);
    EXPECT_EQ(g.RowCount(), 600 / 24 + 2);
    EXPECT_EQ(g.Cells(12, 0), "12");
    EXPECT_EQ(g.Cells(1, 1), "101");
    EXPECT_EQ(g.Cells(0, 2), "1");
    EXPECT_EQ(View().View_SB.Max, 2000);

    View().View_SB.ScrollByUser(scPosition, 2000);
    EXPECT_EQ(g.Cells(0, 2), "2000");
    EXPECT_EQ(g.Cells(1, 2), "200001");
    EXPECT_EQ(g.Cells(0, 3), "");
    EXPECT_EQ(g.Cells(1, 3), "");
    EXPECT_EQ(g.Cells(1, 1), "101");  // the header line stays

    ASSERT_TRUE(g.EditCell(3, 2, "edited"));
    EXPECT_EQ(Row(2000).at(3), "edited");

    const std::string out = WorkFile("out.txt");
    ASSERT_TRUE(View().SaveTable(out));
    TStringList saved;
    ASSERT_TRUE(saved.LoadFromFile(out));
    ASSERT_EQ(saved.Count(), 2000);
    EXPECT_EQ(saved[999].substr(saved[999].rfind('\t') + 1), "100012");
    EXPECT_EQ(saved[1999], "200001\t200002\tedited\t200004\t200005\t200006\t200007\t200008\t200009\t200010\t\t");

    // Save as on the view asks before replacing a file other than its own.
    const std::string other = WorkFile("other.txt");
    WriteText(other, "keep");
    PushAnswer(TBoxAnswer::File(other));
    PushAnswer(mrNo);
    Old().Edit_Button_SaveAsClick(nullptr);
    EXPECT_EQ(Old().LastRun.Code, tStatusCode::Cancelled);
    EXPECT_EQ(ReadText(other), "keep");
    PushAnswer(TBoxAnswer::File(fn));
    Old().Edit_Button_SaveAsClick(nullptr);
    EXPECT_TRUE(Old().LastRun) << Old().LastRun.Text;
}

// A load is a run that polls for every line: stopped at its first poll,
// mid-way and at its last (just before the table is taken), the table and
// the grid shown are as they were and the Log page says it stopped; a load
// started from the events it lets through (a second click) is refused.
TEST_F(EditViewTest, AStoppedOrSecondLoadLeavesTheTableShown) {
    AddFile(*form_, "t.txt", "h1\th2\na\tb\n");
    form_->ShowPage(form_->View_TS);
    ASSERT_EQ(View().Lines(), 2);
    const auto data = View().View_Data;
    TStringGrid& g = View().View_SG;
    const std::string shown = g.Cells(1, 1) + "|" + g.Cells(1, 2) + "|" + g.Cells(2, 2);
    std::string text;
    const int lines = 300;
    for (int i = 1; i <= lines; ++i) text += "x" + std::to_string(i) + "\ty\tz\n";
    const std::string big = WorkFile("big.txt");
    WriteText(big, text);
    // A poll for every line as it is split, one for every line as it is
    // made as wide as the widest.
    for (const int stopAt : {1, lines, 2 * lines}) {
        SCOPED_TRACE("stopped at poll " + std::to_string(stopAt));
        form_->Memo1.Lines.Clear();
        lwtest::RecordingHost host;
        host.AbortAnswer = [&] { return host.AbortQueries >= stopAt; };
        EXPECT_FALSE(View().View_LoadFile(big, &host));
        EXPECT_EQ(host.AbortQueries, stopAt);
        EXPECT_EQ(Old().LastRun.Code, tStatusCode::Aborted);
        EXPECT_EQ(View().View_Data, data);
        EXPECT_EQ(View().View_FileName, WorkFile("t.txt"));
        EXPECT_EQ(g.Cells(1, 1) + "|" + g.Cells(1, 2) + "|" + g.Cells(2, 2), shown);
        bool said = false;
        for (int i = 0; i < form_->Memo1.Lines.Count(); ++i)
            said = said || form_->Memo1.Lines[i].find("Edit page load stopped") != std::string::npos;
        EXPECT_TRUE(said);
    }
    // A click during the load that starts another: refused, the first goes on.
    lwtest::RecordingHost host;
    bool second = true;
    host.OnPump = [&] {
        if (host.Pumps != 1) return;
        const tEventsLetThrough events;  // as the window layer lets a click through
        second = View().View_LoadFile(WorkFile("t.txt"));
    };
    EXPECT_TRUE(View().View_LoadFile(big, &host));
    EXPECT_FALSE(second);
    EXPECT_EQ(View().Lines(), lines);
    EXPECT_EQ(View().View_FileName, big);
    ResetAbortForTest();
}

// Each of the view's loops over its lines is a run that polls for every
// line: a stop at the first poll, mid-way and at the last leaves the table,
// the clipboard and the file saved to as they were, with no temporary left.
TEST_F(EditViewTest, AStoppedLoopOverTheLinesLeavesEverythingAsItWas) {
    AddFile(*form_, "t.txt", "h1\th2\th3\na\tb\tc\nd\te\tf\n");
    form_->ShowPage(form_->View_TS);
    ASSERT_EQ(View().Lines(), 3);
    const auto data = View().View_Data;
    const std::string out = WorkFile("out.txt");
    const std::string clip = "x\ny\nz\n";
    struct tOp {
        const char* Name;
        std::function<void()> Run;
    };
    // Grid column 2 is field 2; grid row 2 shows line 1; the search starts
    // at line 1 from the heading's row.
    const tOp ops[] = {
        {"delete column", [&] { View().RowsDelete(2, 0); }},
        {"insert column", [&] { View().RowsInsert(2, 0); }},
        {"copy column to", [&] { EXPECT_FALSE(View().RowsCopyTo(2, 0, 3)); }},
        {"copy column", [&] { View().RowsCopy(2, 0); }},
        {"paste column", [&] { View().RowsPaste(2, 0); }},
        {"paste cells", [&] { View().CellsPaste(1, 2); }},
        {"find",
         [&] {
             View().View_SG.Row = 0;
             View().FindAgain("nowhere");
         }},
        {"save", [&] { EXPECT_EQ(View().SaveTable(out).Code, tStatusCode::Aborted); }},
    };
    for (const tOp& op : ops) {
        for (const int stopAt : {1, 2, 3}) {
            SCOPED_TRACE(std::string(op.Name) + ", stopped at poll " + std::to_string(stopAt));
            Clipboard().SetAsText(clip);
            WriteText(out, "the earlier table\r\n");
            lwtest::RecordingHost host;
            host.AbortAnswer = [&] { return host.AbortQueries >= stopAt; };
            View().PollHost = &host;
            op.Run();
            View().PollHost = nullptr;
            EXPECT_EQ(host.AbortQueries, stopAt);
            EXPECT_EQ(View().View_Data, data);
            EXPECT_EQ(Clipboard().AsText(), clip);
            EXPECT_EQ(ReadText(out), "the earlier table\r\n");
            for (const auto& e : std::filesystem::directory_iterator(Work()))
                EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
            ResetAbortForTest();
        }
    }
}

// Row and column menu on the view: the presses choose the menu, Copy to
// copies into its target or refuses one outside the table, delete, insert and
// paste work on the table in memory.
TEST_F(EditViewTest, ViewMenusAndCopyTo) {
    AddFile(*form_, "t.txt", "h1\th2\th3\na\tb\tc\nd\te\tf\ng\th\ti\n");
    form_->ShowPage(form_->View_TS);
    TStringGrid& g = View().View_SG;
    ASSERT_EQ(View().Lines(), 4);

    Press(g, 0, 3);  // grid row 3 shows line 2
    Press(g, 0, 3, mbRight);
    EXPECT_EQ(Old().TheStringGrid, 23);
    EXPECT_EQ(Old().ChosenMenu, &Old().POM_Rows);
    Old().Edit_POM_Grid.Popup(0, 0);
    ASSERT_EQ(Old().Edit_POM_Grid.Items.Count(), 6);
    EXPECT_EQ(Old().Edit_POM_Grid.Items.Items(3)->Caption, "Copy &to");

    inputs_ = {"0", "4"};
    Old().POM_Rows_CopyToClick(nullptr);
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Text, "Invalid row number !!");
    EXPECT_EQ(ShownBoxes().back().Caption, "Copy to");
    EXPECT_EQ(titles_.back(), "Ledgerwick: Copy row to");
    Old().POM_Rows_CopyToClick(nullptr);
    EXPECT_EQ(Row(4), (std::vector<std::string>{"", "a", "b", "c"}));

    Press(g, 1, 0);  // column 1
    inputs_ = {"3"};
    Old().POM_Rows_CopyToClick(nullptr);
    EXPECT_EQ(titles_.back(), "Ledgerwick: Copy column to");
    EXPECT_EQ(Row(3), (std::vector<std::string>{"", "d", "e", "d"}));

    Old().POM_Rows_CopyClick(nullptr);
    EXPECT_EQ(Clipboard().AsText(), "h1\r\na\r\nd\r\na\r\n");
    Old().POM_Rows_DeleteClick(nullptr);
    EXPECT_EQ(View().Columns(), 2);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"", "b", "a"}));
    Old().POM_Rows_InsertClick(nullptr);
    EXPECT_EQ(View().Columns(), 3);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"", "", "b", "a"}));
    Old().POM_Rows_PasteClick(nullptr);  // the copied column back into column 1
    EXPECT_EQ(Row(4).at(1), "a");

    Press(g, 0, 4);  // line 3
    Old().POM_Rows_DeleteClick(nullptr);
    EXPECT_EQ(View().Lines(), 3);
    EXPECT_EQ(Row(3).at(1), "a");

    // A cell of the view offers only the pastes, which fill the table from the cell.
    Press(g, 2, 2);
    Press(g, 2, 2, mbRight);
    EXPECT_EQ(Old().ChosenMenu, &Old().Edit_POM_Cells);
    Old().Edit_POM_Grid.Popup(0, 0);
    ASSERT_EQ(Old().Edit_POM_Grid.Items.Count(), 2);
    EXPECT_EQ(Old().Edit_POM_Grid.Items.Items(1)->Caption, "Paste as row");
    Clipboard().SetAsText("x\ny\nz\nw\n");
    Old().Edit_POM_Grid.Items.Items(1)->Click();
    EXPECT_EQ(Row(1), (std::vector<std::string>{"", "h1", "x", "y"}));
    EXPECT_EQ(Clipboard().AsText(), "x\ty\tz\tw\t");
}

// Find again walks the lines and asks at the end; F3 without a search text
// opens Find; go to line beyond the table beeps.
TEST_F(EditViewTest, ViewFindAndGotoLine) {
    AddFile(*form_, "t.txt", "name\tv\nApple\t1\npear\t2\napple pie\t3\n");
    form_->ShowPage(form_->View_TS);
    TStringGrid& g = View().View_SG;
    WORD f3 = VK_F1 + 2;
    inputs_ = {"APPLE"};
    g.KeyDown(f3);
    EXPECT_EQ(titles_.back(), "Ledgerwick - Find");
    EXPECT_EQ(View().View_SB.Position, 2);
    EXPECT_EQ(g.Row, 2);
    EXPECT_EQ(g.Col, 1);
    g.KeyDown(f3);
    EXPECT_EQ(View().View_SB.Position, 4);
    PushAnswer(mrYes);
    g.KeyDown(f3);
    EXPECT_EQ(ShownBoxes().back().Text, "Reached end of document.\nStart from beginning ?");
    EXPECT_EQ(View().View_SB.Position, 2);

    inputs_ = {"3", "9"};
    Old().Edit_POM_EDIT_GotolineClick(nullptr);
    EXPECT_EQ(titles_.back(), "Ledgerwick - Goto line");
    EXPECT_EQ(View().View_SB.Position, 3);
    EXPECT_EQ(g.Cells(1, 2), "pear");
    const int beeps = Old().Beeps;
    Old().Edit_POM_EDIT_GotolineClick(nullptr);
    EXPECT_EQ(Old().Beeps, beeps + 1);
    EXPECT_EQ(View().View_SB.Position, 3);
}

// The table grid: a press and release select a rectangle; its cells are
// copied, cut and pasted through the clipboard's text; Copy to puts a row or
// a column into its target; go to line moves the current row.
TEST_F(EditViewTest, TableGridClipboardCopyToGotoLine) {
    AddFile(*form_, "t.txt", "a\tb\tc\nd\te\tf\ng\th\ti\n");
    form_->ShowPage(form_->Edit_TS);
    TStringGrid& g = Old().Edit_SG;
    Press(g, 1, 1);
    Release(g, 2, 2);
    EXPECT_EQ(g.Selection, (TGridRect{1, 1, 2, 2}));
    Press(g, 2, 2, mbRight);
    EXPECT_EQ(Old().ChosenMenu, &Old().Edit_POM_Cells);
    Old().Edit_POM_Grid.Popup(0, 0);
    EXPECT_EQ(Old().Edit_POM_Grid.Items.Count(), 9);

    Old().Edit_POM_Cells_CutClick(nullptr);
    EXPECT_EQ(Clipboard().AsText(), "a\tb\nd\te");
    EXPECT_EQ(g.Cells(1, 1), "");
    EXPECT_EQ(g.Cells(2, 2), "");
    Press(g, 2, 3);  // pasted from cell (2, 3)
    Old().Edit_POM_Cells_PasteClick(nullptr);
    EXPECT_EQ(g.Cells(2, 3), "a");
    EXPECT_EQ(g.Cells(3, 4), "e");

    // "Paste as row": three lines side by side.
    Clipboard().SetAsText("1\r\n2\r\n3");
    Press(g, 1, 5);
    Old().Edit_POM_Cells_PasteAsRowClick(nullptr);
    EXPECT_EQ(g.Cells(1, 5), "1");
    EXPECT_EQ(g.Cells(3, 5), "3");

    // Copy to uses its target: row 3 goes to row 1, column 3 to column 1.
    Press(g, 0, 3);
    inputs_ = {"1"};
    Old().POM_Rows_CopyToClick(nullptr);
    EXPECT_EQ(g.Cells(1, 1), "g");
    EXPECT_EQ(g.Cells(3, 1), "b");
    EXPECT_EQ(Clipboard().AsText(), "g\ta\tb");
    Press(g, 3, 0);
    inputs_ = {"0", "1"};
    Old().POM_Rows_CopyToClick(nullptr);
    EXPECT_EQ(ShownBoxes().back().Text, "Invalid colum number !!");
    EXPECT_EQ(g.Cells(1, 2), "");
    Old().POM_Rows_CopyToClick(nullptr);
    EXPECT_EQ(g.Cells(1, 2), "f");
    EXPECT_EQ(g.Cells(1, 4), "e");
    EXPECT_EQ(g.Cells(1, 5), "3");

    inputs_ = {"3"};
    Old().Edit_POM_EDIT_GotolineClick(nullptr);
    EXPECT_EQ(g.Row, 3);
}

}  // namespace
