// The flexible duct run between two item ends.
#include "design/FlexRunFill.h"

#include <cmath>
#include <memory>

#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "geometry/kernel/Matrix3D.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADFlex.h"
#include "patterns/model/PatternDim.h"

void (*flexRunNotice)(const char16_t* text) = nullptr;

namespace {

// Falls back to 0.001 when no database is open, so the size and distance tests below have a usable
// limit either way.
double FlexRunTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

void FlexRunInform()
{
    // A missing or empty text 6335 is replaced by the English sentence, so the notice is not
    // blank.
    const char16_t* text = TextHolder::GetText(6335);
    if (!text || !*text)
        text = u"No flexible duct item could be made for this run.";
    if (flexRunNotice) {
        flexRunNotice(text);
        return;
    }
    // The text goes in as an argument and not as the format, so a percent sign in a translated
    // text is printed as it stands.
    MessageBoxCall::Inform(u"%s", text);
}

} // namespace

// Walks tabs, buttons and entries in template order and stops at the first match. An entry with an
// open size that stands early therefore wins over a later one with the exact diameter.
const CacheItem* FindFlexEntry(const SystemDef* systemDef, double diameter)
{
    if (!systemDef)
        return nullptr;
    const double t = FlexRunTolerance();
    for (int32_t k = 0; k < systemDef->tabs.Count(); ++k) {
        const ButtonTab* tab = systemDef->tabs.Items()[k];
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            const ScriptCmds* button = tab->buttons.Items()[b];
            for (int32_t i = 0; button && i < button->items.Count(); ++i) {
                const CacheItem* entry = button->items.Items()[i];
                if (!entry || entry->path.IsEmpty() || entry->GetKind() != 5)
                    continue;
                // A shape of 0 or below passes as well as shape 4; other positive shapes are
                // skipped.
                if (entry->GetShape() > 0 && entry->GetShape() != 4)
                    continue;
                const double w = entry->GetStartWidth();
                // A start width of 0 or less fits any diameter. Otherwise, with a tolerance of
                // 0.001, a 200 entry serves 200.0005 but not 200.01.
                if (w > 0 && std::fabs(w - diameter) > t)
                    continue;
                return entry;
            }
        }
    }
    return nullptr;
}

