/*
 * Checks that two neighbouring parts get one cut along their facing edges instead of two.
 * NestedSheet builds a small nest by hand, and StreamlineNest derives a second nest from it, with
 * islands of its own in derivedIslands. CurrentNestGroup answers the derived nest while there is
 * one and the original otherwise. The original must stay untouched, because a later StreamlineNest
 * starts from it again. The distances used for merging and the storing of a single cut order step
 * are checked on their own.
 */
#include <memory>

#include "testing/VokTest.h"

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

using flattest::Rectangle;

// A flat sheet with two 50 x 30 parts nested one part spacing (10) apart,
// each with a 3 x 3 hole, in a cut order that runs part by part.
struct NestedSheet {
    SheetArchive sheet;
    Part built;             // the placed islands the cut order refers to
    MachineInfo machine;

    // With secondItem 0 both positions are copies of one item; with 1 they are different parts.
    explicit NestedSheet(int32_t secondItem)
    {
        sheet.sheetPart = new Part();
        sheet.sheetPart->InsertIsland(Rectangle(Island::Outer, 0, 0, 300, 200));
        // The first part spans x 20 to 70 and the second starts at 80, which leaves the spacing of
        // 10 between them.
        const double left[2] = {20, 80};
        for (int32_t p = 0; p < 2; ++p) {
            PartPosition* position = new PartPosition(nullptr, Point2D(left[p], 20), 0);
            position->ItemIndex = p == 0 ? 0 : secondItem;
            position->StoredPartIndex = 0;
            // The hole comes before the outline, so the cut order built below cuts each hole
            // before its part comes free.
            Island* islands[2] = {Rectangle(Island::Inner, left[p] + 20, 30, left[p] + 23, 33),
                                  Rectangle(Island::Outer, left[p], 20, left[p] + 50, 50)};
            for (int32_t k = 0; k < 2; ++k)
                position->IslandPositions.InsertAt(
                    new IslandPosition(sheet.nestGroup.NewLink(), k), -1);
            sheet.nestGroup.Positions.InsertAt(position, -1);
            // Taken after the insertion at the end, so it is the index of the position just added.
            const int32_t index = sheet.nestGroup.Positions.Count() - 1;
            for (int32_t k = 0; k < 2; ++k) {
                built.InsertIsland(islands[k]);
                // The step gets the same link as the island position, which is what ties a cut to
                // its placed island.
                sheet.nestGroup.CutOrder.AddPosition(position->IslandPositions.Items()[k]->Link,
                                                     islands[k]);
                // AddPosition appends, so the last step is the one for this island.
                CutOrderPos* step = sheet.nestGroup.CutOrder.Positions.Last();
                step->AttachedIsle = islands[k];
                step->PartIndex = index;
            }
        }
        // Switches the merging on; with 0 StreamlineNest derives nothing.
        sheet.nestGroup.CutOrder.Options.ExtraOption = 1;
    }

    // Counts cuts of one kind in the derived nest, not in the original. Each step needs an
    // attached island.
    int32_t Count(int32_t kind)
    {
        int32_t n = 0;
        CutOrderList& order = sheet.derivedNestGroup.CutOrder;
        for (int32_t i = 0; i < order.GetCount(); ++i)
            n += order.GetPos(i)->AttachedIsle->cutSide == kind;
        return n;
    }
};

} // namespace

TEST(SheetCommonLineTest, SharedEdgeIsCutOnceInTheDerivedNest)
{
    // Different parts (the outline names both) and two copies of one part.
    for (int32_t secondItem : {1, 0}) {
        NestedSheet nested(secondItem);
        SheetArchive& sheet = nested.sheet;
        ASSERT_EQ(1, sheet.StreamlineNest(&nested.machine, nullptr)) << secondItem;
        EXPECT_EQ(&sheet.derivedNestGroup, &sheet.CurrentNestGroup());
        // Both parts are still placed separately; just their cuts are merged.
        EXPECT_EQ(2, sheet.derivedNestGroup.Positions.Count());
        EXPECT_EQ(4, sheet.nestGroup.CutOrder.GetCount());     // the nest itself is kept

        // Both holes, one cut along the shared line, one outline round both.
        CutOrderList& order = sheet.derivedNestGroup.CutOrder;
        // The original order also has four steps, but as two holes and two outlines. Here one of
        // the outlines has given way to the shared cut, so the kinds are counted as well.
        ASSERT_EQ(4, order.GetCount());
        EXPECT_EQ(2, nested.Count(Island::Inner));
        EXPECT_EQ(1, nested.Count(Island::Central));
        EXPECT_EQ(1, nested.Count(Island::Outer));
        for (int32_t i = 0; i < order.GetCount(); ++i) {
            CutOrderPos* step = order.GetPos(i);
            // The second part had index 1 in the original nest; after merging its steps also
            // belong to index 0.
            EXPECT_EQ(0, step->PartIndex);
            EXPECT_EQ(sheet.derivedIslands->IslandAt(i), step->AttachedIsle);
            Island* island = step->AttachedIsle;
            Box2D bounds;
            // The cached box is dropped so that the bounds are measured from the island as it is
            // now.
            island->ClearBoxCache(1);
            island->GetBounds(bounds, 172);
            if (island->cutSide == Island::Central) {
                // The shared line lies halfway between the edges at 70 and 80, so x is 75. In y it
                // runs 5, half the spacing, past the parts on both sides: 20 - 5 = 15 and 50 + 5 =
                // 55.
                EXPECT_TRUE(flattest::SameBox(bounds, 75, 15, 75, 55));
            }
            if (island->cutSide == Island::Inner) {
                // A 3 x 3 hole still has a box area of 9, so holes are not widened as the outline
                // is.
                EXPECT_NEAR(9, bounds.Width() * bounds.Height(), 1e-9);
            }
        }
        // The holes are cut before the outline that frees them.
        EXPECT_EQ(Island::Outer, order.GetPos(3)->AttachedIsle->cutSide);
    }
}

