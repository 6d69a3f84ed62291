/*
 * Exercises the cut order list through joining, splitting, moving and removing steps, then through
 * choosing a sheet piece, streaming and copying. Steps are reached by index but linked by id, and
 * indices shift with each change, so the tests read ids back to see where a step went. Most lists
 * start with id i + 1 at index i.
 */
#include "testing/VokTest.h"

#include <memory>

#include "geometry/flat/Part.h"
#include "manufacture/nesting/CutOrderLink.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/ToolWork.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

// A list of n single-island steps with ids 1 .. n.
void Fill(CutOrderList& list, int32_t n)
{
    for (int32_t i = 1; i <= n; ++i)
        list.AddPosition(NestLink(i), nullptr);
}

} // namespace

TEST(CutOrderListTest, OutOfRangeStepsShareOneEmptiedStep)
{
    CutOrderList list;
    Fill(list, 2);
    // Valid indices here are 0 and 1, so -1 and 2 are both out of range and give the same step.
    CutOrderPos* shared = list.GetPos(-1);
    EXPECT_EQ(shared, list.GetPos(2));
    // An id left in the shared step is gone at the next out-of-range call, so nothing written
    // there lasts.
    shared->Ids.InsertAt(NestLink(99), -1);
    EXPECT_EQ(0, list.GetPos(7)->Ids.Count());
    EXPECT_EQ(1, list.GetPos(1)->FirstId() == 2);
}

TEST(CutOrderListTest, JoiningKeepsThePierceOfTheLinksFirstEnd)
{
    for (bool firstInLater : {true, false}) {
        CutOrderList list;
        Fill(list, 6);
        // Each pierce point repeats its step's index, so the X value read later tells which step
        // it came from.
        list.GetPos(2)->autopiercepoint.Set(2, 2);
        list.GetPos(5)->autopiercepoint.Set(5, 5);
        const int32_t from = firstInLater ? 6 : 3;
        const int32_t to = firstInLater ? 3 : 6;
        list.AddLink(new ChainedPos(NestLink(from), NestLink(to)), nullptr);
        ASSERT_EQ(5, list.GetCount());
        // The joined step takes the later step's place whichever way the link runs. Ids 3 and 6
        // stood at indices 2 and 5, and with one step fewer the old index 5 becomes 4.
        CutOrderPos* joined = list.GetPos(4);
        EXPECT_TRUE(joined->HoldsId(3) && joined->HoldsId(6));
        EXPECT_EQ(1, joined->Links.Count());
        EXPECT_DOUBLE_EQ(firstInLater ? 5 : 2, joined->autopiercepoint.X());
    }
    CutOrderList list;
    Fill(list, 2);
    // A link from an id to itself is refused with 0 and stays with the caller, which is why it can
    // live on the stack here.
    ChainedPos same(NestLink(1), NestLink(1));
    EXPECT_EQ(0, list.AddLink(&same, nullptr));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(0, list.GetPos(0)->Links.Count());
}

TEST(CutOrderListTest, SplittingAChainAtItsMiddle)
{
    CutOrderList list;
    Fill(list, 4);
    list.AddLink(new ChainedPos(NestLink(1), NestLink(2)), nullptr);
    list.AddLink(new ChainedPos(NestLink(2), NestLink(3)), nullptr);
    ASSERT_EQ(2, list.GetCount());      // (1 2 3), 4
    // Id 2 is an end of both links, so splitting there dissolves the whole chain. The order
    // becomes 2, 3, 1, and step 4 is pushed from index 1 to index 3.
    EXPECT_EQ(2, list.SplitAtLink(2, -1, -1));
    ASSERT_EQ(4, list.GetCount());
    EXPECT_EQ(2, list.GetPos(0)->FirstId());
    EXPECT_EQ(3, list.GetPos(1)->FirstId());
    EXPECT_EQ(1, list.GetPos(2)->FirstId());
    EXPECT_EQ(4, list.GetPos(3)->FirstId());
    EXPECT_FALSE(list.HasLinks());

    // Removing a joined id splits it off, then drops its own step.
    list.AddLink(new BridgedPos(NestLink(1), NestLink(4)), nullptr);
    // The ids are joined by a bridge and not by a chain link, and SplitChain answers 0 for them.
    EXPECT_EQ(0, list.SplitChain(1, 4));
    EXPECT_EQ(1, list.RemoveNestLink(4));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(-1, list.IndexOfNest(4));
    EXPECT_GE(list.IndexOfNest(1), 0);
    // Removing an id that is no longer in the list returns 0.
    EXPECT_EQ(0, list.RemoveNestLink(4));
}

