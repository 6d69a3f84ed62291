// The in-line tee filler: a whole three-ended tee at the node, with a
// reducer after it when the run leaves in another size; else a run straight
// through the node carries the branch on a spigot from its side, and when
// the run leaves in another profile a spigot continues the run.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/UiText.h"
#include "database/services/CacheItem.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeFillers.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"

namespace {

// The entry kinds of reducers and shape changes.
constexpr int32_t kReducerKind = 3;
constexpr int32_t kReducerKind2 = 6;

// Clearance on each side of a branch opening, and the spigots' length.
double TeeClearance()
{
    return DesignLengthTolerance() > 0.01 ? 2.0 : 50.0;
}

double SpigotLength()
{
    return DesignLengthTolerance() > 0.01 ? 4.0 : 100.0;
}

bool SameProfile(const LineSection* a, const LineSection* b)
{
    double w, d, r, w2, d2, r2;
    int32_t s, s2;
    LineFillSize(a, w, d, r, s);
    LineFillSize(b, w2, d2, r2, s2);
    const double tol = DesignLengthTolerance();
    return s == s2 && std::fabs(w - w2) <= tol && std::fabs(d - d2) <= tol &&
           std::fabs(r - r2) <= tol;
}

// A straight of the line's profile from the entries, the given length
// between its main ends; null when none could be made. Only plain
// two-ended straights serve: a body carrying a branch is a whole tee.
ItemStruct* MakeStraight(DesignInterface& di, const DynPtrArray<CacheItem>& entries,
                         const SystemDef* systemDef, const LineSection* line, double length)
{
    double w, d, r;
    int32_t shape;
    LineFillSize(line, w, d, r, shape);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const CacheItem* entry = entries.Items()[i];
        if (entry->GetShape() > 0 && entry->GetShape() != shape)
            continue;
        std::unique_ptr<ItemStruct> item(di.CreateNodeItem(entry, systemDef, nullptr));
        if (!item || !item->pattern || !item->pattern->IsStraight() || item->GetEndCount() != 2)
            continue;
        const int32_t lengthDim = item->pattern->GetEndCode(0);
        if (lengthDim < 0 || item->pattern->SetInputDimValue(lengthDim, length) != 1)
            continue;
        int32_t start = 0, finish = 1;
        item->GetMainEnds(start, finish);
        if (!SizeEndToLine(item.get(), start, line) || !SizeEndToLine(item.get(), finish, line))
            continue;
        if (!RebuildItem(item.get()))
            continue;
        return item.release();
    }
    return nullptr;
}

Point3D UpFor(const Point3D& d)
{
    return std::fabs(d.z) < 0.9 ? Point3D(0, 0, 1) : AcrossOf(d);
}

void RecordInlet(LineNode* node, ItemStruct* item, int32_t end)
{
    node->Expansion.SetInletItem(0, int64_t(item->handle), item, end);
    if (node->InletPoints.Count() == 0)
        node->InletPoints.InsertAt(item->GetEndPoint(end), -1);
    else
        node->InletPoints.At(0) = item->GetEndPoint(end);
}

void RecordOutlet(LineNode* node, int32_t outlet, ItemStruct* item, int32_t end)
{
    node->Expansion.SetOutletItem(outlet, int64_t(item->handle), item, end);
    while (node->OutletPoints.Count() <= outlet)
        node->OutletPoints.InsertAt(node->GetPosition(), -1);
    node->OutletPoints.At(outlet) = item->GetEndPoint(end);
}

// Whether the end has the line's size; with set, it is given it when it
// has not. A rectangular end takes width and depth exchanged with swap.
bool TeeEndSize(ItemStruct* item, int32_t end, const LineSection* line, bool swap, bool set)
{
    double w, d, r;
    int32_t shape;
    LineFillSize(line, w, d, r, shape);
    if (shape == LineSection::ShapeRound)
        w = d = 0;
    else
        r = 0;
    if (swap)
        std::swap(w, d);
    return item->SetEndSize(end, w, d, r, true, shape) ||
           (set && item->SetEndSize(end, w, d, r, false, shape));
}

