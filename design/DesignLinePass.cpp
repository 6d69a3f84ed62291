// The design line pass: every line's run, between the fittings at its two
// nodes, is laid with catalogue straights, re-cut by the straight run
// optimiser, closed by stretching the end fitting where it is too short for
// a straight, and cleared of straights below the minimum length.
#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/FittingKind.h"
#include "design/HoseLines.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/LineStraight.h"
#include "design/RunStretching.h"
#include "design/StraightFiller.h"
#include "design/StraightRun.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternGuards.h"

namespace {

// Set on a line's expansion when its run cannot be closed: the fittings overlap, or the gap is too
// short for a straight and the end fitting does not stretch.
constexpr int32_t kEndAdapterFailed = 512;

double MinStraightLength()
{
    VokDatabase* database = VokDatabase::Get();
    if (database && database->cadInfo)
        return database->cadInfo->GetMinStraight();
    return DesignLengthTolerance() > 0.01 ? 2.0 : 50.0;
}

// The point where the node's fitting serves the line, with that item and
// end; the node's position (and no item) when nothing serves it.
Point3D RunEndAt(LineNode* node, const LineSection* line, ItemStruct*& item, int32_t& end)
{
    item = nullptr;
    end = -1;
    if (!node)
        return Point3D();
    int64_t id = 0;
    const int32_t in = node->IndexOfInlet(line);
    // The inlet side is tried first. An item counts only when the node also holds a connection
    // point at the same index; otherwise the search goes on to the outlets.
    if (in >= 0) {
        node->Expansion.GetInletItem(in, id, end, item);
        if (item && in < node->InletPoints.Count())
            return node->InletPoints.At(in);
    }
    const int32_t out = node->IndexOfOutlet(line);
    if (out >= 0) {
        node->Expansion.GetOutletItem(out, id, end, item);
        if (item && out < node->OutletPoints.Count())
            return node->OutletPoints.At(out);
    }
    // The lookups above may have left an item whose connection point is missing. It is dropped, so
    // that callers do not stretch a fitting from a point that is not its own.
    item = nullptr;
    end = -1;
    return node->GetPosition();
}

bool IsInlineKind(int32_t kind);

// A null item or one without a pattern answers false, which is why ArrangeInlineStraights can read
// the pattern of the items it collects without testing it again.
bool IsLineStraight(const ItemStruct* item)
{
    return item && item->pattern && DesignItemIsStraight(item, false) &&
           item->pattern->GetEndCode(0) >= 0;
}

// Closes a run too short for a straight by stretching the end fitting back
// to the run's start; false when it cannot.
bool CloseShortRun(LineNode* endNode, ItemStruct* item, int32_t end, const Point3D& start,
                          const LineSection* line)
{
    if (!item || end < 0)
        return false;
    if (!item->MoveEndTo(end, start))
        return false;
    // RunEndAt reads the node's stored points, not the item, so they must follow the moved end.
    // The line may be the node's inlet or outlet, hence both lookups, and the point is read back
    // from the item instead of being taken from start.
    const int32_t in = endNode->IndexOfInlet(line);
    if (in >= 0 && in < endNode->InletPoints.Count())
        endNode->InletPoints.At(in) = item->GetEndPoint(end);
    const int32_t out = endNode->IndexOfOutlet(line);
    if (out >= 0 && out < endNode->OutletPoints.Count())
        endNode->OutletPoints.At(out) = item->GetEndPoint(end);
    return true;
}

} // namespace

