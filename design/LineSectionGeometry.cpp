// Section geometry: end points, length, direction, the cross-section axes
// from the justification, centre line, connection points, crossings,
// cross-section comparison and rise and fall.
#include <cmath>

#include "design/FallData.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeJunction.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"

namespace {

// Derives the geometry of a section from its two nodes and answers questions about it.
// GetCrossSectionVectors is the centre: it turns sizes and run direction into half-width and
// half-depth vectors, from which the centre line and the offset side follow. A vertical run has no
// sideways direction of its own, so it borrows one from a neighbour found by walking the connected
// sections. The rise methods work the other way and write heights back through SetPosition on a
// node. Most results depend on node positions at the time of the call, so nothing here needs
// preparing beforehand.
bool SectionSuppressedForOrientation(const LineSection* s)
{
    return s->Suppression == 1 || s->Suppression == 2 || s->Suppression == 4;
}

// Compares addresses, not contents. The neighbour search relies on it to visit a section once even
// where sections form a loop.
bool HoldsPointer(const DynPtrArray<LineSection>& list, const LineSection* s)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == s)
            return true;
    return false;
}

// Takes its argument by value, so flattening it leaves the caller's vector as it was.
Point3D Horizontal(Point3D v)
{
    v.z = 0;
    return v;
}

} // namespace

// A missing node yields a default point, which looks like a real position. Callers that must tell
// the two apart have to test the node themselves.
Point3D LineSection::GetStartPoint() const
{
    return StartNode ? StartNode->Position : Point3D();
}

Point3D LineSection::GetEndPoint() const
{
    return EndNode ? EndNode->Position : Point3D();
}

double LineSection::Length() const
{
    if (!StartNode || !EndNode)
        return 0;
    return StartNode->Position.DistanceTo(EndNode->Position);
}

Point3D LineSection::GetDirection() const
{
    if (!StartNode || !EndNode)
        return Point3D();
    Point3D start = StartNode->Position;
    Point3D end = EndNode->Position;
    // While an offset section's node has a move pending, the direction is taken from where the
    // node was, so the run keeps its former direction. The two ends are decided separately, and
    // GetStartPoint and GetEndPoint ignore the old positions.
    if (OffsetSide != 0) {
        if (StartNode->OldPositionPending)
            start = StartNode->OldPosition;
        if (EndNode->OldPositionPending)
            end = EndNode->OldPosition;
    }
    return (end - start).Unit();
}

int32_t LineSection::IsVertical() const
{
    const Point3D d = GetDirection();
    // The limit of 0.95 on the unit vector allows about 18 degrees from plumb. A run rising 4 over
    // 1 in plan has z 0.97 and is vertical; one rising 3 over 1 has 0.949 and is not. The length
    // test rejects the null direction of a section without both nodes.
    return d.Length() > DesignLengthTolerance() && std::fabs(d.z) > 0.95 ? 1 : 0;
}

int32_t LineSection::GetDirectionAndSide(Point3D& direction, Point3D& side) const
{
    direction = GetEndPoint() - GetStartPoint();
    // Brings opposite runs to one common direction, so a run (-3, 4, 0) gives the same result as
    // (3, -4, 0). The limits apply to the raw difference, before normalising, and are therefore
    // lengths. A plumb run is not turned.
    if (direction.x < 0 ||
        (std::fabs(direction.x) < 0.01 && direction.y < 0 && std::fabs(direction.z) < 0.5))
        direction.Negate();
    if (direction.Length() <= DesignLengthTolerance())
        return 0;
    direction.Normalise();
    const Point3D up(0, 0, 1);
    // A run parallel to the up axis has no usable cross product with it, so the X axis stands in.
    if (direction.IsParallel(up, 0.01))
        side = direction.UnitCross(Point3D(1, 0, 0));
    else
        side = direction.UnitCross(up);
    return 1;
}

