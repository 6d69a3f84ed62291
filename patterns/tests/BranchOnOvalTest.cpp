#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/BranchOnOval.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

const double kBvPi = 3.14159265358979323846;

using BranchOnOvalTest = ElementOwnerTest;

// The distance round a 400 x 200 body (flats 200 long, ends of radius 100)
// and round one deeper than wide, from the top middle towards +Y.
TEST_F(BranchOnOvalTest, PerimeterPositionsRunRoundTheBody)
{
    struct Case
    {
        double bodyWidth, bodyDepth, y, z, expected;
    };
    const double r = 100, c = 100;
    const Case cases[] = {
        {400, 200, 0, r, 0},
        {400, 200, c, r, c},
        {400, 200, c + r, 0, c + kBvPi * r / 2},
        {400, 200, 0, -r, 2 * c + kBvPi * r},
        {400, 200, -c - r, 0, 3 * c + 1.5 * kBvPi * r},
        {400, 200, -c, r, -c},
        {200, 400, r, 0, 0},
        {200, 400, 0, c + r, c + kBvPi * r / 2},
        {300, 300, 150, 0, 150 * kBvPi / 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.y) + " " + std::to_string(k.z));
        StraightBranchOnOval branch(p, nullptr, k.bodyWidth, k.bodyDepth, 100, 100, 100, 0, 0, 90,
                                    90);
        double perimeter = 0;
        EXPECT_NEAR(k.expected, branch.PerimeterPosition(k.y, k.z, &perimeter), 1e-9);
        const double rr = std::fmin(k.bodyWidth, k.bodyDepth) / 2;
        EXPECT_NEAR(2 * std::fabs(k.bodyWidth - k.bodyDepth) + 2 * kBvPi * rr, perimeter, 1e-9);
    }
}

// A ray enters the body where it first meets it; from inside, or passing
// beside it, there is no foot.
TEST_F(BranchOnOvalTest, RaysMeetTheBodyFromOutsideOnly)
{
    StraightBranchOnOval branch(p, nullptr, 400, 200, 100, 100, 100, 0, 0, 90, 90);
    struct Case
    {
        Point3D from, dir;
        bool hits;
        Point3D at;
    };
    const Case cases[] = {
        {Point3D(5, 0, 500), Point3D(0, 0, 1), true, Point3D(5, 0, 100)},
        {Point3D(5, 500, 0), Point3D(0, 1, 0), true, Point3D(5, 200, 0)},
        {Point3D(5, 150, 500), Point3D(0, 0, 1), true,
         Point3D(5, 150, std::sqrt(100.0 * 100 - 50 * 50))},
        {Point3D(5, 0, 50), Point3D(0, 0, 1), false, Point3D()},
        {Point3D(5, 250, 500), Point3D(0, 0, 1), false, Point3D()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.y + c.from.z);
        Point3D hit;
        ASSERT_EQ(c.hits, branch.HitBody(c.from, c.dir, &hit));
        if (c.hits)
            EXPECT_LT(hit.DistanceTo(c.at), 1e-9);
    }
}

// An upright round branch on the top flat cuts a round hole of its own
// size; on the round end its hole runs further round the body than the
// branch is wide, and a branch off the body's side has no foot and no hole.
TEST_F(BranchOnOvalTest, HolesUnrollTheFoot)
{
    OvalStraightElement body(p, 400, 200, 800, 0, 0, nullptr, -1, nullptr, 1);
    StraightBranchOnOval onFlat(p, &body, 400, 200, 100, 100, 150, 300, 0, 90, 90);
    std::unique_ptr<Island> flat(onFlat.MakeHoleIsland());
    ASSERT_TRUE(flat);
    const int32_t n = onFlat.GetBranchSegments();
    const double facet = 100 * std::sin(kBvPi / n) * n;   // the polygon's perimeter
    EXPECT_NEAR(facet, ContourLength(*flat), 1e-6 * facet);
    EXPECT_LT(flat->GetArea(), 0);   // winds against the outer contour
    EXPECT_NEAR(kBvPi * 50 * 50, std::fabs(flat->GetArea()), 0.01 * kBvPi * 50 * 50);

    StraightBranchOnOval onEnd(p, &body, 400, 200, 100, 100, 150, 300, 0, 0, 90);
    std::unique_ptr<Island> end(onEnd.MakeHoleIsland());
    ASSERT_TRUE(end);
    Box2D box;
    end->GetBounds(box, 0);
    EXPECT_NEAR(100, box.MaxX() - box.MinX(), 0.5);
    EXPECT_GT(box.MaxY() - box.MinY(), 100.5);
    EXPECT_NEAR(0, (box.MaxY() + box.MinY()) / 2, 1e-6);   // about the axis

    StraightBranchOnOval off(p, &body, 400, 200, 100, 100, 150, 300, 260, 90, 90);
    EXPECT_FALSE(off.usable);
    EXPECT_FALSE(off.BuildEnds(nullptr, nullptr, -1));
    EXPECT_EQ(nullptr, std::unique_ptr<Island>(off.MakeHoleIsland()).get());
    EXPECT_FALSE(off.DevelopBranch(nullptr));
}

