/*
 * Checks the geometry of Section, a chain of Def elements: lengths, end points, points along the
 * chain, mirroring, removal, offsetting, crossings and grid copies. Many tests use LinesThenArc,
 * whose two lines of 10 and quarter arc of 5 pi make the expected numbers easy to derive. Elements
 * without geometry, such as pierces and V-notches, are mixed in where they must be skipped or
 * removed.
 */
#include "testing/VokTest.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/tests/FlatTestParts.h"

#include <cmath>

namespace {

// Stands for "no result", both as the coordinates of a missing point and as the distance to the
// nearest element of an empty section.
constexpr double Missing = 2147483647.0;

// Only the kind is set, which is enough for elements that have no shape of their own.
Def* Plain(int32_t kind)
{
    Def* d = new Def();
    d->kind = kind;
    return d;
}

// (0,0)-(10,0)-(10,10), then a quarter arc on to (0,20) about (0,10).
Section* LinesThenArc()
{
    const double pts[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    Section* s = flattest::Polyline(pts, 3, false);
    // Centre (0, 10), radius 10, from 0 to 90 degrees: it starts at (10, 10), where the second
    // line ends.
    s->InsertElement(new ArcDef(0, 10, 10, 0, 90, 0));
    return s;
}

void ExpectPoint(const Point2D& p, double x, double y)
{
    EXPECT_NEAR(p.X(), x, 1e-9);
    EXPECT_NEAR(p.Y(), y, 1e-9);
}

} // namespace

TEST(SectionGeometry, LengthsAndEndPoints)
{
    std::unique_ptr<Section> s(LinesThenArc());
    // Put in front of the first line, the pierce must change neither the lengths nor the start
    // point.
    s->InsertElement(Plain(Def::KindPierce), 0);
    EXPECT_NEAR(s->GetCutLength(), 20 + 5 * M_PI, 1e-9);
    EXPECT_NEAR(s->GetLineLength(), 20, 1e-12);
    ExpectPoint(s->GetStartPoint(), 0, 0);
    ExpectPoint(s->GetEndPoint(), 0, 20);
    EXPECT_FALSE(s->AllLines());

    Section pierceOnly(u"CT1", 0);
    pierceOnly.InsertElement(Plain(Def::KindPierce));
    EXPECT_EQ(pierceOnly.GetCutLength(), 0);
    ExpectPoint(pierceOnly.GetStartPoint(), Missing, Missing);
    ExpectPoint(pierceOnly.GetEndPoint(), Missing, Missing);

    // A text counts for the start, not for the end.
    Section labelled(u"CT1", 0);
    labelled.InsertElement(new TextDef(VokText(u"A"), 3, 4, 2, -1, 0, 1, 0));
    labelled.InsertElement(new LineDef(5, 5, 8, 5, 0));
    labelled.InsertElement(new TextDef(VokText(u"B"), 30, 40, 2, -1, 0, 1, 0));
    ExpectPoint(labelled.GetStartPoint(), 3, 4);
    ExpectPoint(labelled.GetEndPoint(), 8, 5);

    Section empty(u"CT1", 0);
    // True for want of any element that is not a line, so it does not prove that there is one.
    EXPECT_TRUE(empty.AllLines());
    int32_t index = 7;
    // The index is overwritten with -1 even when nothing is found; the 7 would show a value left
    // alone.
    EXPECT_EQ(empty.FindNearestElement(Point2D(1, 1), index), Missing);
    EXPECT_EQ(index, -1);
}

TEST(SectionGeometry, PointsAlongTheChain)
{
    std::unique_ptr<Section> s(LinesThenArc());
    Point2D p;
    double direction = -1;
    EXPECT_TRUE(s->PointAtDistance(0, p, nullptr));
    ExpectPoint(p, 0, 0);
    // Exactly on the corner, the element that ends there gives the direction: 0 degrees, not the
    // 90 of the next line.
    EXPECT_TRUE(s->PointAtDistance(10, p, &direction));
    ExpectPoint(p, 10, 0);
    EXPECT_NEAR(direction, 0, 1e-9);
    EXPECT_TRUE(s->PointAtDistance(14, p, &direction));
    ExpectPoint(p, 10, 4);
    EXPECT_NEAR(direction, 90, 1e-9);
    // Past the 20 of the lines, 2.5 pi on a radius of 10 is an angle of pi / 4, the middle of the
    // arc.
    EXPECT_TRUE(s->PointAtDistance(20 + 2.5 * M_PI, p, nullptr));
    ExpectPoint(p, 10 * std::cos(M_PI / 4), 10 + 10 * std::sin(M_PI / 4));
    EXPECT_FALSE(s->PointAtDistance(-1, p, nullptr));
    EXPECT_FALSE(s->PointAtDistance(20 + 5 * M_PI + 1, p, nullptr));

    EXPECT_TRUE(s->PointAlongLines(1, 0, p));
    ExpectPoint(p, 10, 10);     // the last line's end, though an arc follows
    EXPECT_TRUE(s->PointAlongLines(0.75, 0, p));
    ExpectPoint(p, 10, 5);
    // A second argument other than 0 replaces the lines' own length of 20 as the base: 0.5 * 40 =
    // 20 is just their end, while 0.9 * 40 = 36 lies beyond it and fails.
    EXPECT_TRUE(s->PointAlongLines(0.5, 40, p));
    ExpectPoint(p, 10, 10);
    EXPECT_FALSE(s->PointAlongLines(0.9, 40, p));

    EXPECT_EQ(s->FindLineOrArc(0, 1), 0);
    // The start index is itself examined, whichever way the search goes; a start outside the chain
    // gives -1.
    EXPECT_EQ(s->FindLineOrArc(2, -1), 2);
    EXPECT_EQ(s->FindLineOrArc(1, -1), 1);
    EXPECT_EQ(s->FindLineOrArc(5, -1), -1);
    int32_t index = -1;
    EXPECT_NEAR(s->FindNearestElement(Point2D(12, 5), index), 2, 1e-9);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(s->FindLineNearestY(9), 1);
}

TEST(SectionGeometry, MirrorAndReverse)
{
    std::unique_ptr<Section> s(LinesThenArc());
    const Point2D start = s->GetStartPoint();
    // Mirroring in x also reverses the element order and toggles the flag, so a second call
    // restores both. MirrorY leaves the flag alone.
    EXPECT_TRUE(s->MirrorX(Point2D(5, 0)));
    EXPECT_EQ(s->mirrored, 1);
    EXPECT_EQ(s->ElementAt(0)->kind, Def::KindArc);     // order reversed
    EXPECT_TRUE(s->MirrorX(Point2D(5, 0)));
    EXPECT_EQ(s->mirrored, 0);
    ExpectPoint(s->ElementAt(0)->StartPoint(), start.X(), start.Y());
    EXPECT_TRUE(s->MirrorY(Point2D(0, 3)));
    EXPECT_EQ(s->mirrored, 0);

    std::unique_ptr<Section> r(LinesThenArc());
    // A range whose first index is above its last is refused, whereas indices beyond the chain are
    // clipped to it, so -5 to 99 turns all three elements.
    EXPECT_FALSE(r->ReverseRange(2, 1));
    EXPECT_EQ(r->ElementAt(0)->kind, Def::KindLine);
    EXPECT_TRUE(r->ReverseRange(-5, 99));
    EXPECT_EQ(r->ElementAt(0)->kind, Def::KindArc);
    ExpectPoint(r->GetStartPoint(), 0, 20);
    ExpectPoint(r->GetEndPoint(), 0, 0);
}

TEST(SectionGeometry, RemovingElements)
{
    Section s(u"CT1", 0);
    s.InsertElement(Plain(Def::KindPierce));
    s.InsertElement(new LineDef(0, 0, 0.0005, 0, 0));
    s.InsertElement(new LineDef(0, 0, 5, 0, 0));
    s.InsertElement(Plain(Def::KindVNotch));
    // The pierce has no length either, yet it stays.
    EXPECT_EQ(s.RemoveShortElements(nullptr), 2);     // the short line and the bare V-notch
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.ElementAt(0)->kind, Def::KindPierce);

