// The program itself: start with an empty configuration folder, settings
// written and read back, "/hidetabs=", a missing script file, a bad command
// line, and SIGTERM closing the main window normally.
#include <gtest/gtest.h>
#include "ProgramRunner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = (std::filesystem::temp_directory_path() /
                 ("lw-e2e-main-" + std::to_string(rd()) + "-" + std::to_string(rd())))
                    .string();
        std::filesystem::create_directories(root_ + "/home");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Starts the program with LEDGERWICK_HOME set to the test's folder and
    // without a display (unless extra gives one); its standard error goes to
    // a file. Returns the process id.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
        const pid_t pid = lwtest::StartProgram(args, "", root_ + "/home", root_ + "/stderr.txt", extra);
        EXPECT_GE(pid, 0);
        return pid;
    }
    // Waits at most 30 s; the exit status, or -1 when the program did not exit normally.
    static int Wait(pid_t pid) { return lwtest::WaitProgram(pid, 30); }
    int Run(const std::vector<std::string>& args) { return Wait(Start(args)); }

    std::string Registry() const { return Read(root_ + "/home/registry.ini"); }
    std::string Stderr() const { return Read(root_ + "/stderr.txt"); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    std::string root_;
};

TEST_F(ProgramTest, FirstStartWritesTheSettingsAndASecondStartReadsThem) {
    ASSERT_EQ(Run({"/close"}), 0) << Stderr();
    std::string reg = Registry();
    for (const char* line : {"Left=10", "Top=10", "Width=620", "Height=460", "Font size=8", "TS_Mergetables=\"view\"",
                             "TS_Rearrangecolumns=\"hide\"", "TS_Edit=\"view\"", "TS_Script=\"hide\"",
                             "Select file action=\"Single click\""})
        EXPECT_TRUE(Has(reg, line)) << line << "\n" << reg;
    EXPECT_TRUE(Has(reg, "[HKEY_CURRENT_USER\\SOFTWARE\\Ledgerwick\\System]"));

    // Changed values survive a second start (read, then written back).
    std::string changed = reg;
    changed.replace(changed.find("Width=620"), 9, "Width=700");
    changed.replace(changed.find("TS_Script=\"hide\""), 16, "TS_Script=\"view\"");
    std::ofstream(root_ + "/home/registry.ini", std::ios::binary) << changed;
    ASSERT_EQ(Run({"/close"}), 0) << Stderr();
    reg = Registry();
    EXPECT_TRUE(Has(reg, "Width=700")) << reg;
    EXPECT_TRUE(Has(reg, "TS_Script=\"view\"")) << reg;
    EXPECT_TRUE(Has(reg, "Height=460"));
}

TEST_F(ProgramTest, HideTabsOnFirstStart) {
    ASSERT_EQ(Run({"/hidetabs=scriptsrv", "/close"}), 0) << Stderr();
    // The pages are stored as the View menu shows them: the optional items
    // are unchecked, whether "/hidetabs=" hid their pages or not.
    EXPECT_TRUE(Has(Registry(), "TS_Script=\"hide\""));
    EXPECT_TRUE(Has(Registry(), "TS_Dataview=\"hide\""));
    EXPECT_TRUE(Has(Registry(), "TS_Mergetables=\"view\""));
}

TEST_F(ProgramTest, MissingScriptFileFailsAndBadOptionIsACommandLineError) {
    EXPECT_EQ(Run({"/macro.load=" + root_ + "/none.lw_bat", "/macro.run", "/close"}), 1);
    EXPECT_TRUE(Has(Stderr(), "none.lw_bat")) << Stderr();
    EXPECT_TRUE(Has(Registry(), "Width=620"));  // still closed normally
    EXPECT_EQ(Run({"/clsoe"}), 2);
    EXPECT_TRUE(Has(Stderr(), "/clsoe"));
    // An option written without its "/" runs nothing, but the user is told.
    EXPECT_EQ(Run({"macro.load=job.lw_bat", "/macro.run", "/close"}), 0) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "Command line: \"macro.load=job.lw_bat\" ignored")) << Stderr();
}

TEST_F(ProgramTest, HelpPrintsTheUsageAndExitsZero) {
    for (const char* option : {"--help", "-h", "/?"}) {
        EXPECT_EQ(Run({option}), 0) << option;
        // Nothing else ran: no settings were written.
        EXPECT_FALSE(std::filesystem::exists(root_ + "/home/registry.ini")) << option;
    }
}

