// Node geometry: position and moves, the directions of the connections,
// turn angles, section measures, connection points, constrained offsets and
// falls carried down the network.
#include <cmath>

#include "core/VokMath.h"
#include "design/DuctMeasures.h"
#include "design/FallData.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeJunction.h"
#include "geometry/kernel/Matrix3D.h"

namespace {

Point3D NodePlace(const LineNode* node)
{
    // While a temporary move is pending, the place before the move counts. GetTurnAngle therefore
    // measures the network as it stood, even when only one of two neighbours has been moved.
    return node->OldPositionPending ? node->OldPosition : node->Position;
}

LineSection* ConnectionAt(const LineNode* node, int32_t i, int32_t isInlet)
{
    // The result may be null, so each measure below tests it before use.
    return isInlet ? node->GetInlet(i) : node->GetOutlet(i);
}

// Falls carried down from one node; visited guards a network with a loop
// when the caller gives no section flags.
void CarryFalls(LineNode* node, DynArray<int32_t>* sectionFlags, int32_t mode,
                int32_t includeInlets, DynPtrArray<LineSection>& visited)
{
    const double tol = DesignLengthTolerance();
    // Inlets are followed only when the starting node has no outlets. The recursive call passes 0
    // for includeInlets, so further on the walk uses outlets alone.
    const bool useInlets = node->GetOutletCount() == 0 && includeInlets;
    const int32_t n = useInlets ? node->GetInletCount() : node->GetOutletCount();
    for (int32_t i = 0; i < n; ++i) {
        LineSection* section = useInlets ? node->GetInlet(i) : node->GetOutlet(i);
        if (!section)
            continue;
        if (sectionFlags) {
            const int32_t number = section->Number;
            // A section whose number lies outside the flags counts as not flagged. The walk stops
            // there, and what lies beyond it is reached only by another path.
            if (number < 0 || number >= sectionFlags->Count() || sectionFlags->At(number) == 0)
                continue;
            // Cleared before the recursion, so a section is taken once and a loop in the network
            // comes to an end.
            sectionFlags->At(number) = 0;
        } else {
            if (visited.AddUnique(section) == 0)
                continue;
        }
        LineNode* next = section->GetOtherNode(node);
        if (!next)
            continue;
        const Point3D d = next->Position - node->Position;
        const double h = std::sqrt(d.x * d.x + d.y * d.y);
        // A riser has almost no plan length but a real height difference. It keeps that
        // difference, because a gradient over zero plan length would flatten it.
        const bool vertical = h < tol && std::fabs(d.z) > tol;
        if (!vertical && section->Fall) {
            // A positive gradient lowers the next node. With gradient 0.02 and h = 5, f is -0.02
            // and the next node lies 0.1 below this one; mode 2 turns the sign and puts it 0.1
            // above.
            double f = -section->Fall->GetGradient();
            if (mode == 2)
                f = -f;
            // A slope steeper than 10 to 1 is not used as a fall, and the section is laid level
            // instead.
            if (std::fabs(f) > 10)
                f = 0;
            const double slope = h > 0 ? d.z / h : d.z;
            // Only the height changes, as d.x and d.y lead back to the same plan position. With h
            // == 0 the two nodes are within tolerance of each other in height, and next takes the
            // height of this node.
            if (slope != f || h == 0)
                next->Position = node->Position + Point3D(d.x, d.y, f * h);
        }
        // The walk also goes on past risers and sections without a fall. It runs after next has
        // been placed, so the heights add up from node to node.
        CarryFalls(next, sectionFlags, mode, 0, visited);
    }
}

} // namespace

// Puts back the Position saved by MoveTemporarily. Clearing the flag makes a second call do
// nothing, so an outdated position cannot overwrite a later move.
void LineNode::RestorePosition()
{
    if (!OldPositionPending)
        return;
    OldPositionPending = 0;
    Position = OldPosition;
}

// Moves Position alone and marks what depends on it: this node, its sections and the nodes at
// their far ends. Connection points and items stay where they are; ShiftContents moves those. An
// offset within the tolerance changes and marks nothing.
void LineNode::MoveBy(const Point3D& offset)
{
    if (offset.Length() <= DesignLengthTolerance())
        return;
    for (int32_t k = 0; k < GetSectionCount(); ++k) {
        LineSection* s = GetSectionAt(k);
        if (!s)
            continue;
        if (LineNode* other = s->GetOtherNode(this))
            other->NeedsUpdate = 1;
        s->NeedsUpdate = 1;
    }
    Position += offset;
    NeedsUpdate = 1;
}

// Position and the connection points go through the same matrix, so the points keep their place
// relative to the node.
void LineNode::TransformBy(const Matrix3D& matrix)
{
    matrix.TransformPoint(Position);
    for (int32_t i = 0; i < OutletPoints.Count(); ++i)
        matrix.TransformPoint(OutletPoints.At(i));
    for (int32_t i = 0; i < InletPoints.Count(); ++i)
        matrix.TransformPoint(InletPoints.At(i));
}

