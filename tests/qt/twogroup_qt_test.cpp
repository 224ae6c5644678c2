// The two-group window as the profile viewer opens it (Utilitites >
// "Two-group test (U-, Mann-Whitney-, Wilcoxon-test)") on the screen, and its
// rank-sum and median tests of groups pasted with its buttons, against R.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <cstdlib>
#include <string>

#include "profileviewer/ProfView.h"
#include "profileviewer/dUMWW.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/windows/Dialogs.h"

namespace lwtest {
namespace {

using namespace lw;

class TwoGroupScreen : public ScreenWindowsTest {
protected:
    // The window opened from a profile viewer's menu, as a user opens it.
    TdUMannWhitneyWilcoxon& OpenFromProfileViewer() {
        TForm* v = FromDataView("Column's profile", {"2"}, "TProfileViewer");
        EXPECT_TRUE(v);
        QAction* a = v ? MenuEntry(*v, {"Utilitites", "Two-group test (U-, Mann-Whitney-, Wilcoxon-test)"}) : nullptr;
        EXPECT_TRUE(a) << "no Utilitites > Two-group test entry";
        if (a) a->trigger();
        Tick();
        EXPECT_TRUE(dUMannWhitneyWilcoxon && dUMannWhitneyWilcoxon->Visible());
        return *dUMannWhitneyWilcoxon;
    }
    static void ClickButton(const TComponent& b) {
        auto* w = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(ScreenWidget(&b)));
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton);
        Tick();
    }
    // Both groups pasted with the window's buttons, from the system clipboard.
    static void PasteGroups(TdUMannWhitneyWilcoxon& d, const char* g1, const char* g2) {
        ClickButton(d.Button_Clear);
        QGuiApplication::clipboard()->setText(g1);
        Tick();
        ClickButton(d.Button_Paste1);
        QGuiApplication::clipboard()->setText(g2);
        Tick();
        ClickButton(d.Button_Paste2);
    }
    // The number after "Name\t" in the window's log (its last such line).
    static double Logged(TdUMannWhitneyWilcoxon& d, const std::string& Name) {
        double v = -1;
        for (int i = 0; i < d.Log_Memo.Lines.Count(); ++i) {
            const std::string& l = d.Log_Memo.Lines[i];
            if (l.rfind(Name + "\t", 0) == 0) v = std::strtod(l.c_str() + Name.size() + 1, nullptr);
        }
        return v;
    }
    static double Cell(TdUMannWhitneyWilcoxon& d, int c, int r) {
        return std::strtod(d.TwoUnpaired_SG1.Cells(c, r).c_str(), nullptr);
    }
};

// The window opens from the profile viewer's menu (building its view once
// crashed the program), and shows on the screen.
TEST_F(TwoGroupScreen, OpensFromTheProfileViewersMenu) {
    TdUMannWhitneyWilcoxon& d = OpenFromProfileViewer();
    auto* w = static_cast<QWidget*>(ScreenWidget(&d));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Opened again from there: the same window, shown once.
    TForm* v = nullptr;
    for (TForm* f : AllWindows())
        if (f->ClassName() == "TProfileViewer" && f->Visible()) v = f;
    ASSERT_TRUE(v);
    MenuEntry(*v, {"Utilitites", "Two-group test (U-, Mann-Whitney-, Wilcoxon-test)"})->trigger();
    Tick();
    EXPECT_EQ(static_cast<QWidget*>(ScreenWidget(&d)), w);
}

// Groups pasted and evaluated through the window: its rank-sum test and its
// median test as R computes them.
TEST_F(TwoGroupScreen, RankSumAndMedianTestsAsR) {
    TdUMannWhitneyWilcoxon& d = OpenFromProfileViewer();
    ASSERT_TRUE(ScreenWidget(&d));
    {
        SCOPED_TRACE("tied values: the normal approximation with the tie correction");
        // x <- c(1.5, 2.1, 2.1, 3.0, 4.2, 5.5); y <- c(2.1, 3.0, 3.3, 6.1, 7.4, 7.4, 8.0)
        PasteGroups(d, "1.5 2.1 2.1 3.0 4.2 5.5", "2.1\t3.0\t3.3\n6.1\n7,4\r\n7.4 8.0");
        ClickButton(d.TwoUnpaired_BB_Evaluate2);
        EXPECT_EQ(d.TwoUnpaired_SG1.Cells(1, 1), "6");
        EXPECT_EQ(d.TwoUnpaired_SG1.Cells(2, 1), "7");
        EXPECT_NEAR(Cell(d, 5, 1), 8.5, 1e-9);   // wilcox.test(x, y)$statistic: W = 8.5
        EXPECT_NEAR(Cell(d, 6, 1), 33.5, 1e-9);  // 6 * 7 - 8.5
        // wilcox.test(x, y, exact = FALSE, correct = FALSE)$p.value = 0.07176339507
        EXPECT_NEAR(Cell(d, 7, 2), 0.07176339507, 5e-6);
        EXPECT_NEAR(Cell(d, 8, 2), 0.07176339507 / 2, 5e-6);
        // m <- median(c(x, y))  # 3.3
        // chisq.test(rbind(c(sum(x > m), sum(y > m)), c(sum(x <= m), sum(y <= m))), correct = FALSE)
        //   X-squared = 0.7369614512, p-value = 0.3906359756
        EXPECT_NEAR(Logged(d, "Median test T="), 0.7369614512, 1e-5);
        EXPECT_NEAR(Logged(d, "Median test p="), 0.3906359756, 1e-5);
    }
    {
        SCOPED_TRACE("no ties: the exact distribution");
        // x <- c(1.1, 2.3, 3.8, 4.4, 6.0); y <- c(2.9, 5.1, 6.7, 7.2, 8.5, 9.9)
        PasteGroups(d, "1.1 2.3 3.8 4.4 6.0", "2.9 5.1 6.7 7.2 8.5 9.9");
        ClickButton(d.TwoUnpaired_BB_Evaluate2);
        EXPECT_EQ(d.TwoUnpaired_SG1.Cells(1, 1), "5");
        EXPECT_EQ(d.TwoUnpaired_SG1.Cells(2, 1), "6");
        EXPECT_NEAR(Cell(d, 5, 1), 4, 1e-9);  // wilcox.test(x, y)$statistic: W = 4
        // wilcox.test(x, y, exact = TRUE)$p.value = 0.05194805195
        EXPECT_NEAR(Cell(d, 7, 1), 0.05194805195, 5e-6);
        // wilcox.test(x, y, exact = TRUE, alternative = "less")$p.value = 0.02597402597
        EXPECT_NEAR(Cell(d, 8, 1), 0.02597402597, 5e-6);
        // m <- median(c(x, y))  # 5.1
        // chisq.test(rbind(c(1, 4), c(4, 2)), correct = FALSE): X-squared = 2.395555556, p-value = 0.1216805153
        EXPECT_NEAR(Logged(d, "Median test T="), 2.395555556, 1e-5);
        EXPECT_NEAR(Logged(d, "Median test p="), 0.1216805153, 1e-5);
    }
}

}  // namespace
}  // namespace lwtest
