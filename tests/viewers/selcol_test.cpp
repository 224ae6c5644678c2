// The file preview and column selector: splitting the preview, the grid
// size, clicks and marks, role boxes, OK and Cancel, and the analyzer's
// "&Open" through it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "services/fLogwin.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/canvas/PaintBox.h"
#include "viewers/MCA.h"
#include "viewers/SelCol.h"

namespace lw {
namespace {

// Writes a small table for each test and shows the selector on it. The tests act on the dialog
// from inside its modal run and read the results after it has closed.
class SelColTest : public lwtest::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        LogToStdErr = false;
    }
    void TearDown() override {
        // The driver is global and may refer to variables of the finished test, so it is removed
        // first.
        SetModalDriver("TdSelCol", {});
        WindowsTest::TearDown();
        SetBoxEcho(true);
        LogToStdErr = true;
    }
    // Shows d for the file with the given text; Inside runs while it is open.
    int Show(TdSelCol& d, const std::string& text, std::function<void()> Inside = {}) {
        lwtest::TempDir::Write(dir / "t.txt", text);
        d.FIleName = dir / "t.txt";
        d.ModalHandler = [&](TForm&) {
            if (Inside) Inside();
            return mrNone;
        };
        return d.ShowModal();
    }
    // A user's press and click on a grid cell.
    static void ClickCell(TdSelCol& d, int col, int row, TShiftState keys = 0) {
        const TRect r = d.SG.CellRect(col, row);
        d.SG.OnMouseDown(&d.SG, mbLeft, keys, r.Left + 2, r.Top + 2);
        d.SG.SelectCell(col, row);
    }
    lwtest::TempDir dir;
};

TEST_F(SelColTest, SplitsCompleteLinesOnly) {
    // An empty field between two tabs is kept, while the tab at the end of "a" adds none. Blank
    // lines vanish, and "last" is dropped because no line end follows it.
    const auto rows = SelCol_SplitBuffer("a\t\tb\r\n\r\n\na\t\n\rlast", '\t');
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"a"}));
    struct Case {
        const char* text;
        long value;
    };
    // Reading stops at the first character that does not belong to a whole number, so "3,4" gives
    // 3, and text that starts with none gives 0.
    for (const Case& c : {Case{" 12abc", 12}, Case{"3,4", 3}, Case{"", 0}, Case{"x1", 0}, Case{"-2", -2}})
        EXPECT_EQ(SelCol_LeadingNumber(c.text), c.value) << c.text;
    // Here the whole text has to be a number: a blank in front and an exponent are fine, a decimal
    // comma or a trailing letter is not.
    EXPECT_TRUE(SelCol_IsNumber(" 1.5e3"));
    EXPECT_FALSE(SelCol_IsNumber(""));
    EXPECT_FALSE(SelCol_IsNumber("1,5"));
    EXPECT_FALSE(SelCol_IsNumber("2x"));
}

TEST_F(SelColTest, PreviewGridHasOneColumnMoreThanTheWidestLine) {
    TdSelCol d;
    EXPECT_EQ(Show(d, "h1\th2\r\n\r\n1\t2\r\nx\ty\tz\tw\r\nnot shown"), mrCancel);
    // Three complete lines that are not blank, plus the heading row. In the same way the five
    // columns are the four fields of the widest line plus the column of row numbers.
    EXPECT_EQ(d.SG.RowCount(), 4);
    EXPECT_EQ(d.SG.ColCount(), 5);  // the widest line is the last shown one
    EXPECT_EQ(d.SG.Cell(0, 3), "3");
    EXPECT_EQ(d.SG.Cell(4, 0), "4");
    EXPECT_EQ(d.SG.Cell(4, 3), "w");
    // Row 4 lies outside the grid; reading it gives an empty text.
    EXPECT_EQ(d.SG.Cell(1, 4), "");
    EXPECT_EQ(d.Caption, "Preview - " + d.FIleName);
    // No roles were asked for, so the dialog is a plain preview: no role boxes and a lower bottom
    // panel.
    EXPECT_FALSE(d.Edit1.Visible);
    EXPECT_EQ(d.Panel_Bottom.Height, 46);
    EXPECT_EQ(d.aResult, -1);
    // Row 3 with its four fields is outside that range, so both numbers come from rows 1 and 2,
    // which have two fields each.
    EXPECT_EQ(d.MaxColNum, 2);  // rows 1 .. RowCount - 2
    EXPECT_EQ(d.MinColNum, 2);
    // The read limit cuts a line off: it is not shown.
    TdSelCol cut;
    // Eight characters cover "abc", its line end and "def". That last piece has no line end, so
    // only one line and the heading row remain.
    cut.ReadBufSize = 8;
    Show(cut, "abc\r\ndefghij\r\n");
    EXPECT_EQ(cut.SG.RowCount(), 2);
}

