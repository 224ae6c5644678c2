/*
 * Checks whether the German locale loads and, if it does not, compiles it with localedef.
 * HaveGermanLocale() then points LOCPATH at the folder and tries to load it again, so success
 * rests on the load and not on localedef's exit status. If that fails too, LOCPATH is unset, not
 * put back to an earlier value.
 */
#include "tests/support/Locales.h"

#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace lwtest {

namespace {

bool Usable() {
    locale_t l = ::newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    if (!l) return false;
    ::freelocale(l);
    return true;
}

}  // namespace

lw::tStatus HaveGermanLocale(const std::string& Folder) {
    if (Usable()) return lw::tStatus::Done();
    std::string target = Folder + "/de_DE.UTF-8";
    std::vector<std::string> args{"localedef", "-i", "de_DE", "-f", "UTF-8", target};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change before the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    if (::posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) == 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // localedef may warn (exit status 1) and still have written a usable locale.
        ::setenv("LOCPATH", Folder.c_str(), 1);
        if (Usable()) return lw::tStatus::Done();
        ::unsetenv("LOCPATH");
    }
    return lw::tStatus(lw::tStatusCode::Failed,
                       "the locale de_DE.UTF-8 is not installed and localedef could not make it (Debian's locales "
                       "package has its sources; scripts/deps.sh installs it and generates the locale)");
}

}  // namespace lwtest
