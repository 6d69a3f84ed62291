// DesignItemInfo: the database entries and item properties an item created on
// a design line receives; DesignLineCarryOver: which of them are carried over
// to the items of a line (three-state flags) and the values to carry.
#ifndef VOK_DATABASE_SERVICES_DESIGNITEMINFO_H
#define VOK_DATABASE_SERVICES_DESIGNITEMINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "item/CustomUniData.h"
#include "persist/Storable.h"

class CustomDataDef;
class DatabaseConverter;
class DesignLineCarryOver;
class VokDatabase;

class DesignItemInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 31070702;

    DesignItemInfo() = default;
    DesignItemInfo(const DesignItemInfo& other);
    DesignItemInfo& operator=(const DesignItemInfo&) = delete;
    ~DesignItemInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Every field, the custom data deeply.
    void CopyFrom(const DesignItemInfo& other);
    // Numbers and texts (case counts) equal, the alternate within 1e-7; the
    // custom data of the same count with no position holding differing
    // values.
    bool Equals(const DesignItemInfo& other) const;
    bool NotEquals(const DesignItemInfo& other) const { return !Equals(other); }
    // Turns the database references (material, skin and insulation material
    // pairs, facings, specifications, structure type) into the matching
    // entries of the converter's target, whatever the carry flags say. The
    // section keeps its number: the job sections are not held here yet.
    void ConvertDatabaseRefs(DatabaseConverter& converter);
    // Brings the custom values in line with the field definitions.
    void SyncCustomData(const CustomDataDef& definitions);
    // Counts the references whose carry flag is set in the flag record.
    void UpdateReferences(VokDatabase* database, const DesignLineCarryOver& flags) const;

    int32_t section = 0;                    // 1-based; 0 none
    int32_t specification = 0;              // 1-based; 0 none
    int32_t insulationSpecification = 0;    // 1-based; 0 none
    int32_t material = -1;                  // 0-based
    int32_t gauge = -1;                     // 0-based within the material
    int32_t doubleWall = 0;
    int32_t skinMaterial = 0;
    int32_t skinGauge = 0;
    int32_t dimensionSide = 0;              // 0 inside, 1 outside
    int32_t skinSide = 1;                   // 0 inside, 1 outside
    int32_t insulationMaterial = 0;
    int32_t insulationGauge = 0;
    int32_t insulation = 0;                 // 0 none, 1 inside, 2 outside
    int32_t insulationFacing = 0;           // facings, 1-based
    int32_t structureType = 0;              // id in the structure-type list
    int32_t facing = 0;                     // facings, 1-based
    VokText spool;
    VokText drawing;
    VokText zone;
    VokText eTag;
    double alternate = 0.0;
    int32_t spoolColour = 0;
    CustomUniData customData;
};

class DesignLineCarryOver : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 31070701;

    // Flag states.
    static constexpr int32_t NotCarried = 0;
    static constexpr int32_t CarryValue = 1;
    static constexpr int32_t KeepCurrent = 2;

    DesignLineCarryOver() = default;
    DesignLineCarryOver(const DesignLineCarryOver& other);
    DesignLineCarryOver& operator=(const DesignLineCarryOver&) = delete;
    ~DesignLineCarryOver() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The active value, the flags and both lists; not the values.
    void CopyFlags(const DesignLineCarryOver& other);
    // Values, then flags.
    void CopyFrom(const DesignLineCarryOver& other);
    // Every flag, custom ones too; not the active value.
    void SetAll(int32_t state);
    // Active 0 and every flag 0.
    void Clear();
    // Per flag: 0 when either is 0, else 2 when either is 2; custom flags
    // over the positions both have. Values untouched.
    void Intersect(const DesignLineCarryOver& other);
    // A copy of the source; with a current record, each value whose flag is
    // 2 is taken from it instead.
    void TakeFrom(const DesignLineCarryOver& source, const DesignLineCarryOver* current);
    // Appends defined field ids (flag 0), drops undefined ones from both
    // lists, then syncs the values' custom data.
    void SyncCustomFields(const CustomDataDef& definitions);
    // Active value and flags; custom flags of ids both hold. Not the values.
    bool Equals(const DesignLineCarryOver& other) const;
    bool NotEquals(const DesignLineCarryOver& other) const { return !Equals(other); }

    // The flag of a custom field id; 0 when the id is not known.
    int32_t CustomFieldFlag(int32_t fieldId) const;

    int32_t active = 0;
    int32_t sectionFlag = 0;
    int32_t specificationFlag = 0;
    int32_t insulationSpecificationFlag = 0;
    int32_t materialFlag = 0;
    int32_t insulationFlag = 0;
    int32_t insulationFacingFlag = 0;
    int32_t facingFlag = 0;
    int32_t structureTypeFlag = 0;
    int32_t spoolFlag = 0;
    int32_t drawingFlag = 0;
    int32_t zoneFlag = 0;
    int32_t eTagFlag = 0;
    int32_t alternateFlag = 0;
    DynArray<int32_t> customFieldIds;
    DynArray<int32_t> customFieldFlags;
    DesignItemInfo values;

};

#endif
