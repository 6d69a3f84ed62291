// StiffenerPos: one computed stiffener position of an item's stiffened
// section: its sizes, kind, end and offset and the stiffening placed there.
#ifndef VOK_ITEM_STIFFENERPOS_H
#define VOK_ITEM_STIFFENERPOS_H

#include <cstdint>

#include "core/Size2D.h"
#include "database/StiffenPos.h"
#include "persist/Storable.h"

class StiffenerPos : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1020300;
    static constexpr int32_t KindIntermediate = 0;
    static constexpr int32_t KindEnd = 1;

    StiffenerPos();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // All seven fields.
    StiffenerPos* Clone() const;

    // Either axis has a stiffener.
    bool HasStiffening() const;
    // offset plus the axis's size value (axis 1 or 2).
    double AxisOffset(int32_t axis) const;

    Size2D sizeA;
    Size2D sizeB;
    int32_t kind;
    int32_t endNumber;
    StiffenPos section;
    int32_t keepAlways;
    double offset;

private:
    StiffenerPos(const StiffenerPos&) = delete;
    StiffenerPos& operator=(const StiffenerPos&) = delete;
};

#endif
