// MaterialDef: one sheet or insulation material with its gauges, its
// pressure-loss roughness, supplier links and insulation development options.
#ifndef VOK_DATABASE_MATERIALS_MATERIALDEF_H
#define VOK_DATABASE_MATERIALS_MATERIALDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/DbLocker.h"
#include "database/DiameterAdjustTable.h"
#include "database/UnitCode.h"
#include "database/materials/GaugeDef.h"
#include "persist/Storable.h"

class VokDatabase;

class MaterialDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2110397;
    static constexpr int32_t KindSheet = 0;
    static constexpr int32_t KindInsulation = 1;
    // Choices of the two insulation angles.
    static constexpr double AngleNever = 1000000.0;

    explicit MaterialDef(int32_t kind = KindSheet);
    ~MaterialDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- gauges -------------------------------------------------------------
    // Fills the last empty slot, else appends; the material owns the gauge.
    int32_t AddGauge(GaugeDef* gauge);
    bool RemoveGauge(int32_t index);
    int32_t GaugeCount() const;
    // The gauge; with allowNull its slot (maybe null), else the placeholder.
    GaugeDef* GetGaugeOrPlaceholder(int32_t index, bool allowNull) const;
    GaugeDef* GaugeAt(int32_t index) const;
    int32_t GetKind() const { return kind; }
    // The first gauge with the smallest difference of thickness (or number);
    // without closest only differences below 0.0001 count. -1 when none.
    int32_t FindGaugeIndex(double value, bool closest, bool byNumber) const;
    int32_t FindEqualGauge(const GaugeDef& gauge, bool deep) const;
    int32_t CollectThicknesses(DynArray<double>& list, bool sort) const;

    // ---- copies, comparison, usage ----------------------------------------
    void Clear();
    MaterialDef& Assign(const MaterialDef& other);
    MaterialDef* Clone() const;
    bool Compare(const MaterialDef& other, int32_t flags, bool deep) const;
    void ResetUsage();
    // Adds 1 to the own counter when asked; a material with an owner passes
    // 1 on to its supplier group and that group's price list.
    void CountUse(VokDatabase* database, bool countSelf);
    // Mode 1 (before saving): the supplier group and price list names from
    // the numbers. Mode 2 (after loading): the numbers from the names.
    // Nothing without the database's supplier groups.
    void UpdateSupplierReferences(VokDatabase* database, int32_t mode);
    VokText GetDisplayName(bool withGroup, bool withOwner) const;
    // Called on a database material with an incoming one: 0 no match, 1 a
    // match, 2 a match that is newer (by the lockers when either is locked).
    int32_t Matches(const MaterialDef& other, int32_t mode, bool deep) const;
    // Whether the other material may be mapped onto this one.
    bool CompareForMapping(const MaterialDef& other, int32_t flags) const;

    // Mass per volume for the gauge: from its weight per area when set.
    double GetDensity(int32_t gaugeIndex) const;
    // Area in the first length unit squared; 0 for a missing gauge.
    double GetWeight(int32_t gaugeIndex, double area) const;
    // Insulation is priced by area, sheet by weight.
    double GetCost(int32_t gaugeIndex, double area) const;
    double GetSheetCost(int32_t gaugeIndex, const Size2D& size) const;

    int32_t useCount;
    VokText name;
    VokText code;
    VokText reference;
    VokText note;
    VokText group;
    VokText category;
    VokText qualifier;
    double density;
    double viewLength;
    double viewValue;
    UnitCode densityUnit;
    UnitCode viewLengthUnit;
    DynPtrArray<GaugeDef> gauges{true};
    int32_t kind;
    int32_t partViewFlag;
    int32_t toolMaterial;
    int32_t surfaceStyle;
    DiameterAdjustTable diameterAdjusts;
    int32_t supplierGroupNumber;
    int32_t priceListNumber;
    VokText supplierGroupName;
    VokText priceListName;
    int32_t wallAllowanceFlag;
    int32_t colourIndex;
    double insDevValue1;
    double insDevValue2;
    double insDevValue3;
    double insDevValue4;
    double insDevValue5;
    double insDevFactor;
    int32_t insDevMode;
    int32_t insDevOption1;
    int32_t insDevOption2;
    int32_t insDevOption3;
    double insDevAngle1;
    double insDevAngle2;
    int32_t extraInts[4];
    DbLocker locker;

private:
    MaterialDef(const MaterialDef&) = delete;
    MaterialDef& operator=(const MaterialDef&) = delete;
};

#endif
