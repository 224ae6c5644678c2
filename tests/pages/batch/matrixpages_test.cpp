// The Build Matrix, Splice files and Generic Functions pages in the main
// window: their buttons, their settings files and the script commands that
// reach the Build Matrix page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "pages/app/RearrangePage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/GenFunPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "pages/batch/SplicePage.h"
#include "engines/batch/Splice.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"

namespace {

using namespace lw;

class BatchPagesTest : public lwtest::MainFormTest {
protected:
    BatchPagesTest() : MainFormTest(true) {}
    TBuildMatrixPage& Matrix() { return *form_->BuildMatrixPage; }
    TSplicePage& Splice() { return *form_->SplicePage; }
    TGenFunPage& GenFun() { return *form_->GenFunPage; }
    bool Run(const std::string& line, bool debug = false) { return form_->ScriptPage->ProcessScriptCommand(line, debug); }
    void AddTables() {
        AddFile(Form(), "a.txt", "ID\tX\tY\r\ng1\t1\t2\r\ng2\t3\t4\r\n");
        AddFile(Form(), "b.txt", "ID\tX\tY\r\ng1\t5\t6\r\ng2\t7\t8\r\n");
    }
};

TEST_F(BatchPagesTest, ScriptBuildsTheMatrixAndItsTargetHoldsForTheRunOnly) {
    AddTables();
    TScriptPage& script = *Form().ScriptPage;
    const std::string target = WorkFile("script_matrix.txt");
    const std::vector<std::string> lines = {"expressionmatrix.format=stanford", "expressionmatrix.reporteridcolumn=1",
                                            "expressionmatrix.datacolumn1=3", "expressionmatrix.targetfile=" + target,
                                            "expressionmatrix.execute"};
    for (std::size_t i = 0; i < lines.size(); ++i) script.SG13.Cells(1, static_cast<int>(i) + 1) = lines[i];
    script.BitBtn_Script_RunClick(nullptr);
    EXPECT_FALSE(Form().CommandFailed);
    EXPECT_EQ(ReadText(target), "UNIQID\tNAME\tGWEIGHT\tGORDER\ta\tb\r\nEWEIGHT\t\t\t\t1\t1\r\n"
                                "g1\tg1\t1\t1\t2\t6\r\ng2\tg2\t1\t2\t4\t8");
    // The page shows what the script set.
    EXPECT_EQ(Matrix().List_Matrix_OutFormats.ItemIndex, 1);
    EXPECT_EQ(Matrix().SG12.Cells(2, 1), "->3");
    // The script's "execute" shows no box; a later build from the page goes
    // to the default name, not to the script's target.
    EXPECT_TRUE(Form().Matrix_TargetFile.empty());
    EXPECT_TRUE(lw::ShownBoxes().empty());
    Matrix().Button_Matrix_Go.Click();
    EXPECT_TRUE(FileExists(WorkFile("a_ExpMat.txt")));
    EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
}

TEST_F(BatchPagesTest, LoggingModeEchoesWhatTheTableSays) {
    tDict& dict = Matrix().Matrix_Dictionary;
    EXPECT_TRUE(Run("expressionmatrix.reporteridcolumn=3", true));
    EXPECT_EQ(dict.Assign[1], 0);
    EXPECT_TRUE(Run("expressionmatrix.format=stanford", true));  // set, echo in place of the paste
    EXPECT_EQ(dict.FileFormat, 2);
    EXPECT_EQ(Matrix().List_Matrix_OutFormats.ItemIndex, -1);
    EXPECT_TRUE(Run("expressionmatrix.execute", true));
    EXPECT_EQ(Form().ServerPage->Memo_Server.Lines.Lines(),
              (std::vector<std::string>{"expressionmatrix.reporteridcolumn=3", "expressionmatrix.format=stanford",
                                        "expressionmatrix.execute"}));
}

TEST_F(BatchPagesTest, MatrixGoReportsFailuresAndShowsDoneOnlyOnSuccess) {
    Matrix().Button_Matrix_Go.Click();
    EXPECT_TRUE(BoxShown("Fenn Marker", "No files selected"));
    AddTables();
    lw::ClearShownBoxes();
    Matrix().Button_Matrix_Go.Click();
    EXPECT_TRUE(BoxShown("Fenn Marker", "No Outformat selected"));

    // An output that cannot be created: reported, no "Done.".
    lw::ClearShownBoxes();
    Form().Matrix_TargetFile = WorkFile("no/such/folder/m.txt");
    Matrix().List_Matrix_OutFormats.ItemIndex = 0;
    Matrix().Button_Matrix_Go.Click();
    EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
    EXPECT_TRUE(Form().CommandFailed);
    Form().Matrix_TargetFile.clear();

    // Subtract from the clicked column; transpose.
    lw::ClearShownBoxes();
    Matrix().List_Matrix_OutFormats.ItemIndex = 3;
    Matrix().Button_Matrix_Go.Click();  // no column clicked: a bad parameter
    EXPECT_FALSE(BoxShown("Ledgerwick", "Done."));
    Form().ShowPage(Form().TabSheet8);
    Matrix().SG11.SelectCell(2, 1);
    EXPECT_EQ(Matrix().MAtrix_Column, 2);
    Matrix().Button_Matrix_Go.Click();
    EXPECT_TRUE(BoxShown("Ledgerwick", "Done."));
    EXPECT_EQ(ReadText(WorkFile("a.txt_msub")), "ID\tX\tY\r\ng1\t-4.000\t-4.000\r\ng2\t-4.000\t-4.000\r\n");
    Matrix().List_Matrix_OutFormats.ItemIndex = 2;
    Matrix().Button_Matrix_Go.Click();
    EXPECT_EQ(ReadText(WorkFile("b.txt_tpm")), "ID\tg1\tg2\t\r\nX\t5\t7\t\r\nY\t6\t8\t\r\n");
}

// An Esc during a build asks whether to stop: No goes on to the end and
// leaves no abort behind for a later run; Yes says on the Log page and in
// the status that the matrix holds the files read before only (issue 57).
TEST_F(BatchPagesTest, TheMatrixAbortQuestionGoesOnOrSaysTheBuildWasStopped) {
    AddTables();
    for (const std::string line : {"expressionmatrix.format=stanford", "expressionmatrix.reporteridcolumn=1",
                                   "expressionmatrix.datacolumn1=3"})
        ASSERT_TRUE(Run(line)) << line;
    const std::string out = WorkFile("a_ExpMat.txt");
    const std::string question = "Do you really want to abort operation ?";
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        lw::ClearShownBoxes();
        Form().CommandFailed = false;
        lw::PushAnswer(answer);
        // The Esc arrives while the first file is read.
        PostCallback([] { RequestAbort(); });
        Matrix().Button_Matrix_Go.Click();
        int asked = 0;
        for (const auto& b : lw::ShownBoxes()) asked += b.Text == question;
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(AbortRequested());
        const std::string status = Form().StatusBar1.Panels[4].Text;
        if (answer == IDNO) {
            EXPECT_EQ(ReadText(out), "UNIQID\tNAME\tGWEIGHT\tGORDER\ta\tb\r\nEWEIGHT\t\t\t\t1\t1\r\n"
                                     "g1\tg1\t1\t1\t2\t6\r\ng2\tg2\t1\t2\t4\t8");
            EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
            EXPECT_FALSE(Form().CommandFailed);
        } else {
            const std::string said = "Build Matrix stopped by the user: \"" + out + "\" holds the first 1 of 2 files only.";
            EXPECT_EQ(status, said);
            const std::vector<std::string> log = Form().Memo1.Lines.Lines();
            EXPECT_NE(std::find(log.begin(), log.end(), said), log.end());
            EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
            EXPECT_TRUE(Form().CommandFailed);
        }
    }
}

