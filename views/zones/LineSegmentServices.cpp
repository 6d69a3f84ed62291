// LineSegment: the service entries of a segment and the design lines they
// make: one section per service along the segment, joined to the lines of
// the segments at its start.
#include <windows.h>

#include <cmath>

#include "database/VokDatabase.h"
#include "design/DesignConstraints.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "views/zones/LineSegment.h"
#include "views/zones/SegmentService.h"

namespace {

constexpr double kSame = 0.0001;
constexpr double kDegToRad = 0.017453292519943295;

double Tolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// A zero vector comes back unchanged instead of being divided by its length, so its dot product
// with any direction is 0.
Point3D Unit(const Point3D& v)
{
    const double length = v.Length();
    return length > 0 ? v * (1.0 / length) : v;
}

// The absolute value of the cosine makes opposite directions count as parallel. A zero vector
// gives a cosine of 0 and so is parallel to nothing.
bool Parallel(const Point3D& a, const Point3D& b)
{
    return std::fabs(std::fabs(Unit(a).Dot(Unit(b))) - 1) <= kSame;
}

// Unlike Parallel, this tells opposite directions apart, which JoinAtStart relies on to notice a
// section that would be turned round.
bool SameVector(const Point3D& a, const Point3D& b)
{
    return std::fabs(a.x - b.x) < kSame && std::fabs(a.y - b.y) < kSame &&
           std::fabs(a.z - b.z) < kSame;
}

// The closest points of two lines through p along u and q along v; false
// for parallel lines.
bool ClosestPoints(const Point3D& p, const Point3D& u, const Point3D& q, const Point3D& v,
                   Point3D& onFirst, Point3D& onSecond)
{
    // Solves for the s and t at which the joining vector is square to both lines. With p (0,0,0),
    // u (1,0,0), q (5,3,2) and v (0,1,0), d is -5, e is -3 and den is 1, so s is 5 and t is -3,
    // giving the points (5,0,0) and (5,0,2).
    const Point3D w = p - q;
    const double a = u.Dot(u), b = u.Dot(v), c = v.Dot(v), d = u.Dot(w), e = v.Dot(w);
    const double den = a * c - b * b;
    // The bound is scaled by a * c, so it does not depend on how long u and v are. On false the
    // two output points are left unwritten.
    if (std::fabs(den) < 1e-12 * a * c || Parallel(u, v))
        return false;
    const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
    onFirst = p + u * s;
    onSecond = q + v * t;
    return true;
}

// The line has no ends here: the part of w that runs along it is taken off and the rest is the
// distance.
double DistanceToLine(const Point3D& point, const Point3D& through, const Point3D& along)
{
    const Point3D u = Unit(along);
    const Point3D w = point - through;
    return (w - u * w.Dot(u)).Length();
}

// Sections refer to constraints by index, so an equal set is reused and otherwise a copy is
// appended. Nothing is moved or removed, which keeps the indices held by other sections true.
int32_t AddConstraints(DesignObj& design, const DesignConstraints& constraints)
{
    for (int32_t i = 0; i < design.constraints.Count(); ++i)
        if (design.constraints.At(i) && design.constraints.At(i)->Equals(constraints))
            return i;
    design.constraints.InsertAt(new DesignConstraints(constraints), -1);
    return design.constraints.Count() - 1;
}

// The node's Number is its index in design.nodes, so the count has to be read before the insert.
LineNode* NewNode(DesignObj& design, const Point3D& at)
{
    LineNode* node = new LineNode(&at);
    node->Number = design.nodes.Count();
    design.nodes.InsertAt(node, -1);
    return node;
}

// A section's start node takes the place of another node, or is moved.
void SetStartNode(LineSection& section, LineNode* node)
{
    // The old node must forget the section before the pointer is overwritten, or it would go on
    // listing a section that no longer starts there.
    if (section.StartNode)
        section.StartNode->RemoveSection(&section);
    section.StartNode = node;
    section.StartNodeNumber = node ? node->Number : -1;
    if (node)
        node->AddOutSection(&section, 1);
}

void SetEndNode(LineSection& section, LineNode* node)
{
    if (section.EndNode)
        section.EndNode->RemoveSection(&section);
    section.EndNode = node;
    section.EndNodeNumber = node ? node->Number : -1;
    if (node)
        node->AddInSection(&section, 1);
}

// A section of the same service in a neighbouring segment. The flag decides which of its ends is
// the near one, at the joint, and which is the far one.
struct Partner
{
    LineSection* section;
    bool in;   // meets the joint with its end
};

}  // namespace

SegmentService* LineSegment::FindService(int32_t serviceId, const VokText& name) const
{
    SegmentService* found = nullptr;
    DynPtrArray<SegmentService>& list = const_cast<DynPtrArray<SegmentService>&>(services);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i) && list.At(i)->Matches(serviceId, name))
            found = list.At(i);
    return found;
}

