// Cutting the slice tool's processed pieces: each straight is split at its
// cut point and the piece's fitting is joined between the halves, centred.
#include "design/SliceToolModel.h"

#include <cmath>
#include <memory>

#include "database/VokDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/ButtonLookupTable.h"
#include "design/DesignInterface.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "item/ItemStruct.h"

namespace {

// Splits the straight of each piece flagged for processing and centres a fitting, when one is
// found, on the cut point. CutPieces finds the straight that still holds the point, clones it and
// pulls both copies back to the point. InsertCutFittings then gets items for the piece's code from
// CutCodeItems, joins the first between the halves and hands it back. CutPieces measures it with
// FarthestMainEnd, shortens the halves to make room and passes the new items to the design
// interface. The order of pieces matters, because a later cut can fall on a half made by an
// earlier one.
double SliceMinimumStraight()
{
    VokDatabase* database = VokDatabase::Get();
    if (database && database->cadInfo)
        return database->cadInfo->GetMinStraight();
    return DesignLengthTolerance() > 0.0005 ? 50.0 : 2.0;
}

bool CutOnSegment(const Point3D& p, const Point3D& a, const Point3D& b, double tol)
{
    // The way from a to b over p is longer than the direct one unless p lies between them. A point
    // 10 past the end of a 100 long segment gives 110 + 10 - 100 = 20, so it is rejected.
    return std::fabs(a.DistanceTo(b) - (p.DistanceTo(a) + p.DistanceTo(b))) < tol;
}

void CutMainEnds(ItemStruct* item, int32_t& start, int32_t& finish)
{
    // Both ends are preset, so they hold usable indexes whatever GetMainEnds writes.
    start = 0;
    finish = 1;
    item->GetMainEnds(start, finish);
}

Point3D CutUpFor(const Point3D& facing)
{
    // The up direction must not run along the facing. World Z serves until the facing is nearly
    // vertical; a facing of (0, 0, 1) takes a direction from AcrossOf instead.
    return std::fabs(facing.z) < 0.9 ? Point3D(0, 0, 1) : AcrossOf(facing);
}

// Turns the item so its end faces the given end of the other item, and puts
// the two end points together.
void CutJoinEnds(ItemStruct* placed, int32_t placedEnd, ItemStruct* item, int32_t end)
{
    const Point3D facing = ItemEndFacing(placed, placedEnd);
    // The facing is reversed so that the two ends look at each other. The placed item stays put
    // and the other one moves.
    PlaceEndAt(item, end, placed->GetEndPoint(placedEnd), facing.Times(-1), CutUpFor(facing));
}

// The items of the buttons of the code and of the codes the service's
// lookups give for it, sized to the end; owned by the list.
void CutCodeItems(DesignInterface* di, const ServiceType* service, const VokText& code,
                  double width, double depth, double diameter, DynPtrArray<ItemStruct>& out)
{
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    SystemDef* systemDef = service && services ? services->GetTemplate(service->templateId) : nullptr;
    if (!di || !systemDef || code.IsEmpty())
        return;
    // The code and what the lookups map it to, case ignored, each once.
    DynArray<VokText> codes;
    // The piece's own code goes in first, so its items come before those of the mapped codes, and
    // InsertCutFittings uses the first item of the result.
    codes.InsertAt(code, -1);
    const ButtonLookupEntry* lookup = nullptr;
    // The entry found last is passed back in to continue the search from there; null starts it.
    while ((lookup = service->buttonLookups.FindNext(code.CStr(), lookup, true)) != nullptr)
        for (int32_t m = 0; m < lookup->mappings.Count(); ++m) {
            const VokText* mapped = lookup->mappings.Items()[m];
            // A null or empty mapping counts as already listed, which keeps it out without a
            // separate branch.
            bool listed = !mapped || mapped->IsEmpty();
            for (int32_t k = 0; !listed && k < codes.Count(); ++k)
                listed = codes.At(k).EqualsNoCase(mapped->CStr());
            if (!listed)
                codes.InsertAt(*mapped, -1);
        }
    for (int32_t c = 0; c < codes.Count(); ++c)
        for (int32_t t = 0; t < systemDef->tabs.Count(); ++t) {
            const ButtonTab* tab = systemDef->tabs.Items()[t];
            for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
                ScriptCmds* button = tab->buttons.Items()[b];
                if (!button || !button->code.EqualsNoCase(codes.At(c).CStr()))
                    continue;
                for (int32_t i = 0; i < button->items.Count(); ++i) {
                    CacheItem* entry = button->items.Items()[i];
                    if (!entry)
                        continue;
                    entry->sourceButton = button;
                    // The pointer owns the item until release hands it to the list, so an item
                    // without a pattern is deleted on the way out.
                    std::unique_ptr<ItemStruct> item(di->CreateNodeItem(entry, systemDef, nullptr));
                    if (!item || !item->pattern)
                        continue;
                    int32_t s = 0, f = 1;
                    CutMainEnds(item.get(), s, f);
                    // Both main ends get the size of the cut end, since the two halves being
                    // joined come from the same straight.
                    item->SetEndSize(s, width, depth, diameter, false, 0);
                    item->SetEndSize(f, width, depth, diameter, false, 0);
                    RebuildItem(item.get());
                    out.InsertAt(item.release(), -1);
                }
            }
        }
}

}  // namespace