// Returns 1 when no connection point lies further than 0.001 from Position, which includes a node
// without points. The casts are there to call At; nothing is written.
int32_t LineNode::ConnectionPointsAtPosition() const
{
    DynArray<Point3D>& outlets = const_cast<DynArray<Point3D>&>(OutletPoints);
    DynArray<Point3D>& inlets = const_cast<DynArray<Point3D>&>(InletPoints);
    for (int32_t i = 0; i < outlets.Count(); ++i)
        if (!outlets.At(i).IsNear(Position, 0.001))
            return 0;
    for (int32_t i = 0; i < inlets.Count(); ++i)
        if (!inlets.At(i).IsNear(Position, 0.001))
            return 0;
    return 1;
}

Point3D LineNode::GetInletDirection(int32_t i) const
{
    const LineSection* s = GetInlet(i);
    if (!s)
        return Point3D();
    Point3D d = s->GetDirection();
    // The direction is turned round when the section ends at some other node, so that an inlet
    // reads as running into this one. An end node marked PassThrough does not count as another
    // node here, and the direction stays as it is.
    if (s->EndNode && !s->EndNode->PassThrough && s->EndNode != this)
        d.Negate();
    return d;
}

Point3D LineNode::GetOutletDirection(int32_t i) const
{
    const LineSection* s = GetOutlet(i);
    if (!s)
        return Point3D();
    Point3D d = s->GetDirection();
    // The mirror case of GetInletDirection: the start of the section is tested, so that an outlet
    // reads as running away from this node.
    if (s->StartNode && !s->StartNode->PassThrough && s->StartNode != this)
        d.Negate();
    return d;
}

// Angle in degrees between the run in and the run out: 0 is straight on, 90 a square turn, 180
// straight back. A missing section gives -1, which no real angle can be.
double LineNode::GetTurnAngle(int32_t i, int32_t j) const
{
    const LineSection* in = GetInlet(i);
    const LineSection* out = GetOutlet(j);
    if (!in || !out)
        return -1;
    Point3D a;
    Point3D b;
    if (Junction) {
        // With a junction the sections' own directions are used, without regard to which end lies
        // at this node. Without one the directions come from the node places.
        a = in->GetDirection();
        b = out->GetDirection();
    } else {
        const Point3D p = NodePlace(this);
        // Takes whichever end is not this node, so the result does not depend on which way round
        // the section was drawn.
        const LineNode* inOther = in->StartNode == this ? in->EndNode : in->StartNode;
        const LineNode* outOther = out->EndNode == this ? out->StartNode : out->EndNode;
        if (inOther)
            a = (p - NodePlace(inOther)).Unit();
        if (outOther)
            b = (NodePlace(outOther) - p).Unit();
    }
    const double c = a.Dot(b);
    // Unit vectors cannot give a product this far outside -1 to 1, so such a value is treated as
    // no turn.
    if (c > 1.0001 || c < -1.0001)
        return 0;
    // Rounding can give a product such as 1.00003, for which acos returns no number; clamping it
    // to 1 gives 0 degrees.
    return std::acos(c > 1 ? 1 : (c < -1 ? -1 : c)) * 180.0 / MathPi;
}

// Tests the first inlet and the first outlet against the plane, the horizontal one when normal is
// null. For unit vectors the limit 0.2 is a tilt of about 11.5 degrees out of the plane.
int32_t LineNode::LeavesPlane(const Point3D* normal) const
{
    const Point3D n = normal ? *normal : Point3D(0, 0, 1);
    if (std::fabs(n.Dot(GetInletDirection(0))) > 0.2)
        return 1;
    return std::fabs(n.Dot(GetOutletDirection(0))) > 0.2 ? 1 : 0;
}

// Straight distance between the two node positions, so fittings at the ends are not taken off. A
// section lacking either node gives 0.
double LineNode::GetSectionLength(int32_t i, int32_t isInlet) const
{
    const LineSection* s = ConnectionAt(this, i, isInlet);
    if (!s || !s->StartNode || !s->EndNode)
        return 0;
    return s->StartNode->Position.DistanceTo(s->EndNode->Position);
}

double LineNode::GetSectionDiameterShown(int32_t i, int32_t isInlet) const
{
    const LineSection* s = ConnectionAt(this, i, isInlet);
    // The unit value 0xF0000 asks for the base length unit of the setup.
    return s ? s->GetDiameter(0xF0000) : 0;
}

int32_t LineNode::GetSectionShape(int32_t i, int32_t isInlet) const
{
    const LineSection* s = ConnectionAt(this, i, isInlet);
    return s ? s->GetShape() : 0;
}

