/*
 * Exercises the building blocks IslandProcessor uses to join neighbouring elements: choosing
 * between two crossings, measuring or making a join, dropping markers, cutting crossings, stepping
 * over marks and tiny arcs, and moving the start of a contour. The pure geometry tests hold loose
 * elements in unique_ptr, while the walking tests put them into a Section of an Island and steer
 * an ElementCursor by index or by Next. Refusals are checked as closely as successes, since a
 * refused join must leave both elements as they were.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Rectangle;

namespace {

// The default suits results of straight lines; checks on arc crossings pass 1e-6 because those
// points come out less exactly.
bool At(const Point2D& p, double x, double y, double tolerance = 1e-9)
{
    return std::fabs(p.X() - x) < tolerance && std::fabs(p.Y() - y) < tolerance;
}

// Returns a bare pointer: the caller either wraps it in a unique_ptr or hands it to a Section.
LineDef* Line(double x1, double y1, double x2, double y2)
{
    return new LineDef(x1, y1, x2, y2, 0);
}

// A marker element: a tiny line flagged as not cut.
LineDef* Marker(double x, double y)
{
    LineDef* m = Line(x, y, x + 0.5, y);
    // This flag is what tells a marker from an ordinary short line, and the tests count the
    // remaining markers by it.
    m->SetFlags(Def::FlagConsumed);
    return m;
}

} // namespace

// The measure is the distance to a plus the distance to b. For (5, 5) it is about 14.14 and for
// (5, 1) about 10.20, so the two change places and the nearer point ends up in the first argument.
TEST(ProcessorJoinsTest, PickNearerPointSwapsOnlyForASmallerSum)
{
    IslandProcessor processor;
    const Point2D a(0, 0), b(10, 0);
    Point2D p(5, 5), q(5, 1);
    EXPECT_EQ(1, processor.PickNearerPoint(p, q, a, b));
    EXPECT_TRUE(At(p, 5, 1));
    EXPECT_TRUE(At(q, 5, 5));
    // The points are in order after the first call, so a repeat changes nothing and answers 0.
    EXPECT_EQ(0, processor.PickNearerPoint(p, q, a, b));
    // Mirror images across the line a-b have equal sums; a tie keeps the given order.
    Point2D tieP(5, 2), tieQ(5, -2);
    EXPECT_EQ(0, processor.PickNearerPoint(tieP, tieQ, a, b));
    EXPECT_TRUE(At(tieP, 5, 2));
}

// Only the end of the first element and the start of the second move; the far ends stay fixed,
// which is how the direction of travel is kept.
TEST(ProcessorJoinsTest, JoinAtIntersectionMovesBothEndsToTheCrossing)
{
    IslandProcessor processor;
    // Two lines short of each other meet where their carriers cross.
    std::unique_ptr<LineDef> a(Line(0, 0, 8, 0));
    std::unique_ptr<LineDef> b(Line(10, 2, 10, 10));
    processor.JoinAtIntersection(a.get(), b.get());
    EXPECT_TRUE(At(a->EndPoint(), 10, 0));
    EXPECT_TRUE(At(b->StartPoint(), 10, 0));
    EXPECT_TRUE(At(a->StartPoint(), 0, 0));
    EXPECT_TRUE(At(b->EndPoint(), 10, 10));

    // A line short of an arc: of the two crossings of the carriers the one
    // nearer A's start and B's end.
    std::unique_ptr<LineDef> line(Line(-10, 0, -7, 0));
    // The arc starts at (-5, 0) and ends at (0, 5). From the line's start and the arc's end, (-5,
    // 0) sums to about 12.07 and the other crossing (5, 0) to about 22.07, so (-5, 0) wins.
    std::unique_ptr<ArcDef> arc(new ArcDef(0, 0, 5, 180, 90, 1));
    processor.JoinAtIntersection(line.get(), arc.get());
    EXPECT_TRUE(At(line->EndPoint(), -5, 0, 1e-6));
    EXPECT_TRUE(At(arc->StartPoint(), -5, 0, 1e-6));

    // Parallel lines stay as they are.
    std::unique_ptr<LineDef> c(Line(0, 0, 5, 0));
    std::unique_ptr<LineDef> d(Line(6, 1, 10, 1));
    processor.JoinAtIntersection(c.get(), d.get());
    EXPECT_TRUE(At(c->EndPoint(), 5, 0));
    EXPECT_TRUE(At(d->StartPoint(), 6, 1));
    // A null element is accepted and the call simply has to return.
    processor.JoinAtIntersection(nullptr, d.get());
}

// The dry run for a join: it reports the meeting point and how far each end would have to travel,
// so that a caller can compare candidates before it alters one.
TEST(ProcessorJoinsTest, TryJoinMeasuresWithoutChanging)
{
    IslandProcessor processor;
    std::unique_ptr<LineDef> a(Line(0, 0, 10, 0));
    std::unique_ptr<LineDef> b(Line(12, 3, 12, 10));
    Point2D point;
    // Starting at -1, a value no distance can have, shows whether the call really wrote the
    // results.
    double changeA = -1, changeB = -1;
    EXPECT_EQ(1, processor.TryJoin(point, changeA, changeB, a.get(), b.get()));
    EXPECT_TRUE(At(point, 12, 0));
    // A would grow from x = 10 to 12, and B would start at y = 0 instead of 3.
    EXPECT_NEAR(2, changeA, 1e-9);
    EXPECT_NEAR(3, changeB, 1e-9);
    EXPECT_TRUE(At(a->EndPoint(), 10, 0));
    EXPECT_TRUE(At(b->StartPoint(), 12, 3));

    // The crossing lies behind B's end: B would reverse.
    std::unique_ptr<LineDef> c(Line(12, 3, 12, 10));
    // The carriers cross at (12, 20), but B ends at (12, 10). A start moved to 20 would make B run
    // down instead of up, so the join is refused.
    std::unique_ptr<LineDef> behind(Line(0, 20, 10, 20));
    EXPECT_EQ(0, processor.TryJoin(point, changeA, changeB, behind.get(), c.get()));
    EXPECT_TRUE(At(c->StartPoint(), 12, 3));
    std::unique_ptr<LineDef> parallel(Line(0, 1, 10, 1));
    EXPECT_EQ(0, processor.TryJoin(point, changeA, changeB, a.get(), parallel.get()));
}

// Unlike TryJoin, this call moves the ends when it succeeds. When it refuses, the point is set to
// the no-point value and both elements keep their coordinates.
TEST(ProcessorJoinsTest, TrimToIntersectionRefusesParallelAndReversingJoins)
{
    IslandProcessor processor;
    struct Case {
        const char* name;
        // Angles near 180 are refused like those near 0, because opposite directions are just as
        // parallel.
        double bAngle;      // direction of B, degrees
        int32_t expected;
    } cases[] = {
        {"collinear", 0, 0},
        {"within a tenth of a degree", 0.05, 0},
        {"antiparallel", 180.05, 0},
        {"just past the limit", 0.2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LineDef> a(Line(0, 0, 10, 0));
        const double r = c.bAngle * 3.141592653589793 / 180;
        // B starts 0.1 below A's carrier and is 100 long. At 0.2 degrees it climbs to the carrier
        // after about 28.65, which is within its length, so the crossing near x = 48.65 does not
        // reverse it.
        std::unique_ptr<LineDef> b(Line(20, -0.1, 20 + 100 * std::cos(r), -0.1 + 100 * std::sin(r)));
        Point2D point;
        EXPECT_EQ(c.expected, processor.TrimToIntersection(a.get(), b.get(), point, 0));
        if (c.expected) {
            // Far beyond both: where the carriers cross.
            EXPECT_NEAR(20 + 0.1 / std::tan(r), point.X(), 1e-6);
            EXPECT_TRUE(At(a->EndPoint(), point.X(), point.Y()));
            EXPECT_TRUE(At(b->StartPoint(), point.X(), point.Y()));
        } else {
            EXPECT_TRUE(Def::IsNoPoint(point));
            EXPECT_TRUE(At(a->EndPoint(), 10, 0));
            EXPECT_TRUE(At(b->StartPoint(), 20, -0.1));
        }
    }

    // The crossing lies before A's start: A would reverse, nothing changes.
    std::unique_ptr<LineDef> a(Line(5, 0, 10, 0));
    std::unique_ptr<LineDef> b(Line(2, 1, 2, 5));
    Point2D point;
    EXPECT_EQ(0, processor.TrimToIntersection(a.get(), b.get(), point, 0));
    EXPECT_TRUE(At(a->EndPoint(), 10, 0));
    EXPECT_TRUE(At(b->StartPoint(), 2, 1));

    // Line and arc: both crossings are candidates, the nearer one is taken.
    std::unique_ptr<LineDef> line(Line(-10, 0, -4, 0));
    std::unique_ptr<ArcDef> arc(new ArcDef(0, 0, 5, 170, 90, 1));
    // The join at (-5, 0) lies 1 before the line's old end and takes the arc's start back from 170
    // to 180 degrees. The far crossing would be (5, 0).
    EXPECT_EQ(1, processor.TrimToIntersection(line.get(), arc.get(), point, 0));
    EXPECT_TRUE(At(point, -5, 0, 1e-6));
    EXPECT_TRUE(At(arc->StartPoint(), -5, 0, 1e-6));
}

// Markers sit between q and r, which do not touch: q ends at (10, 0) and r starts at (12, 2). Once
// the marker is gone, the two are joined where y = 0 meets x = 12.
TEST(ProcessorJoinsTest, DropMarkersAndRejoinRemovesAtMostFour)
{
    struct Case {
        const char* name;
        // With five markers only four go in one call, so one has to be left over.
        int markers;
        // Tells on which side of the cursor the markers lie: 1 starts from q and works ahead, 0
        // starts from r and works back.
        int32_t forward;
        int32_t expected;
    } cases[] = {
        {"one marker, forward", 1, 1, 1},
        {"one marker, backward", 1, 0, 1},
        {"five markers", 5, 1, 4},
        {"none", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(new Island(Island::Outer));
        Section* s = new Section(u"CT1", 1);
        LineDef* q = Line(0, 0, 10, 0);
        LineDef* r = Line(12, 2, 12, 10);
        s->InsertElement(Line(0, 10, 0, 0));
        s->InsertElement(q);
        for (int i = 0; i < c.markers; ++i)
            s->InsertElement(Marker(10 + 0.2 * i, -1));
        s->InsertElement(r);
        s->InsertElement(Line(12, 10, 0, 10));
        island->InsertSection(s);

        ElementCursor cursor(IslandProcessor::PathFilter, island.get());
        // Going backward, the cursor has to pass q and each marker to stand on r; going forward,
        // the single step further down is enough to stand on q.
        if (!c.forward)
            cursor.Next();
        for (int i = 0; !c.forward && i < c.markers; ++i)
            cursor.Next();
        cursor.Next();
        Def* standing = cursor.Current();
        IslandProcessor processor;
        EXPECT_EQ(c.expected, processor.DropMarkersAndRejoin(cursor, c.forward));
        // The element under the cursor survives the removals, so a caller can go on walking from
        // it.
        EXPECT_EQ(standing, cursor.Current());
        EXPECT_EQ(nullptr, cursor.anchor);
        int left = 0;
        // A removed element can leave an empty slot in the Section, so the pointer is tested
        // before its flags are read.
        for (int i = 0; i < s->Count(); ++i)
            left += s->ElementAt(i) && s->ElementAt(i)->HasFlags(Def::FlagConsumed) ? 1 : 0;
        EXPECT_EQ(c.markers - c.expected, left);
        if (c.markers == 1) {
            EXPECT_TRUE(At(q->EndPoint(), 12, 0));
            EXPECT_TRUE(At(r->StartPoint(), 12, 0));
        } else if (c.markers == 0) {
            // Without a marker to drop there is no rejoining, even though q and r have the same
            // gap as in the other cases.
            EXPECT_TRUE(At(q->EndPoint(), 10, 0));
        }
    }
}

// The first and fourth lines cross at (5, 0). The two lines between them form the loop and are
// removed; the crossing lines are trimmed to that point.
TEST(ProcessorJoinsTest, CutCrossingsCutsTheLoopOutOfALineSection)
{
    std::unique_ptr<Island> island(new Island(Island::Outer));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(Line(0, 0, 10, 0));
    s->InsertElement(Line(11, 1, 11, 5));
    s->InsertElement(Line(10, 6, 6, 6));
    s->InsertElement(Line(5, 5, 5, -5));
    island->InsertSection(s);
    // A Section with an arc is left alone even when its lines cross.
    Section* withArc = new Section(u"CT1", 1);
    withArc->InsertElement(Line(20, 0, 30, 0));
    withArc->InsertElement(new ArcDef(30, 5, 5, 270, 90, 0));
    // This line would cross the first one at (25, 0), so it is the arc that keeps the Section at
    // three elements.
    withArc->InsertElement(Line(25, 5, 25, -5));
    island->InsertSection(withArc);

    IslandProcessor processor;
    processor.island = island.get();
    processor.CutCrossings();
    // Here the count itself drops, so the removed lines leave no empty slots behind.
    ASSERT_EQ(2, s->Count());
    EXPECT_TRUE(At(s->ElementAt(0)->StartPoint(), 0, 0));
    EXPECT_TRUE(At(s->ElementAt(0)->EndPoint(), 5, 0));
    EXPECT_TRUE(At(s->ElementAt(1)->StartPoint(), 5, 0));
    EXPECT_TRUE(At(s->ElementAt(1)->EndPoint(), 5, -5));
    EXPECT_EQ(3, withArc->Count());

    // Neighbours that share their joint end the work on the Section.
    std::unique_ptr<Island> joined(Rectangle(Island::Outer, 0, 0, 10, 10));
    processor.island = joined.get();
    processor.CutCrossings();
    EXPECT_EQ(4, joined->SectionAt(0)->Count());
}

// Moves the cursor on to the next line or arc, up to and including the stop position. A tiny
// element is flagged invalid when it is met; the last argument decides whether a tiny arc is also
// taken out.
TEST(ProcessorJoinsTest, StepToLineOrArcSkipsMarksAndDropsTinyArcs)
{
    std::unique_ptr<Island> island(new Island(Island::Outer));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(Line(0, 0, 0, 10));                           // 0
    s->InsertElement(new ArcDef(0, 10, 0.0005, 0, 90, 0));        // 1: tiny arc
    s->InsertElement(new ReferencePointDef());                     // 2
    s->InsertElement(Line(0, 10, 0, 10.0005));                    // 3: tiny line
    s->InsertElement(Line(0, 10, 10, 10));                         // 4
    island->InsertSection(s);

    IslandProcessor processor;
    // With filter 0 the test can place the cursor by slot number, including on marks.
    ElementCursor cursor(0, island.get());
    ElementCursor stop(cursor);
    stop.elementIndex = 4;
    // Without removal the tiny arc is flagged and answered.
    EXPECT_EQ(1, processor.StepToLineOrArc(cursor, stop, 0));
    EXPECT_EQ(1, cursor.elementIndex);
    EXPECT_TRUE(s->ElementAt(1)->HasFlags(Def::FlagInvalid));
    // With removal it is taken out; the reference point is passed over and
    // the flagged tiny line answers.
    cursor.elementIndex = 0;
    EXPECT_EQ(1, processor.StepToLineOrArc(cursor, stop, 1));
    // Removal empties the slot instead of closing it up, so indices 2 to 4 and the stop position
    // keep their meaning.
    EXPECT_EQ(nullptr, s->ElementAt(1));
    EXPECT_EQ(3, cursor.elementIndex);
    EXPECT_TRUE(s->ElementAt(3)->HasFlags(Def::FlagInvalid));
    // Arriving on a line at the stop position still answers 1. Only the next call, which begins
    // there, answers 0 and leaves the cursor in place.
    EXPECT_EQ(1, processor.StepToLineOrArc(cursor, stop, 1));
    EXPECT_EQ(4, cursor.elementIndex);
    EXPECT_EQ(0, processor.StepToLineOrArc(cursor, stop, 1));
    EXPECT_EQ(4, cursor.elementIndex);
}

// Taking out an arc must not cost an extra step. If it did, the forward walk would answer 4
// instead of 3 and the backward walk 0 instead of 1.
TEST(ProcessorJoinsTest, TheElementBesideARemovedArcIsNotPassedOver)
{
    // line 0, line 1, tiny arc 2, line 3, line 4
    std::unique_ptr<Island> island(new Island(Island::Outer));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(Line(0, 0, 0, 10));
    s->InsertElement(Line(0, 10, 5, 10));
    s->InsertElement(new ArcDef(5, 10, 0.0005, 0, 90, 0));
    s->InsertElement(Line(5, 10, 10, 10));
    s->InsertElement(Line(10, 10, 10, 0));
    island->InsertSection(s);
    IslandProcessor processor;

    ElementCursor forward(0, island.get());
    forward.elementIndex = 1;
    ElementCursor end(forward);
    end.elementIndex = 4;
    EXPECT_EQ(1, processor.StepToLineOrArc(forward, end, 1));
    EXPECT_EQ(3, forward.elementIndex);
    EXPECT_EQ(nullptr, s->ElementAt(2));

    // Refills the emptied slot directly, because inserting would not keep the numbering that the
    // backward walk relies on.
    s->elements.At(2) = new ArcDef(5, 10, 0.0005, 0, 90, 0);
    ElementCursor back(0, island.get());
    back.elementIndex = 3;
    ElementCursor start(back);
    start.elementIndex = 0;
    EXPECT_EQ(1, processor.StepBackToLineOrArc(back, start, 1));
    EXPECT_EQ(1, back.elementIndex);
    EXPECT_EQ(nullptr, s->ElementAt(2));
}

// The mirror of the forward walk: one call passes the notch, takes out both tiny arcs and answers
// with the line at the stop position.
TEST(ProcessorJoinsTest, StepBackToLineOrArcRemovesAlongTheWay)
{
    std::unique_ptr<Island> island(new Island(Island::Outer));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(Line(0, 0, 0, 10));                           // 0
    s->InsertElement(new ArcDef(0, 10, 0.0005, 0, 90, 0));        // 1
    s->InsertElement(new ArcDef(0, 10, 0.0004, 0, 90, 0));        // 2
    s->InsertElement(new VNotchDef(2, 60, 1, 1, 0));               // 3
    s->InsertElement(Line(0, 10, 10, 10));                         // 4
    island->InsertSection(s);

    IslandProcessor processor;
    ElementCursor cursor(0, island.get());
    cursor.elementIndex = 4;
    ElementCursor stop(cursor);
    stop.elementIndex = 0;
    EXPECT_EQ(1, processor.StepBackToLineOrArc(cursor, stop, 1));
    EXPECT_EQ(0, cursor.elementIndex);
    EXPECT_EQ(nullptr, s->ElementAt(1));
    EXPECT_EQ(nullptr, s->ElementAt(2));
    // Standing on the stop position already, the walk has nowhere to go.
    EXPECT_EQ(0, processor.StepBackToLineOrArc(cursor, stop, 1));

    // Only marks between: the walk comes back to the stop position.
    std::unique_ptr<Island> marks(new Island(Island::Outer));
    Section* m = new Section(u"CT1", 1);
    m->InsertElement(new ReferencePointDef());
    m->InsertElement(new VNotchDef(2, 60, 1, 1, 0));
    m->InsertElement(new ReferencePointDef());
    marks->InsertSection(m);
    ElementCursor from(0, marks.get());
    from.elementIndex = 2;
    ElementCursor to(from);
    to.elementIndex = 0;
    // The cursor does reach slot 0, but a reference point lies there, so the answer is 0. A caller
    // has to test the result, not the position.
    EXPECT_EQ(0, processor.StepBackToLineOrArc(from, to, 0));
    EXPECT_EQ(0, from.elementIndex);
}

// The first leg runs east from (0, 0) to (1, 0). A third point below it is a right turn and one
// above it a left turn, whatever the kind. Only the straight case (2, 0) depends on the kind: 0
// for Inner and 1 for Outer.
TEST(ProcessorJoinsTest, IsClockwiseTurnByCutKind)
{
    IslandProcessor processor;
    struct Case {
        int32_t kind;
        double p3[2];
        int32_t expected;
    } cases[] = {
        {Island::Inner, {1, -1}, 1}, {Island::Outer, {1, -1}, 1},
        {Island::Inner, {1, 1}, 0},  {Island::Outer, {1, 1}, 0},
        {Island::Inner, {2, 0}, 0},  {Island::Outer, {2, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.p3[0] << "," << c.p3[1]);
        EXPECT_EQ(c.expected, processor.IsClockwiseTurn(c.kind, Point2D(0, 0), Point2D(1, 0),
                                                        Point2D(c.p3[0], c.p3[1])));
    }
}

// Answers the direction of travel in degrees. On a counter-clockwise curve that is the angle of
// the point seen from the centre plus 90, on a clockwise one minus 90.
TEST(ProcessorJoinsTest, TangentAtByElementAndDirection)
{
    IslandProcessor processor;
    std::unique_ptr<LineDef> line(Line(0, 0, 0, 5));
    std::unique_ptr<ArcDef> ccw(new ArcDef(0, 0, 1, 0, 90, 0));
    std::unique_ptr<ArcDef> cw(new ArcDef(0, 0, 1, 90, 0, 1));
    std::unique_ptr<CircleDef> circle(new CircleDef(0, 0, 1, 0, 0));
    std::unique_ptr<ReferencePointDef> mark(new ReferencePointDef());
    EXPECT_NEAR(90, processor.TangentAt(line.get(), Point2D(0, 2)), 1e-9);
    EXPECT_NEAR(90, processor.TangentAt(ccw.get(), Point2D(1, 0)), 1e-9);
    // The point lies at angle 0, and 0 - 90 is brought into the positive range as 270.
    EXPECT_NEAR(270, processor.TangentAt(cw.get(), Point2D(1, 0)), 1e-9);
    EXPECT_NEAR(180, processor.TangentAt(circle.get(), Point2D(0, 1)), 1e-9);
    // An element without a direction gives 0, which a caller cannot tell from a tangent pointing
    // east.
    EXPECT_EQ(0.0, processor.TangentAt(mark.get(), Point2D(0, 1)));
}

// Shifts the beginning of a contour by one element; the elements keep their identity, so the old
// second pointer is found in first place.
TEST(ProcessorJoinsTest, AdvanceStartMakesTheSecondElementFirst)
{
    IslandProcessor processor;
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    Def* second = island->SectionAt(0)->ElementAt(1);
    processor.island = island.get();
    // A null argument means the processor's own island.
    EXPECT_EQ(1, processor.AdvanceStart(nullptr));
    ElementCursor first(IslandProcessor::ContourFilter, island.get());
    EXPECT_EQ(second, first.Current());

    std::unique_ptr<Island> single(new Island(Island::Inner));
    Section* s = new Section(u"CT1", 1);
    CircleDef* circle = new CircleDef(0, 0, 5, 0, 0);
    s->InsertElement(circle);
    single->InsertSection(s);
    // The argument takes precedence over the processor's island, which is still the rectangle.
    // With one element there is no second to begin with, so nothing moves.
    EXPECT_EQ(0, processor.AdvanceStart(single.get()));
    EXPECT_EQ(circle, single->SectionAt(0)->ElementAt(0));

    IslandProcessor empty;
    // Neither an argument nor an own island is set, and the call answers 0.
    EXPECT_EQ(0, empty.AdvanceStart(nullptr));
}