double SliceToolModel::FarthestMainEnd(DynPtrArray<ItemStruct>& items, const Point3D& from,
                                       Point3D& farEnd)
{
    double best = 0;
    // Lets the first end count even at distance 0, so farEnd is set as soon as the list holds one
    // item. With no items farEnd keeps the caller's value and the result is 0.
    bool any = false;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        if (!item)
            continue;
        int32_t s = 0, f = 1;
        CutMainEnds(item, s, f);
        const int32_t ends[2] = {s, f};
        for (int32_t e = 0; e < 2; ++e) {
            const Point3D p = item->GetEndPoint(ends[e]);
            const double d = p.DistanceTo(from);
            if (!any || d > best) {
                best = d;
                farEnd = p;
                any = true;
            }
        }
    }
    // The list is emptied in either case, and its items are deleted too when it owns them. A
    // caller that still needs its list must pass a copy.
    if (items.Owns())
        items.DeleteAll();
    items.Clear();
    return best;
}

void SliceToolModel::InsertCutFittings(const VokText& code, DynPtrArray<ItemStruct>& out,
                                       ItemStruct* a, int32_t endA, ItemStruct* b, int32_t endB)
{
    if (!a || !b)
        return;
    const double tol = DesignLengthTolerance();
    // Taken before the joins, because they move B; it is where B's end has to return to.
    const Point3D cut = b->GetEndPoint(endB);
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    ServiceType* service = services ? services->services.FindService(a->service) : nullptr;
    const int32_t shape = a->GetEndShape(endA);
    double width = 0, depth = 0, diameter = 0;
    SliceEndSize(a, endA, width, depth);
    // Shape 4 is sized by its diameter, which SliceEndSize delivers as the width; the other two
    // sizes are then zero.
    if (shape == 4) {
        diameter = width;
        width = depth = 0;
    }
    // Creating the items needs the piece's service to be set, so the interface's current one is
    // kept here and put back at the end.
    const int32_t savedService = designInterface ? designInterface->serviceIndex : -1;
    if (designInterface)
        designInterface->SetServiceFromType(service);
    // Owns every item created, so the ones that are not placed are deleted on return.
    DynPtrArray<ItemStruct> created(true);
    CutCodeItems(designInterface, service, code, width, depth, diameter, created);
    // What the joins place, in order: the fitting, then B.
    DynPtrArray<ItemStruct> placed(false);
    if (created.Count() > 0) {
        ItemStruct* fitting = created.Items()[0];
        int32_t s1 = 0, f1 = 1;
        CutMainEnds(fitting, s1, f1);
        CutJoinEnds(a, endA, fitting, s1);
        placed.InsertAt(fitting, -1);
        CutJoinEnds(fitting, f1, b, endB);
        placed.InsertAt(b, -1);
        const Point3D moved = b->GetEndPoint(endB);
        // Joining pushed B away by the fitting's length. It goes back to the cut, overlapping the
        // fitting for now; CutPieces makes the room afterwards.
        if (moved.DistanceTo(cut) > tol)
            MoveItem(b, cut.Minus(moved));
    } else {
        // The two halves of one straight fit: nothing goes between them.
        CutJoinEnds(a, endA, b, endB);
        placed.InsertAt(b, -1);
    }
    for (int32_t i = 0; i < placed.Count(); ++i) {
        ItemStruct* item = placed.Items()[i];
        if (!item || item == b)
            continue;
        out.InsertAt(item, -1);
        // The placed fitting leaves the owning list without being deleted, as the caller now holds
        // it. Stepping k back keeps the entry that moves into its place from being missed.
        for (int32_t k = 0; k < created.Count(); ++k)
            if (created.Items()[k] == item)
                created.RemoveAt(k--, false);
    }
    if (designInterface)
        designInterface->serviceIndex = savedService;
}

