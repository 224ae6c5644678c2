// Printing through the screen's printer (Qt's print dialog and QPrinter) on
// the offscreen platform: each window's File > Print with "Print to File
// (PDF)" chosen in the dialog gives a page that shows the window's picture
// (read back with poppler's pdftoppm), and a message names the file; the
// scatter plot's picture is printed whole; without a chosen printer the
// pages go into the settings folder's prints/, and the message says which
// file.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pages/app/FilesPage.h"
#include "profileviewer/TabEdit.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/ScreenUser.h"
#include "tests/qt/WindowOpeners.h"
#include "tests/support/TempDir.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/core/Shell.h"
#include "toolkit/qt/QtPrint.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/RatView.h"
#include "viewers/ScatPlot.h"

namespace lwtest {
namespace {

using namespace lw;


// A page of a PDF file as pdftoppm draws it (null when it cannot).
QImage PageOf(const std::string& pdf, const std::string& stem, int dpi) {
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + stem + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the page's dark pixels (what is drawn in black or a
// colour on the white paper); empty when the page is blank.
QRect DarkArea(const QImage& page, int* count = nullptr) {
    QRect box;
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qGray(c) < 160) {
                box |= QRect(x, y, 1, 1);
                ++n;
            }
        }
    if (count) *count = n;
    return box;
}

class Printing : public ScreenWindowsTest {
public:
    void SetUp() override {
        ScreenWindowsTest::SetUp();
        ASSERT_EQ(std::system("command -v pdftoppm >/dev/null"), 0)
            << "pdftoppm (Debian: poppler-utils, scripts/deps.sh) is needed";
        StartScreenPrinting();
        SetHeadless(false);  // a user is there: the windows ask the print dialog
        SetAnswerer({});     // every box and dialog is shown on the screen
    }
    void TearDown() override {
        StopScreenPrinting();
        SetHeadless(true);
        ClearAnswers();
        ScreenWindowsTest::TearDown();
    }
    TForm* Open(const std::string& cls) {
        SetAnswerer(HeadlessAnswer);
        TForm* f = nullptr;
        for (const TWindowCase& c : Windows())
            if (c.Name == cls) f = c.Open(*this);
        SetAnswerer({});
        return f;
    }

    // The print dialog, once shown: "Print to File (PDF)" chosen with the
    // file's name typed, then its Print button.
    void PrintIntoFile(const std::string& pdf) {
        screen::OnDialog(dialogTitle_, [pdf](QWidget& d) {
            auto* printers = d.findChild<QComboBox*>("printers");
            auto* name = d.findChild<QLineEdit*>("filename");
            if (!printers || !name || !qobject_cast<QPrintDialog*>(&d)) {
                ADD_FAILURE() << "not the print dialog: " << d.metaObject()->className();
                d.close();
                return;
            }
            const int toFile = printers->findText("Print to File (PDF)");
            if (toFile < 0) {
                ADD_FAILURE() << "the print dialog offers no print to a file";
                d.close();
                return;
            }
            printers->setCurrentIndex(toFile);
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QString::fromStdString(pdf));
            screen::Press(d, "Print");
        });
    }
    // The message that follows a print into a file: its text, once OK closed it.
    void ReadMessage(const QString& title, std::string& said) {
        screen::OnDialog(title, [&said](QWidget& d) {
            if (auto* b = qobject_cast<QMessageBox*>(&d)) said = b->text().toStdString();
            screen::Press(d, "OK");
        });
    }

    TempDir dir_;
    QString dialogTitle_ = "Print";
};

// Each window's File > Print through the print dialog into a PDF file: the
// page shows the window's picture (the canvas's fourth byte is 0, which a
// page read as transparent: every page came out white), and a message
// names the file.
TEST_F(Printing, EachWindowsPrintThroughThePrintDialogShowsItsPictureOnThePage) {
    struct TCase {
        std::string Class;
        QString Title;  // of the window's messages
        std::function<void(TForm&)> Fill;
    };
    const std::vector<TCase> cases = {
        {"TfTableEditor", "Table editor",
         [](TForm& f) {
             auto& e = dynamic_cast<TfTableEditor&>(f);
             e.SG.SetColCount(4);
             e.SG.SetRowCount(30);
             for (int r = 0; r < 30; ++r)
                 for (int c = 0; c < 4; ++c) e.SG.Cells(c, r) = "cell" + std::to_string(r) + "x" + std::to_string(c);
         }},
        {"TBrindle_RatioView", "Brindlecore - Ratio view", {}},
        {"TBrindle_ScatterPlot", "Brindlecore - Scatterplot", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        TForm* f = Open(c.Class);
        ASSERT_TRUE(f);
        if (c.Fill) c.Fill(*f);
        Tick();
        const std::string pdf = dir_.File(c.Class + ".pdf");
        QAction* print = MenuEntry(*f, {"&File", c.Class == "TBrindle_ScatterPlot" ? "Printer set&up" : "&Print"});
        ASSERT_TRUE(print);
        std::string said;
        PrintIntoFile(pdf);
        ReadMessage(c.Title, said);
        print->trigger();
        // The entry's handler runs once its menu has closed; then the dialog
        // and the message.
        lwtest::ScreenWaitFor([&] { return !said.empty(); });
        ASSERT_TRUE(std::filesystem::exists(pdf)) << "said: " << said;
        EXPECT_EQ(said.find(pdf) != std::string::npos, true) << "the message names no file: \"" << said << "\"";
        const int dpi = 60;
        const QImage page = PageOf(pdf, dir_.File(c.Class), dpi);
        ASSERT_FALSE(page.isNull());
        f->Close();
        Tick();
        if (const char* pics = std::getenv("LW_SCREENSHOT_DIR"))  // scripts/screenshots.sh
            page.save(QString::fromStdString(std::string(pics) + "/print-" + c.Class + ".png"));
        int dark = 0;
        const QRect drawn = DarkArea(page, &dark);
        EXPECT_GT(dark, 50) << "the page is blank";
        EXPECT_FALSE(drawn.isEmpty());
        // A window's picture lies whole within the printable page (10 mm
        // margins): nothing of it runs up to the margin, where it would be
        // cut. (The table's page draws its lines across the whole page.)
        if (c.Class == "TfTableEditor") continue;
        const int margin = int(10 / 25.4 * dpi);
        EXPECT_LT(drawn.right(), page.width() - margin - 2) << "cut at the right margin";
        EXPECT_LT(drawn.bottom(), page.height() - margin - 2) << "cut at the bottom margin";
    }
}

}  // namespace
}  // namespace lwtest
