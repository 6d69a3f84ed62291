/*
 * Places items by reading their end points and axes in the world, working out a rotation or shift,
 * and storing the result as a new item transform. TurnItem and MoveItem do the storing, and the
 * placing and aligning functions go through them. Those functions read the ends again after a
 * turn, because each step builds on the transform the last one left. On the node side, inlet and
 * outlets are presented as one numbered list of outward directions, which EndMeetsConnection
 * compares with an item's end.
 */
#include "design/FillGeometry.h"

#include <algorithm>
#include <cmath>

#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

Point3D ItemEndFacing(const ItemStruct* item, int32_t end)
{
    if (!item || end < 0 || end >= item->GetEndCount())
        return Point3D();
    Point3D facing = item->GetEndUpPoint(end);
    // A zero axis is returned as it is, so callers can test the length for an end without a
    // direction.
    if (facing.Length() > 0)
        facing.Normalise();
    return facing;
}

void TurnItem(ItemStruct* item, const Matrix3D& rotation, const Point3D& about)
{
    if (!item)
        return;
    Matrix3D current;
    // An item with no transform yet is treated as standing at the identity, so the first turn or
    // move gives it one.
    if (!item->GetTransform(current))
        current.SetIdentity();
    Matrix3D turned;
    for (int32_t i = 0; i < 3; ++i)
        turned.axes[i] = rotation.TransformedDirection(current.axes[i]);
    // Turning the origin's offset from the point keeps that point fixed. With a quarter turn about
    // z, an origin (3,0,0) and the point (1,0,0), the offset (2,0,0) becomes (0,2,0) and the
    // origin (1,2,0).
    turned.origin = about.Plus(rotation.TransformedDirection(current.origin.Minus(about)));
    item->SetTransform(turned);
}

void MoveItem(ItemStruct* item, const Point3D& offset)
{
    if (!item)
        return;
    Matrix3D current;
    if (!item->GetTransform(current))
        current.SetIdentity();
    current.MoveOrigin(offset);
    item->SetTransform(current);
}

