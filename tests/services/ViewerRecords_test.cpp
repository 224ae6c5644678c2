/*
 * Checks the starting values of the shared viewer variables, the cut of long short strings, and
 * how Prefs_ReadIni fills a tPreferences. The preference tests go from an empty name through a
 * missing file to files with real sections, since each case gives different results. Those that
 * need files write them into a temporary folder of their own, which the fixture removes again. The
 * last test also changes an environment variable for the whole process and restores it before
 * checking its result.
 */
#include "services/ViewerRecords.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(ViewerRecords, InitialState) {
    EXPECT_FALSE(AbortRequested());
    EXPECT_TRUE(ViewerIniFileName.empty());
    EXPECT_TRUE(ViewImageFileName.empty());
    // Comparing addresses shows two names for one variable: a value stored through either name is
    // seen through the other.
    EXPECT_EQ(&ScriptFileName, &ViewImageFileName);
    EXPECT_EQ(&ViewerHelpFile, &HelpFileName);
    EXPECT_EQ(Tiffs.Handle, 0);
    for (const auto& set : ScriptStore) {
        EXPECT_EQ(set.CommandNumber, 0);
        // 4001 entries make the indexes 0 to 4000 valid.
        EXPECT_EQ(set.Commands.size(), 4001u);
    }
}

TEST(ViewerRecords, ShortStringAssignCutsAt255) {
    tShortString s;
    s.Assign("spot 17");
    EXPECT_EQ(s.Str(), "spot 17");
    s.Assign(std::string(300, 'x'));
    // Length describes the text after the cut, not the 300 characters passed in.
    EXPECT_EQ(s.Length, 255);
    EXPECT_EQ(s.Str(), std::string(255, 'x'));
}

TEST(ViewerRecords, PrefsDefaultsWithoutFile) {
    tPreferences P;
    P.Colour[0] = 7;
    P.Colour[31] = 8;
    P.ViewGrids = true;
    Prefs_ReadIni(P, "");
    for (int i = 1; i <= 30; ++i) {
        EXPECT_EQ(P.Colour[i], i == 18 ? 0xFF00FF : 0x999999) << i;
        EXPECT_EQ(P.PenSize[i], 1);
        EXPECT_EQ(P.MarkerSize[i], 2);
        EXPECT_EQ(P.Marker[i], 1);
        EXPECT_TRUE(P.Name[i].empty());
    }
    // Classes 0 and 31..100 and the image-view switches are left alone.
    EXPECT_EQ(P.Colour[0], 7);
    EXPECT_EQ(P.Colour[31], 8);
    EXPECT_TRUE(P.ViewGrids);
}

}  // namespace
}  // namespace lw

#include <cstdlib>
#include <filesystem>

#include "toolkit/core/Files.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder. The process id and test name in its path keep test programs
// running at the same time apart, and remove_all clears anything left under the same name by a run
// that never reached TearDown.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lw_prefs_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string p = (dir_ / name).string();
        // A failed write is reported but doesn't stop the helper, so the path is still returned.
        EXPECT_TRUE(WriteFileAtomic(p, text));
        return p;
    }
    fs::path dir_;
};

// A file that does not exist gives the class table's colours.
TEST_F(PrefsFileTest, MissingFileGivesTableDefaults) {
    tPreferences P;
    Prefs_ReadIni(P, (dir_ / "none.ini").string());
    // Entry 0 is only a filler that lets the index equal the class number; the loop starts at 1.
    const std::int32_t expected[31] = {0,        0x999999, 0x999999, 0xFF0000, 0xDF0000, 0xBF0000, 0x9F0000, 0x7F0000,
                                       0x7F0000, 0x7F0000, 0x7F0000, 0x7F0000, 0x7F0000, 0x7F0000, 0x7F0000, 0x7F0000,
                                       0x7F0000, 0x7F0000, 0xFF00FF, 240,      243,      246,      249,      252,
                                       0x7F0000, 0x999999, 0x999999, 0x999999, 0x999999, 0x999999, 0x999999};
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(P.Colour[i], expected[i]) << "class " << i;
    // A named but missing file also sets the image-view switches, whereas an empty name leaves
    // them alone.
    EXPECT_TRUE(P.ViewGrids);
    EXPECT_TRUE(P.ViewSpotRings);
    EXPECT_TRUE(P.ViewGridNames);
    EXPECT_TRUE(P.ViewQualityMarker);
    EXPECT_FALSE(P.ViewSpotNames);
    EXPECT_FALSE(P.LogScaling);
    // An empty name leaves the control groups grey.
    Prefs_ReadIni(P, "");
    EXPECT_EQ(P.Colour[3], 0x999999);
}

