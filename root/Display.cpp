/*
 * Decides between a run on the screen and a headless one, and carries either to its end.
 * RunMainLoop opens the screen, lays out the main window and stays in the screen's loop; if no
 * screen is wanted, Form1 is null or the display cannot be opened, it takes the headless loop
 * instead. The headless setting is switched off only once the screen has started.
 */
#include "root/Display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pages/app/Layouts.h"
#include "pages/batch/Layouts.h"
#include "pages/batch/ServerPage.h"
#include "pages/compute/Layouts.h"
#include "profileviewer/ProfLayouts.h"
#include "root/Form1.h"
#include "services/Layouts.h"
#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/Shell.h"
#include "toolkit/qt/QtPrint.h"
#include "toolkit/qt/QtScreen.h"
#include "viewers/Layouts.h"
#include "viewers/LayoutsScatter.h"

namespace lw {

namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset: DISPLAY="" alone gives a headless run.
    return v && *v;
}

// Headless: the loop of Application.Run, which ends once nothing can happen
// any more: no message waits and no watch folder runs (its timer is the only
// thing that could still start work without a user).
void RunHeadless() {
    const bool ended = Application.RunHeadless(
        [] { return Form1 && Form1->ServerPage && Form1->ServerPage->Watching(); });
    if (ended) return;
    std::fprintf(stderr,
                 "ledgerwick: no display and nothing left to do (no watch folder runs); ending. "
                 "Use \"/close\" to end after the script, or start with a display to use the windows.\n");
    // Closing, rather than just returning, runs the form's FormClose, which stops watching and
    // writes the settings.
    if (Application.MainForm && Application.MainForm->Visible()) Application.MainForm->Close();
}

}  // namespace

bool TakeHeadlessOption(std::vector<std::string>& Params) {
    // Removes every exact match, so a repeated option goes too, while "--headless=1" stays. Left
    // in the parameters given to TForm1, it would be logged as ignored at the first showing.
    auto n = std::erase(Params, std::string("--headless"));
    return n > 0;
}

bool WantsScreen(bool Headless) { return !Headless && (Set("DISPLAY") || Set("WAYLAND_DISPLAY")); }

void ArrangeMainWindow(TForm1& F) {
    Arrange(F, Column({
                   Item(F.PageControl1).Fill(),
                   Row({Column({Item(F.ProgressBar2), Item(F.ProgressBar1), Item(F.ProgressBar3)}).Fill(),
                        Item(F.Button_Close, 90)}),
                   Item(F.StatusBar1),
               }));
    ArrangeMenu(F, F.MainMenu1);
    ArrangeAppPages(F);
    RegisterAppArrangers();
    RegisterServiceArrangers();
    RegisterProfileViewerArrangers();
    RegisterViewerArrangers();
    RegisterScatterArrangers();
    ArrangeComputePages(F);
    ArrangeBatchPages(F);
}

bool OpenProgramScreen(int argc, char** argv) {
    // Returning before SetHeadless(false) lets the caller carry on headless after a failure.
    if (!StartScreen(argc, argv)) return false;
    StartScreenPrinting();
    // A user is there: browsers, help pages, reports and programs start.
    SetHeadless(false);
    return true;
}

void CloseProgramScreen() {
    // Undoes OpenProgramScreen in reverse order, with the display closed last.
    SetHeadless(true);
    StopScreenPrinting();
    StopScreen();
}

bool RunMainLoop(int argc, char** argv, bool Headless) {
    if (WantsScreen(Headless) && Form1) {
        if (OpenProgramScreen(argc, argv)) {
            ArrangeMainWindow(*Form1);
            RunScreen();
            CloseProgramScreen();
            return true;
        }
        std::fprintf(stderr, "ledgerwick: cannot open the display; running without windows\n");
    }
    RunHeadless();
    return false;
}

}  // namespace lw
