/*
 * Saves the variable's old value before overwriting it; an empty saved_ records that it was unset,
 * which differs from set but empty.
 */
#include "tests/support/HomeGuard.h"

#include <cstdlib>

namespace lwtest {

HomeGuard::HomeGuard(const std::string& folder) : folder_(folder) {
    if (const char* old = std::getenv("LEDGERWICK_HOME")) saved_ = old;
    ::setenv("LEDGERWICK_HOME", folder_.c_str(), 1);
}

HomeGuard::~HomeGuard() {
    if (saved_)
        ::setenv("LEDGERWICK_HOME", saved_->c_str(), 1);
    else
        ::unsetenv("LEDGERWICK_HOME");
}

}  // namespace lwtest
