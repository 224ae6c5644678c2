// The Column CPU page's whole-selection reports: the homogeneity plots made
// through the main window's hook and pasted into a new document (a cancelled
// document is no success), and the correlation written to its settings'
// files, which the Log page names.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pages/batch/ColCPUPage.h"
#include "services/uDocu.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"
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

// The report polls for every plot: a stop at its first poll (a close while
// the document's dialog is open), after the first of three plots and after
// the last (at the poll before the document is written) leaves the
// document byte for byte as it was with no temporary beside it; the run
// says it stopped, never "Done.".
TEST_F(ColCPUReportsPageTest, AStoppedHomogeneityReportWritesNothing) {
    AddFile(*form_, "a.txt", "v\tf\n1\tP\n2\tP\n");
    AddFile(*form_, "b.txt", "v\tf\n3\tP\n4\tx\n");
    AddFile(*form_, "c.txt", "v\tf\n5\tP\n6\tP\n");
    Line("Inter experiment homgenity", "1", "2");
    const std::string doc = WorkFile("plots.html");
    const std::string earlier = "<html><body>\n<p>the earlier report</p>\n</body></html>\n";
    const auto plot = Page().HomogeneityPlot;  // the main window's
    for (const int stopAfter : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(stopAfter) + " plots made before the stop");
        WriteText(doc, earlier);
        ClearShownBoxes();
        form_->Memo1.Lines.Clear();
        int made = 0;
        Page().HomogeneityPlot = [&](const tHomogeneityPlot& p) {
            plot(p);
            if (++made == stopAfter) RequestAbort();
        };
        SetAnswerer([&](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
            if (r.Kind != TBoxKind::OpenDialog) return std::nullopt;
            if (stopAfter == 0) RequestFinalAbort();
            return TBoxAnswer::File(doc);
        });
        Page().ColCPU_GOClick(nullptr);
        ClearAnswers();
        EXPECT_EQ(Page().LastRun.Code, tStatusCode::Aborted) << Page().LastRun.Text;
        EXPECT_EQ(made, stopAfter);
        EXPECT_EQ(ReadText(doc), earlier);
        for (const auto& e : std::filesystem::directory_iterator(Work()))
            EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
        for (const TBoxRecord& b : ShownBoxes()) EXPECT_EQ(b.Text.find("Done."), std::string::npos) << b.Text;
        bool said = false;
        for (int i = 0; i < form_->Memo1.Lines.Count(); ++i) {
            const std::string& l = form_->Memo1.Lines[i];
            EXPECT_EQ(l.find("Done."), std::string::npos) << l;
            said = said || l.find("Inter experiment homogeneity stopped") != std::string::npos;
        }
        EXPECT_TRUE(said);
        ResetAbortForTest();
    }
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