// The unit axis across a line of that direction along which the width of a
// rectangular straight placed on it lies.
Point3D StraightWidthAxis(const Point3D& dir)
{
    const Point3D up = UpFor(dir);
    return Point3D(up.y * dir.z - up.z * dir.y, up.z * dir.x - up.x * dir.z,
                   up.x * dir.y - up.y * dir.x)
        .Unit();
}

// One trial of a whole tee: an item of three ends whose main ends carry the
// run through the node and whose third end the branch. The run's far end
// takes the size of runSize (the inlet's when a reducer follows it).
// swapRun sizes the rectangular body on its side (its width on the line's
// depth, rolled a quarter turn), swapBranch the branch end so. The item is
// sized, turned and moved; true when every end then meets its line.
bool FitWholeTee(ItemStruct* item, LineNode* node, const LineSection* runSize, bool swapRun,
                 bool swapBranch)
{
    const LineSection* inlet = node->GetInlet(0);
    const LineSection* run = runSize;
    const LineSection* branch = node->GetOutlet(1);
    int32_t s = 0, f = 1;
    item->GetMainEnds(s, f);
    if (item->GetEndCount() != 3 || s == f || s < 0 || f < 0 || s > 2 || f > 2)
        return false;
    const int32_t b = 3 - s - f;
    const Point3D p = node->GetPosition();
    const Point3D dIn = node->GetInletDirection(0).Unit();
    const Point3D dBranch = node->GetOutletDirection(1).Unit();
    // A branch whose angle to the run is a dim takes the branch line's.
    Pattern* pattern = item->pattern;
    const int32_t angleDim = pattern->GetAngleDim(b);
    const double angle =
        std::acos(std::max(-1.0, std::min(1.0, dIn.Dot(dBranch)))) * 180.0 / M_PI;
    if (angleDim >= 0 && std::fabs(pattern->GetDimValue(angleDim) - angle) > 0.1 &&
        (pattern->IsDimLocked(angleDim) || pattern->SetInputDimValue(angleDim, angle) != 1))
        return false;
    if (!TeeEndSize(item, s, inlet, swapRun, true) || !TeeEndSize(item, f, run, swapRun, true) ||
        !TeeEndSize(item, b, branch, swapBranch, true))
        return false;
    // One end's size may carry another's: all three must hold together.
    if (!RebuildItem(item) || item->GetEndCount() != 3 ||
        !TeeEndSize(item, s, inlet, swapRun, false) || !TeeEndSize(item, f, run, swapRun, false) ||
        !TeeEndSize(item, b, branch, swapBranch, false))
        return false;

    item->SetTransform(Matrix3D());
    PlaceAlong(item, s, f, p, dIn, UpFor(dIn));
    if (ItemEndFacing(item, f).Dot(node->GetOutletDirection(0).Unit()) < 1 - FillDirectionTolerance)
        return false;

    // Roll about the run so the branch end leaves towards the branch line.
    Point3D have = ItemEndFacing(item, b);
    have = have.Minus(dIn.Times(have.Dot(dIn)));
    Point3D want = dBranch.Minus(dIn.Times(dBranch.Dot(dIn)));
    if (have.Length() < 1e-6 || want.Length() < 1e-6)
        return false;
    have.Normalise();
    want.Normalise();
    if (inlet->GetShape() != LineSection::ShapeRound) {
        // A rectangular body turns by half turns, or by quarter turns on its side.
        const double c = have.Dot(want);
        const bool half = std::fabs(std::fabs(c) - 1) < FillDirectionTolerance;
        const bool quarter = std::fabs(c) < FillDirectionTolerance;
        if (swapRun ? !quarter : !half)
            return false;
    }
    TurnItem(item, RotationFromTo(have, want, dIn), item->GetEndPoint(s));
    if (ItemEndFacing(item, b).Dot(dBranch) < 1 - FillDirectionTolerance)
        return false;
    // A rectangular branch end whose model gives its width axis lies as
    // the branch line's straights do.
    const Point3D branchWidth = item->GetEndDirectionPoint(b);
    if (branch->GetShape() != LineSection::ShapeRound && branchWidth.Length() > 0.5 &&
        std::fabs(branchWidth.Unit().Dot(StraightWidthAxis(dBranch))) < 1 - FillDirectionTolerance)
        return false;

    // The run's axis through the node, where the branch's axis meets it.
    const Point3D a0 = item->GetEndPoint(s);
    const Point3D b0 = item->GetEndPoint(b);
    const Point3D g = ItemEndFacing(item, b);
    const Point3D w0 = a0.Minus(b0);
    const double k = dIn.Dot(g);
    const double denominator = 1 - k * k;
    if (denominator < 1e-9)
        return false;
    const double t = (k * g.Dot(w0) - dIn.Dot(w0)) / denominator;
    MoveItem(item, p.Minus(a0.Plus(dIn.Times(t))));

    const int32_t ends[3] = {s, f, b};
    for (int32_t c = 0; c < 3; ++c) {
        if (!EndMeetsConnection(item, ends[c], node, c))
            return false;
        // The tee stays short of the line's far node.
        const LineSection* line = NodeConnectionLine(node, c);
        const double reach = item->GetEndPoint(ends[c]).Minus(p).Dot(NodeConnectionDirection(node, c));
        if (line && reach > line->Length() + FillPositionTolerance)
            return false;
    }
    return true;
}