void SliceToolModel::CutPieces()
{
    if (!designInterface)
        return;
    const double tol = DesignLengthTolerance();
    // Second halves made so far, kept across pieces so that later cut points can be looked up on
    // them.
    DynPtrArray<ItemStruct> halves(false);
    for (int32_t f = 0; f < pieces.Count(); ++f) {
        if (f >= processFlags.Count() || processFlags.At(f) == 0)
            continue;
        const Point3D p = cutPoints.At(f);
        ItemStruct* x = pieces.Items()[f];
        if (!x)
            continue;
        int32_t xs = 0, xf = 1;
        CutMainEnds(x, xs, xf);
        Point3D s = x->GetEndPoint(xs), e = x->GetEndPoint(xf);
        // With a straight from 0 to 3000 cut at 1000, the item now ends at 1000, so a further cut
        // at 2000 fails here and is found on the half from 1000 to 3000.
        if (!CutOnSegment(p, s, e, tol)) {
            // An earlier cut shortened the straight: its second half holds the point.
            x = nullptr;
            for (int32_t k = 0; !x && k < halves.Count(); ++k) {
                ItemStruct* half = halves.Items()[k];
                int32_t hs = 0, hf = 1;
                CutMainEnds(half, hs, hf);
                if (CutOnSegment(p, half->GetEndPoint(hs), half->GetEndPoint(hf), tol))
                    x = half;
            }
            if (!x)
                continue;
            CutMainEnds(x, xs, xf);
            s = x->GetEndPoint(xs);
            e = x->GetEndPoint(xf);
        }
        double w = 0, d = 0;
        SliceEndSize(x, xs, w, d);
        // The part beyond the point must be longer than both the minimum straight and a hundredth
        // of the width: with a minimum of 50, a width of 8000 asks for more than 80.
        const double least = SliceMinimumStraight() > w / 100 ? SliceMinimumStraight() : w / 100;
        if (!(p.DistanceTo(e) > least))
            continue;
        designInterface->TrackItem(int64_t(x->handle));
        ItemStruct* y = ItemStruct::Clone(x, false, false);
        if (!y)
            continue;
        // The clone is a new item and must not go by the handle of x, which is used to track and
        // redraw x.
        y->handle = 0;
        RebuildItem(y);
        int32_t ys = 0, yf = 1;
        CutMainEnds(y, ys, yf);
        // A failed move leaves the straight as it was.
        const Point3D xFinish = x->GetEndPoint(xf);
        if (!y->MoveEndTo(ys, p)) {
            delete y;
            continue;
        }
        if (!x->MoveEndTo(xf, p)) {
            x->MoveEndTo(xf, xFinish);
            delete y;
            continue;
        }
        // The outer ends are fixed points: whatever the joins move, both halves are brought back
        // to them below.
        const Point3D a0 = x->GetEndPoint(xs), b0 = y->GetEndPoint(yf);
        DynPtrArray<ItemStruct> fittings(false);
        InsertCutFittings(f < buttonCodes.Count() ? buttonCodes.At(f) : VokText(), fittings, x, xf,
                          y, ys);
        if (x->GetEndPoint(xs).DistanceTo(a0) > tol)
            MoveItem(x, a0.Minus(x->GetEndPoint(xs)));
        if (y->GetEndPoint(yf).DistanceTo(b0) > tol)
            MoveItem(y, b0.Minus(y->GetEndPoint(yf)));
        const Point3D g = x->GetEndPoint(xf);
        Point3D farEnd = g;
        DynPtrArray<ItemStruct> copy(false);
        // FarthestMainEnd empties the list it gets, so it works on a copy that does not own the
        // fittings.
        copy.AppendAll(fittings);
        const double q = FarthestMainEnd(copy, g, farEnd);
        Point3D shift(0, 0, 0);
        // Without a fitting q is 0, so the halves simply go on meeting at the cut point.
        if (q > tol) {
            // Moves the middle of the fitting onto the point. For a cut at 1000 and a fitting 200
            // long, it spans 1000 to 1200 with its middle at 1100, so it shifts by -100; the
            // halves then end at 900 and start at 1100.
            shift = p.Minus(g.Plus(farEnd).Times(0.5));
            const double h = q / 2;
            const Point3D xTo = p.Minus(ItemEndFacing(x, xf).Times(h));
            // The end of y faces back towards x, so the same subtraction moves it the opposite
            // way.
            const Point3D yTo = p.Minus(ItemEndFacing(y, ys).Times(h));
            if (x->MoveEndTo(xf, xTo))
                y->MoveEndTo(ys, yTo);
        }
        for (int32_t i = 0; i < fittings.Count(); ++i) {
            ItemStruct* fitting = fittings.Items()[i];
            MoveItem(fitting, shift);
            designInterface->AddFillItem(fitting);
        }
        x->UpdateItem(false, 0);
        y->UpdateItem(false, 0);
        halves.InsertAt(y, -1);
        designInterface->AddFillItem(y);
        designInterface->RedrawItem(int64_t(x->handle), 1);
        designInterface->RedrawItem(int64_t(y->handle), 1);
    }
}
