// ServicingInfo: the services section of the database: its five type lists
// (statuses, service types, CAD types, fluids, structure types) with the
// fluid units, the frame layouts and the template collection, and the
// seeding of the built-in type entries.
#ifndef VOK_DATABASE_SERVICES_SERVICINGINFO_H
#define VOK_DATABASE_SERVICES_SERVICINGINFO_H

#include <cstdint>

#include "database/UnitCode.h"
#include "database/services/FrameLayoutList.h"
#include "database/services/ScriptManager.h"
#include "item/CustomType.h"

class ServicingInfo
{
public:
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
    ~ServicingInfo();
    ServicingInfo(const ServicingInfo&) = delete;
    ServicingInfo& operator=(const ServicingInfo&) = delete;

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

    CustomTypeList statuses;
    CustomTypeList serviceTypes;
    CustomTypeList cadTypes;
    CustomTypeList fluids;
    CustomTypeList structureTypes;
    UnitCode densityUnit;
    UnitCode viscosityUnit;
    FrameLayoutList frameLayouts;
    ScriptManager scripts;

private:
    void SetFluidValues(CustomType& entry, const BuiltInFluid& fluid);
};

#endif
