/*
 * Holds a straight's length and position along a run as plain numbers, so that changes can be
 * tried and summed before the item itself is touched. Refresh reads the item into these numbers,
 * the change methods alter only the numbers, and Apply writes them back. Direction and anchor
 * define the axis on which position is measured. The branch-carrying variant also tracks the free
 * length on either side of its opening and refuses changes that would use it up.
 */
#include "design/LineStraight.h"

#include <algorithm>
#include <cmath>

#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/NodeExpansion.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

bool StraightNearly(double a, double b)
{
    return std::fabs(a - b) < DesignLengthTolerance();
}

} // namespace

bool IsFixedInlineItem(const ItemStruct* item)
{
    if (!item)
        return false;
    switch (item->GetPatternNumber()) {
    case 522:
    case 1112:
    case 1113:
    case 1522:
    case 2522:
    case 3522:
    case 4522:
        return true;
    default:
        return false;
    }
}

// During this constructor the virtual call reaches the base Refresh, even for a NodeStraight,
// which is why that class calls Refresh again in its own constructor.
LineStraight::LineStraight(ItemStruct* i, NodeExpansion* e, const Point3D& dir,
                           const Point3D& a, double standard, double standardDim)
    : direction(dir), anchor(a), item(i), expansion(e), standardLength(standard),
      standardDimValue(standardDim)
{
    Refresh();
}

int32_t LineStraight::MoveBy(double d)
{
    position += d;
    return 1;
}

// The result must lie between 0 and standardLength, and either limit counts as reached within
// tolerance. With length 300 and a standard of 1000, -300 is accepted and empties the straight,
// while 750 gives 1050 and is refused.
int32_t LineStraight::CanChangeLength(double d) const
{
    if (!item || IsFixedInlineItem(item))
        return 0;
    const double n = length + d;
    if (StraightNearly(n, 0) || StraightNearly(n, standardLength))
        return 1;
    return n < 0 || n > standardLength ? 0 : 1;
}

int32_t LineStraight::ChangeLength(double d, bool force)
{
    if (!force && !CanChangeLength(d))
        return 0;
    length += d;
    return 1;
}

void LineStraight::Refresh()
{
    if (!item)
        return;
    item->GetMainEnds(startEnd, finishEnd);
    // Swaps the ends unless the finish end faces along direction, so that length grows from start
    // towards finish.
    const Point3D v = ItemEndFacing(item, finishEnd);
    if (!v.IsNear(direction, DesignLengthTolerance()))
        std::swap(startEnd, finishEnd);
    startPoint = item->GetEndPoint(startEnd);
    finishPoint = item->GetEndPoint(finishEnd);
    measuredLength = length = startPoint.DistanceTo(finishPoint);
    measuredPosition = position = startPoint.Minus(anchor).ComponentAlong(direction);
}

LineStraight* LineStraight::Clone() const
{
    // The copy shares the item and measures it afresh, so changes not yet applied are not carried
    // over. The caller owns the copy.
    LineStraight* copy =
        new LineStraight(item, expansion, direction, anchor, standardLength, standardDimValue);
    copy->deferDelete = deferDelete;
    return copy;
}

Point3D LineStraight::GetStartPoint() const
{
    return item ? item->GetEndPoint(startEnd) : Point3D();
}

Point3D LineStraight::GetFinishPoint() const
{
    return item ? item->GetEndPoint(finishEnd) : Point3D();
}

bool LineStraight::IsAtStandardLength() const
{
    return StraightNearly(measuredLength, standardLength) || StraightNearly(length, standardLength);
}

void LineStraight::MoveStartTo(const Point3D& p)
{
    // The shift is taken from the item's present start, not from position, so earlier moves must
    // already be applied. Only the part along direction counts.
    MoveBy(p.Minus(GetStartPoint()).ComponentAlong(direction));
    Apply();
}