// Returns 1 only for a section with a usable round size. On failure *diameter keeps its old value,
// so callers preset it or set it to 0 afterwards.
int32_t LineNode::GetSectionDiameter(int32_t i, int32_t isInlet, double* diameter) const
{
    const LineSection* s = ConnectionAt(this, i, isInlet);
    if (!diameter || !s)
        return 0;
    int32_t isRound = 0;
    double d = 0;
    if (!s->GetRoundSize(isRound, d))
        return 0;
    *diameter = d;
    return 1;
}

int32_t LineNode::GetSectionRectSize(int32_t i, int32_t isInlet, double& width, double& depth,
                                     int32_t deriveFromInlet) const
{
    const LineSection* s = ConnectionAt(this, i, isInlet);
    if (!s)
        return 0;
    int32_t isRectangular = 0;
    // The return value tells whether the section itself has a rectangular size, even when width
    // and depth are replaced below.
    const int32_t result = s->GetRectangularSize(isRectangular, width, depth);
    // For an outlet the depth can be taken from the first inlet. The width is then worked out from
    // that depth and the outlet's own diameter.
    if (!isInlet && deriveFromInlet) {
        if (const LineSection* inlet = GetInlet(0)) {
            int32_t dummy = 0;
            inlet->GetRectangularSize(dummy, width, depth);
        }
        double diameter = 0;
        if (!GetSectionDiameter(i, 0, &diameter))
            diameter = 0;
        DuctSection duct(diameter, 0, depth, 0);
        duct.SolveWidth(width);
    }
    return result;
}

void LineNode::GetSectionSizes(const LineSection* section, double& width, double& depth,
                               double& diameter, int32_t& shape) const
{
    // Everything is cleared first, so measures that do not belong to the shape read as 0.
    width = depth = diameter = 0;
    shape = 0;
    if (!section)
        return;
    // Taken from the section before the search, so a section not attached to this node still
    // reports its shape, with all sizes 0.
    shape = section->GetShape();
    int32_t isOutlet = 0;
    int32_t index = -1;
    for (int32_t i = 0; i < InSections.Count() && index < 0; ++i)
        if (InSections.Items()[i] == section)
            index = i;
    if (index < 0) {
        for (int32_t i = 0; i < OutSections.Count() && index < 0; ++i)
            if (OutSections.Items()[i] == section)
                index = i;
        isOutlet = 1;
    }
    if (index < 0)
        return;
    // The list that held the section decides between inlet and outlet; the index means nothing
    // without it.
    const LineSection* t = isOutlet ? GetOutlet(index) : GetInlet(index);
    if (!t)
        return;
    if (shape == LineSection::ShapeRound) {
        int32_t isRound = 0;
        t->GetRoundSize(isRound, diameter);
    } else {
        int32_t isRectangular = 0;
        t->GetRectangularSize(isRectangular, width, depth);
    }
}

double LineNode::GetSectionArea(int32_t i, int32_t isInlet) const
{
    const LineSection* s = ConnectionAt(this, i, isInlet);
    if (!s)
        return 0;
    return DuctFlowArea(*s);
}

// A relative size is a multiple of the first inlet's diameter: 1.5 with a diameter of 0.2 gives
// 0.3. Without a round first inlet the result is 0.
double LineNode::GetEffectiveSizeValue() const
{
    if (SizeIsRelative == 0)
        return SizeValue;
    double diameter = 0;
    if (!GetSectionDiameter(0, 1, &diameter))
        diameter = 0;
    return SizeValue * diameter;
}

// Places each connection point at the given distance from the node along its connection. The point
// lists are not extended here, so a connection without an entry is passed over.
void LineNode::SetConnectionPoints(double distance)
{
    // A junction supplies its own near points and directions, which replace the section directions
    // measured from Position.
    if (Junction) {
        for (int32_t i = 0; i < Junction->OutCount; ++i)
            if (i < OutletPoints.Count())
                OutletPoints.At(i) = Junction->GetOutgoingNearPoint(i) +
                                     Junction->GetOutgoingDirection(i) * distance;
        for (int32_t i = 0; i < Junction->InCount; ++i)
            if (i < InletPoints.Count())
                InletPoints.At(i) = Junction->GetIncomingNearPoint(i) -
                                    Junction->GetIncomingDirection(i) * distance;
        return;
    }
    for (int32_t i = 0; i < OutSections.Count(); ++i) {
        const LineSection* s = OutSections.Items()[i];
        if (!s || i >= OutletPoints.Count())
            continue;
        Point3D d = s->GetDirection();
        if (s->StartNode != this)
            d.Negate();
        // Outlets go forwards and inlets, below, backwards. With Position at the origin, both
        // directions (1, 0, 0) and distance 0.5, the outlet point is (0.5, 0, 0) and the inlet
        // point (-0.5, 0, 0).
        OutletPoints.At(i) = Position + d * distance;
    }
    for (int32_t i = 0; i < InSections.Count(); ++i) {
        const LineSection* s = InSections.Items()[i];
        if (!s || i >= InletPoints.Count())
            continue;
        Point3D d = s->GetDirection();
        if (s->EndNode != this)
            d.Negate();
        InletPoints.At(i) = Position - d * distance;
    }
}

