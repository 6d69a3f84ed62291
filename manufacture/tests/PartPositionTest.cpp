/*
 * Checks how a part is placed on a sheet and how placements work together in a group. The first
 * tests take a single PartPosition through stock booking, extents, comparison, cloning, mirroring
 * and the stream. The NestGroup tests then follow link ids, which tie the islands of a position to
 * the steps of the cut order, through adding, removing, copying and sorting. Positions refer to a
 * stored part that PlateStock owns, so the stock must outlive any position still using it; the
 * database is declared first and thus stays current until the other objects are gone.
 */
#include "testing/VokTest.h"

#include <memory>

#include "geometry/elements/LineDef.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/StoredPart.h"
#include "manufacture/nesting/FlangeInfo.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/tests/NestTestSupport.h"

using nesttest::Box;

namespace {

// A 100 x 50 plate with a hole and an uncut mark, and its stored part.
struct PlateStock {
    std::unique_ptr<StoredPart> stored;
    // The count is passed twice to the stored part; 0 gives a plate with nothing left to place.
    explicit PlateStock(int32_t remaining = 10)
    {
        Part* part = new Part();
        part->InsertIsland(Box(Island::Outer, 0, 0, 100, 50));
        part->InsertIsland(Box(Island::Inner, 10, 10, 30, 30));
        Island* mark = Box(Island::Inner, 60, 10, 70, 20);
        // This tool name is what makes the mark uncut. The part has three islands, but a position
        // made from it gets only two island positions, and the cut order only two steps.
        mark->SectionAt(0)->ToolName(0) = u"NT0";
        part->InsertIsland(mark);
        stored.reset(new StoredPart(nullptr, part, 0, 0, 0, remaining, remaining, 0));
    }
};

} // namespace

TEST(PartPositionTest, OneIslandPositionPerCutIsland)
{
    nesttest::Database db;
    PlateStock stock;
    PartPosition position(stock.stored.get(), Point2D(0, 0), 0);
    EXPECT_EQ(1, position.Copies);
    EXPECT_EQ(1, position.Extra);
    EXPECT_EQ(-1, position.ItemIndex);
    ASSERT_EQ(2, position.IslandPositions.Count());
    EXPECT_EQ(0, position.IslandPositions.Items()[0]->IslandIndex);
    EXPECT_EQ(1, position.IslandPositions.Items()[1]->IslandIndex);
    // A position on its own has no link ids; they are handed out when a group adds it.
    EXPECT_EQ(-1, position.IslandPositions.Items()[0]->Link.Id);
}

TEST(PartPositionTest, StockFollowsTheMultiTorchSetting)
{
    nesttest::Database db;
    PlateStock stock;
    PartPosition position(stock.stored.get(), Point2D(0, 0), 0);
    position.Copies = 4;
    ASSERT_EQ(1, position.ReserveStock());
    // Without multi-torch the four copies are booked as one part: 10 - 1 = 9.
    EXPECT_EQ(9, stock.stored->GetRemaining());
    // With NoStock set, the return reports success but leaves the count at 9. The flag is cleared
    // again so the next return really gives the part back.
    position.NoStock = 1;
    EXPECT_EQ(1, position.ReturnStock());
    EXPECT_EQ(9, stock.stored->GetRemaining());
    position.NoStock = 0;
    EXPECT_EQ(1, position.ReturnStock());
    EXPECT_EQ(10, stock.stored->GetRemaining());

    // In this mode each copy counts: 10 - 4 = 6 remain. Raising to 20 needs 16 more, so it is
    // refused and Copies stays 4. Lowering to 2 hands two back, giving 8.
    db.nesting.MultiTorch.Mode = 2;
    ASSERT_EQ(1, position.ReserveStock());
    EXPECT_EQ(6, stock.stored->GetRemaining());
    EXPECT_EQ(0, position.SetCopies(20, 10, 1, 1));
    EXPECT_EQ(4, position.Copies);
    EXPECT_EQ(1, position.SetCopies(2, 10, 1, 1));
    EXPECT_EQ(8, stock.stored->GetRemaining());
}

