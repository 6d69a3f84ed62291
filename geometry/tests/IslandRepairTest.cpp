#include "testing/VokTest.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"

TEST(IslandRepairTest, RepairBoxMarksIslandsWithinTheMargin)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double closing0 = setup.joinGapLarge;
    setup.joinGapLarge = 2.0;   // margin 1
    Part part;
    Island* touching = flattest::Rectangle(Island::Outer, 0, 0, 10, 10);
    Island* withinMargin = flattest::Rectangle(Island::Outer, 20.5, 0, 30, 10);
    Island* far = flattest::Rectangle(Island::Outer, 40, 0, 50, 10);
    part.InsertIsland(touching);
    part.InsertIsland(withinMargin);
    part.InsertIsland(far);
    IslandBuilder builder(&part);
    setup.joinGapLarge = closing0;

    builder.ClearRepairs();
    builder.AddRepairBox(Box2D(10, 0, 19.5, 5));
    EXPECT_EQ(1, touching->affectsRepair);
    EXPECT_EQ(1, withinMargin->affectsRepair);
    EXPECT_EQ(0, far->affectsRepair);
    EXPECT_EQ(1, builder.repairBoxes.Count());

    // Without the margin the second island no longer overlaps.
    builder.RemarkIslands();
    EXPECT_EQ(1, touching->affectsRepair);
    EXPECT_EQ(0, withinMargin->affectsRepair);

    builder.AddMarkedIslandBoxes();
    ASSERT_EQ(2, builder.repairBoxes.Count());
    EXPECT_DOUBLE_EQ(-1, builder.repairBoxes.At(1)->Min().X());

    builder.ClearRepairs();
    EXPECT_EQ(0, builder.repairBoxes.Count());
    EXPECT_EQ(0, touching->affectsRepair);
}

TEST(IslandRepairTest, EmptyAndZeroLengthIslandsGoPiercesStay)
{
    Part part;
    part.InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    part.InsertIsland(new Island(Island::Outer));   // no element
    Island* dot = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(5, 5, 5.0001, 5, 0));
    dot->InsertSection(s);
    part.InsertIsland(dot);
    part.InsertIsland(flattest::RoundHole(5, 5, 1));
    IslandBuilder builder(&part);
    EXPECT_EQ(2, builder.RemoveEmptyIslands());
    EXPECT_EQ(2, part.Count());
}

TEST(IslandRepairTest, FixDirectionTurnsOuterClockwiseAndHolesCounterClockwise)
{
    struct Case { int32_t side; int32_t drawnAs; } cases[] = {
        {Island::Outer, Island::Inner}, {Island::Inner, Island::Outer},
        {Island::Outer, Island::Outer}, {Island::Inner, Island::Inner},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(flattest::Rectangle(c.drawnAs, 0, 0, 10, 10));
        island->cutSide = c.side;
        island->affectsRepair = 1;
        Part part;
        IslandBuilder builder(&part);
        builder.FixDirection(island.get());
        island->areaValid = 0;
        const double area = island->GetArea();
        EXPECT_EQ(c.side == Island::Outer, area > 0) << c.side << c.drawnAs;
    }
}
