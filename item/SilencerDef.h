// SilencerDef: the silencer of an item: the silencer entry, the pattern dims
// that give its sizes, its length and the material and facing of its pods.
#ifndef VOK_ITEM_SILENCERDEF_H
#define VOK_ITEM_SILENCERDEF_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class SilencerDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22030287;

    SilencerDef(int32_t dimNumberA = 0, int32_t dimNumberB = 0, int32_t dimNumberC = 0,
                int32_t swapSizes = 1);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SilencerDef* Clone() const;

    void SetSizes(double a, double b, double c);
    // With the flag the length; else sizeA when swap is set, else sizeB.
    double AlongSize(bool useLength) const;
    double AcrossSize() const;
    // The facing entry's name (the placeholder's for a missing number); the
    // material's name, empty for none.
    VokText FacingName() const;
    VokText MaterialName() const;

    double sizeA;
    double sizeB;
    int32_t silencer;   // 1-based; 0 none
    int32_t dimA;
    int32_t dimB;
    int32_t dimC;
    int32_t material;   // 0-based; -1 none
    int32_t facing;     // 1-based; 0 none
    double sizeC;
    int32_t swap;
    int32_t spacingMode;
    double length;

private:
    SilencerDef(const SilencerDef&) = delete;
    SilencerDef& operator=(const SilencerDef&) = delete;
};

#endif
