// Runs the program itself for end-to-end tests: with the test's own settings
// folder (LEDGERWICK_HOME), without the caller's display unless Extra names
// one (so it runs headless, as in CI), standard input from /dev/null and
// standard error into a file. Extra's "NAME=value" entries replace the
// caller's variables of those names. A hang bound of 20 s is set unless the
// caller's environment or Extra has one.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lwtest {

// Starts the program in Folder ("" keeps this process's folder); -1 when it
// cannot be started.
inline pid_t StartProgram(const std::vector<std::string>& Args, const std::string& Folder, const std::string& Home,
                          const std::string& StderrFile, const std::vector<std::string>& Extra = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        bool drop = false;
        // XDG_RUNTIME_DIR too: a program under test never reaches the log
        // window of a program running on the caller's desktop.
        for (const char* name :
             {"LEDGERWICK_HOME=", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR="})
            drop = drop || v.rfind(name, 0) == 0;
        // A variable that Extra sets (PATH, say) replaces this process's.
        for (const std::string& x : Extra) drop = drop || v.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
        if (!drop) env.push_back(v);
    }
    env.push_back("LEDGERWICK_HOME=" + Home);
    // A run that lets no events through for 20 s ends the program with its
    // name and stack (toolkit/core/AbortFlag.h), so that the test fails
    // where a loop does not poll, unless the caller chose its own bound.
    bool hangBound = false;
    for (const std::string& x : Extra) hangBound = hangBound || x.rfind("LEDGERWICK_TEST_HANG_MS=", 0) == 0;
    for (const std::string& v : env) hangBound = hangBound || v.rfind("LEDGERWICK_TEST_HANG_MS=", 0) == 0;
    if (!hangBound) env.push_back("LEDGERWICK_TEST_HANG_MS=20000");
    env.insert(env.end(), Extra.begin(), Extra.end());
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvS{LW_PROGRAM};
    argvS.insert(argvS.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (auto& s : argvS) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, StderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!Folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, Folder.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, LW_PROGRAM, &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// The exit status, or -1 when the program did not end normally within
// Seconds (it is then killed).
inline int WaitProgram(pid_t Pid, int Seconds) {
    if (Pid < 0) return -1;
    for (int i = 0; i < Seconds * 100; ++i) {
        int st = 0;
        if (waitpid(Pid, &st, WNOHANG) == Pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    return -1;
}

}  // namespace lwtest
