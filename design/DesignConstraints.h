// DesignConstraints: one named set of sizing rules for design-line sections:
// shape, style, alignment and the value ranges (diameter, width, depth,
// aspect ratio, flow, pressure drop, pressure gradient, velocity).
#ifndef VOK_DESIGN_DESIGNCONSTRAINTS_H
#define VOK_DESIGN_DESIGNCONSTRAINTS_H

#include <cstdint>

#include "core/VokText.h"
#include "design/DesignStyle.h"
#include "persist/REALRange.h"
#include "persist/Storable.h"

class DesignUnits;

class DesignConstraints : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 4100502;

    // Range kinds.
    enum Kind : int32_t {
        KindDiameter = 1, KindWidth, KindDepth, KindAspect, KindFlow, KindPressureDrop,
        KindPressureGradient, KindVelocity
    };

    DesignConstraints();
    explicit DesignConstraints(const DesignConstraints* other);
    DesignConstraints(const DesignConstraints& other);
    DesignConstraints& operator=(const DesignConstraints&) = delete;
    ~DesignConstraints() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    static DesignConstraints* Clone(const DesignConstraints* other)
    {
        return new DesignConstraints(other);
    }
    // Everything but the temporary flag.
    void Assign(const DesignConstraints& other);
    bool Equals(const DesignConstraints& other) const;

    VokText GetName() const { return name; }
    int32_t SetName(const char16_t* text)
    {
        name = text ? text : u"";
        return 1;
    }
    DesignStyle GetStyle() const { return style; }
    int32_t SetStyle(DesignStyle value)
    {
        style = value;
        return 1;
    }
    int32_t GetShape() const { return shape; }
    int32_t SetShape(int32_t value)
    {
        shape = value;
        return 1;
    }
    int32_t GetAlignment() const { return alignment; }
    int32_t SetAlignment(int32_t value)
    {
        alignment = value;
        return 1;
    }
    int32_t SetJustification(int32_t value) { return SetAlignment(value); }
    REALRange GetRange(int32_t kind) const;
    int32_t SetRange(int32_t kind, REALRange range);
    REALRange GetDiameterRange() const { return diameterRange; }
    REALRange GetWidthRange() const { return widthRange; }
    REALRange GetDepthRange() const { return depthRange; }
    REALRange GetAspectRange() const { return aspectRange; }
    REALRange GetPressureDropRange() const { return pressureDropRange; }
    REALRange GetPressureGradientRange() const { return pressureGradientRange; }
    REALRange GetVelocityRange() const { return velocityRange; }
    int32_t SetDiameterRange(REALRange range) { return SetRange(KindDiameter, range); }
    int32_t SetWidthRange(REALRange range) { return SetRange(KindWidth, range); }
    int32_t SetDepthRange(REALRange range) { return SetRange(KindDepth, range); }
    int32_t SetAspectRange(REALRange range) { return SetRange(KindAspect, range); }
    int32_t SetPressureDropRange(REALRange range) { return SetRange(KindPressureDrop, range); }
    int32_t SetPressureGradientRange(REALRange range)
    {
        return SetRange(KindPressureGradient, range);
    }
    int32_t SetVelocityRange(REALRange range) { return SetRange(KindVelocity, range); }

    // The section shape of the set's shape: round 4, flat oval 5,
    // rectangular 3, else 0.
    int32_t SectionShape() const;
    // The kind's name, with the unit of its slot of the units when given.
    VokText Describe(int32_t kind, const DesignUnits* units) const;
    // A diameter, or a width and depth, fixed with no flow limits.
    bool IsFixedSizeOnly() const;
    // Clamps into the diameter range (a negative value takes the default);
    // 1 when the range fixes the value.
    int32_t ClampDiameter(double& diameter) const;
    int32_t ClampWidthDepth(double& width, double& depth) const;

    REALRange aspectRange;
    REALRange diameterRange;
    REALRange depthRange;
    int32_t alignment = 0;
    REALRange flowRange;
    VokText name;
    REALRange pressureDropRange;
    REALRange pressureGradientRange;
    int32_t shape = 0;
    DesignStyle style;
    REALRange velocityRange;
    REALRange widthRange;
    int32_t temporary = 0;

private:
    REALRange* RangeOf(int32_t kind);
};

// The section shape of a constraint shape code.
int32_t SectionShapeOf(int32_t shape);
// The dictionary text of a sizing variable (velocity, pressure gradient,
// pressure drop, depth, width, aspect ratio, flow, diameter); -1 for others.
int32_t SizingVariableText(int32_t variable);
// A range is fixed: its maximum, minimum and default agree.
bool RangeFixesValue(const REALRange& range);

void RegisterDesignConstraintClasses();

#endif
