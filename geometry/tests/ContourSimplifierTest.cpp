/*
 * Tests two things that work together when cut contours are smoothed: the stored settings, with
 * their unit-dependent step tables, and the simplifier that replaces runs of short elements by
 * lines, arcs or a circle. The contour tests build an Island from a point list, most of them
 * through Chain, run a StreamLiner over it in place through Simplify, and then count elements,
 * check their kinds and walk the chain for gaps. The settings tests read the unit system from the
 * one shared database setup, so a test that needs inches must hold an ImperialSetup before the
 * steps are built.
 */
#include <cmath>
#include <memory>

#include "testing/VokTest.h"

#include "core/VokMath.h"
#include "database/SetupInfo.h"
#include "database/StreamLineInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/simplify/StreamLiner.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// Switches the setup in use to imperial units for one scope.
class ImperialSetup
{
public:
    // The old unit is saved in the initialiser, before the body overwrites it. Saving it later
    // would store the imperial value and leave the shared setup switched for the tests that
    // follow.
    ImperialSetup() : m_saved(VokDatabase::Get()->setup.unitSystem)
    {
        VokDatabase::Get()->setup.unitSystem = SetupInfo::UnitsImperial;
    }
    // Runs however the scope is left, including an early return from a failed ASSERT. Nested
    // objects restore correctly because they are destroyed in reverse order.
    ~ImperialSetup() { VokDatabase::Get()->setup.unitSystem = m_saved; }

private:
    int32_t m_saved;
};

// A Section of lines through the points.
Section* Chain(const Point2D* pts, int n, bool close, const char16_t* tool = u"CT1")
{
    // An open chain of n points gets n - 1 lines, a closed one n, because the modulo leads the
    // last line back to pts[0]. So 21 open points give 20 lines, and 72 closed points give 72.
    Section* s = new Section(tool, 1);
    for (int i = 0; i + 1 < n + (close ? 1 : 0); ++i)
        s->InsertElement(new LineDef(pts[i], pts[(i + 1) % n]));
    return s;
}

// Every element starts where the one before ends (and the last meets the first).
bool Connected(Island& island, bool closed)
{
    // Kept outside the section loop, so the joint between the last element of one section and the
    // first of the next is checked as well.
    Def* previous = nullptr;
    Def* first = nullptr;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!first)
                first = d;
            if (previous && previous->EndPoint().DistanceTo(d->StartPoint()) > 1e-6)
                return false;
            previous = d;
        }
    }
    // An island without elements passes as open but fails as closed, since there is no last
    // element to compare with the first.
    return !closed || (previous && previous->EndPoint().DistanceTo(first->StartPoint()) < 1e-6);
}

int32_t CountKind(Island& island, int32_t kind)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e)
            n += island.SectionAt(s)->ElementAt(e)->kind == kind;
    return n;
}

int32_t CountElements(Island& island)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->Count();
    return n;
}

// A regular polygon of n segments on a circle of radius r around the origin.
Island* Polygon(int n, double r, bool clockwise, int32_t cutSide)
{
    // Room for 360 corners; a larger n would write past the array.
    Point2D pts[360];
    for (int i = 0; i < n; ++i) {
        // Negative angles make the points run clockwise. With n = 72 the corners lie 5 degrees
        // apart.
        const double a = (clockwise ? -1.0 : 1.0) * 360.0 * i / n;
        pts[i] = Point2D(r * CosDeg(a), r * SinDeg(a));
    }
    Island* island = new Island(cutSide);
    island->InsertSection(Chain(pts, n, true));
    return island;
}

// Simplifies the island in place. The result is that of Run, and true does not mean that anything
// became shorter: the zigzag test below gets true with all 80 lines still there.
bool Simplify(Island& island, double first, double second, double open, bool arcs, bool lines,
              int32_t maxAngle = 30)
{
    StreamLiner liner(&island, island.cutSide == Island::Outer, first, second, open, 0.001,
                      maxAngle, 0);
    return liner.Run(arcs, lines);
}

} // namespace

