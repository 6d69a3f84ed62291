// The classification of a node into the fitting kind its connections call
// for, with the order of inlets and outlets that the fill expects.
#include <cmath>

#include "design/DesignFitting.h"
#include "design/DuctMeasures.h"
#include "design/FallData.h"
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeJunction.h"

namespace {

// Shared by the whole program; ClassifyGeometry reads it to decide whether a tee may become a drop
// into a fall.
int32_t g_drainageFlag = 0;

// A copy of what classification needs from one inlet or outlet. ClassifyGeometry empties the
// node's section lists while it reorders them, so it works from these copies. A round connection
// carries zero width and depth and is compared by area alone.
struct Connection
{
    LineSection* section = nullptr;
    Point3D direction;
    double area = 0;
    int32_t shape = 0;
    double width = 0;
    double depth = 0;
    Point3D orientation;
};

bool Near(double a, double b, double tol)
{
    return std::fabs(a - b) < tol;
}

// Accepts equal proportions or the same proportions turned by a quarter: 400 by 200 against 200 by
// 400 gives 2 * 0.5 = 1. A zero depth fails, so a round connection never matches here.
bool RatioPairFits(const Connection& a, const Connection& b, double tol)
{
    if (a.depth == 0 || b.depth == 0)
        return false;
    const double ra = a.width / a.depth;
    const double rb = b.width / b.depth;
    return Near(ra * rb, 1, tol) || Near(ra, rb, tol);
}

// Distance of p from the plane through a, b and c.
double PlaneDistance(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& p)
{
    Point3D normal = b - a;
    normal = normal.UnitCross(c - a);
    // The normal has unit length, so the dot product is already a distance.
    return std::fabs((p - a).Dot(normal));
}

} // namespace

int32_t GetDrainageFlag()
{
    return g_drainageFlag;
}

void SetDrainageFlag(int32_t flag)
{
    g_drainageFlag = flag;
}

// The tests run from the most specific case to the plainest: stored connecting sections, then
// inner sections, then lines that do not meet, and last the geometry of the connections. Inner
// sections count only when designSections is given. The result is also kept in FittingType.
int32_t LineNode::Classify(const DynPtrArray<LineSection>* designSections)
{
    int32_t type;
    if (ConnectingSectionNumbers.Count() > 0) {
        type = FittingStoredComplex;
    } else if (InnerSectionNumbers.Count() > 0 && designSections) {
        // The junction belongs to this method and is deleted once it has given its answer; without
        // one the node stays unresolved.
        NodeJunction* junction = BuildComplexJunction(designSections);
        if (junction) {
            type = junction->ClassifyComplexNode();
            junction->ClearPoints();
            delete junction;
        } else {
            type = FittingUnresolved;
        }
    } else if (Junction && !Junction->LinesMeet()) {
        type = Junction->ClassifyOffset(this);
    } else {
        type = ClassifyGeometry();
    }
    FittingType = type;
    return type;
}