TEST_F(BatchPagesTest, MatrixDictionaryFromTheGridsAndBack) {
    AddTables();
    Form().ShowPage(Form().TabSheet8);
    Matrix().SG11.SelectCell(3, 1);
    Matrix().SG12.SelectCell(1, 1);
    EXPECT_EQ(Matrix().SG12.Cells(1, 1), "->3");
    EXPECT_EQ(Matrix().SG12.Cells(1, 2), "Y");
    Matrix().List_Matrix_OutFormats.ItemIndex = 0;
    Matrix().Matrix_BuildDict();
    EXPECT_EQ(Matrix().Matrix_Dictionary.Assign[1], 3);
    EXPECT_EQ(Matrix().Matrix_Dictionary.FileFormat, 1);
    lw::PushAnswer(lw::TBoxAnswer::File(WorkFile("dict.txt")));
    Matrix().BB_MatrixSave.Click();
    EXPECT_TRUE(FileExists(WorkFile("dict.LW_EMF")));
    // The assigned column is grey, the header marked "->" red, other cells white.
    EXPECT_EQ(Matrix().SG11CellStyle(3, 2, 0).Background, MatrixAssignedColor);
    EXPECT_EQ(Matrix().SG11CellStyle(3, 0, gdFixed).Background, MatrixMarkedHeaderColor);
    EXPECT_EQ(Matrix().SG11CellStyle(2, 0, gdFixed).Background, MatrixButtonFaceColor);
    EXPECT_EQ(Matrix().SG11CellStyle(2, 2, 0).Background, 0x00FFFFFFu);
    EXPECT_EQ(Matrix().SG11CellStyle(2, 2, gdFocused).Text, 0x00FFFFFFu);
    // The column-dictionary popup of Rearrange columns reaches these grids.
    ASSERT_TRUE(Form().RearrangePage->MatrixGrids);
    EXPECT_EQ(Form().RearrangePage->MatrixGrids().second, &Matrix().SG12);
}