TEST_F(PrefsFileTest, SectionValuesAreRead) {
    // The section and "control 2" are in lower case to show that case doesn't matter in names,
    // though it does in the value "Yes". The entry under [Other] must not reach class 9.
    const std::string file = Write("prefs.ini",
                                   "[Other]\r\nControl 7 colour=1\r\n"
                                   "[preferences]\r\n"
                                   "Control 7 colour=$00ABCDEF\r\n"
                                   "control 2 marker=5\r\n"
                                   "Selected spot marker=3\r\n"
                                   "Quality 5 colour=12345\r\n"
                                   "Spot comments=0x10\r\n"
                                   "Image view, view grids=Yes\r\n"
                                   "Image view, view spotnames=yes\r\n"
                                   "Image view, scaling=log\r\n"
                                   "Grid colour=oops\r\n");
    tPreferences P;
    P.PenSize[0] = 9;
    P.MarkerSize[5] = 9;
    P.Name[30] = "kept?";
    Prefs_ReadIni(P, file);
    EXPECT_EQ(P.Colour[9], 0xABCDEF);  // control group 7 is class 9, and only class 9
    EXPECT_EQ(P.Colour[8], 0x7F0000);
    EXPECT_EQ(P.Colour[10], 0x7F0000);
    // Control group n is class n + 2, so group 2 lands in class 4.
    EXPECT_EQ(P.Marker[4], 5);
    EXPECT_EQ(P.Marker[18], 3);
    EXPECT_EQ(P.Colour[23], 12345);
    // Hexadecimal is accepted with 0x as well as with $: 0x10 gives 16.
    EXPECT_EQ(P.Colour[24], 16);
    EXPECT_EQ(P.Colour[2], 0x999999);  // not a number: the default
    EXPECT_FALSE(P.ViewGrids);         // "Yes" is not "yes"
    EXPECT_TRUE(P.ViewSpotNames);
    EXPECT_TRUE(P.LogScaling);
    // Sizes and names never come from the file.
    EXPECT_EQ(P.PenSize[0], 1);
    EXPECT_EQ(P.MarkerSize[5], 2);
    EXPECT_TRUE(P.Name[30].empty());
}

TEST_F(PrefsFileTest, PenSizesAndNamesInTheFileAreIgnored) {
    const std::string file = Write("p.ini", "[Preferences]\r\nPenSize=7\r\nName=x\r\nSpot ring colour=255\r\n");
    tPreferences P;
    Prefs_ReadIni(P, file);
    // The colour from the same section arrives, which proves that the file was read and that
    // PenSize and Name were really passed over.
    EXPECT_EQ(P.Colour[1], 255);
    for (int i = 0; i <= 30; ++i) {
        EXPECT_EQ(P.PenSize[i], 1);
        EXPECT_EQ(P.MarkerSize[i], 2);
        EXPECT_TRUE(P.Name[i].empty());
    }
}

// A bare name is looked up in the configuration folder.
TEST_F(PrefsFileTest, BareNameIsLookedUpInTheConfigurationFolder) {
    Write("test.txt", "[Preferences]\r\nSpot ring colour=77\r\n");
    const char* old = std::getenv("LEDGERWICK_HOME");
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("LEDGERWICK_HOME", dir_.c_str(), 1);
    tPreferences P;
    Prefs_ReadIni(P, "test.txt");
    // The variable is restored before the check, and one that was not set is removed again rather
    // than left empty.
    if (old)
        setenv("LEDGERWICK_HOME", saved.c_str(), 1);
    else
        unsetenv("LEDGERWICK_HOME");
    EXPECT_EQ(P.Colour[1], 77);
}

}  // namespace
}  // namespace lw
