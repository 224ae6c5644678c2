/*
 * Checks the starting values of the shared viewer variables, the length limit of the short string
 * and the preferences set when no file is named. The first test reads the globals as they stand,
 * so it depends on no earlier test in the same process having changed them.
 */
#include "services/TiffDec.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(TiffDec, InitialState) {
    EXPECT_FALSE(AbortRequested.load());
    EXPECT_TRUE(ViewerIniFileName.empty());
    EXPECT_TRUE(ViewImageFileName.empty());
    EXPECT_EQ(&ScriptFileName, &ViewImageFileName);
    EXPECT_EQ(&ViewerHelpFile, &HelpFileName);
    EXPECT_EQ(Tiffs.Handle, 0);
    for (const auto& set : ScriptStore) {
        EXPECT_EQ(set.CommandNumber, 0);
        EXPECT_EQ(set.Commands.size(), 4001u);
    }
}

TEST(TiffDec, ShortStringAssignCutsAt255) {
    tShortString s;
    s.Assign("spot 17");
    EXPECT_EQ(s.Str(), "spot 17");
    s.Assign(std::string(300, 'x'));
    EXPECT_EQ(s.Length, 255);
    EXPECT_EQ(s.Str(), std::string(255, 'x'));
}

TEST(TiffDec, PrefsDefaultsWithoutFile) {
    // Entries 0 and 31 lie just outside the range 1 to 30, so their preset values reveal a loop
    // that runs too far.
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
