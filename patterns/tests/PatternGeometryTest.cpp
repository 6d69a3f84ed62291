/*
 * Checks the static geometry helpers of Pattern against tables of inputs and worked results: point
 * numbers on a circle, side numbers and offsets, bends, cambers, drop junctions, and the records
 * for caps and end shapes. No pattern object is built and no state passes from one test to the
 * next, so their order is free. Several helpers answer through pointers or change their argument
 * in place, so the tests copy inputs first and give some outputs an odd start value that would
 * show a missed write. Where a helper has an inverse, a round trip backs up the table.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "patterns/base/PatternEndRecords.h"
#include "patterns/tests/ProbePattern.h"

// A circle of 16 regular points spans 24 indexes, 6 to a quarter: 4 steps of 22.5 degrees plus 2
// extra, because a quarter point also takes up neighbouring indexes. So 45 degrees, step 2, has
// index 3, and 112.5 degrees, step 5, has index 8.
TEST(PatternGeometryTest, CirclePointNumbering)
{
    struct Case { double angle; int32_t close, index; };
    // The close flag decides which end of the circle 360 belongs to: index 24 with it, index 0
    // without. Negative angles wrap, so -90 gives the same 18 as 270.
    const Case toIndex[] = {{0, 0, 0},   {90, 0, 6},    {180, 0, 12}, {270, 0, 18},
                            {360, 1, 24}, {360, 0, 0},  {45, 0, 3},   {292.5, 0, 20},
                            {-90, 0, 18}, {112.5, 0, 8}};
    for (const Case& c : toIndex)
        EXPECT_EQ(c.index, Pattern::AngleToPointIndex(c.angle, 16, c.close)) << c.angle;

    EXPECT_DOUBLE_EQ(45, Pattern::PointIndexToAngle(3, 16, 0));
    EXPECT_DOUBLE_EQ(292.5, Pattern::PointIndexToAngle(20, 16, 0));
    EXPECT_DOUBLE_EQ(90, Pattern::PointIndexToAngle(6, 16, 0));
    EXPECT_DOUBLE_EQ(270, Pattern::PointIndexToAngle(18, 16, 0));
    // Indexes 23, 0 and 1 share the start point of the circle, so all three read as 0 degrees, or
    // as 360 with the close flag. Going from index to angle therefore loses which of them was
    // meant.
    for (int32_t index : {0, 1, 23}) {
        EXPECT_DOUBLE_EQ(360, Pattern::PointIndexToAngle(index, 16, 1)) << index;
        EXPECT_DOUBLE_EQ(0, Pattern::PointIndexToAngle(index, 16, 0)) << index;
    }
    // Every regular point comes back to its own angle.
    for (int32_t k = 1; k < 16; ++k) {
        const double angle = k * 22.5;
        const int32_t index = Pattern::AngleToPointIndex(angle, 16, 0);
        EXPECT_DOUBLE_EQ(angle, Pattern::PointIndexToAngle(index, 16, 0)) << angle;
    }
}

// QuarterCode changes only angles that lie on a quarter in these cases; 45 passes through
// untouched. With toCode set it writes a code from 1001 up and answers false; without it, it
// writes a point index beside the quarter point, such as 7 next to 6 for 90 degrees, and answers
// true.
TEST(PatternGeometryTest, QuarterCodesAndIndexes)
{
    struct Case { double angle; int32_t toCode; double result; bool answer; };
    const Case cases[] = {{0, 1, 1002, false},  {90, 1, 1005, false}, {180, 1, 1004, false},
                          {270, 1, 1001, false}, {45, 1, 45, false},   {0, 0, 1, true},
                          {90, 0, 7, true},      {180, 0, 11, true},   {270, 0, 17, true},
                          {45, 0, 45, false}};
    for (const Case& c : cases) {
        // The helper overwrites its argument, so it gets a copy and the table row stays usable in
        // the failure message.
        double value = c.angle;
        EXPECT_EQ(c.answer, Pattern::QuarterCode(&value, c.toCode, 16)) << c.angle;
        EXPECT_DOUBLE_EQ(c.result, value) << c.angle << " " << c.toCode;
    }

    struct Back { double code; int32_t flag; double angle; int32_t zero; };
    const Back backs[] = {{1001, 1, 180, 0}, {1001, 0, 0, 0}, {1002, 0, 90, 0},
                          {1000, 0, 0, 1},   {37, 0, 37, 0}};
    for (const Back& b : backs) {
        double value = b.code;
        // The start value -5 proves that the flag is written for every code, even for 37, which is
        // no quarter code and comes back unchanged. The flag tells code 1000, a real zero, from
        // code 1001, which can also give the angle 0.
        int32_t zero = -5;
        Pattern::QuarterCodeToAngle(&value, b.flag, &zero);
        EXPECT_DOUBLE_EQ(b.angle, value) << b.code;
        EXPECT_EQ(b.zero, zero) << b.code;
    }

    // n = 16: q = 4, Q = 6.
    struct Convert { int32_t index, allFour, result; };
    // Whole quarters scale from 6 to 10 indexes: 18 is 3 * 6 and becomes 30. A remainder moves on
    // by a further q = 4, so 19 becomes 30 + 1 + 4 = 35, and 3 becomes 7. With allFour set, 3 in
    // the first quarter stays 3.
    const Convert converts[] = {{19, 1, 35}, {18, 1, 30}, {7, 1, 15}, {6, 1, 10}, {3, 1, 3},
                                {13, 0, 25}, {12, 0, 20}, {3, 0, 7},  {0, 0, 0}};
    for (const Convert& c : converts)
        EXPECT_EQ(c.result, Pattern::ConvertQuarterIndex(c.index, 16, c.allFour)) << c.index;
}

TEST(PatternGeometryTest, SidesOffsetsAndSmallTests)
{
    // Sides are numbered 0 to 3 and wrap round, so the side after 3 is 0 and the side before 0 is
    // 3.
    EXPECT_EQ(0, Pattern::NextSide(3));
    EXPECT_EQ(2, Pattern::NextSide(1));
    EXPECT_EQ(3, Pattern::PreviousSide(0));
    EXPECT_EQ(3, Pattern::OppositeSide(1));
    EXPECT_EQ(0, Pattern::OppositeSide(2));
    // Sides one step outside the range, -1 and 4, still get a text id.
    EXPECT_EQ(1114, Pattern::SideTextId(-1));
    EXPECT_EQ(1112, Pattern::SideTextId(4));
    EXPECT_EQ(1115, Pattern::SideTextId(1));

    // Offset 30 of a 100-wide connection on a 500-wide side.
    const double expected[4] = {250 + 30 - 50, 50 - 250 - 30, 250 - 30 - 50, 50 + 30 - 250};
    for (int32_t type = 0; type < 4; ++type) {
        const double alt = Pattern::OffsetToAlternate(30, 500, 100, type);
        EXPECT_DOUBLE_EQ(expected[type], alt) << type;
        EXPECT_DOUBLE_EQ(30, Pattern::OffsetFromAlternate(alt, 500, 100, type)) << type;
    }
    // The value 1000000 marks an offset that was not given, as IsGiven shows below. It must pass
    // through both directions unchanged, or the arithmetic would turn it into an ordinary number.
    // A type outside 0 to 3 also leaves the offset alone.
    EXPECT_DOUBLE_EQ(1000000, Pattern::OffsetToAlternate(1000000, 500, 100, 0));
    EXPECT_DOUBLE_EQ(1000000, Pattern::OffsetFromAlternate(1000000, 500, 100, 2));
    EXPECT_DOUBLE_EQ(30, Pattern::OffsetToAlternate(30, 500, 100, 4));

    EXPECT_FALSE(Pattern::IsGiven(1000000));
    EXPECT_TRUE(Pattern::IsGiven(0));
    EXPECT_TRUE(Pattern::IsAtMost180(180));
    EXPECT_FALSE(Pattern::IsAtMost180(180.5));
    EXPECT_EQ(0, Pattern::Toggle01(1));
    EXPECT_EQ(1, Pattern::Toggle01(0));

    struct Common { double a, b, c, d; bool same; double common; };
    // Zeros count as not set: {5, 0, 5, 0} agrees on 5, and four zeros agree on 0. When the values
    // differ, the output still holds the last non-zero one, 6 for {5, 6, 0, 0}, so callers must
    // look at the answer first.
    const Common commons[] = {{0, 0, 0, 0, true, 0},   {5, 0, 5, 0, true, 5},
                              {5, 6, 0, 0, false, 6},  {0, 0, 0, 7, true, 7},
                              {2, 2, 2, 3, false, 3}};
    for (const Common& c : commons) {
        double common = -1;
        EXPECT_EQ(c.same, Pattern::CommonNonZeroValue(c.a, c.b, c.c, c.d, &common)) << c.a;
        EXPECT_DOUBLE_EQ(c.common, common) << c.a;
    }
}

TEST(PatternGeometryTest, OffsetAnglesAndCrossings)
{
    // Starting both at -1 shows that an offset of 0 writes real zeros and still counts as solved.
    double tangent = -1, angle = -1;
    EXPECT_TRUE(Pattern::SolveOffsetAngle(100, 0, 500, &tangent, &angle));
    EXPECT_EQ(0, tangent);
    EXPECT_EQ(0, angle);
    EXPECT_FALSE(Pattern::SolveOffsetAngle(100, 20, -1, &tangent, &angle));
    // Radius beyond the reach of the offset run.
    EXPECT_FALSE(Pattern::SolveOffsetAngle(1000, 990, 10, &tangent, &angle));
    EXPECT_TRUE(Pattern::SolveOffsetAngle(100, 50, 300, &tangent, &angle));
    EXPECT_GT(angle, 0);
    // The tangent length is tied to the angle found, so this holds without writing the angle
    // itself into the test.
    EXPECT_NEAR(TanDeg(angle) * 100, tangent, 1e-9);

    // A vertical line through x = 0 meets the horizontal one through y = 10
    // at (0, 10); turned by 45 it meets it at x = 10.
    Point2D at;
    EXPECT_TRUE(Pattern::CrossPoint(40, 10, 0, 0, 40, 0, &at));
    EXPECT_NEAR(0, at.X(), 1e-9);
    EXPECT_NEAR(10, at.Y(), 1e-9);
    // The last argument turns the second line away from the vertical. At 45 degrees it passes
    // through (10, 10); at 90 it lies along y = 0, parallel to the first line, and there is no
    // crossing to report.
    EXPECT_TRUE(Pattern::CrossPoint(0, 10, 0, 0, 0, 45, &at));
    EXPECT_NEAR(10, at.X(), 1e-9);
    EXPECT_FALSE(Pattern::CrossPoint(0, 10, 0, 0, 0, 90, &at));
}

// The main arc has chord 1000 and rise 100, so its radius is (500 * 500 + 100 * 100) / (2 * 100) =
// 1300 and its angle is 2 * asin(500 / 1300), about 45.24 degrees. The second arc lies 50 further
// out, and its length is also the return value.
TEST(PatternGeometryTest, CamberArcAndProjection)
{
    double radius, length, angle, outerRadius, outerLength, outerAngle;
    const double result = Pattern::CamberArc(1000, 50, 100, 1, &radius, &length, &angle,
                                             &outerRadius, &outerLength, &outerAngle);
    EXPECT_DOUBLE_EQ(1300, radius);
    EXPECT_NEAR(45.2397, angle, 1e-4);
    EXPECT_NEAR(angle / 360 * 2 * MathPi * 1300, length, 1e-9);
    EXPECT_DOUBLE_EQ(1350, outerRadius);
    EXPECT_DOUBLE_EQ(angle, outerAngle);
    EXPECT_NEAR(angle / 360 * 2 * MathPi * 1350, result, 1e-9);
    EXPECT_DOUBLE_EQ(result, outerLength);

    // Moving the end outwards along the axis narrows the angle it makes.
    Pattern::CamberArc(1000, 50, 100, 0, &radius, &length, &angle, &outerRadius, &outerLength,
                       &outerAngle);
    EXPECT_LT(outerAngle, angle);
    EXPECT_GT(outerAngle, 0);

    // A rise of 0 has no arc: zeros, never a division by 0.
    EXPECT_EQ(0, Pattern::CamberArc(1000, 50, 0, 1, &radius, &length, &angle, &outerRadius,
                                    &outerLength, &outerAngle));
    EXPECT_EQ(0, radius);
    EXPECT_EQ(0, outerAngle);

    // A band 100 wide and 1 high onto radii 1300 and 1350 over 40 degrees:
    // x runs from -50 to 50, the middle standing at 90 degrees.
    struct Projected { double x, y, radius, angle; };
    // The angle is 90 - x / 100 * 40, so x = -50 lands at 110 degrees, and y blends the radii: 0.5
    // gives 1300 + 0.5 * 50 = 1325.
    const Projected projected[] = {{0, 0, 1300, 90}, {0, 1, 1350, 90}, {-50, 0, 1300, 110},
                                   {50, 0.5, 1325, 70}};
    for (const Projected& c : projected) {
        Point2D point(c.x, c.y);
        Pattern::ProjectToCamber(1300, 1350, 40, 40, 100, 1, 1300, point);
        EXPECT_NEAR(c.radius * CosDeg(c.angle), point.X(), 1e-9) << c.x << " " << c.y;
        EXPECT_NEAR(c.radius * SinDeg(c.angle), point.Y(), 1e-9) << c.x << " " << c.y;
    }
    Point2D untouched(3, 4);
    // The width here is 0, which leaves nothing to divide x by, so the point must stay where it
    // was.
    Pattern::ProjectToCamber(1, 2, 3, 4, 0, 1, 5, untouched);
    EXPECT_DOUBLE_EQ(3, untouched.X());
    EXPECT_DOUBLE_EQ(4, untouched.Y());
}

TEST(PatternGeometryTest, DropJunctionLegs)
{
    double q, angle, rest;
    // (a + p - b) / q = 50 / 100: the leg stands at 60 degrees.
    const double reach = Pattern::DropLegGeometry(50, 0, 100, 0, 300, 20, 0, &q, &angle, &rest, 0);
    EXPECT_DOUBLE_EQ(100, q);
    EXPECT_NEAR(60, angle, 1e-9);
    EXPECT_NEAR(100 * std::sqrt(3.0) / 2, reach, 1e-9);
    EXPECT_NEAR(300 - 20 - reach, rest, 1e-9);

    // From (0, 20) the lines touching the circle of radius 10 about the
    // origin leave it at 30 and 150 degrees; the leg is the tangent.
    double length;
    // The point is 20 from the centre of a circle of radius 10, so the tangent is sqrt(400 - 100)
    // = 17.32 long.
    EXPECT_TRUE(Pattern::DropLegGeometryByCircle(0, 0, 10, 0, 20, 0, 0, &q, &angle, &length, 0,
                                                 0));
    EXPECT_NEAR(30, angle, 1e-6);
    EXPECT_NEAR(std::sqrt(300.0), length, 1e-6);
    // A point inside the circle falls back to the plain leg geometry.
    EXPECT_FALSE(Pattern::DropLegGeometryByCircle(50, 0, 100, 0, 20, 0, 0, &q, &angle, &length,
                                                  0, 0));
    EXPECT_NEAR(60, angle, 1e-9);
    EXPECT_NEAR(20 - reach, length, 1e-9);

    double out, r;
    Pattern::DropThroatGeometry(100, 0, 0, 0, 500, 0, 0, 0, 90, &out, &q, &r, &angle);
    EXPECT_NEAR(100, q, 1e-9);
    EXPECT_NEAR(500, out, 1e-9);
}

TEST(PatternGeometryTest, CapAndEndShapeRecords)
{
    // Each end owns a block of dims and options. End 2 starts at dim 10 + 2 * 4 = 18 and at option
    // 3 + 2 * 2 = 7.
    EndLayout layout;
    layout.firstDim = 10;
    layout.dimsPerEnd = 4;
    layout.firstOption = 3;
    layout.optionsPerEnd = 2;
    CapInfo cap;
    EXPECT_TRUE(Pattern::InitCapInfo(cap, layout, 2, 3));
    EXPECT_EQ(18, cap.firstDim);
    EXPECT_EQ(7, cap.firstOption);
    EXPECT_EQ(3, cap.roles[3]);
    EXPECT_EQ(5, cap.moreRoles[1]);
    // Ends count from 0, so end 3 of 3 is one too far. The refused record has -1 as its first dim
    // but keeps the block size from the layout, unlike a cleared one, where the size is 0.
    EXPECT_FALSE(Pattern::InitCapInfo(cap, layout, 3, 3));
    EXPECT_EQ(-1, cap.firstDim);
    EXPECT_EQ(4, cap.dimsPerEnd);
    Pattern::ClearCapInfo(cap);
    EXPECT_EQ(0, cap.dimsPerEnd);
    EXPECT_EQ(-1, cap.roles[0]);

    struct Case { double w, d, radius; int32_t given, round, radiused, rectangular; };
    // An end is round when its radius is half its side, 100 for 200 x 200, within a small
    // tolerance: 100.0004 still passes, 100.001 does not. With the given flag set, none of the
    // three shape flags is raised.
    const Case cases[] = {{200, 200, 100, 0, 1, 0, 0},     {200, 200, 100.0004, 0, 1, 0, 0},
                          {200, 200, 100.001, 0, 0, 1, 0},
                          {200, 200, 50, 0, 0, 1, 0},      {300, 200, 0, 0, 0, 0, 1},
                          {200, 200, 100, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        EndShapeInfo shape;
        Pattern::InitEndShape(shape, c.w, c.d, 7, c.radius, c.given);
        EXPECT_EQ(c.round, shape.round) << c.w << " " << c.radius;
        EXPECT_EQ(c.radiused, shape.radiused) << c.w << " " << c.radius;
        EXPECT_EQ(c.rectangular, shape.rectangular) << c.w << " " << c.radius;
        EXPECT_DOUBLE_EQ(7, shape.third);
    }
}