// Places the two-ended item from the point along the direction with its far
// end on that axis: an item whose far end lies off it is laid concentric
// through its offset dims (each as one of its first three choices, or
// none); false when it cannot be.
bool PlaceConcentric(ItemStruct* item, int32_t s, int32_t f, const Point3D& from,
                     const Point3D& dir)
{
    auto place = [&]() {
        PlaceAlong(item, s, f, from, dir, UpFor(dir));
        const Point3D v = item->GetEndPoint(f).Minus(from);
        return v.Minus(dir.Times(v.Dot(dir))).Length() <= FillPositionTolerance;
    };
    if (place())
        return true;
    int32_t first = -1, second = -1;
    Pattern* pattern = item->pattern;
    if (!pattern->GetOffsetDims(&first, &second))
        return false;
    const double values[] = {PatternDim::ChoiceBase + 2, PatternDim::ChoiceBase,
                             PatternDim::ChoiceBase + 1, 0};
    const double had1 = first >= 0 ? pattern->GetDimValue(first) : 0;
    const double had2 = second >= 0 ? pattern->GetDimValue(second) : 0;
    for (double v1 : values) {
        if (first >= 0 && pattern->SetInputDimValue(first, v1) != 1)
            continue;
        for (double v2 : values) {
            if (second >= 0 && pattern->SetInputDimValue(second, v2) != 1)
                continue;
            if (RebuildItem(item) && place())
                return true;
            if (second < 0)
                break;
        }
        if (first < 0)
            break;
    }
    if (first >= 0)
        pattern->SetInputDimValue(first, had1);
    if (second >= 0)
        pattern->SetInputDimValue(second, had2);
    RebuildItem(item);
    return false;
}

