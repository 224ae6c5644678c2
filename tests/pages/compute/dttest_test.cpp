// The group set-up dialog: assigning samples, the member view, the statistic
// and filter texts by the meaning of the radio items, the INI sections of the
// three analyses; the Compute page opening it and handing the significance
// plots over.
#include <gtest/gtest.h>

#include "pages/compute/ComputePage.h"
#include "pages/compute/dttest.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/IniFiles.h"

using namespace lw;

namespace {

// Tests the group set-up dialog first alone and then as the Compute page opens it. Open keeps the
// order the dialog needs: FormCreate, then the mode, the INI path and the samples, and FormShow
// last, since it fills the lists from them. Assigning a sample writes its group into Samples as
// "name||group". OK turns the radio choices into the Dist and Filter texts and stores them in the
// INI section of the mode, where a dialog opened later in the same test finds them.
class GroupSetupTest : public lwtest::MainWindowTest {
protected:
    // A dialog of Mode with the samples s1..s12 (s5 twice, as 5 and 6).
    std::unique_ptr<Tdttest> Open(int Mode) {
        auto D = std::make_unique<Tdttest>(nullptr);
        D->FormCreate(nullptr);
        D->Mode = Mode;
        D->IniFileName = Ini();
        D->aMemo = &Memo;
        for (int i = 1; i <= 12; ++i) D->Samples[ix(i)] = "s" + std::to_string(i == 6 ? 5 : i);
        D->FormShow(nullptr);
        return D;
    }
    // Selects the available entries named Names and double-clicks group G.
    static void Assign(Tdttest& D, std::initializer_list<const char*> Names, int G) {
        for (int i = 0; i < D.List_Available.Items.Count(); ++i) {
            // An entry reads "number,name", and what follows the first comma is compared, so
            // samples sharing a name are selected together.
            const std::string Name = D.List_Available.Items[i].substr(D.List_Available.Items[i].find(',') + 1);
            bool On = false;
            for (const char* n : Names) On |= Name == n;
            // Written for each entry, on or off, so that no selection from an earlier call is
            // moved along.
            D.List_Available.SetSelected(i, On);
        }
        // Groups count from 1 and list entries from 0. The double-click then moves the selected
        // samples.
        D.List_Groups.ItemIndex = G - 1;
        D.List_Groups.DblClick();
    }
    std::string Ini() const { return WorkFile("ledgerwick.ini"); }
    TMemo Memo;
};

}  // namespace

TEST_F(GroupSetupTest, SamplesMoveIntoGroupsAndTheMemberViewListsOneGroup) {
    auto D = Open(1);
    EXPECT_EQ(D->Caption, "Ledgerwick - Set-up Multi Group t_Test");
    ASSERT_EQ(D->List_Available.Items.Count(), 12);
    EXPECT_EQ(D->List_Available.Items[0], "1,s1");
    D->SE_Groups.SetValueByUser(12);
    ASSERT_EQ(D->List_Groups.Items.Count(), 12);
    Assign(*D, {"s5"}, 1);  // both samples named s5
    EXPECT_EQ(D->Samples[5], "s5||1");
    EXPECT_EQ(D->Samples[6], "s5||1");
    Assign(*D, {"s3", "s4"}, 2);
    // The number 99 belongs to no sample, yet s3 is found by its name. Its old group is replaced,
    // not added to: "s3||2" becomes "s3||1".
    D->List_Available.Items.Add("99,s3");  // offered again, then moved to group 1
    Assign(*D, {"s3"}, 1);
    EXPECT_EQ(D->Samples[3], "s3||1");
    EXPECT_EQ(D->Samples[4], "s4||2");
    // Groups 10 and 12 begin with the digit 1, so the view of group 1 would list s10 and s12 if it
    // compared only the start.
    Assign(*D, {"s10"}, 10);
    Assign(*D, {"s12"}, 12);
    D->List_Groups.ItemIndex = 0;
    D->POM_Groups_View.Click();
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Text, "Group members\n\ns3\ns5\ns5");
    EXPECT_EQ(Compute_GroupList(D->Samples, 1), "3,5,6");
}

TEST_F(GroupSetupTest, StatisticAndFilterTextsGoToTheModesSection) {
    auto D = Open(2);
    EXPECT_EQ(D->Caption, "Ledgerwick - Set-up ANOVA");
    EXPECT_EQ(D->SE_Groups.Value, 3);
    // Permutations is item 1 in this mode but item 0 for SAM, so the text must follow the item's
    // meaning and not its index.
    D->RG_Dist.SelectItem(1);
    D->SE_PermNum.SetValueByUser(500);
    EXPECT_FALSE(D->CB_Filter.Checked);  // the INI file holds no filter yet
    D->CB_Filter.Checked = true;
    D->RG_Filter.SelectItem(2);
    EXPECT_EQ(D->Edit_Alpha.Text, "0.05");
    // The filter text joins the kind, this number and the correction with colons, giving
    // "Distribution-rank:10:Raw".
    D->Edit_Alpha.Text = "10";
    D->RG_PValue.SelectItem(0);
    D->Button_OK.Click();
    EXPECT_EQ(D->aResult, 0);
    EXPECT_EQ(D->Dist, "Permutations:500");
    EXPECT_EQ(D->Filter, "Distribution-rank:10:Raw");
    {
        TIniFile I(Ini());
        EXPECT_EQ(I.ReadString("ANOVA", "Distribution", ""), "Permutations:500");
        EXPECT_EQ(I.ReadString("ANOVA", "Filter", ""), "Distribution-rank:10:Raw");
        EXPECT_FALSE(I.SectionExists("SAM"));
    }
    // A new dialog has only the INI file to go by, so these values show that the stored texts are
    // taken apart again into the controls.
    auto Again = Open(2);
    EXPECT_EQ(Again->RG_Dist.Items[ix(Again->RG_Dist.ItemIndex)], "Permutations");
    EXPECT_EQ(Again->SE_PermNum.Value, 500);
    EXPECT_EQ(Again->RG_Filter.ItemIndex, 2);
    EXPECT_EQ(Again->Edit_Alpha.Text, "10");

    // Filter genes cleared: no filter, whatever the radio groups show.
    auto M = Open(1);
    M->CB_Filter.Checked = false;
    M->Button_OK.Click();
    EXPECT_EQ(M->Filter, "");
    EXPECT_EQ(M->Dist, "Distribution");
    // The default "?" tells a missing entry apart from a stored one.
    EXPECT_EQ(TIniFile(Ini()).ReadString("MC-t-test", "Distribution", "?"), "Distribution");
}