    s.InsertElement(Plain(Def::KindVNotch));
    // The result is not the number removed. In both calls it is the last index before the call: 2
    // with three elements, then 1 with two, when there is no notch to take.
    EXPECT_EQ(s.RemoveTrailingVNotch(), 2);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.RemoveTrailingVNotch(), 1);
    EXPECT_EQ(s.Count(), 2);

    std::unique_ptr<Section> t(LinesThenArc());
    Def* second = t->ElementAt(1);
    Def* third = t->ElementAt(2);
    // The removed elements are not deleted but pass to the caller, hence the two deletes below.
    // The pointers must be fetched beforehand.
    t->RemoveRange(1, 9);
    EXPECT_EQ(t->Count(), 1);
    delete second;
    delete third;

    std::unique_ptr<Section> u(LinesThenArc());
    u->RemoveFirst(2);
    ASSERT_EQ(u->Count(), 1);
    EXPECT_EQ(u->ElementAt(0)->kind, Def::KindArc);
    std::unique_ptr<Section> v(LinesThenArc());
    // Returns the count that is left; a negative limit works as 0.
    EXPECT_EQ(v->TruncateTo(1), 1);
    EXPECT_EQ(v->TruncateTo(-4), 0);
}

TEST(SectionGeometry, OffsetRejoinsTheCornersOfAClosedSquare)
{
    const double pts[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::unique_ptr<Section> s(flattest::Polyline(pts, 4, true));
    // The square runs counter-clockwise, so a positive offset moves its sides inwards. Each pair
    // of moved sides is then cut at its crossing: y = 1 and x = 9 meet at (9, 1).
    EXPECT_EQ(s->Offset(1, true), 4);
    const double expected[4][2] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    for (int i = 0; i < 4; ++i) {
        ExpectPoint(s->ElementAt(i)->StartPoint(), expected[i][0], expected[i][1]);
        ExpectPoint(s->ElementAt(i)->EndPoint(), expected[(i + 1) % 4][0], expected[(i + 1) % 4][1]);
    }
    // An offset this small does nothing and returns 0.
    EXPECT_EQ(s->Offset(0.0001, true), 0);

    // Without joining the sides only move.
    std::unique_ptr<Section> t(flattest::Polyline(pts, 4, true));
    // The first side keeps its length of 10; joined, it would have run from -1 to 11.
    EXPECT_EQ(t->Offset(-1, false), 1);
    ExpectPoint(t->ElementAt(0)->StartPoint(), 0, -1);
    ExpectPoint(t->ElementAt(0)->EndPoint(), 10, -1);
}

TEST(SectionGeometry, OffsetWithCornersJoinsTurnsAndBridgesSteps)
{
    const double pts[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    std::unique_ptr<Section> s(flattest::Polyline(pts, 3, false));
    // The sides move to y = -1 and x = 11 and are lengthened to meet at (11, -1). The two free
    // ends only shift.
    EXPECT_EQ(s->OffsetWithCorners(-1, true), 0);
    ExpectPoint(s->ElementAt(0)->StartPoint(), 0, -1);
    ExpectPoint(s->ElementAt(0)->EndPoint(), 11, -1);
    ExpectPoint(s->ElementAt(1)->StartPoint(), 11, -1);
    ExpectPoint(s->ElementAt(1)->EndPoint(), 11, 10);

    // Runs in one direction: the previous one ends where the next starts,
    // and where the next starts back on the previous one a line leads there.
    Section step(u"CT1", 0);
    step.InsertElement(new LineDef(0, 0, 10, 0, 0));
    step.InsertElement(new LineDef(10, 2, 20, 2, 0));
    // A zero offset still mends the joints between elements.
    step.OffsetWithCorners(0, true);
    ASSERT_EQ(step.Count(), 2);
    ExpectPoint(step.ElementAt(0)->EndPoint(), 10, 2);

    Section overlap(u"CT1", 0);
    overlap.InsertElement(new LineDef(0, 0, 10, 0, 0));
    overlap.InsertElement(new LineDef(5, 0, 20, 0, 0));
    overlap.InsertElement(new LineDef(20, 0, 20, 10, 0));
    overlap.OffsetWithCorners(0, true);
    // The second line starts 5 back from the end of the first, so a line from (10, 0) to (5, 0) is
    // added at index 1 and the last line moves up to index 3.
    ASSERT_EQ(overlap.Count(), 4);
    ExpectPoint(overlap.ElementAt(1)->StartPoint(), 10, 0);
    ExpectPoint(overlap.ElementAt(1)->EndPoint(), 5, 0);
    EXPECT_EQ(overlap.ElementAt(3)->kind, Def::KindLine);
}

TEST(SectionGeometry, CrossingMarks)
{
    const double a[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    const double b[4][2] = {{-5, 5}, {-1, 5}, {5, 5}, {15, 5}};
    std::unique_ptr<Section> mine(flattest::Polyline(a, 3, false));
    std::unique_ptr<Section> theirs(flattest::Polyline(b, 4, false));
    int32_t m = -9, t = -9;
    // The chains meet at (10, 5), on my second line and their third, and both of these are left
    // marked.
    EXPECT_EQ(mine->FirstCrossing(*theirs, m, t), 2);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(mine->FindMarked(0, 1), 1);
    EXPECT_EQ(theirs->FindMarked(2, -1), 2);
    // Searches go by 1 or -1. With 2 nothing is found, although two steps on from 0 lies the
    // marked element 2.
    EXPECT_EQ(theirs->FindMarked(0, 2), -1);
    // Gives the indices just before the crossing pair 1 and 2.
    mine->BeforeFirstCrossing(*theirs, m, t);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(t, 1);

    LineDef probe(5, -5, 5, 5, 0);
    Point2D at;
    Def* found = nullptr;
    // The found element is the section's own, not a copy.
    EXPECT_EQ(mine->FindCrossingLine(probe, at, &found), 0);
    ExpectPoint(at, 5, 0);
    EXPECT_EQ(found, mine->ElementAt(0));
    mine->ClearCrossMarks();
    EXPECT_EQ(mine->FindMarked(0, 1), -1);
}

TEST(SectionGeometry, ReplicateGridPlacesACopyPerCell)
{
    Section s(u"CT1", 0);
    s.InsertElement(new LineDef(0, 0, 1, 0, 0));
    InsertInfo insert;
    insert.x = 100;
    insert.y = 50;
    insert.angle = 90;
    insert.xrpt = 2;
    insert.yrpt = 3;
    insert.xint = 10;
    insert.yint = 20;
    DynPtrArray<Def> out(true);
    // Columns vary fastest: the last item is column 1 of row 2, at x = 100 - 2 * 20 = 60 and y =
    // 50 + 10 = 60.
    s.ReplicateGrid(out, insert);
    ASSERT_EQ(out.Count(), 6);
    // Columns run along +y and rows along -x once turned by 90 degrees.
    ExpectPoint(out.Items()[0]->StartPoint(), 100, 50);
    ExpectPoint(out.Items()[0]->EndPoint(), 100, 51);
    ExpectPoint(out.Items()[1]->StartPoint(), 100, 60);
    ExpectPoint(out.Items()[5]->StartPoint(), 60, 60);

    // No rows means no copies, and the six already in the list stay.
    insert.yrpt = 0;
    s.ReplicateGrid(out, insert);
    EXPECT_EQ(out.Count(), 6);
}
