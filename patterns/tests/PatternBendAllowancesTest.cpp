#include "testing/VokTest.h"

#include <cmath>

#include "core/VokMath.h"
#include "patterns/tests/ProbePattern.h"

TEST(PatternBendAllowancesTest, LegsFittedToAllowances)
{
    struct Case {
        double ca, cb, la, lb, angle, r, minStraight; int32_t keepPositive;
        double laOut, lbOut, rOut, result;
    };
    const Case cases[] = {
        // Both legs long enough: each loses its allowance, the radius stays.
        {10, 20, 100, 100, 90, 50, 0, 0, 90, 80, 50, 0},
        // Leg A is 20 short: the radius gives 20 and leg B grows by it.
        {30, 0, 10, 50, 90, 100, 0, 0, 0, 70, 80, 20},
        {0, 30, 50, 10, 90, 100, 0, 0, 70, 0, 80, 20},
        // Both short: the larger shortfall shrinks the radius, the other leg
        // takes the difference.
        {30, 20, 10, 10, 90, 100, 0, 0, 0, 10, 80, 20},
        // A minimum straight on both legs.
        {0, 0, 100, 100, 90, 100, 5, 0, 105, 105, 95, 5},
        // A radius ending within the unit scale / 25000 is exactly 0.
        {30, 0, 10, 50, 90, 20.00001, 0, 0, 0, 70, 0, 20},
        {30, 0, 10, 50, 90, 10, 0, 1, 0, 70, 0, 20},
        {30, 0, 10, 50, 90, 10, 0, 0, 0, 70, -10, 20},
        // At 60 degrees the radius gives x sin c / (1 - cos c).
        {30, 0, 10, 50, 60, 100, 0, 0, 0, 70, 100 - 20 * std::sqrt(3.0), 20},
        // No bend: the radius cannot give length and stays as it is.
        {30, 0, 10, 50, 0, 100, 0, 0, 0, 70, 100, 20},
        {30, 0, 10, 50, 360, 100, 0, 0, 0, 70, 100, 20},
    };
    for (const Case& c : cases) {
        double la = c.la, lb = c.lb, r = c.r;
        const double result = Pattern::FitLegsToAllowances(c.ca, c.cb, &la, &lb, c.angle, &r,
                                                           c.minStraight, c.keepPositive, 25);
        EXPECT_NEAR(c.result, result, 1e-9) << c.ca << " " << c.cb << " " << c.angle;
        EXPECT_NEAR(c.laOut, la, 1e-9) << c.ca << " " << c.cb << " " << c.angle;
        EXPECT_NEAR(c.lbOut, lb, 1e-9) << c.ca << " " << c.cb << " " << c.angle;
        EXPECT_NEAR(c.rOut, r, 1e-9) << c.ca << " " << c.cb << " " << c.angle;
    }
}

TEST(PatternBendAllowancesTest, EqualLegsKept)
{
    struct Case { double ca, cb, la, lb, angle, r, laOut, lbOut, rOut; };
    const Case cases[] = {
        {10, 10, 100, 100, 90, 50, 90, 90, 50},
        // Equal legs: only the short leg grows, by the larger shortfall.
        {30, 0, 10, 10, 90, 100, 0, 10, 80},
        // Unequal legs grow by their own shortfalls.
        {30, 20, 10, 15, 90, 100, 0, 0, 80},
        {30, 20, 10, 15, 90, 5, 0, 0, 0},
        // No radius: the legs still take their shortfalls.
        {30, 0, 10, 10, 90, 0, 0, 10, 0},
        // No bend: the radius stays finite and unchanged.
        {30, 0, 10, 10, 0, 100, 0, 10, 100},
    };
    for (const Case& c : cases) {
        double la = c.la, lb = c.lb, r = c.r;
        EXPECT_NEAR(c.laOut, Pattern::FitLegsToAllowancesKeepEqual(c.ca, c.cb, &la, &lb, c.angle,
                                                                   &r), 1e-9) << c.ca << " " << c.r;
        EXPECT_NEAR(c.laOut, la, 1e-9) << c.ca << " " << c.r;
        EXPECT_NEAR(c.lbOut, lb, 1e-9) << c.ca << " " << c.r;
        EXPECT_NEAR(c.rOut, r, 1e-9) << c.ca << " " << c.r;
    }
}

