#include "testing/VokTest.h"

#include <cmath>

#include "patterns/elements/round/BranchDev.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// On a cylinder (no slope, or equal radii) both reducer cuts are the cut of
// a round tube on a round body.
TEST(BranchDev, ReducerCutsOfACylinderAreTheRoundBodyCut)
{
    BenchDatabase database;
    const int32_t n = 16;
    RoundOnRoundDev round(600, 100, 90, 40, n, 0);
    RoundOnReducerDev concentric(600, 100, 90, 40, 0, 200, n, 0);
    RoundOnOffReducerDev eccentric(300, 300, 0, 100, 90, n);
    RoundOnRoundDev centred(600, 100, 90, 0, n, 0);
    ASSERT_EQ(n + 9, concentric.heights.Count());
    ASSERT_EQ(n + 9, eccentric.heights.Count());
    EXPECT_EQ(1, concentric.valid);
    EXPECT_EQ(1, eccentric.valid);
    for (int32_t p = 0; p <= n + 8; ++p) {
        EXPECT_NEAR(round.Height(p), concentric.Height(p), 1e-9) << p;
        EXPECT_NEAR(centred.Height(p), eccentric.Height(p), 1e-9) << p;
    }
    EXPECT_GT(round.Height(n / 4 + 2), 0);
}

// A branch at the cone's own slope meets it on a line; one along its
// surface has no cut; both stay finite.
TEST(BranchDev, ReducerCutsAtTheSlopeStayFinite)
{
    BenchDatabase database;
    const int32_t n = 16;
    RoundOnReducerDev slope(600, 100, 45, 50, 45, 100, n, 0);
    ASSERT_EQ(n + 9, slope.heights.Count());
    const double b = 2 * (std::sin(M_PI / 4) + std::cos(M_PI / 4)) * (300 - 100);
    EXPECT_NEAR(2500 / b, slope.Height(0), 1e-6);
    for (int32_t p = 0; p <= n + 8; ++p)
        EXPECT_TRUE(std::isfinite(slope.Height(p))) << p;

    RoundOnReducerDev along(600, 100, 120, 0, 60, 100, n, 1);
    EXPECT_EQ(0, along.valid);
    EXPECT_EQ(0, along.heights.Count());
    RoundOnReducerDev none(600, 100, 90, 0, 10, 100, -4, 0);
    EXPECT_EQ(0, none.valid);
}

// The eccentric cut stops at the first girth angle where the tube leaves
// the body; the rest of its table reads 0.
TEST(BranchDev, EccentricCutStopsWhereTheTubeLeavesTheBody)
{
    BenchDatabase database;
    const int32_t n = 16;
    RoundOnOffReducerDev wide(300, 300, 0, 700, 90, n);
    EXPECT_EQ(0, wide.valid);
    ASSERT_EQ(n + 9, wide.heights.Count());
    // 350 sin(phi) passes 300 - 2.5 at the third girth point (45 degrees).
    EXPECT_GT(wide.Height(3), 0);
    for (int32_t p = 5; p <= n + 8; ++p)
        EXPECT_EQ(0, wide.Height(p)) << p;

    RoundOnOffReducerDev noTube(300, 200, 5, 0, 90, n);
    EXPECT_EQ(0, noTube.valid);
    RoundOnOffReducerDev alongBody(300, 200, 5, 100, 0, n);
    EXPECT_EQ(0, alongBody.valid);
    for (int32_t p = 0; p <= n + 8; ++p)
        EXPECT_TRUE(std::isfinite(alongBody.Height(p))) << p;
}

} // namespace