// Finds a section that can lend its direction to a vertical one. It gathers the connected vertical
// and suppressed sections, notes their lowest and highest nodes, and returns the first ordinary
// section at one of those two nodes, or null. Branches at nodes in between are not considered.
LineSection* LineSection::FindOrientationNeighbour() const
{
    DynPtrArray<LineSection> list(false);
    list.InsertAt(const_cast<LineSection*>(this), -1);
    LineNode* lowest = nullptr;
    LineNode* highest = nullptr;
    // The list is also the work queue: sections added in the body are visited later by this same
    // loop, so Count must be read again on each pass.
    for (int32_t k = 0; k < list.Count(); ++k) {
        LineSection* s = list.Items()[k];
        LineNode* nodes[2] = {s->StartNode, s->EndNode};
        for (LineNode* node : nodes) {
            if (!node)
                continue;
            if (!lowest || node->Position.z < lowest->Position.z)
                lowest = node;
            if (!highest || node->Position.z > highest->Position.z)
                highest = node;
            for (int32_t j = 0; j < node->GetSectionCount(); ++j) {
                LineSection* t = node->GetSectionAt(j);
                if (!t || t == s || HoldsPointer(list, t))
                    continue;
                // Only vertical or suppressed sections extend the search. An ordinary one ends it
                // in that direction and is picked up below as a candidate.
                if (!t->IsVertical() && !SectionSuppressedForOrientation(t))
                    continue;
                list.InsertAt(t, -1);
            }
        }
    }
    LineNode* order[2] = {lowest, highest};
    // Puts the node at the start of the run first: the lowest for a rising run, the highest for a
    // falling one.
    if (GetDirection().z < 0) {
        order[0] = highest;
        order[1] = lowest;
    }
    for (LineNode* node : order) {
        if (!node)
            continue;
        for (int32_t j = 0; j < node->GetSectionCount(); ++j) {
            LineSection* t = node->GetSectionAt(j);
            if (t && !t->IsVertical() && !SectionSuppressedForOrientation(t))
                return t;
        }
    }
    return nullptr;
}

void LineSection::GetCrossSectionVectors(Point3D* halfWidth, Point3D* halfDepth, double* h,
                                         double* v, Point3D* centreOffset,
                                         int32_t allowNeighbour) const
{
    // Both vectors are required. Without them the call returns before h, v or centreOffset is
    // touched.
    if (!halfWidth || !halfDepth)
        return;
    const double tol = DesignLengthTolerance();
    double width = 0, depth = 0, diameter = 0;
    int32_t shape = 0;
    if (StartNode) {
        NodeJunction* junction = StartNode->Junction;
        // The junction is detached so that the node reports sizes without it, and put back
        // straight after. Keep any early return out of these lines, or the node would lose its
        // junction.
        StartNode->Junction = nullptr;
        StartNode->GetSectionSizes(this, width, depth, diameter, shape);
        StartNode->Junction = junction;
    }
    if (shape == ShapeRound) {
        width = depth = diameter;
        if (DrawSize.Width() > tol)
            width = depth = DrawSize.Width();
    } else if (DrawSize.Width() > tol) {
        const double w = DrawSize.Width();
        const double hgt = DrawSize.Height();
        const double larger = w > hgt ? w : hgt;
        const double smaller = w > hgt ? hgt : w;
        // Only the larger and smaller side are taken from DrawSize; which of them is the width
        // follows the node's sizes. With 300 x 500 from the node and a DrawSize of 600 x 400, the
        // width becomes 400 and the depth 600.
        if (width > depth) {
            width = larger;
            depth = smaller;
        } else {
            width = smaller;
            depth = larger;
        }
    }
    Point3D up(0, 0, 1);
    const Point3D run = GetEndPoint() - GetStartPoint();
    // The plan direction is used even for a sloping run, which keeps the width axis level and the
    // depth axis plumb.
    Point3D d = Horizontal(run);
    bool done = false;
    // With almost no extent in plan, the Z axis cannot serve as up. The Y axis replaces it, or the
    // reversed plan direction of a neighbour if there is one.
    if (d.Length() < 0.01) {
        up.Set(0, 1, 0);
        const LineSection* neighbour = FindOrientationNeighbour();
        bool fromNeighbour = false;
        if (neighbour) {
            up = Horizontal(neighbour->GetDirection().Negated()).Unit();
            if (allowNeighbour) {
                Point3D nw, nd;
                // Passing 0 for allowNeighbour stops the neighbour from borrowing in turn, so the
                // recursion goes one level deep.
                neighbour->GetCrossSectionVectors(&nw, &nd, nullptr, nullptr, nullptr, 0);
                if (nw.Length() > tol) {
                    Matrix3D turn;
                    const Point3D from = neighbour->GetDirection();
                    const Point3D to = GetDirection();
                    Point3D axis = to;
                    axis = axis.UnitCross(from);
                    turn.SetRotationFromTo(from, to, axis, true, 0.001);
                    Point3D wAxis = nw;
                    Point3D dAxis = nd;
                    Point3D origin;
                    turn.TransformPoint(wAxis);
                    turn.TransformPoint(dAxis);
                    // The origin is transformed as well and subtracted, so that only the rotation
                    // remains in the axes. They are then scaled by this section's own sizes, not
                    // the neighbour's.
                    turn.TransformPoint(origin);
                    wAxis = (wAxis - origin).Unit();
                    dAxis = (dAxis - origin).Unit();
                    *halfWidth = wAxis * (width * 0.5);
                    *halfDepth = dAxis * (depth * 0.5);
                    done = true;
                    fromNeighbour = true;
                }
            }
        }
        if (!fromNeighbour) {
            Point3D along;
            d = run;
            d.SplitAlong(along, up);
        }
    }
    // For a level run along X, 400 wide and 200 deep, this gives a half width of 200 along Y and a
    // half depth of 100 along Z. If the run is too short to have a direction, both vectors keep
    // the values the caller passed in, so callers should start them at zero.
    if (!done && d.Length() > 0.01) {
        d.Normalise();
        Point3D w = up.UnitCross(d);
        Point3D dep = d;
        dep = dep.UnitCross(w);
        *halfWidth = w * (width * 0.5);
        *halfDepth = dep * (depth * 0.5);
        if (centreOffset)
            *centreOffset = *halfDepth + d * (depth * 0.5);
    }
    if (h && v) {
        JustificationSigns(Justification, *h, *v);
    } else if (h || v) {
        // When just one sign is wanted, the other goes to a local, since JustificationSigns needs
        // both. An invalid justification leaves the caller's value alone.
        double hh = h ? *h : 0;
        double vv = v ? *v : 0;
        if (JustificationSigns(Justification, hh, vv)) {
            if (h)
                *h = hh;
            if (v)
                *v = vv;
        }
    }
}

