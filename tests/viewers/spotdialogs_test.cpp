// The spot-group dialogs, driven as a user would through modal drivers.
#include <gtest/gtest.h>

#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "viewers/ScatPlot.h"
#include "viewers/dForm_DS.h"
#include "viewers/dSelCtrl.h"
#include "viewers/dVolComp.h"

namespace lw {
namespace {

// Preferences and Application are globals that outlive a test, and the dialogs write to them. Both
// are therefore reset before and after each test, so that a marker changed in one test cannot
// decide the result of the next. Box echo is off only while a test runs.
class SpotDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        SetBoxEcho(false);
        Prefs_ReadIni(Preferences, "");
    }
    void TearDown() override {
        SetBoxEcho(true);
        Prefs_ReadIni(Preferences, "");
        Application.ResetForTest();
    }
};

// Confirming with the grid box ticked flips the sign of the stored window and frame number: 250
// becomes -250 on the first OK and 250 again on the second. The overlap does not flip but is set
// to 0.
TEST_F(SpotDialogTest, GridWiseNegatesOnEveryConfirmation) {
    TdSelectControls d;
    d.Mode = 3;
    d.NormMethod = 104;
    d.NormSEQITWindow = 250;
    d.NormFrameNumber = 4;
    d.NormFrameOverlap = 10;
    // The handler overwrites this on each showing before it clicks OK, so after the second
    // ShowModal it holds what that showing displayed, not what OK then stored.
    int shownWindow = 0;
    d.ModalHandler = [&](TForm&) {
        shownWindow = d.SE_Window.Value;
        EXPECT_TRUE(d.RB_Method[7].Checked);  // 104
        EXPECT_TRUE(d.TS_Normalisation.TabVisible);
        EXPECT_EQ(d.PageControl1.ActivePage(), &d.TS_Normalisation);
        EXPECT_FALSE(d.Button_Apply.Visible);
        d.CB_GridWise.Checked = true;
        d.Button_OK.Click();
        // mrNone leaves the result to the form: ShowModal returns the mrOk that the click on OK
        // set.
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.aResult, 0);
    EXPECT_EQ(d.NormSEQITWindow, -250);
    EXPECT_EQ(d.NormFrameNumber, -4);
    EXPECT_EQ(d.NormFrameOverlap, 0);
    EXPECT_TRUE(d.NeedleSpecificNormalisation);
    d.Mode = 3;
    d.ShowModal();
    EXPECT_EQ(shownWindow, -250);  // the stored negative value is shown
    EXPECT_EQ(d.NormSEQITWindow, 250);
    EXPECT_EQ(d.NormFrameNumber, 4);
}

TEST_F(SpotDialogTest, MethodsWithoutAButtonShowTotalVolume) {
    // Button 0 stands for method 1. A stored 8, 4 or 77 is shown as that button, so a plain OK
    // replaces it with 1 even though the user chose nothing.
    for (int method : {8, 1, 4, 77}) {
        TdSelectControls d;
        d.Mode = 3;
        d.NormMethod = method;
        d.ModalHandler = [&](TForm&) {
            EXPECT_TRUE(d.RB_Method[0].Checked) << method;
            d.Button_OK.Click();
            return mrNone;
        };
        d.ShowModal();
        EXPECT_EQ(d.NormMethod, 1) << method;
    }
    TdSelectControls d;
    d.Mode = 3;
    d.NormMethod = 2;
    d.ModalHandler = [&](TForm&) {
        // The button index is not the method number: button 10 stores 108 here, and button 7
        // stands for 104 in the test above.
        d.RB_Method[10].Click();  // "Mode ratio centering", sequential iterative
        d.Button_OK.Click();
        return mrNone;
    };
    d.ShowModal();
    EXPECT_EQ(d.NormMethod, 108);
}

TEST_F(SpotDialogTest, ApplyInModeOneShowsTheClassesInThePlot) {
    auto* plot = CreateForm<TBrindle_ScatterPlot>(&Application);
    plot->Show();
    TdSelectControls d(plot);
    d.Mode = 1;
    d.ParentHandle = plot->Handle();
    // The plot keeps a plain pointer to a dialog on this stack, and the plot lives on after the
    // dialog is gone. The pointer must be cleared once ShowModal returns.
    plot->SpotsDialog = &d;
    d.ModalHandler = [&](TForm&) {
        EXPECT_TRUE(d.Button_Apply.Visible);
        EXPECT_FALSE(d.TS_Normalisation.TabVisible);
        // Clearing all groups first leaves class 3 as the only one ticked, so after Apply class 1
        // must be off and class 3 on.
        d.Button_NoGroups.Click();
        d.CB_Group[3].Checked = true;
        d.Button_NoQuality.Click();
        d.Button_Apply.Click();
        EXPECT_FALSE(plot->ViewControl[1]);
        EXPECT_TRUE(plot->ViewControl[3]);
        EXPECT_FALSE(plot->ViewQuality[4]);
        // These ticks come after Apply and are then cancelled, so they must not reach the plot:
        // class 1 stays off there.
        d.Button_AllSpots.Click();
        d.Button_Cancel.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrCancel);
    plot->SpotsDialog = nullptr;
    EXPECT_EQ(d.aResult, -1);
    EXPECT_FALSE(plot->ViewControl[1]);  // Cancel takes nothing back

    TdSelectControls two;
    two.Mode = 2;
    two.ModalHandler = [&](TForm&) {
        EXPECT_FALSE(two.GB_Quality.Visible);
        EXPECT_FALSE(two.Button_Apply.Visible);
        EXPECT_EQ(two.CB_Group[15].Caption, "Control15");
        // Returning a result directly ends the modal show without a click on any button.
        return mrCancel;
    };
    two.ShowModal();
}