Matrix3D RotationFromTo(const Point3D& from, const Point3D& to, const Point3D& fallbackAxis)
{
    Point3D a = from.Unit();
    Point3D b = to.Unit();
    Matrix3D m;
    const double dot = a.Dot(b);
    // For vectors this close to parallel the cross product below is too short to give a reliable
    // axis, so no rotation is set.
    if (dot > 1 - 1e-12)
        return m;
    Point3D axis;
    // Opposite vectors have no cross product either, and any axis across them gives a valid half
    // turn. The fallback axis chooses which one, and AcrossOf steps in when the fallback runs
    // along the vector itself.
    if (dot < -1 + 1e-9) {
        axis = fallbackAxis.Unit();
        // Keep the axis across the vector.
        axis = axis.Minus(a.Times(axis.Dot(a)));
        if (axis.Length() < 1e-9)
            axis = AcrossOf(a);
        axis.Normalise();
        m.SetRotationAboutAxis(axis, 180.0);
        return m;
    }
    axis.Set(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    axis.Normalise();
    // Rounding can push the dot product just past 1, where acos gives no number, hence the clamp.
    // From x to y the axis is z and the angle acos(0), 90 degrees.
    m.SetRotationAboutAxis(axis, std::acos(std::max(-1.0, std::min(1.0, dot))) * 180.0 / M_PI);
    return m;
}

bool RebuildItem(ItemStruct* item)
{
    if (!item || !item->pattern)
        return false;
    item->pattern->MakeModel3D();
    // A rebuild that leaves the item without ends counts as a failure too, since there would be
    // nothing to place it by.
    return item->GetEndCount() > 0;
}

Point3D AcrossOf(const Point3D& d)
{
    Point3D u = d.Unit();
    // The reference must not run along d or the cross product vanishes, so steep directions switch
    // from z to x. For d = (1,0,0) the result is (0,1,0), which is level.
    const Point3D ref = std::fabs(u.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(1, 0, 0);
    Point3D across(ref.y * u.z - ref.z * u.y, ref.z * u.x - ref.x * u.z, ref.x * u.y - ref.y * u.x);
    across.Normalise();
    return across;
}

int32_t NodeConnectionCount(const LineNode* node)
{
    if (!node)
        return 0;
    // Further inlets are not counted: two inlets and two outlets make three connections.
    return (node->GetInletCount() > 0 ? 1 : 0) + node->GetOutletCount();
}

LineSection* NodeConnectionLine(const LineNode* node, int32_t connection)
{
    if (!node || connection < 0)
        return nullptr;
    // Without an inlet the numbering moves down by one, so connection 0 is outlet 0.
    // NodeConnectionDirection must follow the same rule, or a line and its direction would no
    // longer match.
    if (node->GetInletCount() == 0)
        return node->GetOutlet(connection);
    return connection == 0 ? node->GetInlet(0) : node->GetOutlet(connection - 1);
}

Point3D NodeConnectionDirection(const LineNode* node, int32_t connection)
{
    if (!node || connection < 0)
        return Point3D();
    Point3D d;
    // Only the inlet's direction is negated, because it points into the node and the result has to
    // point away from it.
    if (node->GetInletCount() == 0)
        d = node->GetOutletDirection(connection);
    else if (connection == 0)
        d = node->GetInletDirection(0).Negated();
    else
        d = node->GetOutletDirection(connection - 1);
    if (d.Length() > 0)
        d.Normalise();
    return d;
}

void LineFillSize(const LineSection* line, double& width, double& depth, double& diameter,
                  int32_t& shape)
{
    // Measures that don't apply to the shape stay zero, and a null line gives all zeros with shape
    // 0.
    width = depth = diameter = 0;
    shape = line ? line->GetShape() : 0;
    if (!line)
        return;
    if (shape == LineSection::ShapeRound) {
        diameter = line->GetDiameter(0xF0000);
    } else {
        width = line->GetWidth(0xF0000);
        depth = line->GetDepth(0xF0000);
    }
}

bool SizeEndToLine(ItemStruct* item, int32_t end, const LineSection* line)
{
    if (!item || !line)
        return false;
    double w, d, r;
    int32_t shape;
    LineFillSize(line, w, d, r, shape);
    if (shape == LineSection::ShapeRound)
        return item->SetEndSize(end, 0, 0, r, false, shape);
    return item->SetEndSize(end, w, d, 0, false, shape);
}

bool EndMeetsConnection(const ItemStruct* item, int32_t end, const LineNode* node,
                        int32_t connection)
{
    const Point3D dir = NodeConnectionDirection(node, connection);
    const Point3D facing = ItemEndFacing(item, end);
    // The limit of 0.999 lets the end lean by about 2.5 degrees. A missing end has a zero axis, so
    // its dot product is 0 and it fails here as well.
    if (dir.Length() == 0 || facing.Dot(dir) < 1 - FillDirectionTolerance)
        return false;
    // Off the axis by no more than the position tolerance.
    const Point3D v = item->GetEndPoint(end).Minus(node->GetPosition());
    // The offset from the node is split into a part along the connection and a part across it. The
    // end may lie at any distance out along the line, but only 0.01 to the side or behind the
    // node.
    const Point3D off = v.Minus(dir.Times(v.Dot(dir)));
    return off.Length() <= FillPositionTolerance && v.Dot(dir) > -FillPositionTolerance;
}

namespace {

// Rolls the item about the axis through the point so its model's third axis
// comes as near up as it can.
void RollUp(ItemStruct* item, const Point3D& axis, const Point3D& point, const Point3D& up)
{
    Matrix3D current;
    if (!item->GetTransform(current))
        current.SetIdentity();
    const Point3D a = axis.Unit();
    Point3D have = current.axes[2].Unit();
    Point3D want = up.Unit();
    // Removing the parts along the axis makes the turn a pure roll, so the end already aimed along
    // the axis keeps its direction.
    have = have.Minus(a.Times(have.Dot(a)));
    want = want.Minus(a.Times(want.Dot(a)));
    // When the third axis or up runs along the roll axis, no roll angle is defined and the item
    // stays as it is.
    if (have.Length() < 1e-6 || want.Length() < 1e-6)
        return;
    TurnItem(item, RotationFromTo(have, want, a), point);
}

} // namespace

void PlaceAlong(ItemStruct* item, int32_t startEnd, int32_t finishEnd, const Point3D& start,
                const Point3D& dir, const Point3D& up)
{
    if (!item)
        return;
    const Point3D d = dir.Unit();
    // Only the finish end is aimed here. The start end is the pivot, and it faces back along d
    // only if the item's two ends are opposed.
    TurnItem(item, RotationFromTo(ItemEndFacing(item, finishEnd), d, up), item->GetEndPoint(startEnd));
    RollUp(item, d, item->GetEndPoint(startEnd), up);
    MoveItem(item, start.Minus(item->GetEndPoint(startEnd)));
}

void PlaceEndAt(ItemStruct* item, int32_t end, const Point3D& point, const Point3D& facing,
                const Point3D& up)
{
    if (!item)
        return;
    const Point3D f = facing.Unit();
    TurnItem(item, RotationFromTo(ItemEndFacing(item, end), f, up), item->GetEndPoint(end));
    RollUp(item, f, item->GetEndPoint(end), up);
    // The shift comes last and is measured from where the end now is, so it also takes up any
    // drift from the two turns.
    MoveItem(item, point.Minus(item->GetEndPoint(end)));
}

namespace {

Point3D CrossOf(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace

bool AlignItemEnd(ItemStruct* item, int32_t end, const Point3D& direction, const Point3D& widthAxis)
{
    if (!item || end < 0 || end >= item->GetEndCount())
        return false;
    const Point3D facing = item->GetEndUpPoint(end).Unit();
    Point3D width = item->GetEndDirectionPoint(end);
    // Taking out the part along the facing makes the two vectors perpendicular, which the frames
    // built below rely on.
    width = width.Minus(facing.Times(width.Dot(facing))).Unit();
    const Point3D target = direction.Times(-1).Unit();
    if (facing.Length() < 1e-9 || target.Length() < 1e-9)
        return false;
    if (width.Length() < 1e-9)
        width = AcrossOf(facing);
    Point3D targetWidth = widthAxis.Minus(target.Times(widthAxis.Dot(target))).Unit();
    if (targetWidth.Length() < 1e-9)
        targetWidth = AcrossOf(target);
    // Both side vectors are formed in the same order, so the two frames have the same handedness
    // and the result is a rotation, not a mirror image.
    const Point3D side = CrossOf(facing, width);
    const Point3D targetSide = CrossOf(target, targetWidth);
    // R v = target (v . facing) + targetWidth (v . width) + targetSide (v . side).
    Matrix3D rotation;
    const Point3D unitAxes[3] = {Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1)};
    // Each matrix axis is the image of one world axis. If facing is (1,0,0) and target (0,1,0),
    // the x axis has no width or side part and maps to (0,1,0).
    for (int32_t k = 0; k < 3; ++k) {
        const Point3D& e = unitAxes[k];
        rotation.axes[k] = target.Times(e.Dot(facing))
                               .Plus(targetWidth.Times(e.Dot(width)))
                               .Plus(targetSide.Times(e.Dot(side)));
    }
    TurnItem(item, rotation, item->GetEndPoint(end));
    return true;
}

void TurnItemAboutEnd(ItemStruct* item, int32_t end, double degrees)
{
    if (!item || end < 0 || end >= item->GetEndCount())
        return;
    const Point3D axis = item->GetEndUpPoint(end).Unit();
    if (axis.Length() < 1e-9)
        return;
    Matrix3D rotation;
    rotation.SetRotationAboutAxis(axis, degrees);
    // The axis passes through the end's own point, so that end keeps its place and facing while
    // the rest of the item swings round it.
    TurnItem(item, rotation, item->GetEndPoint(end));
}

int32_t ItemInsertionPoints(const ItemStruct* item, DynArray<Point3D>& points)
{
    points.RemoveAll();
    if (!item)
        return 0;
    const int32_t count = item->GetEndCount();
    for (int32_t i = 0; i < count; ++i)
        points.InsertAt(item->GetEndPoint(i), -1);
    int32_t start = 0, finish = 1;
    const_cast<ItemStruct*>(item)->GetMainEnds(start, finish);
    // Without two distinct, valid main ends there is no centre, and the list holds the end points
    // alone.
    if (start < 0 || finish < 0 || start >= count || finish >= count || start == finish)
        return points.Count();
    const Point3D a = item->GetEndPoint(start);
    const Point3D b = item->GetEndPoint(finish);
    const Point3D da = item->GetEndUpPoint(start).Unit();
    const Point3D db = item->GetEndUpPoint(finish).Unit();
    // Parallel axes must be handled first, because the denominator below would be close to zero.
    if (std::fabs(std::fabs(da.Dot(db)) - 1.0) < FillDirectionTolerance) {
        points.InsertAt(a.Plus(b).Times(0.5), -1);
        return points.Count();
    }
    // Where the two end axes come nearest: the corner of a bend.
    const Point3D w = a.Minus(b);
    // These are the nearest points of two lines. With ends at (-100,0,0) facing -x and (0,100,0)
    // facing +y, p is 0, d is 100 and e is -100, so s and t are both -100 and each axis reaches
    // the corner (0,0,0).
    const double p = da.Dot(db);
    const double d = da.Dot(w);
    const double e = db.Dot(w);
    const double denominator = 1.0 - p * p;
    const double s = (p * e - d) / denominator;
    const double t = (e - p * d) / denominator;
    const Point3D onA = a.Plus(da.Times(s));
    const Point3D onB = b.Plus(db.Times(t));
    // Axes that pass a full unit or more apart don't form a corner, so no centre is added.
    if (onA.Minus(onB).Length() < 1.0)
        points.InsertAt(onA.Plus(onB).Times(0.5), -1);
    return points.Count();
}
