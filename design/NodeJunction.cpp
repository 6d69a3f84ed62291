/*
 * Gathers the lines that meet at one node, or round a group of inner sections, as a near point at
 * the junction and a far point at the other end, and uses them to test whether the lines meet,
 * pull them together and record a placed item. Incoming lines come first in the shared lists and
 * outgoing ones follow from InCount, an order the index getters rely on. One of the two build
 * methods must run before the points are used. BuildFromNode fills points and counts alone, while
 * BuildFromSections also sorts Sections, which attaching and placing work through.
 */
#include "design/NodeJunction.h"

#include <cmath>

#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"

namespace {

bool SharesNode(const LineNode* node, const LineSection* d)
{
    return node && d && (node == d->StartNode || node == d->EndNode);
}

bool NodeListHolds(const DynPtrArray<LineNode>& list, const LineNode* node)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == node)
            return true;
    return false;
}

void MarkFirstItemPlaced(NodeExpansion& expansion)
{
    expansion.SetItemFlag(0, 1);
}

} // namespace

// The lines are endless, so the points may lie behind a or b. For a line along x through the
// origin and one along y through (5, 3, 2), s is 5 and t is -3, giving (5, 0, 0) and (5, 0, 2), a
// gap of 2. On false p and q are left untouched.
bool DesignClosestPoints(const Point3D& a, const Point3D& da, const Point3D& b,
                         const Point3D& db, Point3D& p, Point3D& q)
{
    const Point3D w = a - b;
    const double aa = da.Dot(da);
    const double bb = da.Dot(db);
    const double cc = db.Dot(db);
    const double dd = da.Dot(w);
    const double ee = db.Dot(w);
    const double denominator = aa * cc - bb * bb;
    // The denominator is aa * cc times the squared sine of the angle between the lines, so the
    // test does not depend on the lengths of the directions: a sine up to about 1e-6 counts as
    // parallel. A zero direction is refused too.
    if (aa <= 0 || cc <= 0 || std::fabs(denominator) <= 1e-12 * aa * cc)
        return false;
    const double s = (bb * ee - cc * dd) / denominator;
    const double t = (aa * ee - bb * dd) / denominator;
    p = a + da * s;
    q = b + db * t;
    return true;
}

NodeJunction::NodeJunction(LineNode* node) : Node(node) {}

NodeJunction::NodeJunction(LineNode* node, const DynPtrArray<LineSection>& innerSections,
                           const DynPtrArray<LineSection>& connectingSections)
    : Node(node)
{
    InnerSections.Assign(innerSections);
    Sections.Assign(connectingSections);
}

NodeJunction::~NodeJunction()
{
    ClearPoints();
    InnerSections.Clear();
    Sections.Clear();
}

void NodeJunction::ClearPoints()
{
    NearPoints.RemoveAll();
    FarPoints.RemoveAll();
}

Point3D NodeJunction::PointAt(const DynArray<Point3D>& list, int32_t i) const
{
    // An index outside the list gives a default point, so callers get no sign that the entry was
    // not there.
    if (i < 0 || i >= list.Count())
        return Point3D();
    return const_cast<DynArray<Point3D>&>(list).At(i);
}

void NodeJunction::BuildFromNode()
{
    ClearPoints();
    if (!Node)
        return;
    InCount = Node->GetInletCount();
    for (int32_t i = 0; i < InCount; ++i) {
        const LineSection* s = Node->GetInlet(i);
        if (!s)
            continue;
        Point3D start, end;
        s->GetCentreLine(start, end);
        // An inlet runs towards the node, so its end is the near point; for the outlets below it
        // is the start.
        NearPoints.InsertAt(end, -1);
        FarPoints.InsertAt(start, -1);
    }
    OutCount = Node->GetOutletCount();
    for (int32_t j = 0; j < OutCount; ++j) {
        const LineSection* s = Node->GetOutlet(j);
        if (!s)
            continue;
        Point3D start, end;
        s->GetCentreLine(start, end);
        NearPoints.InsertAt(start, -1);
        FarPoints.InsertAt(end, -1);
    }
}

