// Standard sizes of a design and the size questions of the sizing, tidying
// and drawing: standard size look-ups, fixed-size counts, short reducers,
// section shapes from the constraint sets and display widths.
#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/DesignObj.h"

namespace {

// A fixed width or depth alone leaves the other side open, so a set without a fixed diameter
// counts only when both are fixed.
bool SetFixesSize(const DesignConstraints& set)
{
    return RangeFixesValue(set.diameterRange) ||
           (RangeFixesValue(set.widthRange) && RangeFixesValue(set.depthRange));
}

// The look-ups find the closest size not below the wanted one; rounding down steps back one entry,
// which relies on the standard lists running from small to large. An index of -1 (nothing large
// enough) or 0 (no smaller entry) passes through unchanged.
int32_t RoundedIndex(int32_t best, int32_t roundUp)
{
    if (roundUp)
        return best;
    return best > 0 ? best - 1 : best;
}

} // namespace

// An index outside the list, such as the -1 of a failed look-up, gives 0 and leaves the diameter
// untouched. RoundSizes passes look-up results straight in and depends on this.
int32_t DesignObj::GetStandardDiameter(int32_t index, double& diameter) const
{
    if (index < 0 || index >= standardDiameters.Count())
        return 0;
    diameter = const_cast<DynArray<double>&>(standardDiameters).At(index);
    return 1;
}

int32_t DesignObj::GetStandardRectSize(int32_t index, double& width, double& depth) const
{
    if (index < 0 || index >= standardWidths.Count() || index >= standardDepths.Count())
        return 0;
    width = const_cast<DynArray<double>&>(standardWidths).At(index);
    depth = const_cast<DynArray<double>&>(standardDepths).At(index);
    return 1;
}

// With standards 100, 150 and 200 and a diameter of 160, index 2 is found (gap 40); rounding up
// returns 2 and rounding down 1. A diameter above the whole list gives -1.
int32_t DesignObj::StandardDiameterIndex(double diameter, int32_t roundUp) const
{
    const double tol = DesignLengthTolerance();
    DynArray<double>& list = const_cast<DynArray<double>&>(standardDiameters);
    int32_t best = -1;
    double gap = 2147483647.0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const double d = list.At(i) - diameter;
        // A size within the tolerance counts as exact even when it lies slightly below; the gap of
        // 0 then keeps later entries from replacing it.
        if (std::fabs(d) < tol) {
            if (gap > 0) {
                best = i;
                gap = 0;
            }
        } else if (d >= 0 && d < gap) {
            best = i;
            gap = d;
        }
    }
    return RoundedIndex(best, roundUp);
}

int32_t DesignObj::StandardRectIndex(double width, double depth, int32_t roundUp) const
{
    const double tol = DesignLengthTolerance();
    DynArray<double>& widths = const_cast<DynArray<double>&>(standardWidths);
    DynArray<double>& depths = const_cast<DynArray<double>&>(standardDepths);
    const int32_t n = widths.Count() < depths.Count() ? widths.Count() : depths.Count();
    int32_t best = -1;
    double gapW = 2147483647.0;
    double gapH = 2147483647.0;
    for (int32_t i = 0; i < n; ++i) {
        double dw = widths.At(i) - width;
        double dh = depths.At(i) - depth;
        if (std::fabs(dw) < tol)
            dw = 0;
        if (std::fabs(dh) < tol)
            dh = 0;
        // A pair must be large enough on both sides, and it replaces the best so far only when it
        // is closer in width and in depth.
        if (dw >= 0 && dh >= 0 && dw < gapW && dh < gapH) {
            best = i;
            gapW = dw;
            gapH = dh;
        }
    }
    return RoundedIndex(best, roundUp);
}

bool DesignObj::NeedsFlowPaths() const
{
    int32_t n = 0;
    int32_t m = 0;
    if (sections.Count() > 0) {
        n = sections.Count();
        for (int32_t i = 0; i < sections.Count(); ++i) {
            const DesignConstraints* set = GetSectionConstraints(i);
            if (sections.Items()[i] && set && SetFixesSize(*set))
                ++m;
        }
    } else {
        n = constraints.Count();
        for (int32_t i = 0; i < constraints.Count(); ++i) {
            const DesignConstraints* set = constraints.Items()[i];
            if (set && SetFixesSize(*set))
                ++m;
        }
    }
    // True while at most half of the entries have a fixed size, with the half rounded down: of 5
    // sections, 2 fixed give true and 3 give false. Sections without a set count in n but not in
    // m. A design without sections is judged by its constraint sets.
    return n / 2 >= m;
}

bool DesignObj::IsShortReducerOutlet(const LineSection* section) const
{
    if (!section || !section->StartNode)
        return false;
    const LineNode* node = section->StartNode;
    if ((node->FittingType != 2 && node->FittingType != 4) || node->GetOutlet(0) != section)
        return false;
    // The count over all sections last: most sections fail the cheaper tests.
    if (!NeedsFlowPaths())
        return false;
    const double tol = DesignLengthTolerance();
    const LineSection* inlet = node->GetInlet(0);
    const double b = inlet ? inlet->GetDiameter(0xF0000) : 0;
    double c = 0;
    if (b < tol && inlet)
        c = inlet->GetWidth(0xF0000);
    // The inlet's width stands in only when it has no diameter. An inlet of 200 with a factor of
    // 1.5 makes outlets shorter than 300 short; without an inlet the size is 0 and no length
    // passes.
    const double size = b > c ? b : c;
    return section->Length() < size * mergeReducerFactor;
}

void DesignObj::ApplyConstraintShapes()
{
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* section = sections.Items()[i];
        const DesignConstraints* set = GetSectionConstraints(i);
        if (!section || !set)
            continue;
        // A set that names no shape gives the object's default; sections without a set keep the
        // shape they have.
        const int32_t shape = set->SectionShape();
        section->SetShape(shape != 0 ? shape : defaultShape);
    }
}

double DesignObj::GetSectionDisplayWidth(int32_t sectionIndex) const
{
    if (const DesignConstraints* set = GetSectionConstraints(sectionIndex))
        return set->style.Width;
    return VokDatabase::Get()->setup.IsImperial() ? 1.0 : 25.0;
}

double DesignObj::GetNodeDisplayWidth(int32_t nodeIndex) const
{
    const LineNode* node = GetNode(nodeIndex, 0);
    if (!node)
        return 0;
    // Stays 0 when no connected line has a constraint set, unlike the section width above, which
    // falls back to a default.
    double widest = 0;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const DynPtrArray<LineSection>& list = pass == 0 ? node->InSections : node->OutSections;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const LineSection* s = list.Items()[i];
            const DesignConstraints* set = s ? GetConstraintSet(s->ConstraintIndex) : nullptr;
            if (set && set->style.Width > widest)
                widest = set->style.Width;
        }
    }
    return widest;
}
