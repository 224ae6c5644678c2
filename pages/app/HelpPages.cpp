/*
 * Maps page numbers to help pages, opens addresses in a browser and reads the help, history and
 * update settings. Help_OpenPage hands a launch to one shared TOpenerWatch, which starts the
 * program without waiting for it and keeps a list of the openers still running. A timer polls that
 * list every 100 ms, collects what each opener writes to standard error and shows a box for those
 * that end with a failure. OpenURL_InBrowser only returns what its launch call returns;
 * Help_OpenPage uses it when headless.
 */
#include "pages/app/HelpPages.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "services/TextHelpers.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

extern char** environ;

namespace lw {

std::string Help_PageName(int TheTabSheet) {
    switch (TheTabSheet) {
        case 1: return "filesel.htm";
        case 2: return "fennmark.htm";
        case 3: return "tabsort.htm";
        case 4: return "rowfilter.htm";
        case 6: return "colfilter.htm";
        case 7: return "compute.htm";
        case 8: return "matrices.htm";
        case 9: return "script.htm";
        case 10: return "server.htm";
        case 11: return "colcpu.htm";
        case 13: return "dataview.htm";
        case 14: return "edit.htm";
        case 15: return "splice.htm";
        default: return "";
    }
}

bool OpenURL_InBrowser(const std::string& URL) {
    if (URL.empty()) return false;
    // The address is one argument of the browser (never a command line).
    return !BrowserPath.empty() ? RunProgram(BrowserPath, {URL}) : ShellOpen(URL);
}

namespace {

// The openers the Help menu started, watched until they end: what one
// writes to standard error is kept (and passed on there) as the reason a
// box gives when it ends with a failure.
class TOpenerWatch {
public:
    static TOpenerWatch& Get() {
        static auto* w = new TOpenerWatch;  // never destroyed: its timer may be due at exit
        return *w;
    }