// Each line's run is measured between its two fittings and then sorted by gap. With a minimum of
// 50, a gap within the tolerance is already closed, one of 30 is left to the end fitting, and one
// of 400 is stretched into, filled and re-cut. The passes over the whole object follow once the
// lines are done.
void DesignInterface::FillMainPass(DesignObj* object, const SystemDef* systemDef)
{
    if (!object || !systemDef)
        return;
    // Held in a named local so that it lasts until the method returns and covers the follow-up
    // passes as well.
    LocalSettingGuard endSizes(7, 1);
    const double tol = DesignLengthTolerance();
    const double minimum = MinStraightLength();
    StraightFiller filler(systemDef, this);
    for (int32_t i = 0; i < object->sections.Count(); ++i) {
        LineSection* line = object->sections.Items()[i];
        // Hose lines are laid after the straights; unfilled lines never.
        if (!line || line->IsSuppressed() || IsHoseLine(line) || IsUnfilledLine(line))
            continue;
        LineNode* startNode = line->StartNode;
        LineNode* endNode = line->EndNode;
        ItemStruct* startItem = nullptr;
        ItemStruct* endItem = nullptr;
        int32_t startEnd = -1, endEnd = -1;
        const Point3D start = RunEndAt(startNode, line, startItem, startEnd);
        const Point3D end = RunEndAt(endNode, line, endItem, endEnd);
        const Point3D v = end.Minus(start);
        const double gap = v.Length();
        // Tested before the direction, so that an overlap smaller than the tolerance is not
        // reported as a failure.
        if (gap <= tol)
            continue;
        // A negative product means that the run from start fitting to end fitting points against
        // the line itself. The length of v is positive even then, so the message negates it: an
        // overlap of 12.5 shows as (-12.5).
        if (v.Dot(line->GetEndPoint().Minus(line->GetStartPoint())) < 0) {
            // The fittings overlap on this line: no straight of negative length.
            line->Expansion.AddFlags(kEndAdapterFailed);
            line->Expansion.Message.AppendFormat(u"\n%s (%3.1f)", UiText(6371), -gap);
            continue;
        }
        if (gap < minimum) {
            if (!CloseShortRun(endNode, endItem, endEnd, start, line)) {
                line->Expansion.AddFlags(kEndAdapterFailed);
                line->Expansion.Message.AppendFormat(u"\n%s (%3.1f)", UiText(6371), gap);
            }
            continue;
        }
        // The end fittings grow into the run: it closes, or what is left
        // is whole standard straights.
        // In-line fittings keep their bodies: their straights are arranged
        // around them afterwards.
        Point3D s = start, e = end;
        // A null pointer here keeps that fitting out of the stretching; with both null the run
        // goes to the filler at its full length.
        ItemStruct* grows = startNode && IsInlineKind(startNode->FittingType) ? nullptr : startItem;
        ItemStruct* growsBack = endNode && IsInlineKind(endNode->FittingType) ? nullptr : endItem;
        if (grows || growsBack) {
            // s and e are the working ends of the run and come back moved by what the fittings
            // took up, so the gap has to be measured again before filling.
            CloseRunByStretching(*this, line, grows, startEnd, growsBack, endEnd, s, e,
                                 filler.StandardLength(), 0);
            if (s.DistanceTo(e) <= tol)
                continue;
        }
        if (filler.FillRun(s, e, line, line->Expansion) == 0)
            continue;

        // Re-cut the run: pairs balanced, then merged up to the standard length.
        for (int32_t mode = 0; mode < 2; ++mode) {
            // Built anew for each mode, because the first one can change the items of the
            // expansion. The list owns only the LineStraight wrappers, not the items they refer
            // to.
            DynPtrArray<LineStraight> straights(true);
            for (int32_t k = 0; k < line->Expansion.ItemCount(); ++k)
                if (ItemStruct* item = line->Expansion.GetItem(k))
                    if (IsLineStraight(item))
                        straights.InsertAt(new LineStraight(item, &line->Expansion, v.Unit(), s,
                                                            filler.StandardLength(),
                                                            filler.StandardDimValue()),
                                           -1);
            StraightRun run(this, straights);
            run.Optimise(mode);
            // Closes up emptied slots before the next mode or a later pass walks the expansion by
            // index.
            line->Expansion.Compact();
        }
    }
    // The in-line runs are arranged only now, since they need the straights of the lines on both
    // sides of the fitting. Balancing comes before merging, as in the loop above, and short pieces
    // are taken out only after merging has had its chance at them. Boxes come after that because
    // they are fitted to the items of the runs.
    ArrangeInlineStraights(object, 0);
    ArrangeInlineStraights(object, 1);
    RemoveShortStraights(object);
    FillHoseLines(*this, object, systemDef, nullptr);
    PlaceJunctionBoxes(object, systemDef);
    // The transient suppression of a layout tool ends with the pass.
    for (int32_t i = 0; i < object->sections.Count(); ++i)
        if (LineSection* line = object->sections.Items()[i])
            if (line->Suppression == 4)
                line->Suppression = 0;
}

