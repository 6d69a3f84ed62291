// The straights of a run: their measures along the run, the length moves
// between short straights, the merge up to the standard length, laying the
// run again, and the catalogue plan of a run's length.
#include <memory>
#include <vector>

#include "design/DesignInterface.h"
#include "design/LineNode.h"
#include "design/LineStraight.h"
#include "geometry/kernel/Matrix3D.h"
#include "design/NodeExpansion.h"
#include "design/StraightFiller.h"
#include "design/StraightRun.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "testing/VokTest.h"

namespace {

// Rectangular straights laid end to end along x from the origin, held in
// an expansion, each wrapped for a run of standard length 1200.
struct LaidRun
{
    // One bench item is cloned for each length. Dimension 2 is set before MakeModel3D so that the
    // model is built at the wanted length. Lengths {700, 500} put the two items at x 0 and 700,
    // and item i of the expansion belongs to straight i.
    explicit LaidRun(const std::vector<double>& lengths, double standard = 1200)
    {
        BenchItem made(1);
        double x = 0;
        for (double length : lengths) {
            ItemStruct* item = ItemStruct::Clone(made.GetItem(), false, true);
            item->pattern->SetInputDimValue(2, length);
            item->pattern->MakeModel3D();
            Matrix3D at;
            at.origin.Set(x, 0, 0);
            item->SetTransform(at);
            x += length;
            expansion.AddItem(0, item);
            straights.InsertAt(new LineStraight(item, &expansion, Point3D(1, 0, 0), Point3D(),
                                                standard, standard),
                               -1);
        }
    }
    // The items are deleted before the member arrays are destroyed, so nothing that runs when
    // straights goes may use its item pointer. Emptied slots give null, which delete accepts.
    ~LaidRun()
    {
        for (int32_t i = 0; i < expansion.ItemCount(); ++i)
            delete expansion.GetItem(i);
    }
    // Measures each item between its two ends and passes over empty slots, so a test can read the
    // lengths after Finalise without calling Compact first.
    std::vector<double> Lengths()
    {
        std::vector<double> out;
        for (int32_t i = 0; i < expansion.ItemCount(); ++i) {
            ItemStruct* item = expansion.GetItem(i);
            if (!item)
                continue;
            out.push_back(item->GetEndPoint(0).DistanceTo(item->GetEndPoint(1)));
        }
        return out;
    }

    NodeExpansion expansion;
    DynPtrArray<LineStraight> straights{true};
};

void ExpectLengths(const std::vector<double>& expected, const std::vector<double>& actual)
{
    // A failed ASSERT_EQ leaves this function only; the calling test goes on. It has to come
    // before the loop, which indexes both vectors by the expected size.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 0.01) << i;
}

} // namespace

TEST(LineStraight, MeasuresAlongTheRunAndKeepsToTheStandardLength)
{
    BenchDatabase bench;
    LaidRun run({700});
    LineStraight& s = *run.straights.Items()[0];
    EXPECT_NEAR(700, s.measuredLength, 1e-6);
    EXPECT_NEAR(0, s.position, 1e-6);
    // The limits are tried just inside and just outside the tolerance. A change of -700 leaves 0
    // and a change of +500 reaches 1200, so half a tolerance beyond either passes and two
    // tolerances do not.
    const double tol = DesignLengthTolerance();
    // Nearly 0 and nearly the standard length pass; beyond them not.
    EXPECT_EQ(1, s.CanChangeLength(-700 - tol / 2));
    EXPECT_EQ(0, s.CanChangeLength(-700 - 2 * tol));
    EXPECT_EQ(1, s.CanChangeLength(500 + tol / 2));
    EXPECT_EQ(0, s.CanChangeLength(500 + 2 * tol));

    // A straight facing against the run has its ends taken the other way.
    LineStraight back(s.item, &run.expansion, Point3D(-1, 0, 0), Point3D(700, 0, 0), 1200, 1200);
    // With the direction reversed and the origin at x 700, the end at 700 becomes the start, and
    // position is measured from that origin, hence 0.
    EXPECT_TRUE(back.startPoint.IsNear(Point3D(700, 0, 0), 1e-6));
    EXPECT_NEAR(0, back.position, 1e-6);
}