TEST_F(BatchPagesTest, SpliceRunsFromItsGridAndKeepsItsOwnSettingsFile) {
    AddFile(Form(), "A.txt", "K\r\n1\r\n3\r\n5\r\n");
    AddFile(Form(), "B.txt", "K\r\n1\r\n5\r\n");
    TSplicePage& p = Splice();
    Form().ShowPage(Form().SliceFiles);
    ASSERT_EQ(p.SliceFile_List_Operations.Items.Count(), 13);
    p.Slice_BBtn_ADD.Click();
    EXPECT_TRUE(BoxShown("Brindlecore - Fennmarker", "No operation selected"));
    p.SliceFile_List_Operations.ItemIndex = p.SliceFile_List_Operations.Items.IndexOf("Combine: File1 AND Other");
    p.Slice_BBtn_ADD.Click();
    EXPECT_EQ(p.SG16.Cells(1, 1), "Combine: File1 AND Other");

    // Save and load go to the page's own file, not to the Compute page's.
    lw::PushAnswer(lw::TBoxAnswer::File(WorkFile("ops.txt")));
    p.BB_SliceSave.Click();
    EXPECT_TRUE(FileExists(WorkFile("ops.LW_SPF")));
    EXPECT_FALSE(FileExists(WorkFile("ops.LW_CPF")));
    p.Slice_BBtn_ClearClick(nullptr);
    lw::PushAnswer(lw::TBoxAnswer::File(WorkFile("ops.LW_SPF")));
    p.BB_SliceLoad.Click();
    EXPECT_EQ(p.SG16.Cells(1, 1), "Combine: File1 AND Other");

    lw::ClearShownBoxes();
    p.Slice_Button_Go.Click();
    EXPECT_TRUE(BoxShown("Fenn marker", "Done."));
    EXPECT_EQ(ReadText(WorkFile("A.txt_comb")), "K\r\n1\r\n5\r\n");
    EXPECT_EQ(lw::Clipboard().AsText(), "1\r\n5\r\n");

    // A bad parameter is reported, with no "Done.".
    p.Slice_BBtn_ClearClick(nullptr);
    p.SliceFile_List_Operations.ItemIndex = p.SliceFile_List_Operations.Items.IndexOf("Split rows");
    p.Slice_Edit_P1.Text = "0";
    p.Slice_BBtn_ADD.Click();
    lw::ClearShownBoxes();
    p.Slice_Button_Go.Click();
    EXPECT_FALSE(BoxShown("Fenn marker", "Done."));
    EXPECT_TRUE(Form().CommandFailed);
}

TEST_F(BatchPagesTest, GenericFunctionsExpandAndSayWhatIsNotAvailable) {
    TGenFunPage& p = GenFun();
    ASSERT_EQ(p.GenFun_List_Operation.Items.Count(), 4);
    AddFile(Form(), "m.txt", "ID\tList\r\nid\ta;b\r\n");
    p.GenFun_List_Operation.ItemIndex = 3;
    p.GenFun_Edit_Par1.Text = "2";
    p.GenFun_Button_GO.Click();  // an empty divider
    EXPECT_TRUE(Form().CommandFailed);
    EXPECT_FALSE(FileExists(WorkFile("m.txt_gf")));
    p.GenFun_Edit_Par2.Text = ";";
    p.GenFun_Button_GO.Click();
    EXPECT_TRUE(BoxShown("Ledgerwick", "Done"));
    // The heading moves with its columns: "List" over the parts (issue 57).
    EXPECT_EQ(ReadText(WorkFile("m.txt_gf")), "List\tID\r\na\tid\r\nb\tid\r\n");
    for (int item = 1; item < 3; ++item) {
        lw::ClearShownBoxes();
        p.GenFun_List_Operation.ItemIndex = item;
        p.GenFun_Button_GO.Click();
        ASSERT_EQ(lw::ShownBoxes().size(), 1u);
        EXPECT_NE(lw::ShownBoxes()[0].Text.find("is not available"), std::string::npos);
    }
    // "Exchange column": the reference file chosen with "...", its column 2
    // into column 1 of the selected file.
    const std::string ref = WorkFile("ref.txt");
    WriteText(ref, "R\tNew\r\nr\tq\r\n");
    p.GenFun_List_Operation.ItemIndex = 0;
    lw::PushAnswer(lw::TBoxAnswer::File(ref));
    p.GenFun_Button_Browse1.Click();
    EXPECT_EQ(p.GenFun_Edit_File1.Text, ref);
    p.GenFun_Edit_Par1.Text = "2";
    p.GenFun_Edit_Par2.Text = "1";
    lw::ClearShownBoxes();
    p.GenFun_Button_GO.Click();
    EXPECT_TRUE(BoxShown("Ledgerwick", "Done"));
    EXPECT_EQ(ReadText(WorkFile("m.txt_GFUN")), "New\tList\r\nq\ta;b\r\n");
}

}  // namespace
