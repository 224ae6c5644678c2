// The folder a bench writes its tables into: made under the system's
// temporary folder, removed at the end. A failure says why and ends the bench.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace lwbench {

[[noreturn]] inline void FolderFailed(const char* What, const std::string& Path, const std::error_code& Ec) {
    std::fprintf(stderr, "bench: cannot %s %s: %s\n", What, Path.c_str(), Ec.message().c_str());
    std::exit(1);
}

inline void MakeFolder(const std::string& Folder) {
    std::error_code Ec;
    std::filesystem::create_directories(Folder, Ec);
    if (Ec) FolderFailed("create", Folder, Ec);
}

// <temporary folder>/<Name>.
inline std::string BenchTempPath(const std::string& Name) {
    std::error_code Ec;
    const std::filesystem::path Base = std::filesystem::temp_directory_path(Ec);
    if (Ec) FolderFailed("find the temporary folder for", Name, Ec);
    return (Base / Name).string();
}

// <temporary folder>/<Name>, created with its parents.
inline std::string MakeBenchFolder(const std::string& Name) {
    const std::string Folder = BenchTempPath(Name);
    MakeFolder(Folder);
    return Folder;
}

// Removes Path (a file or a folder with its contents); a failure is reported, the bench goes on.
inline void RemoveBenchPath(const std::string& Path) {
    std::error_code Ec;
    std::filesystem::remove_all(Path, Ec);
    if (Ec) std::fprintf(stderr, "bench: cannot remove %s: %s\n", Path.c_str(), Ec.message().c_str());
}

}  // namespace lwbench