int32_t LineStraight::Apply()
{
    if (!item)
        return 0;
    if (StraightNearly(length, 0)) {
        if (expansion)
            expansion->RemoveItem(item);
        // An item with a handle stays alive and is only marked for the caller to delete; one
        // without is deleted here.
        if (item->handle != 0) {
            deferDelete = 1;
        } else {
            delete item;
            item = nullptr;
            return 0;
        }
    }
    // Read before the rebuild, which may shift the start end.
    const Point3D p0 = item->GetEndPoint(startEnd);
    const Point3D p1 = p0.Plus(direction.Times(length));
    if (StraightNearly(length, standardLength) && item->pattern) {
        const int32_t dim = item->pattern->GetEndCode(0);
        if (dim >= 0) {
            item->pattern->SetInputDimValue(dim, standardDimValue < 0 ? 1000000 : standardDimValue);
            RebuildItem(item);
            // The rebuilt straight grows from its start end.
            MoveItem(item, p0.Minus(item->GetEndPoint(startEnd)));
        }
    } else if (length > DesignLengthTolerance()) {
        item->MoveEndTo(finishEnd, p1);
    }
    // Places the start absolutely: with position 250 it lands 250 from the anchor along direction.
    MoveItem(item, anchor.Plus(direction.Times(position)).Minus(item->GetEndPoint(startEnd)));
    return 0;
}

NodeStraight::NodeStraight(ItemStruct* i, NodeExpansion* e, const Point3D& dir, const Point3D& a,
                           double standard, double standardDim)
    : LineStraight(i, e, dir, a, standard, standardDim)
{
    branchEdgeA.SetZero();
    branchEdgeB.SetZero();
    startClearance = finishClearance = 0;
    Refresh();
}

void NodeStraight::SetBranchEdges(const Point3D& a, const Point3D& b)
{
    branchEdgeA = a;
    branchEdgeB = b;
    Refresh();
}

void NodeStraight::Refresh()
{
    LineStraight::Refresh();
    if (branchEdgeA.Length() == 0 && branchEdgeB.Length() == 0)
        return;
    const double a = branchEdgeA.Minus(startPoint).ComponentAlong(direction);
    const double b = branchEdgeB.Minus(startPoint).ComponentAlong(direction);
    startClearance = std::min(a, b);
    finishClearance = length - std::max(a, b);
}

// The opening stays put while the straight slides. With clearances of 200 at the start and 50 at
// the finish, -40 passes and leaves 240 and 10, but -50 is refused because some clearance must
// remain. A zero move also returns 0.
int32_t NodeStraight::CanMove(double d) const
{
    if (d < 0)
        return finishClearance > -d ? 1 : 0;
    if (d > 0)
        return startClearance > d ? 1 : 0;
    return 0;
}

int32_t NodeStraight::MoveBy(double d)
{
    if (!CanMove(d))
        return 0;
    startClearance -= d;
    finishClearance += d;
    position += d;
    return 1;
}

int32_t NodeStraight::CanChangeLength(double d) const
{
    if (!LineStraight::CanChangeLength(d))
        return 0;
    // A shorter straight must still carry the whole opening.
    return d < 0 && finishClearance + d < 0 ? 0 : 1;
}

int32_t NodeStraight::ChangeLength(double d, bool force)
{
    if (!force && !CanChangeLength(d))
        return 0;
    finishClearance += d;
    length += d;
    return 1;
}

LineStraight* NodeStraight::Clone() const
{
    NodeStraight* copy =
        new NodeStraight(item, expansion, direction, anchor, standardLength, standardDimValue);
    copy->branchEdgeA = branchEdgeA;
    copy->branchEdgeB = branchEdgeB;
    copy->startClearance = startClearance;
    copy->finishClearance = finishClearance;
    return copy;
}

int32_t NodeStraight::GetBranchInterval(const Point3D& origin, const Point3D& dir, double& low,
                                        double& high) const
{
    const double a = branchEdgeA.Minus(origin).ComponentAlong(dir);
    const double b = branchEdgeB.Minus(origin).ComponentAlong(dir);
    low = std::min(a, b);
    high = std::max(a, b);
    return 1;
}
