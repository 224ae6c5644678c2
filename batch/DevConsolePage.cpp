/*
 * Makes Memo1 a small command console: InstallDevConsole hooks its key handler, and Enter runs the
 * memo's last line as a command. Memo1KeyDown echoes the command and picks the action by exact
 * text; an unknown word is just echoed. The anova, sam and sltest commands share one temporary
 * folder, created when first asked for. The thread and bcalc commands go through RunMyThread,
 * which reports its end to the form by a posted message.
 */
#include "batch/DevConsolePage.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Form1Shared.h"
#include "compute/ComputePage.h"
#include "engines/batch/DevConsole.h"
#include "services/BusyCalc.h"
#include "toolkit/Forms.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

// The one worker of the console. The toolkit runs on one thread, so its
// window work (operation 1: the busy window) is done on the user-interface
// thread at once; its end notice is posted to the owner as the thread's is.
void RunMyThread(TForm& Owner, int Operation) {
    // Keeps counting over the program's run: the first call posts 1, the second 2.
    static int threadId = 0;
    ++threadId;
    if (Operation == 1) {
        auto* busy = Application.CreateForm<TfBusyCalc>();
        busy->Show();
    }
    PostMessage(Owner.Handle(), DevConsoleThreadEnded, static_cast<WPARAM>(threadId), 0);
}

}  // namespace

namespace {

// The console's folder, removed with everything in it when the program ends.
struct tConsoleFolder {
    std::string Path;
    tConsoleFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ledgerwick-console-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        // mkdtemp overwrites the six X in place, so it needs a writable buffer ending in a zero
        // byte.
        buf.push_back('\0');
        if (mkdtemp(buf.data())) Path = buf.data();
    }
    ~tConsoleFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
};

}  // namespace

const std::string& DevConsole_TestFolder() {
    static const tConsoleFolder folder;
    return folder.Path;
}

void InstallDevConsole(TForm1Shared& Form) {
    Form.Memo1.OnKeyDown = [&Form](TObject*, WORD& Key, TShiftState Shift) { Memo1KeyDown(Form, Key, Shift); };
}

void Memo1KeyDown(TForm1Shared& Form, WORD& Key, TShiftState /*Shift*/) {
    if (Key != 13 || Form.Memo1.Lines.Count() < 2) return;
    // Copied before the echo is added, because the echo then becomes the last line.
    const std::string command = Form.Memo1.Lines[Form.Memo1.Lines.Count() - 1];
    if (command.empty()) return;
    Form.Memo1.Lines.Add("echo> " + command);
    if (command == "perm") {
        for (const std::string& l : DevConsole_PermLines()) Form.Memo1.Lines.Add(l);
    } else if (command == "class") {
        Form.Box("No longer available !!", "Ledgerwick", MB_OK | MB_ICONERROR);
    } else if (command == "thread") {
        RunMyThread(Form, 0);
    } else if (command == "bcalc") {
        RunMyThread(Form, 1);
    } else if (command == "anova") {
        DevConsole_Anova(DevConsole_TestFolder(), Form);
    } else if (command == "sam") {
        const tSamPlotHandOver handOver = Form.ComputePage ? Form.ComputePage->SamPlotHandOver : tSamPlotHandOver();
        DevConsole_Sam(DevConsole_TestFolder(), Form, handOver);
    } else if (command == "sltest") {
        std::vector<std::string> log;
        const std::vector<std::string> list = DevConsole_StringListTest(1000000, 2, log);
        for (const std::string& l : log) Form.Memo1.Lines.Add(l);
        const std::string& folder = DevConsole_TestFolder();
        TStringList out;
        for (const std::string& l : list) out.Add(l);
        // An empty folder name means mkdtemp failed; testing it first avoids a write to
        // /sltest.txt in the root directory.
        if (folder.empty() || !out.SaveToFile(folder + "/sltest.txt"))
            Form.ReportFailure("Console: cannot write the test file in " +
                               (folder.empty() ? std::string("a temporary folder") : folder));
    }
}

}  // namespace lw
