/*
 * Checks the editing and query calls of ZoneShape and the free functions that work on a bare Part.
 * Small contours go in as lines, arcs or points, then vertices and grips are changed, and the
 * tests compare edge end points, areas and indices with values worked out by hand. EventLog stands
 * in as the listener and records which events the shape sends and in what order. Edges are
 * numbered from 0 along the contour, and an edge shares its end point with the start of the next
 * one, the last with the first.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/ShapeEvents.h"
#include "views/zones/ZoneShape.h"

namespace {

// Writes each event down as a short line of text.
class EventLog : public IShapeEvents
{
public:
    void ShapeReplaced(ZoneShape*) override { seen.push_back("replaced"); }
    void ContourAdded(int32_t c, int32_t n) override { Add("added", c, n); }
    void ContourRemoved(int32_t c) override { Add("removed", c, -1); }
    void VertexInserted(int32_t c, int32_t e) override { Add("inserted", c, e); }
    void VertexRemoved(int32_t c, int32_t e) override { Add("vertex removed", c, e); }
    void Add(const char* what, int32_t a, int32_t b)
    {
        // A negative second number is left out, so the removal of contour 0 reads "removed 0"
        // while an insertion on its edge 0 reads "inserted 0 0".
        std::string line = std::string(what) + " " + std::to_string(a);
        if (b >= 0)
            line += " " + std::to_string(b);
        seen.push_back(line);
    }
    std::vector<std::string> seen;
};

DynArray<Point2D> Points(std::initializer_list<std::pair<double, double>> list)
{
    DynArray<Point2D> points;
    for (const auto& p : list)
        points.InsertAt(Point2D(p.first, p.second), -1);
    return points;
}

void ExpectPoint(double x, double y, const Point2D& p, const char* what)
{
    EXPECT_NEAR(x, p.X(), 1e-9) << what;
    EXPECT_NEAR(y, p.Y(), 1e-9) << what;
}

// A 10 by 10 square, clockwise from the origin (the area contour's own
// direction): left, top, right and bottom edge.
void AddSquare(ZoneShape& shape)
{
    DynArray<Point2D> square = Points({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    shape.AddContourFromPoints(square, 0, true);
}

TEST(ZoneShapeTest, ChainsOfLinesBecomeContoursClosedWhenAsked)
{
    ZoneShape shape;
    EventLog log;
    shape.listener = &log;

    DynPtrArray<Def> closed(false);
    closed.InsertAt(new LineDef(Point2D(0, 0), Point2D(10, 0)), -1);
    closed.InsertAt(new LineDef(Point2D(10, 0), Point2D(10, 10)), -1);
    // This line ends 0.0001 short of the start. The gap is small enough to count as closed, so the
    // contour keeps 3 edges and gets no closing line.
    closed.InsertAt(new LineDef(Point2D(10, 10), Point2D(0.0001, 0)), -1);
    EXPECT_EQ(0, shape.AddContourFromLines(closed, 0, true));
    EXPECT_EQ(3, shape.EdgeCount(0));

    DynPtrArray<Def> open(false);
    open.InsertAt(new LineDef(Point2D(20, 0), Point2D(30, 0)), -1);
    open.InsertAt(new LineDef(Point2D(30, 0), Point2D(30, 10)), -1);
    // The chain stops at (20, 10), a full 10 away from its start, so a fourth line back to (20, 0)
    // has to be added.
    open.InsertAt(new LineDef(Point2D(30, 10), Point2D(20, 10)), -1);
    EXPECT_EQ(1, shape.AddContourFromLines(open, 0, true));
    EXPECT_EQ(4, shape.EdgeCount(1));
    ExpectPoint(20, 0, shape.Edge(1, 3)->EndPoint(), "closing line");

    EXPECT_EQ((std::vector<std::string>{"added 0 3", "added 1 4"}), log.seen);
    // An index past the last contour and a negative one both give 0 edges.
    EXPECT_EQ(0, shape.EdgeCount(2));
    EXPECT_EQ(0, shape.EdgeCount(-1));
}

TEST(ZoneShapeTest, PointContoursDropRepeatsAndTakeTheirKindsDirection)
{
    // The orientation passed in, the cutSide expected on the island and whether its area is
    // negative. Both cases use the same clockwise points, so orientation 1 has to reverse them,
    // which turns the area of 50 into -50.
    struct Case
    {
        int32_t orientation;
        int32_t kind;
        bool negative;
    };
    for (Case c : {Case{0, 2, false}, Case{1, 1, true}}) {
        ZoneShape shape;
        EventLog log;
        shape.listener = &log;
        // Clockwise, with a repeated first point and a trailing copy of it.
        DynArray<Point2D> points = Points({{0, 0}, {0, 0}, {10, 10}, {10, 0}, {0, 0}});
        ASSERT_EQ(0, shape.AddContourFromPoints(points, c.orientation, true));
        EXPECT_EQ(3, shape.EdgeCount(0)) << c.orientation;
        Island* island = FirstContour(shape.outline);
        ASSERT_NE(nullptr, island);
        EXPECT_EQ(c.kind, island->cutSide);
        EXPECT_EQ(c.negative, island->GetArea() < 0) << island->GetArea();
        EXPECT_NEAR(50.0, std::fabs(island->GetArea()), 1e-9);
        EXPECT_EQ((std::vector<std::string>{"added 0 3"}), log.seen);
    }
}

TEST(ZoneShapeTest, VertexEditsKeepTheContourClosedAndCarryTheAttribute)
{
    ZoneShape shape;
    EventLog log;
    AddSquare(shape);
    // The log is attached after the square is added, so it starts with the first vertex edit.
    shape.listener = &log;
    for (int32_t e = 0; e < 4; ++e)
        shape.Edge(0, e)->tag = 10 + e;

    // The split puts a new edge in front and keeps the old object as the second half, so a pointer
    // to the old edge now finds it at index 1. Both halves carry the tag 10.
    Def* old = shape.Edge(0, 0);
    shape.InsertVertex(0, 0, Point2D(0, 4));
    ASSERT_EQ(5, shape.EdgeCount(0));
    ExpectPoint(0, 0, shape.Edge(0, 0)->StartPoint(), "first half start");
    ExpectPoint(0, 4, shape.Edge(0, 0)->EndPoint(), "first half end");
    EXPECT_EQ(old, shape.Edge(0, 1));
    ExpectPoint(0, 4, shape.Edge(0, 1)->StartPoint(), "second half start");
    ExpectPoint(0, 10, shape.Edge(0, 1)->EndPoint(), "second half end");
    EXPECT_EQ(10, shape.Edge(0, 0)->tag);
    EXPECT_EQ(10, shape.Edge(0, 1)->tag);

    // Removing the start vertex of edge 0 stretches the last edge to (0, 4).
    shape.RemoveVertex(0, 0);
    ASSERT_EQ(4, shape.EdgeCount(0));
    ExpectPoint(10, 0, shape.Edge(0, 3)->StartPoint(), "last edge start");
    ExpectPoint(0, 4, shape.Edge(0, 3)->EndPoint(), "last edge end");
    // Cutting off the corner triangle (0, 0), (0, 4), (10, 0) takes 20 from the square's 100.
    EXPECT_NEAR(80.0, FirstContour(shape.outline)->GetArea(), 1e-9);

    shape.RemoveContour(0);
    EXPECT_EQ(0, shape.ContourCount());
    EXPECT_EQ((std::vector<std::string>{"inserted 0 0", "vertex removed 0 0", "removed 0"}),
              log.seen);
}

TEST(ZoneShapeTest, NearestEdgeKeepsTheFirstOfEqualDistancesAndWrapsNext)
{
    ZoneShape shape;
    AddSquare(shape);
    int32_t contour = -1, edge = -1, next = -1;
    Point2D nearest;
    // Equally far from edge 0 (left) and edge 1 (top).
    shape.NearestEdge(Point2D(-2, 12), contour, edge, next, &nearest);
    EXPECT_EQ(0, contour);
    EXPECT_EQ(0, edge);
    EXPECT_EQ(1, next);
    ExpectPoint(0, 10, nearest, "corner");

    // The point lies 3 below the bottom edge. That edge is the last one, so the next index wraps
    // to 0. The nearest point is optional and may be null.
    contour = 0;
    shape.NearestEdge(Point2D(5, -3), contour, edge, next, nullptr);
    EXPECT_EQ(3, edge);
    EXPECT_EQ(0, next);

    ZoneShape empty;
    contour = -1;
    // With no contours to search, contour stays at the -1 it had on entry, which is how a caller
    // can tell that nothing was found.
    empty.NearestEdge(Point2D(0, 0), contour, edge, next, nullptr);
    EXPECT_EQ(-1, contour);
}

TEST(ZoneShapeTest, AllPointsAndLocatePointAcrossContours)
{
    ZoneShape shape;
    AddSquare(shape);
    DynArray<Point2D> hole = Points({{2, 2}, {4, 2}, {4, 4}});
    shape.AddContourFromPoints(hole, 1, true);

    // Holds the running total of points after each contour: 4 for the square, then 4 + 3 = 7 with
    // the hole. LocatePoint uses these totals to turn index 6 into point 6 - 4 = 2 of contour 1,
    // and it gives -1 for 7, which is past the end.
    DynArray<int32_t> ends;
    DynArray<Point2D> all = shape.AllPoints(0, &ends, true);
    EXPECT_EQ(7, all.Count());
    ASSERT_EQ(2, ends.Count());
    EXPECT_EQ(4, ends.At(0));
    EXPECT_EQ(7, ends.At(1));
    int32_t contour = -1;
    EXPECT_EQ(2, ZoneShape::LocatePoint(6, ends, contour));
    EXPECT_EQ(1, contour);
    EXPECT_EQ(3, ZoneShape::LocatePoint(3, ends, contour));
    EXPECT_EQ(0, contour);
    EXPECT_EQ(-1, ZoneShape::LocatePoint(7, ends, contour));

    // Without the area contours the square adds no points but keeps its place in the totals with a
    // 0, so contour numbers still match.
    DynArray<Point2D> holesOnly = shape.AllPoints(0, &ends, false);
    EXPECT_EQ(3, holesOnly.Count());
    EXPECT_EQ(0, ends.At(0));

    DynArray<Point2D> mids = shape.ContourPoints(1, 0);
    ExpectPoint(0, 5, mids.At(0), "middle of edge 0");
    // The normals point to the left of an edge's direction, which is outward on this clockwise
    // contour: edge 0 goes up and gives (-1, 0), edge 1 goes right and gives (0, 1).
    DynArray<Point2D> normals = shape.EdgeNormals(0);
    ExpectPoint(-1, 0, normals.At(0), "normal of edge 0");
    ExpectPoint(0, 1, normals.At(1), "normal of edge 1");
}

TEST(ZoneShapeTest, ArcsBecomeNineDegreeLinesEndingOnTheArcsEnd)
{
    ZoneShape shape;
    DynPtrArray<Def> chain(false);
    // Clockwise over the top from (-100, 0) to (100, 0), then back.
    ArcDef* arc = new ArcDef(0, 0, 100, 180, 0, 1);
    arc->tag = 7;
    chain.InsertAt(arc, -1);
    chain.InsertAt(new LineDef(Point2D(100, 0), Point2D(-100, 0)), -1);
    shape.AddContourFromLines(chain, 0, true);
    ASSERT_EQ(2, shape.EdgeCount(0));

    ZoneShape* layout = shape.CloneForLayout();
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ(nullptr, layout->listener);
    // The half circle of 180 degrees in steps of 9 gives 20 lines, and the straight line back
    // makes 21.
    ASSERT_EQ(21, layout->EdgeCount(0));
    for (int32_t e = 0; e < 20; ++e) {
        EXPECT_EQ(Def::KindLine, layout->Edge(0, e)->kind) << e;
        EXPECT_EQ(7, layout->Edge(0, e)->tag) << e;
    }
    // Compared for exact equality: the last line has to end on the arc's own end point, since one
    // computed from the angle could miss the start of the next edge by a rounding error.
    const Point2D end = layout->Edge(0, 19)->EndPoint();
    EXPECT_EQ(arc->EndPoint().X(), end.X());
    EXPECT_EQ(arc->EndPoint().Y(), end.Y());
    EXPECT_EQ(2, shape.EdgeCount(0));
    delete layout;
}

TEST(ZoneShapeTest, GripDragMovesSnapshotsUntilApplied)
{
    ZoneShape shape;
    AddSquare(shape);
    shape.BeginDrag();
    EXPECT_EQ(4, shape.snapshots.Count());
    // A second call during a drag must not take the four snapshots again.
    shape.BeginDrag();
    EXPECT_EQ(4, shape.snapshots.Count());

    // Drag the bottom edge's middle from (5, 0) to (5, -2).
    shape.MoveGrip(true, 0, Point2D(5, -2), 3);
    ExpectPoint(10, 0, shape.Edge(0, 3)->StartPoint(), "unchanged before applying");
    // Moving an edge by its middle shifts both of its ends by (0, -2), and the touching ends of
    // edges 0 and 2 have to follow or the contour would open. With false the snapshots stay, so
    // the drag can go on.
    shape.ApplyDrag(false);
    ExpectPoint(10, -2, shape.Edge(0, 3)->StartPoint(), "edge start");
    ExpectPoint(0, -2, shape.Edge(0, 3)->EndPoint(), "edge end");
    ExpectPoint(0, -2, shape.Edge(0, 0)->StartPoint(), "next edge start");
    ExpectPoint(10, -2, shape.Edge(0, 2)->EndPoint(), "previous edge end");
    EXPECT_EQ(4, shape.snapshots.Count());

    // A vertex grip moves the corner shared by edge 2 and edge 1.
    shape.MoveGrip(false, 0, Point2D(12, 12), 2);
    // Passing true ends the drag: the snapshots are dropped and userData on the edge is 0 again.
    shape.ApplyDrag(true);
    ExpectPoint(12, 12, shape.Edge(0, 2)->StartPoint(), "vertex on its edge");
    ExpectPoint(12, 12, shape.Edge(0, 1)->EndPoint(), "vertex on the edge before");
    EXPECT_EQ(0, shape.snapshots.Count());
    EXPECT_EQ(0, shape.Edge(0, 0)->userData);
}

TEST(ZoneShapeTest, BarePartContourRemovalByIndex)
{
    Part part;
    for (int32_t i = 0; i < 3; ++i) {
        // Despite the name these are triangles, with areas of 0.5, 1.0 and 1.5, so the area tells
        // which contour is left.
        DynArray<Point2D> square = Points({{0, 0}, {1.0 + i, 0}, {1.0 + i, 1}});
        AddContourFromPoints(&part, square, 0, true);
    }
    RemoveContour(&part, 3);
    EXPECT_EQ(3, part.Count());
    // An index of -1 takes the last contour, here the one of 1.5, whereas 3 was past the end and
    // changed nothing.
    RemoveContour(&part, -1);
    ASSERT_EQ(2, part.Count());
    EXPECT_NEAR(1.0, part.IslandAt(1)->GetArea(), 1e-9);

    // The two lines do not touch, yet they end up together in one section of one island. The
    // caller owns the part returned.
    DynPtrArray<Def> pieces(false);
    pieces.InsertAt(new LineDef(Point2D(0, 0), Point2D(10, 0)), -1);
    pieces.InsertAt(new LineDef(Point2D(0, 5), Point2D(10, 5)), -1);
    Part* lines = PartFromElements(pieces);
    ASSERT_EQ(1, lines->Count());
    EXPECT_EQ(2, lines->IslandAt(0)->SectionAt(0)->Count());
    delete lines;
}

}  // namespace
