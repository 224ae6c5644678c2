// The windows made hidden at start-up and the genome table selected at start.
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "pages/app/GLMatch.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dUMWW.h"
#include "profileviewer/ngstools.h"
#include "viewers/MCA.h"

using namespace lw;

namespace {

// Checks the state the program has before the user does anything: the selected genome table, and
// the forms that are created but not yet shown. The genome test edits the shared table to see when
// SelectGenome refills it, then restores it by selecting hg38 again. The window test creates the
// forms, looks each one up by class and caption, and then works the gene-list dialog's buttons.
class StartupTest : public lwtest::MainWindowTest {};

TEST_F(StartupTest, GenomeTableIsHg38FromTheStart) {
    const tGenomeTable& t = GenomeTable();
    EXPECT_EQ(t, Genome_hg38());
    EXPECT_EQ(t[1].LinearStart, 0);
    EXPECT_EQ(t[1].LinearEnd, 248956422);
    // Rows lie end to end: row 2 starts at 248956422, where row 1 ends, so its length is 491149951
    // - 248956422 = 242193529.
    EXPECT_EQ(t[2].LinearStart, 248956422);
    EXPECT_EQ(t[2].LinearEnd, 491149951);
    EXPECT_EQ(t[23].LinearStart, 2875001522);  // X
    EXPECT_EQ(t[24].Length, 56887902);         // Y
    EXPECT_EQ(t[25].LinearEnd, 3087946888);    // MT
    // Only rows 1 to 25 are filled; index 0 and those past 25 stay default rows.
    for (int i : {0, 26, 30}) EXPECT_EQ(t[static_cast<std::size_t>(i)], tGenomeRow{}) << i;
    for (std::size_t i = 1; i <= 25; ++i) EXPECT_EQ(t[i].LinearEnd - t[i].LinearStart, t[i].Length) << i;

    // The changed length serves as a marker: it survives a call that leaves the table alone and
    // vanishes when the table is filled again.
    GenomeTable()[3].Length = 1;
    SelectGenome("mm10");  // another name changes nothing
    EXPECT_EQ(GenomeTable()[3].Length, 1);
    SelectGenome("HG38");  // the name is compared in lower case
    EXPECT_EQ(GenomeTable(), Genome_hg38());
}

TEST_F(StartupTest, HiddenStartupWindowsRunTheirCreationHandlers) {
    auto* main = Application.CreateForm<TForm1>();
    auto* gl = Application.CreateForm<TdGL_Match>();
    auto* mca = Application.CreateForm<TBrindle_MCA>();
    auto* pv = Application.CreateForm<TProfileViewer>();
    auto* pd = Application.CreateForm<TfParameterDialog>();
    auto* um = Application.CreateForm<TdUMannWhitneyWilcoxon>();
    EXPECT_EQ(Application.MainForm, main);
    struct Row {
        TForm* form;
        const char* cls;
        const char* caption;
    };
    for (const Row& r :
         {Row{main, "TForm1", "Brindlecore - Ledgerwick"}, Row{gl, "TdGL_Match", "Setup Gene-list matching"},
          Row{mca, "TBrindle_MCA", "Brindlecore - Multi Channel Analyzer"}, Row{pv, "TProfileViewer", "Profile"},
          Row{pd, "TfParameterDialog", "Parameter Dialog"},
          Row{um, "TdUMannWhitneyWilcoxon", "U-, Mann-Whitney-, Wilcoxon-test"}}) {
        EXPECT_EQ(r.form->ClassName(), r.cls);
        EXPECT_EQ(r.form->Caption, r.caption);
        EXPECT_FALSE(r.form->Visible());
        // FindWindow also finds windows that are not visible, so a hidden form must already have
        // its handle, class name and caption.
        EXPECT_EQ(FindWindow(r.cls, r.caption), r.form->Handle());
    }
    EXPECT_EQ(um->Mode, 0);

    // The gene-list matching dialog: its start values and buttons.
    EXPECT_EQ(gl->aResult, -1);
    EXPECT_EQ(gl->Options_Edit_HC.Text, "");
    EXPECT_EQ(gl->Options_Edit_LC.Text, "2");
    EXPECT_EQ(gl->PageControl1.Pages(0)->Caption, "Gene lists");
    EXPECT_EQ(gl->PageControl1.Pages(1)->Caption, "Info");
    gl->Show();
    gl->BB_OK.Click();
    EXPECT_EQ(gl->aResult, 0);
    EXPECT_FALSE(gl->Visible());
    // OK has hidden the dialog, so it is shown again before the next button is pressed.
    gl->Show();
    gl->BB_Cancel.Click();
    // The result was 0 after OK, so -1 here comes from Cancel and is not the start value left
    // over.
    EXPECT_EQ(gl->aResult, -1);
}

}  // namespace
