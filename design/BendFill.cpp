// The bend filler: a Bend node becomes one bend of the current service that
// joins the node's inlet to its outlet at the angle between them.
#include <cmath>
#include <memory>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeFillers.h"
#include "design/NodeFitMatcher.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

// FillBend refuses a turn above this before it makes any item; a turn of exactly 170 still passes,
// since the test there is a strict greater-than.
constexpr double kMaxBendAngle = 170.0;
// Has two uses: the tolerance of a listed angle in strict mode or when the entry gives none, and
// the largest misfit FillBend still accepts from a bend whose angle cannot be set.
constexpr double kStrictAngle = 0.1;

// The first entry, in list order, of the shape whose listed angle (when it
// lists one) carries the turn.
const CacheItem* ChooseBendEntry(const DynPtrArray<CacheItem>& entries, double angle, bool strict)
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const CacheItem* entry = entries.Items()[i];
        if (!entry || entry->patternNumber == 1166)
            continue;
        // An entry with no listed angle suits any turn, so where it stands early in the list it
        // hides the closer ones after it. For a turn of 88, an entry listed at 90 with tolerance 3
        // is taken (2 is within 3), even if an 88 follows; under strict angles 2 exceeds 0.1 and
        // the 88 is reached.
        if (entry->bendAngle > 0) {
            const double allowed = strict || entry->angleTolerance <= 0
                                       ? kStrictAngle
                                       : entry->angleTolerance;
            if (std::fabs(entry->bendAngle - angle) > allowed)
                continue;
        }
        return entry;
    }
    return nullptr;
}

} // namespace

int32_t UsesStrictAngles(DesignInterface& di)
{
    // The services hold no strict-angle option yet: listed angles keep their
    // own tolerance.
    (void)di;
    return 0;
}

// Returns 1 with the sizes of both sections, width and depth exchanged, when the turn between them
// is vertical; otherwise returns 0 and leaves the four sizes as the caller had them. Each output
// pointer may be null.
int32_t GetBendPlaneSizes(const LineSection* a, const LineSection* b, int32_t* swappedOrder,
                          double* width, double* depth, double* width2, double* depth2)
{
    if (!a || !b)
        return 0;
    Point3D h = a->GetDirection().Unit();
    Point3D g = b->GetDirection().Unit();
    // From here on a is the section nearer the horizontal and g the steeper direction. The first
    // pair of sizes therefore describes the flatter section, whichever argument it came in as.
    if (std::fabs(h.z) > std::fabs(g.z)) {
        std::swap(a, b);
        std::swap(h, g);
        if (swappedOrder)
            *swappedOrder = 0;
    }
    // The part of g square to h. With h = (1, 0, 0) and g = (0.6, 0, 0.8) the dot product is 0.6,
    // which leaves (0, 0, 0.8), or (0, 0, 1) once normalised: a vertical turn. Parallel sections
    // leave nothing to normalise, hence the length test first.
    Point3D e = g.Minus(h.Times(g.Dot(h)));
    if (e.Length() < DesignLengthTolerance())
        return 0;
    e.Normalise();
    // A horizontal run's depth axis is vertical: a turn out of the
    // horizontal plane runs on its depth.
    if (std::fabs(e.z) < 1 - FillDirectionTolerance)
        return 0;
    double w, d, r;
    int32_t shape;
    LineFillSize(a, w, d, r, shape);
    // The exchange happens here: a section 400 wide and 200 deep is reported as 200 wide and 400
    // deep.
    if (width)
        *width = d;
    if (depth)
        *depth = w;
    LineFillSize(b, w, d, r, shape);
    if (width2)
        *width2 = d;
    if (depth2)
        *depth2 = w;
    return 1;
}

