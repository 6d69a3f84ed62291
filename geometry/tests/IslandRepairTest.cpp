/*
 * Checks the repair steps that IslandBuilder runs on a Part: marking Islands near a repair box,
 * removing empty or short geometry, setting kind, direction and start point, making slits, and
 * testing nesting, cut order, crossings and layers. Many of these steps act only on Islands whose
 * affectsRepair is set, so the helpers set it. The builder holds pointers into the Part through
 * its groups, index and stray list, and the last tests check that these are let go when Islands
 * are removed.
 */
#include "testing/VokTest.h"
#include <cmath>
#include <vector>
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"

TEST(IslandRepairTest, RepairBoxMarksIslandsWithinTheMargin)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double closing0 = setup.joinGapLarge;
    // The builder takes its margin from the setup while it is being constructed. The value
    // therefore has to be set before that, and it can be put back at once, before any check is
    // made.
    setup.joinGapLarge = 2.0;   // margin 1
    Part part;
    Island* touching = flattest::Rectangle(Island::Outer, 0, 0, 10, 10);
    Island* withinMargin = flattest::Rectangle(Island::Outer, 20.5, 0, 30, 10);
    Island* distant = flattest::Rectangle(Island::Outer, 40, 0, 50, 10);
    part.InsertIsland(touching);
    part.InsertIsland(withinMargin);
    part.InsertIsland(distant);
    IslandBuilder builder(&part);
    setup.joinGapLarge = closing0;

    builder.ClearRepairs();
    // With the margin of 1 the box covers x 9 to 20.5 and just reaches the second Island at 20.5.
    // Touching edges count as overlap.
    builder.AddRepairBox(Box2D(10, 0, 19.5, 5));
    EXPECT_EQ(1, touching->affectsRepair);
    EXPECT_EQ(1, withinMargin->affectsRepair);
    EXPECT_EQ(0, distant->affectsRepair);
    EXPECT_EQ(1, builder.repairBoxes.Count());

    // Without the margin the second island no longer overlaps.
    builder.RemarkIslands();
    // The stored box is used as it was given: it ends at 19.5, short of 20.5, but still meets the
    // first Island at x = 10.
    EXPECT_EQ(1, touching->affectsRepair);
    EXPECT_EQ(0, withinMargin->affectsRepair);

    builder.AddMarkedIslandBoxes();
    ASSERT_EQ(2, builder.repairBoxes.Count());
    // Only the first Island is still marked, so one box is added. It starts at 0 less the margin
    // of 1.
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
    // A single element 0.0001 long, which has to be treated like no element at all.
    s->InsertElement(new LineDef(5, 5, 5.0001, 5, 0));
    dot->InsertSection(s);
    part.InsertIsland(dot);
    part.InsertIsland(flattest::RoundHole(5, 5, 1));
    IslandBuilder builder(&part);
    // The Island without elements and the tiny line go; the outline and the round hole remain.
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
        // The area is cached, and a value from before the turn would have the wrong sign, so the
        // flag is cleared to force a new calculation.
        island->areaValid = 0;
        const double area = island->GetArea();
        // Clockwise contours have positive area and counter-clockwise ones negative.
        EXPECT_EQ(c.side == Island::Outer, area > 0) << c.side << c.drawnAs;
    }
}

namespace {

// Marked square of the given cut side on a layer.
Island* Square(Part& part, int32_t drawnAs, double x0, double x1, const char16_t* layer = u"CT1")
{
    Island* island = flattest::Rectangle(drawnAs, x0, x0, x1, x1);
    island->cutSide = Island::Central;
    island->affectsRepair = 1;
    if (layer)
        island->SectionAt(0)->ToolName(0).Assign(layer);
    part.InsertIsland(island);
    return island;
}

Island* OpenLine(Part& part, double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    island->InsertSection(s);
    island->affectsRepair = 1;
    part.InsertIsland(island);
    return island;
}

// Clears the cached area first, because the builder may have turned the contour since it was last
// measured.
double AreaOf(Island* island)
{
    island->areaValid = 0;
    return island->GetArea();
}

} // namespace