namespace {

// For these kinds FillMainPass leaves the fitting unstretched, and ArrangeInlineStraights later
// treats its body as one more straight of the run.
bool IsInlineKind(int32_t kind)
{
    switch (kind) {
    case FittingRedILTee:
    case FittingRedEOLTee:
    case FittingRed4Way:
    case FittingInline:
    case FittingOffsetTee:
    case FittingOffsetEOLTee:
    case FittingOffset4Way:
        return true;
    default:
        return false;
    }
}

// The straights of the line's expansion that run along dir, by their
// place along it from p.
void CollectRunStraights(NodeExpansion& e, const Point3D& p, const Point3D& dir,
                         DynPtrArray<ItemStruct>& items, DynPtrArray<NodeExpansion>& owners)
{
    DynPtrArray<ItemStruct> found(false);
    for (int32_t i = 0; i < e.ItemCount(); ++i) {
        ItemStruct* item = e.GetItem(i);
        if (!IsLineStraight(item))
            continue;
        int32_t s = 0, f = 1;
        item->GetMainEnds(s, f);
        // The absolute value accepts straights laid in either sense along dir; one at a right
        // angle gives 0 and is left out.
        if (std::fabs(ItemEndFacing(item, f).Dot(dir)) < 1 - FillDirectionTolerance)
            continue;
        found.InsertAt(item, -1);
    }
    // Few items: an insertion by place.
    for (int32_t i = 0; i < found.Count(); ++i) {
        ItemStruct* item = found.Items()[i];
        // The place is the midpoint projected on dir: ends at 100 and 300 from p give 200. It does
        // not depend on which end of the item comes first.
        const double at = item->GetEndPoint(0).Plus(item->GetEndPoint(1)).Times(0.5).Minus(p).Dot(dir);
        int32_t k = items.Count();
        // The walk back stops at the first entry of another expansion, so outlet straights cannot
        // slip in front of the body or the inlet straights. Within one expansion, places 300, 100,
        // 200 end up as 100, 200, 300, and equal places keep the order in which they were found.
        while (k > 0 && owners.Items()[k - 1] == &e) {
            ItemStruct* before = items.Items()[k - 1];
            const double there =
                before->GetEndPoint(0).Plus(before->GetEndPoint(1)).Times(0.5).Minus(p).Dot(dir);
            if (there <= at)
                break;
            --k;
        }
        // Both lists take the insertion at the same index; callers rely on owners and items
        // matching entry by entry.
        items.InsertAt(item, k);
        owners.InsertAt(&e, k);
    }
}

} // namespace

// For each in-line fitting the inlet line's straights, the fitting's body and the run outlet's
// straights are joined into one chain along the inlet direction, which StraightRun then divides
// afresh. Nodes whose inlet is not served by a straight are passed over. The mode goes to the
// optimiser unchanged.
void DesignInterface::ArrangeInlineStraights(DesignObj* object, int32_t mode)
{
    if (!object)
        return;
    for (int32_t n = 0; n < object->nodes.Count(); ++n) {
        LineNode* node = object->nodes.Items()[n];
        if (!node || !IsInlineKind(node->FittingType) || node->Expansion.ItemCount() == 0)
            continue;
        // The fitting's run straight: the item that serves the inlet.
        int64_t id;
        int32_t inEnd = -1, outEnd = -1;
        ItemStruct* body = nullptr;
        ItemStruct* onRun = nullptr;
        node->Expansion.GetInletItem(0, id, inEnd, body);
        node->Expansion.GetOutletItem(0, id, outEnd, onRun);
        LineSection* inlet = node->GetInlet(0);
        LineSection* run = node->GetOutlet(0);
        if (!body || !inlet || !IsLineStraight(body))
            continue;
        const Point3D dir = node->GetInletDirection(0).Unit();
        const Point3D p = body->GetEndPoint(inEnd);

        DynPtrArray<ItemStruct> items(false);
        DynPtrArray<NodeExpansion> owners(false);
        CollectRunStraights(inlet->Expansion, p, dir, items, owners);
        // The body's index is kept because the loop below has to give this one entry a
        // NodeStraight instead of a LineStraight.
        const int32_t bodyAt = items.Count();
        items.InsertAt(body, -1);
        owners.InsertAt(&node->Expansion, -1);
        // The outlet straights join only when one item serves both inlet and run outlet. Otherwise
        // the chain ends at the body.
        const bool bodyServesRun = onRun == body && run;
        if (bodyServesRun)
            CollectRunStraights(run->Expansion, p, dir, items, owners);

        // The standard: the longest straight of the chain.
        double standard = 0, standardDim = -1;
        // Straights of 1200, 800 and 1500 give a standard of 1500, and standardDim is read from
        // that same item. The body takes part in the comparison; on equal lengths the first one
        // stays.
        for (int32_t i = 0; i < items.Count(); ++i) {
            ItemStruct* item = items.Items()[i];
            const double length = item->GetLength();
            if (length > standard) {
                standard = length;
                const int32_t dim = item->pattern->GetEndCode(0);
                standardDim = dim >= 0 ? item->pattern->GetDimValue(dim) : -1;
            }
        }
        DynPtrArray<LineStraight> straights(true);
        for (int32_t i = 0; i < items.Count(); ++i) {
            if (i == bodyAt) {
                NodeStraight* held = new NodeStraight(items.Items()[i], owners.Items()[i], dir, p,
                                                      standard, standardDim);
                // The branch opening: where the branch fitting starts, its size wide.
                ItemStruct* branch = nullptr;
                int32_t branchEnd = -1;
                node->Expansion.GetOutletItem(1, id, branchEnd, branch);
                // When the body itself serves the branch outlet there is no separate fitting to
                // measure from, and no edges are set.
                if (branch && branch != body && node->GetOutlet(1)) {
                    double w, d, r;
                    int32_t shape;
                    LineFillSize(node->GetOutlet(1), w, d, r, shape);
                    // Half the branch size lies on each side of its centre along the run: a round
                    // branch of size 200 centred at 600 gives edges at 500 and 700. Other shapes
                    // use the width.
                    const double half = (shape == LineSection::ShapeRound ? r : w) / 2;
                    int32_t s = 0, f = 1;
                    branch->GetMainEnds(s, f);
                    // branchEnd is the end towards the branch line, so the opening on the body
                    // lies at the other main end.
                    const Point3D at = branch->GetEndPoint(s == branchEnd ? f : s);
                    held->SetBranchEdges(at.Minus(dir.Times(half)), at.Plus(dir.Times(half)));
                }
                straights.InsertAt(held, -1);
            } else {
                straights.InsertAt(new LineStraight(items.Items()[i], owners.Items()[i], dir, p,
                                                    standard, standardDim),
                                   -1);
            }
        }
        StraightRun arranger(this, straights);
        arranger.Optimise(mode);
        inlet->Expansion.Compact();
        if (bodyServesRun)
            run->Expansion.Compact();
        // The node's connection points follow the run straight.
        if (node->InletPoints.Count() > 0)
            node->InletPoints.At(0) = body->GetEndPoint(inEnd);
        // Without bodyServesRun, outEnd belongs to another item and must not be used as an end
        // index of the body.
        if (bodyServesRun && node->OutletPoints.Count() > 0)
            node->OutletPoints.At(0) = body->GetEndPoint(outEnd);
    }
}

