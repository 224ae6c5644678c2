/*
 * Tests the random generator, the shell launcher and the clipboard through the process-wide state
 * each of them keeps. Because that state outlives a test, each test first seeds, clears or
 * switches what it relies on. Two of them also put a setting back at the end: the seed variable
 * and headless mode.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/Random.h"
#include "toolkit/core/Shell.h"

using namespace lw;

TEST(Random, SeededSequencesRepeat) {
    RandomSeed(99);
    std::vector<double> a;
    for (int i = 0; i < 5; ++i) a.push_back(RandomUniform());
    RandomSeed(99);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RandomUniform(), a[static_cast<std::size_t>(i)]);
    EXPECT_EQ(RandomSeedUsed(), 99u);
    // LEDGERWICK_SEED fixes the seed of Randomize (the tests run with 12345).
    ::setenv("LEDGERWICK_SEED", "777", 1);
    Randomize();
    EXPECT_EQ(RandomSeedUsed(), 777u);
    double first = RandomUniform();
    // Reading the variable again restarts the sequence, so the next value equals the first one.
    Randomize();
    EXPECT_EQ(RandomUniform(), first);
    ::setenv("LEDGERWICK_SEED", "12345", 1);
}

TEST(Random, Ranges) {
    RandomSeed(1);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 20000; ++i) {
        double u = RandomUniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        int k = RandomInt(10);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 10);
        ++counts[static_cast<std::size_t>(k)];
    }
    for (int c : counts) EXPECT_NEAR(c, 2000, 250);  // about 5.6 standard deviations
    // An empty or negative range gives 0 instead of failing.
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-3), 0);
}

TEST(Shell, HeadlessOnlyRecords) {
    ASSERT_TRUE(IsHeadless());
    ClearShellRequests();
    EXPECT_TRUE(ShellOpen("/tmp/report file.html"));
    EXPECT_TRUE(RunProgram("/usr/bin/env", {"a b", "; rm -rf /"}));
    EXPECT_FALSE(RunProgram("relative/prog", {}));  // only absolute paths
    EXPECT_FALSE(ShellOpen(""));
    // A caller that waits for the exit code gets none: nothing ran.
    int code = 0;
    EXPECT_FALSE(RunProgram("/bin/true", {}, true, &code));
    EXPECT_EQ(code, -1);
    // Three entries: the two accepted calls and the waiting one, which is recorded although it
    // returned false. The relative path and the empty name left no entry.
    ASSERT_EQ(ShellRequests().size(), 3u);
    EXPECT_EQ(ShellRequests()[0].Program, "xdg-open");
    EXPECT_EQ(ShellRequests()[0].Args, std::vector<std::string>{"/tmp/report file.html"});
    EXPECT_EQ(ShellRequests()[1].Args[1], "; rm -rf /");
}

TEST(Shell, RunProgramPassesArgumentsWithoutAShell) {
    // From here programs really start. The checks are EXPECT, not ASSERT, because an ASSERT that
    // fails returns at once and would leave headless mode off for later tests.
    SetHeadless(false);
    int code = -1;
    // sh -c "exit $#" x ... counts the arguments after $0 ("x"): each of ours arrives whole.
    EXPECT_TRUE(RunProgram("/bin/sh", {"-c", "exit $#", "x", "a b", "$(false)"}, true, &code));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(RunProgram("/bin/sh", {"-c", "exit 4"}, true, &code));
    EXPECT_EQ(code, 4);
    EXPECT_FALSE(RunProgram("/no/such/program", {}, true, &code));
    SetHeadless(true);
}

TEST(Clipboard, TextAndOtherFormats) {
    Clipboard().Clear();
    EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
    Clipboard().SetAsText("a\tb\r\n");
    EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard().AsText(), "a\tb\r\n");
    Clipboard().SetData(CF_BITMAP, std::make_shared<int>(5));  // replaces the text
    EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard().AsText(), "");
    ASSERT_TRUE(Clipboard().GetData(CF_BITMAP));
    EXPECT_EQ(*std::static_pointer_cast<const int>(Clipboard().GetData(CF_BITMAP)), 5);
    // One content at a time: setting text drops the bitmap just as the bitmap dropped the text.
    Clipboard().SetAsText("t");
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
}
