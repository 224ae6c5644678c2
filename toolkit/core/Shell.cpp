/*
 * Starts outside programs directly with posix_spawn. Both public starters end in Spawn, which
 * records the request and, unless headless, launches it, then either waits or keeps the process id
 * in a list. ReapChildren has to be called from time to time, or ended children that were not
 * waited for remain as zombies. The mode, the request log and the child list are process-wide.
 */
#include "toolkit/core/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <iostream>

extern char** environ;

namespace lw {

namespace {
bool gHeadless = true;
std::vector<TShellRequest>& Requests() {
    static auto* r = new std::vector<TShellRequest>;
    return *r;
}
std::vector<pid_t>& Children() {
    static auto* c = new std::vector<pid_t>;
    return *c;
}

bool Spawn(bool searchPath, const std::string& program, const std::vector<std::string>& args, bool wait,
           int* exitCode) {
    // Recorded before the launch, so the list also holds requests that then fail to start.
    Requests().push_back(TShellRequest{program, args});
    if (gHeadless) {
        std::cerr << "[shell] " << program;
        for (auto& a : args) std::cerr << " \"" << a << "\"";
        std::cerr << " (headless: not started)\n";
        // A caller that waits wants the program's exit code: there is none.
        if (wait && exitCode) *exitCode = -1;
        return !wait;
    }
    std::vector<char*> argv;
    // By convention argv[0] is the program, and a null ends the array. The pointers borrow from
    // program and args, which outlive the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return false;
    if (!wait) {
        Children().push_back(pid);
        return true;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so EINTR just waits again.
        if (errno != EINTR) return false;
    }
    // A child ended by a signal has no exit code: -1 is stored, yet the call returns true.
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}
}  // namespace

bool IsHeadless() { return gHeadless; }
void SetHeadless(bool headless) { gHeadless = headless; }

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    return Spawn(true, "xdg-open", {target}, false, nullptr);
}

bool RunProgram(const std::string& absolutePath, const std::vector<std::string>& args, bool wait, int* exitCode) {
    if (absolutePath.empty() || absolutePath[0] != '/') {
        std::cerr << "[shell] refused to run \"" << absolutePath << "\": not an absolute path\n";
        return false;
    }
    return Spawn(false, absolutePath, args, wait, exitCode);
}

const std::vector<TShellRequest>& ShellRequests() { return Requests(); }
void ClearShellRequests() { Requests().clear(); }

void ReapChildren() {
    auto& c = Children();
    c.erase(std::remove_if(c.begin(), c.end(),
                           [](pid_t p) {
                               int st = 0;
                               // 0 means still running; an ended child's pid, or -1 for one that
                               // cannot be waited for, drops the entry.
                               return waitpid(p, &st, WNOHANG) != 0;
                           }),
            c.end());
}

}  // namespace lw