// A matching entry whose design is unchanged is left as it is, so its sections can be reused by
// the next fill.
void LineSegment::EnsureService(DesignObj* design, int32_t serviceId, const VokText& name)
{
    for (int32_t i = 0; i < services.Count(); ++i) {
        SegmentService* entry = services.At(i);
        if (!entry || !entry->Matches(serviceId, name))
            continue;
        // The sections go first, while the entry still points at the design that holds them;
        // baseSectionIndex is a slot in that design's list.
        if (entry->design != design) {
            entry->RemoveSections();
            entry->design = design;
        }
        return;
    }
    services.InsertAt(new SegmentService(serviceId, name, design), -1);
}

// The design sections are removed through the entries, so this has to happen before the entries
// themselves are deleted.
void LineSegment::ClearServices()
{
    for (int32_t i = 0; i < services.Count(); ++i)
        if (services.At(i))
            services.At(i)->RemoveSections();
    services.DeleteAll(true);
}

// The arrays run in parallel and serviceIds sets the count, so names must be at least as long. A
// missing design becomes null, and PlaceServiceSection then makes no section for that entry.
void LineSegment::SetServices(DynPtrArray<DesignObj>& designs, DynArray<int32_t>& serviceIds,
                              DynArray<VokText>& names)
{
    ClearServices();
    const int32_t n = serviceIds.Count();
    for (int32_t i = 0; i < n; ++i)
        services.InsertAt(new SegmentService(serviceIds.At(i), names.At(i),
                                             i < designs.Count() ? designs.At(i) : nullptr),
                          -1);
}

void LineSegment::BeginFillAll()
{
    for (int32_t i = 0; i < services.Count(); ++i)
        if (services.At(i))
            services.At(i)->BeginFill();
}

void LineSegment::EndFillAll()
{
    for (int32_t i = 0; i < services.Count(); ++i)
        if (services.At(i))
            services.At(i)->EndFill();
}

LineSection* LineSegment::PlaceServiceSection(int32_t serviceId, const VokText& name,
                                              const Point3D& from, const Point3D& to,
                                              const Point3D& /*side*/,
                                              const DesignConstraints& constraints)
{
    const double t = Tolerance();
    if ((to - from).Length() < t)
        return nullptr;
    SegmentService* entry = nullptr;
    for (int32_t i = 0; i < services.Count() && !entry; ++i)
        if (services.At(i) && services.At(i)->Matches(serviceId, name))
            entry = services.At(i);
    if (!entry || !entry->design)
        return nullptr;
    DesignObj& design = *entry->design;
    LineSection* s = entry->GetBaseSection();
    int32_t slot = entry->baseSectionIndex;
    // Done before the old section is judged, because a kept section takes the new constraints as
    // well.
    const int32_t k = AddConstraints(design, constraints);
    bool freeSlot = slot >= 0 && !s;
    if (s) {
        s->ConstraintIndex = k;
        const Point3D a = s->GetStartPoint(), b = s->GetEndPoint();
        const Point3D u = b - a;
        // An end is off only when it moved by more than the tolerance and sideways to the old
        // section. For an old section from (0,0,0) to (100,0,0) and a tolerance below 5, a new
        // start at (10,0,0) keeps it, while (0,5,0) replaces it. A kept section is returned with
        // its nodes unmoved, so ends that JoinAtStart shifted along the line stay shifted.
        const bool startOff = (from - a).Length() > t && !Parallel(from - a, u);
        const bool endOff = (to - b).Length() > t && !Parallel(to - b, u);
        if (!startOff && !endOff)
            return s;
        entry->RemoveSections();
        if (slot >= 0 && slot < design.sections.Count())
            design.sections.At(slot) = nullptr;
        // Written back so that the replacement takes the same slot and number, whatever
        // RemoveSections left in the entry.
        entry->baseSectionIndex = slot;
        freeSlot = slot >= 0 && slot < design.sections.Count();
    }
    // Both ends get nodes of their own; meeting the neighbouring lines is left to JoinAtStart.
    LineNode* first = NewNode(design, from);
    LineNode* last = NewNode(design, to);
    LineSection* section = new LineSection(first, last);
    first->AddOutSection(section, 1);
    last->AddInSection(section, 1);
    section->ConstraintIndex = k;
    if (freeSlot) {
        design.sections.At(slot) = section;
    } else {
        slot = design.sections.Count();
        design.sections.InsertAt(section, -1);
    }
    entry->baseSectionIndex = slot;
    section->Number = slot;
    return section;
}

// GetKeyState sets the high bit while the key is down, as seen by the calling thread's message
// queue, so the answer follows the input that thread has processed.
double LineSegment::BridgeAngle()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) ? 45.0 : 90.0;
}

