/*
 * Turns a working size into the current constraint set of a design object. Temporary sets no
 * longer in use are cleared first, then a set of the same shape and size is looked for, and
 * failing that a new temporary one is added under a free name. The set found or added is made
 * current and its index returned.
 */
#include "views/design/DesignWorkingSizeEntry.h"

#include <cmath>

#include "core/VokText.h"
#include "database/SetupInfo.h"
#include "design/DesignConstraints.h"
#include "design/DesignObj.h"

namespace {

// A line width factor of 0 stands for a quarter of the size.
constexpr double kLineWidthFactor = 0.25;

VokText SizeText(double value, const SetupInfo& setup)
{
    int32_t decimals = 0;
    int32_t maximum = 0;
    setup.GetDecimalPlaces(decimals, maximum);
    VokText text;
    text.SetFeetInches(value, decimals, maximum, false, setup.IsImperial(), false);
    return text;
}

bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

}  // namespace

int32_t ApplyWorkingSizeEntry(DesignObj& object, int32_t mode, double size1, double size2,
                              const SetupInfo& setup)
{
    // Runs from the end down so that deleting an entry leaves the indexes still to be visited
    // unchanged. It precedes the size check, so a rejected size still clears unused entries.
    for (int32_t i = object.constraints.Count() - 1; i >= 0; --i) {
        const DesignConstraints* set = object.constraints.Items()[i];
        if (set && set->temporary && !object.IsConstraintSetInUse(i))
            object.DeleteConstraintSet(i);
    }
    const double t = setup.GetTolerance();
    const bool round = mode == WorkingSizeRound;
    if (size1 <= t || (!round && size2 < t))
        return -1;
    for (int32_t i = 0; i < object.constraints.Count(); ++i) {
        const DesignConstraints* set = object.constraints.Items()[i];
        if (!set || set->shape != mode)
            continue;
        // In round mode size2 plays no part; the other modes need both sizes within the tolerance.
        const bool same = round ? Near(set->diameterRange.GetDefault(), size1, t)
                                : Near(set->widthRange.GetDefault(), size1, t) &&
                                      Near(set->depthRange.GetDefault(), size2, t);
        if (same) {
            object.SetCurrentConstraint(i);
            return i;
        }
    }
    VokText name = SizeText(size1, setup);
    if (!round) {
        name.Append(VokText(u"x"));
        name.Append(SizeText(size2, setup));
    }
    VokText free = name;
    // The number is put on the plain name each time, so suffixes do not pile up: with "A" and
    // "A#2" taken the result is "A#3".
    for (int32_t n = 2; object.FindConstraintSetByName(free.CStr()) >= 0; ++n)
        free.Format(u"%s#%i", name.CStr(), n);
    DesignConstraints* set = new DesignConstraints();
    set->name = free;
    set->shape = mode;
    if (round) {
        set->diameterRange.Set(size1, size1, size1);
    } else {
        set->widthRange.Set(size1, size1, size1);
        set->depthRange.Set(size2, size2, size2);
    }
    DesignStyle style;
    // A first size of 12 gives a line width of 3.
    style.Width = kLineWidthFactor * size1;
    set->style = style;
    set->temporary = 1;
    const int32_t index = object.AddConstraintSet(set);
    object.SetCurrentConstraint(index);
    return index;
}
