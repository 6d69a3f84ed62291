// Node moves that carry the node's contents, temporary moves taken back
// before storing, the sizes of a connection and the plane of the
// connections with their order around the node.
#include <cmath>

#include "core/VokMath.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"

namespace {

void MoveItemBy(ItemStruct* item, const Point3D& v)
{
    // An item that yields no transform is left where it is.
    if (Matrix3D* transform = item->EnsureTransform())
        transform->MoveOrigin(v);
}

// The unit normal of the plane of the directions within t, or none.
bool FindPlaneNormal(DynArray<Point3D>& directions, double t, Point3D& normal)
{
    // Tries pairs of directions until one spans a plane that holds all the others. Fewer than two
    // directions, or directions that are all parallel, give none.
    const int32_t n = directions.Count();
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = i + 1; j < n; ++j) {
            Point3D a = directions.At(i);
            const Point3D b = directions.At(j);
            // A parallel pair has no definite cross product and so fixes no plane.
            if (a.IsParallel(b, t))
                continue;
            const Point3D cross = a.UnitCross(b);
            bool inPlane = true;
            // A direction lies in the plane when its product with the normal is close to 0.
            for (int32_t k = 0; k < n && inPlane; ++k)
                inPlane = std::fabs(cross.Dot(directions.At(k))) < t;
            if (inPlane) {
                normal = cross;
                return true;
            }
        }
    }
    return false;
}

} // namespace

void LineNode::ShiftConnectionPoints(const Point3D& v)
{
    for (int32_t i = 0; i < InletPoints.Count(); ++i)
        InletPoints.At(i) += v;
    for (int32_t i = 0; i < OutletPoints.Count(); ++i)
        OutletPoints.At(i) += v;
}

// Moves the items and the connection points but not Position, which MoveBy handles. A move below
// the tolerance is dropped.
void LineNode::ShiftContents(const Point3D& v)
{
    if (v.Length() < DesignLengthTolerance())
        return;
    for (int32_t i = 0; i < Expansion.Items.Count(); ++i)
        if (ItemStruct* item = Expansion.Items.Items()[i])
            MoveItemBy(item, v);
    ShiftConnectionPoints(v);
}

// Moves only what lies in line with v, so parts leading off in other directions keep their place.
// Position is not changed.
void LineNode::SlideAlong(const Point3D& v)
{
    if (v.Length() < DesignLengthTolerance())
        return;
    const Point3D u = v.Unit();
    for (int32_t i = 0; i < Expansion.Items.Count(); ++i) {
        ItemStruct* item = Expansion.Items.Items()[i];
        if (!item)
            continue;
        // One end out of line is enough to hold an item back: an elbow with ends along x and y
        // stays put when v runs along x. An item without ends moves.
        bool along = true;
        const int32_t ends = item->GetEndCount();
        for (int32_t e = 0; e < ends && along; ++e)
            along = item->GetEndUpPoint(e).Unit().IsParallel(u, 0.01);
        if (along)
            MoveItemBy(item, v);
    }
    // Each point is judged by the direction of its own connection, not by the items.
    for (int32_t i = 0; i < InletPoints.Count(); ++i)
        if (GetInletDirection(i).IsParallel(u, 0.01))
            InletPoints.At(i) += v;
    for (int32_t i = 0; i < OutletPoints.Count(); ++i)
        if (GetOutletDirection(i).IsParallel(u, 0.01))
            OutletPoints.At(i) += v;
}

// Moves the node and its contents and keeps the first position for RestorePosition. While that is
// pending a further call does nothing, so moves do not add up and the saved position is not
// overwritten.
void LineNode::MoveTemporarily(const Point3D& v)
{
    if (OldPositionPending)
        return;
    // Must come before MoveBy, which changes Position.
    OldPosition = Position;
    MoveBy(v);
    ShiftContents(v);
    // Set even when v is too short to move anything, so the node then also refuses later temporary
    // moves until it is restored.
    OldPositionPending = 1;
}

// Carries the end nodes of outlets offset to the side of the move along by the same v, and so on
// downstream. The furthest nodes move first, and this node only after its outlets have been
// examined.
void LineNode::MoveWithOffsetOutlets(const Point3D& v)
{
    if (v.Length() < DesignLengthTolerance())
        return;
    const Point3D u = v.Unit();
    for (int32_t i = 0; i < OutSections.Count(); ++i) {
        LineSection* s = OutSections.Items()[i];
        if (s && s->EndNode && s->GetOffsetSideVector().Negated().IsNear(u, 0.001))
            s->EndNode->MoveWithOffsetOutlets(v);
    }
    MoveTemporarily(v);
}

