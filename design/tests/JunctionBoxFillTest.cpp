// Junction boxes of the design fill: a node where several runs meet, marked
// for a box, takes a connector box from the template whose ends sit on the
// runs' items.
#include <string>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/tests/FillTestSupport.h"
#include "item/ItemStruct.h"
#include "patterns/rectboxes/ConnectorBox.h"
#include "testing/VokTest.h"

namespace {

// A template button holding one connector box entry per end count given.
void AddBoxButton(FillService& service, std::initializer_list<int32_t> endCounts)
{
    ScriptCmds* button = service.AddButton(u"JBOX", 0, 0, 0);
    for (int32_t ends : endCounts) {
        BenchItem made(1101);
        ConnectorBox* box = dynamic_cast<ConnectorBox*>(made.GetPattern());
        ASSERT_NE(nullptr, box);
        for (int32_t k = 0; k < ends; ++k)
            ASSERT_TRUE(box->AddEnd(ConnectorBox::ShapeRect));
        made.GetItem()->RebuildEnds();
        ASSERT_NE(nullptr, made.Build3D());
        std::u16string name = u"box";
        name += char16_t(u'A' + service.files++);
        name += u".ITM";
        const std::u16string path = service.folder.Path(name.c_str());
        ASSERT_TRUE(made.GetItem()->SaveFile(path.c_str(), 0xFFFFFFFFu));
        CacheItem* entry = new CacheItem();
        entry->path = path.c_str();
        entry->name = name.c_str();
        entry->patternNumber = 1101;
        button->items.InsertAt(entry, -1);
    }
}

int32_t BoxesIn(const NodeExpansion& e)
{
    int32_t n = 0;
    for (int32_t i = 0; i < e.ItemCount(); ++i)
        if (e.GetItem(i) && dynamic_cast<ConnectorBox*>(e.GetItem(i)->pattern))
            ++n;
    return n;
}

} // namespace

// The first tee of the supply main, marked for a box: one box of three ends
// per three-ended entry, its ends on the ends of the runs' items nearest the
// node, end 0 on the first section's; a two-ended entry places nothing.
TEST(JunctionBoxFill, BoxesAtAMarkedThreeWayNode)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int32_t> entries;
        int32_t boxes;
    };
    const Case cases[] = {{"one three-ended entry", {3}, 1},
                          {"two entries of three ends", {3, 3}, 2},
                          {"no entry of the node's end count", {2, 4}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuctworkService supply;
        AddBoxButton(supply, c.entries);
        FillJob fill(MakeSupplyMain(supply.service->id));
        DesignObj& design = *fill.design;
        fill.di.FillDesignObject(&design);
        LineNode* node = design.nodes.Items()[1];
        ASSERT_EQ(3, node->GetSectionCount());
        const int32_t before = node->Expansion.ItemCount();

        // Unmarked: nothing is placed.
        fill.di.PlaceJunctionBoxes(&design, supply.systemDef);
        EXPECT_EQ(0, BoxesIn(node->Expansion));

        node->Expansion.AddFlags(0x40);
        DynPtrArray<ItemStruct> connected(false);
        DynArray<int32_t> ends;
        ASSERT_EQ(3, node->GetConnectedItems(connected, ends));
        fill.di.PlaceJunctionBoxes(&design, supply.systemDef);
        ASSERT_EQ(c.boxes, BoxesIn(node->Expansion));
        EXPECT_EQ(before + c.boxes, node->Expansion.ItemCount());
        for (int32_t i = 0; i < node->Expansion.ItemCount(); ++i) {
            ItemStruct* box = node->Expansion.GetItem(i);
            if (!box || !dynamic_cast<ConnectorBox*>(box->pattern))
                continue;
            ASSERT_EQ(3, box->GetEndCount());
            for (int32_t k = 0; k < 3; ++k) {
                ASSERT_NE(nullptr, connected.Items()[k]) << k;
                const Point3D runEnd = connected.Items()[k]->GetEndPoint(ends.At(k));
                EXPECT_TRUE(box->GetEndPoint(k).IsNear(runEnd, 0.01)) << k;
                // Each box end faces the run's item it meets.
                const Point3D facing = ItemEndFacing(box, k);
                const Point3D other = ItemEndFacing(connected.Items()[k], ends.At(k));
                EXPECT_NEAR(-1.0, facing.Dot(other), 1e-6) << k;
            }
        }
        if (c.boxes > 0) {
            // The node's connections are the last box's ends.
            int64_t id = 0;
            int32_t end = -1;
            ItemStruct* inletItem = nullptr;
            node->Expansion.GetInletItem(0, id, end, inletItem);
            ASSERT_NE(nullptr, inletItem);
            EXPECT_NE(nullptr, dynamic_cast<ConnectorBox*>(inletItem->pattern));
            EXPECT_EQ(0, end);
            EXPECT_TRUE(node->InletPoints.At(0).IsNear(inletItem->GetEndPoint(0), 1e-9));
        }
    }
}
