#include "design/DesignConstraints.h"

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

bool SameConstraintRange(const REALRange& a, const REALRange& b)
{
    return a.GetMin() == b.GetMin() && a.GetMax() == b.GetMax() && a.GetDefault() == b.GetDefault();
}

} // namespace

DesignConstraints::DesignConstraints() = default;

DesignConstraints::DesignConstraints(const DesignConstraints* other)
{
    if (other)
        Assign(*other);
}

DesignConstraints::DesignConstraints(const DesignConstraints& other) : Storable(other)
{
    Assign(other);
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

void RegisterDesignConstraintClasses()
{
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