TEST(PartPositionTest, ExtentAreaAndCopies)
{
    nesttest::Database db;
    PlateStock stock;
    PartPosition position(stock.stored.get(), Point2D(200, 300), 0);
    const Box2D single = position.GetExtent(false);
    EXPECT_NEAR(100, single.Width(), 1e-9);
    EXPECT_NEAR(50, single.Height(), 1e-9);
    position.Copies = 3;
    position.CopySpacing = 100;
    const Box2D all = position.GetExtent(true);
    // CopySpacing is the step from one copy to the next, not the gap between them: 50 + 2 * 100 =
    // 250. The copies are stacked along Y.
    EXPECT_NEAR(250, all.Height(), 1e-9);
    const double area = position.GetArea(false);
    EXPECT_GT(area, 0);
    EXPECT_NEAR(3 * area, position.GetArea(true), 1e-9);
    // The margin is 10 on each side, 100 + 2 * 10 = 120; CopySpacing, still 100 here, plays no
    // part.
    EXPECT_NEAR(120, position.GetSize(false).Width(), 1e-9);   // plus twice the spacing
}

TEST(PartPositionTest, SamePlacementTolerances)
{
    nesttest::Database db;
    PlateStock stock;
    PartPosition a(stock.stored.get(), Point2D(0, 0), 10);
    const struct {
        double dx, angle;
        // Angles are compared with the 10 degrees of a: 4.9 apart still matches, 5.1 doesn't. An
        // offset of exactly 1 is still the same place.
        int32_t same;
    } cases[] = {{0, 14.9, 1}, {0, 15.1, 0}, {1, 10, 1}, {1.5, 10, 0}};
    for (const auto& c : cases) {
        PartPosition b(stock.stored.get(), Point2D(c.dx, 0), c.angle);
        EXPECT_EQ(c.same, a.SamePlacement(b)) << c.dx << " " << c.angle;
    }
    // Same geometry, place and angle, but another stored part object: the identity of the part
    // counts, not its shape.
    PlateStock other;
    PartPosition elsewhere(other.stored.get(), Point2D(0, 0), 10);
    EXPECT_EQ(0, a.SamePlacement(elsewhere));
}

TEST(PartPositionTest, ClonesKeepLinksAndMirroringTwiceRestores)
{
    nesttest::Database db;
    PlateStock stock;
    PartPosition position(stock.stored.get(), Point2D(40, 20), 30);
    position.ItemIndex = 2;
    position.IslandPositions.Items()[0]->Link.Id = 7;
    position.Texts.InsertAt(new MarkedText(0, new LineDef(0, 0, 1, 1, 0), 1), -1);
    position.ResetFlangeData();
    std::unique_ptr<PartPosition> copy(position.Clone());
    // A clone drops what belongs to the original's place in its owner, the item index, and also
    // its texts and flange data. Link ids are kept, so a cloned position still matches the cut
    // order steps.
    EXPECT_EQ(-1, copy->ItemIndex);
    EXPECT_EQ(0, copy->Texts.Count());
    EXPECT_EQ(nullptr, copy->FlangeData);
    EXPECT_EQ(7, copy->IslandPositions.Items()[0]->Link.Id);

    // Mirroring toggles the flag and changes position and angle together, so a second pass about
    // the same axis must undo all three.
    position.MirrorAbout(nullptr, 500);
    EXPECT_EQ(1, position.Mirrored);
    position.MirrorAbout(nullptr, 500);
    EXPECT_EQ(0, position.Mirrored);
    EXPECT_DOUBLE_EQ(40, position.Position.X());
    EXPECT_DOUBLE_EQ(30, position.Angle);
}

