// Junction boxes of the design fill: where several runs meet at a node
// marked for a box, a connector box from the template whose ends are
// fitted to the items the runs brought to the node.
#include "design/DesignInterface.h"

#include <memory>
#include <new>

#include "database/services/CacheItem.h"
#include "database/services/SystemDef.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/rectboxes/ConnectorBox.h"

namespace {

// The order counts: CollectBoxCandidates asks the template for these patterns in turn, so items of
// 1101 stand before those of 2101 in the candidate list.
const int32_t kBoxPatternNumbers[] = {1101, 2101};

// A copy of a candidate of n ends with its model built and a transform
// to move by; null when the candidate is no connector box of n ends.
ItemStruct* JunctionBoxCopy(const ItemStruct* candidate, int32_t n, ConnectorBox*& pattern)
{
    // Cleared first, so that an early return leaves the caller with null and not with the pattern
    // of the previous candidate.
    pattern = nullptr;
    if (!candidate || candidate->GetEndCount() != n)
        return nullptr;
    // The candidate serves every marked node, so each node gets its own copy to fit and move.
    ItemStruct* box = ItemStruct::Clone(candidate, true, true);
    pattern = box ? dynamic_cast<ConnectorBox*>(box->pattern) : nullptr;
    // A matching end count is not enough, since another pattern may have n ends too. The copy is
    // freed here because nobody else holds it yet.
    if (!pattern) {
        delete box;
        return nullptr;
    }
    box->pattern->MakeModel3D();
    Matrix3D transform;
    if (!box->GetTransform(transform)) {
        transform.SetIdentity();
        box->SetTransform(transform);
    }
    return box;
}

// Builds the box again and puts its end 0 at p0.
void JunctionBoxPlace(ItemStruct* box, const Point3D& p0)
{
    // The ends may have been refitted since the model was built, so it is rebuilt before end 0 is
    // read; a stale end would put the box in the wrong place.
    box->pattern->MakeModel3D();
    Matrix3D transform;
    if (!box->GetTransform(transform))
        transform.SetIdentity();
    // The shift is the gap between the wanted and the present end 0: with p0 at (10,5,0) and the
    // end at (2,0,0) it is (8,5,0).
    transform.MoveOrigin(p0.Minus(box->GetEndPoint(0)));
    box->SetTransform(transform);
}

} // namespace

int32_t DesignInterface::CollectBoxCandidates(const SystemDef* systemDef,
                                              DynPtrArray<ItemStruct>& list)
{
    if (!systemDef)
        return 0;
    for (int32_t number : kBoxPatternNumbers) {
        DynPtrArray<CacheItem> entries(false);
        systemDef->CollectItemsByPattern(number, entries);
        for (int32_t i = 0; i < entries.Count(); ++i) {
            ItemStruct* item = CreateNodeItem(entries.Items()[i], systemDef, nullptr);
            if (!item)
                continue;
            // Both placing methods ask for at least two ends, so such an item could not match a
            // node.
            if (item->GetEndCount() < 2) {
                delete item;
                continue;
            }
            list.InsertAt(item, -1);
        }
    }
    return list.Count();
}

void DesignInterface::PlaceBoxAtNode(LineNode* node,
                                     const DynPtrArray<ItemStruct>& candidates)
{
    const int32_t n = node ? node->GetSectionCount() : 0;
    if (n < 2)
        return;
    // One entry per section, inlets first, with null and -1 where a section holds no item; entry i
    // therefore belongs to end i of the box.
    DynPtrArray<ItemStruct> connected(false);
    DynArray<int32_t> connectedEnds;
    node->GetConnectedItems(connected, connectedEnds);
    for (int32_t c = 0; c < candidates.Count(); ++c) {
        ConnectorBox* pattern = nullptr;
        std::unique_ptr<ItemStruct> box(JunctionBoxCopy(candidates.Items()[c], n, pattern));
        if (!box)
            continue;
        ItemStruct* first = connected.Count() > 0 ? connected.Items()[0] : nullptr;
        // The first section's item end is the origin that the other ends are fitted against.
        // Without such an item the node's own position stands in.
        const Point3D p0 = first ? first->GetEndPoint(connectedEnds.At(0)) : node->GetPosition();
        for (int32_t i = 0; i < connected.Count(); ++i)
            pattern->SetEndFromItem(i, connected.Items()[i], connectedEnds.At(i), p0);
        JunctionBoxPlace(box.get(), p0);
        // From here the node's expansion holds the box, so the smart pointer must let go before
        // the ends are connected.
        ItemStruct* placed = box.release();
        for (int32_t k = 0; k < n; ++k)
            node->ConnectSectionItem(node->GetSectionAt(k), placed, k);
    }
}

void DesignInterface::PlaceBoxAtNodeLines(LineNode* node, DesignObj* object,
                                          const DynPtrArray<ItemStruct>& candidates)
{
    const int32_t n = node ? node->ConnectingSectionNumbers.Count() : 0;
    if (n <= 1 || !object)
        return;
    const DynPtrArray<LineSection>& lines = object->sections;
    // The node's numbers are indexes into the object's sections. An index outside that list gives
    // null, and box end j is then passed over: with 10 sections, number 12 is skipped.
    auto lineAt = [&lines, node](int32_t j) -> LineSection* {
        const int32_t index = node->ConnectingSectionNumbers.At(j);
        return index >= 0 && index < lines.Count() ? lines.Items()[index] : nullptr;
    };
    for (int32_t c = 0; c < candidates.Count(); ++c) {
        ConnectorBox* pattern = nullptr;
        std::unique_ptr<ItemStruct> box(JunctionBoxCopy(candidates.Items()[c], n, pattern));
        if (!box)
            continue;
        Point3D p0 = node->GetPosition();
        for (int32_t j = 0; j < n; ++j) {
            LineSection* line = lineAt(j);
            if (!line)
                continue;
            // The first listed section is taken at its end node and the others at their start
            // node, so the list must begin with the section that runs into the box.
            const LineNode* at = j == 0 ? line->EndNode : line->StartNode;
            const Point3D reference = at ? at->GetPosition() : node->GetPosition();
            int32_t bestEnd = -1;
            ItemStruct* best = line->Expansion.FindNearestItemEnd(reference, bestEnd);
            if (!best)
                continue;
            // Has to happen in the first pass, because the later ends are fitted relative to p0.
            if (j == 0)
                p0 = best->GetEndPoint(bestEnd);
            pattern->SetEndFromItem(j, best, bestEnd, p0);
        }
        JunctionBoxPlace(box.get(), p0);
        ItemStruct* placed = box.release();
        for (int32_t j = 0; j < n; ++j)
            if (LineSection* line = lineAt(j))
                node->ConnectSectionItem(line, placed, j);
    }
}

void DesignInterface::PlaceJunctionBoxes(DesignObj* object, const SystemDef* systemDef)
{
    if (!object || !systemDef)
        return;
    DynPtrArray<LineNode> nodes(false);
    if (object->CollectJunctionNodes(nodes) == 0)
        return;
    // This list owns its items and frees them on return; the placed boxes are clones and outlive
    // it.
    DynPtrArray<ItemStruct> candidates(true);
    if (CollectBoxCandidates(systemDef, candidates) == 0)
        return;
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        if (!node)
            continue;
        // A node without connecting numbers is served by its directly attached sections, any other
        // by the numbered sections of the object.
        if (node->ConnectingSectionNumbers.Count() < 1)
            PlaceBoxAtNode(node, candidates);
        else
            PlaceBoxAtNodeLines(node, object, candidates);
    }
}
