// The hose lines of a design object, laid after its straights.
#include "design/HoseLines.h"

#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/SystemDef.h"
#include "design/ConnectionFiller.h"
#include "design/DesignConstraints.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/FlexRunFill.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/specials/HosePipe.h"

namespace {

// Uses the database's tolerance, or 0.001 when no database is open.
double HoseTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

// The node fill's mark of a failed fill.
constexpr int32_t kHoseRunFailed = 256;

// Adds up the straight distances between neighbouring points; fewer than two points give 0.
// FillHoseLines uses it to tell a run that failed from one with nothing to lay.
double HoseRunPathLength(DynArray<Point3D>& path)
{
    double length = 0;
    for (int32_t i = 1; i < path.Count(); ++i)
        length += path.At(i - 1).DistanceTo(path.At(i));
    return length;
}

// Null tells the walk in CollectHoseChain that the run ends at this node and must not grow further
// on that side.
LineNode* KeptIfPassThrough(LineNode* node)
{
    return IsHosePassThrough(node) ? node : nullptr;
}

// Compares pointers, so two lines with equal data still count as different ones.
int32_t IndexIn(const DynPtrArray<LineSection>& list, const LineSection* line)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == line)
            return i;
    return -1;
}

// The null test matters: one free end of a chain can be null while the other is still growing, and
// a line with a missing node would otherwise match it.
bool HasNode(const LineSection* line, const LineNode* node)
{
    return node && (line->StartNode == node || line->EndNode == node);
}

// The item that serves the line at the node, as an outlet first.
ItemStruct* ServingItem(LineNode* node, const LineSection* line, int32_t& end)
{
    // end stays -1 unless a usable item is found, so a null result and an end of -1 go together.
    end = -1;
    if (!node)
        return nullptr;
    int64_t id = 0;
    ItemStruct* item = nullptr;
    const int32_t out = node->IndexOfOutlet(line);
    if (out >= 0)
        node->Expansion.GetOutletItem(out, id, end, item);
    if (!item) {
        // The inlet side is asked only when the outlet side gave no item.
        const int32_t in = node->IndexOfInlet(line);
        if (in >= 0)
            node->Expansion.GetInletItem(in, id, end, item);
    }
    // An end index outside the item's range counts as no item, so callers can pass the end on
    // without testing it again.
    if (!item || end < 0 || end >= item->GetEndCount()) {
        end = -1;
        return nullptr;
    }
    return item;
}

// Tries the line as an inlet of the node, then as an outlet, and accepts only a positive diameter.
// A result of 0 means the node knows none, and the caller turns to its next source.
double LineDiameterAt(const LineNode* node, const LineSection* line)
{
    if (!node)
        return 0;
    double d = 0;
    const int32_t in = node->IndexOfInlet(line);
    if (in >= 0 && node->GetSectionDiameter(in, 1, &d) && d > 0)
        return d;
    const int32_t out = node->IndexOfOutlet(line);
    if (out >= 0 && node->GetSectionDiameter(out, 0, &d) && d > 0)
        return d;
    return 0;
}

// The terminal's stored direction times the larger of d and 1; zero for
// other nodes.
Point3D TerminalLead(const LineNode* node, double d)
{
    Point3D direction;
    if (!node || !node->IsTerminal() || !node->GetTerminalDirection(direction))
        return Point3D();
    return direction.Times(d > 1 ? d : 1);
}

// Moves the filler's items, in order, to the end of out.
void TakeFillerItems(ConnectionFiller& filler, DynPtrArray<ItemStruct>& out)
{
    for (int32_t i = 0; i < filler.items.Count(); ++i)
        out.InsertAt(filler.items.Items()[i], -1);
    // The filler's lists are emptied because the items now belong to out's run; items and itemEnds
    // are cleared together to stay in step.
    filler.items.SetSize(0);
    filler.itemEnds.RemoveAll();
}

// Does nothing when an item is missing or the two ends already mate. When the filler finds no
// solution, out is left unchanged and the ends stay unjoined.
void JoinWithAdaptors(DesignInterface& di, ItemStruct* a, int32_t endA, ItemStruct* b,
                      int32_t endB, DynPtrArray<ItemStruct>& out)
{
    if (!a || !b || ItemEndsMate(a, endA, b, endB))
        return;
    ConnectionFiller filler(di, a, endA, b, endB, di.CurrentServiceTemplate());
    if (filler.Fill(false))
        TakeFillerItems(filler, out);
}

} // namespace

