/*
 * Holds the rules for one set of sizing limits: copying and comparing sets, reaching a range by
 * its kind number, storing a set, and clamping sizes into its ranges. GetRange and SetRange share
 * one mapping from kind to range, so the two cannot disagree. The clamping methods leave a size
 * alone when its range is not set, and report whether the set fixes the value, which the design's
 * search for fixed-size sets builds on.
 */
#include "design/DesignConstraints.h"

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/services/DesignUnits.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The values are compared exactly, without a tolerance, so ranges that differ only by rounding
// count as different.
bool SameConstraintRange(const REALRange& a, const REALRange& b)
{
    return a.GetMin() == b.GetMin() && a.GetMax() == b.GetMax() && a.GetDefault() == b.GetDefault();
}

} // namespace

DesignConstraints::DesignConstraints() = default;

// A null source is allowed and leaves a set with default values.
DesignConstraints::DesignConstraints(const DesignConstraints* other)
{
    if (other)
        Assign(*other);
}

DesignConstraints::DesignConstraints(const DesignConstraints& other) : Storable(other)
{
    Assign(other);
    // Assign leaves the temporary flag out, so a true copy has to take it over here. The
    // constructor from a pointer, and so Clone, does not: a clone of a temporary set starts with
    // 0.
    temporary = other.temporary;
}

DesignConstraints::~DesignConstraints() = default;

uint32_t DesignConstraints::ClassId() const
{
    return ClassIdValue;
}

Storable* DesignConstraints::Create()
{
    return new DesignConstraints();
}

void DesignConstraints::Assign(const DesignConstraints& other)
{
    if (&other == this)
        return;
    aspectRange = other.aspectRange;
    diameterRange = other.diameterRange;
    depthRange = other.depthRange;
    alignment = other.alignment;
    flowRange = other.flowRange;
    name = other.name;
    pressureDropRange = other.pressureDropRange;
    pressureGradientRange = other.pressureGradientRange;
    shape = other.shape;
    style = other.style;
    velocityRange = other.velocityRange;
    widthRange = other.widthRange;
}

bool DesignConstraints::Equals(const DesignConstraints& other) const
{
    return name.EqualsExact(other.name) && style.IsEqual(other.style) && shape == other.shape &&
           SameConstraintRange(widthRange, other.widthRange) && SameConstraintRange(depthRange, other.depthRange) &&
           SameConstraintRange(diameterRange, other.diameterRange) &&
           SameConstraintRange(velocityRange, other.velocityRange) && alignment == other.alignment &&
           SameConstraintRange(aspectRange, other.aspectRange) &&
           SameConstraintRange(pressureDropRange, other.pressureDropRange) &&
           SameConstraintRange(pressureGradientRange, other.pressureGradientRange);
}

// Gives the address of the range, so SetRange can write through it. An unknown kind gives null,
// which both callers test for.
REALRange* DesignConstraints::RangeOf(int32_t kind)
{
    switch (kind) {
    case KindDiameter: return &diameterRange;
    case KindWidth: return &widthRange;
    case KindDepth: return &depthRange;
    case KindAspect: return &aspectRange;
    case KindFlow: return &flowRange;
    case KindPressureDrop: return &pressureDropRange;
    case KindPressureGradient: return &pressureGradientRange;
    case KindVelocity: return &velocityRange;
    default: return nullptr;
    }
}

REALRange DesignConstraints::GetRange(int32_t kind) const
{
    // The cast only lets a const method use RangeOf; the range is copied out and the set is not
    // changed. An unknown kind gives a default range.
    REALRange* range = const_cast<DesignConstraints*>(this)->RangeOf(kind);
    return range ? *range : REALRange();
}

int32_t DesignConstraints::SetRange(int32_t kind, REALRange range)
{
    REALRange* target = RangeOf(kind);
    if (!target)
        return 0;
    *target = range;
    return 1;
}

void DesignConstraints::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored layout, so moving, adding or dropping one would
    // misread sets already stored. The temporary flag is not stored.
    archive.TransferText(name);
    archive.TransferObject(&aspectRange);
    archive.TransferObject(&depthRange);
    archive.Transfer(alignment);
    archive.TransferObject(&flowRange);
    archive.TransferObject(&pressureDropRange);
    archive.TransferObject(&pressureGradientRange);
    archive.TransferObject(&style);
    archive.Transfer(shape);
    archive.TransferObject(&velocityRange);
    archive.TransferObject(&widthRange);
    archive.TransferObject(&diameterRange);
    archive.EndObject();
}

