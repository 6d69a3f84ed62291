// MaterialDatabase: the materials section of the database: the materials
// (by index from 0, empty slots kept), their lookups, and the section's own
// file "Material.VOK" with the import of the legacy ".INF" file.
#ifndef VOK_DATABASE_MATERIALS_MATERIALDATABASE_H
#define VOK_DATABASE_MATERIALS_MATERIALDATABASE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "database/materials/MaterialDef.h"
#include "persist/Storable.h"

class DbEntry;
class MachineInfo;
class UsageReport;
class VokDatabase;

class MaterialDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3110397;
    static constexpr int32_t FileVersion = 2;
    static constexpr const char16_t* FileName = u"Material.VOK";
    static constexpr int32_t LegacyRecordSize = 6233;
    static constexpr int32_t LegacyRecordLimit = 9;

    MaterialDatabase();
    ~MaterialDatabase() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- maintenance ----------------------------------------------------------
    // Fills the first empty slot, else appends; takes ownership.
    int32_t AddMaterial(MaterialDef* material);
    bool RemoveMaterial(int32_t index);
    void Clear();
    void CreateDefault();
    MaterialDatabase& Assign(const MaterialDatabase& other);
    // Takes the other's materials (the other is left empty); the old count
    // less the new one.
    int32_t TakeOver(MaterialDatabase& other);
    void ResetUsage();
    // Adds a use to the supplier group and price list of every material
    // that has an owner.
    void CountPriceListUsage(VokDatabase* database);
    // MaterialDef::UpdateSupplierReferences on every material.
    void UpdateSupplierReferences(VokDatabase* database, int32_t mode);
    // Mode 1 deletes the materials with the note, mode 2 empties the note.
    int32_t RemoveByNote(int32_t mode, const VokText& text);
    int32_t Count() const { return materials.Count(); }

    // ---- access by index --------------------------------------------------------
    // The shared null slot for an index out of range.
    MaterialDef*& GetMaterialSlot(int32_t index);
    // The placeholder material unless allowNull.
    MaterialDef* GetMaterial(int32_t index, bool allowNull) const;
    GaugeDef* GetGauge(int32_t material, int32_t gauge) const;
    bool GetMaterialGaugeValues(int32_t material, int32_t gauge, VokText& group, VokText& name,
                                double& thickness) const;
    bool GetMaterialGaugeNumber(int32_t material, int32_t gauge, VokText& group, VokText& name,
                                int32_t& number) const;

    // ---- search ---------------------------------------------------------------------
    // Kind filter -1 any, 0 sheet, 1 insulation; group null or empty: any.
    int32_t FindMaterial(const VokText& name, const VokText* group, int32_t kindFilter) const;
    MaterialDef* FindMaterialByName(const VokText& name, const VokText* group, int32_t& index) const;
    // The difference to the closest gauge; 2147483647.0 and -1 indexes when
    // the material is missing.
    double FindClosestGauge(const VokText* group, const VokText& name, double thickness,
                            int32_t& material, int32_t& gauge) const;
    bool FindGauge(const VokText* group, const VokText& name, double thickness,
                   int32_t& material, int32_t& gauge) const;
    bool FindGaugeByNumber(const VokText* group, const VokText& name, int32_t number,
                           int32_t& material, int32_t& gauge) const;
    int32_t MapGauge(int32_t sourceMaterial, int32_t gauge, int32_t targetMaterial,
                     bool closest) const;
    int32_t FindFirstMaterial(bool gaugeRequired, int32_t kind, bool skipFilteredOwners) const;
    bool ValidateMaterialGauge(int32_t& material, int32_t& gauge) const;
    // The first matching material of the same group, else the last match of
    // another group; -1 when none. code gets MaterialDef::Matches' result.
    int32_t FindMatching(const MaterialDef& material, int32_t mode, int32_t& code,
                         bool deep) const;
    // "group: name" or "name"; the gauge becomes the nearest in thickness.
    bool ParseMaterialText(const VokText& text, int32_t& material, int32_t& gauge,
                           bool insulation) const;
    bool ParseGaugeText(const VokText& text, int32_t material, int32_t& gauge, bool byNumber) const;

    // ---- texts, values, lists ---------------------------------------------------------
    VokText GetMaterialGaugeText(int32_t material, int32_t gauge, int32_t sizeIndex) const;
    VokText GetSizeName(int32_t material, int32_t gauge, const Size2D& size) const;
    double GetHeightForWidth(int32_t material, int32_t gauge, double width) const;
    // The selected stock size of the gauge, stepped down to one that fits the
    // machine's sheet limit (0 x 0 when none fits); 3000 x 1500 without a
    // gauge. Machine null: the current machine of kind 0; nestingMachine:
    // the machine the nesting uses. sizes gets the table-0 sizes that fit.
    Size2D GetSheetSize(int32_t material, int32_t gauge, int32_t tableKind,
                        const MachineInfo* machine, bool nestingMachine,
                        DynArray<Size2D>* sizes) const;
    int32_t ListMaterialNames(DynPtrArray<VokText>& list, int32_t kind) const;
    int32_t ListGroups(DynPtrArray<VokText>& list, int32_t kind, bool addNoGroup,
                       const DynPtrArray<MaterialDef>* from) const;
    // Distinct categories of the kind in natural order; how many were added.
    int32_t ListCategories(DynPtrArray<VokText>& list, int32_t kind) const;
    // Entries (text, material, gauge) by material name, then by thickness;
    // the none entry (-1) and the varies entry (-100000) go first when asked.
    int32_t ListMaterialGauges(DynPtrArray<VokText>& texts, DynPtrArray<VokText>& groups,
                               DynArray<int32_t>& materialIndexes,
                               DynArray<int32_t>& gaugeIndexes, int32_t kind, bool addNone,
                               bool addVaries) const;
    // Names of the diameter adjustment tables not yet in the list.
    int32_t ListAdjustmentNames(DynPtrArray<VokText>& list) const;
    // Calls visit for every present (material, gauge); how many calls.
    typedef void (*GaugeVisitor)(void* context, int32_t material, int32_t gauge);
    int32_t EnumerateGauges(GaugeVisitor visit, void* context) const;

    // ---- files ------------------------------------------------------------------------
    // Refused while a job's archived database is in use, without the right
    // to edit the database, and after a load that found the file damaged.
    bool Save();
    // The own file; else the legacy file beside it; else the default
    // material. A damaged own file is kept until the section loads again.
    bool Load(bool showMessages);
    bool ImportLegacy(const VokText* path, bool showMessages);
    // The own file was there but could not be read.
    bool LoadFailed() const { return loadFailed != 0; }

    VokText filePath;
    int32_t formatFlag;
    DynPtrArray<MaterialDef> materials{true};
    DynPtrArray<DbEntry> extras{true};

    // ---- usage report ---------------------------------------------------------------
    // Adds the materials' notes (under the insulation or sheet title) and the
    // section's counts; returns how many additions changed the report.
    int32_t ReportNotes(UsageReport& report) const;

private:
    MaterialDatabase(const MaterialDatabase&) = delete;
    MaterialDatabase& operator=(const MaterialDatabase&) = delete;

    int32_t loadFailed = 0;
};

#endif
