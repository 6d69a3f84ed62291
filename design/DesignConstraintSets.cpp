// The constraint sets of a design: adding, deleting and renumbering them
// with every reference, finding them by name, size or equality, fixed-size
// sets made from sizes and orientation vectors, and the drawing styles.
#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/DesignObj.h"

namespace {

// The width depends on the unit setup of the current database: 1.0 for imperial, 25.0 otherwise.
double StyleWidthDefault()
{
    return VokDatabase::Get()->setup.IsImperial() ? 1.0 : 25.0;
}

// Section shape to constraint shape.
int32_t ConstraintShapeOf(int32_t sectionShape)
{
    // The inverse of SectionShapeOf: section shape 4 gives 1, and SectionShapeOf(1) gives 4 again.
    // Any other shape becomes 0, which FindOrCreateFixedSizeSet takes as "any shape".
    switch (sectionShape) {
    case 3: return 3;
    case 4: return 1;
    case 5: return 2;
    default: return 0;
    }
}

// Compares within a tolerance, so a value that is only nearly the unset marker still counts as
// unset.
bool Unset(double value, double tol)
{
    return std::fabs(value - REALRange::Unset) < tol;
}

} // namespace

// Sections, nodes and fittings refer to a set by its position in the constraints array, not by
// pointer. Each of the three lists is searched, and null entries are skipped.
bool DesignObj::IsConstraintSetInUse(int32_t index) const
{
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const LineSection* s = sections.Items()[i];
        if (s && s->ConstraintIndex == index)
            return true;
    }
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        const LineNode* n = nodes.Items()[i];
        if (n && (n->NodeConstraintIndex == index ||
                  (n->IsDesignFitting() && n->GetConstraintIndex() == index)))
            return true;
    }
    for (int32_t i = 0; i < fittings.Count(); ++i) {
        const DesignFitting* f = fittings.Items()[i];
        if (f && f->GetConstraintIndex() == index)
            return true;
    }
    return false;
}

// Matches by address, so an equal copy is not found, and a set outside this design counts as not
// in use.
bool DesignObj::IsConstraintSetObjectInUse(const DesignConstraints* set) const
{
    for (int32_t i = 0; i < constraints.Count(); ++i)
        if (constraints.Items()[i] == set)
            return IsConstraintSetInUse(i);
    return false;
}

// Changes only the references; the sets keep their places in the array. Two calls in a row cannot
// swap two sets: after 2 becomes 3, turning 3 into 2 also moves the former 2s back. A swap needs a
// spare index in between.
void DesignObj::RenumberConstraintSet(int32_t oldIndex, int32_t newIndex)
{
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* s = sections.Items()[i];
        if (s && s->ConstraintIndex == oldIndex)
            s->ConstraintIndex = newIndex;
    }
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* n = nodes.Items()[i];
        if (!n)
            continue;
        // A node carries two separate references, its own field and the one behind
        // GetConstraintIndex, so both are tested.
        if (n->NodeConstraintIndex == oldIndex)
            n->NodeConstraintIndex = newIndex;
        if (n->GetConstraintIndex() == oldIndex)
            n->SetConstraintIndex(newIndex);
    }
    for (int32_t i = 0; i < fittings.Count(); ++i) {
        DesignFitting* f = fittings.Items()[i];
        if (f && f->GetConstraintIndex() == oldIndex)
            f->SetConstraintIndex(newIndex);
    }
}

int32_t DesignObj::AddConstraintSet(DesignConstraints* set)
{
    constraints.InsertAt(set, -1);
    const int32_t count = constraints.Count();
    // A valid current set stays current. Only an index out of range moves to the new set: with an
    // empty list and -1, the first set added makes it 0.
    if (currentConstraint < 0 || currentConstraint >= count)
        currentConstraint = count - 1;
    return count - 1;
}

int32_t DesignObj::DeleteConstraintSet(int32_t index)
{
    if (index < 0 || index >= constraints.Count())
        return 0;
    constraints.RemoveAt(index, true);
    // Positions above the deleted one move down by one, so the references must follow: after
    // deleting 2, a section on 3 goes to 2 and a section on 2 goes to -1, no set. The else keeps a
    // reference just lowered to 2 from being cleared as well.
    for (int32_t i = 0; i < sections.Count(); ++i) {
        LineSection* s = sections.Items()[i];
        if (!s)
            continue;
        if (s->ConstraintIndex > index)
            --s->ConstraintIndex;
        else if (s->ConstraintIndex == index)
            s->ConstraintIndex = -1;
    }
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* n = nodes.Items()[i];
        if (!n)
            continue;
        if (n->NodeConstraintIndex > index)
            --n->NodeConstraintIndex;
        else if (n->NodeConstraintIndex == index)
            n->NodeConstraintIndex = -1;
    }
    const int32_t count = constraints.Count();
    // Deleting the only set leaves a count of 0 and so a current index of -1, which
    // GetCurrentStyle raises to 0 when it is next asked.
    if (currentConstraint < 0 || currentConstraint >= count)
        currentConstraint = count - 1;
    return 1;
}