TEST(StraightRun, ShortPairsAreBalanced)
{
    BenchDatabase bench;
    {
        LaidRun run({700, 500});
        StraightRun optimiser(nullptr, run.straights);
        // 700 + 500 is exactly the standard 1200, so one straight takes the whole length and the
        // other is emptied. The expected value matches the number of straights left below the
        // standard length: none here, two in the next block.
        EXPECT_EQ(0, optimiser.BalancePairs(nullptr));
        optimiser.Finalise();
        ExpectLengths({1200}, run.Lengths());
    }
    {
        // A full straight carrying a branch between them, 300 clear of it on
        // each side, lets no length past.
        LaidRun run({700, 1200, 500});
        LineStraight* plain = run.straights.Items()[1];
        // The replacement borrows the item of the plain straight, so it is made before that
        // straight is deleted.
        NodeStraight* node = new NodeStraight(plain->item, &run.expansion, Point3D(1, 0, 0),
                                              Point3D(), 1200, 1200);
        // The straight spans x 700 to 1900. Edges at 1000 and 1600 therefore leave 300 on either
        // side.
        node->SetBranchEdges(Point3D(1000, 0, 0), Point3D(1600, 0, 0));
        EXPECT_NEAR(300, node->startClearance, 1e-6);
        EXPECT_NEAR(300, node->finishClearance, 1e-6);
        // RemoveAt with false hands the straight back without deleting it. The node then goes in
        // at the same index, which keeps the straights in order along the run.
        delete run.straights.RemoveAt(1, false);
        run.straights.InsertAt(node, 1);
        StraightRun optimiser(nullptr, run.straights);
        EXPECT_EQ(2, optimiser.BalancePairs(nullptr));
        optimiser.Finalise();
        ExpectLengths({700, 1200, 500}, run.Lengths());
        EXPECT_EQ(0, node->MoveBy(0));
    }
}

TEST(StraightRun, StraightsMergeUpToTheStandardLength)
{
    BenchDatabase bench;
    LaidRun run({400, 400, 400}, 1000);
    StraightRun optimiser(nullptr, run.straights);
    // Two pieces make 800. Adding the third would make 1200, above the standard 1000, so it stays
    // as it is and two straights remain.
    EXPECT_EQ(2, optimiser.MergeToStandard(nullptr));
    optimiser.Finalise();
    ExpectLengths({800, 400}, run.Lengths());
    // The run is laid again without a gap from its start.
    run.expansion.Compact();
    // Compact closes the emptied slot, so index 1 is now the second surviving piece, which has to
    // start where the 800 piece ends.
    ASSERT_EQ(2, run.expansion.ItemCount());
    ItemStruct* second = run.expansion.GetItem(1);
    EXPECT_TRUE(second->GetEndPoint(0).IsNear(Point3D(800, 0, 0), 0.01));
    // A straight carrying a branch opening is neither emptied nor grown.
    {
        LaidRun branched({300, 300, 300}, 1000);
        LineStraight* plain = branched.straights.Items()[1];
        NodeStraight* node = new NodeStraight(plain->item, &branched.expansion, Point3D(1, 0, 0),
                                              Point3D(), 1000, 1000);
        // The middle straight spans 300 to 600 and the opening 350 to 550. All three lengths
        // together make only 900 of the allowed 1000, so it is the opening that holds the merge
        // back.
        node->SetBranchEdges(Point3D(350, 0, 0), Point3D(550, 0, 0));
        delete branched.straights.RemoveAt(1, false);
        branched.straights.InsertAt(node, 1);
        StraightRun keep(nullptr, branched.straights);
        EXPECT_EQ(3, keep.MergeToStandard(nullptr));
        keep.Finalise();
        ExpectLengths({300, 300, 300}, branched.Lengths());
    }
    // Modes 2 and 3 change no length.
    LaidRun other({400, 400}, 1000);
    StraightRun untouched(nullptr, other.straights);
    // The two pieces would fit one length of 1000 if merged, so unchanged lengths show that these
    // modes do nothing.
    EXPECT_EQ(-1, untouched.Evaluate(2));
    untouched.Optimise(3);
    ExpectLengths({400, 400}, other.Lengths());
}