void BuildFlexRun(DesignInterface& di, ItemStruct* startItem, int32_t startEnd,
                  ItemStruct* endItem, int32_t endEnd, DynArray<Point3D>* path,
                  DynPtrArray<ItemStruct>* out, const SystemDef* systemDef,
                  const CacheItem* flexEntry)
{
    if (!systemDef || !path || !out || path->Count() < 2)
        return;
    const double tol = FlexRunTolerance();
    const int32_t n = path->Count();
    Point3D s = path->At(0);
    Point3D e = path->At(n - 1);
    // Both directions point into the run: ds from the first point to the second, de from the last
    // point back to the one before it. An item at an end overrides both the point and the
    // direction there.
    Point3D ds = path->At(1).Minus(path->At(0)).Unit();
    Point3D de = path->At(n - 2).Minus(path->At(n - 1)).Unit();
    if (startItem) {
        s = startItem->GetEndPoint(startEnd);
        ds = startItem->GetEndDirection(startEnd).Unit();
    }
    if (endItem) {
        e = endItem->GetEndPoint(endEnd);
        de = endItem->GetEndDirection(endEnd).Unit();
    }
    // This is the straight distance between the ends, not the length along the path; the lead
    // length below is scaled from it.
    const double len = s.DistanceTo(e);

    const VokDatabase* database = VokDatabase::Get();
    // The working size only counts when neither end has an item; the start item's end size goes
    // before the end item's.
    double d1 = database ? database->workingWidth : 0;
    double d2 = database ? database->workingDepth : 0;
    if (startItem)
        startItem->GetEndSize(startEnd, d1, d2);
    else if (endItem)
        endItem->GetEndSize(endEnd, d1, d2);

    const CacheItem* entry = flexEntry;
    if (entry) {
        const double w = entry->GetStartWidth();
        // A given entry of another fixed size ends the call without a notice and leaves out as it
        // was.
        if (w > 0 && std::fabs(w - d1) > tol)
            return;
    } else {
        entry = FindFlexEntry(systemDef, d1);
    }

    // t is how far the duct keeps each end's direction. With d1 = 200, a distance of 3000 gives
    // 750 and one of 1000 gives 200. At 300 two leads of 200 would overlap, so t becomes 100.
    double t = len > 10 * d1 ? len * 0.25 : d1;
    if (len < 2 * t)
        t = len / 3;

    // The unique_ptr deletes the item on every early return below; only the release at the end
    // hands it on.
    std::unique_ptr<ItemStruct> item(entry ? di.CreateNodeItem(entry, systemDef, nullptr)
                                           : nullptr);
    if (!item || !item->pattern) {
        FlexRunInform();
        return;
    }
    item->EnsureTransform();
    Pattern* pattern = item->pattern;
    // The class id is compared before the cast. Another pattern leaves flex null and gets its
    // dimensions but no path points.
    CADFlex* flex = pattern->ClassId() == CADFlex::ClassIdValue ? static_cast<CADFlex*>(pattern)
                                                                 : nullptr;

    // The route starts and ends at the allowance points s1 and e1. Each lead then has a near point
    // at t / 4 and a far one at t: for t = 200, 50 and 200 from s1.
    const Point3D s1 = s.Plus(ds.Times(item->GetEndAllowance(0)));
    const Point3D e1 = e.Plus(de.Times(item->GetEndAllowance(1)));
    const Point3D bs = s1.Plus(ds.Times(t));
    const Point3D be = e1.Plus(de.Times(t));
    const Point3D qs = s1.Plus(ds.Times(t / 4));
    const Point3D qe = e1.Plus(de.Times(t / 4));
    if (flex) {
        // The points the new item came with are dropped and the route is marked as not prepared,
        // so that only the points added here shape it.
        flex->pathPoints.RemoveAll();
        flex->routePrepared = false;
        flex->AddPathPoint(s1, false);
        flex->AddPathPoint(qs, false);
        flex->AddPathPoint(bs, false);
        for (int32_t i = 1; i + 1 < n; ++i) {
            const Point3D p = path->At(i);
            const Point3D a = p.Minus(s1), b = bs.Minus(p), c = p.Minus(be), d = e1.Minus(p);
            // A path point that coincides with an end or a lead's far point would double it, so it
            // is skipped.
            if (!(a.Length() > tol && b.Length() > tol && c.Length() > tol && d.Length() > tol))
                continue;
            // A point on both the lead-out and the lead-in is left out.
            if (a.Dot(b) < 0 || c.Dot(d) < 0)
                flex->AddPathPoint(p, false);
        }
        // The end's lead is added in reverse, far point first, so the points run on from start to
        // end.
        flex->AddPathPoint(be, false);
        flex->AddPathPoint(qe, false);
        flex->AddPathPoint(e1, false);
    }

    // If the item refuses the end size, dimension 0 is set directly, provided it is an unlocked
    // input. When neither way works the run is given up.
    bool sizeRight = item->SetEndSize(0, d1, d1, d1, true, 4);
    if (!sizeRight) {
        const PatternDim* dim = pattern->GetDim(0);
        if (dim && pattern->IsDimInput(0) && !pattern->IsDimLocked(0)) {
            pattern->SetInputDim(0, d1);
            sizeRight = true;
        }
    }
    if (pattern->GetDim(1) && pattern->IsDimInput(1) && !pattern->IsDimLocked(1))
        pattern->SetInputDim(1, s1.DistanceTo(e1));
    if (!sizeRight)
        return;   // the item is deleted
    // The model is built last, from the path points and dimensions set above.
    pattern->MakeModel3D();
    out->InsertAt(item.release(), -1);
}