TEST(IslandRepairTest, ClassifyGivesNestedIslandsAlternatingKindsAndDirections)
{
    // Kinds follow from nesting depth: 0 to 100 lies in nothing and becomes Outer, 10 to 90 lies
    // in one and becomes Inner, 20 to 80 lies in two and becomes Outer again. These three are
    // drawn the wrong way round on purpose, so the area signs come out right only if each is also
    // turned.
    Part part;
    Island* outer = Square(part, Island::Inner, 0, 100);       // drawn counter-clockwise
    Island* hole = Square(part, Island::Outer, 10, 90);        // drawn clockwise
    Island* island = Square(part, Island::Inner, 20, 80);      // inside the hole
    Island* open = OpenLine(part, 30, 50, 70, 50);
    Island* marked = Square(part, Island::Outer, 200, 300, u"MT1");
    IslandBuilder builder(&part);
    EXPECT_EQ(1, builder.ClassifyIslands());
    EXPECT_EQ(Island::Outer, outer->cutSide);
    EXPECT_GT(AreaOf(outer), 0);
    EXPECT_EQ(Island::Inner, hole->cutSide);
    EXPECT_LT(AreaOf(hole), 0);
    EXPECT_EQ(Island::Outer, island->cutSide);
    EXPECT_GT(AreaOf(island), 0);
    // An open line encloses nothing and keeps its Central kind, although it lies inside the three
    // squares.
    EXPECT_EQ(Island::Central, open->cutSide);
    EXPECT_EQ(Island::Central, marked->cutSide);   // not on the cutting layer
}

TEST(IslandRepairTest, NestingAndCutOrderChecks)
{
    Part part;
    Island* outer = Square(part, Island::Outer, 0, 100);
    outer->cutSide = Island::Outer;
    Island* hole = Square(part, Island::Inner, 10, 20);
    hole->cutSide = Island::Inner;
    IslandBuilder builder(&part);
    // The hole is listed after the contour that holds it.
    EXPECT_EQ(0, builder.CheckCutOrder());
    // These checks return 1 for a Part in order and 0 for one at fault.
    EXPECT_EQ(1, builder.CheckNesting(1));
    EXPECT_EQ(0, builder.strayIslands.Count());

    // false takes the hole out of the list without deleting it, which is needed because the same
    // Island goes back in at the front, ahead of its outer contour.
    part.islands.RemoveAt(1, false);
    part.InsertIsland(hole, 0);
    EXPECT_EQ(1, builder.CheckCutOrder());

    // The line lies outside the 0 to 100 contour, so no outer contour holds it and it is recorded
    // as stray.
    Island* stray = OpenLine(part, 150, 0, 160, 0);
    EXPECT_EQ(0, builder.CheckNesting(1));
    ASSERT_EQ(1, builder.strayIslands.Count());
    EXPECT_EQ(stray, builder.strayIslands.At(0));
    EXPECT_EQ(0, builder.CheckNesting(0));
    stray->SectionAt(0)->ToolName(0).Assign(u"NT0");
    // With its tool changed to NT0 the same line no longer counts against the nesting.
    EXPECT_EQ(1, builder.CheckNesting(0));
}

TEST(IslandRepairTest, CrossingAndLayerChecks)
{
    Part part;
    Island* a = Square(part, Island::Outer, 0, 10);
    Island* b = flattest::Rectangle(Island::Outer, 5, 5, 15, 15);
    b->affectsRepair = 1;
    part.InsertIsland(b);
    a->cutSide = b->cutSide = Island::Outer;
    IslandBuilder builder(&part);
    // -1 means that crossings have not been counted yet, as distinct from a count of 0.
    EXPECT_EQ(-1, builder.crossingCount);
    // The squares 0 to 10 and 5 to 15 meet at (5,10) and (10,5). Each point counts once, not once
    // per Island.
    EXPECT_EQ(2, builder.CheckCrossings());
    EXPECT_EQ(2, builder.CrossingCount());
    int32_t index = -1;
    EXPECT_NEAR(0, builder.NearestCrossing(Point2D(10, 5), index), 1e-6);

    // b now covers 55 to 65 in x, clear of a. The boxes measured before the move and the crossings
    // already recorded are dropped, so the next result rests on the new position alone.
    b->Move(Point2D(50, 0));
    b->ClearBoxCache(1);
    builder.Crossings.DeleteAll();
    EXPECT_EQ(0, builder.CheckCrossings());

    EXPECT_EQ(1, builder.CheckCutLayers());
    b->SectionAt(0)->ToolName(0).Assign(u"XX1");
    EXPECT_EQ(0, builder.CheckCutLayers());
    b->affectsRepair = 0;
    // An unknown layer matters only on a marked Island.
    EXPECT_EQ(1, builder.CheckCutLayers());
}

