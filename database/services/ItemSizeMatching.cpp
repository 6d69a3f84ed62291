// Size matching of cached item entries: band tests with the entry's own
// sizes, the end-size match with its chains of product entries, the nearest
// size, and the bend-angle tests.
#include <new>

#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "database/services/TemplateSizeBands.h"

namespace {

constexpr int32_t kMatchShapeRound = 4;
constexpr int32_t kMatchPatternCableBend = 878;
constexpr int32_t kMatchPatternCableRiser = 900;

double MatchTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

double MatchAbs(double x)
{
    return x < 0 ? -x : x;
}

// The larger change in magnitude; the depth change when equal.
double MatchLargerChange(double dw, double dd)
{
    // The sign survives: changes of -50 and 20 give -50, so a caller can tell growth from
    // shrinkage.
    return MatchAbs(dw) > MatchAbs(dd) ? dw : dd;
}

} // namespace

// Takes the first dimension of the kind. Two cases are kept apart: missingValue means that the
// entry has no such dimension, -1 that it has one whose size is free, as the entry is no product
// entry and has no sizes.
double CacheItem::DimValueOfKind(int32_t kind, double missingValue) const
{
    for (int32_t i = 0; i < dims.Count(); ++i) {
        const DimInfo* d = dims.Items()[i];
        if (d && d->kind == kind)
            return isProductEntry || HasSizes() ? d->value : -1.0;
    }
    return missingValue;
}

// Writes the start size into the shared database object, so IsAllowed creates a WorkingSizeSaver
// before calling it. A width or depth that is zero or negative leaves the working size untouched
// and gives 0.
int32_t CacheItem::UseSizesAsWorking() const
{
    const double w = GetStartWidth();
    const double d = GetStartDepth();
    if (!(w > 0 && d > 0))
        return 0;
    VokDatabase* db = VokDatabase::Get();
    db->workingWidth = w;
    db->workingDepth = d;
    return 1;
}

// Tests the entry's own size against the size band of a product group. The group and band
// arguments count for product entries; another entry replaces them with its own. Without an owner,
// or without a positive width and depth, the entry is allowed.
int32_t CacheItem::IsAllowed(const SystemDef* owner, int32_t groupId, double upTo,
                             double above) const
{
    if (!isProductEntry) {
        groupId = productGroupId;
        upTo = sizeUpTo;
        above = sizeAbove;
    }
    if (!owner)
        return 1;
    WorkingSizeSaver saver;
    if (!UseSizesAsWorking())
        return 1;
    return owner->GroupAcceptsSize(groupId, above, upTo) ? 1 : 0;
}