void LineNode::PutStraightOutletFirst()
{
    // With several inlets there is no single run to continue, and with one outlet there is nothing
    // to reorder.
    if (InSections.Count() != 1 || OutSections.Count() <= 1)
        return;
    const Point3D v = GetInletDirection(0);
    for (int32_t k = 1; k < OutSections.Count(); ++k) {
        LineSection* s = OutSections.Items()[k];
        if (s && s->GetDirection().IsNear(v, 0.001)) {
            // A swap, not a rotation: A, B, C with C straight becomes C, B, A. Outlet indices held
            // elsewhere then mean other sections.
            OutSections.Items()[k] = OutSections.Items()[0];
            OutSections.Items()[0] = s;
            NeedsUpdate = 1;
            return;
        }
    }
}

// Changes a wanted offset into a slide along another connection of the node, so that this
// connection keeps its direction. The section being moved is left out of the test. The offset
// becomes zero when no such slide exists.
void LineNode::ConstrainOffset(const LineSection* section, Point3D& offset) const
{
    const double tol = DesignLengthTolerance();
    const Point3D s = section ? section->GetDirection() : Point3D();
    const Point3D unitOffset = offset.Unit();
    Point3D previous;
    for (int32_t k = 0; k < GetSectionCount(); ++k) {
        const LineSection* t = GetSectionAt(k);
        if (!t || t == section)
            continue;
        const Point3D d = t->GetDirection();
        // A connection square to the offset cannot yield it by sliding, however far the node goes.
        if (std::fabs(d.Dot(unitOffset)) < tol) {
            offset.SetZero();
            return;
        }
        // Sliding along a connection in line with the section would not move the section sideways.
        if (d.IsParallel(s, 0.0001)) {
            offset.SetZero();
            return;
        }
        previous = d;
    }
    if (offset.Length() <= tol || previous.Length() <= tol)
        return;
    double c = unitOffset.Dot(previous);
    // The slide must go with the offset, not against it.
    if (c < 0) {
        previous.Negate();
        c = std::fabs(c);
    }
    if (c <= tol)
        return;
    // Lengthened so that the part along the wanted direction stays whole. For offset (1, 0, 0) and
    // direction (0.6, 0.8, 0), c is 0.6, h is 1.667 and the result is (1, 1.333, 0).
    const double h = offset.Length() / c;
    if (std::fabs(h) > tol)
        offset = previous * h;
}

// Tells whether the outlets allow the move; a node without outlets, or an offset below the
// tolerance, gives 1. The loop ends at the first outlet that refuses.
int32_t LineNode::CanMoveBy(const Point3D& offset) const
{
    const double tol = DesignLengthTolerance();
    if (offset.Length() < tol)
        return 1;
    const Point3D din =
        InSections.Count() > 0 && InSections.Items()[0] ? InSections.Items()[0]->GetDirection()
                                                        : Point3D();
    const Point3D u = offset.Unit();
    Point3D v = offset;
    int32_t result = 1;
    for (int32_t i = 0; i < OutSections.Count() && result == 1; ++i) {
        const LineSection* t = OutSections.Items()[i];
        if (!t)
            continue;
        // An outlet offset to this side travels with the node, so the question passes to its end
        // node. MoveWithOffsetOutlets uses the same test to carry out the move.
        if (t->GetOffsetSideVector().Negated().IsNear(u, 0.001)) {
            if (t->EndNode)
                result = t->EndNode->CanMoveBy(offset);
            continue;
        }
        Point3D along;
        v.SplitAlong(along, t->GetDirection());
        // What the outlet direction does not cover may still be covered by the first inlet. Offset
        // (1, 1, 0) passes with an outlet along x and an inlet along y, while (0, 0, 1) is left
        // over and refused.
        if (v.Length() > tol && din.Length() > 0) {
            Point3D alongIn;
            v.SplitAlong(alongIn, din);
        }
        result = v.Length() < tol ? 1 : 0;
    }
    return result;
}

// Lays the sections below this node to their falls, starting from its present height. Flags, when
// given, are indexed by section number and cleared as sections are taken, so they must be set
// again before another call.
void LineNode::ApplyFalls(DynArray<int32_t>* sectionFlags, int32_t mode, int32_t includeInlets)
{
    DynPtrArray<LineSection> visited(false);
    CarryFalls(this, sectionFlags, mode, includeInlets, visited);
}