TEST(PartPositionTest, APositionSurvivesTheStream)
{
    nesttest::Database db;
    PlateStock stock;
    PartPosition position(stock.stored.get(), Point2D(40, 20), 90);
    position.Copies = 2;
    position.CopySpacing = 60;
    position.IslandPositions.Items()[1]->Link.Id = 5;
    position.Texts.InsertAt(new MarkedText(1, nullptr, 2), -1);
    position.ResetFlangeData();
    // The stock entry comes back with its item index 3 but a null part pointer, so a position that
    // was just read isn't yet connected to its stored part.
    position.Stock.GetDef(0)->ItemIndex = 3;
    std::unique_ptr<PartPosition> back = nesttest::RoundTrip<PartPosition>(position);
    ASSERT_NE(nullptr, back);
    EXPECT_DOUBLE_EQ(40, back->Position.X());
    EXPECT_DOUBLE_EQ(90, back->Angle);
    EXPECT_EQ(2, back->Copies);
    EXPECT_DOUBLE_EQ(60, back->CopySpacing);
    ASSERT_EQ(2, back->IslandPositions.Count());
    EXPECT_EQ(5, back->IslandPositions.Items()[1]->Link.Id);
    EXPECT_EQ(1, back->Texts.Count());
    EXPECT_NE(nullptr, back->FlangeData);
    ASSERT_EQ(1, back->Stock.GetCount());
    EXPECT_EQ(3, back->Stock.GetDef(0)->ItemIndex);
    EXPECT_EQ(nullptr, back->Stock.GetPart(0));
}

TEST(NestGroupTest, LinkIdsAreHandedOutInOrderAndFallBack)
{
    nesttest::Database db;
    PlateStock stock;
    NestGroup group;
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_EQ(1, group.AddPosition(stock.stored.get(), Point2D(i * 120.0, 0), 0, 1, 1, 0, 1));
    // Three positions with two cut islands each use ids 1 to 6, leaving 7 as the next. Island k of
    // position i gets 2 * i + k + 1, so the last island of the last position has 6.
    EXPECT_EQ(7, group.NextLinkId);
    EXPECT_EQ(6, group.CutOrder.GetCount());
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t k = 0; k < 2; ++k)
            EXPECT_EQ(2 * i + k + 1, group.Positions.Items()[i]->IslandPositions.Items()[k]->Link.Id);
    EXPECT_EQ(7, stock.stored->GetRemaining());

    // An excluded position can't be removed and the list stays as it was. The flag is reset
    // because the removals below reach this position too.
    group.Positions.Items()[1]->Excluded = 1;
    EXPECT_EQ(0, group.RemovePosition(1, 1));
    EXPECT_EQ(3, group.Positions.Count());
    group.Positions.Items()[1]->Excluded = 0;

    EXPECT_EQ(1, group.RemovePosition(2, 1));
    // Removing the last position frees ids 5 and 6, so the next id falls back to 5 and its two
    // steps leave the cut order.
    EXPECT_EQ(5, group.NextLinkId);
    EXPECT_EQ(4, group.CutOrder.GetCount());
    EXPECT_EQ(8, stock.stored->GetRemaining());
    // Index 0 is used twice because the list closes up after the first removal.
    group.RemovePosition(0, 1);
    group.RemovePosition(0, 1);
    EXPECT_EQ(1, group.NextLinkId);
    EXPECT_EQ(10, stock.stored->GetRemaining());

    // With no stock to reserve, adding fails and leaves the group without a new position.
    PlateStock none(0);
    EXPECT_EQ(0, group.AddPosition(none.stored.get(), Point2D(0, 0), 0, 1, 1, 0, 1));
    EXPECT_EQ(0, group.Positions.Count());
}

TEST(NestGroupTest, ClearingWithStockIsAllOrNothing)
{
    nesttest::Database db;
    PlateStock first, second;
    NestGroup group;
    group.AddPosition(first.stored.get(), Point2D(0, 0), 0, 1, 1, 0, 1);
    group.AddPosition(first.stored.get(), Point2D(200, 0), 0, 1, 1, 0, 1);
    group.AddPosition(second.stored.get(), Point2D(400, 0), 0, 0, 1, 0, 1);   // none reserved
    // The third position never took from its stock, so its part can't be given back and the whole
    // call fails. It stands last on purpose: returning parts one by one would already have raised
    // the first count from 8 to 10.
    EXPECT_EQ(0, group.Clear(1));
    EXPECT_EQ(3, group.Positions.Count());
    EXPECT_EQ(8, first.stored->GetRemaining());
    EXPECT_EQ(10, second.stored->GetRemaining());
}

