/*
 * Checks how a cut order step keeps its ids and links together while it is copied, merged, taken
 * apart or written and read back. Chained builds steps whose ids are joined in a row, a step
 * operation runs on them, and Holds then compares the ids left in the source and the target. Links
 * are counted beside the ids, because moving ids must take along the links that join them. Later
 * tests cover the links by themselves, the copies a step looks up in its nest group, and an
 * explicit pierce point.
 */
#include "testing/VokTest.h"

#include <memory>

#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/nesting/CutOrderLink.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

// A step holding the ids with a chain between each neighbouring pair.
std::unique_ptr<CutOrderPos> Chained(std::initializer_list<int32_t> ids)
{
    std::unique_ptr<CutOrderPos> step(new CutOrderPos());
    int32_t previous = -1;
    for (int32_t id : ids) {
        step->Ids.InsertAt(NestLink(id), -1);
        // The first id has no predecessor, so {1, 2, 3} gives two chains, 1-2 and 2-3. Ids must be
        // positive, since an id of 0 or less would leave its successor without a chain.
        if (previous > 0)
            step->Links.InsertAt(new ChainedPos(NestLink(previous), NestLink(id)), -1);
        previous = id;
    }
    return step;
}

// Order does not matter. Comparing the count first makes an extra id fail, so distinct expected
// ids must match the step's ids exactly.
bool Holds(const CutOrderPos& step, std::initializer_list<int32_t> ids)
{
    if (step.Ids.Count() != int32_t(ids.size()))
        return false;
    for (int32_t id : ids)
        if (!step.HoldsId(id))
            return false;
    return true;
}

} // namespace

TEST(CutOrderPosTest, AssignCopiesContentButKeepsRankAndCopies)
{
    std::unique_ptr<CutOrderPos> source = Chained({1, 2});
    source->OrderKey = 4;
    source->PartIndex = 3;
    source->SetStartPoint(Point2D(5, 6), NestLink(2), true);
    LeadsInfo leads;
    leads.SetLeadInLength(3);
    source->SetLeads(&leads);
    CutOrderPos target;
    // These values differ from the source's, so the checks below can tell a kept field from a
    // copied one: OrderKey stays 9 and does not become 4.
    target.OrderKey = 9;
    target.Copies = 2;
    target.CopySpacing = 40;
    target.Assign(*source);
    EXPECT_TRUE(Holds(target, {1, 2}));
    ASSERT_EQ(1, target.Links.Count());
    // The addresses must differ: the target gets a chain of its own rather than a pointer to the
    // source's. The same goes for Leads below.
    EXPECT_NE(source->Links.Items()[0], target.Links.Items()[0]);
    EXPECT_EQ(3, target.PartIndex);
    EXPECT_EQ(2, target.PierceLink.Id);
    ASSERT_NE(nullptr, target.Leads);
    EXPECT_NE(source->Leads, target.Leads);
    EXPECT_EQ(9, target.OrderKey);
    EXPECT_EQ(2, target.Copies);
    EXPECT_EQ(40, target.CopySpacing);
}

TEST(CutOrderPosTest, MergeWithoutPierceStillTakesIncomplete)
{
    std::unique_ptr<CutOrderPos> from = Chained({1});
    from->Incomplete = 1;
    from->autopiercepoint.Set(1, 1);
    CutOrderPos target;
    target.autopiercepoint.Set(7, 7);
    // With false the target's own point stays at 7, yet id 1 moves over, the source is emptied and
    // the Incomplete value of 1 arrives.
    from->MergeInto(target, false);
    EXPECT_TRUE(Holds(target, {1}));
    EXPECT_EQ(0, from->Ids.Count());
    EXPECT_DOUBLE_EQ(7, target.autopiercepoint.X());
    EXPECT_EQ(1, target.Incomplete);
}

TEST(CutOrderPosTest, ComponentsMoveWithTheirLinks)
{
    std::unique_ptr<CutOrderPos> chain = Chained({1, 2, 3});
    CutOrderPos whole;
    // A null set puts no limit on the walk from id 1: chains 1-2 and 2-3 are followed, so three
    // ids and both links move.
    chain->MoveComponent(1, whole, nullptr);
    EXPECT_TRUE(Holds(whole, {1, 2, 3}));
    EXPECT_EQ(2, whole.Links.Count());
    EXPECT_EQ(0, chain->Ids.Count());

    std::unique_ptr<CutOrderPos> limited = Chained({1, 2, 3});
    DynArray<NestLink> set;
    set.InsertAt(NestLink(1), -1);
    set.InsertAt(NestLink(2), -1);
    CutOrderPos part;
    // The set stops the walk after id 2. Chain 1-2 moves, while chain 2-3 stays with id 3,
    // although its other end has left the step.
    limited->MoveComponent(1, part, &set);
    EXPECT_TRUE(Holds(part, {1, 2}));
    EXPECT_EQ(1, part.Links.Count());
    EXPECT_TRUE(Holds(*limited, {3}));
    EXPECT_EQ(1, limited->Links.Count());
}

TEST(CutOrderPosTest, SplitByIdsMakesOneStepPerComponent)
{
    std::unique_ptr<CutOrderPos> joined = Chained({1, 2});
    joined->Ids.InsertAt(NestLink(5), -1);      // not linked
    DynArray<NestLink> ids;
    for (int32_t id : {1, 2})
        ids.InsertAt(NestLink(id), -1);
    DynPtrArray<CutOrderPos> out(true);
    EXPECT_EQ(1, joined->SplitByIds(ids, out));
    ids.InsertAt(NestLink(5), -1);
    // The call appends to out and answers how many steps it added. One step is there from the
    // first call, so {1, 2} lands at index 1 and {5} at index 2.
    EXPECT_EQ(2, joined->SplitByIds(ids, out));
    EXPECT_TRUE(Holds(*out.Items()[2], {5}));
    EXPECT_TRUE(Holds(*joined, {1, 2, 5}));     // left as it was
}