bool IsHoseLine(const LineSection* line)
{
    return line && line->IsFillMarkFirst();
}

bool IsUnfilledLine(const LineSection* line)
{
    return line && line->IsFillMarkSecond();
}

// A null node gives false, as does a node with a third line such as a branch, so a hose run ends
// there.
bool IsHosePassThrough(const LineNode* node)
{
    if (!node || node->IsDesignFitting() || node->Kind != LineNode::KindDefault ||
        node->GetSectionCount() != 2)
        return false;
    for (int32_t i = 0; i < node->InSections.Count(); ++i)
        if (!IsHoseLine(node->InSections.Items()[i]))
            return false;
    for (int32_t i = 0; i < node->OutSections.Count(); ++i)
        if (!IsHoseLine(node->OutSections.Items()[i]))
            return false;
    return true;
}

// Starts from the list's first line and grows at both free ends. Say the list holds A (n1-n2), B
// (n2-n3) and C (n0-n1), with n1 and n2 passed through. The first pass appends B at n2, the second
// puts C in front at n1, and the chain is C, A, B.
int32_t CollectHoseChain(DesignInterface&, DynPtrArray<LineSection>& hoseList,
                         DynPtrArray<LineSection>& chain)
{
    if (hoseList.Count() == 0)
        return 0;
    LineSection* first = hoseList.Items()[0];
    chain.InsertAt(first, -1);
    LineNode* freeStart = KeptIfPassThrough(first->StartNode);
    LineNode* freeEnd = KeptIfPassThrough(first->EndNode);
    // Every pass adds a line or ends the scan, so it runs at most once per line.
    bool added = true;
    while (added && (freeStart || freeEnd)) {
        added = false;
        for (int32_t i = 1; i < hoseList.Count() && !added; ++i) {
            LineSection* line = hoseList.Items()[i];
            // Taken lines stay in hoseList during the walk, so this test keeps a line from
            // entering twice. It also ends the walk in a closed ring, where both free ends lead
            // back to lines already taken.
            if (IndexIn(chain, line) >= 0)
                continue;
            if (HasNode(line, freeStart)) {
                chain.InsertAt(line, 0);
                // The free end moves to the line's other node, whichever way the line points.
                freeStart = KeptIfPassThrough(line->StartNode == freeStart ? line->EndNode
                                                                             : line->StartNode);
                added = true;
            } else if (HasNode(line, freeEnd)) {
                chain.InsertAt(line, -1);
                freeEnd = KeptIfPassThrough(line->StartNode == freeEnd ? line->EndNode
                                                                         : line->StartNode);
                added = true;
            }
        }
    }
    // Lines are removed only after the walk, so the indices hold while it scans. At least the
    // first line goes, which makes the list shrink with each call from FillHoseLines.
    for (int32_t i = 0; i < chain.Count(); ++i) {
        const int32_t at = IndexIn(hoseList, chain.Items()[i]);
        if (at >= 0)
            hoseList.RemoveAt(at, false);
    }
    return chain.Count();
}

// Measures the adaptors with trial fillers and uses only their total length; their items are not
// taken. The adaptors that are kept come later, from JoinWithAdaptors, once the pieces exist. The
// hose must already have its size, or the trial would compare the wrong ends.
void FitHoseEnds(DesignInterface& di, DynArray<Point3D>& path, ItemStruct* hose, double& joint,
                 ItemStruct* startItem, int32_t startEnd, ItemStruct* endItem, int32_t endEnd)
{
    joint = 0;
    if (!hose || path.Count() < 2)
        return;
    const SystemDef* systemDef = di.CurrentServiceTemplate();
    int32_t s0 = 0, s1 = 1;
    hose->GetMainEnds(s0, s1);
    if (startItem && !ItemEndsMate(startItem, startEnd, hose, s0)) {
        ConnectionFiller filler(di, startItem, startEnd, hose, s0, systemDef);
        // The path's start moves away from the item along its end's facing. Adaptors with a total
        // of 50 make the hose begin 50 from the item's end.
        if (filler.Fill(false))
            path.At(0) = path.At(0).Plus(ItemEndFacing(startItem, startEnd).Times(filler.total));
    }
    if (endItem && !ItemEndsMate(hose, s1, endItem, endEnd)) {
        ConnectionFiller filler(di, hose, s1, endItem, endEnd, systemDef);
        if (filler.Fill(false)) {
            Point3D& last = path.At(path.Count() - 1);
            last = last.Plus(ItemEndFacing(endItem, endEnd).Times(filler.total));
        }
    }
    // The hose's own end is matched against its own start, standing in for two pieces laid one
    // after the other. joint stays 0 when they mate directly or no filling is found.
    if (!ItemEndsMate(hose, s1, hose, s0)) {
        ConnectionFiller filler(di, hose, s1, hose, s0, systemDef);
        if (filler.Fill(false))
            joint = filler.total;
    }
}

