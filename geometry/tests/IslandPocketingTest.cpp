/*
 * Gives an island a pocket record, lets PocketByRings fill a list of inward rings and checks their
 * shape, tools and position. The first ring lies half the finishing diameter inside, and later
 * ones step on by the rough diameter less the overlap. PocketByRings returns false and adds no
 * rings when the record is absent or the step is nothing.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/PocketControl.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;
using flattest::SameBox;

namespace {

const int32_t CutProfile = ElementCursor::CutProfile;

// The step between rings follows from these values: rough 10 less overlap 2 gives 8. The finishing
// tool is CT1 and the rough one CT2, so a ring's tool name shows which pass it belongs to.
void SetPocket(Island& island, double finish, double rough, double overlap)
{
    PocketControl record(1, u"CT1", PocketControl::MethodContour, 0, overlap);
    record.finishDiameter = finish;
    record.roughDiameter = rough;
    record.roughTool = u"CT2";
    island.SetPocket(&record);
}

Box2D BoxOf(Island& island)
{
    Box2D box;
    // Drops the cached box first, so that the bounds are taken from the elements as they now
    // stand.
    island.ClearBoxCache(1);
    return island.GetBounds(box, CutProfile);
}

int ElementCount(Island& island)
{
    int n = 0;
    for (int s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->Count();
    return n;
}

// Two 40 x 40 squares joined by a neck 20 long and 14 wide.
Island* Dumbbell()
{
    // The neck runs from y = 13 to 27. The first ring, 5 in, still passes through with 4 to spare,
    // but at 13 in it would need a width of 26, so the ring parts into one loop on each side.
    const double pts[12][2] = {{0, 0},   {40, 0},  {40, 13}, {60, 13}, {60, 0},  {100, 0},
                               {100, 40}, {60, 40}, {60, 27}, {40, 27}, {40, 40}, {0, 40}};
    Island* island = new Island(Island::Inner);
    island->InsertSection(Polyline(pts, 12, true));
    return island;
}

} // namespace

TEST(IslandPocketingTest, RectangleRingsStepInwardWithCornerSpikes)
{
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    SetPocket(*island, 10, 10, 2);
    DynPtrArray<Island> rings(true);
    ASSERT_TRUE(PocketByRings(*island, rings, 0));

    // 5 in for the finishing tool, then 8 apart until the offset collapses.
    ASSERT_EQ(3, rings.Count());
    // The insets are 5, 13 and 21. The next would be 29, more than half the height of 50, so no
    // fourth ring exists.
    const double boxes[3][4] = {{5, 5, 95, 45}, {13, 13, 87, 37}, {21, 21, 79, 29}};
    // The corner's half angle is 45 degrees, so the spike is (1.4142 - 1) x 4 = 1.657 long, with 4
    // being half the step. It points along the diagonal and widens the box by 1.172 each way. Each
    // corner adds a line out and a line back: 4 + 8 = 12 elements and 8 spikes of extra length.
    // The innermost ring has none.
    const double spike = (1 / std::sin(M_PI / 4) - 1) * 4;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Island& ring = *rings.Items()[i];
        const double* b = boxes[i];
        const bool last = i == 2;
        const double out = last ? 0 : spike * std::sqrt(0.5);
        EXPECT_TRUE(SameBox(BoxOf(ring), b[0] - out, b[1] - out, b[2] + out, b[3] + out));
        EXPECT_EQ(last ? 4 : 12, ElementCount(ring));
        const double sides = 2 * (b[2] - b[0] + b[3] - b[1]);
        EXPECT_NEAR(sides + (last ? 0 : 8 * spike), ring.GetLength(CutProfile), 1e-6);
        Section* section = ring.SectionAt(0);
        ASSERT_EQ(1, section->toolNames.Count());
        EXPECT_TRUE(section->toolNames.At(0) == VokText(i == 0 ? u"CT1" : u"CT2"));
        EXPECT_EQ(0, section->GetAllowance(0, false));
    }
}

TEST(IslandPocketingTest, PinchedRingSplitsIntoLoopsClearedApart)
{
    std::unique_ptr<Island> island(Dumbbell());
    SetPocket(*island, 10, 10, 2);
    DynPtrArray<Island> rings(true);
    ASSERT_TRUE(PocketByRings(*island, rings, 0));

    int left = 0, right = 0;
    for (int i = 0; i < rings.Count(); ++i) {
        Island& ring = *rings.Items()[i];
        EXPECT_FALSE(island->IntersectsIsland(ring, 0, nullptr, nullptr, nullptr, nullptr, 1));
        const Box2D box = BoxOf(ring);
        left += box.MaxX() < 40 ? 1 : 0;
        right += box.MinX() > 60 ? 1 : 0;
    }
    // Lower bounds only: one ring through the neck and at least one loop wholly in each square.
    EXPECT_GE(rings.Count(), 3);
    EXPECT_GE(left, 1);
    EXPECT_GE(right, 1);
}

TEST(IslandPocketingTest, ArcsAreSplitAtQuadrants)
{
    std::unique_ptr<Island> island(new Island(Island::Inner));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new ArcDef(0, 0, 40, 0, 180, 0));
    s->InsertElement(new LineDef(-40, 0, 40, 0, 0));
    island->InsertSection(s);
    SetPocket(*island, 10, 10, 2);
    DynPtrArray<Island> rings(true);
    EXPECT_TRUE(PocketByRings(*island, rings, 0));

    // Pocketing changes the source contour itself: the half circle becomes two quarter arcs
    // meeting at (0, 40), and with the line that makes three elements. The section pointer is
    // still usable because the island keeps the section.
    ASSERT_EQ(3, s->Count());
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Def::KindArc, s->ElementAt(i)->kind);
        EXPECT_NEAR(90, static_cast<ArcDef*>(s->ElementAt(i))->Sweep(), 1e-9);
    }
    EXPECT_TRUE(s->ElementAt(0)->EndPoint().IsNear(Point2D(0, 40), 1e-9));
    EXPECT_TRUE(s->ElementAt(1)->EndPoint().IsNear(Point2D(-40, 0), 1e-9));
}

TEST(IslandPocketingTest, NoRingsWithoutAUsableRecord)
{
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 100, 50));
    DynPtrArray<Island> rings(true);
    // No record has been set on the island yet.
    EXPECT_FALSE(PocketByRings(*island, rings, 0));
    // A stepover of nothing would never end.
    SetPocket(*island, 10, 10, 10);
    EXPECT_FALSE(PocketByRings(*island, rings, 0));
    EXPECT_EQ(0, rings.Count());
}