// Takes short straights out line by line and returns how many went. Entries with a nonzero item
// flag and items that are not line straights stay, whatever their length.
int32_t DesignInterface::RemoveShortStraights(DesignObj* object)
{
    if (!object)
        return 0;
    const double minimum = MinStraightLength();
    const double tol = DesignLengthTolerance();
    int32_t count = 0;
    for (int32_t l = 0; l < object->sections.Count(); ++l) {
        LineSection* line = object->sections.Items()[l];
        if (!line)
            continue;
        NodeExpansion& e = line->Expansion;
        // The count before any removal, needed below to recognise the line's original last item.
        const int32_t n = e.ItemCount();
        int32_t removedSoFar = 0;
        for (int32_t i = 0; i < e.ItemCount();) {
            ItemStruct* item = e.GetItem(i);
            if (!item || e.GetItemFlag(i) != 0 || !IsLineStraight(item)) {
                ++i;
                continue;
            }
            int32_t s = 0, f = 1;
            item->GetMainEnds(s, f);
            const Point3D p0 = item->GetEndPoint(s);
            const Point3D p1 = item->GetEndPoint(f);
            const double length = p0.DistanceTo(p1);
            // A straight short of the minimum by less than the tolerance stays: with 50 and 0.01,
            // a length of 49.995 is kept.
            if (length >= minimum || std::fabs(length - minimum) < tol) {
                ++i;
                continue;
            }
            // Adding the removals gives back the original index. With three items and the first
            // one removed, the last now sits at 1, and 1 + 1 equals 3 - 1.
            const bool last = i + removedSoFar == n - 1;
            e.RemoveItem(item);
            // Compacting moves the next item into slot i, which is why i is not advanced after a
            // removal.
            e.Compact();
            if (last && line->EndNode && line->EndNode->Expansion.ItemCount() > 0) {
                ItemStruct* fitting = nullptr;
                int32_t end = -1;
                const Point3D at = RunEndAt(line->EndNode, line, fitting, end);
                // Only a fitting whose connection point meets the far end of the removed straight
                // may take its place. For a straight from 100 to 130, the fitting's end goes from
                // 130 back to 100.
                if (fitting && at.IsNear(p1, 0.001))
                    CloseShortRun(line->EndNode, fitting, end, p0, line);
            }
            // An item that is in the job is removed through the job; one with handle 0 or unknown
            // to the job is freed here. Both happen after the expansion has let go of the item,
            // and p0 and p1 were copied earlier, so the stretching does not need it.
            if (!FindJobItem(int64_t(item->handle)) || item->handle == 0)
                delete item;
            else
                DeleteJobItem(int64_t(item->handle));
            ++removedSoFar;
            ++count;
        }
    }
    return count;
}
