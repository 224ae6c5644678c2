#include "pages/app/RearrangePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "MainWindowFixture.h"
#include "root/Form1.h"
#include "services/ViewerRecords.h"
#include "services/dInput1.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Registry.h"

namespace lw {
namespace {

// ------------------------------------------------------------------ the page

TEST(RearrangePattern, CleaningAndPatternColumns) {
    // Pasting a, two TABs and b gives a, one blank and b.
    EXPECT_EQ(Rearrange_CleanPattern("a\t\tb"), "a b");
    EXPECT_EQ(Rearrange_CleanPattern("x\r\n  y \t"), "x y ");
    TStringGrid preview;
    preview.SetColCount(6);
    preview.SetRowCount(3);
    // Column 5's name as R's write.table quotes it.
    const char* row1[] = {"", "ID", "Gene", "Ratio", "gene", "\"Flag\""};
    const char* row2[] = {"", "1", "xRatio", "2", "3", "p"};
    for (int c = 1; c < 6; ++c) {
        preview.Cells(c, 1) = row1[c];
        preview.Cells(c, 2) = row2[c];
    }
    struct Case {
        std::string text;
        std::vector<int> columns;
    };
    const std::vector<Case> cases = {
        {"byname::Gene Ratio", {2, 4, 3}},  // equal names, case aside, in the order of the names
        {"byname:Ratio ID", {3, 1}},        // without "::" the rest is the names
        {"byname:contains::atio", {3}},
        {"byname:contains:row=2::atio", {2}},
        {"byname::flag", {5}},
        {"byname:contains::\"", {}},  // the quotes are not the name's text
        {"byname:row=0::id", {1}},  // rows below 1 count as 1
        {"2,4", {2, 4}},
        {"3+", std::vector<int>()},
        {"4", {}},  // a single number selects nothing
    };
    for (const auto& c : cases) {
        auto got = Rearrange_PatternColumns(c.text, preview);
        if (c.text == "3+") {
            ASSERT_EQ(got.size(), 9997u);
            EXPECT_EQ(got.front(), 3);
            continue;
        }
        EXPECT_EQ(got, c.columns) << c.text;
    }
}

class RearrangePageTest : public lwtest::MainWindowTest {
protected:
    // A page whose source preview shows the file "src.txt".
    TRearrangePage& Page(TForm1& f, const std::string& text = "ID\tGene\tRatio\r\n1\tg1\t0.5\r\n2\tg2\t1.5\r\n") {
        WriteText(WorkFile("src.txt"), text);
        f.List_Files.Items.Add(WorkFile("src.txt"));
        TRearrangePage& p = *f.RearrangePage;
        p.TabSheet3Enter(nullptr);
        return p;
    }
    static std::vector<std::string> Row1(const TStringGrid& g, int n) {
        std::vector<std::string> out;
        for (int c = 1; c <= n; ++c) out.push_back(g.Cells(c, 1));
        return out;
    }
};

TEST_F(RearrangePageTest, GridsAssignColumnsByClickAndDoubleClick) {
    TForm1 f(nullptr);
    TRearrangePage& p = Page(f);
    EXPECT_EQ(f.TheTabSheet, 3);
    EXPECT_EQ(p.SG4.Cells(1, 1), "->0");
    p.SG3.SelectCell(3, 1);
    EXPECT_EQ(p.AssignCol, 3);
    EXPECT_EQ(p.SG3.Cells(3, 0), "->");
    p.SG4.SelectCell(2, 1);
    EXPECT_EQ(p.ReAssignCol, 2);
    EXPECT_EQ(p.SG4.Cells(2, 1), "->3");
    EXPECT_EQ(p.SG4.Cells(2, 2), "Ratio");
    EXPECT_EQ(p.SG4.Cells(2, 4), "1.5");
    EXPECT_EQ(p.SG3CellStyle(3, 2, 0).Background, 0x00DFDFDFu);  // in use: light grey
    EXPECT_EQ(p.SG3CellStyle(1, 2, 0).Background, 0x00FFFFFFu);
    EXPECT_EQ(p.SG3CellStyle(3, 0, gdFixed).Background, 0x000000FFu);  // "->" heading on red
    p.SG3.SelectCell(3, 2);                                            // a second click on the same column unsets it
    EXPECT_EQ(p.AssignCol, -1);
    EXPECT_EQ(p.SG3.Cells(3, 0), "3");
    p.SG4.SelectCell(5, 1);
    EXPECT_EQ(p.SG4.Cells(5, 1), "->0");
    // A double-click on a source column fills the first free output column.
    f.Grid_DblClickAt(p.SG3, 1, 2, false, 0);
    EXPECT_EQ(Row1(p.SG4, 3), (std::vector<std::string>{"->1", "->3", "->0"}));
    f.Grid_DblClickAt(p.SG3, 2, 2, false, 0);
    EXPECT_EQ(Row1(p.SG4, 3), (std::vector<std::string>{"->1", "->3", "->2"}));
    EXPECT_EQ(p.SG4.Cells(3, 3), "g1");
}

TEST_F(RearrangePageTest, PopupMenuCopyInsertDeleteAndPatterns) {
    TForm1 f(nullptr);
    TRearrangePage& p = Page(f);
    f.TheTabSheet = 3;
    p.POM_Rearrange_CopyAll.Click();
    EXPECT_EQ(Row1(p.SG4, 4), (std::vector<std::string>{"->1", "->2", "->3", "->0"}));
    p.ReAssignCol = 2;
    p.POM_Rearrange_InsertColumn.Click();
    EXPECT_EQ(Row1(p.SG4, 5), (std::vector<std::string>{"->1", "", "->2", "->3", "->0"}));
    EXPECT_EQ(p.SG4.Cells(2, 2), "");
    EXPECT_EQ(p.SG4.Cells(3, 2), "Gene");
    EXPECT_EQ(p.SG4.Cells(1000, 1), "->0");
    p.ReAssignCol = 1;
    p.POM_Rearrange_DeleteColumn.Click();
    EXPECT_EQ(Row1(p.SG4, 4), (std::vector<std::string>{"", "->2", "->3", "->0"}));
    EXPECT_EQ(p.SG4.Cells(1000, 1), "");
    p.POM_Rearrange_DeleteAll.Click();
    EXPECT_EQ(Row1(p.SG4, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(p.SG4.Cells(2, 101), "");

    // "Build Dictionary" from the selected output column on; columns behind keep theirs.
    p.POM_Rearrange_CopyAll.Click();
    p.ReAssignCol = 2;
    p.Rearrange_Edit_CustomDict.Text = "3,\t1";
    WORD enter = VK_RETURN;
    p.Rearrange_Edit_CustomDictKeyDown(nullptr, enter, 0);
    // the selected columns in increasing order
    EXPECT_EQ(Row1(p.SG4, 4), (std::vector<std::string>{"->1", "->1", "->3", ""}));
    p.Rearrange_Edit_CustomDict.Text = "7";  // a single number: nothing
    p.Rearrange_Button_BuildDictClick(nullptr);
    EXPECT_EQ(Row1(p.SG4, 3), (std::vector<std::string>{"->1", "->1", "->3"}));
    p.ReAssignCol = 0;
    p.Rearrange_Edit_CustomDict.Text = "byname:contains::ene id";
    p.Rearrange_Button_BuildDictClick(nullptr);
    EXPECT_EQ(Row1(p.SG4, 3), (std::vector<std::string>{"->2", "->1", "->3"}));
    // Leaving the box keeps the text at the top of its list, once.
    p.Rearrange_Edit_CustomDictExit(nullptr);
    p.Rearrange_Edit_CustomDictExit(nullptr);
    EXPECT_EQ(p.Rearrange_Edit_CustomDict.Items.Count(), 1);
    // "Paste"
    Clipboard().SetAsText("1\t\t2\r\n");
    p.Rearrange_Button_PasteClick(nullptr);
    EXPECT_EQ(p.Rearrange_Edit_CustomDict.Text, "1 2 ");
}

TEST_F(RearrangePageTest, DictionaryBetweenGridAndRecord) {
    TForm1 f(nullptr);
    TRearrangePage& p = Page(f);
    p.SG4.Cells(1, 1) = "->3";
    p.SG4.Cells(2, 1) = "->x";
    p.SG4.Cells(4, 1) = "->1";
    p.SG4.Cells(4000, 1) = "->2";  // beyond the grid's columns: kept and read
    p.CB_RearrangeReplace.Checked = true;
    p.Rearrange_BuildDict();
    EXPECT_EQ(p.Dictionary.Assign[1], 3);
    EXPECT_EQ(p.Dictionary.Assign[2], 0);
    EXPECT_EQ(p.Dictionary.Assign[4], 1);
    EXPECT_EQ(p.Dictionary.Assign[4000], 2);
    EXPECT_TRUE(p.Dictionary.Replace);
    Dict_Clear(p.Dictionary);
    p.Dictionary.Assign[2] = 2;
    p.Dictionary.Replace = false;
    p.Rearrange_PasteData();
    EXPECT_EQ(Row1(p.SG4, 4), (std::vector<std::string>{"->0", "->2", "->0", "->0"}));
    EXPECT_EQ(p.SG4.Cells(2, 3), "g1");
    EXPECT_EQ(p.SG4.Cells(4, 2), "");
    EXPECT_EQ(p.SG4.Cells(4000, 1), "->0");
    EXPECT_FALSE(p.CB_RearrangeReplace.Checked);
}

// "Load Dictionary" with a file that is missing or no dictionary keeps the
// grid and says so; Cancel says nothing.
TEST_F(RearrangePageTest, LoadDictionaryThatCannotBeReadKeepsTheGrid) {
    TForm1 f(nullptr);
    TRearrangePage& p = Page(f);
    p.SG4.Cells(1, 1) = "->3";
    WriteText(WorkFile("table.LW_SCF"), "a\tb\r\n");
    for (const std::string& name : {WorkFile("missing.LW_SCF"), WorkFile("table.LW_SCF")}) {
        ClearShownBoxes();
        f.CommandFailed = false;
        PushAnswer(TBoxAnswer::File(name));
        p.BBtn_LoadDict.Click();
        EXPECT_EQ(p.SG4.Cells(1, 1), "->3") << name;
        ASSERT_FALSE(ShownBoxes().empty()) << name;  // the open dialog, then the failure
        EXPECT_NE(ShownBoxes().back().Text.find(name), std::string::npos) << ShownBoxes().back().Text;
        EXPECT_NE(ShownBoxes().back().Text.find("the dictionary is unchanged"), std::string::npos);
        EXPECT_TRUE(f.CommandFailed);
    }
    ClearShownBoxes();
    f.CommandFailed = false;
    p.BBtn_LoadDict.Click();  // the dialog cancelled
    for (const auto& b : ShownBoxes()) EXPECT_EQ(b.Text.find("dictionary is unchanged"), std::string::npos);
    EXPECT_FALSE(f.CommandFailed);
    EXPECT_EQ(p.SG4.Cells(1, 1), "->3");
}

TEST_F(RearrangePageTest, FindAndFindAgain) {
    TForm1 f(nullptr);
    TRearrangePage& p = Page(f, "a\tGx\tb\r\ngx\tc\tgX\r\n");
    p.POM_Rearrange_CopyAll.Click();
    std::string answer = "GX";
    SetModalDriver("TInputDialog1", [&](TForm& form) {
        auto& d = dynamic_cast<TInputDialog1&>(form);
        EXPECT_EQ(d.Caption, "Find");
        EXPECT_EQ(d.Label1.Caption, "Enter search text");
        d.CB.Text = answer;
        d.Button_OK.Click();
        return mrNone;
    });
    // The source grid from row 1, row by row, each from column 1.
    p.Rearrange_BB_FindSource.Click();
    EXPECT_EQ(f.RearrangeTab.FindSText, "GX");
    EXPECT_EQ(std::make_pair(p.SG3.Col, p.SG3.Row), std::make_pair(2, 1));
    p.Rearrange_BB_FindAgainSource.Click();
    EXPECT_EQ(std::make_pair(p.SG3.Col, p.SG3.Row), std::make_pair(1, 2));
    p.Rearrange_BB_FindAgainSource.Click();
    EXPECT_EQ(std::make_pair(p.SG3.Col, p.SG3.Row), std::make_pair(3, 2));
    p.Rearrange_BB_FindAgainSource.Click();  // no further hit: stays
    EXPECT_EQ(std::make_pair(p.SG3.Col, p.SG3.Row), std::make_pair(3, 2));
    // The rearranged grid from row 2 (its own search text and position).
    answer = "gx";
    p.Rearrange_BB_FindRearranged.Click();
    EXPECT_EQ(std::make_pair(p.SG4.Col, p.SG4.Row), std::make_pair(2, 2));
    EXPECT_EQ(f.RearrangeTab.FindRRow, 2);
    // An empty text only beeps; Cancel changes nothing.
    answer = "";
    p.Rearrange_BB_FindRearranged.Click();
    EXPECT_EQ(std::make_pair(p.SG4.Col, p.SG4.Row), std::make_pair(2, 2));
    SetModalDriver("TInputDialog1", [](TForm& form) {
        dynamic_cast<TInputDialog1&>(form).Button_Cancel.Click();
        return mrNone;
    });
    p.Rearrange_BB_FindSource.Click();
    EXPECT_EQ(f.RearrangeTab.FindSText, "GX");
}

TEST_F(RearrangePageTest, RunWritesNewFilesOrReplacesSources) {
    TForm1 f(nullptr);
    TRearrangePage& p = Page(f, "x\ty\tz\r\nx\ty\r\n");
    WriteText(WorkFile("b.txt"), "1\t2\t3\n");
    f.List_Files.Items.Add(WorkFile("b.txt"));
    p.SG4.Cells(1, 1) = "->3";
    p.SG4.Cells(2, 1) = "->1";
    p.Button_SortColumns.Click();
    EXPECT_EQ(ReadText(WorkFile("src.txt_new")), "z\tx\r\nx");
    EXPECT_EQ(ReadText(WorkFile("b.txt_new")), "3\t1");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Done.");
    EXPECT_EQ(ShownBoxes()[0].Caption, "Fenn marker");
    EXPECT_NE(f.Memo1.Lines.Text().find(WorkFile("b.txt") + "; Elapsed time="), std::string::npos);
    EXPECT_NE(f.Memo1.Lines.Text().find("s\r\n"), std::string::npos);
    // Replace source files
    p.CB_RearrangeReplace.Checked = true;
    std::filesystem::remove(WorkFile("b.txt_new"));
    p.Button_SortColumns.Click();
    EXPECT_EQ(ReadText(WorkFile("b.txt")), "3\t1");
    EXPECT_FALSE(FileExists(WorkFile("b.txt_new")));
    EXPECT_FALSE(f.CommandFailed);
    // No files selected
    ClearShownBoxes();
    f.List_Files.Items.Clear();
    p.Button_SortColumns.Click();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "No files selected");
    EXPECT_EQ(f.PageControl1.ActivePage(), &f.TabSheet1);
}

TEST_F(RearrangePageTest, AbortKeepsTheSourceAndEndsTheRun) {
    TForm1 f(nullptr);
    std::string body;
    for (int i = 0; i < 300; ++i) body += "a\tb\r\n";
    TRearrangePage& p = Page(f, body);
    WriteText(WorkFile("b.txt"), "1\t2\n");
    f.List_Files.Items.Add(WorkFile("b.txt"));
    p.SG4.Cells(1, 1) = "->2";
    p.CB_RearrangeReplace.Checked = true;
    // An Esc while idle is forgotten when the run starts: no question.
    RequestAbort();
    p.Button_SortColumns.Click();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Done.");
    ClearShownBoxes();
    WriteText(WorkFile("src.txt"), body);
    WriteText(WorkFile("b.txt"), "1\t2\n");
    // An Esc during the run (at its first message pump) asks, and Yes stops it.
    PostCallback([] { RequestAbort(); });
    PushAnswer(IDYES);  // "Do you really want to abort operation??"
    p.Button_SortColumns.Click();
    EXPECT_FALSE(AbortRequested());
    EXPECT_EQ(ReadText(WorkFile("src.txt")), body);
    EXPECT_EQ(ReadText(WorkFile("b.txt")), "1\t2\n");  // the run stopped before it
    ASSERT_EQ(ShownBoxes().size(), 1u);                // the question; no "Done."
    EXPECT_EQ(ShownBoxes()[0].Text, "Do you really want to abort operation??");
    EXPECT_TRUE(f.CommandFailed);
    // Answering No goes on.
    ClearShownBoxes();
    PostCallback([] { RequestAbort(); });
    PushAnswer(IDNO);
    EXPECT_TRUE(p.Rearrange_Columns());
    EXPECT_EQ(ReadText(WorkFile("b.txt")), "2");
}

TEST_F(RearrangePageTest, PatternsSurviveInTheSettingsStore) {
    {
        TForm1 f(nullptr);
        f.FormShow(&f);
        for (int i = 0; i < 12; ++i) f.RearrangePage->Rearrange_Edit_CustomDict.Items.Add("p" + std::to_string(i));
        TCloseAction a = caHide;
        f.FormClose(&f, a);
    }
    TForm1 g(nullptr);
    g.FormShow(&g);
    const TStringList& items = g.RearrangePage->Rearrange_Edit_CustomDict.Items;
    ASSERT_EQ(items.Count(), 10);
    EXPECT_EQ(items[0], "p0");
    EXPECT_EQ(items[9], "p9");
}

}  // namespace
}  // namespace lw