int32_t DesignObj::FindConstraintSetByName(const char16_t* text) const
{
    for (int32_t i = 0; i < constraints.Count(); ++i) {
        const DesignConstraints* set = constraints.Items()[i];
        if (set && set->name.EqualsNoCase(text))
            return i;
    }
    return -1;
}

int32_t DesignObj::FindConstraintSetBySize(int32_t shape, double size1, double size2) const
{
    const double tol = DesignLengthTolerance();
    for (int32_t i = 0; i < constraints.Count(); ++i) {
        const DesignConstraints* set = constraints.Items()[i];
        if (!set || set->shape != shape)
            continue;
        // Shape 1 is compared by diameter alone and size2 is ignored; other shapes take size1 as
        // width and size2 as depth. The defaults of the ranges are compared, not their limits.
        if (shape == 1) {
            if (std::fabs(set->diameterRange.GetDefault() - size1) < tol)
                return i;
        } else if (std::fabs(set->widthRange.GetDefault() - size1) < tol &&
                   std::fabs(set->depthRange.GetDefault() - size2) < tol) {
            return i;
        }
    }
    return -1;
}

// Returns the first set that fits the sizes, or adds a fixed one, and makes the result current
// either way. A size not above the tolerance counts as not given, and width and depth count only
// as a pair.
int32_t DesignObj::FindOrCreateFixedSizeSet(double diameter, double width, double depth,
                                            int32_t shape)
{
    const double tol = DesignLengthTolerance();
    const bool hasWidth = width > tol && depth > tol;
    const bool hasDiameter = diameter > tol;
    int32_t found = -1;
    for (int32_t i = 0; i < constraints.Count() && found < 0; ++i) {
        const DesignConstraints* set = constraints.Items()[i];
        if (!set)
            continue;
        if (hasWidth) {
            double w = 0;
            double d = 0;
            // Clamping from zero asks the set which size it would give. A range that is not set
            // leaves its 0, which cannot match because width and depth are both above the
            // tolerance here.
            set->ClampWidthDepth(w, d);
            if (!(std::fabs(w - width) < tol && std::fabs(d - depth) < tol))
                continue;
            if (!hasDiameter) {
                if (shape == 0 || set->shape == shape)
                    found = i;
            } else {
                const REALRange range = set->diameterRange;
                // With a diameter given as well, it need not be the default: it fits when clamping
                // moves it by less than 0.001. The shape is not compared in this case.
                if (range.IsSet() && std::fabs(range.Clamp(diameter) - diameter) < 0.001)
                    found = i;
            }
        } else if (hasDiameter) {
            if (std::fabs(set->diameterRange.GetDefault() - diameter) < tol &&
                (shape == 0 || set->shape == shape))
                found = i;
        }
    }
    if (found >= 0) {
        currentConstraint = found;
        return found;
    }
    DesignConstraints* set = new DesignConstraints();
    DesignStyle style;
    style.Colour = RGBColour(1u);
    style.Width = StyleWidthDefault();
    set->style = style;
    VokText name;
    if (hasWidth) {
        // Minimum, maximum and default all get the same value, so the range fixes the size and a
        // later call with the same sizes can find this set again.
        set->widthRange.Set(width, width, width);
        set->depthRange.Set(depth, depth, depth);
        // The trailing space separates a diameter text that may follow: 200, 100 and 150 give
        // "W200 D100 Diam 150".
        name.Format(u"W%3.0f D%3.0f ", width, depth);
    }
    if (hasDiameter) {
        if (!hasWidth)
            set->shape = 1;
        name.AppendFormat(u"Diam %3.0f", diameter);
        set->diameterRange.Set(diameter, diameter, diameter);
    }
    // Must come after the diameter step so that the caller's shape wins: a diameter alone sets
    // shape 1, but with shape 2 passed in the set ends as 2.
    if (shape != 0)
        set->shape = shape;
    set->name = name;
    const int32_t index = AddConstraintSet(set);
    // AddConstraintSet leaves a valid current index alone, so the new set has to be made current
    // here.
    currentConstraint = index;
    return index;
}