// Tests a request for sizes at the insertion end (1) and the other end (2); an end whose sizes are
// below the tolerance is not asked for. It tries a single product entry, then, given path and
// budget, a chain of them, then the entry's own dimensions. With hits it collects the index of
// every fitting product; without, it stops at the first and leaves the index in matchedProduct.
int32_t CacheItem::Matches(double w1, double d1, double r1, double w2, double d2, double r2,
                           DynArray<int32_t>* hits, DynArray<int32_t>* path, int32_t* budget)
{
    const double T = MatchTolerance();
    bool matched = false;

    // Product entries, each with the same sizes.
    const int32_t productCount = GetProductCount();
    for (int32_t i = 0; i < productCount; ++i) {
        CacheItem* product = GetProduct(i);
        if (!product || !product->Matches(w1, d1, r1, w2, d2, r2, nullptr, nullptr, nullptr))
            continue;
        matchedProduct = i;
        matched = true;
        if (!hits)
            break;
        hits->InsertAt(i, -1);
    }

    // A chain of product entries from the insertion-end size to the other.
    if ((!hits || hits->Count() == 0) && productCount > 0 && !matched && path && budget &&
        *budget > 0) {
        // The budget is shared by the whole recursion, so it limits the total number of chain
        // searches, not just their depth.
        --*budget;
        DynArray<int32_t> starts;
        DynArray<int32_t> ends;
        if (Matches(w1, d1, r1, 0, 0, 0, &starts, nullptr, nullptr) && starts.Count() > 0 &&
            Matches(0, 0, 0, w2, d2, r2, &ends, nullptr, nullptr)) {
            // Positive when the run gets smaller. From 400x200 to 200x200 this is 200; a piece
            // ending at 300x200 leaves v at 100 and is kept, one ending at 150x200 gives -50 and
            // is skipped for overshooting.
            const double h = r1 > 0 && r2 > 0 ? r1 - r2 : MatchLargerChange(w1 - w2, d1 - d2);
            const bool real = HasSizes();
            for (int32_t k = 0; k < starts.Count(); ++k) {
                const int32_t j = starts.At(k);
                const CacheItem* piece = GetProduct(j);
                if (!piece)
                    continue;
                const double W2 = real ? piece->DimValueOfKind(DimInfo::WidthFinish, 0) : -1.0;
                const double D2 = real ? piece->DimValueOfKind(DimInfo::DepthFinish, 0) : -1.0;
                const double R2 = real ? piece->DimValueOfKind(DimInfo::DiameterFinish, 0) : -1.0;
                const double v = R2 > 0 && r2 > 0 ? R2 - r2 : MatchLargerChange(W2 - w2, D2 - d2);
                if (v * h < 0)
                    continue;
                // Remembers where this piece belongs, ahead of what the recursion adds. Starting
                // from an empty path, a chain A, B, C is built backwards: the inner level writes B
                // at 0 and appends C, then this level puts A at 0.
                const int32_t P = path->Count();
                DynArray<int32_t> fresh;
                if (Matches(W2, D2, R2, w2, d2, r2, &fresh, path, budget)) {
                    matched = true;
                    path->InsertAt(j, P);
                    // Filled when a single product closes the gap; after a deeper chain it is
                    // empty, as the inner call has already written its pieces.
                    if (fresh.Count() > 0)
                        path->InsertAt(fresh.At(0), -1);
                    break;
                }
            }
        }
    }

    if ((hits && hits->Count() > 0) || matched)
        return 1;

    // The entry's own sizes.
    const bool noStart = w1 < T && d1 < T && r1 < T;
    const bool noEnd = w2 < T && d2 < T && r2 < T;
    double W1 = 0, R1 = 0, D1 = 0, W2 = 0, R2 = 0, D2 = 0;
    if (!noStart) {
        W1 = DimValueOfKind(DimInfo::WidthStart, 0);
        R1 = DimValueOfKind(DimInfo::DiameterStart, 0);
        D1 = DimValueOfKind(DimInfo::DepthStart, 0);
    }
    if (!noEnd) {
        W2 = DimValueOfKind(DimInfo::WidthFinish, 0);
        R2 = DimValueOfKind(DimInfo::DiameterFinish, 0);
        D2 = DimValueOfKind(DimInfo::DepthFinish, 0);
    }
    if (noStart && W2 < T && R2 < T && D2 < T && dims.Count() > 0) {
        // A request for the other end alone meets the insertion end's sizes.
        W2 = DimValueOfKind(DimInfo::WidthStart, 0);
        R2 = DimValueOfKind(DimInfo::DiameterStart, 0);
        D2 = DimValueOfKind(DimInfo::DepthStart, 0);
    }
    // A diameter overrules width and depth at its end, so from here on a requested end is not both
    // round and rectangular.
    if (r1 > 0)
        w1 = d1 = 0;
    if (r2 > 0)
        w2 = d2 = 0;

    // A free size of -1 counts as present here; 0 stands for a dimension that is missing or was
    // not asked for.
    const bool startRect = W1 != 0 && D1 != 0;
    const bool startRound = R1 != 0;
    // An other end with a width alone keeps the depth: 400x200 with a second width of 300 ends at
    // 300x200.
    if (startRect && W2 != 0 && D2 == 0)
        D2 = D1;
    const bool endRect = W2 != 0 && D2 != 0;
    const bool endRound = R2 != 0;
    const bool entryChanges =
        (startRect && (endRound || (endRect && startRound))) || (!startRect && endRect && startRound);
    const bool entryBothEnds = (startRect || startRound) && (endRect || endRound);

    const bool requestChanges = (w1 != 0 && d1 != 0 && r2 != 0) || (w2 != 0 && d2 != 0 && r1 != 0);
    const bool requestBothEnds = ((w1 != 0 && d1 != 0) || r1 != 0) && ((w2 != 0 && d2 != 0) || r2 != 0);

    // A request from 400x200 to a diameter of 250 changes shape, so an entry that is rectangular
    // at both ends is refused. A request for one end gets to the last branch, since the entry's
    // opposite end was left at zero.
    bool compatible;
    // Sizes known at both ends agree only when both or neither change shape:
    // a rectangular request end would otherwise pass on a zeroed width.
    if (entryChanges || entryBothEnds || requestChanges)
        compatible = (requestBothEnds && entryBothEnds && entryChanges == requestChanges) ||
                     (entryChanges && requestChanges);
    else
        compatible = !requestBothEnds;
    if (!compatible)
        return 0;

    if (isProductEntry || HasSizes()) {
        const bool eW = MatchAbs(w2 - W2) < T;
        const bool eD = MatchAbs(d2 - D2) < T;
        const bool eR = MatchAbs(r2 - R2) < T;
        if (noStart) {
            if (R2 != 0 && eR)
                return 1;
            if (W2 == 0 || !eW)
                return 0;
            return eD ? 1 : 0;
        }
        // Both ways round are tried: an entry from 250 to 200 also serves a request from 200 to
        // 250. The other ends must agree on being round or not.
        if (r1 != 0 && R1 != 0 && ((r2 != 0) == (R2 != 0))) {
            if (MatchAbs(r1 - R1) < T && eR)
                return 1;
            if (MatchAbs(r1 - R2) < T)
                return MatchAbs(r2 - R1) < T ? 1 : 0;
            return 0;
        }
        if (w1 == 0)
            return 0;
        if (MatchAbs(w1 - W1) < T && d1 != 0 && MatchAbs(d1 - D1) < T) {
            if (w2 == 0 && d2 == 0)
                return 1;
            if (w2 != 0 && eW && d2 != 0 && eD)
                return 1;
        }
        // The entry used the other way round.
        return MatchAbs(w1 - W2) < T && d1 != 0 && MatchAbs(d1 - D2) < T && w2 != 0 &&
                       MatchAbs(w2 - W1) < T && d2 != 0 && MatchAbs(d2 - D1) < T
                   ? 1
                   : 0;
    }

    // Free sizes: only the shape at the insertion end can rule it out.
    if (noEnd && ((r1 > 0 && startRect) || (r1 <= 0 && startRound)))
        return 0;
    return 1;
}

