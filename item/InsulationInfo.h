// InsulationInfo: the insulation of an item: inside or outside, material,
// gauge and facing with the user's locks, and the insulation area.
#ifndef VOK_ITEM_INSULATIONINFO_H
#define VOK_ITEM_INSULATIONINFO_H

#include <cstdint>

#include "persist/Storable.h"

class DbEntry;
class ItemStruct;
class Part;

class InsulationInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13019901;
    static constexpr int32_t StatusOff = 0;
    static constexpr int32_t StatusInside = 1;
    static constexpr int32_t StatusOutside = 2;
    // The part kind of an insulation part.
    static constexpr int32_t PartKindInsulation = 3;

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

    // Insulation parts are the item's stored parts of a non-zero group (the
    // status), made from the parts of the outer skin.

    // Not kept off both skins, and of the second skin or not as asked.
    static bool IsPartOfSkin(const Part& part, bool secondSkin);
    // Makes the item's insulation parts afresh from its other stored parts
    // (not for items that can have splitters), then measures them.
    void BuildParts(ItemStruct& item, bool cut);
    // Turns the part (a copy) into an insulation part; false when the
    // insulation or the part's skin does not call for one.
    bool MakeInsulationPart(ItemStruct& item, Part& part, bool finish);
    // How much larger an insulation part is across and up than its source,
    // from the thickness and the take-off options of the status.
    void GrowthFor(double& growth1, double& growth2) const;
    // The costed area of the insulation parts; without cut they are then
    // dropped, only measured. Nothing to do while the area is known for cut.
    void ComputeArea(ItemStruct& item, bool cut);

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