TEST_F(SpotDialogTest, FormatDataSetsAppliesOneClassAndCancelRestores) {
    auto* plot = CreateForm<TBrindle_ScatterPlot>(&Application);
    plot->Show();
    // A full copy, taken before any dialog opens, is what the later checks compare against to show
    // which classes were left alone.
    const tPreferences before = Preferences;
    {
        TFormat_DataSets d(plot);
        d.ParentHandle = plot->Handle();
        int paints = 0;
        d.ModalHandler = [&](TForm&) {
            EXPECT_EQ(d.PID, 1);
            EXPECT_EQ(d.CB_Groups.Text, "Normal");
            EXPECT_EQ(d.CB_Groups.Items.Count(), 25);
            // Choosing an entry by its text moves PID to the class behind it, here from 1 to 20.
            // Apply then writes to that class.
            d.CB_Groups.SetTextByUser("Quality 2");
            EXPECT_EQ(d.PID, 20);
            // The stored marker is the item index plus one: item 2 is stored as 3, and item 5
            // further down as 6.
            d.CB_Marker.SelectItem(2);  // "Circle"
            // Counted just before the click, so that repaints caused by the earlier choices are
            // left out and the one extra paint belongs to Apply.
            paints = plot->PaintCount();
            d.Button_Apply.Click();
            EXPECT_EQ(plot->PaintCount(), paints + 1);
            d.Button_OK.Click();
            return mrNone;
        };
        d.ShowModal();
        EXPECT_EQ(d.aResult, 0);
    }
    EXPECT_EQ(Preferences.Marker[20], 3);
    // Every class from 0 to 30 except 20 must still have its old marker, which shows that Apply
    // wrote to the chosen class alone.
    for (int c = 0; c <= 30; ++c) {
        if (c != 20) {
            EXPECT_EQ(Preferences.Marker[ix(c)], before.Marker[ix(c)]) << c;
        }
    }

    {
        // OK without Apply changes nothing.
        TFormat_DataSets d(plot);
        d.ModalHandler = [&](TForm&) {
            d.CB_Groups.SetTextByUser("All groups");
            d.CB_Marker.SelectItem(7);
            d.Button_OK.Click();
            return mrNone;
        };
        d.ShowModal();
        EXPECT_EQ(Preferences.Marker[5], before.Marker[5]);
    }
    {
        // Cancel restores the classes and repaints.
        TFormat_DataSets d(plot);
        d.ParentHandle = plot->Handle();
        int paints = 0;
        d.ModalHandler = [&](TForm&) {
            d.CB_Groups.SetTextByUser("All");
            d.CB_Marker.SelectItem(5);
            d.SE_Size.Value = 7;
            d.Button_Apply.Click();
            EXPECT_EQ(Preferences.Marker[1], 6);
            EXPECT_EQ(Preferences.MarkerSize[23], 7);
            // Taken after Apply has painted, so the one further paint expected below is the one
            // Cancel makes when it restores the classes.
            paints = plot->PaintCount();
            d.Button_Cancel.Click();
            return mrNone;
        };
        d.ShowModal();
        EXPECT_EQ(d.aResult, -1);
        EXPECT_EQ(plot->PaintCount(), paints + 1);
        EXPECT_EQ(Preferences.Marker[1], before.Marker[1]);
        EXPECT_EQ(Preferences.Marker[20], 3);  // as it stood when this dialog opened
        EXPECT_EQ(Preferences.MarkerSize[23], before.MarkerSize[23]);
    }
    EXPECT_EQ(TFormat_DataSets::ClassOfEntry("Group 15"), 17);
    EXPECT_EQ(TFormat_DataSets::ClassOfEntry("Selected"), 18);
    // A text that names no entry gives class 0 instead of failing.
    EXPECT_EQ(TFormat_DataSets::ClassOfEntry("something"), 0);
}

TEST_F(SpotDialogTest, VolumeCompensationReadsTheNewVolumes) {
    TdVolumeCompensation d;
    d.V1O = 123456.7f;
    d.V2O = 2000;
    // Both new volumes start at a value that neither expected result shares, so 5000.5 and 0 can
    // only come from reading the edit fields.
    d.V1N = d.V2N = 123456.7f;
    d.ModalHandler = [&](TForm&) {
        // The old volumes are shown rounded to whole numbers and padded on the left to 15
        // characters: 123456.7 becomes nine spaces and 123457.
        EXPECT_EQ(d.Edit_V1O.Text, "         123457");
        EXPECT_EQ(d.Edit_V2O.Text, "           2000");
        // A comma is accepted as the decimal separator, so this reads as 5000.5.
        d.Edit_V1N.SetTextByUser("5000,5");
        d.Edit_V2N.SetTextByUser("lots");
        d.Button_OK.Click();
        return mrNone;
    };
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.aResult, 0);
    EXPECT_FLOAT_EQ(d.V1N, 5000.5f);
    EXPECT_EQ(d.V2N, 0);  // not a number

    TdVolumeCompensation c;
    c.ModalHandler = [&](TForm&) {
        c.Button_Cancel.Click();
        return mrNone;
    };
    c.ShowModal();
    EXPECT_EQ(c.aResult, -1);
    // No volume was set on this dialog, so V2N still has its initial 1 after Cancel.
    EXPECT_EQ(c.V2N, 1);
}

}  // namespace
}  // namespace lw
