// The SimChip page's defaults, runs and dump, and the Log page's developer
// console.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pages/batch/DevConsolePage.h"
#include "pages/batch/SimChipPage.h"
#include "engines/batch/DevConsole.h"
#include "services/BusyCalc.h"
#include "table/FieldSplit.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"

namespace {

using namespace lw;

class SimChipConsoleTest : public lwtest::MainFormTest {
protected:
    TSimChipPage& Page() { return *form_->SimChipPage; }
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
    // The threads hand the windows to this thread, whose message loop shows them.
    for (int i = 0; i < 500 && (tMyThread::Running() > 0 || busy() < shown + 2); ++i) {
        SleepMs(10);
        ProcessMessages();
    }
    EXPECT_EQ(busy(), shown + 2);
    EXPECT_EQ(tMyThread::Running(), 0);
    EXPECT_FALSE(DevConsole_TestFolder().empty());
    EXPECT_NE(DevConsole_TestFolder().find("ledgerwick-console-"), std::string::npos);
}

// A console thread runs beside this one: its owner gets message 1032 with a
// thread identifier other than this thread's once the loop takes up its end.
TEST_F(SimChipConsoleTest, ConsoleThreadPostsItsEnd) {
    struct TOwner : TForm {
        using TForm::TForm;
        std::vector<WPARAM> Ended;
        LRESULT WndProc(unsigned msg, WPARAM w, LPARAM l) override {
            if (msg == DevConsoleThreadEnded) Ended.push_back(w);
            return TForm::WndProc(msg, w, l);
        }
    };
    TOwner owner(nullptr);
    tMyThread::Start(owner, 0);
    tMyThread::Start(owner, 0);
    EXPECT_TRUE(owner.Ended.empty());  // posted, not sent
    for (int i = 0; i < 500 && owner.Ended.size() < 2; ++i) {
        SleepMs(10);
        ProcessMessages();
    }
    ASSERT_EQ(owner.Ended.size(), 2u);
    EXPECT_NE(owner.Ended[0], owner.Ended[1]);
    EXPECT_NE(owner.Ended[0], static_cast<WPARAM>(::getpid()));
    EXPECT_EQ(tMyThread::Running(), 0);
}

// "anova" and "sam" analyse the console's test table in the console's own
// folder; the F ratios, p-values and t statistics match R's.
TEST_F(SimChipConsoleTest, ConsoleAnovaAndSam) {
    TMemo& m = form_->Memo1;
    m.Clear();
    m.Lines.Add("Log");
    m.Lines.Add("anova");
    m.KeyDown(13);
    const std::string folder = DevConsole_TestFolder();
    const tDevConsoleFiles files = DevConsole_Files(folder);
    EXPECT_EQ(files.Output.rfind(folder + "/", 0), 0u);
    EXPECT_TRUE(FileExists(files.Table + "_ANOVA_In"));
    EXPECT_TRUE(FileExists(files.Table + "_ANOVA_Out"));
    TStringList out;
    ASSERT_TRUE(out.LoadFromFile(files.Output));
    ASSERT_EQ(out.Count(), 13);
    std::vector<std::string> f;
    SplitLine(out[0], "\t", f);
    ASSERT_GT(f.size(), 19u);
    EXPECT_EQ(f[16], "F-Ratio");
    EXPECT_EQ(f[19], "p-Distribution");
    // Data line r, groups of columns 3..10, 11..20, 21..30 and 31..40 without 33.
    // R: grp <- function(c) ifelse(c<=10,1,ifelse(c<=20,2,ifelse(c<=30,3,4)));
    //    cols <- c(3:32,34:40); v <- (7*r + 3*cols) %% 10 + (if (r<=4) grp(cols)*r else 0)
    //    summary(aov(v ~ factor(grp(cols))))
    struct Case {
        int r;
        double F, p;
    };
    for (const Case& c :
         {Case{1, 0.897828, 4.526566e-01}, Case{4, 21.930948, 5.385274e-08}, Case{12, 0.015335, 9.973566e-01}}) {
        SplitLine(out[c.r], "\t", f);
        ASSERT_GT(f.size(), 19u);
        EXPECT_NEAR(std::atof(f[16].c_str()), c.F, 0.005) << c.r;
        EXPECT_EQ(std::atoi(f[17].c_str()), 3);
        EXPECT_EQ(std::atoi(f[18].c_str()), 33);
        EXPECT_NEAR(std::atof(f[19].c_str()), c.p, c.p * 0.006) << c.r;
    }

    m.Lines.Add("sam");
    m.KeyDown(13);
    EXPECT_FALSE(form_->CommandFailed);
    EXPECT_NE(m.Lines.IndexOf("3. Calculating experimental statistics ..."), -1);
    // The pooled two-group t statistic of groups 1 and 2.
    // R: t.test(v[grp(cols)==1], v[grp(cols)==2], var.equal=TRUE)$statistic
    tSamResult res;
    ASSERT_TRUE(DevConsole_Sam(folder, *form_, {}, &res));
    ASSERT_EQ(res.D0.size(), 12u);
    EXPECT_NEAR(res.D0[0], -0.179461, 1e-4);
    EXPECT_NEAR(res.D0[3], -2.405850, 1e-4);
    EXPECT_NEAR(res.D0[4], 0.0, 1e-4);
    EXPECT_NEAR(res.D0[11], 0.179461, 1e-4);
}

// A close of the main window during the console's "anova" (arriving through
// the events the run lets through) stops it as Esc does: nothing is
// written, no temporary is left, and the window closes once the run has
// ended.
TEST_F(SimChipConsoleTest, AClosingDuringTheConsolesAnovaStopsItAndClosesOnceItHasEnded) {
    const std::string folder = DevConsole_TestFolder();
    const tDevConsoleFiles files = DevConsole_Files(folder);
    for (const std::string& f : {files.Output, files.Table + "_ANOVA_In", files.Table + "_ANOVA_Out"}) DeleteFile(f);
    SetAbortHandler([] { RequestAbort(); });  // as the program's start sets it
    form_->Show();
    bool closed = false;
    const TCloseEvent formClose = form_->OnClose;
    form_->OnClose = [&](TObject* s, TCloseAction& a) {
        closed = true;
        formClose(s, a);
    };
    TMemo& m = form_->Memo1;
    m.Clear();
    m.Lines.Add("Log");
    m.Lines.Add("anova");
    PostCallback([&] {
        form_->Close();
        EXPECT_TRUE(form_->CloseDeferred());
        EXPECT_FALSE(closed);
    });
    {
        const THandlerScope typed(form_.get());  // the key typed in the main window
        m.KeyDown(13);
    }
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form_->Visible());
    EXPECT_NE(m.Lines.Text().find("ANOVA aborted."), std::string::npos) << m.Lines.Text();
    for (const std::string& f : {files.Output, files.Table + "_ANOVA_In", files.Table + "_ANOVA_Out"})
        EXPECT_FALSE(FileExists(f)) << f;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
    ProcessMessages();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form_->Visible());
    SetAbortHandler(nullptr);
    ResetAbortForTest();
}

// "sltest" is a run that polls while it makes its million lines and while
// it writes them: a close at its first poll ends it with the test file as
// it was and no temporary left.
TEST_F(SimChipConsoleTest, AStopDuringTheConsolesSltestWritesNothing) {
    const std::string folder = DevConsole_TestFolder();
    const std::string file = folder + "/sltest.txt";
    WriteText(file, "the earlier list\r\n");
    TMemo& m = form_->Memo1;
    m.Clear();
    m.Lines.Add("Log");
    m.Lines.Add("sltest");
    PostCallback([] { RequestFinalAbort(); });  // as a close or a signal does
    m.KeyDown(13);
    EXPECT_EQ(ReadText(file), "the earlier list\r\n");
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
    EXPECT_NE(m.Lines.Text().find("Console sltest stopped."), std::string::npos) << m.Lines.Text();
    ResetAbortForTest();
}

}  // namespace
