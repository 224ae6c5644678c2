// Opening files and addresses with their registered program, and running programs.
// No shell is ever involved: the target and arguments pass as single arguments.
// Headless (the default; the program leaves it when its screen opens, root/Display.h)
// nothing is started; each request is written to standard error and recorded for tests.
#pragma once

#include <string>
#include <vector>

namespace lw {

bool IsHeadless();
void SetHeadless(bool headless);

// Runs "xdg-open target" (found on PATH). True when it was started (or, headless, logged).
bool ShellOpen(const std::string& target);
// Runs the program at an absolute path with args (argv[1..]). False for a relative
// path or when it cannot be started. With wait, waits and stores the exit code;
// headless, a request that waits fails (nothing ran, so there is no exit code, -1).
bool RunProgram(const std::string& absolutePath, const std::vector<std::string>& args, bool wait = false,
                int* exitCode = nullptr);

struct TShellRequest {
    std::string Program;            // "xdg-open" or the absolute path
    std::vector<std::string> Args;  // the arguments after the program
};
const std::vector<TShellRequest>& ShellRequests();
void ClearShellRequests();

// Collects children that ended (ProcessMessages calls it).
void ReapChildren();

}  // namespace lw