// Looks for a close size in the given direction. The limit is moved back by the tolerance, so an
// equal size qualifies too: with a tolerance of 1, the upward limit from 300 is 299, which lets
// 300 through.
int32_t CacheItem::NextSize(bool upward, double width, double depth, double& outWidth,
                            double& outDepth) const
{
    const double T = MatchTolerance();
    const double ew = upward ? width - T : width + T;
    const double ed = upward ? depth - T : depth + T;
    const bool round = GetShape() == kMatchShapeRound;

    if (!HasProducts()) {
        const DimInfo* wDim = GetStartWidthDim();
        const DimInfo* dDim = GetStartDepthDim();
        const bool real = isProductEntry || HasSizes();
        double sw = wDim && real ? wDim->value : -1.0;
        if (sw < 0)
            sw = width;
        double sd = dDim && real ? dDim->value : -1.0;
        if (sd < 0)
            sd = depth;
        if (round)
            sd = sw;
        // Both dimensions have to pass: going up from 300x250, an entry of 400x200 is refused.
        const bool beyond = upward ? (ew < sw && ed < sd) : (ew > sw && ed > sd);
        if (!beyond)
            return 0;
        outWidth = sw;
        outDepth = sd;
        return 1;
    }

    double bestGw = 2147483647.0;
    double bestGd = 2147483647.0;
    double bestW = -1.0;
    double bestD = -1.0;
    for (int32_t i = 0; i < GetProductCount(); ++i) {
        const CacheItem* p = GetProduct(i);
        if (!p)
            continue;
        double tw = -1.0;
        double td = -1.0;
        if (p->products.Count() == 0) {
            const DimInfo* wDim = p->GetStartWidthDim();
            const DimInfo* dDim = p->GetStartDepthDim();
            tw = wDim ? wDim->value : -1.0;
            td = round ? tw : (dDim ? dDim->value : -1.0);
        }
        const double gw = upward ? tw - ew : ew - tw;
        const double gd = upward ? td - ed : ed - td;
        if (gw < 0 || gd < 0)
            continue;
        // A candidate wins by being closer in both dimensions, or by equal width and a closer
        // depth. Upward from 300x200, 400x250 replaces 400x300 through the second branch.
        if (gw < bestGw && gd < bestGd) {
            bestGw = gw;
            bestGd = gd;
            bestW = tw;
            bestD = td;
        } else if (MatchAbs(gw - bestGw) <= 0.000001 && gd < bestGd) {
            bestGd = gd;
            bestD = td;
        }
    }
    if (bestW < 0 || bestD < 0)
        return 0;
    outWidth = bestW;
    outDepth = bestD;
    return 1;
}

