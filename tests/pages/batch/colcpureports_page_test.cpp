// The Column CPU page's whole-selection reports: the homogeneity plots made
// through the main window's hook and pasted into a new document (a cancelled
// document is no success), and the correlation written to its settings'
// files, which the Log page names.
#include <gtest/gtest.h>

#include <string>

#include "pages/batch/ColCPUPage.h"
#include "services/uDocu.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "viewers/ScatPlot.h"

namespace {

using namespace lw;

class ColCPUReportsPageTest : public lwtest::MainFormTest {
protected:
    TColCPUPage& Page() { return *form_->ColCPUPage; }
    void Line(const std::string& Op, const std::string& Col1, const std::string& Col2) {
        TStringGrid& g = Page().SG18;
        g.Cells(1, 1) = "new";
        g.Cells(2, 1) = Op;
        g.Cells(3, 1) = Col1;
        g.Cells(4, 1) = Col2;
    }
};

// One plot per file, owned by the main window and hidden after its copy;
// each picture is pasted into the document, one page per file.
TEST_F(ColCPUReportsPageTest, HomogeneityPlotsGoToTheDocument) {
    AddFile(*form_, "a.txt", "v\tf\n1\tP\n2\tP\n");
    AddFile(*form_, "b.txt", "v\tf\n3\tP\n4\tx\n");
    Line("Inter experiment homgenity", "1", "2");
    const std::string doc = WorkFile("plots.html");
    PushAnswer(TBoxAnswer::File(doc));
    Page().ColCPU_GOClick(nullptr);
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    int plots = 0;
    for (int i = 0; i < form_->ComponentCount(); ++i)
        if (auto* p = dynamic_cast<TBrindle_ScatterPlot*>(form_->Components(i))) {
            ++plots;
            EXPECT_FALSE(p->Visible());
        }
    EXPECT_EQ(plots, 2);
    EXPECT_EQ(Documentation.DocumentName, doc);
    const std::string html = lwtest::TempDir::Read(doc);
    std::size_t images = 0, pos = 0;
    while ((pos = html.find("<img", pos)) != std::string::npos) ++images, ++pos;
    EXPECT_EQ(images, 2u);
}

// The document's dialog cancelled: the plots are in no file, so the run is
// no success; it says where the statistics are instead of "Done.".
TEST_F(ColCPUReportsPageTest, HomogeneityWithoutADocumentSaysSo) {
    AddFile(*form_, "a.txt", "v\tf\n1\tP\n2\tP\n");
    AddFile(*form_, "b.txt", "v\tf\n3\tP\n4\tx\n");
    Line("Inter experiment homgenity", "1", "2");
    ClearShownBoxes();
    PushAnswer(TBoxAnswer::Cancel());
    Page().ColCPU_GOClick(nullptr);
    EXPECT_FALSE(Page().LastRun);
    const std::string says =
        "Inter experiment homogeneity: no document was chosen, so the plots were not saved; the statistics are on "
        "the Log page.";
    bool box = false;
    for (const TBoxRecord& b : ShownBoxes()) {
        EXPECT_EQ(b.Text.find("Done."), std::string::npos) << b.Text;
        box = box || b.Text == says;
    }
    EXPECT_TRUE(box);
    EXPECT_GE(form_->Memo1.Lines.IndexOf(says), 0);
}

// The correlation's files come from the INI file; the HTML page is opened,
// and the Log page says where both files are.
TEST_F(ColCPUReportsPageTest, CorrelationWritesItsSettingsFiles) {
    {
        TIniFile ini(form_->IniFileName);
        ini.WriteString("ColCPU", "CorrelationHtmlFile", WorkFile("c.html"));
        ini.WriteString("ColCPU", "CorrelationTextFile", WorkFile("c.txt"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    AddFile(*form_, "a.txt", "id\tx\ty\n1\t1\t2\n2\t2\t5\n3\t3\t4\n");
    Line("Correlation matrix", "2,3", "0");
    Page().ColCPU_GOClick(nullptr);
    ASSERT_TRUE(Page().LastRun) << Page().LastRun.Text;
    EXPECT_NE(lwtest::TempDir::Read(WorkFile("c.html")).find("Average correlation="), std::string::npos);
    EXPECT_EQ(lwtest::TempDir::Read(WorkFile("c.txt")).rfind("nn\t", 0), 0u);
    EXPECT_GE(form_->Memo1.Lines.IndexOf("Correlation matrix: " + WorkFile("c.html") + " and " + WorkFile("c.txt")), 0);
}

}  // namespace
