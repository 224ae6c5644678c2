// A macro file run without a screen, as a dropped or opened file is: it
// imports a gzip coverage table, transforms, segments, marks and exports
// BED-graph files and a tab-text table, which are compared with the expected
// files in expected/macro_run/. SampleA doubled and log2-transformed there is
// R: log2(2 * c(2, 2, 2, 1, 2, 2, 2, 0.5, 128, 128, 128, 64, 128, 128, 128))
// = 2 2 2 1 2 2 2 0 8 8 8 7 8 8 8; segmented at its valley at 0 into
// mean(c(2, 2, 2, 1, 2, 2, 2)) = 13/7 and mean(c(0, 8, 8, 8, 7, 8, 8, 8)) = 55/8.
#include <gtest/gtest.h>
#include <zlib.h>

#include "profileviewer/ProfImport.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lw {
namespace {

using lwtest::TempDir;

const std::string kExpected = std::string(LW_SOURCE_DIR) + "/tests/profileviewer/expected/macro_run/";

void WriteGzip(const std::string& path, const std::string& text) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    gzclose(f);
}

TEST(MacroRun, ImportTransformMarkAndExportBedGraph) {
    TempDir dir;
    lwtest::HomeGuard home(dir.Path());
    Application.ResetForTest();
    ClearAnswers();
    SetBoxEcho(false);
    auto* v = Application.CreateForm<TProfileViewer>();
    v->BinSize = 1000;  // given by the caller that hands the profiles over

    // The import settings the user last chose: x in column 1, the two
    // samples in columns 3 and 4, one header line.
    tImportTexts t = DefaultImportTexts();
    t[3] = "3,4";
    ASSERT_TRUE(WriteImportTexts("", t, false));
    // The user accepts the import dialog as it comes.
    SetModalDriver("TfParameterDialog", [](TForm& f) {
        static_cast<TfParameterDialog&>(f).Button_OK.Click();
        return mrNone;
    });

    WriteGzip(dir / "Cov.txt.gz",
              "bin\tchr\tSampleA\tSampleB\n"
              "1\t1\t2\t10\n"
              "2\t1\t2\t20\n"
              "3\t1\t2\t30\n"
              "4\t1\t1\t10\n"
              "5\t1\t2\t20\n"
              "# gap\n"
              "6\t1\t2\t30\n"
              "7\t1\t2\t10\n"
              "8\t1\t0.5\t20\n"
              "9\t1\t128\t30\n"
              "10\t1\t128\t10\n"
              "11\t1\t128\t20\n"
              "12\t1\t64\t30\n"
              "13\t1\t128\t10\n"
              "14\t1\t128\t20\n"
              "15\t1\t128\t30\n");
    TempDir::Write(dir / "Run.macro",
                   "VEXO_ProfileViewer_Macro_V1.00\n"
                   "# coverage of two samples\n"
                   "file.open.text=" +
                       (dir / "Cov.txt.gz") +
                       "\n"
                       "edit.transform.multiplyconstant=all;2\n"
                       "edit.transform.log2=1\n"
                       "edit.transform.segmentation=method=ttest\n"
                       "edit.marker=vdiv=x1=3;y1=0;y2=10;pencolor=red;title=Break\n"
                       "file.save.bed=" +
                       (dir / "Run") +
                       "\n"
                       "File.Save.Text=" +
                       (dir / "Run") +
                       "\n"
                       "exit\n"
                       "file.save.text=" +
                       (dir / "Never.txt") + "\n");
    ASSERT_TRUE(v->File_OpenText(dir / "Run.macro"));
    SetModalDriver("TfParameterDialog", nullptr);

    ASSERT_EQ(v->Chart1->SeriesCount(), 3);
    EXPECT_EQ(v->Chart1->Series(2).Title, "Segmentation");
    ASSERT_EQ(v->Overlays.VDivNum(), 1);
    EXPECT_EQ(v->Overlays.VDiv[0].Name, "Break");
    EXPECT_EQ(v->LogLines[0], "Data file=\t" + (dir / "Cov.txt.gz") + "\tLines parsed=\t15");
    for (const char* f : {"Run_Cov.txt.gzSampleA_bed_bedgraph", "Run_Cov.txt.gzSampleB_bed_bedgraph",
                          "Run_Segmentation_bed_bedgraph", "Run.txt"}) {
        EXPECT_EQ(TempDir::Read(dir / f), TempDir::Read(kExpected + f)) << f;
    }
    EXPECT_FALSE(FileExists(dir / "Never.txt"));
    Application.ResetForTest();
}

}  // namespace
}  // namespace lw
