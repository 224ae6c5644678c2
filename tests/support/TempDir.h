// A fresh temporary folder per test, removed with everything in it when the
// object goes; and the file helpers the tests read and write with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/core/Files.h"

namespace lwtest {

class TempDir {
public:
    // The folder is <temp>/<prefix>-XXXXXX, made atomically (mkdtemp).
    explicit TempDir(std::string_view prefix = "lw-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // The path of a file or folder in the temporary folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return File(name); }
    // How many entries the folder holds (to see stray temporary files).
    std::size_t EntryCount() const;

    // The whole file, byte for byte ("" when it cannot be read).
    static std::string Read(const std::string& path);
    // Writes the text byte for byte, making the parent folders first.
    static void Write(const std::string& path, const std::string& text);

private:
    std::string path_;
};

}  // namespace lwtest