TEST_F(ProgramTest, WithoutADisplayAndWithNothingLeftToDoItSaysSoAndEnds) {
    // No "/close": the script's status all the same, and the settings written.
    EXPECT_EQ(Run({}), 0) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "nothing left to do")) << Stderr();
    EXPECT_TRUE(Has(Registry(), "Width=620"));
    EXPECT_EQ(Run({"/macro.load=" + root_ + "/none.lw_bat", "/macro.run"}), 1);
    EXPECT_TRUE(Has(Stderr(), "nothing left to do")) << Stderr();
    // "--headless" keeps a display unused.
    EXPECT_EQ(Wait(Start({"--headless"}, {"DISPLAY=:lw-none", "QT_QPA_PLATFORM=offscreen"})), 0) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "nothing left to do")) << Stderr();
}

// The script's "test" opens the correlation report in the browser: with a
// display the browser opener on PATH is started with it; with "--headless"
// (the display there all the same) nothing is started and the request is
// logged.
TEST_F(ProgramTest, WithADisplayTheBrowserStartsAndWithHeadlessItDoesNot) {
    std::filesystem::create_directories(root_ + "/bin");
    const std::string opened = root_ + "/opened.txt";
    std::ofstream(root_ + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    std::filesystem::permissions(root_ + "/bin/xdg-open", std::filesystem::perms::owner_all);
    std::ofstream(root_ + "/job.lw_bat", std::ios::binary) << "[Ledgerwick_Script_V1.00]\r\nLines=1\r\n1=test\r\n";
    const char* path = std::getenv("PATH");
    const std::vector<std::string> display{"DISPLAY=:lw-offscreen", "QT_QPA_PLATFORM=offscreen",
                                           "PATH=" + root_ + "/bin:" + (path ? path : "")};
    const std::vector<std::string> args{"/macro.load=" + root_ + "/job.lw_bat", "/macro.run", "/close"};

    std::vector<std::string> headless = args;
    headless.push_back("--headless");
    // No report written yet: nothing to open, the command fails.
    EXPECT_EQ(Wait(Start(headless, display)), 1) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "has not been written yet")) << Stderr();
    std::filesystem::create_directories(root_ + "/home");
    std::ofstream(root_ + "/home/Correlation_Matrix.html") << "<html></html>\n";
    EXPECT_EQ(Wait(Start(headless, display)), 0) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "Correlation_Matrix.html\" (headless: not started)")) << Stderr();
    EXPECT_FALSE(std::filesystem::exists(opened));

    EXPECT_EQ(Wait(Start(args, display)), 0) << Stderr();
    EXPECT_FALSE(Has(Stderr(), "headless: not started")) << Stderr();
    std::string got;
    for (int i = 0; i < 1000 && got.find('\n') == std::string::npos; ++i) {
        got = Read(opened);
        if (got.find('\n') == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, root_ + "/home/Correlation_Matrix.html\n");
}

// Waits until the program catches SIGTERM (its handler is installed before
// the main window is made).
bool CatchesSigterm(pid_t pid) {
    for (int i = 0; i < 3000; ++i) {
        std::ifstream st("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(st, line))
            if (line.rfind("SigCgt:", 0) == 0 && ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// With a display (Qt's offscreen one here) the window stays until it is closed.
TEST_F(ProgramTest, SigtermClosesTheMainWindowNormally) {
    pid_t pid = Start({}, {"DISPLAY=:lw-offscreen", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(CatchesSigterm(pid));
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 1) << Stderr();  // a signal's end, on a display as headless
    // Closed normally: the settings hold the size the window was shown at,
    // the stored 620 x 460 or more, as its pages need.
    const std::string reg = Registry();
    const std::size_t at = reg.find("Width=");
    ASSERT_NE(at, std::string::npos) << Stderr();
    EXPECT_GE(std::stoi(reg.substr(at + 6)), 620) << reg;
}

// SIGTERM ends the program also while a modal box waits for the user (the
// script's compute run over no files says so in one).
TEST_F(ProgramTest, SigtermEndsTheProgramWhileAModalBoxIsOpen) {
    std::ofstream(root_ + "/job.lw_bat", std::ios::binary)
        << "[Ledgerwick_Script_V1.00]\r\nLines=1\r\n1=compute.execute\r\n";
    pid_t pid = Start({"/macro.load=" + root_ + "/job.lw_bat", "/macro.run"},
                      {"DISPLAY=:lw-offscreen", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(CatchesSigterm(pid));
    for (int i = 0; i < 1000 && !Has(Stderr(), "No files selected"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Has(Stderr(), "No files selected")) << Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the box on screen
    kill(pid, SIGTERM);
    EXPECT_EQ(lwtest::WaitProgram(pid, 10), 1) << Stderr();  // the run's command failed
}

}  // namespace
