// LineStraight: one straight item of a straight run, measured along the run
// from an anchor, taking length and position changes as numbers and writing
// them back into the item in one step. NodeStraight: a straight that
// carries a branch opening of a node, which may slide only while the
// opening stays on it.
#ifndef VOK_DESIGN_LINESTRAIGHT_H
#define VOK_DESIGN_LINESTRAIGHT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class ItemStruct;
class NodeExpansion;

// A fixed-length in-line item: its length never changes.
bool IsFixedInlineItem(const ItemStruct* item);

class LineStraight
{
public:
    LineStraight(ItemStruct* item, NodeExpansion* expansion, const Point3D& direction,
                 const Point3D& anchor, double standardLength, double standardDimValue);
    virtual ~LineStraight() = default;
    LineStraight(const LineStraight&) = delete;
    LineStraight& operator=(const LineStraight&) = delete;

    virtual int32_t MoveBy(double d);
    virtual int32_t CanMove(double d) const { return 1; }
    virtual int32_t CanChangeLength(double d) const;
    virtual int32_t ChangeLength(double d, bool force);
    virtual void Refresh();
    virtual LineStraight* Clone() const;
    virtual int32_t IsNodeStraight() const { return 0; }
    // The branch opening's interval along dir from origin; 0 without one.
    virtual int32_t GetBranchInterval(const Point3D& origin, const Point3D& dir, double& low,
                                      double& high) const
    {
        return 0;
    }

    // Writes length and position into the item; an emptied item leaves its
    // expansion (kept for the caller when it is in the job).
    int32_t Apply();
    void MoveStartTo(const Point3D& p);
    Point3D GetStartPoint() const;
    Point3D GetFinishPoint() const;
    bool IsAtStandardLength() const;
    bool HoldsFixedItem() const { return item && IsFixedInlineItem(item); }

    int32_t deferDelete = 0;
    int32_t startEnd = 0;
    int32_t finishEnd = 1;
    Point3D direction;
    Point3D anchor;
    ItemStruct* item;
    NodeExpansion* expansion;
    double measuredLength = 0;
    double length = -1;
    Point3D startPoint;
    Point3D finishPoint;
    double measuredPosition = -1;
    double position = -1;
    double standardLength;
    double standardDimValue;
};

class NodeStraight : public LineStraight
{
public:
    NodeStraight(ItemStruct* item, NodeExpansion* expansion, const Point3D& direction,
                 const Point3D& anchor, double standardLength, double standardDimValue);

    int32_t MoveBy(double d) override;
    int32_t CanMove(double d) const override;
    int32_t CanChangeLength(double d) const override;
    int32_t ChangeLength(double d, bool force) override;
    void Refresh() override;
    LineStraight* Clone() const override;
    int32_t IsNodeStraight() const override { return 1; }
    int32_t GetBranchInterval(const Point3D& origin, const Point3D& dir, double& low,
                              double& high) const override;

    // The opening's edges on the straight, given by the node's filler.
    void SetBranchEdges(const Point3D& a, const Point3D& b);

    Point3D branchEdgeA;
    Point3D branchEdgeB;
    double startClearance = 0;
    double finishClearance = 0;
};

#endif
