#include "pages/batch/DevConsolePage.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "pages/compute/ComputePage.h"
#include "engines/batch/DevConsole.h"
#include "services/BusyCalc.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

// What the console's threads hand to the user-interface thread: calls run
// there by a timer of the message loop, in the order they were handed over,
// and the threads, taken back (joined) once they have ended.
struct tThreadHub {
    std::mutex Lock;
    std::deque<std::function<void()>> Calls;
    struct tRunning {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Ended;
    };
    std::vector<tRunning> Threads;  // user-interface thread only
    std::unique_ptr<TTimer> Timer;

    ~tThreadHub() {
        for (tRunning& t : Threads)
            if (t.Thread.joinable()) t.Thread.join();
    }
    // From any thread.
    void Hand(std::function<void()> Call) {
        const std::lock_guard<std::mutex> guard(Lock);
        Calls.push_back(std::move(Call));
    }
    // On the user-interface thread.
    void Serve() {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard<std::mutex> guard(Lock);
            calls.swap(Calls);
        }
        for (auto& call : calls) call();
        // A thread marks its end after its last call was handed over.
        for (std::size_t i = 0; i < Threads.size();) {
            if (Threads[i].Ended->load()) {
                Threads[i].Thread.join();
                Threads.erase(Threads.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (Threads.empty()) {
            const std::lock_guard<std::mutex> guard(Lock);
            if (Calls.empty() && Timer) Timer->SetEnabled(false);
        }
    }
};

tThreadHub& Hub() {
    static tThreadHub hub;
    return hub;
}

}  // namespace

void tMyThread::Start(TForm& Owner, int Operation) {
    tThreadHub& hub = Hub();
    if (!hub.Timer) {
        hub.Timer = std::make_unique<TTimer>();
        hub.Timer->SetInterval(10);
        hub.Timer->OnTimer = [](TObject*) { Hub().Serve(); };
    }
    hub.Timer->SetEnabled(true);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    const HWND owner = Owner.Handle();
    std::thread thread([owner, Operation, ended] {
        const long id = ::syscall(SYS_gettid);
        // The lowest priority a thread of this process can have.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(id), 19);
        tThreadHub& h = Hub();
        if (Operation == 1) {
            // The window is made and shown on the user-interface thread.
            h.Hand([] {
                auto* busy = Application.CreateForm<TfBusyCalc>();
                busy->Show();
                // Placed now (centred); one opened later on the same spot
                // is set apart from it by the screen, as viewers are.
                busy->Position = poDesigned;
            });
        }
        // The end notice, as the thread's destruction posts it.
        h.Hand([owner, id] { PostMessage(owner, DevConsoleThreadEnded, static_cast<WPARAM>(id), 0); });
        ended->store(true);
    });
    hub.Threads.push_back({std::move(thread), std::move(ended)});
}

int tMyThread::Running() { return static_cast<int>(Hub().Threads.size()); }

void tMyThread::EndAll() {
    tThreadHub& hub = Hub();
    for (auto& t : hub.Threads)
        if (t.Thread.joinable()) t.Thread.join();
    hub.Threads.clear();
    {
        const std::lock_guard<std::mutex> guard(hub.Lock);
        hub.Calls.clear();
    }
    hub.Timer.reset();
}

namespace {

// The console's folder, removed with everything in it when the program ends.
struct tConsoleFolder {
    std::string Path;
    tConsoleFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ledgerwick-console-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) Path = buf.data();
    }
    ~tConsoleFolder() {
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
};

}  // namespace

const std::string& DevConsole_TestFolder() {
    static const tConsoleFolder folder;
    return folder.Path;
}

namespace {

// "sltest": its list, and the list written to the console's folder; a stop
// writes nothing.
tStatus StringListTest(TForm1Shared& Form) {
    std::vector<std::string> log, list;
    const tStatus made = DevConsole_StringListTest(1000000, 2, list, log, Form);
    for (const std::string& l : log) Form.Memo1.Lines.Add(l);
    if (!made) return made;
    const std::string& folder = DevConsole_TestFolder();
    AtomicFileWriter w;
    bool ok = !folder.empty() && w.Open(folder + "/sltest.txt");
    for (std::size_t i = 0; ok && i < list.size(); ++i) {
        if (!Form.GoOn()) return tStatus(tStatusCode::Aborted, "Console sltest stopped.");
        ok = w.WriteLine(list[i]);
    }
    if (!ok || !w.Commit())
        Form.ReportFailure("Console: cannot write the test file in " +
                           (folder.empty() ? std::string("a temporary folder") : folder));
    return tStatus::Done();
}

}  // namespace

void InstallDevConsole(TForm1Shared& Form) {
    Form.Memo1.OnKeyDown = [&Form](TObject*, WORD& Key, TShiftState Shift) { Memo1KeyDown(Form, Key, Shift); };
}

void Memo1KeyDown(TForm1Shared& Form, WORD& Key, TShiftState /*Shift*/) {
    if (Key != 13 || Form.Memo1.Lines.Count() < 2) return;
    const std::string command = Form.Memo1.Lines[Form.Memo1.Lines.Count() - 1];
    if (command.empty()) return;
    Form.Memo1.Lines.Add("echo> " + command);
    if (command == "perm") {
        for (const std::string& l : DevConsole_PermLines()) Form.Memo1.Lines.Add(l);
    } else if (command == "class") {
        Form.Box("No longer available !!", "Ledgerwick", MB_OK | MB_ICONERROR);
    } else if (command == "thread") {
        tMyThread::Start(Form, 0);
    } else if (command == "bcalc") {
        tMyThread::Start(Form, 1);
    } else if (command == "anova" || command == "sam" || command == "sltest") {
        const tRunStart runStart("Console " + command);
        if (!runStart) return;
        tStatus s;
        if (command == "anova") {
            s = DevConsole_Anova(DevConsole_TestFolder(), Form);
        } else if (command == "sam") {
            const tSamPlotHandOver handOver = Form.ComputePage ? Form.ComputePage->SamPlotHandOver : tSamPlotHandOver();
            s = DevConsole_Sam(DevConsole_TestFolder(), Form, handOver);
        } else {
            s = StringListTest(Form);
        }
        if (s == tStatusCode::Aborted) Form.ReportStopped(s.Text + " Nothing was written.");
    }
}

}  // namespace lw