void LineSegment::JoinAtStart()
{
    const double t = Tolerance();
    DynPtrArray<LineSegment> in(false), out(false);
    for (int32_t i = 0; i < startLinks.Count(); ++i) {
        LineSegment* other = startLinks.At(i);
        if (other && (other->end - start).Length() <= t)
            in.InsertAt(other, -1);
    }
    // A segment that touches the joint with both ends is already in the first list and is kept out
    // of the second, so it is not joined twice.
    for (int32_t i = 0; i < startLinks.Count(); ++i) {
        LineSegment* other = startLinks.At(i);
        bool isIn = false;
        for (int32_t k = 0; k < in.Count() && !isIn; ++k)
            isIn = in.At(k) == other;
        if (other && !isIn && (other->start - start).Length() <= t)
            out.InsertAt(other, -1);
    }
    if (in.Count() == 0 && out.Count() == 0)
        return;
    for (int32_t e = 0; e < services.Count(); ++e) {
        SegmentService* entry = services.At(e);
        LineSection* base = entry ? entry->GetBaseSection() : nullptr;
        if (!base || !base->StartNode)
            continue;
        DynArray<Partner> partners;
        for (int32_t pass = 0; pass < 2; ++pass) {
            DynPtrArray<LineSegment>& list = pass == 0 ? in : out;
            for (int32_t i = 0; i < list.Count(); ++i) {
                SegmentService* theirs = list.At(i)->FindService(entry->serviceId, entry->serviceName);
                LineSection* section = theirs ? theirs->GetBaseSection() : nullptr;
                if (section && section->StartNode && section->EndNode)
                    partners.InsertAt(Partner{section, pass == 0}, -1);
            }
        }
        const Point3D b0 = base->GetStartPoint();
        const Point3D bu = Unit(base->GetEndPoint() - b0);
        Point3D p, q;
        bool found = false;
        // The first partner that does not already meet the base start and is not parallel to the
        // base fixes p, on the base line, and q, on the partner's line.
        for (int32_t i = 0; i < partners.Count() && !found; ++i) {
            const Partner& partner = partners.At(i);
            const Point3D nearPoint = partner.in ? partner.section->GetEndPoint()
                                            : partner.section->GetStartPoint();
            if ((nearPoint - b0).Length() <= t)
                continue;
            const Point3D pu = Unit(partner.section->GetEndPoint() - partner.section->GetStartPoint());
            found = ClosestPoints(b0, bu, nearPoint, pu, p, q);
        }
        if (!found)
            continue;
        // Each partner must be able to reach p or q from its far end without changing direction.
        // One that would bend or turn round makes the whole joint unfit, and no node has been
        // moved yet at this stage.
        bool fits = true;
        for (int32_t i = 0; i < partners.Count() && fits; ++i) {
            const Partner& partner = partners.At(i);
            const Point3D farPoint = partner.in ? partner.section->GetStartPoint()
                                           : partner.section->GetEndPoint();
            const Point3D nearPoint = partner.in ? partner.section->GetEndPoint()
                                            : partner.section->GetStartPoint();
            const Point3D sn = Unit(nearPoint - farPoint);
            fits = SameVector(sn, Unit(q - farPoint)) || SameVector(sn, Unit(p - farPoint));
        }
        if (!fits)
            continue;
        base->StartNode->SetPosition(p);
        LineNode* partnerNode = nullptr;
        for (int32_t i = 0; i < partners.Count(); ++i) {
            const Partner& partner = partners.At(i);
            LineNode* node = partner.in ? partner.section->EndNode : partner.section->StartNode;
            const Point3D along = partner.section->GetEndPoint() - partner.section->GetStartPoint();
            const Point3D through = node->GetPosition();
            // Each near end goes to whichever of p and q lies closer to its own line, so the
            // section keeps its course. A tie goes to q, as when the lines truly cross and both
            // points coincide.
            if (DistanceToLine(p, through, along) < DistanceToLine(q, through, along)) {
                node->SetPosition(p);
            } else {
                node->SetPosition(q);
                partnerNode = node;
            }
        }
        // Lines that cross within the tolerance now share a point and need no bridge.
        const double gap = (p - q).Length();
        if (gap <= t)
            continue;
        LineSection* bridge = entry->NextSection();
        LineNode* bridgeEnd = nullptr;
        if (bridge && partnerNode) {
            // A bridge from an earlier fill has its own nodes, which are only moved; a bridge
            // without them is attached to the partner's node and the base's start node.
            if (bridge->StartNode)
                bridge->StartNode->SetPosition(partnerNode->GetPosition());
            else
                SetStartNode(*bridge, partnerNode);
            if (bridge->EndNode) {
                bridge->EndNode->SetPosition(base->StartNode->GetPosition());
                bridgeEnd = bridge->EndNode;
            } else {
                SetEndNode(*bridge, base->StartNode);
                bridgeEnd = base->StartNode;
            }
            bridge->ConstraintIndex = base->ConstraintIndex;
        }
        const double angle = BridgeAngle();
        // Sliding the end along the base by gap / tan(angle) slants the bridge. With a gap of 10
        // and 45 degrees it moves 10 along the base; at 90 degrees the shift is nil and the step
        // is skipped.
        if (bridgeEnd && std::fabs(angle - 90) > 0.01)
            bridgeEnd->SetPosition(p + bu * (gap / std::tan(angle * kDegToRad)));
    }
}
