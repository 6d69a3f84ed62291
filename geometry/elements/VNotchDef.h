// VNotchDef: a V-shaped notch (or slit) marked at the joint of the two
// outline elements it stands between; its depth may come from the seam or
// from the allowances of the neighbouring Sections.
#ifndef VOK_GEOMETRY_ELEMENTS_VNOTCHDEF_H
#define VOK_GEOMETRY_ELEMENTS_VNOTCHDEF_H

#include "geometry/elements/Def.h"

class VNotchDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 8031297;
    static constexpr double DepthFromSection = -1;
    static constexpr double DepthFromNeighbours = -2;

    VNotchDef(double notchDepth, double notchAngle, int32_t keepIsland, int32_t second,
              int32_t cutStyle);
    ~VNotchDef() override;
    VNotchDef(const VNotchDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Recalculate() override;
    double PathLength() override;
    // Always of kind 9, also for a source of the split kind.
    Def* Clone() const override;

    double depth;
    double angle;
    int32_t noRebuild;
    int32_t secondFlag;
    int32_t slit;
    int32_t reserved1;
    int32_t depthFromSection;
    int32_t depthFromNeighbours;
    int32_t reserved2;
    int32_t style;
};

#endif
