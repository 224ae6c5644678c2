// Points LEDGERWICK_HOME, the program's settings folder, at a test's own
// folder for the life of the object, and puts the old value (or its absence)
// back afterwards, so that no test reads or writes the user's settings.
#pragma once

#include <optional>
#include <string>

namespace lwtest {

class HomeGuard {
public:
    explicit HomeGuard(const std::string& folder);
    ~HomeGuard();
    HomeGuard(const HomeGuard&) = delete;
    HomeGuard& operator=(const HomeGuard&) = delete;

    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::optional<std::string> saved_;
};

}  // namespace lwtest