TEST_F(SelColTest, MissingFileKeepsTheDialogUsable) {
    TdSelCol d;
    d.FIleName = dir / "none.txt";
    d.SelNum = 1;
    d.Selection[1] = 4;
    // Set directly, because Show would create the file that has to be missing here.
    d.ModalHandler = [&](TForm&) {
        d.Button_OK.Click();
        return mrNone;
    };
    d.ShowModal();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Could not open file");
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO");
    EXPECT_EQ(d.aResult, 0);
    // The preset went into its box and came back through OK, although there was no table to choose
    // from.
    EXPECT_EQ(d.Selection[1], 4);
}

TEST_F(SelColTest, ClicksMarkColumnsAndFillTheRoleBoxes) {
    TdSelCol d;
    d.SelNum = 3;
    // A preset that must give way to what the box holds when OK is clicked.
    d.Selection[3] = 9;
    const std::string line = "a\tb\tc\td\te\tf\tg\th\r\n";
    Show(d, line + line + line, [&] {
        // One plain click on column 3 fills two boxes: 2 goes to the first role and 3 to the
        // second.
        ClickCell(d, 3, 2);
        EXPECT_EQ(d.MarkedColumns(), "3");
        EXPECT_EQ(d.Edit1.Text, "2");
        EXPECT_EQ(d.Edit2.Text, "3");
        // A plain click drops the earlier marks, Shift extends from here to the clicked column,
        // and Ctrl toggles one column: 3 and 4 go out of 2 to 5 and 7 comes in, leaving 2, 5 and
        // 7.
        ClickCell(d, 2, 1);
        EXPECT_EQ(d.MarkedColumns(), "2");
        ClickCell(d, 5, 1, ssShift);
        EXPECT_EQ(d.MarkedColumns(), "2,3,4,5");
        ClickCell(d, 3, 1, ssCtrl);
        ClickCell(d, 4, 1, ssCtrl);
        ClickCell(d, 7, 1, ssCtrl);
        EXPECT_EQ(d.MarkedColumns(), "2,5,7");
        // Clicking into a role box fetches the list of marked columns.
        d.Edit3.Click();
        EXPECT_EQ(d.Edit3.Text, "2,5,7");
        d.Edit1.Text = " 2";
        d.Button_OK.Click();
    });
    EXPECT_EQ(d.aResult, 0);
    // A role stores a single number, the leading one of its box, so "2,5,7" becomes 2. The blank
    // in " 2" does no harm either.
    EXPECT_EQ(d.Selection[3], 2);
    EXPECT_EQ(d.Selection[1], 2);
    EXPECT_EQ(d.aColumn, 7);
    EXPECT_EQ(d.aRow, 2);
    EXPECT_EQ(d.Caption.rfind("Select columns - ", 0), 0u);
    EXPECT_EQ(d.Panel_Bottom.Height, 76);
}

TEST_F(SelColTest, DoubleClickTakesTheCellAndCancelKeepsMinusOne) {
    TdSelCol d;
    d.SelNum = 2;
    const int shown = Show(d, "1\t2\t3\r\n4\t5\t6\r\n", [&] {
        ClickCell(d, 3, 2);
        d.SG.DblClick();
    });
    // The modal result is the same for both buttons, so a caller has to look at aResult: 0 after
    // OK and -1 after Cancel.
    EXPECT_EQ(shown, mrCancel);  // OK and Cancel both close plainly
    EXPECT_EQ(d.aResult, 0);
    EXPECT_EQ(d.aColumn, 3);
    EXPECT_EQ(d.aRow, 2);
    EXPECT_EQ(d.Selection[2], 3);

    TdSelCol c;
    c.SelNum = 1;
    Show(c, "1\r\n", [&] {
        c.Edit1.SetTextByUser("5");
        c.Button_Cancel.Click();
    });
    EXPECT_EQ(c.aResult, -1);
    // The typed 5 stayed in the box; roles are taken over only by OK.
    EXPECT_EQ(c.Selection[1], 0);
}

