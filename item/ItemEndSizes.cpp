// End sizes of an item read from the width and depth dims its pattern
// declares per end; the largest, smallest and widest ends; the size that
// goes with an attribute code; end sizes written back into connectors and
// dampers.
#include "item/ItemStruct.h"

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/SeamDef.h"
#include "patterns/base/Pattern.h"

namespace {

// Puts the larger side first, so 300 x 500 comes back as 500 x 300. Equal sides pass through
// unchanged. Sizes returned this way no longer tell which side was the pattern's width.
Size2D EndSzOrdered(const Size2D& s)
{
    return s.Height() > s.Width() ? Size2D(s.Height(), s.Width()) : Size2D(s.Width(), s.Height());
}

double EndSzLonger(const Size2D& s)
{
    return s.Width() > s.Height() ? s.Width() : s.Height();
}

double EndSzShorter(const Size2D& s)
{
    return s.Width() < s.Height() ? s.Width() : s.Height();
}

// The split record of 1-based end n on dim, null when none.
const EndSplit* EndSzFindSplit(Pattern* pattern, int32_t n, int32_t dim)
{
    // The records count ends from 1 while connector indexes count from 0, so callers add 1 to
    // their index. The first matching record wins.
    for (int32_t i = 0; i < pattern->endSplits.Count(); ++i) {
        const EndSplit* split = pattern->endSplits.At(i);
        if (split && split->end == n && split->dim == dim)
            return split;
    }
    return nullptr;
}

} // namespace

// Returns the whole size of end, counted from 0, whether or not it is split. The parts are looked
// for only when both part pointers are given. Without a split record they stay at -1 x -1 and
// split stays 0, so a caller must test split before using them.
Size2D ItemStruct::GetEndDimSize(int32_t end, Size2D* firstPart, Size2D* secondPart, int32_t* split)
{
    if (split)
        *split = 0;
    const bool parts = firstPart && secondPart;
    if (parts) {
        *firstPart = Size2D(-1, -1);
        *secondPart = Size2D(-1, -1);
    }
    if (!pattern)
        return Size2D();
    // An end outside the pairs, or with a null pair, leaves both numbers at 0, and the lookup on
    // the last line is still made with them.
    int32_t w = 0, d = 0;
    const EndDimPair* pair =
        end >= 0 && end < pattern->endDimPairs.Count() ? pattern->endDimPairs.At(end) : nullptr;
    if (pair) {
        w = pair->widthDim;
        d = pair->depthDim;
        if (parts) {
            // A split of the width is looked for first, so an end with both dims split reports
            // only the width split. The unsplit dim is shared by both parts: a width split into
            // 300 and 200 at depth 250 gives 300 x 250 and 200 x 250.
            if (const EndSplit* s = EndSzFindSplit(pattern, end + 1, w)) {
                *firstPart = Size2D(pattern->GetDimNumber(s->firstDim), pattern->GetDimNumber(d));
                *secondPart = Size2D(pattern->GetDimNumber(s->secondDim), pattern->GetDimNumber(d));
                if (split)
                    *split = 1;
            } else if (const EndSplit* s2 = EndSzFindSplit(pattern, end + 1, d)) {
                *firstPart = Size2D(pattern->GetDimNumber(w), pattern->GetDimNumber(s2->firstDim));
                *secondPart = Size2D(pattern->GetDimNumber(w), pattern->GetDimNumber(s2->secondDim));
                if (split)
                    *split = 1;
            }
        }
    }
    return Size2D(pattern->GetDimNumber(w), pattern->GetDimNumber(d));
}

