// The skin of an insulated or double-walled fitting: its signed thickness,
// the side it lies on, positions along a developed edge carried from the
// main sheet onto the skin, its corner allowance and the double-wall values.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/materials/MaterialDef.h"

namespace {

// Carries sizes and edge positions from the main sheet onto the insulation skin or second wall.
// IsOuterSkinSide turns status, double wall and liner skin into one side flag, and the two
// projection methods combine it with the absolute skin thickness to decide whether a corner takes
// length away or adds it. Both rewrite the position in place and leave it alone when
// SkinPositionApplies refuses the pass under way. They share the helpers for start corners and
// arcs, so a change there reaches both skins. The corner allowance and double-wall values are
// separate reads of the material entry and the size rules.
constexpr double SkinNoValue = 1000000.0;

// The entry's corner allowance i (0-1 liner, 2-3 lagging); "none" is 0.
double SkinCornerOf(const MaterialDef& m, int32_t i)
{
    // Masking with 3 keeps the index inside the four entries whatever number is passed.
    const double corners[4] = {m.insDevValue1, m.insDevValue2, m.insDevValue3, m.insDevValue4};
    const double v = corners[i & 3];
    return v == SkinNoValue ? 0.0 : v;
}

int32_t SkinAllowanceKindOf(const MaterialDef& m) { return m.insDevOption3; }

} // namespace

// The sign tells the side: status 2 gives +raw, status 1 gives -raw, or +raw when the liner has
// its own skin. With raw 25 and no liner skin, status 1 returns -25.
double Pattern::GetInsulationThickness(int32_t scaled, int32_t arg)
{
    // Tested before the item, so a forced thickness works without one; it comes back unsigned and
    // unscaled.
    if (forceInsulationThickness)
        return GetInsulationThicknessRaw();
    if (!item)
        return 0.0;
    const double raw = GetInsulationThicknessRaw();
    double t = 0.0;
    switch (GetItemInsulationStatus()) {
    case 2: t = raw; break;
    case 1: t = HasLinerSkin() ? raw : -raw; break;
    default: break;
    }
    return scaled ? t * GetInsulationFactor(arg) : t;
}

// Skin piece mode is decided by status alone and double wall by the dim side alone, so these tests
// must come before the liner skin rule.
int32_t Pattern::IsOuterSkinSide()
{
    const int32_t status = GetItemInsulationStatus();
    if (skinPieceMode)
        return status == 2 ? 1 : 0;
    if (IsItemDoubleWalled())
        return GetItemDimSide() == 1 ? 0 : 1;
    const bool lagging = status == 2;
    return (HasLinerSkin() ? !lagging : lagging) ? 1 : 0;
}

namespace {

// Whether positions are carried onto the skin in the pass under way.
bool SkinPositionApplies(Pattern& p, int32_t status)
{
    // Outside a develop run positions are always carried. Within one, skin piece mode admits just
    // the matching status, while the main pass ignores the status passed in.
    if (!p.developRunActive)
        return true;
    if (p.skinPieceMode)
        return p.GetItemInsulationStatus() == status;
    return p.IsItemDoubleWalled() || p.HasLinerSkin();
}

// The corner case of edge type 1: a position before a corner at the start.
bool SkinStartCorner(Pattern& p, double* o, int32_t useCorner, double at, double base, double t)
{
    // Takes only negative positions whose corner lies at 0. With base 50 and t 2, -5 becomes 47,
    // or 43 for a double wall with dim side 1. A true result makes the caller skip its ordinary
    // corner rule.
    if (!useCorner || !p.developRunActive || at != 0 || !(*o < 0))
        return false;
    const bool doubleWalled = p.IsItemDoubleWalled();
    if (!p.HasLinerSkin() && !doubleWalled)
        return false;
    *o += doubleWalled && p.GetItemDimSide() == 1 ? base - t : base + t;
    return true;
}

// Edge type 2: an arc of length a and radius b becomes one of radius e.
void SkinArcPosition(double* o, double x, double a, double b, double c, double d, double e)
{
    // Keeps the angle along the arc: with x 10, a 30, b 20, c 12, d 33 and e 22, position 20
    // becomes 10 * 22 / 20 + 12 = 23. Past the arc, 50 becomes 55. A zero radius leaves positions
    // on the arc as they are.
    if (*o > x + a)
        *o = *o - (x + a) + c + d;
    else if (*o > x && b != 0)
        *o = (*o - x) * e / b + c;
}

} // namespace