TEST(PatternBendAllowancesTest, ReducingThroat)
{
    TakeMathError();
    EXPECT_DOUBLE_EQ(160, Pattern::ThroatExtension(150, 150, 10, 90));
    EXPECT_NEAR(110, Pattern::ThroatExtension(200, 100, 10, 90), 1e-9);
    EXPECT_NEAR(110, Pattern::ThroatExtension(100, 200, 10, 90), 1e-9);
    // 60 degrees: sin 60 tan 30 = 1/2.
    EXPECT_NEAR(10, Pattern::ThroatExtension(200, 100, 10, 60), 1e-9);
    for (double angle : {0.0, 180.0, 360.0})
        EXPECT_DOUBLE_EQ(210, Pattern::ThroatExtension(200, 100, 10, angle)) << angle;
    EXPECT_EQ(0, TakeMathError());

    double legA, legB;
    Pattern::ThroatLegLengths(150, 150, 90, 0, &legA, &legB, 10, 1, 2);
    EXPECT_NEAR(11, legA, 1e-9);
    EXPECT_NEAR(12, legB, 1e-9);
    // The leg at the smaller size takes the extra length.
    Pattern::ThroatLegLengths(200, 100, 90, 0, &legA, &legB, 10, 1, 2);
    EXPECT_NEAR(11, legA, 1e-9);
    EXPECT_NEAR(112, legB, 1e-9);
    Pattern::ThroatLegLengths(100, 200, 90, 0, &legA, &legB, 10, 1, 2);
    EXPECT_NEAR(111, legA, 1e-9);
    EXPECT_NEAR(12, legB, 1e-9);
    for (double angle : {0.0, 180.0}) {
        Pattern::ThroatLegLengths(200, 100, angle, 0, &legA, &legB, 10, 1, 2);
        EXPECT_TRUE(std::isfinite(legA) && std::isfinite(legB)) << angle;
    }
    EXPECT_EQ(0, TakeMathError());

    // Without an item the connectors have no allowances.
    ProbeStraight p(1);
    double extension = 0;
    EXPECT_NEAR(5, p.FitReducingThroat(1, 2, 200, 100, 5, 7, 10, 90, 0, &legA, &legB,
                                       &extension), 1e-9);
    EXPECT_NEAR(110, extension, 1e-9);
    EXPECT_NEAR(107, legB, 1e-9);
    double la = 10, lb = 20, r = 100;
    EXPECT_EQ(0, p.FitLegsToConnectors(1, 2, &la, &lb, 90, &r, 0, 0));
    EXPECT_EQ(10, la);
    EXPECT_EQ(20, lb);
    EXPECT_EQ(100, r);
}

TEST(PatternBendAllowancesTest, LegsByIntersection)
{
    double la = 50, lb = 60, r = 100;
    Pattern::FitLegsByIntersectionOf(0, 0, 90, 0, &la, &lb, &r, 0.0001, 0);
    EXPECT_EQ(50, la);
    EXPECT_EQ(60, lb);
    EXPECT_EQ(100, r);

    // A connector at B longer than its leg: the shortened legs meet where
    // leg A's line crosses leg B's, and the throat goes.
    la = 50;
    lb = 50;
    r = 100;
    Pattern::FitLegsByIntersectionOf(0, 80, 90, 1, &la, &lb, &r, 0.0001, 0);
    EXPECT_EQ(0, r);
    EXPECT_NEAR(std::sqrt(50.0 * 50 + 100 * 100), la, 1e-9);
    EXPECT_NEAR(50, lb, 1e-9);
    double la2 = 50, lb2 = 50, r2 = 100;
    Pattern::FitLegsByIntersectionOf(0, 80, 90, 0, &la2, &lb2, &r2, 0.0001, 0);
    EXPECT_NEAR(la, la2, 1e-9);
    EXPECT_NEAR(lb - 80, lb2, 1e-9);

    // Straight and folded-back bends give finite legs.
    for (double angle : {0.0, 180.0}) {
        la = 50;
        lb = 50;
        r = 100;
        Pattern::FitLegsByIntersectionOf(70, 80, angle, 0, &la, &lb, &r, 0.0001, 0);
        EXPECT_TRUE(std::isfinite(la) && std::isfinite(lb) && std::isfinite(r)) << angle;
    }
}