TEST(StraightRun, AnEmptiedJobItemGoesToTheInterface)
{
    BenchDatabase bench;
    struct Recording : DesignInterface
    {
        // Keeps only the number of ids handed over, which is enough to tell that one item was
        // reported.
        void DeleteJobItems(const DynArray<int64_t>& ids) override { deleted = ids.Count(); }
        int32_t deleted = 0;
    } di;
    LaidRun run({700, 500});
    // The pointer is kept because the item leaves the expansion during Optimise and could not be
    // reached through it afterwards.
    ItemStruct* held = run.expansion.GetItem(1);
    held->handle = 77;
    StraightRun optimiser(&di, run.straights);
    // No separate Finalise call follows here, unlike in the tests that call BalancePairs or
    // MergeToStandard directly.
    optimiser.Optimise(0);
    EXPECT_EQ(1, di.deleted);
    run.expansion.Compact();
    EXPECT_EQ(1, run.expansion.ItemCount());
    // The emptied item is no longer in the expansion, so the destructor of LaidRun does not reach
    // it and the test deletes it.
    delete held;
}

TEST(StraightFiller, TheRunIsCutIntoCataloguePieces)
{
    BenchDatabase bench;
    StraightFiller filler(nullptr, nullptr);
    // The sources in the cases below are indices into this list: 0 is the 1200 length and 1 the
    // 600 length.
    filler.catalogueLengths.InsertAt(1200.0, -1);
    filler.catalogueLengths.InsertAt(600.0, -1);
    struct Case
    {
        double length;
        std::vector<double> lengths;
        std::vector<int32_t> sources;
    };
    // Whole 1200 lengths are used first, then the rest is cut from the shortest length that covers
    // it. 2000 leaves 800, too long for 600 and so cut from 1200; 3700 leaves 100, cut from 600.
    // 2400 leaves no end piece, and 0.0001 is too short to plan.
    const Case cases[] = {
        {2000, {1200, 800}, {0, 0}},
        {500, {500}, {1}},
        {2400, {1200, 1200}, {0, 0}},
        {3700, {1200, 1200, 1200, 100}, {0, 0, 0, 1}},
        {0.0001, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The same filler serves all the cases, so each plan has to replace the one before it.
        filler.PlanLengths(c.length);
        ASSERT_EQ(int32_t(c.lengths.size()), filler.plannedLengths.Count());
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_NEAR(c.lengths[i], filler.plannedLengths.At(int32_t(i)), 1e-9);
            EXPECT_EQ(c.sources[i], filler.plannedSources.At(int32_t(i)));
        }
    }
    // The match has a tolerance: half a thousandth off still finds index 1, a whole unit off finds
    // nothing.
    EXPECT_EQ(1, filler.FindCatalogueLength(600.0005));
    EXPECT_EQ(-1, filler.FindCatalogueLength(601));

    // A catalogue length of nothing is passed over, and the plan ends.
    StraightFiller empty(nullptr, nullptr);
    empty.catalogueLengths.InsertAt(0.0, -1);
    // A piece of length 0 would never shorten what remains, so the planning must stop without it.
    empty.PlanLengths(1000);
    EXPECT_EQ(0, empty.plannedLengths.Count());
    // The zero length stays at index 0, so 600 is source 1. 1000 is then planned as 600 and a cut
    // piece of 400.
    empty.catalogueLengths.InsertAt(600.0, -1);
    empty.PlanLengths(1000);
    ASSERT_EQ(2, empty.plannedLengths.Count());
    EXPECT_EQ(1, empty.plannedSources.At(0));
    EXPECT_NEAR(400, empty.plannedLengths.At(1), 1e-9);
}
