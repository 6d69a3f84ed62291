/*
 * Offsets closed contours and compares bounds, length and signed area with values worked out by
 * hand. OffsetCopy leaves its source alone and hands back a new island for the caller to own, or
 * null when nothing would remain. A positive distance moves these hole contours inward and a
 * negative one outward, so an offset followed by its opposite should restore the shape.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Rectangle;
using flattest::SameBox;

namespace {

// The same mask serves the offsets, bounds and lengths, so the figures compared cover the same
// elements.
const int32_t CutProfile = ElementCursor::CutProfile;

// Slot 100 long, 40 wide with round ends, counter-clockwise.
Island* Slot()
{
    Island* island = new Island(Island::Inner);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 100, 0, 0));
    s->InsertElement(new ArcDef(100, 20, 20, -90, 90, 0));
    s->InsertElement(new LineDef(100, 40, 0, 40, 0));
    s->InsertElement(new ArcDef(0, 20, 20, 90, 270, 0));
    island->InsertSection(s);
    return island;
}

int CountKind(Island& island, int kind)
{
    int n = 0;
    for (int s = 0; s < island.Count(); ++s)
        for (int e = 0; e < island.SectionAt(s)->Count(); ++e)
            n += island.SectionAt(s)->ElementAt(e)->kind == kind ? 1 : 0;
    return n;
}

} // namespace

TEST(IslandOffsetTest, OffsetInAndBackReturnsTheContour)
{
    // Each case holds a function instead of an island, so the contour is built inside the loop and
    // owned there. The slot spans -20 to 120 by 0 to 40 with its round ends, so 5 inward gives
    // -15, 5, 115, 35.
    struct Case {
        const char* name;
        Island* (*make)();
        double inner[4];
    } cases[] = {
        {"rectangle", [] { return Rectangle(Island::Inner, 0, 0, 100, 50); }, {5, 5, 95, 45}},
        {"slot", Slot, {-15, 5, 115, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(c.make());
        Box2D before;
        island->GetBounds(before, CutProfile);
        const double length = island->GetLength(CutProfile);
        const double area = island->GetArea();

        std::unique_ptr<Island> in(island->OffsetCopy(5, CutProfile));
        ASSERT_TRUE(in);
        Box2D box;
        in->GetBounds(box, CutProfile);
        EXPECT_NEAR(c.inner[0], box.MinX(), 1e-6);
        EXPECT_NEAR(c.inner[1], box.MinY(), 1e-6);
        EXPECT_NEAR(c.inner[2], box.MaxX(), 1e-6);
        EXPECT_NEAR(c.inner[3], box.MaxY(), 1e-6);
        EXPECT_TRUE(in->IsClosed(1));
        // The area is signed by direction, so only magnitudes can show that the contour shrank.
        EXPECT_LT(std::fabs(in->GetArea()), std::fabs(area));

        std::unique_ptr<Island> back(in->OffsetCopy(-5, CutProfile));
        ASSERT_TRUE(back);
        back->GetBounds(box, CutProfile);
        EXPECT_TRUE(SameBox(box, before.MinX(), before.MinY(), before.MaxX(), before.MaxY()));
        EXPECT_NEAR(length, back->GetLength(CutProfile), 1e-6);
        EXPECT_NEAR(area, back->GetArea(), 1e-6);
        // The source is left as it was.
        EXPECT_NEAR(length, island->GetLength(CutProfile), 1e-9);
    }
}

TEST(IslandOffsetTest, CollapsedOffsetsGiveNothing)
{
    // The perimeter is 300 and the area 5000. For 40, 150 x 40 = 6000 is over the area; for 30,
    // 4500 is under it, but the height would be 50 - 60 = -10. At 25 the height is exactly 0,
    // which counts as collapsed too.
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    // 40: half the length times the distance exceeds the area at once.
    // 30: passes that test but would turn the rectangle inside out.
    for (double d : {40.0, 30.0, 25.0}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(nullptr, island->OffsetCopy(d, CutProfile));
    }
    // Just short of collapse: a height of 50 - 48 = 2 is left, from 24 to 26.
    std::unique_ptr<Island> thin(island->OffsetCopy(24, CutProfile));
    ASSERT_TRUE(thin);
    Box2D box;
    thin->GetBounds(box, CutProfile);
    EXPECT_TRUE(SameBox(box, 24, 24, 76, 26));

    Island empty(Island::Inner);
    EXPECT_EQ(nullptr, empty.OffsetCopy(1, CutProfile));
}

TEST(IslandOffsetTest, SmallLeftArcsBecomeChords)
{
    // Rectangle with a rounded corner of radius 3 at (100, 50).
    std::unique_ptr<Island> island(new Island(Island::Inner));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 100, 0, 0));
    s->InsertElement(new LineDef(100, 0, 100, 47, 0));
    s->InsertElement(new ArcDef(97, 47, 3, 0, 90, 0));
    s->InsertElement(new LineDef(97, 50, 0, 50, 0));
    s->InsertElement(new LineDef(0, 50, 0, 0, 0));
    island->InsertSection(s);

    // The radius of 3 cannot shrink by 5, so the arc is replaced by a straight chord. The contour
    // must stay closed and must not cross itself at that corner.
    std::unique_ptr<Island> small(island->OffsetCopy(5, CutProfile));
    ASSERT_TRUE(small);
    EXPECT_EQ(0, CountKind(*small, Def::KindArc));
    EXPECT_TRUE(small->IsClosed(1));
    EXPECT_FALSE(small->FindSelfIntersections(CutProfile, nullptr));

    // Here a radius of 3 - 2 = 1 remains and the arc survives. The source still has its own arc
    // after both offsets, so the replacement happens on the copy.
    std::unique_ptr<Island> kept(island->OffsetCopy(2, CutProfile));
    ASSERT_TRUE(kept);
    EXPECT_EQ(1, CountKind(*kept, Def::KindArc));
    EXPECT_EQ(1, CountKind(*island, Def::KindArc));
}