TEST(NestGroupTest, AGroupSurvivesTheStreamAndCopiesKeepTheirLinks)
{
    nesttest::Database db;
    PlateStock stock;
    NestGroup group;
    group.AddPosition(stock.stored.get(), Point2D(0, 0), 0, 0, 1, 0, 1);
    group.AddPosition(stock.stored.get(), Point2D(150, 0), 90, 0, 1, 0, 1);
    group.Lines.InsertAt(new LineDef(0, 0, 10, 0, 0), -1);
    std::unique_ptr<NestGroup> back = nesttest::RoundTrip<NestGroup>(group);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->Positions.Count());
    EXPECT_EQ(1, back->Lines.Count());
    EXPECT_EQ(4, back->CutOrder.GetCount());
    EXPECT_EQ(group.NextLinkId, back->NextLinkId);
    EXPECT_DOUBLE_EQ(90, back->Positions.Items()[1]->Angle);

    NestGroup copy;
    // The copy takes over the ids instead of numbering afresh; otherwise its cut order steps would
    // no longer find their islands.
    copy.AssignFrom(group);
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t k = 0; k < 2; ++k)
            EXPECT_EQ(group.Positions.Items()[i]->IslandPositions.Items()[k]->Link.Id,
                      copy.Positions.Items()[i]->IslandPositions.Items()[k]->Link.Id);
    EXPECT_EQ(copy.CutOrder.GetPos(3)->FirstId(), group.CutOrder.GetPos(3)->FirstId());
}

TEST(NestGroupTest, NestsAreBuiltPlainOrInCutOrder)
{
    nesttest::Database db;
    PlateStock stock;
    NestGroup group;
    for (int32_t i = 0; i < 3; ++i)
        group.AddPosition(stock.stored.get(), Point2D(i * 150.0, 0), 0, 0, 1, 0, 1);
    std::unique_ptr<Nest> plain(group.BuildNest(1, nullptr, nullptr, false));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(3, plain->GetCount());
    DynArray<int32_t> selection;
    // The selection holds indexes into Positions. Index 2 was placed at 2 * 150 = 300, which the
    // left edge below confirms.
    selection.InsertAt(2, -1);
    std::unique_ptr<Nest> one(group.BuildNest(1, &selection, nullptr, false));
    ASSERT_EQ(1, one->GetCount());
    Box2D box;
    one->GetBounds(box, 751);
    EXPECT_NEAR(300, box.MinX(), 1e-9);

    // A cut order visiting position 0, then 1, then 0 again.
    EXPECT_EQ(1, group.NumberCutOrder());
    // The target index counts in the list before the move, so the second step of position 0 lands
    // ahead of the first step of position 2. The steps then visit positions 0, 1, 1, 0, 2, 2.
    group.CutOrder.MovePosition(1, 4);
    std::unique_ptr<Nest> ordered(group.BuildNestInCutOrder(1, nullptr, 0, 0));
    ASSERT_NE(nullptr, ordered);
    ASSERT_EQ(4, ordered->GetCount());      // 0, 1, 0, 2
    // Each run of steps on the same position becomes one part holding just the islands cut in that
    // run. Position 0 is split into two parts of one island each.
    const int32_t islands[4] = {1, 2, 1, 2};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(islands[i], ordered->PartAt(i)->Count()) << i;
    group.DetachIslands();
    EXPECT_EQ(0, group.HasAttachedIslands());
}

TEST(NestGroupTest, PositionsFollowTheCutOrder)
{
    nesttest::Database db;
    PlateStock stock;
    NestGroup group;
    for (int32_t i = 0; i < 3; ++i)
        group.AddPosition(stock.stored.get(), Point2D(i * 150.0, 0), 0, 0, 1, 0, 1);
    PartPosition* last = group.Positions.Items()[2];
    // Brings both steps of position 2 to the front. The second move takes index 5 because the
    // first one left that step in place.
    group.CutOrder.MovePosition(4, 0);
    group.CutOrder.MovePosition(5, 1);
    ASSERT_EQ(1, group.SortByCutOrder());
    EXPECT_EQ(last, group.Positions.Items()[0]);
    for (int32_t i = 0; i < group.CutOrder.GetCount(); ++i) {
        CutOrderPos* step = group.CutOrder.GetPos(i);
        // Sorting changes the indexes of the positions, so each step's PartIndex must be updated
        // with them; its link id has to be found in the position it now points at.
        EXPECT_NE(nullptr, group.Positions.Items()[step->PartIndex]->FindIslandPosition(step->FirstId()));
    }
}
