// The program: unit initialisation, the main window and the windows created
// hidden at start-up, then the message loop until the main window closes (or
// SIGINT / SIGTERM close it). Exit status: 0 when every command succeeded,
// 1 when a command failed or a signal ended the program, 2 for a bad command
// line.
#include <cstdio>
#include <string>
#include <vector>

#include "pages/app/GLMatch.h"
#include "pages/batch/DevConsolePage.h"
#include "profileviewer/ProfView.h"
#include "profileviewer/dParaDial.h"
#include "profileviewer/dUMWW.h"
#include "profileviewer/ngstools.h"
#include "root/Display.h"
#include "root/Form1.h"
#include "services/ViewerRecords.h"
#include "services/fLogwin.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Forms.h"
#include "viewers/MCA.h"

namespace {

// The options of the command line. A parameter that looks like an option
// ("/..." or "-...") but is none of them makes the command line bad; other
// parameters are ignored (the main window names them in its log).
bool IsBadParameter(const std::string& p) {
    if (lw::IsCommandLineOption(p)) return false;
    return !p.empty() && (p[0] == '/' || p[0] == '-');
}

constexpr const char* kUsage =
    "usage: ledgerwick [/ini=FILE] [/systempath=FOLDER] [/macro.load=SCRIPT] [/macro.run] "
    "[/hidetabs=KEYS] [/close]\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace lw;
    std::vector<std::string> params(argv + 1, argv + argc);
    const bool headless = TakeHeadlessOption(params);
    for (const std::string& p : params) {
        if (p == "--help" || p == "-h" || p == "/?") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    for (const std::string& p : params) {
        if (IsBadParameter(p)) {
            std::fprintf(stderr, "ledgerwick: unknown option %s\n", p.c_str());
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    // 1. Unit initialisations: the genome-coordinate unit has selected "hg38"
    //    (this reads its table, so the unit is part of the program); Esc
    //    sets the shared abort flag; Ctrl+C and SIGTERM set it too (and stop
    //    a script run) and close the main window normally once the run has
    //    stopped, a second one ends the program at once; SIGXFSZ is ignored
    //    so that an oversized write fails.
    (void)GenomeTable();
    SetAbortHandler([] { RequestAbort(); });
    InstallSignalHandlers();
    // A run that let no events through for long is named in the log.
    SetHangReportHook([](const std::string& Text) { Log_Line(Text); });

    // 2. - 4.
    Application.Initialize();
    Application.Title = "Ledgerwick";
    Form1 = Application.CreateForm<TForm1>(params);
    dGL_Match = Application.CreateForm<TdGL_Match>();
    Brindle_MCA = Application.CreateForm<TBrindle_MCA>();
    ProfileViewer = Application.CreateForm<TProfileViewer>();
    fParameterDialog = Application.CreateForm<TfParameterDialog>();
    dUMannWhitneyWilcoxon = Application.CreateForm<TdUMannWhitneyWilcoxon>();

    // 5. The message loop (with the windows on a display, root/Display.h);
    //    then every window is destroyed with the program.
    (void)RunMainLoop(argc, argv, headless);
    // A signal's end is a failed run (the work it stopped is not done), on a
    // display as headless.
    const int status = (Form1 && Form1->CommandFailed) || EndedBySignal() ? 1 : 0;
    tMyThread::EndAll();
    Application.DestroyForms();
    dGL_Match = nullptr;
    Brindle_MCA = nullptr;
    ProfileViewer = nullptr;
    fParameterDialog = nullptr;
    dUMannWhitneyWilcoxon = nullptr;
    return status;
}
