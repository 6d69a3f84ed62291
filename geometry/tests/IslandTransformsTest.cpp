/*
 * Checks operations that move or rebuild the geometry of an Island: mirroring, rotating, appending
 * elements and splitting a Section. The expected boxes and points follow from simple coordinates,
 * so a wrong axis or centre shows up as a shifted number. The append and split tests look at
 * element order and counts, since these operations decide which elements go into which Section.
 */
#include "testing/VokTest.h"

#include <memory>

#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Rectangle;

namespace {

bool Near(const Point2D& p, double x, double y)
{
    return std::abs(p.X() - x) < 1e-9 && std::abs(p.Y() - y) < 1e-9;
}

} // namespace

TEST(IslandTransformsTest, MirrorTwiceRestoresTheContour)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
    Section* second = new Section(u"CT2", 1);
    second->InsertElement(new LineDef(0, 0, 0, -5, 0));
    island->InsertSection(second);
    // The copy has to be taken before the first mirroring, as the Island is changed in place.
    std::unique_ptr<Island> before(Island::Clone(*island));

    // x becomes 60 - x, which takes the range 0 to 20 to 40 to 60 and leaves y alone. A mirror
    // image turns the other way round, so the order is reversed as well to keep the area positive.
    island->MirrorX(Point2D(30, 0));
    EXPECT_EQ(1, island->reversePoints);
    Box2D b;
    EXPECT_TRUE(flattest::SameBox(island->GetBounds(b, ElementCursor::CutProfile), 40, -5, 60, 10));
    // Sections reversed too, so the contour still runs one way.
    EXPECT_TRUE(island->SectionAt(0)->ToolName(0).Equals(VokText(u"CT2")));
    EXPECT_GT(island->GetArea(), 0);

    island->MirrorX(Point2D(30, 0));
    EXPECT_EQ(0, island->reversePoints);
    EXPECT_TRUE(island->Equals(*before, 0));
    for (int32_t e = 0; e < 4; ++e)
        EXPECT_TRUE(Near(island->SectionAt(0)->ElementAt(e)->StartPoint(),
                         before->SectionAt(0)->ElementAt(e)->StartPoint().X(),
                         before->SectionAt(0)->ElementAt(e)->StartPoint().Y()));

    // y becomes 20 - y, so the range -5 to 10 turns into 10 to 25. Unlike MirrorX, this leaves
    // reversePoints at 0.
    island->MirrorY(Point2D(0, 10));
    EXPECT_EQ(0, island->reversePoints);
    EXPECT_TRUE(flattest::SameBox(island->GetBounds(b, ElementCursor::CutProfile), 0, 10, 20, 25));
}

TEST(IslandTransformsTest, OpenCentralPathKeepsItsMirroredStart)
{
    Island path(Island::Central);
    const double pts[3][2] = {{0, 0}, {10, 0}, {10, 5}};
    path.InsertSection(flattest::Polyline(pts, 3, false));
    // The start lies on the axis and does not move, so the far end, going from (10, 5) to (-10,
    // 5), completes the proof that the path was not reversed.
    path.MirrorX(Point2D(0, 0));
    Point2D start;
    path.GetStartPoint(start, ElementCursor::CutProfile);
    EXPECT_TRUE(Near(start, 0, 0));
    Point2D end;
    path.GetEndPoint(end, ElementCursor::CutProfile);
    EXPECT_TRUE(Near(end, -10, 5));
}

TEST(IslandTransformsTest, RotateAboutCentreKeepsTheCentre)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
    // The centre is (10, 5). A quarter turn swaps the sides of 20 and 10, which gives x from 5 to
    // 15 and y from -5 to 15.
    island->RotateAboutCentre(90);
    Box2D b;
    EXPECT_TRUE(flattest::SameBox(island->GetBounds(b, ElementCursor::CutProfile), 5, -5, 15, 15));
}

TEST(IslandTransformsTest, AppendElementsAndRanges)
{
    Island built(Island::Central);
    Section settings(u"PT4", 2);
    LineDef line(0, 0, 1, 0, 0);
    // With true the element is copied, which a line on the stack needs; with false the Island
    // takes over the one made with new. Settings open a Section with their tool, and null settings
    // add to the Section already there.
    EXPECT_TRUE(built.AppendElement(&line, &settings, true));
    EXPECT_TRUE(built.AppendElement(new LineDef(1, 0, 2, 0, 0), nullptr, false));
    ASSERT_EQ(1, built.Count());
    EXPECT_EQ(2, built.SectionAt(0)->Count());
    EXPECT_TRUE(built.SectionAt(0)->ToolName(0).Equals(VokText(u"PT4")));
    EXPECT_NE(&line, built.SectionAt(0)->ElementAt(0));

    std::unique_ptr<Island> square(Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor from(ElementCursor::CutProfile, square.get(), 0);
    ElementCursor to(from);
    // Both cursors stand on element 1, and the range leaves out its two ends, so it runs once
    // round the closed contour: elements 2, 3 and 0.
    from.MoveToIndex(1);
    to.MoveToIndex(1);
    Island ring(Island::Central);
    ring.AppendElementRange(from, to);
    ASSERT_EQ(1, ring.Count());
    ASSERT_EQ(3, ring.SectionAt(0)->Count());   // every other element once
    EXPECT_TRUE(ring.SectionAt(0)->ElementAt(0)->StartPoint().Equals(
        square->SectionAt(0)->ElementAt(2)->StartPoint()));

    // The range may come from the Island it is appended to.
    std::unique_ptr<Island> self(Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor a(ElementCursor::CutProfile, self.get(), 0);
    ElementCursor b(a);
    // Between elements 0 and 3 lie 1 and 2, so the four sides grow to six. Elements added on the
    // way must not lengthen the range being read.
    b.MoveToIndex(3);
    self->AppendElementRange(a, b);
    EXPECT_EQ(6, self->SectionAt(0)->Count());
}

TEST(IslandTransformsTest, SplitSectionByLevelLines)
{
    Island island(Island::Outer);
    // An empty Section in front shows that the runs take the place of s, at index 1 onwards, and
    // do not disturb what precedes it.
    island.InsertSection(new Section(u"CT1", 1));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 10, 0, 0));
    s->InsertElement(new LineDef(10, 0, 15, 5, 0));
    s->InsertElement(new LineDef(15, 5, 25, 5, 0));
    island.InsertSection(s);
    // The two level lines get 1.5 and the sloped one 0.25. Three runs replace one Section, so the
    // count goes from 2 to 4; the return value is 0 here and also for a Section that is not in the
    // Island.
    EXPECT_EQ(0, island.SplitSectionByLevelLines(s, 1.5, 0.25));
    ASSERT_EQ(4, island.Count());
    const double expected[3] = {1.5, 0.25, 1.5};
    const double startX[3] = {0, 10, 15};
    for (int32_t i = 0; i < 3; ++i) {
        Section* run = island.SectionAt(i + 1);
        ASSERT_EQ(2, run->Count());
        // Each run opens with a reference point at the start of its line, which is why one line
        // makes two elements.
        EXPECT_EQ(Def::KindReferencePoint, run->ElementAt(0)->kind);
        EXPECT_DOUBLE_EQ(startX[i], run->ElementAt(0)->StartPoint().X());
        EXPECT_EQ(Def::KindLine, run->ElementAt(1)->kind);
        EXPECT_DOUBLE_EQ(expected[i], run->GetAllowance(0, true));
    }
    Section stranger(u"CT1", 1);
    EXPECT_EQ(0, island.SplitSectionByLevelLines(&stranger, 1, 1));
    EXPECT_EQ(4, island.Count());
}