// Writes just the dimensions the product has at that end, so the caller must set the outputs to a
// known value first. End 0 is the insertion end, another value the other one. A result of 1 says
// that the product has dimensions, not that one of them belongs to the end asked for.
int32_t CacheItem::GetProductEndSizes(int32_t index, int32_t end, double& width, double& depth,
                                      double& diameter) const
{
    if (index < 0 || index >= GetProductCount())
        return 0;
    const CacheItem* p = GetProduct(index);
    if (!p)
        return 0;
    const bool real = isProductEntry || HasSizes();
    for (int32_t i = 0; i < p->dims.Count(); ++i) {
        const DimInfo* d = p->dims.Items()[i];
        if (!d)
            continue;
        const double value = real ? d->value : -1.0;
        const int32_t k = d->kind;
        if (k == (end == 0 ? DimInfo::WidthStart : DimInfo::WidthFinish))
            width = value;
        else if (k == (end == 0 ? DimInfo::DiameterStart : DimInfo::DiameterFinish))
            diameter = value;
        else if (k == (end == 0 ? DimInfo::DepthStart : DimInfo::DepthFinish))
            depth = value;
    }
    return p->dims.Count() > 0 ? 1 : 0;
}

int32_t CacheItem::CollectFittingProducts(DynArray<int32_t>& list, const SystemDef* owner,
                                          bool allowSwap) const
{
    if (isProductEntry || !HasProducts())
        return 0;
    for (int32_t i = 0; i < GetProductCount(); ++i) {
        CacheItem* p = GetProduct(i);
        if (p && owner && owner->ItemFitsSize(p, allowSwap))
            list.InsertAt(i, -1);
    }
    // Counts the whole list, including indexes it held before the call.
    return list.Count();
}

// A negative direction asks for an entry below the angle, 1 for one equal within a tolerance,
// another value for one above. When sizes are free, the direction is ignored and a negative bend
// angle fits whatever is asked.
int32_t CacheItem::MatchesAngle(int32_t direction, double angle, bool fixedTolerance) const
{
    double t1;
    double t2;
    if (GetKind() == BendKind) {
        t1 = t2 = fixedTolerance ? 0.1 : angleTolerance;
    } else {
        t1 = MatchTolerance();
        t2 = 0.1;
    }
    if (!HasSizes())
        return bendAngle < 0 || MatchAbs(bendAngle - angle) < t1 ? 1 : 0;
    if (direction < 0)
        return bendAngle < angle ? 1 : 0;
    // The wider tolerance applies: for a bend with the fixed 0.1, an entry of 45 accepts 45.05 but
    // not 45.2.
    if (direction == 1)
        return MatchAbs(bendAngle - angle) < (t1 > t2 ? t1 : t2) ? 1 : 0;
    return bendAngle > angle ? 1 : 0;
}