// A reducer from the inlet's size at the point to the run line's, on the
// run's axis: the first reducer entry of the node's candidate buttons that
// fits; null when none does.
ItemStruct* MakeRunReducer(DesignInterface& di, const SystemDef* systemDef, LineNode* node,
                           const Point3D& from)
{
    const LineSection* inlet = node->GetInlet(0);
    const LineSection* run = node->GetOutlet(0);
    const Point3D dRun = node->GetOutletDirection(0).Unit();
    for (int32_t i = 0; i < di.buttonNames.Count(); ++i) {
        const ButtonName* name = di.buttonNames.Items()[i];
        if (!name || name->IsEmpty())
            continue;
        DynPtrArray<CacheItem> entries(false);
        name->CollectEntries(entries, 0, -1);
        for (int32_t k = 0; k < entries.Count(); ++k) {
            const CacheItem* entry = entries.Items()[k];
            if (!entry || (entry->GetKind() != kReducerKind && entry->GetKind() != kReducerKind2) ||
                (entry->GetShape() > 0 && entry->GetShape() != inlet->GetShape()))
                continue;
            std::unique_ptr<ItemStruct> item(di.CreateNodeItem(entry, systemDef, nullptr));
            if (!item || !item->pattern || item->GetEndCount() != 2)
                continue;
            int32_t s = 0, f = 1;
            item->GetMainEnds(s, f);
            if (!TeeEndSize(item.get(), s, inlet, false, true) ||
                !TeeEndSize(item.get(), f, run, false, true) || !RebuildItem(item.get()) ||
                !TeeEndSize(item.get(), s, inlet, false, false) ||
                !TeeEndSize(item.get(), f, run, false, false))
                continue;
            if (!PlaceConcentric(item.get(), s, f, from, dRun))
                continue;
            const double reach = item->GetEndPoint(f).Minus(node->GetPosition()).Dot(dRun);
            if (!EndMeetsConnection(item.get(), f, node, 1) ||
                reach > run->Length() + FillPositionTolerance)
                continue;
            return item.release();
        }
    }
    return nullptr;
}

// The whole tee of the item, tried upright and on its side, with a reducer
// after it when the run leaves in another size, recorded in the node's
// expansion; false (the item still the caller's) when it fits none.
bool FillWholeTee(DesignInterface& di, const SystemDef* systemDef, LineNode* node,
                  ItemStruct* item)
{
    if (!node || !item || !item->pattern || item->GetEndCount() != 3 || node->GetInletCount() != 1 ||
        node->GetOutletCount() != 2)
        return false;
    const LineSection* inlet = node->GetInlet(0);
    const bool reducing = !SameProfile(inlet, node->GetOutlet(0));
    bool fitted = false;
    for (int32_t trial = 0; trial < 4 && !fitted; ++trial)
        fitted = FitWholeTee(item, node, reducing ? inlet : node->GetOutlet(0), trial & 1,
                             (trial & 2) != 0);
    if (!fitted)
        return false;
    int32_t s = 0, f = 1;
    item->GetMainEnds(s, f);
    std::unique_ptr<ItemStruct> reducer(
        reducing ? MakeRunReducer(di, systemDef, node, item->GetEndPoint(f)) : nullptr);
    if (reducing && !reducer)
        return false;
    node->Expansion.AddItem(0, item);
    RecordInlet(node, item, s);
    RecordOutlet(node, 1, item, 3 - s - f);
    if (!reducer) {
        RecordOutlet(node, 0, item, f);
        return true;
    }
    int32_t rs = 0, rf = 1;
    reducer->GetMainEnds(rs, rf);
    ItemStruct* r = reducer.release();
    node->Expansion.AddItem(0, r);
    RecordOutlet(node, 0, r, rf);
    return true;
}

} // namespace

