// OverrideAttributes: one display override an item drawn in a 3D view
// carries for an attribute kind (a value, colour, number and text shown in
// place of the item's own); the owner keeps at most one per kind.
#ifndef VOK_ITEM_OVERRIDEATTRIBUTES_H
#define VOK_ITEM_OVERRIDEATTRIBUTES_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class OverrideAttributes : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 21010901;

    OverrideAttributes() = default;
    OverrideAttributes(int32_t kind, int32_t value, RGBColour colour, double number,
                       const VokText& text);

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The first record of the kind in the list; null when none.
    static OverrideAttributes* Find(const DynPtrArray<OverrideAttributes>& list, int32_t kind);
    // Updates the record of the kind, or appends a new one; the record.
    static OverrideAttributes* Set(DynPtrArray<OverrideAttributes>& list, int32_t kind,
                                   int32_t value, RGBColour colour, double number,
                                   const VokText& text);

    int32_t kind = 0;
    int32_t value = 0;
    RGBColour colour;
    double number = 0;
    VokText text;
};

#endif