// Must stay the inverse of ConstraintShapeOf in the constraint set code, or a shape would change
// on its way there and back.
int32_t SectionShapeOf(int32_t shape)
{
    switch (shape) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 3;
    default: return 0;
    }
}

int32_t DesignConstraints::SectionShape() const
{
    return SectionShapeOf(shape);
}

int32_t SizingVariableText(int32_t variable)
{
    // Variables count from 0 in an order of their own and must not be mixed up with the range
    // kinds: text 5623 belongs to variable 0 here but to kind 8 in Describe.
    static const int32_t texts[8] = {5623, 5730, 5624, 1, 50, 3501, 5587, 76};
    return variable >= 0 && variable < 8 ? texts[variable] : -1;
}

bool RangeFixesValue(const REALRange& range)
{
    return range.IsSet() && range.IsSingleValue();
}

VokText DesignConstraints::Describe(int32_t kind, const DesignUnits* units) const
{
    // Text and unit slot per kind 1..8.
    static const int32_t texts[8] = {76, 50, 1, 3501, 5587, 5624, 5730, 5623};
    // Width and depth share slot 4, and -1 means no unit: kind 4 reads entry 3 of both tables,
    // text 3501 and slot -1, so its name stands alone even when units are given.
    static const int32_t slots[8] = {2, 4, 4, -1, 0, 6, 7, 5};
    if (kind < 1 || kind > 8)
        return VokText();
    VokText text(UiText(texts[kind - 1]));
    const int32_t slot = slots[kind - 1];
    if (units && slot >= 0) {
        text.AppendStr(u" ");
        text.Append(VokDatabase::Get()->setup.GetUnitText(int32_t(units->units[slot]),
                                                          0xF0000));
    }
    return text;
}

bool DesignConstraints::IsFixedSizeOnly() const
{
    const bool fixedSize = RangeFixesValue(diameterRange) ||
                           (RangeFixesValue(widthRange) && RangeFixesValue(depthRange));
    // One further range that is set, such as a velocity limit, is enough to make this false, even
    // when the size is fixed.
    return fixedSize && !velocityRange.IsSet() && !pressureDropRange.IsSet() &&
           !aspectRange.IsSet() && !pressureGradientRange.IsSet() && !flowRange.IsSet();
}

int32_t DesignConstraints::ClampDiameter(double& diameter) const
{
    if (!diameterRange.IsSet())
        return 0;
    // The marker has to be put in before the clamp, since that is how a negative input ends up as
    // the default. When the range is not set, the method has already returned and a negative value
    // stays.
    if (diameter < 0)
        diameter = REALRange::Unset;
    diameter = diameterRange.Clamp(diameter);
    return diameterRange.IsSingleValue() ? 1 : 0;
}

// Each size is clamped on its own, so one can change while the other stays. The result is 1 only
// when both ranges fix their value: a fixed width with an open depth changes the width but returns
// 0.
int32_t DesignConstraints::ClampWidthDepth(double& width, double& depth) const
{
    if (widthRange.IsSet()) {
        if (width < 0)
            width = REALRange::Unset;
        width = widthRange.Clamp(width);
    }
    if (depthRange.IsSet()) {
        if (depth < 0)
            depth = REALRange::Unset;
        depth = depthRange.Clamp(depth);
    }
    return RangeFixesValue(widthRange) && RangeFixesValue(depthRange) ? 1 : 0;
}

void RegisterDesignConstraintClasses()
{
    // The style and range classes are registered along with the set because its stored form
    // contains objects of both. Each id is checked separately, so those already present are
    // skipped.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(DesignStyle::ClassIdValue))
        RegisterStorableClass(registry, &DesignStyle::Create, DesignStyle::ClassIdValue,
                              u"DesignStyle");
    if (!registry->HasClass(DesignConstraints::ClassIdValue))
        RegisterStorableClass(registry, &DesignConstraints::Create,
                              DesignConstraints::ClassIdValue, u"DesignConstraints");
    if (!registry->HasClass(REALRange::ClassIdValue))
        RegisterStorableClass(registry, &REALRange::Create, REALRange::ClassIdValue, u"REALRange");
}
