/*
 * Checks the running direction of Islands and the editing calls that repair or reshape their
 * contours. A clockwise Outer contour has positive area and a counter-clockwise Inner one
 * negative; the kerf side is then judged against that direction, and a wrong one is cured by
 * reversing the elements. The tests follow this through the reversed flag, the area and the start
 * points of the first elements. Later tests cover closing, bridging gaps, dropping emptied slots,
 * removing ranges and joining the ends of an open path.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

// Square 0..10 of one Section; clockwise (y up) when asked.
Island* Square(int cutSide, bool clockwise, int kerf = 1)
{
    // Both drawings begin at (0, 0), so corner 0 can't tell them apart. Corner 1 does: (0, 10)
    // when clockwise, (10, 0) when not.
    const double cw[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const double ccw[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Island* island = new Island(cutSide);
    Section* s = Polyline(clockwise ? cw : ccw, 4, true);
    s->kerf = kerf;
    island->InsertSection(s);
    return island;
}

Point2D Start(Island& island, int s, int e)
{
    return island.SectionAt(s)->ElementAt(e)->StartPoint();
}

} // namespace

TEST(IslandDirectionTest, OuterAreaIsPositiveWhateverTheDrawing)
{
    std::unique_ptr<Island> cw(Square(Island::Outer, true));
    EXPECT_TRUE(cw->IsClosed(0));
    EXPECT_NEAR(100.0, cw->GetArea(), 1e-9);
    EXPECT_FALSE(cw->IsWrongDirection());

    std::unique_ptr<Island> ccw(Square(Island::Outer, false));
    EXPECT_NEAR(-100.0, ccw->GetArea(), 1e-9);
    // This call does more than answer: the area reads -100 before it and +100 after it, so the
    // order of these checks matters.
    EXPECT_TRUE(ccw->IsWrongDirection());
    EXPECT_NEAR(100.0, ccw->GetArea(), 1e-9);
}

TEST(IslandDirectionTest, CorrectDirectionTurnsAClockwiseHole)
{
    std::unique_ptr<Island> hole(Square(Island::Inner, true));
    hole->reversed = 1;
    EXPECT_TRUE(hole->CorrectDirection(0));
    EXPECT_EQ(0, hole->reversed);
    EXPECT_NEAR(-100.0, hole->GetArea(), 1e-9);
    // Clearing areaValid makes the next call work the area out anew, so the sign is checked
    // against the turned elements and not just against a stored figure.
    hole->areaValid = 0;
    EXPECT_LT(hole->GetArea(), 0);
    EXPECT_FALSE(hole->IsWrongDirection());
    // the last corner of the drawing starts the reversed contour
    EXPECT_TRUE(Start(*hole, 0, 0).Equals(Point2D(0, 0)));
    // Drawn as (0,0), (0,10), (10,10), (10,0), the reversed contour runs (0,0), (10,0), (10,10),
    // (0,10).
    EXPECT_TRUE(Start(*hole, 0, 1).Equals(Point2D(10, 0)));

    std::unique_ptr<Island> right(Square(Island::Inner, false));
    // A counter-clockwise hole already runs the right way, so 0 reports no change. With argument 1
    // the same hole gets true.
    EXPECT_FALSE(right->CorrectDirection(0));
    EXPECT_TRUE(right->CorrectDirection(1));
}

TEST(IslandDirectionTest, KerfRuleAgainstCutSide)
{
    // The kerf has to fall on the waste side: outside an Outer contour, inside a hole. Going
    // clockwise round an Outer square, up its left edge first, Left is outside, so kerf 1 fits and
    // kerf 2 is wrong. reversedAfter tells whether the contour ends up against its natural
    // direction, so turning a contour drawn the wrong way gives 0.
    struct Case { int cutSide; bool clockwise; int kerf; bool kerfWrong; int reversedAfter; };
    const Case cases[] = {
        {Island::Outer, true, 2, true, 1},   // natural direction, kerf Right
        {Island::Outer, true, 1, false, 0},  // natural direction, kerf Left
        {Island::Outer, false, 1, true, 0},  // against it, kerf Left
        {Island::Inner, false, 2, true, 1},
        {Island::Outer, true, 0, false, 0},  // no kerf is never wrong
        {Island::Central, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Square(c.cutSide, c.clockwise, c.kerf));
        EXPECT_EQ(c.kerfWrong, island->IsKerfWrong()) << c.cutSide << c.clockwise << c.kerf;
        // The start of element 1 shows whether the contour was really turned, which must happen
        // exactly when the kerf was wrong.
        const Point2D second = Start(*island, 0, 1);
        island->UpdateDirectionFlag();
        EXPECT_EQ(c.reversedAfter, island->reversed) << c.cutSide << c.clockwise << c.kerf;
        EXPECT_EQ(c.kerfWrong, !Start(*island, 0, 1).Equals(second));
        EXPECT_FALSE(island->IsKerfWrong());
    }
}

TEST(IslandDirectionTest, CentralHasNoDirection)
{
    // Central has neither an inside nor an outside, so even a closed square with kerf Right has
    // area 0 and nothing to correct.
    std::unique_ptr<Island> island(Square(Island::Central, false, 2));
    EXPECT_EQ(0.0, island->GetArea());
    EXPECT_FALSE(island->IsWrongDirection());
    EXPECT_FALSE(island->IsKerfWrong());
    EXPECT_FALSE(island->CorrectDirection(0));
}

TEST(IslandDirectionTest, ClosureAndClose)
{
    const double open[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Island island(Island::Outer);
    island.InsertSection(Polyline(open, 4, false));
    EXPECT_FALSE(island.IsClosed(0));
    EXPECT_EQ(Island::ClosedOpen, island.closedState);
    // Four open points make three lines; Close adds the fourth, from (0, 10) back to (0, 0), and
    // updates closedState itself, before IsClosed is asked again.
    island.Close();
    EXPECT_EQ(4, island.SectionAt(0)->Count());
    EXPECT_EQ(Island::ClosedClosed, island.closedState);
    EXPECT_TRUE(island.IsClosed(1));
    EXPECT_TRUE(island.SectionAt(0)->ElementAt(3)->EndPoint().Equals(Point2D(0, 0)));

    // a gap below the joint tolerance still closes
    const double nearly[4][2] = {{0, 0.005}, {10, 0}, {10, 10}, {0, 10}};
    Island almost(Island::Outer);
    Section* s = Polyline(nearly, 4, false);
    // The last line ends at (0, 0), while the chain starts at (0, 0.005).
    s->InsertElement(new LineDef(0, 10, 0, 0, 0));
    almost.InsertSection(s);
    EXPECT_TRUE(almost.IsClosed(1));

    Island empty(Island::Outer);
    // With no elements to judge, closedState stays unknown instead of becoming open. Close still
    // marks the Island as closed.
    EXPECT_FALSE(empty.IsClosed(1));
    EXPECT_EQ(Island::ClosedUnknown, empty.closedState);
    empty.Close();
    EXPECT_EQ(Island::ClosedClosed, empty.closedState);
    EXPECT_FALSE(empty.IsWrongDirection());

    Island circle(Island::Inner);
    Section* c = new Section(u"CT1", 1);
    c->InsertElement(new CircleDef(0, 0, 5, 0, 0));
    circle.InsertSection(c);
    EXPECT_TRUE(circle.IsClosed(1));
}

TEST(IslandDirectionTest, ReverseTwiceRestoresTheContour)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
    // A second Section with another tool shows that reversing also swaps the order of Sections,
    // not just the elements inside each: CT2 comes first afterwards.
    island->InsertSection(Polyline((const double[2][2]){{0, 0}, {5, 5}}, 2, false, u"CT2"));
    std::unique_ptr<Island> before(Island::Clone(*island));
    island->Reverse(0);
    EXPECT_FALSE(island->Equals(*before, 0));
    EXPECT_EQ(u'C', island->SectionAt(0)->ToolName(0).CStr()[0]);
    EXPECT_EQ(u'2', island->SectionAt(0)->ToolName(0).CStr()[2]);
    island->Reverse(0);
    EXPECT_TRUE(island->Equals(*before, 0));
}

TEST(IslandDirectionTest, AddGapLinesBridgesOnlyGapsBetweenTheSizes)
{
    Island island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 10, 0, 0));
    s->InsertElement(new LineDef(11, 0, 11, 10, 0));      // gap 1.0
    s->InsertElement(new LineDef(11, 10.5, 0, 10.5, 0));  // gap 0.5
    s->InsertElement(new LineDef(0, 8.5, 0, 0, 0));       // gap 2.0
    island.InsertSection(s);
    // Both limits are exclusive: of the gaps 1.0, 0.5 and 2.0 only the first is bridged, so 4
    // lines become 5. A second call finds only the two gaps that sit on the limits and returns
    // false.
    EXPECT_TRUE(island.AddGapLines(0.5, 2, 0x2EF));
    ASSERT_EQ(5, s->Count());
    EXPECT_TRUE(s->ElementAt(1)->StartPoint().Equals(Point2D(10, 0)));
    EXPECT_TRUE(s->ElementAt(1)->EndPoint().Equals(Point2D(11, 0)));
    EXPECT_FALSE(island.AddGapLines(0.5, 2, 0x2EF));
}

TEST(IslandDirectionTest, RemoveEmptySlotsDropsEmptiedSections)
{
    Island island(Island::Outer);
    Section* one = new Section(u"CT1", 1);
    one->InsertElement(new LineDef(0, 0, 1, 0, 0));
    Section* three = new Section(u"CT1", 1);
    for (int i = 0; i < 3; ++i)
        three->InsertElement(new LineDef(i, 1, i + 1, 1, 0));
    island.InsertSection(one);
    island.InsertSection(three);
    // The slots are freed and set to null by hand, leaving Section one with nothing but an empty
    // slot and Section three with a hole in its middle.
    delete one->elements.At(0);
    one->elements.At(0) = nullptr;
    delete three->elements.At(1);
    three->elements.At(1) = nullptr;
    // The result counts removed slots, one from each Section. Section one is then empty and goes
    // too; the other keeps the lines starting at x = 0 and x = 2.
    EXPECT_EQ(2, island.RemoveEmptySlots(1));
    ASSERT_EQ(1, island.Count());
    ASSERT_EQ(2, island.SectionAt(0)->Count());
    EXPECT_EQ(2.0, island.SectionAt(0)->ElementAt(1)->StartPoint().X());
    EXPECT_EQ(0, island.RemoveEmptySlots(1));
}

TEST(IslandDirectionTest, RemoveRangeDeletesAcrossSections)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    island->InsertSection(Polyline((const double[3][2]){{0, 0}, {5, 5}, {6, 6}}, 3, false));
    ElementCursor from(0, island.get(), 0), to(0, island.get(), 0);
    from.elementIndex = 2;
    to.sectionIndex = 1;
    to.elementIndex = 0;
    // Both ends are included: elements 2 and 3 of Section 0 and element 0 of Section 1 make 3.
    EXPECT_EQ(3, island->RemoveRange(from, to, 1, 1));
    EXPECT_EQ(2, island->SectionAt(0)->Count());
    EXPECT_EQ(1, island->SectionAt(1)->Count());

    Island other(Island::Outer);
    EXPECT_EQ(0, other.RemoveRange(from, to, 1, 1));
}

TEST(IslandDirectionTest, JoinFirstSectionEndsTurnsAndTrims)
{
    Island island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 0, 200, 0));
    s->InsertElement(new LineDef(0, 200, 300, 200, 0));
    s->InsertElement(new LineDef(300, 0, 0, 0, 0));  // ends where the first starts
    island.InsertSection(s);
    // The line ending at (0, 0) moves to the front, giving one path
    // (300,0)-(0,0)-(0,200)-(300,200). Its two end lines, each 300 long, are then cut back to 100
    // from their outer ends.
    island.JoinFirstSectionEnds(100);
    // the last line came to the front, then both ends were cut to 100
    EXPECT_TRUE(s->ElementAt(0)->StartPoint().Equals(Point2D(100, 0)));
    EXPECT_TRUE(s->ElementAt(0)->EndPoint().Equals(Point2D(0, 0)));
    EXPECT_TRUE(s->ElementAt(2)->EndPoint().Equals(Point2D(100, 200)));

    // a closed ring of lines ends after one turn
    std::unique_ptr<Island> ring(Rectangle(Island::Central, 0, 0, 10, 10));
    // In a ring, whichever line is last ends where the first one starts, so moving lines to the
    // front would go on forever without a stop.
    ring->JoinFirstSectionEnds(0);
    EXPECT_EQ(4, ring->SectionAt(0)->Count());
}
