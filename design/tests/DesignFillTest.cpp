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
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "testing/VokTest.h"

namespace {

// The supply ductwork: straights, a bend, the tee's parts and a grille.
struct SupplyService : FillService
{
    SupplyService()
    {
        AddButton(u"RSTRAIGHT", 1, 1, 3, {{2, StraightLength}});
        AddButton(u"CSTRAIGHT", 40, 1, 4, {{1, StraightLength}});
        AddButton(u"RBEND", 3, 2, 3);
        ScriptCmds* tee = AddButton(u"TEE", 1, 0, 3);
        AddEntry(tee, 40, 0, 4);
        AddButton(u"GRILLE", 19, 0, 0);
        Map(u"Bend", u"RBEND");
        Map(u"RedILTee", u"TEE");
        Map(u"Terminal", u"GRILLE");
    }
};

std::string Where(const Point3D& p)
{
    char text[80];
    std::snprintf(text, sizeof(text), "(%.2f %.2f %.2f)", p.x, p.y, p.z);
    return text;
}

// The line's items lead from the start node's fitting to the end node's,
// each end meeting the next: points within the position tolerance, facings
// opposed.
void ExpectLineJoined(const LineSection* line, int32_t index)
{
    SCOPED_TRACE(index);
    const NodeExpansion& e = line->Expansion;
    ASSERT_GT(e.ItemCount(), 0);
    Point3D at = line->StartNode->GetPosition();
    Point3D facing;
    const int32_t out = line->StartNode->IndexOfOutlet(line);
    if (out >= 0 && out < line->StartNode->OutletPoints.Count() &&
        line->StartNode->Expansion.ItemCount() > 0) {
        int64_t id;
        int32_t end = -1;
        ItemStruct* item = nullptr;
        line->StartNode->Expansion.GetOutletItem(out, id, end, item);
        ASSERT_NE(nullptr, item);
        at = item->GetEndPoint(end);
        facing = ItemEndFacing(item, end);
    }
    for (int32_t i = 0; i < e.ItemCount(); ++i) {
        ItemStruct* s = e.GetItem(i);
        int32_t a = 0, b = 1;
        s->GetMainEnds(a, b);
        if (s->GetEndPoint(b).DistanceTo(at) < s->GetEndPoint(a).DistanceTo(at))
            std::swap(a, b);
        EXPECT_TRUE(s->GetEndPoint(a).IsNear(at, FillPositionTolerance))
            << i << " " << Where(s->GetEndPoint(a)) << " " << Where(at);
        if (facing.Length() > 0)
            EXPECT_LT(ItemEndFacing(s, a).Dot(facing), -1 + FillDirectionTolerance) << i;
        at = s->GetEndPoint(b);
        facing = ItemEndFacing(s, b);
    }
    LineNode* endNode = line->EndNode;
    const int32_t in = endNode->IndexOfInlet(line);
    if (endNode->Expansion.ItemCount() > 0) {
        int64_t id;
        int32_t end = -1;
        ItemStruct* item = nullptr;
        endNode->Expansion.GetInletItem(in, id, end, item);
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(item->GetEndPoint(end).IsNear(at, FillPositionTolerance))
            << Where(item->GetEndPoint(end)) << " " << Where(at);
        EXPECT_LT(ItemEndFacing(item, end).Dot(facing), -1 + FillDirectionTolerance);
    } else {
        EXPECT_TRUE(endNode->GetPosition().IsNear(at, FillPositionTolerance));
    }
}

struct Snapshot
{
    int32_t pattern;
    Point3D start;
    Point3D finish;
};

std::vector<Snapshot> JobItems(ManualNestJob& job)
{
    std::vector<Snapshot> out;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        ItemStruct* item = job.items.Items()[i];
        int32_t a = 0, b = 1;
        item->GetMainEnds(a, b);
        out.push_back({item->GetPatternNumber(), item->GetEndPoint(a), item->GetEndPoint(b)});
    }
    return out;
}

} // namespace

TEST(DesignFill, TheSupplyMainIsFilledEndToEnd)
{
    SupplyService supply;
    FillJob fill(MakeSupplyMain(supply.service->id));
    DesignObj& design = *fill.design;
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

    // Filling again gives the same items; removing the fill empties the job.
    const std::vector<Snapshot> once = JobItems(fill.job);
    fill.di.FillDesignObject(&design);
    const std::vector<Snapshot> twice = JobItems(fill.job);
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].pattern, twice[i].pattern) << i;
        EXPECT_TRUE(once[i].start.IsNear(twice[i].start, 1e-6)) << i;
        EXPECT_TRUE(once[i].finish.IsNear(twice[i].finish, 1e-6)) << i;
    }
    int64_t id = 0;
    fill.di.RemoveFillItems(design.GetId(id));
    EXPECT_EQ(0, fill.job.items.Count());
    for (int32_t i = 0; i < design.nodes.Count(); ++i)
        EXPECT_EQ(0, design.nodes.Items()[i]->Expansion.ItemCount());
}
