// The German locale (decimal comma) for the tests that show the desktop's
// locale reaches no number the program reads or writes.
#pragma once

#include <string>

namespace lwtest {

// True when de_DE.UTF-8 can be used: the system's (scripts/deps.sh generates
// it), or, where the system lacks it, compiled with localedef into Folder and
// found through LOCPATH, which is then set in this process's environment (and
// so in the programs it starts). False, with the reason in Why, otherwise.
bool HaveGermanLocale(const std::string& Folder, std::string& Why);

}  // namespace lwtest
