// The in-line tee filler: a run straight through the node carries the
// branch on a spigot from its side; when the run leaves in another profile
// the straight's far end is capped and a spigot continues the run.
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
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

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
// between its main ends; null when none could be made.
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
        if (!item || !item->pattern)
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
