// The Column CPU page: its operator list and grid, presets, the run from
// "Go !" and from the script commands, and the store's life with the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/batch/ColCPUPage.h"
#include "pages/batch/ScriptPage.h"
#include "services/Progress.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"

namespace {

using namespace lw;

class ColCPUPageTest : public lwtest::MainFormTest {
protected:
    TColCPUPage& Page() { return *form_->ColCPUPage; }
    bool Script(const std::string& line) { return form_->ScriptPage->ProcessScriptCommand(line, false); }
};

TEST_F(ColCPUPageTest, ShowAddPresetsAndBuild) {
    form_->ShowPage(form_->TabSheet11);
    EXPECT_EQ(form_->TheTabSheet, 11);
    ASSERT_EQ(Page().ColCPU_List_Operator.Items.Count(), 10);
    EXPECT_EQ(Page().SG18.Cells(3, 0), "Col1");
    EXPECT_EQ(Page().SG18.Cells(20, 0), "P6");

    // No operator selected: a box, the grid unchanged.
    Page().Col_CPU_AddClick(nullptr);
    EXPECT_TRUE(BoxShown("Brindlecore - Fennmarker", "No operation selected"));
    EXPECT_EQ(Page().SG18.Cells(1, 1), "");

    Page().ColCPU_List_Operator.ItemIndex = 5;  // "Normalisation"
    Page().ColCPU_List_OperatorClick(nullptr);
    EXPECT_EQ(Page().Col(1).Text, "17");
    EXPECT_EQ(Page().Par(1).Text, "LL-L");
    EXPECT_EQ(Page().Par(6).Text, "cont cy3 cy5 h2o empty");
    // The main window's key preview: keypad plus (107) or "+" (43) adds the
    // line on this page, and nowhere else.
    form_->KeyDown(107);
    Page().ColCPU_List_Operator.ItemIndex = 1;
    form_->ShowPage(form_->TabSheet1);
    form_->KeyDown(43);
    EXPECT_EQ(Page().SG18.Cells(1, 2), "");
    form_->ShowPage(form_->TabSheet11);
    Page().ColCPU_List_Operator.ItemIndex = 1;
    form_->KeyDown(43);
    Page().ColCPU_BuildFilter();
    EXPECT_EQ(Page().ColCPU.FilterNumber, 2);
    EXPECT_EQ(Page().ColCPU.Line[1].Operator, "Normalisation");
    EXPECT_EQ(Page().ColCPU.Line[1].Int2, 0);  // "new"
    EXPECT_EQ(Page().ColCPU.Line[2].Col1, "17");
    EXPECT_NE(TColCPUPage::OperatorHelp("Mean normalisation,Col1=Source").find("HotKeys:"), std::string::npos);
    EXPECT_EQ(TColCPUPage::OperatorHelp("Inter experiment homgenity"), "");
}

// The script commands fill line 1 and run the page; results go next to the
// sources with "_ccp".
TEST_F(ColCPUPageTest, ScriptCommandsReachThePage) {
    const std::string a = AddFile(*form_, "a.txt", "v\n1\n3\n");
    const std::string b = AddFile(*form_, "b.txt", "v\n10\n20\n");
    EXPECT_TRUE(Script("columncpu.target=1"));
    EXPECT_TRUE(Script("columncpu.operation=Mean centering (Col1=Source)"));
    Page().SG18.Cells(3, 1) = "1";
    EXPECT_TRUE(Script("columncpu.execute"));
    EXPECT_EQ(ReadText(a + "_ccp"), "v\r\n    -1.000\r\n     1.000\r\n");
    EXPECT_EQ(ReadText(b + "_ccp"), "v\r\n    -5.000\r\n     5.000\r\n");
    EXPECT_FALSE(form_->CommandFailed);
}

// An empty first line stops the run on the Files page; a failed run fails
// its script line.
TEST_F(ColCPUPageTest, EmptyFirstLineAndFailedRun) {
    form_->ShowPage(form_->TabSheet11);
    Page().ColCPU_GOClick(nullptr);
    EXPECT_EQ(form_->PageControl1.ActivePage(), &form_->TabSheet1);
    EXPECT_FALSE(Page().LastRun);

    form_->CommandFailed = false;
    form_->List_Files.Items.Add(WorkFile("missing.txt"));
    EXPECT_TRUE(Script("columncpu.target=1"));
    EXPECT_TRUE(Script("columncpu.operation=Mean centering"));
    EXPECT_FALSE(Script("columncpu.execute"));
    EXPECT_EQ(Page().LastRun, tStatusCode::ReadError);
}

// A key file that cannot be read fails the run and its script line; no
// result is written for the file.
// The two-channel normalisation shows the progress window while it runs.
TEST_F(ColCPUPageTest, NormalisationShowsTheProgressWindow) {
    std::string table = "id\tR\tG\n";
    for (int i = 1; i <= 30; ++i)
        table += "s" + std::to_string(i) + "\t" + std::to_string(2 * i) + "\t" + std::to_string(i) + "\n";
    const std::string a = AddFile(*form_, "chip.txt", table);
    TStringGrid& g = Page().SG18;
    g.Cells(1, 1) = "new";
    g.Cells(2, 1) = "Normalisation";
    g.Cells(3, 1) = "2";
    g.Cells(4, 1) = "3";
    g.Cells(15, 1) = "LL-M";
    const int windows = tNormProgressWindow::OpenedInAll();
    EXPECT_TRUE(Script("columncpu.execute"));
    EXPECT_EQ(tNormProgressWindow::OpenedInAll(), windows + 1);
    EXPECT_TRUE(FileExists(a + "_ccp"));
}

TEST_F(ColCPUPageTest, UnreadableKeyFileFailsTheRun) {
    const std::string a = AddFile(*form_, "chip.txt", "id\tR\tG\nx\t2\t1\n");
    TStringGrid& g = Page().SG18;
    g.Cells(1, 1) = "new";
    g.Cells(2, 1) = "Normalisation";
    g.Cells(3, 1) = "2";
    g.Cells(4, 1) = "3";
    g.Cells(15, 1) = "LL-M";
    g.Cells(20, 1) = "file=" + WorkFile("nokeys.txt");
    EXPECT_FALSE(Script("columncpu.execute"));
    EXPECT_TRUE(form_->CommandFailed);
    EXPECT_FALSE(FileExists(a + "_ccp"));
}

}  // namespace
