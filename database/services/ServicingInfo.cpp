/*
 * Holds the services data in memory and carries it to and from its own section file. Serialise
 * runs one sequence of transfers for both directions; when reading, it clears the object first and
 * seeds the built-in entries again once the lists have arrived. The template collection is given
 * this object as its service source, and the lookups go from a service to its template through it.
 * Whether the database in use is archived decides the file name, the right to edit and the check
 * for changes on disk, so these answers follow the current database and not this object.
 */
#include "database/services/ServicingInfo.h"

#include "app/UserInfo.h"
#include "database/SectionFile.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "persist/StoreArchive.h"

namespace {

bool ServicesDatabaseArchived()
{
    VokDatabase* database = VokDatabase::Get();
    return database && database->IsArchived();
}

// A unit read without its unit system takes the setup's.
void ServicesFillUnitSystem(UnitCode& unit)
{
    // The top four bits carry the unit system, and a unit that has any of them set is left alone.
    // Otherwise 0x000a0000 becomes 0x200a0000 with a metric setup or no database, and 0x400a0000
    // with an imperial one.
    const uint32_t value = uint32_t(unit.Get());
    if ((value & 0xF0000000u) != 0)
        return;
    VokDatabase* database = VokDatabase::Get();
    const bool metric = !database || database->setup.IsMetric();
    unit.Set(int32_t(value | (metric ? 0x20000000u : 0x40000000u)));
}

// A CAD type with an empty layer takes layer, line type and colour of type 4.
void ServicesTakeCadType4(CustomTypeList& cadTypes, int32_t id)
{
    const int32_t at = cadTypes.IndexOfId(id);
    const int32_t from = cadTypes.IndexOfId(4);
    if (at < 0 || from < 0)
        return;
    CustomType* entry = cadTypes.entries.At(at);
    const CustomType* four = cadTypes.entries.At(from);
    // A layer that is already set protects the whole entry: its line type and colour are not taken
    // over separately.
    if (!entry || !four || !entry->layer.IsEmpty())
        return;
    entry->layer = four->layer;
    entry->lineType = four->lineType;
    entry->colour = four->colour;
}

} // namespace

ServicingInfo::ServicingInfo()
{
    scripts.SetServiceSource(this);
}

ServicingInfo::~ServicingInfo()
{
    // The members are destroyed after this body, so scripts outlives the rest of the object for a
    // while and must not keep pointing at it.
    scripts.SetServiceSource(nullptr);
}

Storable* ServicingInfo::Create()
{
    return new ServicingInfo();
}

// readsAsOwnFile is not copied: it describes a read in progress, not content.
ServicingInfo& ServicingInfo::operator=(const ServicingInfo& other)
{
    if (&other == this)
        return *this;
    StorableContainer::operator=(other);
    statuses.Assign(other.statuses);
    serviceTypes.Assign(other.serviceTypes);
    cadTypes.Assign(other.cadTypes);
    fluids.Assign(other.fluids);
    structureTypes.Assign(other.structureTypes);
    services.Copy(other.services);
    cadLayers.CopyFrom(other.cadLayers);
    frameLayouts.Copy(other.frameLayouts);
    scripts.Assign(other.scripts);
    CopyState(&other);
    densityUnit = other.densityUnit;
    viscosityUnit = other.viscosityUnit;
    return *this;
}

// ---- the container ----------------------------------------------------------

VokText ServicingInfo::FileName() const
{
    if (ServicesDatabaseArchived())
        return VokText();
    return SectionFile(FileBaseName).Path();
}

bool ServicingInfo::MayEdit() const
{
    // The null check is made here because ServicesDatabaseArchived answers false when there is no
    // database, and editing must be refused in that case too.
    VokDatabase* database = VokDatabase::Get();
    if (!database || database->IsArchived())
        return false;
    return CurrentUser().HasRights(RightEditDatabase) || CurrentUser().HasRights(RightEditServices);
}

bool ServicingInfo::MaySave(const char16_t*, void*, bool)
{
    return MayEdit();
}

bool ServicingInfo::Load(void* window, bool reset)
{
    // The container reads in place and puts back what it held when the file
    // is damaged; taking over a fresh copy through the records' copies would
    // lose what they do not copy (template specification names, tab indexes
    // of buttons, empty button slots).
    return StorableContainer::Load(window, reset);
}

// The seeding has to follow the clearing, or the new entries would be wiped again. The two fluid
// units keep their values here, and SeedFluids converts the table figures to them.
void ServicingInfo::ClearContent()
{
    statuses.Clear();
    serviceTypes.Clear();
    cadTypes.Clear();
    fluids.Clear();
    structureTypes.Clear();
    services.Clear();
    cadLayers.components.RemoveAll();
    cadLayers.separator.Clear();
    frameLayouts.Clear();
    scripts.Clear();
    SeedCadTypes();
    SeedServiceTypes();
    SeedFluids();
    SeedStructureTypes();
}