TEST(StreamLineInfoTest, ValidateBringsFieldsIntoTheirStepRanges)
{
    // A fresh object ends up with the angle 20, while an angle out of range is replaced by 15, so
    // the two defaults must be kept apart.
    StreamLineInfo fresh;
    fresh.Validate();
    EXPECT_DOUBLE_EQ(0.1, fresh.limits[0]);
    EXPECT_DOUBLE_EQ(0.1, fresh.limits[1]);
    EXPECT_DOUBLE_EQ(0.1, fresh.limits[2]);
    EXPECT_DOUBLE_EQ(20, fresh.fourth);

    // Values beyond a bound are replaced, not clamped: 1.5 becomes 0.1 and not the upper bound
    // 1.0, and 50 becomes 15 and not 45.
    struct Case { double tolerance, expected; double angle, expectedAngle; };
    const Case cases[] = {
        {1.0, 1.0, 45, 45},     // bounds stay
        {0.001, 0.001, 0, 0},
        {1.5, 0.1, 50, 15},     // outside: middle step, angle 15
        {0.0005, 0.1, -1, 15},
    };
    for (const Case& c : cases) {
        StreamLineInfo info;
        info.limits[0] = c.tolerance;
        info.fourth = c.angle;
        info.enabled = 0;
        info.Validate();
        EXPECT_DOUBLE_EQ(c.expected, info.limits[0]) << c.tolerance;
        EXPECT_DOUBLE_EQ(c.expectedAngle, info.fourth) << c.angle;
        // Validate must leave a switched-off setting off.
        EXPECT_EQ(0, info.enabled);
    }
}

TEST(StreamLineInfoTest, ImperialStepsAreReciprocalInches)
{
    ImperialSetup imperial;
    StreamLineInfo info;
    info.Validate();
    EXPECT_DOUBLE_EQ(0.0078125, info.limits[0]);
    EXPECT_DOUBLE_EQ(20, info.fourth);
    // 0.1 inch is beyond the coarsest step of 1/16 inch.
    info.limits[0] = info.limits[1] = info.limits[2] = 0.1;
    // Exactly the coarsest step, so this one must survive, while the two at 0.1 (above 0.0625)
    // fall back to 1/128.
    info.limits[2] = 1.0 / 16;
    info.Validate();
    EXPECT_DOUBLE_EQ(1.0 / 128, info.limits[0]);
    EXPECT_DOUBLE_EQ(1.0 / 128, info.limits[1]);
    EXPECT_DOUBLE_EQ(1.0 / 16, info.limits[2]);
    // The finest step is the same length in both systems: 0.001 mm divided by 25.4 is 1/25400
    // inch.
    EXPECT_DOUBLE_EQ(1.0 / 25400, info.ToleranceStep(0));
    EXPECT_DOUBLE_EQ(45, info.angleSteps[6]);
}

