// NodeJunction: the record of the sections that meet at a node, where each
// ends at the node and where its other end lies; for a complex node also
// its inner sections and the sections that connect the group to the
// network. Never stored: a node rebuilds it when needed.
#ifndef VOK_DESIGN_NODEJUNCTION_H
#define VOK_DESIGN_NODEJUNCTION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"

class ItemStruct;
class LineNode;
class LineSection;

class NodeJunction
{
public:
    explicit NodeJunction(LineNode* node);
    NodeJunction(LineNode* node, const DynPtrArray<LineSection>& innerSections,
                 const DynPtrArray<LineSection>& connectingSections);
    NodeJunction(const NodeJunction&) = delete;
    NodeJunction& operator=(const NodeJunction&) = delete;
    ~NodeJunction();

    void BuildFromNode();
    void BuildFromSections(int32_t firstIsIncoming);
    void ClearPoints();

    int32_t IsFor(const LineNode* node) const { return Node == node ? 1 : 0; }
    LineSection* GetIncoming(int32_t i) const;
    LineSection* GetOutgoing(int32_t i) const;
    Point3D GetIncomingNearPoint(int32_t i) const;
    Point3D GetOutgoingNearPoint(int32_t i) const;
    Point3D GetIncomingDirection(int32_t i) const;
    Point3D GetOutgoingDirection(int32_t i) const;

    int32_t LinesMeet() const;
    void MakeLinesMeet();
    void SnapNode(LineNode* node, int32_t adjustPoints);

    int32_t AttachItemToIncoming(int32_t i, ItemStruct* item, int32_t end);
    int32_t AttachItemToOutgoing(int32_t i, ItemStruct* item, int32_t end);
    void CollectNodes(DynPtrArray<LineNode>& interiorNodes, DynPtrArray<LineNode>& attachNodes);
    int32_t PlaceItem(LineNode* complexNode, int32_t inIndex, int32_t outIndex, ItemStruct* item,
                      int32_t inEnd, int32_t outEnd);

    // Offset and complex-node kinds (NodeJunctionClassify.cpp).
    int32_t ClassifyOffset(LineNode* node);
    int32_t ClassifyComplexNode();

    LineNode* Node;
    DynArray<Point3D> NearPoints;
    DynArray<Point3D> FarPoints;
    int32_t InCount = 0;
    int32_t OutCount = 0;
    DynPtrArray<LineSection> InnerSections{false};
    DynPtrArray<LineSection> Sections{false};

private:
    Point3D PointAt(const DynArray<Point3D>& list, int32_t i) const;
};

// Closest points of two lines, each through a point along a direction; false
// when they are parallel (p and q then untouched).
bool DesignClosestPoints(const Point3D& a, const Point3D& da, const Point3D& b,
                         const Point3D& db, Point3D& p, Point3D& q);

#endif