TEST_F(GroupSetupTest, RadioItemsMapToTheirMeaningInEveryModeAndTheCountIsBounded) {
    auto S = Open(3);
    EXPECT_EQ(S->Caption, "Ledgerwick - Set-up SAM");
    // Pins the order of the items in this mode, since the indexes selected below mean something
    // only with it.
    ASSERT_EQ(S->RG_Dist.Items[0], "Permutations");
    ASSERT_EQ(S->RG_Filter.Items[0], "p-Value");
    S->RG_Dist.SelectItem(0);
    S->CB_Filter.Checked = true;
    S->RG_Filter.SelectItem(0);
    S->RG_PValue.SelectItem(1);
    S->SE_PermNum.SetValueByUser(5);  // below the least count the engines take
    S->Button_OK.Click();
    // The count of 5 is raised to 10 in the stored text.
    EXPECT_EQ(S->Dist, "Permutations:10");
    EXPECT_EQ(S->Filter, "P-value:0.05:Bonferroni");
    EXPECT_EQ(TIniFile(Ini()).ReadString("SAM", "Filter", ""), "P-value:0.05:Bonferroni");
    auto Again = Open(3);
    EXPECT_EQ(Again->RG_Dist.ItemIndex, 0);
    EXPECT_EQ(Again->RG_Filter.ItemIndex, 0);
    EXPECT_EQ(Again->RG_PValue.ItemIndex, 1);

    auto C = Open(1);
    C->Button_Cancel.Click();
    EXPECT_EQ(C->aResult, -1);
}

TEST_F(GroupSetupTest, ThePageOpensTheDialogAndHandsTheSignificancePlotsOver) {
    TForm1 form(nullptr);
    form.IniFileName = Ini();
    TComputePage& P = *form.ComputePage;
    for (int c = 1; c <= 6; ++c) P.SG9.Cells(c, 1) = "c" + std::to_string(c);
    // Plays the user in the modal dialog. The page takes the groups over although the driver
    // returns mrNone, because the click on OK has already set the dialog's result.
    SetModalDriver("Tdttest", [](TForm& F) {
        auto& D = dynamic_cast<Tdttest&>(F);
        Assign(D, {"c1", "c2", "c3"}, 1);
        Assign(D, {"c4", "c5", "c6"}, 2);
        D.Button_OK.Click();
        return mrNone;
    });
    for (int i = 0; i < P.List_Compute_Operations.Items.Count(); ++i)
        if (P.List_Compute_Operations.Items[i] == "SAM") P.List_Compute_Operations.ItemIndex = i;
    P.List_Compute_Operations.DblClick();
    EXPECT_EQ(P.Edit_Compute_Col1.Text, "1,2,3");
    EXPECT_EQ(P.Edit_Compute_Col2.Text, "4,5,6");
    EXPECT_EQ(P.SG10.Cells(2, 1), "SAM");

    std::vector<tSamPlotData> Plots;
    // Replaces the main window's hook, so the plots are copied here for checking and open no
    // windows.
    P.SamPlotHandOver = [&](const tSamPlotData& D) { Plots.push_back(D); };
    form.SE_HeaderLines.Value = 1;
    AddFile(form, "t.txt", "a\tb\tc\td\te\tf\n1\t2\t3\t7\t8\t9\n2\t2\t2\t1\t1\t1\n4\t5\t6\t4\t5\t6\n");
    // The run is called directly and not through the Go button, so the record must be built from
    // the grid first.
    P.Compute_BuildFilter();
    P.Compute_Run(false);
    EXPECT_TRUE(P.LastRun.Status.Ok()) << P.LastRun.Status.Text;
    ASSERT_EQ(Plots.size(), 2u);
    EXPECT_EQ(Plots[0].Name1, "Di (permutation)");
    EXPECT_EQ(Plots[0].Name2, "Di (experimental)");
    // R: t.test(c(1,2,3), c(7,8,9), var.equal=TRUE)$statistic = -7.348469; the row 4,5,6
    // against itself gives 0; the row 2,2,2 against 1,1,1 has no spread: its d is 1 / 1.
    ASSERT_EQ(Plots[0].Set2.size(), 3u);
    // The values come in ascending order, not in file order: the rows give -7.35, 1 and 0. For the
    // first row the means are 2 and 8 and the pooled variance is 1, so t is -6 / sqrt(2/3) =
    // -7.348.
    EXPECT_NEAR(Plots[0].Set2[0], -7.348469228, 1e-6);
    EXPECT_NEAR(Plots[0].Set2[1], 0, 1e-12);
    EXPECT_NEAR(Plots[0].Set2[2], 1, 1e-12);
    EXPECT_EQ(Plots[1].Set1.size(), 3u);
}
