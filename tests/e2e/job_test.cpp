// The example job end to end: the program runs examples/job.lw_bat from the
// command line ("/macro.load=job.lw_bat /macro.run /close") in a copy of
// examples/, and every file it writes is compared with the checked-in file of
// tests/e2e/expected/job/. A copy without its reference table exits 1 and
// leaves the tables as they were.
#include <gtest/gtest.h>
#include "ProgramRunner.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/Locales.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

using lwtest::FilesOf;
using lwtest::ReadAll;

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
    int Run(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
        return lwtest::WaitProgram(lwtest::StartProgram(args, run_.string(), (root_ / "home").string(),
                                                        (root_ / "stderr.txt").string(), extra),
                                   60);
    }
    std::string Stderr() const { return ReadAll(root_ / "stderr.txt"); }

    // Runs the job in a fresh copy of the examples (Extra: the environment
    // it runs in); exactly the expected files are written, and none of the
    // copy's own is changed. The Log page's threshold lines.
    std::string RunTheJob(const std::vector<std::string>& extra) {
        fs::remove_all(run_);
        fs::copy(fs::path(LW_SOURCE_DIR) / "examples", run_);
        const auto before = FilesOf(run_);
        EXPECT_EQ(Run({"/macro.load=job.lw_bat", "/macro.run", "/close"}, extra), 0) << Stderr();

        const auto expected = FilesOf(fs::path(LW_SOURCE_DIR) / "tests/e2e/expected/job");
        EXPECT_FALSE(expected.empty());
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
        const std::string err = Stderr();
        EXPECT_EQ(err.find("Unknown command"), std::string::npos) << err;
        EXPECT_EQ(err.find("failed"), std::string::npos) << err;
        std::string thresholds;
        for (std::size_t at = err.find("Threshold="); at != std::string::npos; at = err.find("Threshold=", at + 1))
            thresholds += err.substr(at, err.find('\n', at) - at + 1);
        return thresholds;
    }

    fs::path root_;
    fs::path run_;
};

TEST_F(JobTest, TheExampleJobWritesExactlyTheExpectedFiles) {
    EXPECT_EQ(RunTheJob({}), "Threshold=   2286.91\nThreshold=   1427.46\nThreshold=   1479.83\n");
}

// A German desktop (decimal comma) changes no number the job reads, writes
// or logs: with the windows on a display (Qt's offscreen one) and without.
TEST_F(JobTest, UnderAGermanDesktopTheJobWritesTheSameFiles) {
    const char* locPath = std::getenv("LOCPATH");
    const std::string savedLocPath = locPath ? locPath : "";
    if (const lw::tStatus german = lwtest::HaveGermanLocale(root_.string()); !german) GTEST_SKIP() << german.Text;
    const std::vector<std::string> desktop{"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"};
    std::vector<std::string> screen = desktop;
    screen.insert(screen.end(), {"DISPLAY=:lw-offscreen", "QT_QPA_PLATFORM=offscreen"});
    for (const auto& extra : {screen, desktop}) {
        SCOPED_TRACE(extra.size() > 2 ? "on the screen" : "headless");
        EXPECT_EQ(RunTheJob(extra), "Threshold=   2286.91\nThreshold=   1427.46\nThreshold=   1479.83\n");
    }
    if (savedLocPath.empty()) {
        ::unsetenv("LOCPATH");
    } else {
        ::setenv("LOCPATH", savedLocPath.c_str(), 1);
    }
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
