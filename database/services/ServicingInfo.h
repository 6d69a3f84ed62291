// ServicingInfo: the services section of the database, kept in its own file
// "service.vok": the services, its five type lists (statuses, service types,
// CAD types, fluids, structure types) with the fluid units, the CAD layer
// scheme, the frame layouts and the template collection, and the seeding of
// the built-in type entries.
#ifndef VOK_DATABASE_SERVICES_SERVICINGINFO_H
#define VOK_DATABASE_SERVICES_SERVICINGINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "database/UnitCode.h"
#include "database/services/CadLayerInfo.h"
#include "database/services/FrameLayoutList.h"
#include "database/services/ScriptManager.h"
#include "database/services/ServiceList.h"
#include "item/CustomType.h"
#include "persist/StorableContainer.h"

class ServiceType;
class SystemDef;
class UsageReport;
class VokDatabase;

class ServicingInfo : public StorableContainer, public ServiceTemplateSource
{
public:
    static constexpr uint32_t ClassIdValue = 6080201;
    static constexpr int32_t SectionId = 5;
    static constexpr const char16_t* FileBaseName = u"service.vok";
    // Either right lets a user edit the services.
    static constexpr uint32_t RightEditDatabase = 0x2;
    static constexpr uint32_t RightEditServices = 0x1000;
    static constexpr int32_t DensityMetric = 0x200a0000;
    static constexpr int32_t DensityImperial = 0x400a0000;
    static constexpr int32_t ViscosityMetric = 0x200b0000;
    static constexpr int32_t ViscosityImperial = 0x400b0000;
    static constexpr int32_t BuiltInFluidCount = 11;

    struct BuiltInFluid
    {
        int32_t id;
        const char16_t* name;
        double density;     // kg/m3
        double viscosity;   // m2/s
    };

    ServicingInfo();
    ~ServicingInfo() override;
    ServicingInfo(const ServicingInfo&) = delete;
    // Deep copy of the content, the container state and the units.
    ServicingInfo& operator=(const ServicingInfo& other);

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- the container ----------------------------------------------------
    int32_t DataVersion() const override { return 1; }
    // Empty while the database in use is archived.
    VokText FileName() const override;
    // Not from an archived database, and only with an editing right.
    bool MaySave(const char16_t* path, void* window, bool compress) override;
    bool MayEdit() const;
    // Reads the file; a damaged file leaves the services as they were.
    bool Load(void* window, bool reset);
    // Clears every member and seeds the built-in entries.
    void ClearContent() override;
    bool FileChangedOnDisk() const override;
    void Reset() { ClearContent(); }

    // ---- lookups --------------------------------------------------------------
    ServiceType* GetService(int32_t serviceId) const;
    SystemDef* GetServiceTemplate(int32_t serviceId);
    SystemDef* GetTemplate(int32_t templateId);
    int32_t GetFirstServiceId() const;
    // Appends each named terminal style of every service once (letter case
    // counts); the number of named styles seen.
    int32_t CollectTerminalStyleNames(DynPtrArray<VokText>& names) const;

    // The services as the template collection sees them.
    int32_t ServiceCount() const override;
    int32_t ServiceTemplateId(int32_t index) const override;

    // The CAD, service and structure types (the database's initialisation).
    void SeedDefaults();
    void SeedCadTypes();
    void SeedServiceTypes();
    // Sets unset fluid units by the setup's unit system first.
    void SeedFluids();
    void SeedStructureTypes();
    // Built-in fluids present in the list get their table values back.
    void RestoreFluidDefaults();

    // The table of built-in fluids in seeding order.
    static const BuiltInFluid& GetBuiltInFluid(int32_t index);

    // ---- database-wide operations ------------------------------------------
    // Every service, type entry (statuses aside) and frame layout of the
    // other has an equivalent here of its own, and the layer schemes agree.
    bool ContainsAll(VokDatabase* otherDatabase, const ServicingInfo& other, uint32_t flags) const;
    // The use counters of the services and of the service type, fluid and
    // structure type entries to 0.
    void ClearMarks();
    void CountReferences(VokDatabase* database);
    // The source tags of the type lists, services and frame layouts; the
    // number of tags the report newly took.
    int32_t CollectSourceTags(UsageReport& collector) const;
    // Mode 1 deletes what carries the tag (case ignored), mode 2 clears the
    // tag; the number of elements affected.
    int32_t ApplySourceTag(int32_t mode, const char16_t* tag);

    CustomTypeList statuses;
    CustomTypeList serviceTypes;
    CustomTypeList cadTypes;
    CustomTypeList fluids;
    CustomTypeList structureTypes;
    ServiceList services;
    CadLayerInfo cadLayers;
    UnitCode densityUnit;
    UnitCode viscosityUnit;
    FrameLayoutList frameLayouts;
    ScriptManager scripts;
    // Set by the whole-database stream while it reads this section with
    // missing sections loaded: a file without templates then takes the
    // legacy template file, as the own-file load does.
    bool readsAsOwnFile = false;

private:
    // The empty CAD layer texts of types 12, 14 and 15 after a read.
    void RepairCadTypes();
    void SetFluidValues(CustomType& entry, const BuiltInFluid& fluid);
};

#endif
