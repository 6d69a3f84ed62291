/*
 * Fills the type lists with the built-in entries, taking names from dictionary numbers and fluid
 * figures from a fixed table. Entries are addressed by id, not by position. The fluid figures are
 * metric and pass through the setup's conversion into the units held by the object, so those units
 * must be settled before any figure is stored. SeedFluids sees to that itself, while
 * RestoreFluidDefaults works with the units it finds.
 */
#include "database/services/ServicingInfo.h"

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"

namespace {

// The position is the index GetBuiltInFluid takes, and it differs from the id: index 1 is id 12. A
// new row needs BuiltInFluidCount raised with it; a count larger than the rows would leave entries
// with null names.
const ServicingInfo::BuiltInFluid kBuiltInFluids[ServicingInfo::BuiltInFluidCount] = {
    {1, u"Room Air 20C", 1.204, 1.51e-05},
    {12, u"Room Water 20C", 998.2, 1e-06},
    {11, u"Chilled Water 5C", 1000, 1.52e-06},
    {13, u"Sea Water 16C", 1030, 1.17e-06},
    {14, u"Water 80% Ethylene Glycol 20%", 1034.35, 0.00254},
    {21, u"SAE30 Oil 16C", 912, 0.00042},
    {22, u"Gasoline 16C", 680, 4.6e-07},
    {31, u"Mercury 16C", 13600, 1.15e-07},
    {41, u"Carbon Dioxide 20C", 1.83, 8.03e-06},
    {42, u"Nitrogen 20C", 1.16, 1.52e-05},
    {43, u"Helium 20C", 0.166, 0.00015},
};

// Service type ids with their dictionary texts.
struct SeedTypeText
{
    int32_t id;
    int32_t text;
};

// Ids 30 to 44 and 47 to 55 are absent because SeedServiceTypes computes their text numbers.
const SeedTypeText kServiceTypeTexts[] = {
    {0, 4116}, {1, 4776}, {2, 4777}, {3, 4778}, {4, 4451}, {5, 4779},
    {45, 5183}, {46, 2017}, {56, 5982}, {57, 5983}, {58, 5984},
    {59, 6449}, {60, 6447}, {61, 6448}, {62, 153}, {63, 1265}, {64, 6713}, {65, 5892},
    {66, 8494},
};

const SeedTypeText kCadTypeTexts[] = {
    {0, 4766}, {1, 4767}, {2, 4768}, {3, 4769}, {4, 1217}, {5, 4770}, {6, 4771}, {7, 4772},
    {8, 4773}, {9, 4774}, {10, 4775}, {11, 5569}, {13, 5796}, {14, 5892}, {15, 4826},
};

SetupInfo* SeedingSetup()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? &database->setup : nullptr;
}

// Without a database the answer is metric, the same default ServicesFillUnitSystem uses.
bool SeedingIsImperial()
{
    SetupInfo* setup = SeedingSetup();
    return setup && setup->IsImperial();
}

double ToListUnit(double value, int32_t metricUnit, int32_t listUnit)
{
    SetupInfo* setup = SeedingSetup();
    if (!setup || listUnit == metricUnit)
        return value;
    return setup->ConvertUnits(value, metricUnit, listUnit);
}

} // namespace

const ServicingInfo::BuiltInFluid& ServicingInfo::GetBuiltInFluid(int32_t index)
{
    // An index out of range falls back to the first fluid, so the returned reference is valid for
    // any input.
    if (index < 0 || index >= BuiltInFluidCount)
        index = 0;
    return kBuiltInFluids[index];
}

void ServicingInfo::SeedDefaults()
{
    SeedCadTypes();
    SeedServiceTypes();
    SeedStructureTypes();
}

void ServicingInfo::SeedCadTypes()
{
    for (const SeedTypeText& t : kCadTypeTexts)
        cadTypes.SetEntry(t.id, UiText(t.text));
    VokText twelve;
    // Type 12 has no text of its own: its name is two texts joined by a space, the second being
    // the name of type 4.
    twelve.Format(u"%s %s", UiText(1599), UiText(1217));
    cadTypes.SetEntry(12, twelve.CStr());
}

void ServicingInfo::SeedServiceTypes()
{
    for (const SeedTypeText& t : kServiceTypeTexts)
        serviceTypes.SetEntry(t.id, UiText(t.text));
    for (int32_t id = 30; id <= 44; ++id)
        serviceTypes.SetEntry(id, UiText(5138 + id));
    // The offset is one lower than in the loop above: id 44 takes text 5182 and id 47 takes 5184,
    // while 5183 belongs to id 45 in the table and id 46 has a text from elsewhere.
    for (int32_t id = 47; id <= 55; ++id)
        serviceTypes.SetEntry(id, UiText(5137 + id));
}

void ServicingInfo::SeedStructureTypes()
{
    for (int32_t id = 0; id <= 7; ++id)
        structureTypes.SetEntry(id, UiText(6564 + id));
}

void ServicingInfo::SetFluidValues(CustomType& entry, const BuiltInFluid& fluid)
{
    entry.density = ToListUnit(fluid.density, DensityMetric, densityUnit.Get());
    entry.viscosity = ToListUnit(fluid.viscosity, ViscosityMetric, viscosityUnit.Get());
}

void ServicingInfo::SeedFluids()
{
    const bool imperial = SeedingIsImperial();
    // Each unit is chosen on its own and only when unset. This must come before the loop, since
    // SetFluidValues converts to these units.
    if (densityUnit.Get() == UnitCode::None)
        densityUnit.Set(imperial ? DensityImperial : DensityMetric);
    if (viscosityUnit.Get() == UnitCode::None)
        viscosityUnit.Set(imperial ? ViscosityImperial : ViscosityMetric);
    for (const BuiltInFluid& fluid : kBuiltInFluids) {
        const int32_t at = fluids.SetEntry(fluid.id, fluid.name);
        if (at >= 0)
            SetFluidValues(*fluids.entries.At(at), fluid);
    }
}

void ServicingInfo::RestoreFluidDefaults()
{
    for (const BuiltInFluid& fluid : kBuiltInFluids) {
        const int32_t at = fluids.IndexOfId(fluid.id);
        // A fluid missing from the list is not added, unlike in SeedFluids. For those present, the
        // name is overwritten along with the figures.
        if (at < 0)
            continue;
        CustomType* entry = fluids.entries.At(at);
        entry->name = fluid.name;
        SetFluidValues(*entry, fluid);
    }
}