TEST(IslandRepairTest, SlitsOnlyWhereAnElementIsFollowedByItselfReversed)
{
    Part part;
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 10, 0, 0));
    s->InsertElement(new LineDef(10, 0, 10, 10, 0));
    s->InsertElement(new LineDef(10, 10, 10, 0, 0));   // back over the one before
    s->InsertElement(new LineDef(10, 0, 0, 0, 0));     // back over the first, not its neighbour
    island->InsertSection(s);
    island->affectsRepair = 1;
    part.InsertIsland(island);
    IslandBuilder builder(&part);
    // Elements 1 and 2 run over the same line in opposite directions and become a slit of their
    // own. Elements 0 and 3 also cover each other but are not neighbours, so they stay ordinary
    // Sections before and after the slit: four elements split as 1, 2 and 1.
    EXPECT_EQ(1, builder.MakeMarkedSlits());
    ASSERT_EQ(3, island->Count());
    EXPECT_EQ(1, island->SectionAt(0)->Count());
    Section* slit = island->SectionAt(1);
    EXPECT_EQ(Section::SlitType, slit->joinKind);
    EXPECT_EQ(0, slit->kerf);
    EXPECT_EQ(2, slit->Count());
    EXPECT_EQ(1, island->SectionAt(2)->Count());
    EXPECT_EQ(Section::Standard, island->SectionAt(2)->joinKind);
    // A slit that has already been made is not counted or split again.
    EXPECT_EQ(0, builder.MakeMarkedSlits());
}

TEST(IslandRepairTest, ShortElementsGoBelowTheGapTolerance)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double gap0 = setup.joinGap;
    // The tolerance has to be in place before the builder is made and stay until
    // RemoveShortElements has run.
    setup.joinGap = 0.5;
    Part part;
    Island* island = OpenLine(part, 0, 0, 10, 0);
    island->SectionAt(0)->InsertElement(new LineDef(10, 0, 10.3, 0, 0));
    OpenLine(part, 20, 0, 20.2, 0);
    IslandBuilder builder(&part);
    // The 0.3 tail of the first Island and the 0.2 line both fall below 0.5. The second Island
    // loses its only element and leaves the Part with it.
    EXPECT_EQ(2, builder.RemoveShortElements(1));
    setup.joinGap = gap0;
    EXPECT_EQ(1, part.Count());
    EXPECT_EQ(1, ElementCursor(0, island).Count());
}

TEST(IslandRepairTest, StartPointsAtTheChosenCornerOrNearTheHoleCentre)
{
    Part part;
    Island* outer = Square(part, Island::Outer, 0, 10);
    outer->cutSide = Island::Outer;
    Island* hole = Square(part, Island::Inner, 2, 6);
    hole->cutSide = Island::Inner;
    Island* other = Square(part, Island::Outer, 20, 30, u"MT1");
    other->cutSide = Island::Outer;
    IslandBuilder builder(&part);
    // Choice 3 selects the corner (10,10) of this square.
    EXPECT_EQ(1, builder.SetStartPoint(outer, 3));
    Point2D start;
    EXPECT_TRUE(outer->GetStartPoint(start, IslandBuilder::ProfileWalk).DistanceTo(Point2D(10, 10)) < 1e-9);

    EXPECT_EQ(1, builder.SetStartPoint(hole, 0));
    // The start is placed in the middle of a side, which splits that side in two, so four elements
    // become five. The hole runs from 2 to 6, hence a start with x or y equal to 4.
    EXPECT_EQ(5, ElementCursor(IslandBuilder::ProfileWalk, hole).Count());
    hole->GetStartPoint(start, IslandBuilder::ProfileWalk);
    EXPECT_TRUE(std::fabs(start.X() - 4) < 1e-9 || std::fabs(start.Y() - 4) < 1e-9);

    // An Island on layer MT1 is refused.
    EXPECT_EQ(0, builder.SetStartPoint(other, 3));

    ElementCursor found(0, nullptr);
    int32_t index = -1;
    // (4, 7) is 1 above the hole's side y = 6 but 3 from the outer side y = 10, so the hole, at
    // index 1, is chosen.
    EXPECT_NEAR(1, IslandBuilder::NearestElement(&part, Point2D(4, 7), found, index), 1e-9);
    EXPECT_EQ(1, index);
    EXPECT_EQ(IslandBuilder::NoValue, IslandBuilder::NearestElement(nullptr, Point2D(0, 0), found, index));
}