bool ServicingInfo::FileChangedOnDisk() const
{
    // FileName is empty for an archived database, so there is no section file to compare with.
    if (ServicesDatabaseArchived())
        return false;
    return StorableContainer::FileChangedOnDisk();
}

// ---- the file -----------------------------------------------------------------

void ServicingInfo::RepairCadTypes()
{
    ServicesTakeCadType4(cadTypes, 12);
    // Type 14 gets a fixed layer name instead of type 4's, and its line type and colour stay as
    // they were.
    const int32_t design = cadTypes.IndexOfId(14);
    if (design >= 0 && cadTypes.entries.At(design) && cadTypes.entries.At(design)->layer.IsEmpty())
        cadTypes.entries.At(design)->layer = u"Design";
    ServicesTakeCadType4(cadTypes, 15);
}

void ServicingInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading)
        ClearContent();

    // The order of the transfers is the file format, shared by reading and writing; moving one
    // makes existing files unreadable.
    archive.TransferObject(&statuses);
    archive.TransferObject(&serviceTypes);
    archive.TransferObject(&cadTypes);
    archive.TransferObject(&services);
    archive.TransferObject(&cadLayers);
    archive.TransferObject(&fluids);
    archive.TransferObject(&structureTypes);
    if (reading) {
        // Built-in entries deleted in the file come back, with their names.
        SeedCadTypes();
        SeedServiceTypes();
        SeedFluids();
        SeedStructureTypes();
        RepairCadTypes();
    }

    archive.NextSection();
    int32_t density = densityUnit.Get();
    int32_t viscosity = viscosityUnit.Get();
    // The result for the density decides for both units. When it is false, the units set before
    // the read stay in force.
    const bool hasUnits = archive.Transfer(density);
    archive.Transfer(viscosity);
    if (reading && hasUnits) {
        densityUnit.Set(density);
        viscosityUnit.Set(viscosity);
        ServicesFillUnitSystem(densityUnit);
        ServicesFillUnitSystem(viscosityUnit);
    }
    archive.TransferObject(&frameLayouts);

    archive.NextSection();
    // Writing stores 1. Reading starts from 0, which stands for a file without templates and leads
    // to the legacy file below, but only if the archive reports no errors.
    int32_t marker = reading ? 0 : 1;
    archive.Transfer(marker);
    archive.TransferObject(&scripts);
    archive.EndObject();

    // Files from before the templates were kept here: the legacy file.
    if (reading && marker == 0 && (IsLoading() || readsAsOwnFile) && archive.ErrorBits() == 0)
        scripts.LoadLegacyFile();
}

// ---- lookups ------------------------------------------------------------------

ServiceType* ServicingInfo::GetService(int32_t serviceId) const
{
    return services.FindService(serviceId);
}

SystemDef* ServicingInfo::GetServiceTemplate(int32_t serviceId)
{
    // Goes from the service id to the service's templateId and then to the template; an unknown
    // service gives null.
    const ServiceType* service = GetService(serviceId);
    return service ? scripts.FindTemplate(service->templateId) : nullptr;
}

SystemDef* ServicingInfo::GetTemplate(int32_t templateId)
{
    return scripts.FindTemplate(templateId);
}

// The first in list order, not the lowest id: services 7 and 3 in that order give 7. Empty slots
// are passed over, and -1 means there is no service.
int32_t ServicingInfo::GetFirstServiceId() const
{
    for (int32_t i = 0; i < services.services.Count(); ++i) {
        const ServiceType* service = services.services.Items()[i];
        if (service)
            return service->id;
    }
    return -1;
}

int32_t ServicingInfo::CollectTerminalStyleNames(DynPtrArray<VokText>& names) const
{
    int32_t seen = 0;
    for (int32_t i = 0; i < services.services.Count(); ++i) {
        const ServiceType* service = services.services.Items()[i];
        if (!service)
            continue;
        for (int32_t j = 0; j < service->terminalStyles.Count(); ++j) {
            const TerminalStyleDef* style = service->terminalStyles.Items()[j];
            if (!style || style->name.IsEmpty())
                continue;
            // Counted before the duplicate check, so the result can exceed the names added: styles
            // "A", "a" and "A" give 3 but add two names to an empty list.
            ++seen;
            bool known = false;
            // Names the caller already had in the list count as known too, so several calls can
            // gather into one list.
            for (int32_t k = 0; k < names.Count() && !known; ++k)
                known = names.At(k) && names.At(k)->EqualsExact(style->name);
            if (!known)
                names.InsertAt(new VokText(style->name), -1);
        }
    }
    return seen;
}

int32_t ServicingInfo::ServiceCount() const
{
    return services.GetCount();
}

int32_t ServicingInfo::ServiceTemplateId(int32_t index) const
{
    // A bad index or an empty slot gives 0, which a caller cannot tell from a service whose
    // templateId is 0.
    if (index < 0 || index >= services.services.Count() || !services.services.Items()[index])
        return 0;
    return services.services.Items()[index]->templateId;
}
