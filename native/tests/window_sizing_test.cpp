/*
 * Checks the window size and position computed for a monitor, one parameterised test comparing the
 * four fields for each listed size.
 */
#include "lib/window_sizing.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

struct PlacementCase {
    double monitorWidth;
    double monitorHeight;
    WindowPlacement expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, takesNineTenthsTruncatedAndCentres) {
    const PlacementCase &c = GetParam();
    const WindowPlacement placement = placementForMonitor(c.monitorWidth, c.monitorHeight);
    EXPECT_EQ(placement.width, c.expected.width);
    EXPECT_EQ(placement.height, c.expected.height);
    EXPECT_EQ(placement.x, c.expected.x);
    EXPECT_EQ(placement.y, c.expected.y);
}

// Fractions are dropped, not rounded. For 1366 by 768, nine tenths are 1229.4 and 691.2, giving
// 1229 and 691; half the space left is 68.5 and 38.5, giving 68 and 38. A 1 by 1 monitor comes
// down to zeros.
INSTANTIATE_TEST_SUITE_P(Monitors, WindowPlacementTest,
                         ::testing::Values(PlacementCase{1920, 1080, {1728, 972, 96, 54}},
                                           PlacementCase{1366, 768, {1229, 691, 68, 38}},
                                           PlacementCase{3840, 2160, {3456, 1944, 192, 108}},
                                           PlacementCase{1, 1, {0, 0, 0, 0}},
                                           PlacementCase{0, 0, {0, 0, 0, 0}}));

}  // namespace
}  // namespace tobrenn
