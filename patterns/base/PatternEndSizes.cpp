// The real sizes of a fitting's ends: choice codes, connector sizes, the
// diameter table, inside or outside measure and double-wall allowances.
#include <algorithm>
#include <cmath>

#include "core/Size2D.h"
#include "database/ConnectorInfo.h"
#include "database/DiameterInfo.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/model/PatternDim.h"

namespace {

// Works out the real sizes of a fitting's ends from typed dims, choice codes and connector data.
// ResolveEndSizes reads the dims of one end, classes it as round, rectangular or flat oval, and
// writes the outcome to the end lists, the seam, the resolved dims and a ResolvedEnd. The Adjust
// methods lead to AdjustEndSizesForConnector, which also stores its result on the connector, so
// calling them has a side effect. GetVolume sets segmentMultiplierFlag for its duration, and
// AdjustSizeForConnector then passes sizes through unchanged.
constexpr double kEndSizeChoice = PatternDim::ChoiceBase;        // round / take the connector's
constexpr double kEndOvalChoice = PatternDim::ChoiceBase + 1.0;  // flat-oval corner
constexpr double kEndSizesPi = 3.141592653589793;

int32_t EndSizeOptionKind(double value)
{
    // Drops the fraction towards zero, so 1.9 gives 1.
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

// The dims of an end lie in the order width, depth, radius, two offsets and extension, with a
// seventh read only if the layout has room. Flags 0x1 and 0x2 turn an offset's choice code into 0,
// 0x4 swaps the end's width and depth dims, and 0x8 corrects the extension for skin thickness.
void Pattern::ResolveEndSizes(const EndLayout& rec, ResolvedEnd& out, int32_t i, int32_t flags)
{
    out.dimOffset = i * rec.dimsPerEnd;
    out.optionOffset = i * rec.optionsPerEnd;
    // With firstDim 10 and 7 dims per end, i = 2 starts at dim 24.
    const int32_t b = rec.firstDim + out.dimOffset;
    const int32_t c = rec.firstOption + out.optionOffset;
    out.firstDim = b;
    out.firstOption = c;
    const int32_t sizeOption = rec.sizeOptionOffset == -1 ? -1 : c + rec.sizeOptionOffset;
    const int32_t e = rec.endBase == -1 ? -1 : rec.endBase + i;
    const int32_t s = rec.seamBase == -1 ? -1 : rec.seamBase + i;

    double w = GetDimValue(b);
    double d = GetDimValue(b + 1);
    double r = GetDimValue(b + 2);
    double o1 = GetDimValue(b + 3);
    double o2 = GetDimValue(b + 4);
    double x = GetEndSize(b + 5, e, 0, 0);
    const double seventh = rec.dimsPerEnd > 6 ? GetDimValue(b + 6) : 0.0;
    const double extra = rec.extraOptionOffset != -1 ? GetOptionValue(c + rec.extraOptionOffset)
                                                     : 0.0;

    out.rectangular = out.round = out.oval = 0;
    int32_t shape = 1;
    int32_t pairA = b, pairB = b + 1;
    // Tested first, because 300 by 300 with radius 150 would also meet the flat-oval condition
    // below.
    if (d == kEndSizeChoice || (w == d && r == w / 2)) {
        if (sizeOption != -1)
            w = AdjustSizeForConnector(w, 0, sizeOption, e, 0);
        d = w;
        r = w / 2;
        shape = 2;
        out.round = 1;
        // Both halves of the pair use the width dim, since a round end has one size; the 0x4 swap
        // then changes nothing.
        pairB = b;
    } else if (r == kEndSizeChoice || r == 0) {
        r = 0;
        out.rectangular = 1;
    } else if (r != kEndOvalChoice && r != std::min(w, d) / 2) {
        // A radius such as 50 on 600 by 300 means rounded corners: the end stays rectangular and
        // keeps its radius.
        out.rectangular = 1;
    } else {
        out.oval = 1;
        if (sizeOption != -1) {
            const int32_t kind = EndSizeOptionKind(GetOptionValue(sizeOption));
            if (w == d) {
                w = d = AdjustSizeForConnector(w, 0, sizeOption, e, 0);
            } else if (w > d && d > 0) {
                // The larger side goes in as width, because the thickness correction leaves the
                // width of an oval connector alone.
                const Size2D z = AdjustEndSizesForConnector(w, d, 0, kind, e, 0);
                w = z.Width();
                d = z.Height();
            } else if (w < d && w > 0) {
                const Size2D z = AdjustEndSizesForConnector(d, w, 0, kind, e, 0);
                d = z.Width();
                w = z.Height();
            }
        }
        // Taken again from the adjusted sides, so that the radius stays half the smaller one.
        r = std::min(w, d) / 2;
        shape = 3;
    }
    if ((flags & 0x4) && pairA != pairB)
        std::swap(pairA, pairB);

    if (e != -1) {
        if (w <= 0 || d <= 0)
            shape = 0;
        // The last argument forces the lists, so the dims are written even if the item reports no
        // change; an end without size gets shape 0.
        SetEnd(e, pairA, pairB, shape, -1, nullptr, 0, 1);
    }
    if (s != -1)
        MarkEndSeam(s, w > 0 && d > 0 ? 1 : 0);

    // Noted before the zeroing below, so the caller can still tell a choice code from a typed 0.
    out.offset1IsChoice = o1 == kEndSizeChoice ? 1 : 0;
    out.offset2IsChoice = o2 == kEndSizeChoice ? 1 : 0;
    if ((flags & 0x1) && out.offset1IsChoice)
        o1 = 0;
    if ((flags & 0x2) && out.offset2IsChoice)
        o2 = 0;

    if ((flags & 0x8) && item) {
        const double t = GetSkinThickness();
        if (IsItemDoubleWalled()) {
            const bool dimSideOne = GetItemDimSide() == 1;
            // Thickness is added for unadjusted sizes measured on side one and taken off for
            // adjusted sizes measured otherwise; the other two cases need no change.
            if (!sizesAdjusted && dimSideOne)
                x += t;
            else if (sizesAdjusted && !dimSideOne)
                x -= t;
        } else if (HasInsulation()) {
            const bool inside = HasInsideInsulation();
            if (!sizesAdjusted && inside)
                x += t;
            else if (sizesAdjusted && !inside)
                x -= t;
        }
    }
    if (w <= 0 || d <= 0)
        x = 0;

    SetDimResolvedValue(b + 2, r);
    SetDimResolvedValue(b + 1, d);

    out.width = w;
    out.depth = d;
    out.radius = r;
    out.offset1 = o1;
    out.offset2 = o2;
    out.extension = x;
    out.extraDim = seventh;
    out.extraOption = extra;
    out.endNumber = e;
    out.seamNumber = s;
}

double Pattern::GetEndSize(int32_t i, int32_t n, int32_t choice, int32_t otherSkin)
{
    double result = GetDimValueOf(i, otherSkin != 0);
    if (result == kEndSizeChoice + choice) {
        const ConnDef* conn = GetEndConnDef(n, otherSkin);
        // Draw value 9 of the end's connector replaces the choice code, or 0 if there is no
        // connector.
        result = conn ? conn->GetDrawValue(9) : 0.0;
    }
    // Reading for the other skin must not overwrite the resolved value of this one.
    if (!otherSkin)
        SetDimResolvedValue(i, result);
    return result;
}

Size2D Pattern::AdjustEndSizesForConnector(double width, double depth, int32_t type,
                                           int32_t kind, int32_t n, int32_t otherSkin)
{
    Size2D result(width, depth);
    if (width <= 0 || depth <= 0)
        return result;
    ConnDef* conn = n >= 1 ? GetEndConnDef(n, otherSkin) : nullptr;
    // A fixed connector size beats the diameter table and the allowances: 100 with a skin
    // thickness of 2 gives 104 on both sides when sizes are adjusted.
    if (conn && conn->endSize > 0) {
        double size = conn->endSize;
        if (sizesAdjusted)
            size += 2 * GetSkinThickness();
        result = Size2D(size, size);
        conn->SetEndSize(size, size);
        return result;
    }
    const bool oval = conn && conn->shape == 3;

    double allowance1 = 0, allowance2 = 0;
    ConnectorInfo* entry = n > 0 ? GetEndConnector(n) : nullptr;
    if (entry) {
        entry->GetSizeAdjustment(GetItemMaterialIndex(), GetItemGaugeIndex(), allowance1,
                                 allowance2);
    }

    if (result.Width() > 0) {
        const double t = GetMaterialThickness();
        if (VokDatabase* db = VokDatabase::Get())
            result = db->diameters.GetActualSize(result, type == 1 || type == 2 ? type : 0, kind,
                                                 entry, oval);
        // Inside or outside measure: the width of an oval stays.
        const double byKind = kind == 2 ? t : kind == 1 ? -t : 0.0;
        // The rule adds to the kind: kind 2 with rule 2 gives twice the thickness, while kind 2
        // with rule 1 cancels out.
        const int32_t rule = sizeRules.endSizeThicknessRule;
        const double byRule = rule == 1 ? -t : rule == 2 ? t : 0.0;
        if (!oval)
            result.Width() += byKind + byRule;
        result.Height() += byKind + byRule;
        result.Width() += allowance1;
        result.Height() += allowance2;
    }
    if (conn)
        conn->SetEndSize(result.Width(), result.Height());
    return result;
}

double Pattern::AdjustSizeForConnector(double size, int32_t type, int32_t kindSource, int32_t n,
                                       int32_t otherSkin)
{
    if (size <= 0)
        return 0;
    if (segmentMultiplierFlag)
        return size;
    // A negative source carries the kind itself, so -2 means kind 2; otherwise it is an option
    // index.
    const int32_t kind = kindSource < 0 ? -kindSource
                                        : EndSizeOptionKind(GetOptionValue(kindSource));
    return AdjustEndSizesForConnector(size, size, type, kind, n, otherSkin).Width();
}

void Pattern::AdjustEndPairForConnector(double& width, double& depth, int32_t type,
                                        int32_t kindOption, int32_t n, int32_t otherSkin)
{
    if (depth <= 0)
        return;
    const Size2D z = AdjustEndSizesForConnector(
        width, depth, type, EndSizeOptionKind(GetOptionValue(kindOption)), n, otherSkin);
    width = z.Width();
    depth = z.Height();
}

double Pattern::AddConnectorAllowance(int32_t i, int32_t category)
{
    if (!GetDim(i))
        return 0;
    if (category == 0)
        category = GetCategory();
    const double allowance = GetDoubleWallValue(category);
    // GetDimValue returns a reference, so this assignment changes the dim itself.
    GetDimValue(i) = GetDimNumber(i) + allowance;
    return allowance;
}

double Pattern::GetEndArea(int32_t n)
{
    // Ends count from 1 here, but the dim lookups count from 0.
    const int32_t wDim = GetEndWidthDim(n - 1);
    const int32_t dDim = GetEndDepthDim(n - 1);
    const double w = GetDim(wDim) ? GetDimNumber(wDim) : 0.0;
    const double d = GetDim(dDim) ? GetDimNumber(dDim) : 0.0;
    const ConnDef* conn = item ? GetEndConnDef(n, 0) : nullptr;
    const int32_t shape = conn ? conn->shape : 1;
    switch (shape) {
    case 0:
        return 0;
    case 2:
        return kEndSizesPi * w * w / 4;
    case 3: {
        const double small = std::min(w, d), large = std::max(w, d);
        // The flat middle plus a circle made of the two half rounds: 600 by 300 gives 90000 +
        // 70686.
        return (large - small) * small + kEndSizesPi * small * small / 4;
    }
    default:
        return w * d;
    }
}

double Pattern::GetVolume()
{
    const int32_t saved = segmentMultiplierFlag;
    segmentMultiplierFlag = 1;
    const double a1 = GetEndArea(1);
    const double a2 = GetEndArea(2);
    const double length = GetCentreLineLength();
    // The mean of the two end areas times the centre-line length; without a database the result
    // stays unconverted.
    double v = length * (a1 + a2) * 0.5;
    if (VokDatabase* db = VokDatabase::Get())
        v = db->setup.ConvertUnits(v, 2, 258);
    segmentMultiplierFlag = saved;
    return v;
}

Size2D& Pattern::AdjustRoundEndSize(Size2D& out, double size, int32_t kind)
{
    // End number 0 means no connector, so just the diameter table and the thickness rules apply.
    out = AdjustEndSizesForConnector(size, size, 0, kind, 0, 0);
    return out;
}

void Pattern::AdjustEndPairByOption(double& size1, double& size2, int32_t value, int32_t kind,
                                    int32_t option)
{
    const Size2D z = AdjustEndSizesForConnector(
        size1, size2, kind, EndSizeOptionKind(GetOptionValue(option)), value, 0);
    size1 = z.Width();
    size2 = z.Height();
}