TEST(SheetCommonLineTest, WithoutTheOptionTheDerivedNestIsEmptied)
{
    NestedSheet nested(1);
    SheetArchive& sheet = nested.sheet;
    // A derived nest has to exist first, otherwise the second call would have nothing to clear.
    ASSERT_EQ(1, sheet.StreamlineNest(&nested.machine, nullptr));
    sheet.nestGroup.CutOrder.Options.ExtraOption = 0;
    EXPECT_EQ(0, sheet.StreamlineNest(&nested.machine, nullptr));
    EXPECT_EQ(0, sheet.derivedNestGroup.Positions.Count());
    EXPECT_EQ(0, sheet.derivedNestGroup.CutOrder.GetCount());
    EXPECT_EQ(nullptr, sheet.derivedIslands);
    EXPECT_EQ(&sheet.nestGroup, &sheet.CurrentNestGroup());

    // Parts standing apart share nothing: no derived nest either.
    NestedSheet apart(1);
    // Steps 2 and 3 are the hole and outline of the second part. Moving them by 100 widens the gap
    // from 10 to 110. The part position itself stays put, so it is the attached islands that
    // decide.
    for (int32_t i = 2; i < 4; ++i)
        apart.sheet.nestGroup.CutOrder.GetPos(i)->AttachedIsle->Move(Point2D(100, 0));
    EXPECT_EQ(0, apart.sheet.StreamlineNest(&apart.machine, nullptr));
    EXPECT_EQ(0, apart.sheet.derivedNestGroup.CutOrder.GetCount());
}

TEST(SheetCommonLineTest, GapAndToleranceLeaveRoomForAPreKerfedCut)
{
    // Part spacing 10: gap 5, tolerance 2.5 unless half the cut width is less.
    struct Case { int32_t preKerfed; double width; double gap, tolerance; };
    // For a pre-kerfed machine the gap is 5 less half the width, and the tolerance is the smaller
    // of 2.5 and half the width. Width 2 gives 5 - 1 = 4 and 1; width 12 gives 5 - 6 = -1, raised
    // to 0, and 2.5.
    const Case cases[] = {
        {0, 2, 5, 2.5},     // post-kerfed: the tool is not asked
        {1, 0, 5, 2.5},     // no cutting width
        {1, 2, 4, 1},
        {1, 12, 0, 2.5},    // never below 0
    };
    for (const Case& c : cases) {
        MachineInfo machine;
        machine.preKerfed = c.preKerfed;
        // A width of 0 leaves the machine without a tool at all, so the fallback is tested without
        // one.
        if (c.width > 0)
            machine.AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", c.width);
        // Neither value can be a valid result, so an output that is not set shows up.
        double gap = -1, tolerance = -1;
        SheetArchive::CommonLineDistances(&machine, gap, tolerance);
        EXPECT_DOUBLE_EQ(c.gap, gap) << c.width;
        EXPECT_DOUBLE_EQ(c.tolerance, tolerance) << c.width;
    }
}

TEST(SheetCommonLineTest, CutOrderStepRoundTrip)
{
    nestrecords::RegisterStoredClasses();
    // The link given here becomes the first entry of Ids, so the 7 added next is the second.
    CutOrderPos step(NestLink(3), nullptr);
    step.Ids.InsertAt(NestLink(7), -1);
    // The pierce belongs to the second link, so a reader that simply took the first one would be
    // caught.
    step.PierceLink = NestLink(7);
    step.piercepoint = Point2D(1.5, 2.5);
    step.autopiercepoint = Point2D(4, 5);
    step.PierceExplicit = 1;
    step.Incomplete = 1;
    step.OrderKey = 9;
    step.PartIndex = 2;
    step.Copies = 4;
    LeadsInfo leads;
    leads.SetLeadInLength(6);
    step.SetLeads(&leads);

    std::unique_ptr<CutOrderPos> read = nesttest::RoundTrip<CutOrderPos>(step);
    ASSERT_TRUE(read);
    ASSERT_EQ(2, read->Ids.Count());
    EXPECT_EQ(3, read->Ids.At(0).Id);
    EXPECT_EQ(7, read->Ids.At(1).Id);
    EXPECT_EQ(7, read->PierceLink.Id);
    EXPECT_DOUBLE_EQ(2.5, read->piercepoint.Y());
    EXPECT_DOUBLE_EQ(4, read->autopiercepoint.X());
    EXPECT_EQ(1, read->PierceExplicit);
    EXPECT_EQ(1, read->Incomplete);
    EXPECT_EQ(9, read->OrderKey);
    EXPECT_EQ(2, read->PartIndex);
    EXPECT_EQ(1, read->Copies);             // a work value, not stored
    ASSERT_TRUE(read->Leads);
    EXPECT_TRUE(read->Leads->Equals(leads));

    // An empty step comes back fresh, without leads.
    CutOrderPos empty;
    std::unique_ptr<CutOrderPos> fresh = nesttest::RoundTrip<CutOrderPos>(empty);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(0, fresh->Ids.Count());
    // In a fresh step -1 stands for no link and no part, since 0 is a valid part index.
    EXPECT_EQ(-1, fresh->PierceLink.Id);
    EXPECT_EQ(nullptr, fresh->Leads);
    EXPECT_EQ(-1, fresh->PartIndex);
}
