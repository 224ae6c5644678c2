// The placement rule of new windows, without a screen: never on the
// opener's spot nor on another shown window's, a step from the opener and
// from the window opened last, the whole frame on the screen, a stored
// place kept when free; and the one stored-geometry record.
#include "toolkit/windows/Placement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Registry.h"
#include "toolkit/windows/Forms.h"

namespace lw {
namespace {

constexpr TPlaceFrame kScreen{0, 0, 1280, 1024};
constexpr TPlaceFrame kMain{10, 10, 820, 620};  // the main window's frame at its first start
constexpr int kStep = kPlacementStep;

bool OnSpot(const TPoint& p, const TPlaceFrame& f) { return std::abs(p.X - f.Left) + std::abs(p.Y - f.Top) <= kPlacementNear; }

TEST(Placement, ANewWindowLiesAStepFromItsOpenerAndFromEveryWindowShown) {
    const struct {
        const char* What;
        TPlacement P;
        TPoint Expected;
    } cases[] = {
        {"nothing shown", {kScreen, 640, 480, std::nullopt, {}, std::nullopt}, {kStep, kStep}},
        {"from the main window", {kScreen, 660, 500, kMain, {kMain}, std::nullopt}, {10 + kStep, 10 + kStep}},
        {"the second from it",
         {kScreen, 660, 500, kMain, {kMain, {10 + kStep, 10 + kStep, 660, 500}}, std::nullopt},
         {10 + 2 * kStep, 10 + 2 * kStep}},
        {"one a pixel off the first's spot",
         {kScreen, 660, 500, kMain, {kMain, {12 + kStep, 11 + kStep, 660, 500}}, std::nullopt},
         {10 + 2 * kStep, 10 + 2 * kStep}},
        {"a stored place that is free", {kScreen, 640, 480, kMain, {kMain}, TPoint{4, 2}}, {4, 2}},
        // The analyzer's old fixed place is the main window's spot.
        {"a stored place on the opener's spot", {kScreen, 660, 500, kMain, {kMain}, TPoint{10, 10}},
         {10 + kStep, 10 + kStep}},
        {"a stored place another viewer of its kind took",
         {kScreen, 640, 480, kMain, {kMain, {300, 200, 640, 480}}, TPoint{300, 200}},
         {300 + kStep, 200 + kStep}},
        // One spot reaches exactly kPlacementNear pixels (both ways
        // together); a pixel more is a spot of its own.
        {"a stored place at the one-spot limit of another window's",
         {kScreen, 640, 480, kMain, {kMain, {300, 200, 640, 480}}, TPoint{300 + 4, 200 + kPlacementNear - 4}},
         {304 + kStep, 200 + kPlacementNear - 4 + kStep}},
        {"a stored place one pixel past that limit",
         {kScreen, 640, 480, kMain, {kMain, {300, 200, 640, 480}}, TPoint{300 + 4, 200 + kPlacementNear - 3}},
         {304, 200 + kPlacementNear - 3}},
        {"a stored place at the one-spot limit of the opener's",
         {kScreen, 640, 480, kMain, {}, TPoint{10 + kPlacementNear, 10}}, {10 + kPlacementNear + kStep, 10 + kStep}},
        {"a stored place one pixel past the opener's", {kScreen, 640, 480, kMain, {}, TPoint{10, 10 + kPlacementNear + 1}},
         {10, 10 + kPlacementNear + 1}},
        {"larger than the screen", {kScreen, 1500, 1200, std::nullopt, {}, TPoint{40, 30}}, {0, 0}},
        {"a stored place beyond the screen's edge", {kScreen, 640, 480, std::nullopt, {}, TPoint{1000, 900}},
         {640, 544}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TPoint at = PlaceNewWindow(c.P);
        EXPECT_EQ(at.X, c.Expected.X);
        EXPECT_EQ(at.Y, c.Expected.Y);
    }
}

// Windows opened one after another from each opener, each left shown:
// every one whole on the screen, none on a spot taken before it, and each
// on a spot of its own even where the steps reach the screen's edge.
TEST(Placement, WindowsOpenedOneAfterAnotherEachTakeASpotOfTheirOwnWholeOnTheScreen) {
    const TPlaceFrame openers[] = {kMain, {600, 500, 640, 480}, {1270, 1000, 300, 200}, {0, 0, 1280, 1024}};
    for (const TPlaceFrame& opener : openers) {
        SCOPED_TRACE(std::to_string(opener.Left) + "," + std::to_string(opener.Top));
        std::vector<TPlaceFrame> shown{opener};
        for (int i = 0; i < 30; ++i) {
            const TPlacement p{kScreen, 660, 500, opener, shown, std::nullopt};
            const TPoint at = PlaceNewWindow(p);
            EXPECT_GE(at.X, 0);
            EXPECT_GE(at.Y, 0);
            EXPECT_LE(at.X + 660, kScreen.Width) << i;
            EXPECT_LE(at.Y + 500, kScreen.Height) << i;
            for (const TPlaceFrame& f : shown) EXPECT_FALSE(OnSpot(at, f)) << i << " on " << f.Left << "," << f.Top;
            shown.push_back({at.X, at.Y, 660, 500});
        }
    }
}

TEST(Placement, TheStoredGeometryRecordGivesTheSizeAlwaysAndThePlaceOnlyWhenStored) {
    lwtest::TempDir dir;
    lwtest::HomeGuard home(dir.Path());
    TRegistry reg;
    const std::string key = "Software\\Test\\Viewer";
    TWindowGeometry none = ReadWindowGeometry(reg, key, 640, 400);
    EXPECT_FALSE(none.Place);
    EXPECT_EQ(none.Width, 640);
    EXPECT_EQ(none.Height, 400);
    TForm f;
    f.SetBounds(120, 80, 700, 500);
    ASSERT_TRUE(WriteWindowGeometry(reg, key, f));
    TWindowGeometry g = ReadWindowGeometry(reg, key, 640, 400);
    ASSERT_TRUE(g.Place);
    EXPECT_EQ(g.Place->X, 120);
    EXPECT_EQ(g.Place->Y, 80);
    EXPECT_EQ(g.Width, 700);
    EXPECT_EQ(g.Height, 500);
    // Stored on a larger desktop: no place.
    ASSERT_TRUE(reg.OpenKey(key, false));
    ASSERT_TRUE(reg.WriteInteger("Left", DesktopWidth() + 1));
    reg.CloseKey();
    EXPECT_FALSE(ReadWindowGeometry(reg, key, 640, 400).Place);
    ASSERT_TRUE(WriteWindowGeometry(reg, key, f));
    TForm other;
    EXPECT_FALSE(StoredPlace(other));
    ApplyWindowGeometry(other, g);
    ASSERT_TRUE(StoredPlace(other));
    EXPECT_EQ(StoredPlace(other)->X, 120);
    EXPECT_EQ(other.Width, 700);
}

}  // namespace
}  // namespace lw