// Adds the angle to two pairs of lists, with angle and tolerance inserted together. Patterns 878
// and 900 each go into one pair, other bends into both. The result is 1 when the angle is already
// in the first list; 0 covers both an added angle and an entry that is no bend.
int32_t CacheItem::CollectBendAngle(DynArray<double>& angles, DynArray<double>& tolerances,
                                    DynArray<double>& anglesB, DynArray<double>& tolerancesB,
                                    bool fixedTolerance) const
{
    if (GetKind() != BendKind)
        return 0;
    const double tol = fixedTolerance ? 0.1 : angleTolerance;
    const double value = HasSizes() ? bendAngle : -1.0;
    const double T = MatchTolerance();
    for (int32_t i = 0; i < angles.Count(); ++i) {
        if (MatchAbs(angles.At(i) - value) < T)
            return 1;
    }
    if (patternNumber != kMatchPatternCableRiser) {
        angles.InsertAt(value, -1);
        tolerances.InsertAt(tol, -1);
    }
    if (patternNumber != kMatchPatternCableBend) {
        anglesB.InsertAt(value, -1);
        tolerancesB.InsertAt(tol, -1);
    }
    return 0;
}

// Adds clones to the list in up to three passes, stopping at the first that finds something:
// entries that fit the working size, then product entries allowed by their item's band, then
// entries without products by their own band. With a null owner the first pass finds nothing and
// the band tests let entries through.
int32_t ScriptCmds::CollectMatchingItems(DynPtrArray<CacheItem>& list, const SystemDef* owner,
                                         const double* workingWidth, const double* workingDepth)
{
    const bool sizeGiven = workingWidth && workingDepth;
    WorkingSizeSaver saver;
    if (sizeGiven)
        saver.Set(*workingWidth, *workingDepth);
    if (AnyItemChanged() != 0) {
        // An item whose file does not read keeps its old summary.
        for (int32_t i = 0; i < items.Count(); ++i) {
            CacheItem* item = items.Items()[i];
            if (!item || item->isProductEntry || item->CheckFile(false) == 0)
                continue;
            CacheItem* before = item->Clone();
            item->RefreshFromFile(false, nullptr, 1);
            if (before && !item->IsLoaded())
                item->Assign(*before);
            delete before;
        }
    }

    auto addCopy = [&](const CacheItem* from) -> CacheItem* {
        CacheItem* copy = from->Clone();
        if (copy)
            list.InsertAt(copy, -1);
        return copy;
    };

    int32_t added = 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        CacheItem* item = items.Items()[i];
        if (item && item->IsLoaded() && owner && owner->ItemFitsSize(item, false) && addCopy(item))
            ++added;
    }
    // A size given by the caller is binding: the wider passes run just for a call without one.
    if (added > 0 || sizeGiven)
        return added;

    for (int32_t i = 0; i < items.Count(); ++i) {
        const CacheItem* item = items.Items()[i];
        if (!item || item->isProductEntry || !item->HasProducts())
            continue;
        for (int32_t p = 0; p < item->GetProductCount(); ++p) {
            const CacheItem* product = item->GetProduct(p);
            if (!product ||
                !product->IsAllowed(owner, item->productGroupId, item->sizeUpTo, item->sizeAbove))
                continue;
            CacheItem* copy = addCopy(product);
            if (!copy)
                continue;
            // The clone stands in the list apart from its item, so it is given the item's path and
            // group.
            copy->path = item->path;
            copy->productGroupId = item->productGroupId;
            ++added;
        }
    }
    if (added > 0)
        return added;

    for (int32_t i = 0; i < items.Count(); ++i) {
        const CacheItem* item = items.Items()[i];
        if (item && (item->isProductEntry || !item->HasProducts()) &&
            item->IsAllowed(owner, item->productGroupId, item->sizeUpTo, item->sizeAbove) &&
            addCopy(item))
            ++added;
    }
    return added;
}