    // Starts the opener without a shell: Program and URL are passed as two separate arguments. Its
    // standard error goes into a pipe whose read end is kept in started_ for Look. A failed start
    // shows the box at once and adds nothing to the list.
    void Start(const std::string& Program, bool SearchPath, const std::string& URL) {
        int err[2] = {-1, -1};
        // O_CLOEXEC keeps both pipe ends out of the started program, while the copy adddup2 puts
        // on its standard error stays open. Without a pipe the opener still starts, only its
        // reason is not caught.
        if (::pipe2(err, O_CLOEXEC) != 0) err[0] = err[1] = -1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (err[1] >= 0) posix_spawn_file_actions_adddup2(&fa, err[1], STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(Program.c_str()), const_cast<char*>(URL.c_str()), nullptr};
        pid_t pid = 0;
        const int rc = SearchPath ? posix_spawnp(&pid, Program.c_str(), &fa, nullptr, argv.data(), environ)
                                  : posix_spawn(&pid, Program.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The write end must be closed here, or reading would never reach the end of the output
        // while this process held it.
        if (err[1] >= 0) ::close(err[1]);
        // posix_spawn returns the error number itself, so errno is not used for the text.
        if (rc != 0) {
            if (err[0] >= 0) ::close(err[0]);
            Tell(URL, "\"" + Program + "\" could not be started: " + std::strerror(rc) + ".");
            return;
        }
        // Non-blocking, as Look reads from a timer call and would otherwise hang until a silent
        // opener wrote something or ended.
        if (err[0] >= 0) ::fcntl(err[0], F_SETFL, ::fcntl(err[0], F_GETFL) | O_NONBLOCK);
        started_.push_back(TStarted{pid, err[0], Program, URL, {}});
        timer_.SetEnabled(true);
    }

private:
    struct TStarted {
        pid_t Pid;
        int Err;  // the read end of its standard error (-1: none)
        std::string Program, URL, Said;
    };

    TOpenerWatch() {
        timer_.SetInterval(100);
        timer_.SetEnabled(false);
        timer_.OnTimer = [this](TObject*) { Look(); };
    }

    // Drains what is there now: read gives 0 at the end and -1 when nothing is waiting. The limit
    // is tested before appending, so Said can reach 1999 + 1024 = 3023 bytes; later output is
    // still passed on.
    static void Read(TStarted& s) {
        if (s.Err < 0) return;
        char buf[1024];
        for (ssize_t n; (n = ::read(s.Err, buf, sizeof buf)) > 0;) {
            (void)!::write(STDERR_FILENO, buf, std::size_t(n));
            if (s.Said.size() < 2000) s.Said.append(buf, std::size_t(n));
        }
    }

    void Look() {
        std::vector<TStarted> failed;
        for (auto it = started_.begin(); it != started_.end();) {
            Read(*it);
            int st = 0;
            const pid_t r = ::waitpid(it->Pid, &st, WNOHANG);
            // 0 means still running; an interrupted call is tried again at the next tick.
            if (r == 0 || (r < 0 && errno == EINTR)) {
                ++it;
                continue;
            }
            // Takes what was written between the first Read and the end, which may be the very
            // message that explains the failure.
            Read(*it);
            if (it->Err >= 0) ::close(it->Err);
            // An exit code other than 0 or an end by a signal is a failure. When waitpid itself
            // fails, the entry is dropped without a box.
            if (r == it->Pid && !(WIFEXITED(st) && WEXITSTATUS(st) == 0)) failed.push_back(*it);
            it = started_.erase(it);
        }
        if (started_.empty()) timer_.SetEnabled(false);
        // The boxes after the list is done with: a box lets this timer run again.
        for (const TStarted& f : failed) {
            std::string why = f.Said;
            while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
            if (why.empty()) why = "\"" + f.Program + "\" ended with a failure.";
            Tell(f.URL, why);
        }
    }

    static void Tell(const std::string& URL, const std::string& Why) {
        MessageDlg("No browser could be started for\n" + URL + "\n\n" + Why +
                       "\n\nOpen the address in a browser yourself.",
                   mtError, TMsgDlgButtons{mbOK});
    }

    TTimer timer_;
    std::vector<TStarted> started_;
};

}  // namespace

void Help_OpenPage(const std::string& URL) {
    if (URL.empty()) return;
    // Headless nothing is started: the request is only logged.
    if (IsHeadless()) {
        (void)OpenURL_InBrowser(URL);
        return;
    }
    // Start passes BrowserPath on without a search along PATH, so a relative path would depend on
    // the current directory; it is refused instead.
    if (!BrowserPath.empty() && BrowserPath[0] != '/') {
        MessageDlg("No browser could be started for\n" + URL + "\n\nThe browser \"" + BrowserPath +
                       "\" is not an absolute path.",
                   mtError, TMsgDlgButtons{mbOK});
        return;
    }
    if (BrowserPath.empty())
        TOpenerWatch::Get().Start("xdg-open", true, URL);
    else
        TOpenerWatch::Get().Start(BrowserPath, false, URL);
}

tHelpSettings Help_ReadSettings() {
    tHelpSettings s;
    TRegistry reg;
    if (reg.OpenKeyReadOnly("SOFTWARE\\Ledgerwick\\Help")) {
        s.WebHelp = reg.ReadString("Web help address");
        s.History = reg.ReadString("History address");
        s.Update = reg.ReadString("Update address");
        s.PublicKey = reg.ReadString("Update public key");
        const std::string limit = reg.ReadString("Update size limit");
        if (!limit.empty()) {
            try {
                // stoll takes a leading number, so "5000 bytes" gives 5000. Text without one, or a
                // number too large, throws, and 0 or less is passed over; in these cases the
                // default of 268435456 bytes stays.
                const long long n = std::stoll(limit);
                if (n > 0) s.MaxUpdateBytes = n;
            } catch (...) {}
        }
        reg.CloseKey();
    }
    if (s.WebHelp.empty()) s.WebHelp = DefaultWebHelpBase;
    // The slash must be in place before the history address is built from WebHelp.
    if (s.WebHelp.back() != '/') s.WebHelp += '/';
    if (s.History.empty()) s.History = s.WebHelp + "history.htm";
    return s;
}

}  // namespace lw