void NodeJunction::BuildFromSections(int32_t firstIsIncoming)
{
    ClearPoints();
    // Walking backwards keeps the indexes still to be visited valid while entries are removed.
    for (int32_t i = Sections.Count() - 1; i >= 0; --i)
        if (!Sections.Items()[i])
            Sections.RemoveAt(i, false);
    DynPtrArray<LineSection> incoming(false);
    DynPtrArray<LineSection> outgoing(false);
    for (int32_t p = 0; p < Sections.Count(); ++p) {
        LineSection* s = Sections.Items()[p];
        if (firstIsIncoming && p == 0) {
            incoming.InsertAt(s, -1);
            continue;
        }
        // The end a section shares with a neighbour lies at the junction: a shared start means it
        // leaves, a shared end that it arrives. Inner sections are asked first and the other
        // connecting ones only if none of them touches it. The start is tested before the end, so
        // a section that shares both with the same neighbour counts as leaving.
        int32_t shared = 0; // 1 start, 2 end
        for (int32_t pass = 0; pass < 2 && !shared; ++pass) {
            const DynPtrArray<LineSection>& candidates = pass == 0 ? InnerSections : Sections;
            for (int32_t k = 0; k < candidates.Count() && !shared; ++k) {
                const LineSection* d = candidates.Items()[k];
                if (!d || d == s)
                    continue;
                if (SharesNode(s->StartNode, d))
                    shared = 1;
                else if (SharesNode(s->EndNode, d))
                    shared = 2;
            }
        }
        // A section that touches no other one is taken as outgoing.
        if (shared == 2)
            incoming.InsertAt(s, -1);
        else
            outgoing.InsertAt(s, -1);
    }
    if (incoming.Count() > 0) {
        const Point3D d = incoming.Items()[0]->GetDirection();
        // Puts the line that carries straight on from the first incoming one at outgoing 0. When
        // several are parallel to it, the last of them ends up in front.
        for (int32_t i = 1; i < outgoing.Count(); ++i) {
            if (outgoing.Items()[i]->GetDirection().IsParallel(d, 0.001)) {
                LineSection* first = outgoing.Items()[0];
                outgoing.Items()[0] = outgoing.Items()[i];
                outgoing.Items()[i] = first;
            }
        }
    }
    // The sorted lists now hold the pointers, so Sections can be emptied and refilled in the same
    // order as the points.
    Sections.Clear();
    InCount = incoming.Count();
    for (int32_t i = 0; i < InCount; ++i) {
        LineSection* s = incoming.Items()[i];
        Sections.InsertAt(s, -1);
        Point3D start, end;
        s->GetCentreLine(start, end);
        NearPoints.InsertAt(end, -1);
        FarPoints.InsertAt(start, -1);
    }
    OutCount = outgoing.Count();
    for (int32_t i = 0; i < OutCount; ++i) {
        LineSection* s = outgoing.Items()[i];
        Sections.InsertAt(s, -1);
        Point3D start, end;
        s->GetCentreLine(start, end);
        NearPoints.InsertAt(start, -1);
        FarPoints.InsertAt(end, -1);
    }
}

LineSection* NodeJunction::GetIncoming(int32_t i) const
{
    if (i < 0 || i >= InCount || i >= Sections.Count())
        return nullptr;
    return Sections.Items()[i];
}

LineSection* NodeJunction::GetOutgoing(int32_t i) const
{
    // Outgoing sections follow the incoming ones, so both the count and the shifted index are
    // checked.
    if (i < 0 || i >= OutCount || InCount + i >= Sections.Count())
        return nullptr;
    return Sections.Items()[InCount + i];
}

Point3D NodeJunction::GetIncomingNearPoint(int32_t i) const
{
    return PointAt(NearPoints, i);
}

Point3D NodeJunction::GetOutgoingNearPoint(int32_t i) const
{
    return PointAt(NearPoints, InCount + i);
}

Point3D NodeJunction::GetIncomingDirection(int32_t i) const
{
    if (const LineSection* s = GetIncoming(i))
        return s->GetDirection();
    // After BuildFromNode there may be no section to ask, so the direction comes from the points.
    // It runs far to near here and near to far for outgoing lines, which is along the flow in both
    // cases.
    return (PointAt(NearPoints, i) - PointAt(FarPoints, i)).Unit();
}

Point3D NodeJunction::GetOutgoingDirection(int32_t i) const
{
    if (const LineSection* s = GetOutgoing(i))
        return s->GetDirection();
    return (PointAt(FarPoints, InCount + i) - PointAt(NearPoints, InCount + i)).Unit();
}