TEST(StreamLineInfoTest, SlidersTakeTheNearestStep)
{
    // One slider stands for three tolerances, so their mean is matched against the steps. In the
    // last row (0.001 + 0.001 + 0.004) / 3 = 0.002, which is nearest to step 0.
    struct Case { double a, b, c; int32_t step; double angle; int32_t angleStep; };
    const Case cases[] = {
        {0.1, 0.1, 0.1, 3, 20, 4},
        {0.05, 0.2, 0.05, 3, 12.5, 2},      // mean 0.1; angle tie: lower step
        {0.15, 0.15, 0.15, 3, 40, 6},       // tolerance tie 0.1 / 0.2: lower step
        {0.001, 0.001, 0.004, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StreamLineInfo info;
        info.BuildSteps();
        info.limits[0] = c.a;
        info.limits[1] = c.b;
        info.limits[2] = c.c;
        info.fourth = c.angle;
        EXPECT_EQ(c.step, info.NearestToleranceStep()) << c.a;
        EXPECT_EQ(c.angleStep, info.NearestAngleStep()) << c.angle;
    }

    // Moving a slider sets every tolerance, or the angle; imperial in inches.
    ImperialSetup imperial;
    // Created after the unit switch, so that BuildSteps fills the table with inches.
    StreamLineInfo info;
    info.BuildSteps();
    info.limits[0] = 0.1;
    info.ApplyToleranceStep(5);
    EXPECT_DOUBLE_EQ(1.0 / 32, info.limits[0]);
    EXPECT_DOUBLE_EQ(1.0 / 32, info.limits[2]);
    info.ApplyAngleStep(6);
    EXPECT_DOUBLE_EQ(45, info.fourth);
    // A step outside the table must change nothing: the tolerances stay at 1/32 and the slider
    // still reads back as 5.
    info.ApplyToleranceStep(7);             // no such step
    EXPECT_DOUBLE_EQ(1.0 / 32, info.limits[1]);
    EXPECT_EQ(5, info.NearestToleranceStep());
}

TEST(StreamLineInfoTest, StoredOpenToleranceIsTheLaterCopy)
{
    SetupInfo::RegisterStoredClasses();
    flattest::Forged forged(StreamLineInfo::ClassIdValue, [](StoreArchive& a) {
        // The order is the stored one. The second and fourth values differ on purpose: limits[1]
        // must come back as 0.7, not 0.3, which shows that the later value wins.
        double v[5] = {0.2, 0.3, 0.4, 0.7, 25};
        for (double& d : v)
            a.TransferDouble(d);
        int32_t mode = 0;
        a.Transfer(mode);
    });
    std::unique_ptr<StreamLineInfo> read = flattest::RoundTrip<StreamLineInfo>(forged);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(0.2, read->limits[0]);
    EXPECT_DOUBLE_EQ(0.7, read->limits[1]);
    EXPECT_DOUBLE_EQ(0.4, read->limits[2]);
    EXPECT_DOUBLE_EQ(25, read->fourth);
    EXPECT_EQ(0, read->enabled);
}

// With a single element there is nothing to join, so Run returns false and the circle or line
// stays as it was.
TEST(ContourSimplifierTest, TooFewElementsLeaveTheIslandAlone)
{
    std::unique_ptr<Island> hole(flattest::RoundHole(0, 0, 5));
    EXPECT_FALSE(Simplify(*hole, 0.1, 0.1, 0.1, true, true));
    EXPECT_EQ(1, CountKind(*hole, Def::KindCircle));

    Island single(Island::Central);
    const Point2D pts[] = {Point2D(0, 0), Point2D(10, 0)};
    single.InsertSection(Chain(pts, 2, false));
    EXPECT_FALSE(Simplify(single, 0.1, 0.1, 0.1, true, true));
    EXPECT_EQ(1, CountElements(single));
}

TEST(ContourSimplifierTest, ContourWithinTheToleranceNeverShrinksToAPoint)
{
    // The contour is only 0.04 across, so every corner lies within the tolerance 0.1 of every
    // other. Tolerance alone would allow it to collapse, yet at least two elements of real length
    // must remain to keep it closed.
    std::unique_ptr<Island> hole(Polygon(8, 0.02, false, Island::Inner));
    ASSERT_TRUE(Simplify(*hole, 0.1, 0.1, 0.1, false, true));
    EXPECT_GE(CountElements(*hole), 2);
    EXPECT_TRUE(Connected(*hole, true));
    for (int32_t e = 0; e < hole->SectionAt(0)->Count(); ++e)
        EXPECT_GT(hole->SectionAt(0)->ElementAt(e)->Length(), 0.001);
}

TEST(ContourSimplifierTest, CollinearLinesBecomeOneLineInsteadOfAnArc)
{
    Point2D pts[21];
    for (int i = 0; i <= 20; ++i)
        pts[i] = Point2D(i * 0.5, 0);
    Island island(Island::Central);
    island.InsertSection(Chain(pts, 21, false));
    // Arcs are allowed here too, so the test shows that a straight run is not turned into an arc
    // of huge radius.
    ASSERT_TRUE(Simplify(island, 0.1, 0.1, 0.1, true, true));
    ASSERT_EQ(1, CountElements(island));
    Def* line = island.SectionAt(0)->ElementAt(0);
    EXPECT_EQ(Def::KindLine, line->kind);
    EXPECT_NEAR(0, line->StartPoint().DistanceTo(Point2D(0, 0)), 1e-9);
    EXPECT_NEAR(0, line->EndPoint().DistanceTo(Point2D(10, 0)), 1e-9);
}

TEST(ContourSimplifierTest, ReducesWithinToleranceAndKeepsClosedContoursClosed)
{
    // A 40 x 20 rectangle, each side split into short lines that zigzag by 0.02.
    Point2D pts[120];
    int n = 0;
    const Point2D corners[] = {Point2D(0, 0), Point2D(40, 0), Point2D(40, 20), Point2D(0, 20)};
    for (int side = 0; side < 4; ++side) {
        const Point2D& a = corners[side];
        const Point2D& b = corners[(side + 1) % 4];
        for (int k = 0; k < 20; ++k) {
            const double t = k / 20.0;
            // Every second point is moved sideways by 0.02, to the left of travel. Corners have k
            // = 0 and stay exact.
            const double wobble = (k % 2) ? 0.02 : 0;
            const double dx = b.X() - a.X(), dy = b.Y() - a.Y();
            const double len = std::hypot(dx, dy);
            pts[n++] = Point2D(a.X() + t * dx - wobble * dy / len, a.Y() + t * dy + wobble * dx / len);
        }
    }
    struct Case { double tolerance; int32_t maxElements; bool reduced; };
    // A tolerance of 0.05 swallows the wobble of 0.02, leaving about one line per side, with one
    // extra allowed. At 0.01 dropping a vertex would miss it by up to 0.02, so all 4 x 20 lines
    // stay.
    const Case cases[] = {{0.05, 4, true}, {0.01, 80, false}};
    for (const Case& c : cases) {
        Island island(Island::Inner);
        island.InsertSection(Chain(pts, n, true));
        ASSERT_TRUE(Simplify(island, c.tolerance, c.tolerance, c.tolerance, false, true));
        const int32_t count = CountElements(island);
        if (c.reduced)
            EXPECT_LE(count, c.maxElements + 1) << c.tolerance;
        else
            EXPECT_EQ(80, count) << c.tolerance;
        EXPECT_TRUE(Connected(island, true)) << c.tolerance;
        // Every original vertex stays within the tolerance of the result.
        for (int k = 0; k < n; ++k) {
            double nearest = 1e9;
            for (int32_t e = 0; e < island.SectionAt(0)->Count(); ++e) {
                Def* d = island.SectionAt(0)->ElementAt(e);
                const Point2D a = d->StartPoint(), b = d->EndPoint();
                const double dx = b.X() - a.X(), dy = b.Y() - a.Y();
                // Projects the vertex onto the line and clamps t to its ends, giving the distance
                // to the segment rather than to the infinite line. This needs elements of non-zero
                // length, and straight ones, which holds because arcs are switched off above.
                double t = ((pts[k].X() - a.X()) * dx + (pts[k].Y() - a.Y()) * dy) /
                           (dx * dx + dy * dy);
                t = std::fmax(0.0, std::fmin(1.0, t));
                nearest = std::fmin(nearest, std::hypot(pts[k].X() - a.X() - t * dx,
                                                        pts[k].Y() - a.Y() - t * dy));
            }
            EXPECT_LE(nearest, c.tolerance + 1e-9) << c.tolerance << " vertex " << k;
        }
    }
}

TEST(ContourSimplifierTest, PolygonOnACircleBecomesCircleOrArcsByDirection)
{
    // The chords stray from the circle by at most 50 * (1 - cos 2.5°), about 0.048, which is
    // inside the tolerance 0.1.
    std::unique_ptr<Island> clockwise(Polygon(72, 50, true, Island::Outer));
    ASSERT_TRUE(Simplify(*clockwise, 0.1, 0.1, 0.1, true, true));
    ASSERT_EQ(1, CountElements(*clockwise));
    Def* circle = clockwise->SectionAt(0)->ElementAt(0);
    ASSERT_EQ(Def::KindCircle, circle->kind);
    EXPECT_NEAR(0, circle->Centre().DistanceTo(Point2D(0, 0)), 0.01);
    EXPECT_NEAR(50, static_cast<CircleDef*>(circle)->radius, 0.1);

    // Here the full turn must stay split into at least two arcs; a CircleDef is not accepted,
    // though the points lie on the same circle.
    std::unique_ptr<Island> counter(Polygon(72, 50, false, Island::Inner));
    ASSERT_TRUE(Simplify(*counter, 0.1, 0.1, 0.1, true, true));
    EXPECT_EQ(0, CountKind(*counter, Def::KindCircle));
    EXPECT_GE(CountKind(*counter, Def::KindArc), 2);
    EXPECT_LT(CountElements(*counter), 10);
    EXPECT_TRUE(Connected(*counter, true));
}

TEST(ContourSimplifierTest, SideTolerancesFollowTheDirectionOfTravel)
{
    // Travelling along +x; a bulge of 0.3 to the left (+y) or to the right.
    auto bulge = [](double side, int32_t cutSide) {
        Point2D pts[9];
        for (int i = 0; i <= 8; ++i)
            pts[i] = Point2D(i, side * 0.3 * std::sin(3.14159265358979 * i / 8));
        Island* island = new Island(cutSide);
        island->InsertSection(Chain(pts, 9, false));
        return std::unique_ptr<Island>(island);
    };
    // The first and third rows use the same points and differ only in cutSide, which therefore
    // selects the tolerance: 0 keeps all 8 lines, while 0.5 covers the bulge of 0.3 and leaves
    // one.
    struct Case { double side; int32_t cutSide; int32_t expected; };
    const Case cases[] = {
        {1, Island::Inner, 8},      // left bulge, first-side tolerance 0: kept
        {-1, Island::Inner, 1},     // right bulge within 0.5: one line
        {1, Island::Central, 1},    // open contour: open tolerance on both sides
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island = bulge(c.side, c.cutSide);
        ASSERT_TRUE(Simplify(*island, 0, 0.5, 0.5, false, true));
        EXPECT_EQ(c.expected, CountElements(*island)) << c.side << " " << c.cutSide;
    }
}

TEST(ContourSimplifierTest, SectionsAreNeverMergedAndCloseVerticesMakeNoArc)
{
    // Both runs lie on the x axis and meet at (5, 0), so geometry alone would allow one line from
    // 0 to 10. The section border must hold, because each section carries its own tool.
    Point2D a[6], b[6];
    for (int i = 0; i < 6; ++i) {
        a[i] = Point2D(i, 0);
        b[i] = Point2D(5 + i, 0);
    }
    Island island(Island::Central);
    island.InsertSection(Chain(a, 6, false, u"CT1"));
    island.InsertSection(Chain(b, 6, false, u"CT2"));
    ASSERT_TRUE(Simplify(island, 0.1, 0.1, 0.1, true, true));
    ASSERT_EQ(2, island.Count());
    EXPECT_EQ(1, island.SectionAt(0)->Count());
    EXPECT_EQ(1, island.SectionAt(1)->Count());

    // Three points on a tiny circle, closer than a hundredth of the tolerance.
    Point2D tiny[3] = {Point2D(0, 0), Point2D(0.000001, 0.000001), Point2D(0.000002, 0)};
    Island small(Island::Central);
    small.InsertSection(Chain(tiny, 3, false));
    ASSERT_TRUE(Simplify(small, 1e-9, 1e-9, 1e-9, true, false));
    EXPECT_EQ(2, CountElements(small));
}

TEST(ContourSimplifierTest, PartRunnerSimplifiesACopy)
{
    Part* source = new Part();
    source->InsertIsland(Polygon(72, 50, true, Island::Outer));
    source->InsertIsland(flattest::RoundHole(0, 0, 5));
    PartStreamLiner runner(source, 0.1, 0.1, 0.1, 0.001, 30);
    runner.Run(true, true);
    ASSERT_TRUE(runner.Result());
    // The hole is a single element that cannot be simplified, but it must still appear in the
    // result.
    ASSERT_EQ(2, runner.Result()->Count());
    EXPECT_EQ(1, CountElements(*runner.Result()->IslandAt(0)));
    // The source keeps its 72 lines while the result has one circle, so the runner may not work on
    // the caller's islands.
    EXPECT_EQ(72, CountElements(*source->IslandAt(0)));
}
