// SeamNotchDef: a notch marked at the joint of two seam edges; its size says
// how far the edges step back (or overlap) there.
#ifndef VOK_GEOMETRY_ELEMENTS_SEAMNOTCHDEF_H
#define VOK_GEOMETRY_ELEMENTS_SEAMNOTCHDEF_H

#include "geometry/elements/Def.h"

class SeamNotchDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 1230298;

    explicit SeamNotchDef(double notchSize);
    ~SeamNotchDef() override;
    SeamNotchDef(const SeamNotchDef&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    Def* Clone() const override;

    double size;
    int32_t enabled;
};

#endif