int32_t NodeJunction::LinesMeet() const
{
    const double tol = DesignLengthTolerance();
    const int32_t n = NearPoints.Count();
    bool together = true;
    // Near points that already lie together settle the answer whatever the directions; fewer than
    // two points count as meeting.
    for (int32_t k = 0; k + 1 < n && together; ++k)
        together = PointAt(NearPoints, k).DistanceTo(PointAt(NearPoints, k + 1)) <= tol;
    if (together)
        return 1;
    const Point3D n0 = PointAt(NearPoints, 0);
    const Point3D d0 = (n0 - PointAt(FarPoints, 0)).Unit();
    bool haveMeeting = false;
    Point3D meeting;
    for (int32_t j = 1; j < n; ++j) {
        const Point3D nj = PointAt(NearPoints, j);
        const Point3D dj = (PointAt(FarPoints, j) - nj).Unit();
        Point3D p, q;
        // Each line is held against the first one: it must pass within the tolerance, and the
        // crossings on the first line must all fall at the same place. The sign of a direction
        // does not matter, since the lines are endless.
        if (DesignClosestPoints(n0, d0, nj, dj, p, q)) {
            if (!(q.DistanceTo(p) < tol))
                return 0;
            if (!haveMeeting) {
                meeting = p;
                haveMeeting = true;
            } else if (p.DistanceTo(meeting) > tol) {
                return 0;
            }
        } else {
            // Parallel lines meet only when they share one axis, so the offset between the near
            // points must run along it. Two runs on the same axis pass even with a space between
            // them; one set off sideways does not.
            const Point3D v = nj - n0;
            if (v.Length() > 0 && !v.Unit().IsParallel(d0, 0.001))
                return 0;
            if (!d0.IsParallel(dj, 0.001))
                return 0;
        }
    }
    return 1;
}

void NodeJunction::MakeLinesMeet()
{
    // Ten times the tolerance LinesMeet uses, so lines that just miss each other there can still
    // be pulled together here.
    const double x = 10 * DesignLengthTolerance();
    const int32_t n = NearPoints.Count();
    if (n < 2)
        return;
    DynArray<Point3D> directions;
    for (int32_t k = 0; k < n; ++k)
        directions.InsertAt((PointAt(FarPoints, k) - PointAt(NearPoints, k)).Unit(), -1);
    if (n == 2) {
        Point3D p, q;
        if (DesignClosestPoints(PointAt(NearPoints, 0), directions.At(0), PointAt(NearPoints, 1),
                                directions.At(1), p, q) &&
            q.DistanceTo(p) < x) {
            // Both points go to the crossing on the first line, so any gap is closed by moving the
            // second. Parallel lines, or a gap of x or more, leave both as they were.
            NearPoints.At(0) = p;
            NearPoints.At(1) = p;
        }
        return;
    }
    bool haveMeeting = false;
    Point3D meeting;
    int32_t counted = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Each line is paired with the next and the last with the first. At a tee made of a run,
        // its continuation and a branch, the first pair is parallel and is passed over, while the
        // other two each give a crossing.
        const int32_t partner = i + 1 < n ? i + 1 : 0;
        Point3D p, q;
        if (!DesignClosestPoints(PointAt(NearPoints, i), directions.At(i),
                                 PointAt(NearPoints, partner), directions.At(partner), p, q))
            continue;
        // The returns in this loop come before any point is written, so the lines are either all
        // moved or all left.
        if (!(q.DistanceTo(p) < x))
            return;
        if (haveMeeting && !(p.DistanceTo(meeting) < x))
            return;
        meeting = p;
        haveMeeting = true;
        ++counted;
    }
    // A single crossing says nothing about the remaining lines, so at least two pairs must agree.
    if (counted < 2)
        return;
    for (int32_t k = 0; k < n; ++k)
        NearPoints.At(k) = meeting;
}

void NodeJunction::SnapNode(LineNode* node, int32_t adjustPoints)
{
    if (!node)
        return;
    // The points are not rebuilt for the node given here; they must already describe it.
    Node = node;
    const int32_t meet = LinesMeet();
    const bool hasItems = node->Expansion.ItemCount() > 0;
    // A filled node without section numbers is moved as a whole by the offset from its position to
    // the first near point, so its items keep their places relative to one another.
    if (meet == 1 && !node->HasSectionNumbers() && hasItems) {
        node->ShiftContents(PointAt(NearPoints, 0) - node->Position);
        return;
    }
    if (adjustPoints && !hasItems) {
        // Each point moves by its own line's offset, keeping its distance from the node's
        // position: with the node at 0 and the near point at 10, an inlet point at 2 goes to 12.
        for (int32_t i = 0; i < node->InletPoints.Count(); ++i)
            node->InletPoints.At(i) += PointAt(NearPoints, i) - node->Position;
        for (int32_t j = 0; j < node->OutletPoints.Count(); ++j)
            node->OutletPoints.At(j) += PointAt(NearPoints, InCount + j) - node->Position;
    }
}

int32_t NodeJunction::AttachItemToIncoming(int32_t i, ItemStruct* item, int32_t end)
{
    if (i < 0 || i >= InCount || i >= Sections.Count())
        return 0;
    LineSection* s = Sections.Items()[i];
    if (!s || !s->EndNode || !item)
        return 0;
    LineNode* n = s->EndNode;
    const int64_t id = int64_t(item->handle);
    // The section arrives at its end node, so it is looked for among the inlets first. A node that
    // lists it as an outlet is served as well, with the item and point going to the outlet slot.
    int32_t k = n->IndexOfInlet(s);
    if (k >= 0) {
        n->Expansion.SetInletItem(k, id, item, end);
        // The point is updated only where the node already has a slot for it; the list is not
        // extended here.
        if (k < n->InletPoints.Count())
            n->InletPoints.At(k) = item->GetEndPoint(end);
        return 1;
    }
    k = n->IndexOfOutlet(s);
    if (k < 0)
        return 0;
    n->Expansion.SetOutletItem(k, id, item, end);
    if (k < n->OutletPoints.Count())
        n->OutletPoints.At(k) = item->GetEndPoint(end);
    return 1;
}

