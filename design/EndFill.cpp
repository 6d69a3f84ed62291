// The end filler: a terminal, source or open end takes the end item of its
// button on its one line, the item's end of the line's profile meeting the
// line at the node; an open end or a source without a button stays open.
#include <memory>

#include "core/UiText.h"
#include "database/services/CacheItem.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeFillers.h"
#include "item/ItemStruct.h"

int32_t FillEndNode(DesignInterface& di, DesignObj* object, LineNode* node,
                    const SystemDef* systemDef)
{
    if (!node || NodeConnectionCount(node) != 1)
        return -1;
    const LineSection* line = NodeConnectionLine(node, 0);
    NodeExpansion& expansion = node->Expansion;
    double w, d, r;
    int32_t shape;
    LineFillSize(line, w, d, r, shape);
    const Point3D facing = NodeConnectionDirection(node, 0);
    const bool isInlet = node->GetInletCount() > 0;

    for (int32_t i = 0; systemDef && i < di.buttonNames.Count(); ++i) {
        const ButtonName* name = di.buttonNames.Items()[i];
        if (!name || name->IsEmpty())
            continue;
        DynPtrArray<CacheItem> entries(false);
        name->CollectEntries(entries, 0, -1);
        for (int32_t k = 0; k < entries.Count(); ++k) {
            std::unique_ptr<ItemStruct> item(di.CreateNodeItem(entries.Items()[k], systemDef, node));
            if (!item)
                continue;
            // The end of the line's profile, else the main finish end.
            int32_t start = 0, finish = 1, end = -1;
            item->GetMainEnds(start, finish);
            for (int32_t e = 0; e < item->GetEndCount() && end < 0; ++e)
                if (item->GetEndShape(e) == shape)
                    end = e;
            if (end < 0)
                end = finish;
            if (!SizeEndToLine(item.get(), end, line) || !RebuildItem(item.get()))
                continue;
            const Point3D up = std::fabs(facing.z) < 0.9 ? Point3D(0, 0, 1) : AcrossOf(facing);
            PlaceEndAt(item.get(), end, node->GetPosition(), facing, up);
            if (!EndMeetsConnection(item.get(), end, node, 0))
                continue;
            ItemStruct* placed = item.release();
            expansion.AddItem(0, placed);
            if (isInlet) {
                expansion.SetInletItem(0, 0, placed, end);
                if (node->InletPoints.Count() == 0)
                    node->InletPoints.InsertAt(placed->GetEndPoint(end), -1);
            } else {
                expansion.SetOutletItem(0, 0, placed, end);
                if (node->OutletPoints.Count() == 0)
                    node->OutletPoints.InsertAt(placed->GetEndPoint(end), -1);
            }
            return i;
        }
    }
    // An open end or source with nothing to place stays open.
    if (node->FittingType == FittingOpenEnd || node->FittingType == FittingSource) {
        if (di.buttonNames.Count() == 0)
            return 0;
    }
    expansion.Message.AppendFormat(u"\n%s", UiText(6371));
    return -1;
}