int32_t DesignObj::FindConstraintSet(const DesignConstraints* set) const
{
    if (!set)
        return -1;
    for (int32_t i = 0; i < constraints.Count(); ++i) {
        const DesignConstraints* own = constraints.Items()[i];
        // The set itself or an equal one will do, and the first hit wins, so the result can be the
        // position of an earlier equal set.
        if (own && (own == set || own->Equals(*set)))
            return i;
    }
    return -1;
}

int32_t DesignObj::CopyIntoConstraintSet(int32_t index, const DesignConstraints* source)
{
    DesignConstraints* set = GetConstraintSet(index);
    if (!set || !source)
        return 0;
    // The set is overwritten in place, so its index and the references to it still hold.
    set->Assign(*source);
    return 1;
}

// Unset sizes come back as 0. The result is true only with a usable size: width 300 with no depth
// and no diameter fills the outputs but returns false. Without a set the outputs are left
// untouched.
bool DesignObj::GetConstraintSetDefaults(int32_t index, double& diameter, double& width,
                                         double& depth) const
{
    const DesignConstraints* set = GetConstraintSet(index);
    if (!set)
        return false;
    const double tol = DesignLengthTolerance();
    diameter = set->diameterRange.GetDefault();
    width = set->widthRange.GetDefault();
    depth = set->depthRange.GetDefault();
    if (Unset(diameter, tol))
        diameter = 0;
    if (Unset(width, tol))
        width = 0;
    if (Unset(depth, tol))
        depth = 0;
    return (width > tol && depth > tol) || diameter > tol;
}

void DesignObj::GetCurrentStyle(RGBColour& colour, double& width)
{
    // A negative index is raised to 0 and stays so, which is why this method is not const. If
    // there is no set there either, red and the default width are used.
    if (currentConstraint < 0)
        currentConstraint = 0;
    if (const DesignConstraints* set = GetConstraintSet(currentConstraint)) {
        colour = set->style.Colour;
        width = set->style.Width;
        return;
    }
    colour = RGBColour(255, 0, 0);
    width = StyleWidthDefault();
}

void DesignObj::GetSectionStyle(int32_t sectionIndex, RGBColour& colour, double& width,
                                int32_t& plain) const
{
    plain = 1;
    const LineSection* section = GetSection(sectionIndex);
    if (section) {
        if (section->Selected)
            plain = 0;
        if (const DesignConstraints* set = GetConstraintSet(section->ConstraintIndex)) {
            colour = set->style.Colour;
            width = set->style.Width;
            // A suppressed section overrides the style of its set with light grey and width 0.
            // This applies only when the section has a set; otherwise the red fallback below is
            // used.
            if (section->IsSuppressed()) {
                width = 0;
                colour = RGBColour(192, 192, 192);
            }
            return;
        }
    }
    colour = RGBColour(255, 0, 0);
    width = StyleWidthDefault();
}

// Turns size vectors left in Orientation into constraint sets. The first pass leaves out sections
// whose direction has a z part above 0.5 either way; the second takes those too. A handled vector
// is set to zero, so the length test skips it in the second pass.
void DesignObj::ApplySectionSizeVectors()
{
    const double tol = DesignLengthTolerance();
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < sections.Count(); ++i) {
            LineSection* s = sections.Items()[i];
            if (!s)
                continue;
            if (pass == 0 && std::fabs(s->GetDirection().z) > 0.5)
                continue;
            const double length = s->Orientation.Length();
            if (length <= tol)
                continue;
            Point3D halfWidth, halfDepth;
            s->GetCrossSectionVectors(&halfWidth, &halfDepth, nullptr, nullptr, nullptr, 1);
            const double width = 2 * halfWidth.Length();
            // The vector is taken as a size only if its length equals the full width, twice the
            // half vector: a half width of 150 needs a length of 300.
            if (!(std::fabs(width - length) < tol))
                continue;
            const Point3D u = s->Orientation.Unit();
            const Point3D w = halfWidth.Unit();
            // Along the width axis the section already has the right size, so the vector is just
            // cleared. At a right angle the size has to be turned. Other angles leave the vector
            // as it is.
            if (u.IsParallel(w, 0.001)) {
                s->Orientation.SetZero();
            } else if (std::fabs(u.Dot(w)) < 0.001) {
                double sw = 0, sd = 0, sdia = 0;
                int32_t shape = 0;
                s->GetStoredSizes(sw, sd, sdia, shape);
                // Depth and width are passed in exchanged order: stored sizes of 300 by 200 ask
                // for a set 200 wide and 300 deep. The call also changes the design's current set.
                s->ConstraintIndex =
                    FindOrCreateFixedSizeSet(sdia, sd, sw, ConstraintShapeOf(shape));
                s->Orientation.SetZero();
            }
        }
    }
}