int32_t FillRedInlineTee(DesignInterface& di, DesignObj* object, LineNode* node,
                         const SystemDef* systemDef)
{
    if (!node || di.buttonNames.Count() == 0 || !systemDef)
        return -1;
    const LineSection* inlet = node->GetInlet(0);
    const LineSection* run = node->GetOutlet(0);
    const LineSection* branch = node->GetOutlet(1);
    NodeExpansion& expansion = node->Expansion;
    if (!inlet || !run || !branch || node->GetOutletCount() != 2)
        return -1;
    const Point3D dIn = node->GetInletDirection(0).Unit();
    const Point3D dRun = node->GetOutletDirection(0).Unit();
    const Point3D dBranch = node->GetOutletDirection(1).Unit();
    if (dIn.Dot(dRun) < 1 - FillDirectionTolerance ||
        std::fabs(dIn.Dot(dBranch)) > FillDirectionTolerance) {
        expansion.Message.AppendFormat(u"\n%s", UiText(9459));
        return -1;
    }

    double w, d, r, bw, bd, br;
    int32_t shape, branchShape;
    LineFillSize(inlet, w, d, r, shape);
    LineFillSize(branch, bw, bd, br, branchShape);
    const Point3D up = UpFor(dIn);
    // The branch's size along the run and the body's half size towards it.
    const double branchAlong = branchShape == LineSection::ShapeRound ? br : bw;
    double halfAcross = shape == LineSection::ShapeRound
                            ? r / 2
                            : (std::fabs(dBranch.Dot(up)) > 0.5 ? d / 2 : w / 2);
    const double bodyLength = branchAlong + 2 * TeeClearance();
    const Point3D p = node->GetPosition();

    for (int32_t i = 0; i < di.buttonNames.Count(); ++i) {
        const ButtonName* name = di.buttonNames.Items()[i];
        if (!name || name->IsEmpty())
            continue;
        DynPtrArray<CacheItem> entries(false);
        name->CollectEntries(entries, 0, -1);
        // A whole tee first: an entry whose item has the three ends.
        for (int32_t k = 0; k < entries.Count(); ++k) {
            const CacheItem* entry = entries.Items()[k];
            if (!entry || (entry->GetShape() > 0 && entry->GetShape() != shape))
                continue;
            std::unique_ptr<ItemStruct> item(di.CreateNodeItem(entry, systemDef, nullptr));
            if (!item || item->GetEndCount() != 3)
                continue;
            if (FillWholeTee(di, systemDef, node, item.get())) {
                item.release();
                return i;
            }
            expansion.Message.AppendFormat(u"\n%s : %s%s", UiText(6382), item->path.CStr(),
                                           item->fileName.CStr());
        }
        std::unique_ptr<ItemStruct> body(MakeStraight(di, entries, systemDef, inlet, bodyLength));
        std::unique_ptr<ItemStruct> spigot(MakeStraight(di, entries, systemDef, branch, SpigotLength()));
        std::unique_ptr<ItemStruct> runSpigot;
        const bool sameRun = SameProfile(inlet, run);
        if (!sameRun)
            runSpigot.reset(MakeStraight(di, entries, systemDef, run, SpigotLength()));
        if (!body || !spigot || (!sameRun && !runSpigot))
            continue;
        int32_t bs = 0, bf = 1, ss = 0, sf = 1, rs = 0, rf = 1;
        body->GetMainEnds(bs, bf);
        spigot->GetMainEnds(ss, sf);
        PlaceAlong(body.get(), bs, bf, p.Minus(dIn.Times(bodyLength / 2)), dIn, up);
        PlaceAlong(spigot.get(), ss, sf, p.Plus(dBranch.Times(halfAcross)), dBranch, UpFor(dBranch));
        ItemStruct* b = body.release();
        ItemStruct* s = spigot.release();
        expansion.AddItem(0, b);
        expansion.AddItem(0, s);
        RecordInlet(node, b, bs);
        RecordOutlet(node, 1, s, sf);
        if (sameRun) {
            RecordOutlet(node, 0, b, bf);
        } else {
            runSpigot->GetMainEnds(rs, rf);
            PlaceAlong(runSpigot.get(), rs, rf, b->GetEndPoint(bf), dRun, UpFor(dRun));
            ItemStruct* c = runSpigot.release();
            expansion.AddItem(0, c);
            RecordOutlet(node, 0, c, rf);
        }
        return i;
    }
    expansion.Message.AppendFormat(u"\n%s", UiText(6371));
    return -1;
}