// Returns the index in di.buttonNames of the name whose bend was placed, or -1. Names are tried in
// list order and the first that fits wins; the reasons for refusals gather in the node's expansion
// message.
int32_t FillBend(DesignInterface& di, DesignObj* object, LineNode* node, const SystemDef* systemDef)
{
    if (!object || !node || di.buttonNames.Count() == 0 || !systemDef)
        return -1;
    const LineSection* inlet = node->GetInlet(0);
    const LineSection* outlet = node->GetOutlet(0);
    if (!inlet || !outlet)
        return -1;
    NodeExpansion& expansion = node->Expansion;
    const double tol = DesignLengthTolerance();
    const double angle = node->GetTurnAngle(0, 0);

    double w, d, r, w2, d2, r2;
    int32_t shape, shape2;
    LineFillSize(inlet, w, d, r, shape);
    LineFillSize(outlet, w2, d2, r2, shape2);
    // Gives the working size and the closing message a value for round sections too.
    if (shape == LineSection::ShapeRound)
        w = d = r;

    // A turn out of the horizontal plane takes the rectangle on its side.
    const Point3D dIn = node->GetInletDirection(0).Unit();
    const Point3D dOut = node->GetOutletDirection(0).Unit();
    Point3D f = dOut.Minus(dIn.Times(dOut.Dot(dIn)));
    Point3D g = dIn.Minus(dOut.Times(dIn.Dot(dOut)));
    // Both vectors shrink to nothing when inlet and outlet are parallel, so neither is normalised
    // without a length.
    if (f.Length() > 0)
        f.Normalise();
    if (g.Length() > 0)
        g.Normalise();
    // A loose first test: GetBendPlaneSizes applies its own stricter one and changes w and d only
    // when it returns 1. Its result can be ignored because otherwise the sizes read above simply
    // stand.
    if (shape != LineSection::ShapeRound && (std::fabs(g.z) > 0.2 || std::fabs(f.z) > 0.2))
        GetBendPlaneSizes(inlet, node->GetOtherSection(inlet), nullptr, &w, &d, nullptr, nullptr);

    // The two refusals the user is told of at once.
    if (angle < tol || angle > kMaxBendAngle) {
        expansion.Message.AppendFormat(u"\n%s (%3.1f).", UiText(9454), angle);
        UiMessageBox(UiText(9455), UiText(6387), MB_OK | MB_ICONERROR, 0,
                     di.GetParentWindow());
        return -1;
    }
    // Both ends of the bend are given the inlet's size further down, so the round sizes of the two
    // sections have to agree to within 0.01.
    if (std::fabs(r - r2) >= 0.01) {
        expansion.Message.AppendFormat(u"\n%s : (%3.1f <> %3.1f).", UiText(9456), r, r2);
        UiMessageBox(UiText(9457), UiText(6387), MB_OK | MB_ICONERROR, 0,
                     di.GetParentWindow());
        return -1;
    }
    VokDatabase* database = VokDatabase::Get();
    // The database object is shared, and nothing in this function puts its former working size
    // back.
    database->workingWidth = w;
    database->workingDepth = d;
    const bool strict = UsesStrictAngles(di) != 0;

    for (int32_t i = 0; i < di.buttonNames.Count(); ++i) {
        const ButtonName* name = di.buttonNames.Items()[i];
        if (!name || name->IsEmpty())
            continue;
        DynPtrArray<CacheItem> entries(false);
        name->CollectEntries(entries, shape, -1);
        // Each name offers one entry at most. If the item made from it fails later, the loop moves
        // on to the next name, not to another entry of this one.
        const CacheItem* entry = ChooseBendEntry(entries, angle, strict);
        if (!entry)
            continue;
        // The item is deleted on every path that leaves this pass, until release() below hands it
        // over.
        std::unique_ptr<ItemStruct> item(di.CreateNodeItem(entry, systemDef, nullptr));
        if (!item || !item->pattern)
            continue;
        Pattern* pattern = item->pattern;
        const int32_t angleDim = pattern->GetAngleDim(0);
        const double had = angleDim >= 0 ? pattern->GetDimValue(angleDim) : -1;
        if (angleDim >= 0 && std::fabs(had - angle) > tol) {
            // A locked angle is not written at all. If the angle cannot be set, the bend is still
            // used when its own is near enough: 45.05 for a turn of 45 passes, a locked 46 is
            // reported and dropped.
            if (pattern->IsDimLocked(angleDim) || pattern->SetInputDimValue(angleDim, angle) != 1) {
                if (std::fabs(had - angle) > kStrictAngle) {
                    expansion.Message.AppendFormat(u"\n%s : %s (%3.1f <> %3.1f)",
                                                   item->description.CStr(), UiText(9458), angle, had);
                    continue;
                }
            }
        }
        int32_t start = 0, finish = 1;
        item->GetMainEnds(start, finish);
        const double ew = shape == LineSection::ShapeRound ? 0 : w;
        const double ed = shape == LineSection::ShapeRound ? 0 : d;
        const double er = shape == LineSection::ShapeRound ? r : 0;
        // Both ends are set with the flag true; if either refuses, both are set again with it
        // false, so the two ends end up sized under the same flag.
        if (!(item->SetEndSize(start, ew, ed, er, true, shape) &&
              item->SetEndSize(finish, ew, ed, er, true, shape)) &&
            !(item->SetEndSize(start, ew, ed, er, false, shape) &&
              item->SetEndSize(finish, ew, ed, er, false, shape))) {
            expansion.Message.AppendFormat(u"\n%s/%s %s", item->path.CStr(), item->fileName.CStr(),
                                           UiText(6371));
            continue;
        }
        // Angle and end sizes have changed, so the model is rebuilt before the matcher tries it on
        // the node.
        RebuildItem(item.get());
        NodeFitMatcher matcher(&di);
        matcher.sizeEnds = 0;
        if (matcher.TryItem(item.get(), node)) {
            // Only a placed item outlives this function. A rejected one is taken out of the
            // expansion first, because the unique_ptr deletes it at the end of the pass.
            item.release();
            return i;
        }
        // The matcher may have recorded nothing; the candidate goes.
        expansion.RemoveItem(item.get());
        expansion.Message.AppendFormat(u"\n%s\n%s", item->description.CStr(), UiText(9459));
    }
    // Reached when no name gave a placed bend: the turn and size that were asked for close the
    // list of reasons.
    expansion.Message.AppendFormat(u"\n%s = %3.1f, %s = %3.1f, %s = %3.1f", UiText(6372), angle,
                                   UiText(50), w, UiText(1), d);
    return -1;
}