TEST_F(SelColTest, MarksStayWithinTheirArrayAfterTranspose) {
    TdSelCol d;
    d.Transpose = true;
    std::string text;
    // Thirty lines of two fields: transposed, they make 30 columns and 2 rows, plus one of each
    // for the numbering.
    for (int i = 1; i <= 30; ++i) text += std::to_string(i) + "\tx\r\n";
    Show(d, text, [&] {
        EXPECT_EQ(d.SG.ColCount(), 31);
        EXPECT_EQ(d.SG.RowCount(), 3);
        EXPECT_EQ(d.SG.Cell(25, 1), "25");
        EXPECT_EQ(d.SG.Cell(25, 0), "25");
        // The marks are indexed by grid column, so their array must be at least as long as the
        // grid is wide, or the click on column 30 would go past its end.
        EXPECT_GE(static_cast<int>(d.ColSelection.size()), d.SG.ColCount());
        ClickCell(d, 30, 1);
        ClickCell(d, 27, 1, ssCtrl);
        // Marked in the order 30, 27 but listed in ascending order.
        EXPECT_EQ(d.MarkedColumns(), "27,30");
    });
}

TEST_F(SelColTest, ATenthRoleIsRefused) {
    TdSelCol d;
    // One role more than there are boxes: the ninth is edited and taken over by OK, and the tenth
    // must pass through unchanged.
    d.SelNum = 10;
    for (int i = 1; i <= 10; ++i) {
        d.Selection[ix(i)] = WORD(i);
        d.SelectionName[ix(i)] = "R" + std::to_string(i);
    }
    Show(d, "1\r\n", [&] {
        EXPECT_EQ(d.Label9.Caption, "R9");
        EXPECT_EQ(d.Edit9.Text, "9");
        d.Edit9.Text = "99";
        d.Button_OK.Click();
    });
    EXPECT_EQ(d.Selection[9], 99);
    EXPECT_EQ(d.Selection[10], 10);  // kept: it has no box of its own
}

TEST_F(SelColTest, ModeSixNeedsADataColumnAndHelpNamesTheVersion) {
    TdSelCol d;
    d.Mode = 6;
    d.aHelpText = "Pick";
    Show(d, "1\t2\r\n", [&] {
        // The caller set only the mode; the three roles and their captions come from showing the
        // dialog.
        EXPECT_EQ(d.SelNum, 3);
        EXPECT_EQ(d.Label3.Caption, "Data colum(s)");
        d.Edit3.Text.clear();
        // Without a data column OK only shows a box: aResult is still -1 and the dialog goes on,
        // so the second OK below can succeed.
        d.Button_OK.Click();
        EXPECT_EQ(d.aResult, -1);
        d.Button_Help.Click();
        d.Edit3.Text = "2";
        d.Button_OK.Click();
    });
    EXPECT_EQ(d.aResult, 0);
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[0].Text, "No data colum(s) selected !!");
    EXPECT_EQ(ShownBoxes()[0].Caption, "VEXO - Add data");
    EXPECT_EQ(ShownBoxes()[1].Text,
              "Pick\n----------------------\n\nFile viewer / selector\nVersion 1.1f from 30.03.2015");
}

TEST_F(SelColTest, PresetsResetAndHighlightModes) {
    TdSelCol d;
    d.Mode = 4;
    Show(d, "a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n", [&] {
        EXPECT_EQ(d.SelNum, 9);
        EXPECT_EQ(d.Label9.Caption, "Length (bp)");
        EXPECT_TRUE(d.Button_Reset.Visible);
        d.Edit8.Text = "8";
        d.Edit9.Text = "9";
        // Reset empties the eighth box but leaves the ninth, the length, as typed.
        d.Button_Reset.Click();
        EXPECT_EQ(d.Edit8.Text, "");
        EXPECT_EQ(d.Edit9.Text, "9");
        // The highlight cases below are judged against this click on column 2, row 2.
        ClickCell(d, 2, 2);
    });
    struct Case {
        int mode, col, row;
        bool lit;
    };
    // Mode 2 lights the clicked row, so (3,2) is lit and (3,1) is not. Modes 3 and 0 light the
    // clicked column, including its heading cell (2,0).
    for (const Case& c : {Case{1, 1, 3, true}, Case{1, 3, 3, false}, Case{1, 0, 0, false}, Case{2, 3, 2, true},
                          Case{2, 3, 1, false}, Case{3, 2, 0, true}, Case{3, 1, 2, false}, Case{0, 2, 0, true},
                          Case{0, 3, 1, false}}) {
        d.HighLightMode = c.mode;
        EXPECT_EQ(d.Highlighted(c.col, c.row), c.lit) << c.mode << " " << c.col << "," << c.row;
    }
}