void Pattern::ProjectPositionToLiner(double* position, int32_t type, double x, double a,
                                     double b, double c, double d, double e, double h,
                                     double angle, int32_t useCorner)
{
    if (!position || !SkinPositionApplies(*this, 1))
        return;
    // A given h overrides the thickness. The sign is dropped because the side is already held in
    // the flag below.
    const double t = h == SkinNoValue ? std::fabs(GetSkinThickness()) : h;
    double& o = *position;
    const bool out = IsOuterSkinSide() != 0;
    switch (type) {
    case 0:
        if (o > x + a) {
            o = o - (x + a) + c + d;
        } else if (o > x) {
            // The new stretch d sits centred in a. With x 100, a 50, c 98 and d 40, r is 105: 103
            // folds to 98 and 120 becomes 113. 147 lies past r + d and stops 0.001 short of the
            // end, at 137.999, so it stays before positions beyond the stretch.
            const double r = (a - d) / 2 + x;
            if (o > r + d)
                o = c + d - 0.001;
            else if (o > r)
                o = o - r + c;
            else
                o = c;
        }
        break;
    case 1:
        if (SkinStartCorner(*this, position, useCorner, x, c, t))
            break;
        if (out) {
            if (o > x + t)
                o = o - (x + t) + c;
            else if (o > x - t)
                o = c;
        } else if (o >= x) {
            o = o - x + c + t;
        }
        break;
    case 2:
        SkinArcPosition(position, x, a, b, c, d, e);
        break;
    case 3: {
        // The setback grows with the bend angle; at 90 degrees it equals t.
        const double rt = TanDeg(angle / 2) * t;
        if (out) {
            if (o > rt + x)
                o = o - (rt + x) + c;
            else if (o > c)
                o = c;
        } else if (o > x) {
            o = o - x + rt + c;
        }
        break;
    }
    default:
        break;
    }
}

// Mirrors the liner projection: here the outer side adds thickness and the other side removes it.
// Its start corner is given by g and h, not by x and c, and the thickness has no override.
void Pattern::ProjectPositionToLagging(double* position, int32_t type, double x, double a,
                                       double b, double c, double d, double e, double p,
                                       double angle, int32_t useCorner, double g, double h)
{
    if (!position || !SkinPositionApplies(*this, 2))
        return;
    const double t = std::fabs(GetSkinThickness());
    double& o = *position;
    const bool out = IsOuterSkinSide() != 0;
    switch (type) {
    case 0:
        if (number == 526 && !out) {
            // With x 100, a 50 and c 98, w is 152, so positions between 150 and 152 collapse onto
            // the end c + d.
            const double w = x + a + (x - c);
            if (o > w)
                o = o - w + c + d;
            else if (o > x + a)
                o = c + d;
            else if (o > x + p)
                o = o - (x + p) + c;
            else if (o > x)
                o = c;
        } else if (o > x + a) {
            o = (o - (x + a)) + (c - x) + c + d;
        } else if (o > x) {
            o = number == 526 ? o - x + c + p : (o - x) + (c - x) + c;
        }
        break;
    case 1: {
        if (SkinStartCorner(*this, position, useCorner, g, h, t))
            break;
        // The tolerance only steers the comparisons; the new position is computed from the
        // unshifted one.
        const double shifted = o + 0.00001;
        if (!out) {
            if (shifted >= t + x)
                o = o - (t + x) + c;
            else if (shifted >= x - t)
                o = c;
        } else if (shifted >= x) {
            o = o - x + t + c;
        }
        break;
    }
    case 2:
        SkinArcPosition(position, x, a, b, c, d, e);
        break;
    case 3: {
        const double rt = TanDeg(angle / 2) * t;
        if (!out) {
            if (o > rt + x)
                o = o - (rt + x) + c;
            else if (o > c)
                o = c;
        } else if (o > x) {
            o = o - x + rt + c;
        }
        break;
    }
    default:
        break;
    }
}

double Pattern::GetSkinCornerAllowance(int32_t which)
{
    const bool liner = HasLinerSkin();
    // Outside skin piece mode the signed thickness always counts. Inside it, the case flags and
    // the liner skin decide whether it is 0.
    const bool withThickness = !skinPieceMode || skinCaseLagging || (skinCaseOption && !liner) ||
                               (skinCaseNone && liner);
    const double b = withThickness ? GetSkinThickness() : 0.0;
    const MaterialDef* m = skinPieceMode ? GetInsulationMaterial() : nullptr;
    if (!m)
        return b;
    // The entry is shared: a stored "none" is read as 0, not written back.
    const bool inside = GetItemInsulationStatus() == 1;
    // A nonzero argument picks the first value of the liner or lagging pair, zero the second.
    const double allowance = SkinCornerOf(*m, (inside ? 0 : 2) + (which ? 0 : 1));
    const int32_t kind = SkinAllowanceKindOf(*m);
    // With allowance 5 and thickness 25, kinds 2 and 3 give 30; other kinds ignore the allowance
    // and give 25.
    return kind == 2 || kind == 3 ? allowance + b : b;
}

int32_t Pattern::GetDoubleWallValue(int32_t category)
{
    if (!secondSkinPass || !IsItemDoubleWalled() || !sizeRules.doubleWallValues)
        return 0;
    switch (category & CategoryMask) {
    case CategoryRectangular: return TruncInt32(sizeRules.doubleWallRect);
    case CategoryRound: return TruncInt32(sizeRules.doubleWallRound);
    case CategoryFlatOval: return TruncInt32(sizeRules.doubleWallOval);
    default: return 0;
    }
}

int32_t Pattern::GetSignedDoubleWallValue(int32_t category)
{
    const int32_t v = GetDoubleWallValue(category);
    return sizeRules.doubleWallNegate ? -v : v;
}

double Pattern::GetUnitScaleX4()
{
    const double scale = 4 * GetUnitScale();
    return IsItemKind10() ? scale / 10 : scale;
}

int32_t Pattern::GetSegmentsForSize(double a, double b) const
{
    // The larger size decides, so a single -1 beside a real size is ignored.
    const double m = a > b ? a : b;
    return m == -1 ? GetDefaultNSC() : GetNSCForDiameter(m);
}
