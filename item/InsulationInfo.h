// InsulationInfo: the insulation of an item: inside or outside, material,
// gauge and facing with the user's locks, and the insulation area.
#ifndef VOK_ITEM_INSULATIONINFO_H
#define VOK_ITEM_INSULATIONINFO_H

#include <cstdint>

#include "persist/Storable.h"

class DbEntry;

class InsulationInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13019901;
    static constexpr int32_t StatusOff = 0;
    static constexpr int32_t StatusInside = 1;
    static constexpr int32_t StatusOutside = 2;

    InsulationInfo();
    InsulationInfo(const InsulationInfo& other);
    // Every field.
    InsulationInfo& operator=(const InsulationInfo& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    InsulationInfo* Clone() const;

    bool IsSet() const { return status != 0 && material >= 0 && gauge >= 0; }
    bool Differs(const InsulationInfo& other) const;
    // The facing entry; the placeholder for 0 or a missing number.
    DbEntry* FacingEntry() const;
    // Thickness of the gauge of the material; 0 without one.
    double Thickness() const;

    // Script keys MATERIAL, MATERIALLOCK, GAUGE, FACING, FACINGLOCK, STATUS,
    // STATUSLOCK, ABRV; AREA and ISCUT through the class registry.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;
    static void RegisterProperties();

    int32_t status;
    int32_t statusLock;
    int32_t material;   // 0-based; -1 none
    int32_t gauge;      // -1 none
    int32_t materialLock;
    int32_t facing;     // 1-based; 0 none
    int32_t facingLock;
    double area;        // -1 not computed
    int32_t isCut;
};

#endif
