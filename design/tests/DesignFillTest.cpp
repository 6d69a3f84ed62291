// The fill of a sized design network into a job: every node takes the
// fitting its kind calls for, the fittings' ends meet the lines' straights,
// the straights are cut to the standard length, filling again gives the same
// items and removing the fill leaves the job as it was.
#include <cmath>
#include <cstdio>
#include <vector>

#include "database/services/ServiceType.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/FillGeometry.h"
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "testing/VokTest.h"


TEST(DesignFill, TheSupplyMainIsFilledEndToEnd)
{
    DuctworkService supply;
    FillJob fill(MakeSupplyMain(supply.service->id));
    DesignObj& design = *fill.design;
    // An item of the job's own, before any fill.
    BenchItem own(1);
    ItemStruct* mine = ItemStruct::Clone(own.GetItem(), false, true);
    fill.job.AddItem(mine, false, 1, nullptr);
    const int64_t mineId = int64_t(mine->handle);
    fill.di.FillDesignObject(&design);

    // The fitting each kind calls for: (kind, items, pattern of the first).
    struct Expected
    {
        int32_t kind, items, pattern;
    };
    const Expected expected[] = {{FittingOpenEnd, 0, 0},  {FittingRedILTee, 2, 1},
                                 {FittingBend, 1, 3},     {FittingRedILTee, 3, 1},
                                 {FittingTerminal, 1, 19}, {FittingTerminal, 1, 19},
                                 {FittingTerminal, 1, 19}};
    for (int32_t i = 0; i < design.nodes.Count(); ++i) {
        SCOPED_TRACE(i);
        const LineNode* node = design.nodes.Items()[i];
        const NodeExpansion& e = node->Expansion;
        EXPECT_EQ(expected[i].kind, node->FittingType);
        EXPECT_EQ(1, e.TestFlags(1));
        EXPECT_EQ(0, e.HasComplexFlags());
        std::string message;
        for (const char16_t* p = e.Message.CStr(); p && *p; ++p)
            message += char(*p);
        EXPECT_EQ("", message);
        ASSERT_EQ(expected[i].items, e.ItemCount());
        if (expected[i].items > 0) {
            EXPECT_EQ(expected[i].pattern, e.GetItem(0)->GetPatternNumber());
            EXPECT_NE(nullptr, fill.job.FindItemById(int64_t(e.GetItem(0)->handle), -1));
        }
    }

    for (int32_t i = 0; i < design.sections.Count(); ++i) {
        const LineSection* line = design.sections.Items()[i];
        ExpectLineJoined(line, i);
        // Full straights first, the rest on the last one.
        const NodeExpansion& e = line->Expansion;
        for (int32_t k = 0; k + 1 < e.ItemCount(); ++k) {
            ItemStruct* s = e.GetItem(k);
            int32_t a = 0, b = 1;
            s->GetMainEnds(a, b);
            EXPECT_NEAR(FillService::StraightLength, s->GetEndPoint(a).DistanceTo(s->GetEndPoint(b)),
                        0.01)
                << i << " " << k;
        }
    }
    // The first run: 6000 less half the tee's 455 body is 4 full straights and 972.5.
    const NodeExpansion& first = design.sections.Items()[0]->Expansion;
    ASSERT_EQ(5, first.ItemCount());
    ItemStruct* last = first.GetItem(4);
    int32_t a = 0, b = 1;
    last->GetMainEnds(a, b);
    EXPECT_NEAR(972.5, last->GetEndPoint(a).DistanceTo(last->GetEndPoint(b)), 0.01);

    // A node's items are named after its button name, with the first one's
    // id when there are several; every fill item takes the job's next number.
    const NodeExpansion& tee = design.nodes.Items()[1]->Expansion;
    VokText teeName;
    teeName.Format(u"RedILTee [%I64d]", tee.GetItemId(0));
    EXPECT_EQ(teeName, tee.GetItem(0)->description);
    EXPECT_EQ(teeName, tee.GetItem(1)->description);
    ItemStruct* bend = design.nodes.Items()[2]->Expansion.GetItem(0);
    EXPECT_EQ(VokText(u"Bend"), bend->description);
    EXPECT_EQ(bend->number + VokText(u" (Bend)"), bend->GetDisplayName());
    for (int32_t i = 1; i < fill.job.items.Count(); ++i) {
        VokText number;
        number.Format(u"%i", int(i));
        EXPECT_EQ(number, fill.job.items.Items()[i]->number) << i;
    }

    // Filling again gives the same items; removing the fill leaves the job's own.
    const std::vector<FillSnapshot> once = JobItems(fill.job);
    fill.di.FillDesignObject(&design);
    const std::vector<FillSnapshot> twice = JobItems(fill.job);
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].pattern, twice[i].pattern) << i;
        EXPECT_TRUE(once[i].start.IsNear(twice[i].start, 1e-6)) << i;
        EXPECT_TRUE(once[i].finish.IsNear(twice[i].finish, 1e-6)) << i;
    }
    int64_t id = 0;
    fill.di.RemoveFillItems(design.GetId(id));
    ASSERT_EQ(1, fill.job.items.Count());
    EXPECT_EQ(mine, fill.job.FindItemById(mineId, -1));
    for (int32_t i = 0; i < design.nodes.Count(); ++i)
        EXPECT_EQ(0, design.nodes.Items()[i]->Expansion.ItemCount());
}

