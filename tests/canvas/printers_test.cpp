// The printer model: documents of pages drawn on canvases, written as PDF
// files that a real reader (poppler's pdfinfo and pdftoppm) accepts, and
// the print dialogs through the answerer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/core/Registry.h"

namespace {

using namespace lw;
using lwtest::TempDir;

// What a command printed on its standard output.
std::string Output(const std::string& command) {
    // The command goes through the shell, so its quoting and redirections apply. If it cannot be
    // started the result is empty, and the exit status is not passed on: callers judge by the text
    // alone. Each chunk is appended with its length, so zero bytes are kept.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The shell's && makes the status 0 only when both tools are found.
bool HavePoppler() { return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftoppm >/dev/null") == 0; }

// Standard error is joined in, so that when pdfinfo rejects a file its complaint is part of the
// text that the expectations print.
std::string PdfInfo(const std::string& file) { return Output("pdfinfo '" + file + "' 2>&1"); }

// The value of one field of pdfinfo's report ("" when it is not there).
std::string InfoField(const std::string& info, const std::string& field) {
    // Takes the first "field:" in the report, skips the blanks that align the column and stops at
    // the line end. For "Pages:     3" the search for the value starts at offset 6, just after the
    // colon, and gives "3".
    const auto at = info.find(field + ":");
    if (at == std::string::npos) return {};
    const auto begin = info.find_first_not_of(' ', at + field.size() + 1);
    return info.substr(begin, info.find('\n', begin) - begin);
}

// Printer() and the queue of dialog answers are shared by the tests, so SetUp and TearDown both
// put them into the same state. A test that sets another printer property has to put it back
// itself.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a machine without the
        // tools gives this one message and not a row of puzzling ones.
        ASSERT_TRUE(HavePoppler()) << "pdfinfo and pdftoppm (Debian: poppler-utils, scripts/deps.sh) are needed";
        ClearAnswers();
        SetBoxEcho(false);
        Printer().OutputFileName.clear();
        Printer().Orientation = poPortrait;
    }
    void TearDown() override {
        ClearAnswers();
        SetBoxEcho(true);
        Printer().OutputFileName.clear();
        Printer().Orientation = poPortrait;
    }
    // Must stay declared before home_, whose initialiser calls it. Members are destroyed in
    // reverse order, so the guard also goes before the folder that holds its home.
    TempDir dir_{"lw-print"};
    lwtest::HomeGuard home_{dir_.File("home")};
};

TEST_F(PrinterTest, APictureIsPrintedOnOnePageOfAPdfFileAndItsColoursSurvive) {
    TBitmap picture(200, 100);
    picture.Canvas().Brush.Color = clRed;
    picture.Canvas().FillRect(TRect{0, 0, 200, 100});
    Printer().OutputFileName = dir_.File("plot.pdf");
    ASSERT_TRUE(PrintPicture(picture, "ScatterPlot", poPrintToFit)) << Printer().LastError();
    EXPECT_EQ(Printer().LastTarget(), dir_.File("plot.pdf"));
    EXPECT_EQ(Printer().LastPageCount(), 1);

    const std::string info = PdfInfo(dir_.File("plot.pdf"));
    EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
    EXPECT_EQ(InfoField(info, "Page size"), "595.276 x 841.89 pts (A4)") << info;
    EXPECT_EQ(InfoField(info, "Title"), "ScatterPlot") << info;

    // Rendered at 10 dpi: A4 is 83 x 117 pixels; the picture fills the width
    // inside the 10 mm margins (4 pixels), half as high as wide, at the top.
    ASSERT_EQ(
        std::system(("pdftoppm -r 10 -singlefile '" + dir_.File("plot.pdf") + "' '" + dir_.File("page") + "'").c_str()),
        0);
    // The file starts with a text header of 3 + 7 + 4 = 14 bytes; rfind from position 0 tests for
    // exactly that prefix. The pixels follow row by row, three bytes each.
    const std::string ppm = TempDir::Read(dir_.File("page.ppm"));
    ASSERT_EQ(ppm.rfind("P6\n83 117\n255\n", 0), 0u) << ppm.substr(0, 20);
    // Each channel read as dark (0), light (1) or between (?): the renderer
    // may round 255 to 254.
    auto pixel = [&](int x, int y) {
        // Pixel (40, 15) starts at 14 + (15 * 83 + 40) * 3 = 3869. Another resolution or paper
        // size changes both the 14 and the 83.
        const std::size_t at = 14 + (std::size_t(y) * 83 + std::size_t(x)) * 3;
        std::string rgb;
        for (int i = 0; i < 3; ++i) {
            const int v = static_cast<unsigned char>(ppm[at + std::size_t(i)]);
            rgb += v < 8 ? '0' : v > 247 ? '1' : '?';
        }
        return rgb;
    };
    // The picture is about 83 - 2 * 4 = 75 pixels wide and so 37 high. It ends near row 41, which
    // puts row 15 inside and row 80 well below.
    EXPECT_EQ(pixel(40, 15), "100");  // red, inside the picture
    EXPECT_EQ(pixel(1, 1), "111");    // the margin
    EXPECT_EQ(pixel(40, 80), "111");  // below the picture
}

TEST_F(PrinterTest, ADocumentOfSeveralPagesInLandscape) {
    TPrinter& p = Printer();
    // Parentheses delimit strings in PDF, so this title only comes back whole if they are escaped
    // when written.
    p.Title = "Grid (table)";
    p.Orientation = poLandscape;
    p.OutputFileName = dir_.File("grid.pdf");
    ASSERT_TRUE(p.BeginDoc());
    EXPECT_TRUE(p.Printing());
    EXPECT_GT(p.PageWidth(), p.PageHeight());
    // BeginDoc has already opened page 1, so two calls of NewPage lead to page 3. That last page
    // stays blank and is still counted in the file.
    for (int i = 0; i < 2; ++i) {
        p.Canvas().TextOut(100, 100, "page " + std::to_string(p.PageNumber()));
        ASSERT_TRUE(p.NewPage());
    }
    EXPECT_EQ(p.PageNumber(), 3);
    ASSERT_TRUE(p.EndDoc()) << p.LastError();
    EXPECT_FALSE(p.Printing());
    const std::string info = PdfInfo(dir_.File("grid.pdf"));
    EXPECT_EQ(InfoField(info, "Pages"), "3") << info;
    EXPECT_EQ(InfoField(info, "Page size"), "841.89 x 595.276 pts (A4)") << info;
    EXPECT_EQ(InfoField(info, "Title"), "Grid (table)") << info;
}

TEST_F(PrinterTest, WithoutAFileNameItGoesToTheSettingOrANewFileOfTheSettingsFolder) {
    TBitmap picture(10, 10);
    // With no output name set, the file is named after the title, with the blank turned into an
    // underscore, and numbered. The second print gets the next number and does not overwrite the
    // first.
    ASSERT_TRUE(PrintPicture(picture, "Ratio view", poNone));
    const std::string first = dir_.File("home/prints/Ratio_view-1.pdf");
    EXPECT_EQ(Printer().LastTarget(), first);
    EXPECT_EQ(InfoField(PdfInfo(first), "Pages"), "1");
    ASSERT_TRUE(PrintPicture(picture, "Ratio view", poNone));
    EXPECT_EQ(Printer().LastTarget(), dir_.File("home/prints/Ratio_view-2.pdf"));

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\Printer", true));
    // Once the setting exists it wins over the numbered files.
    ASSERT_TRUE(reg.WriteString("OutputFile", dir_.File("set.pdf")));
    ASSERT_TRUE(PrintPicture(picture, "Ratio view", poNone));
    EXPECT_EQ(Printer().LastTarget(), dir_.File("set.pdf"));
    EXPECT_TRUE(FileExists(dir_.File("set.pdf")));
}

TEST_F(PrinterTest, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
    TPrinter& p = Printer();
    p.OutputFileName = dir_.File("no/such/folder/x.pdf");
    // Nothing is opened before PrintPicture, so the obstacle may be made after the name is set.
    // With "no" as a plain file, the folders below it cannot be created.
    ASSERT_EQ(std::system(("touch '" + dir_.File("no") + "'").c_str()), 0);  // a file where a folder must be
    TBitmap picture(10, 10);
    EXPECT_FALSE(PrintPicture(picture, "x", poNone));
    EXPECT_NE(p.LastError().find("x.pdf"), std::string::npos) << p.LastError();
    EXPECT_FALSE(p.Printing());

    // An abandoned document leaves neither the file nor a temporary one.
    p.OutputFileName = dir_.File("gone.pdf");
    // Counted after the failed print and the touch, so a difference can only come from the
    // abandoned document.
    const std::size_t entries = dir_.EntryCount();
    ASSERT_TRUE(p.BeginDoc());
    p.Abort();
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(p.Aborted());
    EXPECT_FALSE(FileExists(dir_.File("gone.pdf")));
    EXPECT_EQ(dir_.EntryCount(), entries);  // no temporary file left
}

TEST_F(PrinterTest, ThePrintDialogsAreAnsweredLikeTheOtherDialogs) {
    TPrintDialog print;
    TPrinterSetupDialog setup;
    EXPECT_FALSE(print.Execute());  // headless: Cancel
    EXPECT_FALSE(setup.Execute());
    // One answer serves one Execute, hence the second push before the setup dialog.
    PushAnswer(mrOk);
    print.Copies = 3;
    EXPECT_TRUE(print.Execute());
    EXPECT_EQ(Printer().Copies, 3);
    PushAnswer(mrOk);
    EXPECT_TRUE(setup.Execute());
    // Cancelled dialogs are recorded as well as accepted ones, in the order shown: two of each.
    ASSERT_EQ(ShownBoxes().size(), 4u);
    EXPECT_EQ(ShownBoxes()[0].Kind, TBoxKind::PrintDialog);
    EXPECT_EQ(ShownBoxes()[1].Kind, TBoxKind::PrinterSetupDialog);
    // The fixture does not reset the number of copies, so it is done here for the tests that
    // follow.
    Printer().Copies = 1;
}

}  // namespace