void LineSection::GetCentreLine(Point3D& start, Point3D& end) const
{
    Point3D halfWidth, halfDepth;
    double h = 0, v = 0;
    GetCrossSectionVectors(&halfWidth, &halfDepth, &h, &v, nullptr, 1);
    // Both ends get the same shift, so the centre line stays parallel to the node line and equally
    // long. With h = 1, v = -1 and a 400 x 200 section, it lies 200 along the width axis and 100
    // against the depth axis.
    const Point3D offset = halfWidth * h + halfDepth * v;
    start = GetStartPoint() + offset;
    end = GetEndPoint() + offset;
}

Point3D LineSection::GetMidpoint(int32_t useCentreLine) const
{
    Point3D a = GetStartPoint();
    Point3D b = GetEndPoint();
    if (useCentreLine)
        GetCentreLine(a, b);
    return (a + b) * 0.5;
}

Point3D LineSection::GetOffsetSideVector() const
{
    if (OffsetSide == 0)
        return Point3D();
    Point3D halfWidth, halfDepth;
    double h = 0, v = 0;
    GetCrossSectionVectors(&halfWidth, &halfDepth, &h, &v, nullptr, 1);
    switch (OffsetSide) {
    case 1: return halfDepth.Unit();
    case 2: return halfDepth.Unit().Negated();
    case 3: return halfWidth.Unit();
    case 4: return halfWidth.Unit().Negated();
    default: return Point3D();
    }
}

