/*
 * Makes and removes a test's temporary folder, and reads and writes whole files. The constructor
 * throws when the folder cannot be made, so a living object's path_ names a folder created for it
 * alone. Read() and Write() are static and take full paths.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace lwtest {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the Xs, so it needs a writable copy ending in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // With ec, a failed removal is ignored rather than thrown from the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::size_t TempDir::EntryCount() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path_)) ++n;
    return n;
}

std::string TempDir::Read(const std::string& path) {
    std::string s;
    if (!lw::ReadFileBytes(path, s)) return std::string();
    return s;
}

void TempDir::Write(const std::string& path, const std::string& text) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace lwtest