TEST_F(SelColTest, NumericSubarrayAndClearTable) {
    TdSelCol d;
    // In this mode the lines come from the string list below and no file is named. The list has to
    // live as long as the dialog uses it.
    d.FileDataMode = 2;
    TStringList sl;
    for (const char* s : {"id\tname\ta\tb", "x\tg1\t1\t2", "y\tg2\t3\t4.5"}) sl.Add(s);
    d.SL = &sl;
    d.ModalHandler = [](TForm&) { return mrCancel; };
    d.ShowModal();
    int x = 0, y = 0;
    d.Find_Numeric_Subarray(x, y);
    // Column c - 1 = 2 of the last row is the first text from the right:
    // x = c + 1 = 4; then column 3 upwards: row 1 ("a") gives y = 3.
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
    // Comes after the search because it wipes the cells the search reads. The row and column
    // numbers stay.
    d.ClearTable();
    EXPECT_EQ(d.SG.Cell(2, 2), "");
    EXPECT_EQ(d.SG.Cell(0, 2), "2");
    EXPECT_EQ(d.SG.Cell(3, 0), "3");
}

TEST_F(SelColTest, MarkedColumnsArePaintedHighlighted) {
    TdSelCol d;
    d.SelNum = 2;
    d.SelectionName[1] = "X";
    d.SelectionName[2] = "Y";
    d.aInfo = "Two roles";
    Show(d, "a\tb\tc\r\nd\te\tf\r\n", [&] {
        // Columns 2 and 1 end up marked; column 3 stays unmarked for comparison.
        ClickCell(d, 2, 1);
        ClickCell(d, 1, 2, ssCtrl);
    });
    TBitmap img;
    d.GetFormImage(img);
    DumpFrame(img, "selcol_marked");
    const TRect c21 = d.SG.CellRect(2, 1), c32 = d.SG.CellRect(3, 2), c20 = d.SG.CellRect(2, 0);
    // The sample is taken near the lower right corner of the cell, away from the text. The heading
    // cell of a marked column must have the same grey, and the unmarked column stays white.
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(c21.Right - 2, c21.Bottom - 2), TColor(0xDFDFDF));
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(c20.Right - 2, c20.Bottom - 2), TColor(0xDFDFDF));
    EXPECT_EQ(std::as_const(img).Canvas().Pixels(c32.Right - 2, c32.Bottom - 2), clWhite);
}

// ---- the analyzer's "&Open" ----

TEST_F(SelColTest, AnalyzerOpenReadsTheChosenColumn) {
    auto* w = CreateForm<TBrindle_MCA>(nullptr);
    lwtest::TempDir::Write(dir / "v.txt", "1\t10\r\n2\t20\r\n3\t30\r\n");
    int presetShown = -1;
    // The analyzer creates the selector itself, so the test reaches it through a driver for its
    // class name instead of a handler on the object.
    SetModalDriver("TdSelCol", [&](TForm& f) {
        auto& d = dynamic_cast<TdSelCol&>(f);
        // Taken before the box is changed, and only if exactly one role is asked for; otherwise -1
        // makes the check below fail.
        presetShown = d.SelNum == 1 ? d.Selection[1] : -1;
        d.Edit1.Text = "2";
        d.Button_OK.Click();
        return mrNone;
    });
    PushAnswer(TBoxAnswer::File(dir / "v.txt"));
    w->File_OpenClick(nullptr);
    EXPECT_EQ(presetShown, 1);
    ASSERT_EQ(w->MCA_Data.LastSet, 1);
    EXPECT_EQ(w->MCA_Data.Sets[1].DP, 3);
    // The largest value of column 2 is 30 and that of column 1 is 3, so this shows that the typed
    // column was used instead of the preset.
    EXPECT_FLOAT_EQ(w->MCA_Data.Sets[1].Max, 30);
    // Cancel ends the command.
    SetModalDriver("TdSelCol", [](TForm& f) {
        dynamic_cast<TdSelCol&>(f).Button_Cancel.Click();
        return mrNone;
    });
    PushAnswer(TBoxAnswer::File(dir / "v.txt"));
    w->File_OpenClick(nullptr);
    // No second set was added, and the first is still the current one.
    EXPECT_EQ(w->MCA_Data.LastSet, 1);
}

}  // namespace
}  // namespace lw
