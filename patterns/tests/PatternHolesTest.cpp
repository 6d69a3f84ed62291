/*
 * Drives the hole-drawing methods of Pattern and reads back the islands they leave in the open
 * Part. Each test opens a Part, moves the pen, draws, and compares hole centres, radii and cut
 * sides with worked positions, along with where the pen ends up. The fixture makes an empty
 * database current for the length of a test and turns each island into a small record. Since the
 * records cover the whole open Part, a test that needs a fresh count ends the Part and starts
 * another.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/base/Pattern.h"
#include "patterns/tests/ProbePattern.h"

namespace {

struct HoleSeen
{
    int32_t side;       // island cut side: 1 hole, 0 pierce
    double x, y, r;     // r 0 for a pierce
};

// The database is declared before the pattern, so it is destroyed after it. TearDown stops it
// being the current one before either goes away.
class HolesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase::SetCurrent(&database);
    }
    void TearDown() override { VokDatabase::SetCurrent(nullptr); }

    // The islands of the open Part in order, by their first element.
    std::vector<HoleSeen> Holes()
    {
        std::vector<HoleSeen> out;
        Part* part = p.GetPart(-1);
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            Def* e = island->SectionAt(0)->ElementAt(0);
            auto* circle = dynamic_cast<CircleDef*>(e);
            const Point2D c = circle ? circle->Centre() : e->StartPoint();
            out.push_back({island->cutSide, c.X(), c.Y(), circle ? circle->radius : 0});
        }
        return out;
    }

    // The pen position matters because the next drawing call starts from it. Hole patterns put the
    // pen back at their start, while runs along an edge or an arc leave it at the far end.
    void ExpectPen(double x, double y, double tolerance = 1e-6)
    {
        double px, py;
        p.GetPen(&px, &py);
        EXPECT_NEAR(x, px, tolerance);
        EXPECT_NEAR(y, py, tolerance);
    }

    VokDatabase database;
    ProbeStraight p;
};

// The return value is the place of the next hole measured from the end of the edge, so a following
// edge can carry on the same spacing. With start 0 and pitch 40 the next hole would be at 120, and
// 20 is carried over an edge of 100.
TEST_F(HolesFixture, HolesAlongEdgeCarryTheSpacing)
{
    struct Case
    {
        double start, pitch;
        std::vector<double> xs;
        double carried;
    };
    const Case cases[] = {
        {10, 30, {10, 40, 70, 100}, 30},   // the last pitch just fits the slack
        {0, 40, {0, 40, 80}, 20},
        {150, 30, {}, 50},                 // beyond the edge: all of it carried
        {10, 0, {}, -90},                  // a pitch of 0 is refused, not looped
        {10, -5, {}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        p.StartPart();
        p.MoveTo(0, 0);
        EXPECT_NEAR(c.carried, p.AddHolesAlongEdge(100, 0, 8, c.pitch, c.start, 0, 0), 1e-9);
        ExpectPen(100, 0);
        std::vector<HoleSeen> holes = Holes();
        ASSERT_EQ(c.xs.size(), holes.size());
        for (size_t i = 0; i < holes.size(); ++i) {
            EXPECT_NEAR(c.xs[i], holes[i].x, 1e-9);
            EXPECT_NEAR(0, holes[i].y, 1e-9);
            EXPECT_EQ(1, holes[i].side);
        }
        // Ending the Part here keeps each case's holes apart, since Holes reads all islands of the
        // open one.
        p.EndPart();
    }
}

TEST_F(HolesFixture, EdgeSizesAlternateAndCodesMakePiercesOrNothing)
{
    p.StartPart();
    p.MoveTo(0, 0);
    // Two hole sizes are given as diameters, 8 and 10, and are used in turn, so the radii read 4,
    // 5, 4, 5, 4. The angle of 90 sends the run along y.
    p.AddHolesAlongEdge(100, 90, 8, 25, 0, 1, 0, 10);
    std::vector<HoleSeen> holes = Holes();
    ASSERT_EQ(5u, holes.size());
    const double radii[] = {4, 5, 4, 5, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(radii[i], holes[i].r, 1e-9);
        EXPECT_NEAR(25.0 * i, holes[i].y, 1e-9);
    }

    p.EndPart();
    p.StartPart();
    p.MoveTo(0, 0);
    // Places 0, 50 and 100 take the two codes in turn: nothing, a pierce, nothing. A place without
    // a hole still uses up its turn.
    p.AddHolesAlongEdge(100, 0, Pattern::HoleNone, 50, 0, 1, 0, Pattern::HoleMarkPierce);
    holes = Holes();
    ASSERT_EQ(1u, holes.size()) << "no-hole code draws nothing; the second is a pierce";
    EXPECT_EQ(0, holes[0].side);
    EXPECT_NEAR(50, holes[0].x, 1e-9);
}

TEST_F(HolesFixture, BoltCircleRowAndSerpentineGrid)
{
    p.StartPart();
    p.MoveTo(10, 20);
    // The first two arguments are radii, of the hole circle and of the holes, and the six holes
    // stand 60 degrees apart around the pen.
    p.AddHoleCircle(50, 3, 0, 6);
    ExpectPen(10, 20);
    std::vector<HoleSeen> holes = Holes();
    ASSERT_EQ(6u, holes.size());
    for (int i = 0; i < 6; ++i) {
        const double a = i * 60 * 3.14159265358979323846 / 180;
        EXPECT_NEAR(10 + 50 * std::cos(a), holes[i].x, 1e-9);
        EXPECT_NEAR(20 + 50 * std::sin(a), holes[i].y, 1e-9);
        EXPECT_NEAR(3, holes[i].r, 1e-9);
    }

    p.EndPart();
    p.StartPart();
    p.MoveTo(0, 0);
    p.AddHoleGrid(3, 2, 10, 20, 6);
    ExpectPen(0, 0);
    holes = Holes();
    // The grid goes up the first column, down the second and up the third, so each step is to a
    // neighbouring hole. Columns are 10 apart and rows 20.
    const double expected[][2] = {{0, 0}, {0, 20}, {10, 20}, {10, 0}, {20, 0}, {20, 20}};
    ASSERT_EQ(6u, holes.size());
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(expected[i][0], holes[i].x, 1e-9) << i;
        EXPECT_NEAR(expected[i][1], holes[i].y, 1e-9) << i;
    }

    // Row of 4: end gaps at both ends, the inner gap between.
    p.EndPart();
    p.StartPart();
    p.MoveTo(0, 0);
    p.AddHoleRow(2, 4, 5, 10, 0, 1, 1);
    ExpectPen(0, 0);
    holes = Holes();
    // Four holes have three gaps: 5 at each end and 10 in the middle, hence 0, 5, 15 and 20.
    const double xs[] = {0, 5, 15, 20};
    ASSERT_EQ(4u, holes.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(xs[i], holes[i].x, 1e-9);
}

TEST_F(HolesFixture, OversizedCountsAndZeroRadiiDrawNothing)
{
    p.StartPart();
    p.MoveTo(0, 0);
    // A count that is too large is refused as a whole, and the pen stays put. For the grid each
    // count fits in 32 bits but the product, 10000000000, does not.
    p.AddHoleCircle(50, 3, 0, 2000000000);
    p.AddHoleCircle(50, 0, 0, 4);
    p.AddHoleGrid(100000, 100000, 1, 1, 2);
    p.AddHoleRow(2, 2000000000, 1, 1, 0, 1, 1);
    EXPECT_TRUE(Holes().empty());
    ExpectPen(0, 0);
    // A tiny pitch stops at the limit instead of running for ever.
    p.AddHolesAlongEdge(1e9, 0, 2, 1e-3, 0, 0, 0);
    // A run along an edge behaves differently from the patterns above: it draws up to the limit
    // and then stops, and the pen still reaches the end. Over a length of 1e9 rounding needs the
    // wider tolerance.
    EXPECT_EQ(Pattern::HoleCountLimit, static_cast<int32_t>(Holes().size()));
    ExpectPen(1e9, 0, 1e-2);
}

TEST_F(HolesFixture, HolesAlongArcFollowTheCircle)
{
    p.StartPart();
    // Quarter arc of radius 100 anticlockwise from 0: the centre is at (-100, 0).
    const double quarter = 100 * 3.14159265358979323846 / 2;
    p.MoveTo(0, 0);
    // The arc is 157.08 long and the pitch is half of that, so holes fall at the start, the middle
    // and the end. The next would be 78.54 past the end, which is the carried value.
    EXPECT_NEAR(quarter / 2, p.AddHolesAlongArc(100, 0, 90, 0, 4, quarter / 2, 0, 0, 0), 1e-6);
    ExpectPen(-100, 100);
    std::vector<HoleSeen> holes = Holes();
    ASSERT_EQ(3u, holes.size());
    const double s = std::sqrt(0.5) * 100;
    const double expected[][2] = {{0, 0}, {-100 + s, s}, {-100, 100}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i][0], holes[i].x, 1e-6) << i;
        EXPECT_NEAR(expected[i][1], holes[i].y, 1e-6) << i;
    }
    // Clockwise from 90 to 0 with the start beyond the arc: no hole, the
    // pen runs the whole arc.
    p.MoveTo(0, 0);
    // Going clockwise from 90, the pen starts at the top of a circle about (0, -100) and ends at
    // (100, -100). The start distance of 200 lies 200 - 157.08 = 42.92 beyond the arc.
    EXPECT_NEAR(200 - quarter, p.AddHolesAlongArc(100, 90, 0, 1, 4, 10, 200, 0, 0), 1e-6);
    ExpectPen(100, -100);
    EXPECT_EQ(3u, Holes().size());
}

TEST_F(HolesFixture, HolesWithNoPartOpenLeaveFinishedPartsAlone)
{
    p.StartPart();
    p.StartIsland(Island::Outer, 1);
    p.StartSection(1, 0);
    p.DrawLineBy(10, 0);
    p.EndSection();
    p.EndIsland(0, 0, 0);
    p.EndPart(0, 0, 1, -1);
    ASSERT_EQ(1, p.GetPartCount());
    Part* finished = p.GetPart(0);
    ASSERT_EQ(1, finished->Count());

    p.MoveTo(50, 50);
    // Each kind of hole is tried with no Part open. None may start a Part, add to the finished one
    // or leave a current island behind; otherwise a later call would write into work that is
    // already done.
    p.AddRoundHole(5, 0, 0, 0, nullptr);
    p.AddEllipseHole(20, 10, 16, 0, nullptr);
    p.AddPierceIsland(1);
    p.AddMarkLineIsland(10, 0);
    p.AddSlotRing(40, 3, 20, 0, 2);
    EXPECT_EQ(1, p.GetPartCount());
    EXPECT_EQ(1, finished->Count());
    EXPECT_EQ(1, finished->IslandAt(0)->cutFlag) << "a stray hole retagged another Island";
    EXPECT_EQ(nullptr, p.currentIsland);

    // In an open Part the hole is kept and untagged.
    p.StartPart();
    p.AddRoundHole(5, 0, 0, 0, nullptr);
    ASSERT_EQ(1u, Holes().size());
    EXPECT_EQ(0, p.GetPart(-1)->IslandAt(0)->cutFlag);
}

// The outline is a square of side 100, drawn in either direction. Two islands mean the hole
// stayed, one means it was taken out again. A hole wholly outside at x = 300 must go too, so
// looking for crossed edges would not be enough.
TEST_F(HolesFixture, KeptInsideHolesLeaveWhenTheyCrossTheOutline)
{
    struct Case
    {
        const char* what;
        double x, y, r;
        int32_t keepInside, rounded, clockwise;
        size_t islands;
    };
    const Case cases[] = {
        {"inside, kept inside", 50, 50, 10, 1, 0, 0, 2},
        {"inside a clockwise outline", 50, 50, 10, 1, 0, 1, 2},
        {"crossing the edge", 95, 50, 10, 1, 0, 0, 1},
        {"crossing a clockwise outline", 95, 50, 10, 1, 0, 1, 1},
        {"outside the outline", 300, 50, 10, 1, 0, 0, 1},
        {"crossing, not asked to keep inside", 95, 50, 10, 0, 0, 0, 2},
        {"rounded slot inside", 50, 50, 10, 1, 1, 0, 2},
        {"rounded slot crossing", 5, 50, 10, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.ResetParts(0, 1);
        p.StartPart();
        p.StartIsland(Island::Outer, 1);
        p.StartSection(1, 0);
        // Turning the sign of y makes the same square run clockwise below the axis. The centre of
        // the hole is mirrored with it, so both directions test the same layout.
        const double turn = c.clockwise ? -1 : 1;
        p.DrawLineBy(100, 0);
        p.DrawLineBy(0, 100 * turn);
        p.DrawLineBy(-100, 0);
        p.DrawLineBy(0, -100 * turn);
        p.EndSection();
        p.EndIsland(0, 0, 0);
        p.MoveTo(c.x, c.y * turn);
        if (c.rounded)
            p.AddRoundedRectangleHole(2 * c.r, c.r, -1, 0, c.keepInside, 0, nullptr, 0);
        else
            p.AddRoundHole(c.r, 0, 0, c.keepInside, nullptr);
        Part* part = p.GetPart(-1);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(int32_t(c.islands), part->Count());
        // When an island is dropped it has to be the hole; the outline must still be first.
        EXPECT_EQ(Island::Outer, part->IslandAt(0)->cutSide);
        p.EndPart(0, 0, 1, -1);
    }
}

TEST_F(HolesFixture, EllipseWithEqualAxesIsARoundHole)
{
    p.StartPart();
    p.MoveTo(5, 5);
    // Holes reads a radius only from a CircleDef, so the value 10 shows that equal axes made a
    // true circle and not an approximated ellipse.
    p.AddEllipseHole(10, 10, 16, 0, nullptr);
    std::vector<HoleSeen> holes = Holes();
    ASSERT_EQ(1u, holes.size());
    EXPECT_NEAR(10, holes[0].r, 1e-9);
    EXPECT_NEAR(5, holes[0].x, 1e-9);

    p.AddEllipseHole(20, 10, 16, 0, nullptr);
    ExpectPen(5, 5);
    Part* part = p.GetPart(-1);
    ASSERT_EQ(2, part->Count());
    Box2D box;
    part->IslandAt(1)->GetBounds(box, 0);
    // The arguments are half axes: 20 and 10 give a box of 40 x 20.
    EXPECT_NEAR(40, box.Width(), 1e-6);
    EXPECT_NEAR(20, box.Height(), 1e-3);
}

} // namespace
