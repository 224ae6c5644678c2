// The progress window, the file-list dialog and the busy bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "services/FileList.h"
#include "services/Progress.h"
#include "services/dBusyBar.h"

namespace lw {
namespace {

// Resets the application before and after each test, so windows don't carry over; the file-list
// fixture inherits this.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Application.ResetForTest(); }
    void TearDown() override { Application.ResetForTest(); }
};

TEST_F(WindowTest, ProgressWindow) {
    TfProgBar p;
    EXPECT_EQ(p.Title, "Progress");
    EXPECT_EQ(p.Stop, 100);
    EXPECT_EQ(p.aResult, 0);
    EXPECT_EQ(p.FormStyle, fsStayOnTop);
    p.Title = "Normalizing";
    // Title, Start and Stop are set before Show, and the caption, bar limits and labels are found
    // to match them once it has run.
    p.Start = 1;
    p.Stop = 500;
    p.Show();
    EXPECT_EQ(p.Caption, "Normalizing");
    EXPECT_EQ(p.ProgressBar1.Min, 1);
    EXPECT_EQ(p.ProgressBar1.Max, 500);
    EXPECT_EQ(p.L_Start.Caption, "1");
    EXPECT_EQ(p.L_Stop.Caption, "500");
    // The present value begins at 0 even though Start is 1.
    EXPECT_EQ(p.L_Present.Caption, "0");
    EXPECT_FALSE(p.Button_Cancel.Visible);

    const int paints = p.PaintCount();
    p.Progress(100);
    EXPECT_EQ(p.Present, 100);
    EXPECT_EQ(p.ProgressBar1.Position, 100);
    EXPECT_EQ(p.L_Present.Caption, "100");
    EXPECT_EQ(p.PaintCount(), paints + 1);  // repainted at once

    // The first parameter selects the action: 100 moves the bar to the value in the second. The
    // later message with 7 is ignored, so the bar stays at 250 instead of going to 400.
    SendMessage(p.Handle(), LW_COMMAND_MESSAGE, 100, 250);
    EXPECT_EQ(p.ProgressBar1.Position, 250);
    EXPECT_EQ(p.L_Present.Caption, "250");
    EXPECT_EQ(p.PaintCount(), paints + 1);  // not repainted at once
    SendMessage(p.Handle(), LW_COMMAND_MESSAGE, 7, 400);
    EXPECT_EQ(p.ProgressBar1.Position, 250);
}

// Mode -1 makes the Cancel button visible. Clicking it only sets aResult to -1, so the code doing
// the work has to look at that value and close the window itself.
TEST_F(WindowTest, ProgressCancelSetsAFlagAndLeavesTheWindowOpen) {
    TfProgBar p;
    p.Mode = -1;
    p.Show();
    EXPECT_TRUE(p.Button_Cancel.Visible);
    p.Button_Cancel.Click();
    EXPECT_EQ(p.aResult, -1);
    EXPECT_TRUE(p.Visible());
}

// A sliding-window run shows "Normalizing" over its selected spots, moves
// the bar every hundredth spot and closes the window at its end.
TEST_F(WindowTest, NormalisationRunShowsTheProgressWindow) {
    const tNormProgressWindow w;
    // The report is copied so that its Progress callback can be wrapped while the window keeps its
    // own.
    tNormReport r = *w.Report();
    std::vector<int> steps;
    int shownMax = 0;
    r.Progress = [&](int p) {
        // The call is passed on first, so the bar already holds the new position when it is read
        // below.
        w.Report()->Progress(p);
        const TfProgBar* bar = w.Window();
        if (bar && bar->Visible() && bar->Caption == "Normalizing") steps.push_back(bar->ProgressBar1.Position);
        if (bar) shownMax = bar->ProgressBar1.Max;
    };
    const int n = 250;
    // One extra element is allocated because spots are counted from 1 to n; element 0 is not
    // filled in.
    tSingleArray c1(n + 1), c2(n + 1);
    std::vector<std::int32_t> f(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        c1[static_cast<std::size_t>(i)] = static_cast<float>(i + 5);
        c2[static_cast<std::size_t>(i)] = static_cast<float>(i);
    }
    int window = 20;
    Norm_SlidingWindow(c1.data(), c2.data(), f.data(), nullptr, nullptr, n, 103, 1, window, &r);
    // With 250 spots, the hundredth steps are 100 and 200; the end of the run adds no step of its
    // own.
    EXPECT_EQ(steps, (std::vector<int>{100, 200}));
    // The limit was noted inside the callback because the window no longer exists after the run,
    // as the null check below shows.
    EXPECT_EQ(shownMax, n);
    EXPECT_EQ(w.Opened(), 1);
    EXPECT_EQ(w.LastTitle(), "Normalizing");
    EXPECT_EQ(w.Window(), nullptr);
}

class FileListTest : public WindowTest {
protected:
    void Fill(TdFileList& d, std::initializer_list<const char*> names) {
        for (const char* n : names) d.List_Files.Items.Add(n);
    }
    static std::vector<std::string> Items(const TdFileList& d) { return d.List_Files.Items.Lines(); }
};

// The selection follows the moved entry, so repeated clicks carry the same file along: "/a" goes
// from index 0 to 1 to 2. At either end a click changes neither the order nor the selection.
TEST_F(FileListTest, UpDownDelete) {
    TdFileList d;
    EXPECT_EQ(d.Caption, "File list");
    EXPECT_EQ(d.aResult, -1);
    Fill(d, {"/a", "/b", "/c"});

    d.List_Files.ItemIndex = 0;
    d.Button_Up.Click();  // the first entry cannot move up
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_EQ(d.List_Files.ItemIndex, 0);
    d.Button_Down.Click();
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/b", "/a", "/c"}));
    EXPECT_EQ(d.List_Files.ItemIndex, 1);
    d.Button_Down.Click();
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/b", "/c", "/a"}));
    d.Button_Down.Click();  // the last entry cannot move down
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/b", "/c", "/a"}));
    EXPECT_EQ(d.List_Files.ItemIndex, 2);
    d.Button_Up.Click();
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/b", "/a", "/c"}));
    EXPECT_EQ(d.List_Files.ItemIndex, 1);

    d.Button_Delete.Click();  // the selection stays at its place
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/b", "/c"}));
    EXPECT_EQ(d.List_Files.ItemIndex, 1);
    d.Button_Delete.Click();  // the last one removed: the new last is selected
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/b"}));
    EXPECT_EQ(d.List_Files.ItemIndex, 0);
    d.Button_Delete.Click();
    EXPECT_TRUE(Items(d).empty());
    EXPECT_EQ(d.List_Files.ItemIndex, -1);
    d.Button_Delete.Click();  // nothing selected: nothing happens
    d.Button_Up.Click();
    d.Button_Down.Click();
    EXPECT_TRUE(Items(d).empty());
}

TEST_F(FileListTest, WithoutSelectionNothingMoves) {
    TdFileList d;
    Fill(d, {"/a", "/b"});
    // Fill only adds names and selects none, so these buttons have no entry to work on.
    d.Button_Up.Click();
    d.Button_Down.Click();
    d.Button_Delete.Click();
    d.Button_Help.Click();
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/a", "/b"}));
}

TEST_F(FileListTest, OkCancelAndDrops) {
    TdFileList d;
    Fill(d, {"/a"});
    // The handler plays the user while ShowModal runs. It returns mrNone, so the mrOk result has
    // to come from the button click.
    d.ModalHandler = [](TForm& f) {
        auto& dlg = static_cast<TdFileList&>(f);
        dlg.DropFiles({"/x", "/y"});
        dlg.Button_OK.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.aResult, 0);
    // Dropped files are added after the existing entries, in the order given.
    EXPECT_EQ(Items(d), (std::vector<std::string>{"/a", "/x", "/y"}));

    d.ModalHandler = [](TForm& f) {
        static_cast<TdFileList&>(f).Button_Cancel.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrCancel);
    // The same dialog is used again, so Cancel must turn the 0 left by OK back into -1.
    EXPECT_EQ(d.aResult, -1);
}

TEST_F(WindowTest, BusyBarSteps) {
    auto* b = CreateForm<TBusyBar>(nullptr);
    EXPECT_EQ(b->Caption, "Application Busy");
    EXPECT_EQ(b->Thumb.Width, 61);
    EXPECT_EQ(b->incr, 5);
    EXPECT_EQ(b->Thumb.Left, 5);
    // Starting at 5, 49 steps of 5 bring the thumb to 5 + 245 = 250, the right-hand limit.
    for (int i = 0; i < 49; ++i) b->DoBusy();
    EXPECT_EQ(b->Thumb.Left, 250);
    b->DoBusy();  // turns back
    EXPECT_EQ(b->Thumb.Left, 245);
    EXPECT_EQ(b->incr, -5);
    int low = 1000;
    // From 245 the thumb needs 49 steps to reach 0, so 100 steps include the turn at the left end.
    // The range checks would catch a thumb that ran on past either limit.
    for (int i = 0; i < 100; ++i) {
        b->DoBusy();
        low = std::min(low, b->Thumb.Left);
        EXPECT_GE(b->Thumb.Left, 0);
        EXPECT_LE(b->Thumb.Left, 250);
    }
    EXPECT_EQ(low, 0);
}

}  // namespace
}  // namespace lw