// Ranks ends by their longer side, not by area: 600 x 200 beats 500 x 500. On a tie the earlier
// end stays. Codes 3002 and 3003 look at main ends only, the others at connectors that have an end
// size.
Size2D ItemStruct::GetLargestEndSize(int32_t code, bool withParts)
{
    Size2D result;
    if (!pattern)
        return result;
    const bool mainEndsOnly = code == 3002 || code == 3003;
    double best = 0;
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        if (!c)
            continue;
        if (mainEndsOnly ? c->mainEnd == 0 : !c->HasEndSize(false))
            continue;
        Size2D first, second;
        int32_t split = 0;
        const Size2D whole = withParts ? GetEndDimSize(i, &first, &second, &split) : GetEndDimSize(i);
        const Size2D* candidates[2] = {&whole, nullptr};
        // A split end competes with its two parts in place of the whole, so a width of 1000 split
        // into 600 and 400 at depth 300 measures 600 and can lose to an unsplit end of 700.
        if (split) {
            candidates[0] = &first;
            candidates[1] = &second;
        }
        for (const Size2D* candidate : candidates) {
            if (candidate && EndSzLonger(*candidate) > best) {
                best = EndSzLonger(*candidate);
                result = *candidate;
            }
        }
    }
    // best leaves 0 only for a positive measure, so this also covers an item with no connectors,
    // none of the wanted kind, or ends without size. The first run end then stands in.
    if (best == 0)
        result = GetEndDimSize(pattern->GetFirstRunEnd());
    return result;
}

// Ranks ends by their shorter side: 600 x 200 measures 200 and is taken before 300 x 300. Ends
// with a zero side are passed over, and if no end is left the default size is returned.
Size2D ItemStruct::GetSmallestEndSize()
{
    Size2D result;
    if (!pattern)
        return result;
    // best starts at 0, which no positive measure could undercut, so this flag lets the first
    // usable end in.
    bool held = false;
    double best = 0;
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        if (!c || !c->HasEndSize(false))
            continue;
        const Size2D size = GetEndDimSize(i);
        const double measure = EndSzShorter(size);
        if (measure != 0 && (!held || measure < best)) {
            held = true;
            best = measure;
            result = size;
        }
    }
    return result;
}

Size2D ItemStruct::GetWidestEndSize()
{
    Size2D result;
    if (!pattern)
        return result;
    double best = 0;
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        if (!c || !c->HasEndSize(false))
            continue;
        const Size2D size = GetEndDimSize(i);
        if (size.Width() > best) {
            best = size.Width();
            result = size;
        }
    }
    return result;
}

// The two maxima are taken separately and may come from different ends: 600 x 200 and 300 x 400
// give 600 x 400, a size that neither end has.
Size2D ItemStruct::GetEndSizeBounds()
{
    Size2D result;
    if (!pattern)
        return result;
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        if (!c || !c->HasEndSize(false))
            continue;
        const Size2D size = GetEndDimSize(i);
        if (size.Width() > result.Width())
            result.Width() = size.Width();
        if (size.Height() > result.Height())
            result.Height() = size.Height();
    }
    return result;
}

// Ranks by the sum of the sides: 400 x 400 (800) beats 600 x 150 (750). Shape 0 accepts every
// shape.
Size2D ItemStruct::GetLargestEndSizeOfShape(int32_t shape)
{
    Size2D result;
    if (!pattern)
        return result;
    double best = 0;
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        if (!c || !c->HasEndSize(false) || (shape != 0 && c->shape != shape))
            continue;
        const Size2D size = GetEndDimSize(i);
        if (size.Width() + size.Height() > best) {
            best = size.Width() + size.Height();
            result = size;
        }
    }
    return result;
}

// Walks the ends from firstEnd to lastEnd, both included, and keeps the one with the longest side.
// Connectors are not consulted, so an end counts even if its connector has no end size.
Size2D ItemStruct::GetSeamEndSize(const SeamDef* seam)
{
    Size2D result;
    if (!pattern || !seam)
        return result;
    double best = 0;
    for (int32_t end = seam->firstEnd; end <= seam->lastEnd; ++end) {
        const Size2D size = GetEndDimSize(end);
        if (size.Width() > best || size.Height() > best) {
            best = EndSzLonger(size);
            result = size;
        }
    }
    return result;
}

// Gives the size stored in the connector, which can differ from the pattern's dims when sizeFixed
// is set.
Size2D ItemStruct::GetConnectorSize(int32_t index, bool skin)
{
    const ConnDef* c = GetConnector(index, skin);
    return c ? Size2D(c->width, c->depth) : Size2D();
}