void LayHoseRun(DesignInterface& di, DynArray<Point3D>& path, DynPtrArray<ItemStruct>& out,
                DynArray<double>& bendValues, DynArray<int32_t>& bendOptions,
                ItemStruct* startItem, int32_t startEnd, ItemStruct* endItem, int32_t endEnd)
{
    const SystemDef* systemDef = di.CurrentServiceTemplate();
    const VokDatabase* database = VokDatabase::Get();
    if (!systemDef || !database || path.Count() < 2)
        return;
    const double tol = HoseTolerance();
    // The size comes from the database's working width and depth, which FillHoseLines sets to the
    // run's diameter just before the call.
    const double w = database->workingWidth;
    const double d = database->workingDepth;
    CacheItem* entry = nullptr;
    // The pattern numbers are tried in this order and the first entry found is kept.
    for (int32_t number : {1108, 2108, 3108})
        if (!entry)
            entry = systemDef->FindItemByPattern(number, 4, w, d);
    ItemStruct* hose = entry ? di.CreateNodeItem(entry, systemDef, nullptr) : nullptr;
    HosePipe* pipe = hose && hose->pattern && hose->pattern->ClassId() == HosePipe::ClassIdValue
                         ? static_cast<HosePipe*>(hose->pattern)
                         : nullptr;
    // Without a hose pattern nothing is appended, and FillHoseLines sees the empty result as a
    // failed run.
    if (!pipe) {
        delete hose;
        return;
    }
    if (w > tol && std::fabs(pipe->GetDimValue(0) - w) > tol)
        pipe->SetInputDimValue(0, w);

    // The path must start and end at the items' real ends before FitHoseEnds moves those points by
    // the adaptor lengths.
    if (startItem && startEnd < startItem->GetEndCount())
        path.At(0) = startItem->GetEndPoint(startEnd);
    if (endItem && endEnd < endItem->GetEndCount())
        path.At(path.Count() - 1) = endItem->GetEndPoint(endEnd);
    double joint = 0;
    FitHoseEnds(di, path, hose, joint, startItem, startEnd, endItem, endEnd);

    // The route points are positions in the design, so the hose's transform is reset before they
    // are inserted.
    hose->EnsureTransform()->SetIdentity();
    // The maximum length is kept in m and switched off, so that the model covers the whole route
    // and can be measured. Each piece gets it back below. With m at or under the tolerance the
    // hose stays in one piece.
    const double m = pipe->GetMaxLength();
    if (m > tol)
        pipe->SetMaxLength(0);
    // A hose laid along a route takes its length from the route.
    pipe->GetOptionValue(4) = 1;
    pipe->pathPoints.RemoveAll();
    // A point without its own bend value or option gets -1.
    for (int32_t i = 0; i < path.Count(); ++i)
        pipe->InsertRoutePoint(i, path.At(i), i < bendValues.Count() ? bendValues.At(i) : -1,
                               i < bendOptions.Count() ? bendOptions.At(i) : -1);
    pipe->MakeModel3D();
    const double total = pipe->GetCentreLineLength();
    // A route of no length makes no hose.
    if (!(total > tol)) {
        delete hose;
        return;
    }

    // The cuts strictly inside the hose: one piece more than cuts, none empty.
    DynArray<Point3D> cuts;
    if (m > tol) {
        DynArray<Point3D> all;
        // The joint's length is added to the step because the adaptors between two pieces take up
        // part of the route: m = 3000 and joint = 50 ask for cuts at a step of 3050.
        pipe->GetCutPoints(m + joint, all);
        for (int32_t i = 0; i < all.Count(); ++i) {
            const double along = pipe->GetDistanceAlong(all.At(i));
            // A cut at either end of the hose would leave an empty piece. For a total of 6000,
            // cuts at 3000 and 6000 keep only the first and give two pieces.
            if (along > tol && along < total - tol)
                cuts.InsertAt(all.At(i), -1);
        }
    }
    ItemStruct* previous = startItem;
    int32_t previousEnd = startEnd;
    // The loop runs once more than there are cuts. Without a maximum length there are none, and
    // the single pass puts the hose itself into out.
    for (int32_t i = 0; i <= cuts.Count(); ++i) {
        ItemStruct* piece = hose;
        if (m > tol) {
            // The pieces are copies; the full hose stays uncut as the pattern for the next one.
            piece = ItemStruct::Clone(hose, true, true);
            HosePipe* p = piece && piece->pattern ? static_cast<HosePipe*>(piece->pattern)
                                                  : nullptr;
            if (!p) {
                delete piece;
                continue;
            }
            p->Calculate(0);
            // Piece i runs from cut i - 1 to cut i. The first keeps the hose's start and the last
            // its end, so two cuts give three pieces.
            if (i > 0)
                p->StartAt(cuts.At(i - 1));
            if (i < cuts.Count())
                p->EndAt(cuts.At(i));
            p->SetMaxLength(m);
            p->MakeModel3D();
            // A piece with no length is dropped without changing previous, so the next one is
            // joined to the last piece that was laid.
            if (!(p->GetPathLength() > tol)) {
                delete piece;
                continue;
            }
        }
        int32_t p0 = 0, p1 = 1;
        piece->GetMainEnds(p0, p1);
        // The adaptors are appended before the piece they lead to, which keeps out in order along
        // the run.
        JoinWithAdaptors(di, previous, previousEnd, piece, p0, out);
        out.InsertAt(piece, -1);
        previous = piece;
        previousEnd = p1;
    }
    // With a maximum length, out holds only copies and the full hose is deleted here. Otherwise
    // the hose itself is in out and must live on.
    if (m > tol)
        delete hose;
    // Closes the run at the end item; with no end item this adds nothing.
    JoinWithAdaptors(di, previous, previousEnd, endItem, endEnd, out);
}