TEST(DesignFill, AFillIntoAnotherJobAndAFillOfMissingItems)
{
    DuctworkService supply;
    FillJob fill(MakeSupplyMain(supply.service->id));
    DesignObj& design = *fill.design;
    ManualNestJob other;
    EXPECT_EQ(0, fill.di.FillDesignObjectInJob(&design, &other, nullptr));
    EXPECT_EQ(nullptr, fill.di.GetJobOverride());
    EXPECT_EQ(0, fill.di.batchFill);
    EXPECT_EQ(0, fill.job.items.Count());
    const int32_t made = other.items.Count();
    EXPECT_GT(made, 20);
    // Every item the expansions hold is in that job.
    DynArray<int64_t> ids;
    design.CollectExpansionItemIds(ids);
    EXPECT_EQ(made, ids.Count());
    for (int32_t i = 0; i < ids.Count(); ++i)
        EXPECT_NE(nullptr, other.FindItemById(ids.At(i), -1)) << i;

    // The design's own job misses them: it is filled there.
    EXPECT_EQ(1, fill.di.FillIfItemsMissing(&design));
    EXPECT_EQ(made, fill.job.items.Count());
    EXPECT_EQ(0, fill.di.FillIfItemsMissing(&design));
    EXPECT_EQ(made, fill.job.items.Count());
    // The items the first fill left in the other job are that job's now.
    EXPECT_EQ(made, other.items.Count());
}

TEST(DesignFill, ARunThroughATeeIsCutWithTheTeesRunStraight)
{
    DuctworkService supply;
    DesignObj* made = MakeSupplyMain(supply.service->id);
    // The first run to the tee's 455 body: four straights and 1170.
    made->nodes.Items()[0]->Position.x = 6000 - 227.5 - 4 * FillService::StraightLength - 1170;
    FillJob fill(made);
    fill.di.FillDesignObject(made);
    const NodeExpansion& first = made->sections.Items()[0]->Expansion;
    ASSERT_EQ(5, first.ItemCount());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(FillService::StraightLength, first.GetItem(i)->GetLength(), 0.01) << i;
    // The body gave the last straight its 30, keeping clear of the branch.
    LineNode* tee = made->nodes.Items()[1];
    ItemStruct* body = tee->Expansion.GetItem(0);
    EXPECT_NEAR(425, body->GetLength(), 0.01);
    EXPECT_NEAR(6000 - 227.5 + 30, tee->InletPoints.At(0).x, FillPositionTolerance);
    for (int32_t i = 0; i < made->sections.Count(); ++i)
        ExpectLineJoined(made->sections.Items()[i], i);
}