TEST(IslandRepairTest, RemovedIslandsLeaveNoGroupCursorBehind)
{
    Part part;
    Island* kept = OpenLine(part, 0, 0, 10, 0);
    Island* emptied = OpenLine(part, 20, 0, 30, 0);
    IslandBuilder builder(&part);
    // The group ties the end of one Island to the start of the other, so it holds a cursor into
    // the Island that is about to be removed.
    DefGroup* gap = new DefGroup(Point2D(15, 0));
    gap->Add(ElementCursor(0, kept), EndPoint::CodeEnd);
    gap->Add(ElementCursor(0, emptied), EndPoint::CodeStart);
    builder.Gaps.InsertAt(gap, -1);
    builder.strayIslands.InsertAt(emptied, -1);
    emptied->sections.DeleteAll();
    EXPECT_EQ(1, builder.RemoveEmptyIslands());
    EXPECT_EQ(kept, gap->entries.At(0)->cursor->island);
    // The entry stays in the group, but its cursor no longer points at the removed Island and
    // Current gives null instead of reading through it.
    EXPECT_EQ(nullptr, gap->entries.At(1)->cursor->island);
    EXPECT_EQ(nullptr, gap->entries.At(1)->cursor->Current());
    EXPECT_EQ(0, builder.strayIslands.Count());
}

// Many islands, every third emptied and some left null: the survivors keep
// their order, and only the removed islands' index and group cursors and
// stray entries are let go.
TEST(IslandRepairTest, RemovingManyEmptyIslandsForgetsOnlyThose)
{
    Part part;
    std::vector<Island*> all, survivors;
    for (int i = 0; i < 600; ++i)
        all.push_back(OpenLine(part, i * 20.0, 0, i * 20.0 + 10, 0));
    IslandBuilder builder(&part);
    DefGroup* gap = new DefGroup(Point2D(0, 0));
    builder.Gaps.InsertAt(gap, -1);
    for (int i = 0; i < 600; ++i) {
        builder.index.Add(Point2D(i * 20.0, 0), true, EndPoint::CodeStart, new ElementCursor(0, all[i]));
        if (i % 5 == 0)
            gap->Add(ElementCursor(0, all[i]), EndPoint::CodeEnd);
        if (i % 4 == 0)
            builder.strayIslands.InsertAt(all[i], -1);
    }
    for (int i = 0; i < 600; ++i) {
        if (i % 3 == 0)
            all[i]->sections.DeleteAll();
        else
            survivors.push_back(all[i]);
    }
    // One null slot among the Islands: it is removed and counted too, which makes 200 emptied
    // Islands plus 1.
    part.islands.InsertAt(nullptr, 7);
    EXPECT_EQ(201, builder.RemoveEmptyIslands());
    ASSERT_EQ(static_cast<int32_t>(survivors.size()), part.Count());
    for (size_t k = 0; k < survivors.size(); ++k)
        ASSERT_EQ(survivors[k], part.IslandAt(static_cast<int32_t>(k)));
    for (int i = 0; i < 600; ++i) {
        // Removed Islands are expected as null, so the old pointers in all are not used for them.
        const Island* want = i % 3 == 0 ? nullptr : all[i];
        ASSERT_EQ(want, builder.index.EntryAt(i)->cursor->island) << i;
    }
    for (int32_t g = 0; g < gap->entries.Count(); ++g) {
        // Only multiples of 5 were added to the group, so entry g belongs to Island 5g: entry 2 to
        // Island 10, which survives, and entry 3 to Island 15, which was removed.
        const int i = 5 * g;
        EXPECT_EQ(i % 3 == 0 ? nullptr : all[i], gap->entries.At(g)->cursor->island);
    }
    ASSERT_EQ(100, builder.strayIslands.Count());   // of 150, the 50 at multiples of 12 went
    for (int32_t k = 0; k < builder.strayIslands.Count(); ++k)
        EXPECT_NE(nullptr, builder.strayIslands.Items()[k]->SectionAt(0));
}