TEST(CutOrderPosTest, FreshStepAndItsStoredForm)
{
    CutOrderPos empty;
    std::unique_ptr<CutOrderPos> back = nesttest::RoundTrip<CutOrderPos>(empty);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0, back->Ids.Count());
    EXPECT_EQ(0, back->Links.Count());
    // An id of -1 means no pierce link, and PartIndex uses -1 for no part in the same way.
    EXPECT_EQ(-1, back->PierceLink.Id);
    EXPECT_EQ(nullptr, back->Leads);
    EXPECT_EQ(-1, back->PartIndex);

    std::unique_ptr<CutOrderPos> linked = Chained({4, 6});
    // A second link of another class between the same ids, in the opposite direction. Reading must
    // restore each link's class and their order, not just their number.
    linked->Links.InsertAt(new BridgedPos(NestLink(6), NestLink(4)), -1);
    std::unique_ptr<CutOrderPos> read = nesttest::RoundTrip<CutOrderPos>(*linked);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(2, read->Links.Count());
    EXPECT_EQ(ChainedPos::ClassIdValue, read->Links.Items()[0]->ClassId());
    EXPECT_EQ(BridgedPos::ClassIdValue, read->Links.Items()[1]->ClassId());
}

TEST(CutOrderPosTest, ChainsAndBridgesKeepTheirPointsAndLeads)
{
    ChainedPos chain(NestLink(3), NestLink(8));
    chain.FromPoint.Set(4, 1);
    chain.ToPoint.Set(9, 2);
    chain.Leads.length = 3.5;
    chain.Leads.overcut = -1;
    std::unique_ptr<ChainedPos> back = nesttest::RoundTrip<ChainedPos>(chain);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1, back->LinkKind);
    EXPECT_EQ(3, back->From.Id);
    EXPECT_EQ(8, back->To.Id);
    EXPECT_DOUBLE_EQ(9, back->ToPoint.X());
    EXPECT_DOUBLE_EQ(3.5, back->Leads.length);
    EXPECT_DOUBLE_EQ(-1, back->Leads.overcut);

    // Link 5 is neither end of this chain, so the offset of 100 must not reach its points.
    chain.Move(NestLink(5), Point2D(100, 100));
    EXPECT_DOUBLE_EQ(4, chain.FromPoint.X());
    // Link 3 is the From end, so its point is mirrored about x = 10: 2 * 10 - 4 = 16.
    chain.Mirror(NestLink(3), 10);
    EXPECT_DOUBLE_EQ(16, chain.FromPoint.X());

    BridgedPos bridge(NestLink(1), NestLink(2));
    bridge.Leads.length = 7;
    std::unique_ptr<CutOrderLink> copy(bridge.Clone());
    // Clone answers a base class pointer. The cast shows that the copy is still a bridge and not a
    // bare link.
    BridgedPos* same = dynamic_cast<BridgedPos*>(copy.get());
    ASSERT_NE(nullptr, same);
    EXPECT_EQ(2, same->LinkKind);
    EXPECT_DOUBLE_EQ(7, same->Leads.length);
    // A plain link joins nothing.
    CutOrderLink plain(NestLink(1), NestLink(2), 0);
    EXPECT_EQ(0, plain.Apply(nullptr, nullptr, 0));
}

TEST(CutOrderPosTest, IncompleteAndCopiesQueries)
{
    CutOrderPos step;
    step.SetIncomplete(1);
    // The first value stays: given 2 after 1, the call answers 1 and leaves the field at 1.
    EXPECT_EQ(1, step.SetIncomplete(2));
    EXPECT_EQ(1, step.Incomplete);

    nesttest::Database db;
    NestGroup group;
    PartPosition* position = new PartPosition(nullptr, Point2D(0, 0), 0);
    position->Copies = 3;
    position->CopySpacing = 50;
    group.Positions.InsertAt(position, -1);
    step.PartIndex = 0;
    EXPECT_EQ(1, step.GetCopies(&group, true));     // no ids: one copy
    step.Ids.InsertAt(NestLink(1), -1);
    EXPECT_EQ(3, step.GetCopies(&group, true));
    EXPECT_DOUBLE_EQ(50, step.GetCopySpacing(&group, true));
    position->Copies = 5;
    // The position now says 5, but with false the step answers the 3 it took over in the calls
    // with true.
    EXPECT_EQ(3, step.GetCopies(&group, false));
}

TEST(CutOrderPosTest, AnExplicitPierceAtTheStartNeedsNoMove)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    Island* island = islands.Add(nesttest::Box(Island::Outer, 0, 0, 50, 30));
    CutOrderPos step(NestLink(1), island);
    step.AttachedIsle = island;
    step.SetStartPoint(Point2D(0, 0), NestLink(1), true);
    // The pierce was set explicitly at the box's corner (0, 0), so the call reports nothing to
    // move. The pierce link's id then reads 0, not the 1 it was given.
    EXPECT_EQ(0, step.UpdateIsland(nullptr, nullptr, 0, 0));
    EXPECT_EQ(0, step.PierceLink.Id);
}