// Returns 1 only if a connection point was found at both ends. On 0 an end without one still holds
// its node's position, or the caller's own value when that node is null.
int32_t LineSection::GetConnectionPoints(Point3D& start, Point3D& end) const
{
    bool startFound = false;
    bool endFound = false;
    LineNode* startSide = StartNode;
    // A pass-through node may give way to one further upstream, but only if that node has a
    // junction or the start node's PassThrough is 4. Otherwise the section's own node is kept.
    if (startSide && startSide->PassThrough) {
        int32_t depth = 20;
        LineNode* up = startSide->FindUpstreamNode(depth);
        if (up && (up->Junction || StartNode->PassThrough == 4))
            startSide = up;
    }
    if (startSide) {
        start = startSide->Position;
        // The start is normally an outlet of its node, so that index is tried first and the inlet
        // is the fallback. The point arrays run parallel to the node's outlets and inlets but may
        // be shorter, hence the check against Count.
        const int32_t out = startSide->IndexOfOutlet(this);
        const int32_t in = startSide->IndexOfInlet(this);
        if (out >= 0 && out < startSide->OutletPoints.Count()) {
            start = startSide->OutletPoints.At(out);
            startFound = true;
        } else if (in >= 0 && in < startSide->InletPoints.Count()) {
            start = startSide->InletPoints.At(in);
            startFound = true;
        }
    }
    LineNode* endSide = EndNode;
    if (endSide && endSide->PassThrough) {
        int32_t depth = 20;
        LineNode* down = endSide->FindDownstreamNode(depth);
        if (down && (down->Junction || EndNode->PassThrough == 4))
            endSide = down;
    }
    if (endSide) {
        end = endSide->Position;
        const int32_t in = endSide->IndexOfInlet(this);
        const int32_t out = endSide->IndexOfOutlet(this);
        // With PassThrough 4 the first inlet point is taken whatever this section's index is.
        // EndNode can be read here because endSide is null whenever EndNode is.
        if (EndNode->PassThrough != 4) {
            if (in >= 0 && in < endSide->InletPoints.Count()) {
                end = endSide->InletPoints.At(in);
                endFound = true;
            }
        } else if (endSide->InletPoints.Count() > 0) {
            end = endSide->InletPoints.At(0);
            endFound = true;
        }
        if (!endFound && out >= 0 && out < endSide->OutletPoints.Count()) {
            end = endSide->OutletPoints.At(out);
            endFound = true;
        }
    }
    if (startSide && endSide) {
        const Point3D r = (startSide->Position - endSide->Position).Unit();
        // Without a point by index, the points are searched by direction from the node. The loops
        // do not stop at a match, so the last one wins and outlet points take precedence over
        // inlet points.
        if (!startFound) {
            for (int32_t pass = 0; pass < 2; ++pass) {
                DynArray<Point3D>& points = pass == 0 ? startSide->InletPoints : startSide->OutletPoints;
                for (int32_t i = 0; i < points.Count(); ++i) {
                    const Point3D p = points.At(i);
                    if ((p - startSide->Position).Unit().IsNear(r, 0.001)) {
                        start = p;
                        startFound = true;
                    }
                }
            }
        }
        if (!endFound) {
            const Point3D back = r.Negated();
            for (int32_t pass = 0; pass < 2; ++pass) {
                DynArray<Point3D>& points = pass == 0 ? endSide->InletPoints : endSide->OutletPoints;
                for (int32_t i = 0; i < points.Count(); ++i) {
                    const Point3D p = points.At(i);
                    if ((p - endSide->Position).Unit().IsNear(back, 0.001)) {
                        end = p;
                        endFound = true;
                    }
                }
            }
        }
    }
    return startFound && endFound ? 1 : 0;
}

int32_t LineSection::ContainsPoint(const Point3D& point, double tolerance) const
{
    const Point3D a = GetStartPoint();
    const Point3D b = GetEndPoint();
    // Measures the detour through the point, not its distance from the line. For a section 10
    // long, a point 1 beside its middle adds only about 0.2, so the sideways reach can be much
    // wider than the tolerance.
    return std::fabs(a.DistanceTo(point) + b.DistanceTo(point) - a.DistanceTo(b)) < tolerance ? 1
                                                                                              : 0;
}

