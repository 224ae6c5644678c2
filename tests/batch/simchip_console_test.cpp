// The SimChip page's defaults, runs and dump, and the Log page's developer
// console.
#include <gtest/gtest.h>

#include <string>

#include "batch/DevConsolePage.h"
#include "batch/SimChipPage.h"
#include "services/BusyCalc.h"
#include "tests/app/MainWindowFixture.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"

namespace {

using namespace lw;

class SimChipConsoleTest : public lwtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form_ = std::make_unique<TForm1>(nullptr);
        form_->Interactive = false;
    }
    void TearDown() override {
        form_.reset();
        MainWindowTest::TearDown();
    }
    TSimChipPage& Page() { return *form_->SimChipPage; }
    std::unique_ptr<TForm1> form_;
};

// Showing the page resets the set-up each time; "Go !" reports its box.
TEST_F(SimChipConsoleTest, DefaultsAndGauss) {
    Page().Edit_SimChip_Replicates.Text = "7";
    form_->ShowPage(form_->SimChip);
    EXPECT_EQ(Page().Edit_SimChip_Replicates.Text, "4");
    EXPECT_EQ(Page().Edit_SimChip_Lines.Text, "25000");
    EXPECT_EQ(Page().Edit_SimChip_SDev.Text, "0.357098725");
    EXPECT_EQ(Page().Edit_SimChip_RepSDev.Text, "0.73651589");
    EXPECT_EQ(Page().Edit_SimChip_Mean.Text, "0");
    EXPECT_FALSE(Page().Edit_SimChip_BaseName.Text.empty());
    Page().Edit_SimChip_Lines.Text = "1000";
    ClearShownBoxes();
    Page().Button_SimChip_Go.Click();
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Caption, "SimChip");
    EXPECT_EQ(ShownBoxes().back().Text.rfind("Cycles = 1\nAv-Filtered : 0\nSDev = ", 0), 0u);
    // A set-up beyond the record is refused.
    Page().Edit_SimChip_Replicates.Text = "12";
    Page().Button_SimChip_Go.Click();
    EXPECT_EQ(Page().LastRun.Code, tStatusCode::BadInput);
}

// The dump writes name.txt; an existing other file is replaced only on Yes.
TEST_F(SimChipConsoleTest, DumpAsksBeforeReplacingTheForcedTxt) {
    form_->ShowPage(form_->SimChip);
    Page().Edit_SimChip_Lines.Text = "3";
    Page().Button_SimChip_Go.Click();
    const std::string keep = WorkFile("sim.txt");
    lwtest::TempDir::Write(keep, "keep");
    PushAnswer(TBoxAnswer::File(WorkFile("sim.dat")));
    PushAnswer(mrNo);
    Page().Button_SimChip_Dump.Click();
    EXPECT_EQ(Page().LastRun.Code, tStatusCode::Cancelled);
    EXPECT_EQ(lwtest::TempDir::Read(keep), "keep");
    PushAnswer(TBoxAnswer::File(WorkFile("sim.dat")));
    PushAnswer(mrYes);
    Page().Button_SimChip_Dump.Click();
    ASSERT_TRUE(Page().LastRun);
    const std::string dump = lwtest::TempDir::Read(keep);
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3);
    // A failed dump is reported.
    PushAnswer(TBoxAnswer::File(WorkFile("no/such/folder/x.txt")));
    Page().Button_SimChip_Dump.Click();
    EXPECT_EQ(Page().LastRun.Code, tStatusCode::WriteError);
    EXPECT_TRUE(form_->CommandFailed);
}

// "perm" prints 62 lines after its echo; a command as the only line, an
// unknown or a capitalised one does nothing; "bcalc" twice opens two busy
// windows; "class" shows its box.
TEST_F(SimChipConsoleTest, ConsoleCommands) {
    TMemo& m = form_->Memo1;
    auto type = [&](const std::string& c) {
        m.Lines.Add(c);
        m.KeyDown(13);
    };
    m.Clear();
    type("perm");
    EXPECT_EQ(m.Lines.Count(), 1);  // the only line: ignored
    type("perm");
    ASSERT_EQ(m.Lines.Count(), 2 + 1 + 62);
    EXPECT_EQ(m.Lines[2], "echo> perm");
    EXPECT_EQ(m.Lines[3], "1: 5");
    EXPECT_EQ(m.Lines[64], "62: 6,7,8,9,10");
    const int before = m.Lines.Count();
    type("Class");
    EXPECT_EQ(m.Lines.Count(), before + 2);
    ClearShownBoxes();
    type("class");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "No longer available !!");
    auto busy = [] {
        int n = 0;
        for (TForm* f : AllWindows()) n += dynamic_cast<TfBusyCalc*>(f) != nullptr && f->Visible();
        return n;
    };
    const int shown = busy();
    type("bcalc");
    type("bcalc");
    EXPECT_EQ(busy(), shown + 2);
    EXPECT_FALSE(DevConsole_TestFolder().empty());
    EXPECT_NE(DevConsole_TestFolder().find("ledgerwick-console-"), std::string::npos);
}

}  // namespace
