/*
 * Checks the rules connectors apply: where a seam setback comes from, which pairs may be joined,
 * when two entries count as the same, and how many fixings a size needs. The connectors hold no
 * units or take-off defaults themselves; they read them from the database an InstalledDatabase
 * puts in place, so one must exist before the calls.
 */
#include "testing/VokTest.h"

#include "database/ConnectorInfo.h"
#include "database/tests/DatabaseTestSupport.h"

TEST(ConnectorRulesTest, SeamSetbackAndJoinRules)
{
    InstalledDatabase installed;
    TakeOffInfo& t = installed.Database().takeOff;
    t.connectorHolePitch = 0;
    t.connectorHoleCount = 4;
    RectangularConnector c;
    EXPECT_EQ(c.seamSetback, ConnectorInfo::TakeOffDefault);
    // With no hole pitch, the size is divided by the hole count: 600 / 4 = 150.
    EXPECT_DOUBLE_EQ(c.GetSeamSetback(600), 150);
    EXPECT_EQ(c.GetSeamSetback(0.0005), 0);
    // A pitch other than 0 wins over the hole count, whatever the size.
    t.connectorHolePitch = 25;
    EXPECT_EQ(c.GetSeamSetback(600), 25);
    // The connector's own value replaces the take-off default.
    c.seamSetback = 6;
    EXPECT_EQ(c.GetSeamSetback(600), 6);

    RectangularConnector a;
    RectangularConnector b;
    a.jointClass = b.jointClass = u"TDC";
    struct Case { int32_t g1, g2, refusal; };
    // Equal genders 0 or 1 refuse each other, while 2 pairs with 0 and with itself.
    for (const Case& k : {Case{0, 0, 9068}, Case{1, 1, 9068}, Case{0, 1, 0}, Case{2, 0, 0},
                          Case{2, 2, 0}}) {
        a.gender = k.g1;
        b.gender = k.g2;
        EXPECT_EQ(ConnectorInfo::JoinRefusal(&a, &b), k.refusal) << k.g1 << " and " << k.g2;
    }
    // Both genders are still 2 from the last case, so this refusal can come from the class alone.
    b.jointClass = u"tdc";
    EXPECT_EQ(ConnectorInfo::JoinRefusal(&a, &b), 9069) << "joint classes match in case too";
    EXPECT_EQ(ConnectorInfo::JoinRefusal(&a, nullptr), 0);
    // Entries whose texts differ only in case are different connectors.
    EXPECT_FALSE(a.SameDetails(nullptr, &b, 0));
    b.jointClass = a.jointClass;
    b.gender = a.gender;
    EXPECT_TRUE(a.SameDetails(nullptr, &b, 7));
    b.shellText = u"Corner";
    a.shellText = u"corner";
    EXPECT_FALSE(a.SameDetails(nullptr, &b, ConnectorInfo::CompareDrawing));
    CircularConnector r1;
    CircularConnector r2;
    r1.sizeAdjustmentTable = u"Spigots";
    r2.sizeAdjustmentTable = u"SPIGOTS";
    EXPECT_FALSE(r1.SameDetails(nullptr, &r2, ConnectorInfo::CompareGeometry));
}

TEST(ConnectorRulesTest, FixingCountsFollowTheRatePerLength)
{
    InstalledDatabase metric;
    RectangularConnector rect;
    rect.fixingA = 3;
    rect.fixingCountA = 4;
    rect.fixingRateA = 2;
    // (4 + 2 x (trunc(2 x 1.0) + trunc(2 x 0.5))) x 0.5
    EXPECT_DOUBLE_EQ(rect.GetFixingCountA(1000, 500), 5);
    EXPECT_DOUBLE_EQ(rect.GetFixingCountA(1490, 740), 5) << "part lengths are cut off";
    // trunc(2 x 1.5) + trunc(2 x 0.75) = 3 + 1, so (4 + 2 x 4) x 0.5 = 6.
    EXPECT_DOUBLE_EQ(rect.GetFixingCountA(1500, 750), 6);
    // Without a rate the fixed count remains: 4 x 0.5 = 2.
    rect.fixingRateA = 0;
    EXPECT_DOUBLE_EQ(rect.GetFixingCountA(1000, 500), 2);
    rect.fixingA = 0;
    EXPECT_EQ(rect.GetFixingCountA(1000, 500), 0);
    EXPECT_EQ(rect.GetFixingCountB(1000, 500), 0);

    CircularConnector round;
    round.fixingB = 1;
    round.fixingRateB = 3;
    // trunc(3 x pi x 0.4) x 0.5
    EXPECT_DOUBLE_EQ(round.GetFixingCountB(400, 0), 1.5);
    OvalConnector oval;
    oval.fixingA = 1;
    oval.fixingCountA = 2;
    oval.fixingRateA = 1;
    // 2 x (0.6 - 0.2) + pi x 0.2 = 1.428 m
    EXPECT_DOUBLE_EQ(oval.GetFixingCountA(200, 600), 1.5);

    // Perimeters: measured, or that of the perimeter profile.
    rect.widthAddition = 40;
    rect.depthAddition = 20;
    EXPECT_EQ(rect.GetPerimeter(600, 300, 1), 1800);
    EXPECT_EQ(rect.GetPerimeter(600, 300, 0), 0);
    // The additions enlarge both sides first: 2 x (640 + 320) = 1920.
    rect.perimeterProfile = 5;
    EXPECT_EQ(rect.GetPerimeter(600, 300, 0), 1920);
    EXPECT_EQ(round.GetPerimeter(400, 0, 0), 0);
    EXPECT_NEAR(round.GetPerimeter(400, 0, 1), 1256.637, 0.001);

    InstalledDatabase imperial(true);
    RectangularConnector inches;
    inches.fixingA = 1;
    inches.fixingCountA = 0;
    inches.fixingRateA = 1;
    // 48 x 24 inches: trunc(4 ft) + trunc(2 ft), both sides.
    EXPECT_DOUBLE_EQ(inches.GetFixingCountA(48, 24), 6);
}