int32_t LineSection::IntersectWith(const LineSection* other, Point3D& point, double tolerance) const
{
    if (!other)
        return 0;
    Point3D p, q;
    if (!DesignClosestPoints(GetStartPoint(), GetEndPoint() - GetStartPoint(),
                             other->GetStartPoint(),
                             other->GetEndPoint() - other->GetStartPoint(), p, q))
        return 0;
    if (p.DistanceTo(q) >= tolerance)
        return 0;
    // The closest points may lie on the extended lines, so the crossing must also fall within both
    // sections. The caller's point is written only on success.
    if (!other->ContainsPoint(p, tolerance) || !ContainsPoint(p, tolerance))
        return 0;
    point = p;
    return 1;
}

int32_t LineSection::CompareCrossSection(const LineSection* other) const
{
    if (!other || !ItemInfo.Equals(other->ItemInfo))
        return 0;
    const double tol = DesignLengthTolerance();
    // Equal or opposite orientations are settled here by constraint index and flags, and the sizes
    // are not consulted.
    if (Orientation.IsNear(other->Orientation, tol) ||
        Orientation.IsNear(other->Orientation.Negated(), tol))
        return ConstraintIndex == other->ConstraintIndex && Flags == other->Flags ? 1 : 0;
    Point3D a = Orientation;
    Point3D b = other->Orientation;
    if (a.Length() > tol)
        a.Normalise();
    if (b.Length() > tol)
        b.Normalise();
    const double dot = a.Dot(b);
    double w1 = 0, d1 = 0, dia1 = 0, w2 = 0, d2 = 0, dia2 = 0;
    int32_t s1 = 0, s2 = 0;
    GetNodeSizes(w1, d1, dia1, s1);
    other->GetNodeSizes(w2, d2, dia2, s2);
    if (s1 != s2)
        return 0;
    if (s1 == ShapeRound)
        return std::fabs(dia1 - dia2) < tol ? 1 : 0;
    // Width and depth must be exchanged, such as 400 x 200 against 200 x 400, and the orientations
    // at right angles. Then both describe the same rectangle and the result is -1.
    if (std::fabs(w1 - d2) < tol && std::fabs(d1 - w2) < tol)
        return std::fabs(dot) < 0.001 ? -1 : 0;
    return 0;
}

double LineSection::GetRise() const
{
    if (!StartNode || !EndNode || !Fall || IsVertical())
        return 0;
    return EndNode->Position.z - StartNode->Position.z;
}

double LineSection::GetFallDrop(int32_t sense) const
{
    if (!Fall || Fall->Value == 0 || IsVertical())
        return 0;
    // The result is plan length times gradient with the sign turned, and sense 2 turns it back.
    // For a plan length of 50 and a gradient of 0.02 that is -1, or 1 with sense 2. Gradients
    // steeper than 10 count as no fall.
    double g = -Fall->GetGradient();
    if (sense == 2)
        g = -g;
    if (std::fabs(g) > 10)
        return 0;
    return Horizontal(GetEndPoint() - GetStartPoint()).Length() * g;
}

// Moves one node in height so that end minus start equals rise. With heights 0 and 100 and a rise
// of 150, the start goes to -50 or the end to 150. With onlyWhenHigher, a rise of 80 would change
// nothing and return 0. Other sections at the moved node change with it.
int32_t LineSection::MoveRiseNode(bool atStart, double rise, bool onlyWhenHigher)
{
    if (!StartNode || !EndNode || !Fall || IsVertical())
        return 0;
    const double current = EndNode->Position.z - StartNode->Position.z;
    if (onlyWhenHigher ? !(rise > current) : rise == current)
        return 0;
    if (atStart) {
        Point3D p = StartNode->Position;
        p.z = EndNode->Position.z - rise;
        StartNode->SetPosition(p);
    } else {
        Point3D p = EndNode->Position;
        p.z = StartNode->Position.z + rise;
        EndNode->SetPosition(p);
    }
    return 1;
}

int32_t LineSection::SetRiseAtStart(double rise)
{
    return MoveRiseNode(true, rise, false);
}

int32_t LineSection::RaiseRiseAtStart(double rise)
{
    return MoveRiseNode(true, rise, true);
}

int32_t LineSection::SetRiseAtEnd(double rise)
{
    return MoveRiseNode(false, rise, false);
}

int32_t LineSection::RaiseRiseAtEnd(double rise)
{
    return MoveRiseNode(false, rise, true);
}