// Gives the measures of a connection as this node sees it. Any output pointer may be null, but
// width and depth are read only when both are given.
void LineNode::GetConnectionSizes(const LineSection* section, double* width, double* depth,
                                  double* diameter, int32_t* shape)
{
    int32_t index = -1;
    bool isOutlet = false;
    for (int32_t i = 0; i < InSections.Count() && index < 0; ++i)
        if (InSections.Items()[i] == section)
            index = i;
    if (index < 0) {
        for (int32_t i = 0; i < OutSections.Count() && index < 0; ++i)
            if (OutSections.Items()[i] == section)
                index = i;
        isOutlet = index >= 0;
    }
    // A section missing from both lists means the connections are out of date. This node and the
    // section's end node are marked, and the outputs keep the values they came with.
    if (index < 0) {
        NeedsUpdate = 1;
        MarkSectionsChanged();
        if (section && section->EndNode) {
            section->EndNode->NeedsUpdate = 1;
            section->EndNode->MarkSectionsChanged();
        }
        return;
    }
    const LineSection* t = isOutlet ? GetOutlet(index) : GetInlet(index);
    int32_t flag = 0;
    if (t && diameter)
        t->GetRoundSize(flag, *diameter);
    if (t && width && depth)
        t->GetRectangularSize(flag, *width, *depth);
    const int32_t s = t ? t->GetShape() : 0;
    if (shape)
        *shape = s;
    // Measures that do not belong to the shape are set to 0 after the reading, so a leftover width
    // cannot be taken for the size of a round duct.
    if (s == LineSection::ShapeRound) {
        if (width)
            *width = 0;
        if (depth)
            *depth = 0;
    } else if (diameter) {
        *diameter = 0;
    }
}

// Finds where the first inlet and the first outlet meet their neighbours. A point whose section or
// neighbour is missing keeps the value the caller gave it.
void LineNode::GetNeighbourPoints(Point3D& inPoint, Point3D& outPoint) const
{
    for (int32_t pass = 0; pass < 2; ++pass) {
        const LineSection* s = pass == 0 ? GetInlet(0) : GetOutlet(0);
        if (!s)
            continue;
        const LineNode* other = s->GetOtherNode(this);
        if (!other)
            continue;
        Point3D& out = pass == 0 ? inPoint : outPoint;
        // The neighbour's position serves as fallback until a connection point is found for this
        // section.
        out = other->Position;
        const int32_t in = other->IndexOfInlet(s);
        if (in >= 0 && in < other->InletPoints.Count())
            out = const_cast<LineNode*>(other)->InletPoints.At(in);
        // Both lists of the neighbour are searched, as the section may be held in either; a point
        // from the outlets has the last word.
        const int32_t outIndex = other->IndexOfOutlet(s);
        if (outIndex >= 0 && outIndex < other->OutletPoints.Count())
            out = const_cast<LineNode*>(other)->OutletPoints.At(outIndex);
    }
}

// Finds the common plane and lists the connections by their angle around its normal. Entry 0
// stands for the first inlet and has order -1; the others carry their outlet index.
void LineNode::GetConnectionPlane(Point3D& normal, DynArray<double>& angles,
                                  DynArray<int32_t>& order) const
{
    DynArray<Point3D> directions;
    // Reversed so that it points away from the node, as the outlets do; otherwise its angle would
    // be half a turn out.
    directions.InsertAt(GetInletDirection(0).Negated(), -1);
    order.RemoveAll();
    order.InsertAt(-1, -1);
    for (int32_t j = 0; j < GetOutletCount(); ++j) {
        directions.InsertAt(GetOutletDirection(j), -1);
        order.InsertAt(j, -1);
    }
    double t = DesignLengthTolerance();
    bool found = false;
    // The tightest tolerance is tried first and widened tenfold each time, so a slightly bent node
    // still gets a plane but an exact one is preferred.
    for (int32_t attempt = 0; attempt < 6 && !found; ++attempt, t *= 10)
        found = FindPlaneNormal(directions, t, normal);
    if (!found) {
        // A zero normal tells the caller that there is no plane. The order is then filled but
        // unsorted, and angles is left untouched.
        normal.SetZero();
        return;
    }
    const Point3D first = directions.At(0).Unit();
    Point3D side = normal;
    // A quarter turn from the first direction around the normal; together the two form the axes
    // for the angles.
    side = side.UnitCross(first);
    angles.RemoveAll();
    angles.InsertAt(0.0, -1);
    const int32_t n = directions.Count();
    for (int32_t k = 1; k < n; ++k) {
        const Point3D d = directions.At(k).Unit();
        double a = AngleOf(d.Dot(side), d.Dot(first), false, 0);
        // Brings the angle into the range from 0 up to but not including 360, so -90 becomes 270.
        if (a < 0)
            a += 360;
        // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0.
        if (a >= 360)
            a -= 360;
        angles.InsertAt(a, -1);
    }
    // Order the entries after the first by ascending angle.
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t j = i + 1; j < n; ++j) {
            // Angles and outlet indices are swapped together to stay paired, and entry 0 keeps its
            // place. Outlets 0 and 1 at 270 and 90 degrees end as order -1, 1, 0.
            if (angles.At(j) < angles.At(i)) {
                const double a = angles.At(i);
                angles.At(i) = angles.At(j);
                angles.At(j) = a;
                const int32_t o = order.At(i);
                order.At(i) = order.At(j);
                order.At(j) = o;
            }
        }
    }
}
