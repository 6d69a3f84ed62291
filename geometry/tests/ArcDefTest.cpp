/*
 * Checks arcs and circles against values worked out by hand, from lengths and headings to offsets,
 * intersections, cuts and transforms. The tests share some conventions: angles are in degrees and
 * grow counterclockwise, a positive offset goes to the left of the travel, and a contour run
 * counterclockwise has a negative area. The elements are small and simply placed, so that expected
 * points follow from plain geometry. Each test builds its own elements, so their order does not
 * matter.
 */
#include "testing/VokTest.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"

#include <cmath>
#include <memory>

namespace {

const double kRoot2Half = std::sqrt(0.5);

void ExpectAt(const Point2D& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(x, p.X(), tol);
    EXPECT_NEAR(y, p.Y(), tol);
}

void ExpectBounds(Def& d, double minX, double minY, double maxX, double maxY)
{
    d.UpdateBounds();
    EXPECT_EQ(1, d.boundsValid);
    ExpectAt(d.bounds.Min(), minX, minY);
    ExpectAt(d.bounds.Max(), maxX, maxY);
}

} // namespace

// Arcs of radius 10 about the origin, in both directions and through 0 degrees.
TEST(ArcDefTest, LengthsEndsTangentsAndBounds)
{
    // sweep is the angle covered in the direction of travel. startDir and endDir are headings: the
    // radius angle plus 90 when counterclockwise, minus 90 when clockwise.
    struct Case {
        const char* name;
        double start, end;
        int32_t clockwise;
        double sweep;
        double midX, midY;
        double startDir, endDir;
        double minX, minY, maxX, maxY;
    };
    // Clockwise from 300 to 350 goes the long way, 310 degrees: the midpoint is at 300 - 155 =
    // 145, the headings are 210 and 260, and all four extremes are passed, so the box is that of
    // the full circle.
    const Case cases[] = {
        {"ccw 0-90", 0, 90, 0, 90, 10 * kRoot2Half, 10 * kRoot2Half, 90, 180, 0, 0, 10, 10},
        {"cw 90-0", 90, 0, 1, 90, 10 * kRoot2Half, 10 * kRoot2Half, 0, 270, 0, 0, 10, 10},
        {"ccw 270-90 through 0", 270, 90, 0, 180, 10, 0, 0, 180, 0, -10, 10, 10},
        {"cw 90-270 through 0", 90, 270, 1, 180, 10, 0, 0, 180, 0, -10, 10, 10},
        {"ccw 90-270", 90, 270, 0, 180, -10, 0, 180, 0, -10, -10, 0, 10},
        {"cw 300-350 through 0", 300, 350, 1, 310, 10 * CosDeg(145), 10 * SinDeg(145), 210, 260, -10, -10, 10, 10},
        {"ccw 45-135", 45, 135, 0, 90, 0, 10, 135, 225, -10 * kRoot2Half, 10 * kRoot2Half, 10 * kRoot2Half, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArcDef arc(0, 0, 10, c.start, c.end, c.clockwise);
        EXPECT_FALSE(arc.IsInvalid());
        const double length = 2 * MathPi * 10 * c.sweep / 360;
        EXPECT_NEAR(length, arc.Length(), 1e-9);
        EXPECT_NEAR(length, arc.PathLength(), 1e-9);
        ExpectAt(arc.StartPoint(), 10 * CosDeg(c.start), 10 * SinDeg(c.start));
        ExpectAt(arc.EndPoint(), 10 * CosDeg(c.end), 10 * SinDeg(c.end));
        ExpectAt(arc.MidPoint(), c.midX, c.midY);
        EXPECT_NEAR(c.startDir, arc.StartDirection(), 1e-9);
        EXPECT_NEAR(c.endDir, arc.EndDirection(), 1e-9);
        ExpectBounds(arc, c.minX, c.minY, c.maxX, c.maxY);
        ExpectAt(arc.startPoint, 10 * CosDeg(c.start), 10 * SinDeg(c.start));
    }
}

TEST(ArcDefTest, FullCircles)
{
    // With radius 2 both circumference and area come to 4 pi, so only the sign of the area tells
    // the direction.
    CircleDef ccw(5, 5, 2, 0, 0);
    EXPECT_FALSE(ccw.IsInvalid());
    EXPECT_NEAR(4 * MathPi, ccw.PathLength(), 1e-12);
    EXPECT_NEAR(-4 * MathPi, ccw.SignedArea(), 1e-12);
    ExpectAt(ccw.StartPoint(), 7, 5);
    ExpectAt(ccw.EndPoint(), 7, 5);
    ExpectAt(ccw.MidPoint(), 3, 5);
    EXPECT_DOUBLE_EQ(90, ccw.StartDirection());
    ExpectBounds(ccw, 3, 3, 7, 7);
    Point2D top(5, 9);
    EXPECT_DOUBLE_EQ(180, ccw.DirectionAt(top));
    // The inside is left of a counterclockwise circle and gives 1; the clockwise one below gives
    // -1 for the same point.
    EXPECT_EQ(1, ccw.SideOf(Point2D(5, 5)));
    EXPECT_EQ(-1, ccw.SideOf(Point2D(9, 9)));

    CircleDef cw(5, 5, 2, 0, 1);
    EXPECT_NEAR(4 * MathPi, cw.SignedArea(), 1e-12);
    EXPECT_DOUBLE_EQ(270, cw.StartDirection());
    EXPECT_EQ(-1, cw.SideOf(Point2D(5, 5)));

    // Ring of vertices, start repeated at the end, in the direction of travel.
    const double step = 90;
    DynArray<Point2D> ring;
    // Steps of 90 degrees give four vertices plus the repeated start. The second vertex shows the
    // direction: (5,7) counterclockwise, (5,3) clockwise.
    EXPECT_EQ(5, ccw.AppendVertices(ring, &step));
    ExpectAt(ring.At(1), 5, 7);
    ExpectAt(ring.At(4), 7, 5);
    DynArray<Point2D> back;
    EXPECT_EQ(5, cw.AppendVertices(back, &step));
    ExpectAt(back.At(1), 5, 3);
    DynArray<Point2D> fine;
    EXPECT_EQ(41, ccw.AppendVertices(fine, nullptr));

    CircleDef none(0, 0, 0, 0, 1);
    EXPECT_TRUE(none.IsInvalid());
    none.Offset(1); // a clockwise circle grows to the left
    EXPECT_FALSE(none.IsInvalid());
    EXPECT_DOUBLE_EQ(1, none.radius);
}

TEST(ArcDefTest, ArcVertices)
{
    const double step = 30;
    DynArray<Point2D> pts;
    ArcDef arc(0, 0, 1, 330, 30, 0);
    // 60 degrees in steps of 30 give both ends and the point at 0, so the stepping has to cross
    // the jump between 360 and 0.
    EXPECT_EQ(3, arc.AppendVertices(pts, &step));
    ExpectAt(pts.At(0), CosDeg(330), SinDeg(330));
    ExpectAt(pts.At(1), 1, 0);
    ExpectAt(pts.At(2), CosDeg(30), SinDeg(30));
    DynArray<Point2D> cw;
    ArcDef back(0, 0, 1, 30, 330, 1);
    EXPECT_EQ(3, back.AppendVertices(cw, &step));
    ExpectAt(cw.At(1), 1, 0);
}

TEST(ArcDefTest, EqualAnglesAndZeroRadius)
{
    EXPECT_TRUE(ArcDef(0, 0, 10, 30, 30.0005, 0).IsInvalid());
    EXPECT_TRUE(ArcDef(0, 0, 0, 0, 90, 0).IsInvalid());
    // An arc from 0 to 360 is no full circle: its length is 0 even before UpdateBounds and
    // Recalculate leave it invalid. A full turn needs CircleDef.
    ArcDef wrap(0, 0, 10, 0, 360, 0);
    EXPECT_FALSE(wrap.IsInvalid()); // compared as stored
    EXPECT_EQ(0, wrap.Length());
    wrap.UpdateBounds();
    wrap.Recalculate();
    EXPECT_TRUE(wrap.IsInvalid());
    EXPECT_EQ(0, wrap.PathLength());
}

TEST(ArcDefTest, OffsetsAndCollapse)
{
    ArcDef ccw(0, 0, 10, 0, 90, 0);
    // Left is towards the centre of a counterclockwise arc, 10 - 2 = 8, and away from the centre
    // of a clockwise one, 10 + 2 = 12.
    ccw.Offset(2);
    EXPECT_DOUBLE_EQ(8, ccw.radius);
    ArcDef cw(0, 0, 10, 90, 0, 1);
    cw.Offset(2);
    EXPECT_DOUBLE_EQ(12, cw.radius);

    ArcDef small(0, 0, 10, 0, 90, 0);
    // An offset of 12 exceeds the radius of 10, so the copy is a line instead of an arc.
    std::unique_ptr<Def> chord(small.OffsetCopy(12));
    ASSERT_TRUE(chord);
    EXPECT_EQ(Def::KindLine, chord->kind);
    // The chord (10,0)-(0,10) moved 12 to its left.
    const double shift = 12 * kRoot2Half;
    ExpectAt(chord->StartPoint(), 10 - shift, -shift);
    ExpectAt(chord->EndPoint(), -shift, 10 - shift);

    small.Offset(12);
    EXPECT_TRUE(small.IsInvalid());
    // Offset in place, the arc shrinks to one point 12 away from both old ends. Half the chord and
    // its distance from the centre are both 7.071, so the point lies sqrt(144 - 50) = 9.695 from
    // the chord's middle, 2.624 beyond the centre.
    const double d = std::sqrt(144.0 - 50.0) - 10 * kRoot2Half;
    ExpectAt(small.startPoint, -d * kRoot2Half, -d * kRoot2Half, 1e-9);
    ExpectAt(small.endPoint, -d * kRoot2Half, -d * kRoot2Half, 1e-9);
    EXPECT_NEAR(12, small.startPoint.DistanceTo(Point2D(10, 0)), 1e-9);
    EXPECT_EQ(1, small.boundsValid);

    std::unique_ptr<Def> grown(ArcDef(0, 0, 10, 0, 90, 0).OffsetCopy(-3));
    ASSERT_TRUE(grown);
    EXPECT_EQ(Def::KindArc, grown->kind);
    EXPECT_DOUBLE_EQ(13, grown->Radius(Def::QueryOnly));
}

TEST(ArcDefTest, ReverseAndMirrorKeepThePath)
{
    ArcDef arc(0, 0, 10, 0, 90, 0);
    arc.tag = 5;
    // Reversing has to swap the ends and the direction flag together; with swapped angles alone
    // the arc would run through the other 270 degrees.
    arc.Reverse();
    ExpectAt(arc.StartPoint(), 0, 10);
    ExpectAt(arc.EndPoint(), 10, 0);
    EXPECT_EQ(1, arc.clockwise);
    ExpectAt(arc.MidPoint(), 10 * kRoot2Half, 10 * kRoot2Half);

    ArcDef m(0, 0, 10, 0, 90, 0);
    // Mirroring alone would turn the path clockwise. The flag stays 0 because the ends change
    // places: the image of the start (10,0) is (-10,0), which is now the end.
    m.MirrorX(0);
    EXPECT_DOUBLE_EQ(90, m.startAngle);
    EXPECT_DOUBLE_EQ(180, m.endAngle);
    EXPECT_EQ(0, m.clockwise);
    ExpectBounds(m, -10, 0, 0, 10);

    ArcDef my(0, 5, 10, 0, 90, 0);
    my.MirrorY(0);
    ExpectAt(my.Centre(), 0, -5);
    ExpectAt(my.StartPoint(), 0, -15);
    ExpectAt(my.EndPoint(), 10, -5);

    ArcDef r(10, 0, 1, 0, 90, 0);
    r.Rotate(Point2D(0, 0), 90);
    ExpectAt(r.Centre(), 0, 10);
    ExpectAt(r.StartPoint(), 0, 11);
}

TEST(ArcDefTest, SignedAreaOfAClosedContour)
{
    // Quarter disc: (0,0)-(10,0), arc to (0,10), back to the origin.
    LineDef a(0, 0, 10, 0, 0), b(0, 10, 0, 0, 0);
    ArcDef arc(0, 0, 10, 0, 90, 0);
    // The three contributions add up to a quarter of 100 pi; the reversed contour below gives the
    // same amount with the opposite sign.
    const double ccw = a.SignedArea() + arc.SignedArea() + b.SignedArea();
    EXPECT_NEAR(-25 * MathPi, ccw, 1e-9);
    LineDef ra(10, 0, 0, 0, 0), rb(0, 0, 0, 10, 0);
    ArcDef rarc(0, 0, 10, 90, 0, 1);
    EXPECT_NEAR(25 * MathPi, rb.SignedArea() + rarc.SignedArea() + ra.SignedArea(), 1e-9);
}

TEST(ArcDefTest, IntersectionsWithLinesArcsAndCircles)
{
    ArcDef arc(0, 0, 10, 0, 90, 0);
    LineDef across(-20, 5, 20, 5, 0);
    Point2D p1, p2(99, 99);
    // The last argument limits hits to the arc itself: y = 5 meets the circle at x = 8.66 and
    // -8.66, and only the first lies on this quarter. The unused output keeps its value.
    EXPECT_EQ(1, arc.Intersect(across, &p1, &p2, true));
    ExpectAt(p1, std::sqrt(75.0), 5);
    ExpectAt(p2, 99, 99);
    EXPECT_EQ(2, arc.Intersect(across, &p1, &p2, false));
    EXPECT_EQ(1, across.Intersect(arc, &p1, nullptr, true)); // handed on to the arc

    CircleDef circle(0, 0, 5, 0, 0);
    LineDef tangent(-10, 5, 10, 5, 0);
    // A tangent line counts as two hits at the same point, compared with a looser tolerance, while
    // two circles that just touch give none.
    EXPECT_EQ(2, circle.Intersect(tangent, &p1, &p2, false));
    ExpectAt(p1, 0, 5, 1e-6);
    ExpectAt(p2, 0, 5, 1e-6);
    CircleDef touching(10, 0, 5, 0, 0);
    EXPECT_EQ(0, circle.Intersect(touching, &p1, &p2, false));
    CircleDef crossing(6, 0, 5, 0, 0);
    EXPECT_EQ(2, circle.Intersect(crossing, &p1, &p2, true));
    ExpectAt(p1, 3, 4);
    ExpectAt(p2, 3, -4);

    // Arc meets arc only where both hold the point.
    ArcDef upper(6, 0, 5, 90, 180, 0);
    EXPECT_EQ(1, ArcDef(0, 0, 5, 0, 90, 0).Intersect(upper, &p1, &p2, true));
    ExpectAt(p1, 3, 4);
    // A circle meeting an arc answers for the pair, whichever asks.
    EXPECT_EQ(1, upper.Intersect(circle, &p1, nullptr, true));
    ExpectAt(p1, 3, 4);
}

TEST(ArcDefTest, CoordinateAtFindsTheCrossing)
{
    ArcDef arc(0, 0, 10, 0, 180, 0); // upper half
    // Mode 0 takes the first crossing upwards from the point, mode 1 downwards: at x = 6 the arc
    // is at y = 8, so from y = 9 only mode 1 finds it.
    EXPECT_NEAR(8, arc.CoordinateAt(Point2D(6, 0), 0), 1e-9);
    EXPECT_EQ(Def::NoValue, arc.CoordinateAt(Point2D(6, 9), 0));
    EXPECT_NEAR(8, arc.CoordinateAt(Point2D(6, 9), 1), 1e-9);
    EXPECT_EQ(Def::NoValue, arc.CoordinateAt(Point2D(11, 0), 0));
    // An exact start x gives the start y in every vertical mode.
    EXPECT_EQ(0, arc.CoordinateAt(Point2D(10, 50), 0));
    EXPECT_EQ(0, arc.CoordinateAt(Point2D(10, 50), 1));

    CircleDef circle(0, 0, 10, 0, 0);
    EXPECT_NEAR(-8, circle.CoordinateAt(Point2D(6, -9), 0), 1e-9);
    EXPECT_NEAR(8, circle.CoordinateAt(Point2D(6, 0), 0), 1e-9);
    EXPECT_NEAR(-8, circle.CoordinateAt(Point2D(6, 0), 1), 1e-9);
    // Mode 2 returns an x: at y = 8 the circle lies at 6, to the right of the point.
    EXPECT_NEAR(6, circle.CoordinateAt(Point2D(0, 8), 2), 1e-9);
}

TEST(ArcDefTest, NearestPointsAndPieces)
{
    ArcDef arc(0, 0, 10, 0, 90, 0);
    ExpectAt(arc.NearestPoint(Point2D(5, 5)), 10 * kRoot2Half, 10 * kRoot2Half);
    // If the projected angle is off the arc, the nearer end is taken; ProjectPoint below has no
    // such limit and may leave the arc.
    ExpectAt(arc.NearestPoint(Point2D(5, -1)), 10, 0);  // nearer the start
    ExpectAt(arc.NearestPoint(Point2D(-1, 5)), 0, 10);  // nearer the end
    Point2D out;
    EXPECT_TRUE(arc.ProjectPoint(Point2D(-5, 0), out));
    ExpectAt(out, -10, 0);

    Point2D at(5, 5);
    std::unique_ptr<Def> head(arc.PieceAt(at, true));
    // The piece runs from the start to the projection of the point. At the start itself it would
    // have no length, so the result is null.
    ASSERT_TRUE(head);
    ExpectAt(head->EndPoint(), 10 * kRoot2Half, 10 * kRoot2Half);
    Point2D atStart(10, 0);
    EXPECT_EQ(nullptr, arc.PieceAt(atStart, true));

    std::unique_ptr<Def> first(arc.PieceAtDistance(2 * MathPi * 10 / 8, true));
    ASSERT_TRUE(first);
    EXPECT_NEAR(2 * MathPi * 10 / 8, first->PathLength(), 1e-9);

    CircleDef circle(0, 0, 1, 0, 0);
    EXPECT_EQ(nullptr, circle.PieceAtDistance(0, true));
    // 100 exceeds the circumference of 6.283, so the piece ends just short of a full turn; equal
    // start and end angles would make the arc invalid.
    std::unique_ptr<Def> almost(circle.PieceAtDistance(100, true));
    ASSERT_TRUE(almost);
    EXPECT_EQ(Def::KindArc, almost->kind);
    EXPECT_NEAR(2 * MathPi, almost->PathLength(), 1e-6);
    EXPECT_LT(almost->PathLength(), 2 * MathPi);
}

TEST(ArcDefTest, DecomposeSplitsAtQuadrants)
{
    DynPtrArray<Def> list(true);
    int32_t index = -1;
    ArcDef cw(0, 0, 1, 100, 350, 1);
    // Clockwise from 100 to 350 passes 90 and 0, hence three pieces; index ends at the last one.
    ASSERT_EQ(3, cw.Decompose(list, &index, 0));
    EXPECT_EQ(2, index);
    const double expected[3][2] = {{100, 90}, {90, 0}, {0, 350}};
    for (int32_t i = 0; i < 3; ++i) {
        ArcDef* piece = static_cast<ArcDef*>(list.At(i));
        EXPECT_EQ(1, piece->clockwise) << i;
        EXPECT_NEAR(expected[i][0], NormaliseAngle(piece->startAngle), 1e-9) << i;
        EXPECT_NEAR(expected[i][1], NormaliseAngle(piece->endAngle), 1e-9) << i;
    }
    DynPtrArray<Def> one(true);
    index = -1;
    EXPECT_EQ(1, ArcDef(0, 0, 1, 0, 90, 0).Decompose(one, &index, 0));
}

TEST(ArcDefTest, TangentsPlacementAndThreePoints)
{
    CircleDef circle(0, 0, 5, 0, 0);
    Point2D t1, t2;
    // The tangent points lie at x = 25 / 10 = 2.5 and y = sqrt(25 - 6.25), the upper one first.
    // From a point inside there are none, and the outputs keep their values.
    ASSERT_TRUE(circle.TangentPoints(Point2D(10, 0), t1, t2));
    ExpectAt(t1, 2.5, std::sqrt(18.75), 1e-9);
    ExpectAt(t2, 2.5, -std::sqrt(18.75), 1e-9);
    Point2D keep1(7, 7), keep2(8, 8);
    EXPECT_FALSE(circle.TangentPoints(Point2D(1, 1), keep1, keep2));
    ExpectAt(keep1, 7, 7);
    ExpectAt(keep2, 8, 8);

    ArcDef upper(0, 0, 5, 0, 180, 0);
    Point2D a1, a2(9, 9);
    ASSERT_TRUE(upper.TangentPoints(Point2D(10, 0), a1, a2));
    ExpectAt(a1, 2.5, std::sqrt(18.75), 1e-9);

    // Scaling comes first, then rotation, then the move: the centre (1,0) goes to (2,0), (0,2) and
    // (5,7), the start (2,0) to (4,0), (0,4) and (5,9).
    DefPlacement place;
    place.scaleX = place.scaleY = 2;
    place.rotation = 90;
    place.targetX = 5;
    place.targetY = 5;
    std::unique_ptr<Def> moved(CircleDef(1, 0, 1, 0, 0).TransformedCopy(place));
    ASSERT_TRUE(moved);
    ExpectAt(moved->Centre(), 5, 7);
    EXPECT_DOUBLE_EQ(2, moved->Radius(Def::QueryOnly));
    ExpectAt(moved->StartPoint(), 5, 9);
    std::unique_ptr<Def> flipped(ArcDef(0, 0, 1, 0, 90, 0).TransformedCopy([] {
        DefPlacement half;
        half.scaleX = half.scaleY = -1;
        return half;
    }()));
    ASSERT_TRUE(flipped);
    EXPECT_FALSE(flipped->IsInvalid());
    ExpectAt(flipped->StartPoint(), -1, 0);
    ExpectAt(flipped->EndPoint(), 0, -1);

    ArcDef through;
    ASSERT_TRUE(through.SetThroughThreePoints(Point2D(10, 0), Point2D(0, 10), Point2D(-10, 1e-3)));
    EXPECT_NEAR(0, through.centreX, 1e-3);
    EXPECT_NEAR(10, through.radius, 1e-3);
    EXPECT_EQ(0, through.clockwise);
    ArcDef unchanged(1, 2, 3, 4, 5, 0);
    // Points in a line define no circle, so the call fails and the old radius stays.
    EXPECT_FALSE(unchanged.SetThroughThreePoints(Point2D(0, 0), Point2D(1, 0), Point2D(2, 0)));
    EXPECT_EQ(3, unchanged.radius);
}