// Gathers the connections with inlets first, picks a main one, then chooses the kind by their
// number. For two to four connections it also rewrites InSections and OutSections, leaving one
// inlet and the rest as outlets in the order the fill expects, so a call changes the node as well
// as returning a kind.
int32_t LineNode::ClassifyGeometry()
{
    const double tol = DesignLengthTolerance();
    DynArray<Connection> connections;
    int32_t allFirstMarked = 1;
    double lastWidth = 0;
    double lastDepth = 0;
    const int32_t inCount = InSections.Count();
    const int32_t outCount = OutSections.Count();
    LineSection* lastInlet = nullptr;
    LineSection* lastOutlet = nullptr;
    for (int32_t k = 0; k < inCount + outCount; ++k) {
        Connection c;
        const bool inlet = k < inCount;
        c.section = inlet ? GetInlet(k) : GetOutlet(k - inCount);
        c.direction = inlet ? GetInletDirection(k) : GetOutletDirection(k - inCount);
        if (inlet)
            lastInlet = c.section;
        else
            lastOutlet = c.section;
        // A connection without a valid size takes over the size of the one before it. After a 400
        // by 200 inlet, such an outlet gets 400 by 200 too, yet its area stays 0 unless it is flat
        // oval, where the area comes from the carried size.
        c.width = lastWidth;
        c.depth = lastDepth;
        if (c.section) {
            c.shape = c.section->GetShape();
            int32_t isRectangular = 0;
            double w = 0, d = 0;
            const bool valid = c.section->GetRectangularSize(isRectangular, w, d) != 0;
            if (c.shape == LineSection::ShapeRound) {
                c.width = c.depth = 0;
            } else if (valid) {
                c.width = w;
                c.depth = d;
            }
            if (c.shape == LineSection::ShapeRound) {
                c.area = DuctFlowArea(*c.section);
            } else if (c.shape == LineSection::ShapeFlatOval) {
                c.area = DuctFlowAreaOf(c.shape, c.width, c.depth, 0);
            } else {
                c.area = valid ? c.width * c.depth : 0;
            }
            if (c.shape != LineSection::ShapeRound)
                c.orientation = c.section->Orientation;
            // One present section without the mark is enough to clear the flag; missing sections
            // leave it alone.
            if (!c.section->IsFillMarkFirst())
                allFirstMarked = 0;
        }
        lastWidth = c.width;
        lastDepth = c.depth;
        connections.InsertAt(c, -1);
    }
    const int32_t n = inCount + outCount;

    // Index of the main connection, used for tees and four-way nodes. It stays 0 when neighbours
    // all match in area and proportion; otherwise the largest area wins and the earliest wins a
    // tie, so areas 80000, 120000, 120000 give 1.
    int32_t m = 0;
    if (n >= 2) {
        bool alike = true;
        for (int32_t k = 1; k < n && alike; ++k) {
            const Connection b = connections.At(k);
            const Connection prev = connections.At(k - 1);
            alike = Near(b.area, prev.area, tol) && RatioPairFits(b, prev, tol);
        }
        if (!alike) {
            double largest = connections.At(0).area;
            for (int32_t k = 1; k < n; ++k) {
                const double area = connections.At(k).area;
                if (area > largest) {
                    largest = area;
                    m = k;
                }
            }
        }
    }

    // This value stands when no case below sets another, as with more than four connections.
    int32_t result = IsTerminal() ? FittingTerminal : FittingUnresolved;
    if (n == 1) {
        result = IsTerminal() ? FittingTerminal : FittingOpenEnd;
    } else if (n == 2) {
        const Connection c0 = connections.At(0);
        const Connection c1 = connections.At(1);
        // With no free section, a two-way node is examined only if every present section carries
        // the first mark.
        if (CountFreeSections() > 0 || allFirstMarked == 1) {
            const bool sameArea = Near(c0.area, c1.area, tol);
            if (c0.direction.IsParallel(c1.direction, 0.0001)) {
                const double l0 = c0.orientation.Length();
                const double l1 = c1.orientation.Length();
                if (c0.shape == c1.shape && sameArea && l0 > tol && l1 > tol) {
                    const Point3D u0 = c0.orientation * (1 / l0);
                    const Point3D u1 = c1.orientation * (1 / l1);
                    if (Near(l1, l0, tol) &&
                        (u0.IsParallel(u1, 0.0001) || c0.shape == LineSection::ShapeRound))
                        result = FittingInline;
                    else if (Near(l0, c1.depth, tol) && Near(l1, c0.depth, tol) &&
                             std::fabs(u0.Dot(u1)) < tol)
                        result = FittingInline;
                    else
                        result = FittingRedInline;
                } else {
                    result = Near(c0.width, c1.width, tol) ? FittingInline : FittingRedInline;
                }
                // Overrides the choice above. Two round connections both have width 0 and so pass
                // the width test, which leaves the area to tell a reducer from an inline joint.
                if (c0.shape == c1.shape && !sameArea)
                    result = FittingRedInline;
                else if (c0.shape != c1.shape)
                    result = FittingShapeChange;
            } else {
                bool same = Near(c1.width, c0.width, tol) && Near(c1.depth, c0.depth, tol);
                Point3D h0, h1;
                if (c0.shape != LineSection::ShapeRound && !Near(c0.width, c0.depth, tol)) {
                    Point3D u = c0.direction;
                    Point3D along;
                    u.SplitAlong(along, c1.direction);
                    u.Normalise();
                    // For a bend with a vertical part, equal sizes do not settle the matter, since
                    // the sections may be twisted against each other. The test below replaces the
                    // size comparison.
                    if (std::fabs(u.z) > 0.1) {
                        const LineSection* s0 = lastInlet ? lastInlet : c0.section;
                        const LineSection* s1 = lastOutlet ? lastOutlet : c1.section;
                        Point3D d0v, d1v;
                        if (s0)
                            s0->GetCrossSectionVectors(&h0, &d0v, nullptr, nullptr, nullptr, 1);
                        if (s1)
                            s1->GetCrossSectionVectors(&h1, &d1v, nullptr, nullptr, nullptr, 1);
                        // When the sides are exchanged, the second vector of c1 is the one that
                        // matches the first vector of c0.
                        if (Near(c0.width, c1.depth, tol) && Near(c1.width, c0.depth, tol)) {
                            const Point3D swap = h1;
                            h1 = d1v;
                            d1v = swap;
                        }
                        const Point3D a1 = c0.direction * 100 + h0;
                        const Point3D a2 = c0.direction * 100 - h0;
                        const Point3D b1 = c1.direction * 100 + h1;
                        const Point3D b2 = c1.direction * 100 - h1;
                        // The four points are the section edges set 100 out along each leg. If
                        // they share a plane, the sides line up around the bend.
                        same = PlaneDistance(a1, a2, b1, b2) < tol;
                    }
                }
                if (c0.shape == c1.shape && sameArea && same &&
                    Near(h1.Length(), h0.Length(), tol)) {
                    // A matching bend keeps the earlier result when every present section is
                    // marked first and the node is not a design fitting.
                    if (allFirstMarked != 1 || IsDesignFitting())
                        result = FittingBend;
                } else {
                    result = FittingRedBend;
                }
            }
        }
        // The first connection becomes the inlet whatever it was before, so a node with two
        // outlets ends up with one of each.
        InSections.Clear();
        OutSections.Clear();
        InSections.InsertAt(c0.section, -1);
        OutSections.InsertAt(c1.section, -1);
    } else if (n == 3) {
        // Wraps round the list: a main index of 2 gives 0 and 1.
        const int32_t a = (m + 1) % 3;
        const int32_t b = (m + 2) % 3;
        const Connection cm = connections.At(m);
        const Connection ca = connections.At(a);
        const Connection cb = connections.At(b);
        InSections.Clear();
        OutSections.Clear();
        InSections.InsertAt(cm.section, -1);
        const bool alongA = cm.direction.IsParallel(ca.direction, 0.01);
        const bool alongB = cm.direction.IsParallel(cb.direction, 0.01);
        if (!alongA && !alongB) {
            result = FittingRedEOLTee;
            OutSections.InsertAt(ca.section, -1);
            OutSections.InsertAt(cb.section, -1);
        } else {
            result = FittingRedILTee;
            // The outlet in line with the main connection goes first and the branch second; the
            // drainage test below relies on this order.
            OutSections.InsertAt(alongA ? ca.section : cb.section, -1);
            OutSections.InsertAt(alongA ? cb.section : ca.section, -1);
        }
    } else if (n == 4) {
        result = FittingRed4Way;
        const Connection cm = connections.At(m);
        const Connection ca = connections.At((m + 1) % 4);
        const Connection cb = connections.At((m + 2) % 4);
        const Connection cc = connections.At((m + 3) % 4);
        InSections.Clear();
        OutSections.Clear();
        InSections.InsertAt(cm.section, -1);
        if (cm.direction.IsParallel(ca.direction, 0.001)) {
            OutSections.InsertAt(ca.section, -1);
            OutSections.InsertAt(cb.section, -1);
            OutSections.InsertAt(cc.section, -1);
        } else if (cm.direction.IsParallel(cb.direction, 0.001)) {
            OutSections.InsertAt(cb.section, -1);
            OutSections.InsertAt(ca.section, -1);
            OutSections.InsertAt(cc.section, -1);
        } else {
            // Also reached when no connection is parallel to the main one.
            OutSections.InsertAt(cc.section, -1);
            OutSections.InsertAt(cb.section, -1);
            OutSections.InsertAt(ca.section, -1);
        }
    }

    if (GetDrainageFlag() && result == FittingRedILTee) {
        const LineSection* branch = GetOutlet(1);
        if (branch && branch->Fall && !Near(branch->GetFallDrop(2), branch->GetRise(), tol))
            result = FittingDropIntoFall;
    }
    // Comes last so that a sized fitting with two connections is inline whatever the geometry
    // gave.
    if (IsDesignFitting() && n == 2) {
        const DesignFitting* fitting = dynamic_cast<const DesignFitting*>(this);
        if (fitting && fitting->FittingNodeKind == KindSizedFitting)
            result = FittingInline;
    }
    return result;
}
