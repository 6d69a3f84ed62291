/*
 * Checks the geometric queries of an Island against small shapes whose answers can be worked out
 * by hand: nearest element, corner and point, point containment, crossings with a line, another
 * Island or itself, and stepping over Sections by tool. Results come back through cursors and
 * crossing lists, so the tests check the element index as well as the distance. The indices depend
 * on the order in which the helper shapes list their sides.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;

TEST(IslandProximityTest, NearestElementAndItsPoint)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor out(0, nullptr, 0);
    // (0,0)-(0,10), (0,10)-(10,10), (10,10)-(10,0), (10,0)-(0,0)
    EXPECT_NEAR(2.0, island->NearestElement(Point2D(8, 5), out, 0, 0x2EF), 1e-9);
    // The cursor was built without an Island, so the query itself has to fill it in. The side x =
    // 10 is third in the list and lies 10 - 8 = 2 away.
    EXPECT_EQ(island.get(), out.island);
    EXPECT_EQ(2, out.elementIndex);

    // the corner (0,0) touches the first and the last side: stop at the first
    EXPECT_EQ(0.0, island->NearestElement(Point2D(0, 0), out, 1, 0x2EF));
    EXPECT_EQ(0, out.elementIndex);

    Point2D on;
    ElementCursor at(0x2EF, nullptr, 0);
    island->NearestPoint(on, at, Point2D(3, 12));
    // (3, 12) lies above the rectangle, so the nearest point is its foot on the side y = 10, which
    // has index 1.
    EXPECT_TRUE(on.Equals(Point2D(3, 10)));
    EXPECT_EQ(1, at.elementIndex);

    Island empty(Island::Outer);
    EXPECT_EQ(2147483647.0, empty.NearestElement(Point2D(0, 0), out, 0, 0x2EF));
    // Both start at 5 so that the -1 results below can only have been written by the call. The
    // returned distance for an Island without elements is the largest 32-bit integer, not 0 or a
    // negative value.
    int s = 5, e = 5;
    EXPECT_EQ(2147483647.0, empty.NearestSectionElement(Point2D(0, 0), s, e));
    EXPECT_EQ(-1, s);
    EXPECT_EQ(-1, e);
    // s receives the Section and e the element within it: (5, 9) is 1 below the side y = 10,
    // element 1 of Section 0.
    EXPECT_NEAR(1.0, island->NearestSectionElement(Point2D(5, 9), s, e), 1e-9);
    EXPECT_EQ(0, s);
    EXPECT_EQ(1, e);
}

TEST(IslandProximityTest, NearestCorner)
{
    const double chain[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    Island open(Island::Central);
    open.InsertSection(Polyline(chain, 3, false));
    ElementCursor out(0, nullptr, 0);
    // The nearest corner is the free end (10,10), at distance sqrt(1 + 1). No element starts
    // there, so the cursor names the last one, index 1, which ends there.
    EXPECT_NEAR(std::sqrt(2.0), open.NearestCorner(Point2D(9, 9), out), 1e-9);
    EXPECT_EQ(1, out.elementIndex);
    EXPECT_NEAR(1.0, open.NearestCorner(Point2D(1, 0), out), 1e-9);
    EXPECT_EQ(0, out.elementIndex);

    std::unique_ptr<Island> closed(Rectangle(Island::Outer, 0, 0, 10, 10));
    EXPECT_NEAR(1.0, closed->NearestCorner(Point2D(9, 10), out), 1e-9);
    EXPECT_EQ(2, out.elementIndex);  // the side that starts at (10,10)
}

TEST(IslandProximityTest, ContainsPointOnAPlateWithHoles)
{
    std::unique_ptr<Part> plate(flattest::PlateWithHoles());
    Island* outline = plate->IslandAt(0);
    Island* square = plate->IslandAt(1);
    Island* round = plate->IslandAt(2);
    // For an inner contour "inside" means the side away from the hole: the square rejects its own
    // middle (75, 50) but accepts (500, 500), far outside the plate. A point on the plate
    // therefore has to satisfy the outline and both holes.
    struct Case { Island* island; double x, y; bool inside; };
    const Case cases[] = {
        {outline, 20, 50, true}, {outline, 75, 50, true}, {outline, 250, 50, false},
        {outline, -5, -5, false},
        {square, 75, 50, false}, {square, 20, 50, true}, {square, 500, 500, true},
        {round, 150, 50, false}, {round, 150, 65, true}, {round, 20, 50, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, c.island->ContainsPoint(Point2D(c.x, c.y), nullptr)) << c.x << "," << c.y;
    const Point2D shift(100, 0);
    // The expected answer is the one the table gives for (250, 50), which is (150, 50) with the
    // shift added.
    EXPECT_FALSE(outline->ContainsPoint(Point2D(150, 50), &shift));

    std::unique_ptr<Island> central(Rectangle(Island::Central, 0, 0, 10, 10));
    // A central Island has no inside, even when its path is closed around the point.
    EXPECT_FALSE(central->ContainsPoint(Point2D(5, 5), nullptr));
}

TEST(IslandProximityTest, ElementCrossings)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    LineDef distant(20, 20, 30, 30, 0);
    EXPECT_FALSE(island->IntersectsElement(distant, 0, nullptr, nullptr, nullptr, 1));

    LineDef across(-5, 5, 15, 5, 0);
    CrossingList crossings(true);
    EXPECT_TRUE(island->IntersectsElement(across, 0, &crossings, nullptr, nullptr, 1));
    // The line y = 5 meets the sides x = 0 and x = 10. The crossings come in the order of the
    // Island's elements, and other stays null because the line passed in is not reported back.
    ASSERT_EQ(2, crossings.Count());
    EXPECT_EQ(0, crossings.At(0)->cursor.elementIndex);
    EXPECT_TRUE(crossings.At(0)->point.Equals(Point2D(0, 5)));
    EXPECT_EQ(2, crossings.At(1)->cursor.elementIndex);
    EXPECT_TRUE(crossings.At(1)->point.Equals(Point2D(10, 5)));
    EXPECT_EQ(nullptr, crossings.At(0)->other);

    // moved clear of the line, the Island no longer meets it
    const Point2D away(0, 50);
    EXPECT_FALSE(island->IntersectsElement(across, 0, nullptr, nullptr, &away, 1));
    // only Sections of the listed tools take part
    EXPECT_FALSE(island->IntersectsElement(across, 0, nullptr, L"MT,BT", nullptr, 1));
    EXPECT_TRUE(island->IntersectsElement(across, 0, nullptr, L"CT,BT", nullptr, 1));
}

TEST(IslandProximityTest, IslandCrossings)
{
    std::unique_ptr<Island> a(Rectangle(Island::Outer, 0, 0, 10, 10));
    std::unique_ptr<Island> b(Rectangle(Island::Outer, 5, 5, 15, 15));
    CrossingList crossings(true);
    EXPECT_TRUE(a->IntersectsIsland(*b, 0, &crossings, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(2, crossings.Count());
    const Point2D away(100, 0);
    EXPECT_FALSE(a->IntersectsIsland(*b, 0, nullptr, nullptr, &away, nullptr, 1));
    // Moving both Islands by the same amount keeps them in the same relation, so the crossings at
    // (5,10) and (10,5) move along with them.
    EXPECT_TRUE(a->IntersectsIsland(*b, 0, nullptr, nullptr, &away, &away, 1));
    std::unique_ptr<Island> inside(Rectangle(Island::Inner, 2, 2, 4, 4));
    // Lying wholly inside another Island is not a crossing; the contours have to meet.
    EXPECT_FALSE(a->IntersectsIsland(*inside, 0, nullptr, nullptr, nullptr, nullptr, 1));
}

TEST(IslandProximityTest, SelfCrossings)
{
    std::unique_ptr<Island> square(Rectangle(Island::Outer, 0, 0, 10, 10));
    // Neighbouring sides share a corner, and that contact must not be counted as a self crossing.
    EXPECT_FALSE(square->FindSelfIntersections(0x2EF, nullptr));

    const double eight[4][2] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    Island bow(Island::Central);
    bow.InsertSection(Polyline(eight, 4, true));
    CrossingList crossings(true);
    EXPECT_TRUE(bow.FindSelfIntersections(0x2EF, &crossings));
    // Elements 0 and 2 are the two diagonals and meet once, at (5,5). That one point is listed
    // twice, once from each element, with other naming its partner.
    ASSERT_EQ(2, crossings.Count());
    EXPECT_TRUE(crossings.At(0)->point.Equals(Point2D(5, 5)));
    EXPECT_EQ(0, crossings.At(0)->cursor.elementIndex);
    EXPECT_EQ(bow.SectionAt(0)->ElementAt(2), crossings.At(0)->other);
    EXPECT_EQ(2, crossings.At(1)->cursor.elementIndex);
    EXPECT_EQ(bow.SectionAt(0)->ElementAt(0), crossings.At(1)->other);
}

TEST(IslandProximityTest, SkipOtherTools)
{
    const double a[2][2] = {{0, 0}, {10, 0}};
    const double b[2][2] = {{10, 0}, {10, 10}};
    Island island(Island::Central);
    island.InsertSection(Polyline(a, 2, false, u"MT1"));
    island.InsertSection(Polyline(b, 2, false, u"CT1"));
    ElementCursor cursor(0x2EF, &island, 0);
    // The cursor starts on the MT1 Section and moves to the CT1 one. The return value tells
    // whether the Sections ran out, so false means a match was found; a second call on a matching
    // Section stays put.
    EXPECT_FALSE(island.SkipOtherTools(cursor, L"CT,BT"));
    EXPECT_EQ(1, cursor.sectionIndex);
    EXPECT_FALSE(island.SkipOtherTools(cursor, L"CT,BT"));
    EXPECT_EQ(1, cursor.sectionIndex);
    EXPECT_TRUE(island.SkipOtherTools(cursor, L"PT"));
    // Without a tool list no Section is skipped.
    EXPECT_FALSE(island.SkipOtherTools(cursor, nullptr));
}