// An oval branch always takes a coded seam; a round one its angles, never
// the same point twice.
TEST_F(BranchOnOvalTest, SeamPositions)
{
    StraightBranchOnOval roundBranch(p, nullptr, 400, 200, 100, 100, 100, 0, 0, 90, 90);
    roundBranch.SetSeamPositions(0, 4);
    EXPECT_EQ(4, roundBranch.seamPoints.Count());
    roundBranch.SetSeamPositions(90, 1);
    ASSERT_EQ(1, roundBranch.seamPoints.Count());
    EXPECT_NE(0, roundBranch.seamPoints.At(0));
    StraightBranchOnOval oval(p, nullptr, 400, 200, 150, 100, 100, 0, 0, 90, 90);
    StraightBranchOnOval coded(p, nullptr, 400, 200, 150, 100, 100, 0, 0, 90, 90);
    oval.SetSeamPositions(45, 2);
    coded.SetSeamPositions(1000, 2);
    ASSERT_EQ(coded.seamPoints.Count(), oval.seamPoints.Count());
    for (int32_t i = 0; i < oval.seamPoints.Count(); ++i)
        EXPECT_EQ(coded.seamPoints.At(i), oval.seamPoints.At(i));
}

// Each foot point lies on the body's surface, straight down the branch axis
// from its free-end point, for upright, leaning and offset branches on
// the flat, the round end and a round body.
TEST_F(BranchOnOvalTest, TheFootLiesOnTheBody)
{
    struct Case
    {
        double bodyWidth, bodyDepth, width, depth, offset, rotation, angle;
    };
    const Case cases[] = {
        {400, 200, 150, 100, 0, 90, 90},
        {400, 200, 150, 100, 40, 90, 45},
        {400, 200, 150, 100, 0, 0, 60},
        {300, 300, 120, 120, 50, 30, 70},
        {200, 400, 100, 150, 0, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyWidth + c.rotation + c.angle);
        StraightBranchOnOval b(p, nullptr, c.bodyWidth, c.bodyDepth, c.width, c.depth, 200, 100,
                               c.offset, c.rotation, c.angle);
        DuctEnd* footMade = nullptr;
        DuctEnd* freeMade = nullptr;
        ASSERT_TRUE(b.BuildEnds(&footMade, &freeMade, -1));
        std::unique_ptr<DuctEnd> foot(footMade), free(freeMade);
        ASSERT_EQ(free->Count(), foot->Count());
        const double r = std::fmin(c.bodyWidth, c.bodyDepth) / 2;
        const double half = std::fabs(c.bodyWidth - c.bodyDepth) / 2;
        const bool wide = c.bodyWidth >= c.bodyDepth;
        for (int32_t i = 0; i < foot->Count(); ++i) {
            const Point3D q = foot->GetPoint(i);
            // Distance from the stadium's core segment is the end radius.
            const double m = wide ? q.y : q.z, n = wide ? q.z : q.y;
            const double along = std::fmax(std::fabs(m) - half, 0.0);
            EXPECT_NEAR(r, std::hypot(along, n), 1e-6) << i;
            const Point3D up = free->GetPoint(i).Minus(q);
            EXPECT_LT(up.Minus(b.axis.Times(up.Length())).Length(), 1e-6) << i;
        }
        EXPECT_NEAR(200, b.freeEndCentre.DistanceTo(b.surfacePoint), 1e-9);
    }
}

} // namespace
