// The example job end to end: the program runs examples/job.lw_bat from the
// command line ("/macro.load=job.lw_bat /macro.run /close") in a copy of
// examples/, and every file it writes is compared with the checked-in file of
// tests/e2e/expected/job/. A copy without its reference table exits 1 and
// leaves the tables as they were.
#include <gtest/gtest.h>
#include "ProgramRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plain files of a folder (not its subfolders) by name, with their bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("lw-e2e-job-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(root_ / "home");
        fs::copy(fs::path(LW_SOURCE_DIR) / "examples", run_ = root_ / "run");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs the program in the copy with its own configuration folder; the
    // exit status, or -1 when it did not end normally within 60 s.
    int Run(const std::vector<std::string>& args) {
        return lwtest::WaitProgram(
            lwtest::StartProgram(args, run_.string(), (root_ / "home").string(), (root_ / "stderr.txt").string()), 60);
    }
    std::string Stderr() const { return ReadAll(root_ / "stderr.txt"); }

    fs::path root_;
    fs::path run_;
};

TEST_F(JobTest, TheExampleJobWritesExactlyTheExpectedFiles) {
    const auto before = FilesOf(run_);
    ASSERT_EQ(Run({"/macro.load=job.lw_bat", "/macro.run", "/close"}), 0) << Stderr();

    const auto expected = FilesOf(fs::path(LW_SOURCE_DIR) / "tests/e2e/expected/job");
    ASSERT_FALSE(expected.empty());
    const auto after = FilesOf(run_);
    std::set<std::string> written;
    for (const auto& [name, bytes] : after) {
        auto b = before.find(name);
        if (b == before.end()) {
            written.insert(name);
        } else {
            EXPECT_EQ(bytes, b->second) << name << " was changed";
        }
    }
    std::set<std::string> wanted;
    for (const auto& [name, bytes] : expected) wanted.insert(name);
    EXPECT_EQ(written, wanted);
    for (const auto& [name, bytes] : expected) {
        auto a = after.find(name);
        if (a == after.end()) continue;
        EXPECT_EQ(a->second, bytes) << name << " differs from tests/e2e/expected/job/" << name;
    }
    // The script's own log lines reached standard error; nothing failed.
    EXPECT_EQ(Stderr().find("Unknown command"), std::string::npos) << Stderr();
    EXPECT_EQ(Stderr().find("failed"), std::string::npos) << Stderr();
}

TEST_F(JobTest, AMissingReferenceTableExitsOneAndLeavesTheTablesIntact) {
    fs::remove(run_ / "annotation.txt");
    const auto before = FilesOf(run_);
    EXPECT_EQ(Run({"/macro.load=job.lw_bat", "/macro.run", "/close"}), 1) << Stderr();
    EXPECT_NE(Stderr().find("annotation.txt"), std::string::npos) << Stderr();
    const auto after = FilesOf(run_);
    for (const auto& [name, bytes] : before) {
        auto a = after.find(name);
        ASSERT_NE(a, after.end()) << name;
        EXPECT_EQ(a->second, bytes) << name;
    }
    // Nothing was merged, so no later step had anything to write.
    for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " was written";
}

TEST_F(JobTest, AScriptLineNamingAMissingFileExitsOneAndTheOtherLinesStillRun) {
    const std::string script =
        "[Ledgerwick_Script_V1.00]\r\nLines=4\r\n1=file.add=array_01.txt\r\n2=file.add=array_04.txt\r\n"
        "3=rearrangecolumns.load=columns.LW_SCF\r\n4=rearrangecolumns.execute\r\n";
    std::ofstream(run_ / "missing.lw_bat", std::ios::binary) << script;
    EXPECT_EQ(Run({"/macro.load=missing.lw_bat", "/macro.run", "/close"}), 1) << Stderr();
    EXPECT_NE(Stderr().find("array_04.txt"), std::string::npos) << Stderr();
    // The existing file was rearranged (columns 1, 2, 4 to 9 of 6: 1, 2, 4, 5, 6).
    std::string out = ReadAll(run_ / "array_01.txt_new");
    EXPECT_EQ(out.substr(0, out.find('\r')), "ProbeID\tCh1 Intensity\tCh2 Intensity\tCh2 Background\tFlags");
    EXPECT_EQ(ReadAll(run_ / "array_01.txt"), ReadAll(fs::path(LW_SOURCE_DIR) / "examples/array_01.txt"));
}

}  // namespace