TEST(CutOrderListTest, MovingAStep)
{
    CutOrderList list;
    Fill(list, 4);
    EXPECT_EQ(0, list.MovePosition(9, 0));
    // The target index counts before the step is taken out, so moving index 0 before index 3 turns
    // 1 2 3 4 into 2 3 1 4 and the step ends at index 2.
    EXPECT_EQ(1, list.MovePosition(0, 3));      // before the step at 3
    const int32_t order[4] = {2, 3, 1, 4};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], list.GetPos(i)->FirstId());
    // A target of -1 moves the step to the end, so id 2 goes from index 0 to index 3.
    EXPECT_EQ(1, list.MovePosition(0, -1));
    EXPECT_EQ(2, list.GetPos(3)->FirstId());
}

TEST(CutOrderListTest, TheSheetPieceIsTheSmallerPiece)
{
    CutOrderList list;
    EXPECT_EQ(nullptr, list.GetSheetPiece());
    list.SheetPart = new Part();
    list.SheetPart->InsertIsland(nesttest::Box(Island::Outer, 0, 0, 100, 10));
    list.SheetPart->InsertIsland(nesttest::Box(Island::Outer, 0, 0, 100, 100));
    // The caller owns the returned part and must delete it. Without a split it holds both islands.
    std::unique_ptr<Part> whole(list.GetSheetPiece());
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(2, whole->Count());
    list.SheetSplit = 1;
    std::unique_ptr<Part> piece(list.GetSheetPiece());
    ASSERT_NE(nullptr, piece);
    ASSERT_EQ(1, piece->Count());
    Box2D box;
    piece->GetBounds(box, 2220);
    // The islands are 10 and 100 high, so a height of 10 shows that the smaller one was chosen.
    EXPECT_DOUBLE_EQ(10, box.Height());
}

TEST(CutOrderListTest, AListSurvivesTheStreamWhole)
{
    nesttest::Database db;
    CutOrderList list;
    Fill(list, 3);
    // Joining 1 and 3 leaves id 2 at index 0 and the joined step at index 1, which is where the
    // link is looked for after reading back.
    list.AddLink(new ChainedPos(NestLink(1), NestLink(3)), nullptr);
    list.GetPos(0)->OrderKey = 5;
    list.SheetCuts.InsertAt(new SheetCut(120, SheetCut::AlongY), -1);
    list.SheetPart = new Part();
    list.SheetPart->InsertIsland(nesttest::Box(Island::Outer, 0, 0, 10, 10));
    list.SheetSplit = 1;
    list.Work = new ToolWork(u"Plasma");
    list.Work->AddTool(u"CT1", 4, 250, 3);
    list.Extras.InsertAt(new UserQuery(u"K", u"P", 2, nullptr), -1);
    list.Options.MachineName = u"Plasma";
    list.UpdateBounds(list.Bounds);

    std::unique_ptr<CutOrderList> back = nesttest::RoundTrip<CutOrderList>(list);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2, back->GetCount());
    EXPECT_EQ(1, back->GetPos(1)->Links.Count());
    ASSERT_EQ(1, back->SheetCuts.Count());
    EXPECT_DOUBLE_EQ(120, back->SheetCuts.Items()[0]->offset);
    EXPECT_EQ(SheetCut::AlongY, back->SheetCuts.Items()[0]->direction);
    ASSERT_NE(nullptr, back->SheetPart);
    EXPECT_EQ(1, back->SheetPart->Count());
    EXPECT_EQ(1, back->SheetSplit);
    ASSERT_NE(nullptr, back->Work);
    EXPECT_EQ(1, back->Work->ToolCount());
    EXPECT_DOUBLE_EQ(250, back->Work->TotalDistance());
    ASSERT_EQ(1, back->Extras.Count());
    // The class id shows that the extra comes back as its own type.
    EXPECT_EQ(UserQuery::ClassIdValue, back->Extras.Items()[0]->ClassId());
    EXPECT_EQ(u"Plasma", std::u16string(back->Options.MachineName.CStr()));
    EXPECT_TRUE(back->Bounds.IsPoint());

    // A copy takes the steps, cuts, work and part, not the extras.
    CutOrderList copy;
    copy.Assign(list);
    EXPECT_EQ(2, copy.GetCount());
    // The copy has its own work object, so clearing the copy below leaves the original's in place.
    EXPECT_NE(list.Work, copy.Work);
    EXPECT_EQ(0, copy.Extras.Count());
    copy.Clear();
    EXPECT_EQ(0, copy.GetCount());
    EXPECT_EQ(nullptr, copy.Work);
}