// The meaning of index depends on code: an end, a seam or a collar. The codes that look over the
// whole item ignore it. Codes not listed give the default size.
Size2D ItemStruct::GetSizeFor(int32_t code, int32_t index)
{
    if (!pattern)
        return Size2D();
    switch (code) {
    case 2000:
    case 3016:
    case 3017:
    case 3504:
        return EndSzOrdered(GetEndDimSize(index));
    case 2001:
    case 3505:
        return EndSzOrdered(GetSeamEndSize(GetSeam(index, false)));
    case 2002: {
        const CollarDef* collar =
            index >= 0 && index < collars.Count() ? collars.Items()[index] : nullptr;
        return collar ? Size2D(collar->size1, collar->size1) : Size2D();
    }
    case 3001:
        // The only code that measures split ends by their parts; the others use whole ends.
        return EndSzOrdered(GetLargestEndSize(code, true));
    case 3002:
    case 3003: {
        Size2D size = GetLargestEndSize(code, false);
        // Only the larger side is reduced: 500 x 200 becomes 300 x 200, and 200 x 500 becomes 200
        // x 300. The result is not reordered, so width and height keep their places.
        if (GetMainCategory() == Pattern::CategoryFlatOval) {
            // The straight sides of a flat oval: the larger side less the smaller.
            if (size.Width() >= size.Height())
                size.Width() -= size.Height();
            else
                size.Height() -= size.Width();
        }
        return size;
    }
    case 3004:
    case 3005:
    case 3007:
    case 3014:
    case 3015:
    case 3500:
    case 3501:
    case 3502:
    case 3503:
        return EndSzOrdered(GetLargestEndSize(code, false));
    case 3006:
        return GetWidestEndSize();
    case 3008: {
        const double length = pattern->GetCentreLineLength();
        return Size2D(length, length);
    }
    default:
        return Size2D();
    }
}

// A value of -1 means no new choice, and a locked connector refuses one. Either way the size is
// still brought up to date.
void ItemStruct::ApplyEndSize(int32_t index, int32_t value, bool skin, bool pipework)
{
    ConnDef* c = GetConnector(index, skin);
    if (!c)
        return;
    if (value != -1 && c->locked == 0)
        c->connector = value;
    const Size2D size = GetEndDimSize(index);
    if (c->sizeFixed == 0)
        c->SetEndSize(size.Width(), size.Height());
    // Pipework takes its end value from the gauge's table of sizes.
    if (pipework && !skin && GetCategoryFor(2000, index) == Pattern::CategoryPipework) {
        VokDatabase* db = VokDatabase::Get();
        const GaugeDef* g = db->materials.GetGauge(material, gauge);
        // The lookup uses the width from the pattern, even when sizeFixed kept the connector's own
        // size. An unknown gauge gives NoEndSize.
        c->endSize = g ? g->GetValueForWidth(size.Width(), db->setup.GetTolerance())
                       : ConnDef::NoEndSize;
    }
}

// Skin connectors take their sizes from the same pattern ends, matched by position. Connector
// choices are not touched.
void ItemStruct::UpdateConnectorSizes(bool skin)
{
    DynPtrArray<ConnDef>& list = skin ? skinConnectors : connectors;
    for (int32_t i = 0; i < list.Count(); ++i) {
        ConnDef* c = list.Items()[i];
        if (!c || c->sizeFixed != 0)
            continue;
        const Size2D size = GetEndDimSize(i);
        c->SetEndSize(size.Width(), size.Height());
    }
}

// index counts dampers, while the size comes from the pattern end that the damper names. The lock
// guards only the choice of damper; both sizes are overwritten with the end's width, and its depth
// is not used.
void ItemStruct::ApplyDamperSize(int32_t index, int32_t value)
{
    DamperDef* damper = index >= 0 && index < dampers.Count() ? dampers.Items()[index] : nullptr;
    if (!damper)
        return;
    if (value != -1 && damper->locked == 0)
        damper->damper = value;
    const Size2D size = GetEndDimSize(damper->end);
    damper->fittedSize = size.Width();
    damper->size = size.Width();
}