// The mirror of AttachItemToIncoming: it works at the section's start node and looks among the
// outlets first. The index counts from the first outgoing section, not from the start of Sections.
int32_t NodeJunction::AttachItemToOutgoing(int32_t i, ItemStruct* item, int32_t end)
{
    if (i < 0 || i >= OutCount || InCount + i >= Sections.Count())
        return 0;
    LineSection* s = Sections.Items()[InCount + i];
    if (!s || !s->StartNode || !item)
        return 0;
    LineNode* n = s->StartNode;
    const int64_t id = int64_t(item->handle);
    int32_t k = n->IndexOfOutlet(s);
    if (k >= 0) {
        n->Expansion.SetOutletItem(k, id, item, end);
        if (k < n->OutletPoints.Count())
            n->OutletPoints.At(k) = item->GetEndPoint(end);
        return 1;
    }
    k = n->IndexOfInlet(s);
    if (k < 0)
        return 0;
    n->Expansion.SetInletItem(k, id, item, end);
    if (k < n->InletPoints.Count())
        n->InletPoints.At(k) = item->GetEndPoint(end);
    return 1;
}

void NodeJunction::CollectNodes(DynPtrArray<LineNode>& interiorNodes,
                                DynPtrArray<LineNode>& attachNodes)
{
    for (int32_t k = 0; k < Sections.Count(); ++k) {
        const LineSection* s = Sections.Items()[k];
        if (!s)
            continue;
        // The attach node is the end of the connecting section that lies on an inner section. If
        // the start does not, the end is taken without a test, and it may be null.
        bool startOnInner = false;
        for (int32_t i = 0; i < InnerSections.Count() && !startOnInner; ++i)
            startOnInner = s->StartNode && SharesNode(s->StartNode, InnerSections.Items()[i]);
        attachNodes.InsertAt(startOnInner ? s->StartNode : s->EndNode, -1);
    }
    for (int32_t i = 0; i < InnerSections.Count(); ++i) {
        const LineSection* s = InnerSections.Items()[i];
        if (!s)
            continue;
        // The attach list must be complete before this test. For inner sections A-B and B-C with
        // lines joining at A and C, the attach nodes are A and C, and B is listed as interior
        // twice, which PlaceItem can take because AddItem does nothing for an item already held.
        if (!NodeListHolds(attachNodes, s->StartNode))
            interiorNodes.InsertAt(s->StartNode, -1);
        if (!NodeListHolds(attachNodes, s->EndNode))
            interiorNodes.InsertAt(s->EndNode, -1);
    }
}

int32_t NodeJunction::PlaceItem(LineNode* complexNode, int32_t inIndex, int32_t outIndex,
                                ItemStruct* item, int32_t inEnd, int32_t outEnd)
{
    int32_t result = AttachItemToIncoming(inIndex, item, inEnd);
    // The outgoing side is tried only when the incoming one succeeded. The steps below run either
    // way, so a result of 0 does not mean that nothing was recorded.
    if (result == 1)
        result = AttachItemToOutgoing(outIndex, item, outEnd);
    DynPtrArray<LineNode> interior(false);
    DynPtrArray<LineNode> attach(false);
    CollectNodes(interior, attach);
    const int64_t id = item ? int64_t(item->handle) : 0;
    for (int32_t i = 0; i < InnerSections.Count(); ++i) {
        LineSection* s = InnerSections.Items()[i];
        if (!s)
            continue;
        // Every inner section is covered by the one item, so each one's expansion records it.
        s->Expansion.AddItem(id, item);
        MarkFirstItemPlaced(s->Expansion);
    }
    for (int32_t i = 0; i < interior.Count(); ++i) {
        LineNode* node = interior.Items()[i];
        if (!node)
            continue;
        node->Expansion.AddItem(id, item);
        MarkFirstItemPlaced(node->Expansion);
    }
    for (int32_t i = 0; i < attach.Count(); ++i) {
        LineNode* node = attach.Items()[i];
        // These nodes get the flag but no AddItem, as the item reaches the two it connects to
        // through the attach calls above. The complex node is left for the caller to mark.
        if (node && node != complexNode)
            MarkFirstItemPlaced(node->Expansion);
    }
    return result;
}
