// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "toolkit/core/Files.h"

namespace lwtest {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = (std::filesystem::temp_directory_path() /
                 ("lw-toolkit-" + std::to_string(rd()) + "-" + std::to_string(rd())))
                    .string();
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder (to see stray temporary files).
    std::size_t EntryCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path_)) ++n;
        return n;
    }
    static std::string Read(const std::string& p) {
        std::string s;
        lw::ReadFileBytes(p, s);
        return s;
    }

private:
    std::string path_;
};

}  // namespace lwtest
