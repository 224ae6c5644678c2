// Help > Help and Help > History on a screen with no browser to start: a
// box says so and why (what the opener said), instead of nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "root/Form1.h"
#include "services/TextHelpers.h"
#include "tests/qt/ScreenSupport.h"
#include "tests/qt/WindowOpeners.h"
#include "toolkit/core/Shell.h"
#include "toolkit/qt/QtScreen.h"

namespace lwtest {
namespace {

using namespace lw;

class HelpBoxScreen : public ScreenWindowsTest {
protected:
    void SetUp() override {
        ScreenWindowsTest::SetUp();
        if (const char* p = std::getenv("PATH")) path_ = p;
        browser_ = BrowserPath;
        BrowserPath.clear();
        SetAnswerer({});  // the boxes are shown on the screen
    }
    void TearDown() override {
        SetHeadless(true);
        ::setenv("PATH", path_.c_str(), 1);
        BrowserPath = browser_;
        ScreenWindowsTest::TearDown();
    }
    // The text of the box that a menu entry of the main window brings up.
    std::string BoxOf(const std::vector<QString>& entry) {
        QAction* a = MenuEntry(Main(), entry);
        EXPECT_TRUE(a);
        if (!a) return {};
        std::string said;
        bool shown = false;
        OnNextDialog<QMessageBox>([&](QMessageBox& b) {
            said = b.text().toStdString();
            shown = true;
            b.accept();
        }, QDeadlineTimer(kScreenGuardMs));
        a->trigger();
        EXPECT_TRUE(ScreenWaitFor([&] { return shown; })) << "no box";
        Tick();
        return said;
    }
    std::string path_, browser_;
};

TEST_F(HelpBoxScreen, HelpAndHistoryWithNoBrowserSayWhyInABox) {
    TForm1& f = Main();
    f.ShowPage(f.DataView_TS);  // a page with a help page
    Tick();
    SetHeadless(false);
    {
        SCOPED_TRACE("the opener finds no browser");
        // As xdg-open ends on a desktop without a browser.
        const std::string bin = WorkFile("bin");
        std::filesystem::create_directories(bin);
        WriteText(bin + "/xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        ::setenv("PATH", (bin + ":" + path_).c_str(), 1);
        const std::string help = BoxOf({"&Help", "&Help"});
        EXPECT_NE(help.find("No browser could be started"), std::string::npos) << help;
        EXPECT_NE(help.find("no method available for opening '"), std::string::npos) << help;
        EXPECT_NE(help.find("dataview.htm"), std::string::npos) << help;
        const std::string history = BoxOf({"&Help", "&History"});
        EXPECT_NE(history.find("no method available for opening '"), std::string::npos) << history;
        EXPECT_NE(history.find("history.htm"), std::string::npos) << history;
    }
    {
        SCOPED_TRACE("no opener at all");
        const std::string empty = WorkFile("nothing");
        std::filesystem::create_directories(empty);
        ::setenv("PATH", empty.c_str(), 1);
        const std::string history = BoxOf({"&Help", "&History"});
        EXPECT_NE(history.find("\"xdg-open\" could not be started"), std::string::npos) << history;
    }
}

}  // namespace
}  // namespace lwtest