// Gathers the lines still to be laid, splits them into chains and, for each chain, works out
// nodes, diameter and path. It tries a flexible duct first and a hose second, then records the
// items on the chain's lines.
void FillHoseLines(DesignInterface& di, DesignObj* object, const SystemDef* systemDef,
                   DynArray<int32_t>* lineDoneMarks)
{
    if (!object || !systemDef)
        return;
    const double tol = HoseTolerance();
    DynPtrArray<LineSection> hoseList(false);
    for (int32_t i = 0; i < object->sections.Count(); ++i) {
        LineSection* line = object->sections.Items()[i];
        // A line already holding its run is not laid again.
        if (!IsHoseLine(line) || !line->NeedsUpdate || line->Expansion.ItemCount() > 0)
            continue;
        hoseList.InsertAt(line, -1);
        // The mark is set when the line is taken, not when its run succeeds, so a failed hose line
        // counts as done too.
        if (lineDoneMarks && i < lineDoneMarks->Count())
            lineDoneMarks->At(i) = 1;
    }
    VokDatabase* database = VokDatabase::Get();
    while (hoseList.Count() > 0) {
        DynPtrArray<LineSection> chain(false);
        if (CollectHoseChain(di, hoseList, chain) == 0)
            break;
        LineSection* first = chain.Items()[0];
        LineSection* last = chain.Items()[chain.Count() - 1];
        // The run's nodes in order along the chain, whichever way its lines point.
        DynPtrArray<LineNode> nodes(false);
        LineNode* at = first->StartNode;
        // The walk must begin at the first line's outer node. If its StartNode is shared with the
        // second line, the outer one is EndNode: lines b-a and b-c give the nodes a, b, c.
        if (chain.Count() > 1 && HasNode(chain.Items()[1], first->StartNode))
            at = first->EndNode;
        nodes.InsertAt(at, -1);
        // A missing node is still added before the walk stops, so it becomes the last entry and
        // the test on n2 catches it.
        for (int32_t k = 0; k < chain.Count() && at; ++k) {
            at = chain.Items()[k]->GetOtherNode(at);
            nodes.InsertAt(at, -1);
        }
        LineNode* n1 = nodes.Items()[0];
        LineNode* n2 = nodes.Items()[nodes.Count() - 1];
        // The chain has already left hoseList, so skipping it here cannot repeat the loop.
        if (!n1 || !n2)
            continue;

        // The diameter comes from the constraint set's minimum if that is set and positive, then
        // from the run's last node, then from the first line itself. Each later source is asked
        // only while d is below the tolerance.
        double d = 0;
        if (const DesignConstraints* set = object->GetConstraintSet(first->ConstraintIndex)) {
            const REALRange range = set->GetDiameterRange();
            if (range.IsSet() && range.GetMin() != REALRange::Unset && range.GetMin() > 0)
                d = range.GetMin();
        }
        if (d < tol)
            d = LineDiameterAt(n2, last);
        if (d < tol)
            d = first->GetDiameter(0xF0000);

        int32_t startEnd = -1, endEnd = -1;
        ItemStruct* startItem = ServingItem(n1, first, startEnd);
        ItemStruct* endItem = ServingItem(n2, last, endEnd);
        const Point3D leadIn = TerminalLead(n1, d);
        const Point3D leadOut = TerminalLead(n2, d);

        DynArray<Point3D> path;
        DynArray<double> bendValues;
        DynArray<int32_t> bendOptions;
        // Adds to all three arrays at once, so a path point and its bend settings share an index;
        // -1 leaves the bend to the options.
        auto add = [&](const Point3D& p) {
            path.InsertAt(p, -1);
            bendValues.InsertAt(-1.0, -1);
            bendOptions.InsertAt(-1, -1);
        };
        add(n1->GetPosition());
        // Only an end without an item needs the extra point, which makes the run leave a terminal
        // along its direction. With a unit direction and d = 200 it lies 200 from the node.
        if (!startItem && leadIn.Length() > 0.1)
            add(n1->GetPosition().Plus(leadIn));
        for (int32_t k = 1; k + 1 < nodes.Count(); ++k)
            add(nodes.Items()[k]->GetPosition());
        // The hose arrives at an end terminal along its direction.
        if (!endItem && leadOut.Length() > 0.1)
            add(n2->GetPosition().Plus(leadOut));
        add(n2->GetPosition());

        // The working size passes the diameter on: LayHoseRun reads it to choose and size the
        // hose, and BuildFlexRun uses it when neither end has an item.
        if (database) {
            database->workingWidth = d;
            database->workingDepth = d;
        }
        DynPtrArray<ItemStruct> result(false);
        // The entry is looked up first so that BuildFlexRun is not called, and shows no notice,
        // when the service has no flexible duct of this diameter.
        if (FindFlexEntry(systemDef, d))
            BuildFlexRun(di, startItem, startEnd, endItem, endEnd, &path, &result, systemDef,
                         nullptr);
        // Also reached when a flexible entry exists but its item could not be made or sized.
        if (result.Count() == 0)
            LayHoseRun(di, path, result, bendValues, bendOptions, startItem, startEnd, endItem,
                       endEnd);
        // A run that could not be laid says so on its first line; the next
        // fill tries it again with a fresh record.
        NodeExpansion& record = first->Expansion;
        // The old message and mark are cleared before the result is judged, so a run that now
        // succeeds loses its earlier failure.
        record.Message.Clear();
        record.Flags &= ~kHoseRunFailed;
        // A path of no length gives no message, as there was nothing to lay.
        if (result.Count() == 0 && HoseRunPathLength(path) > tol) {
            record.Message.AppendFormat(u"\n%s (%3.1f)", UiText(6370), d);
            record.AddFlags(kHoseRunFailed);
        }
        for (int32_t j = 0; j < result.Count(); ++j) {
            ItemStruct* item = result.Items()[j];
            // Each line of the chain lists all the run's items. The first line's record answers
            // for them, and the shared flag on the others keeps an item from being deleted once
            // per line.
            for (int32_t k = 0; k < chain.Count(); ++k) {
                NodeExpansion& e = chain.Items()[k]->Expansion;
                e.AddItem(int64_t(item->handle), item);
                // Shared with the chain's first line; later passes leave it alone.
                if (k > 0)
                    e.SetItemFlag(e.IndexOfItem(item), NodeExpansion::ItemShared);
            }
        }
    }
}
