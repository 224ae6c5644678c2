// The German locale (decimal comma) for the tests that show the desktop's
// locale reaches no number the program reads or writes.
#pragma once

#include <string>

#include "toolkit/core/Status.h"

namespace lwtest {

// Ok when de_DE.UTF-8 can be used: the system's (scripts/deps.sh generates
// it), or, where the system lacks it, compiled with localedef into Folder and
// found through LOCPATH, which is then set in this process's environment (and
// so in the programs it starts). Failed, with the reason, otherwise.
lw::tStatus HaveGermanLocale(const std::string& Folder);

}  // namespace lwtest
