// The whole database as one object of the storage stream.
#include "database/VokDatabase.h"

#include <windows.h>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DatabaseIds.h"
#include "database/LayerDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/services/ServicingInfo.h"
#include "database/SectionDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Group bits of the mask.
constexpr int32_t kFabrication = 1;
constexpr int32_t kEstimating = 2;
constexpr int32_t kSetupGroup = 4;
constexpr int32_t kSpecifications = 8;

// The member a chunk carries, null while its class does not exist yet.
typedef Storable* (*ChunkMember)(VokDatabase& db);
// Loads an absent member from its own file in the database folder.
typedef void (*ChunkLoader)(VokDatabase& db);

struct Chunk
{
    int32_t need;        // group bits of which one must be set
    int32_t without;     // group bits that must all be clear
    int32_t written;
    int32_t accepted[4]; // ended by 0
    bool counted;
    bool discarded;      // read into a temporary and thrown away
    ChunkMember member;
    ChunkLoader loader;
};

Storable* Materials(VokDatabase& db) { return &db.materials; }
Storable* Facings(VokDatabase& db) { return &db.facings; }
Storable* Seams(VokDatabase& db) { return &db.seams; }
Storable* Notches(VokDatabase& db) { return &db.notches; }
Storable* Connectors(VokDatabase& db) { return &db.connectors; }
Storable* Stiffeners(VokDatabase& db) { return &db.stiffeners; }
Storable* Airturns(VokDatabase& db) { return &db.airturns; }
Storable* Splitters(VokDatabase& db) { return &db.splitters; }
Storable* Supports(VokDatabase& db) { return &db.supports; }
Storable* Cutouts(VokDatabase& db) { return &db.cutouts; }
Storable* Specs(VokDatabase& db) { return &db.specs; }
Storable* HangerSpecs(VokDatabase& db) { return &db.hangerSpecs; }
Storable* InsulationSpecs(VokDatabase& db) { return &db.insulationSpecs; }
Storable* Setup(VokDatabase& db) { return &db.setup; }
Storable* TakeOff(VokDatabase& db) { return &db.takeOff; }
Storable* Diameters(VokDatabase& db) { return &db.diameters; }

// Layer database.
Storable* Layers(VokDatabase& db) { return db.layers; }
void LoadLayers(VokDatabase& db)
{
    if (db.layers)
        db.layers->LoadFromFile(false);
}

// Ancillaries, supplier groups and the two times-table databases.
Storable* Ancillaries(VokDatabase& db) { return db.ancillaries; }
Storable* Suppliers(VokDatabase& db) { return db.suppliers; }
Storable* FabricationTimes(VokDatabase& db) { return db.fabricationTimes; }
Storable* InstallationTimes(VokDatabase& db) { return db.installationTimes; }
void LoadAncillaries(VokDatabase& db)
{
    if (db.ancillaries)
        db.ancillaries->Load(nullptr, true);
}
void LoadSuppliers(VokDatabase& db)
{
    if (db.suppliers)
        db.suppliers->Load(false);
}
void LoadFabricationTimes(VokDatabase& db)
{
    if (db.fabricationTimes)
        db.fabricationTimes->Load(false);
}
void LoadInstallationTimes(VokDatabase& db)
{
    if (db.installationTimes)
        db.installationTimes->Load(false);
}

// Silencers.
Storable* Silencers(VokDatabase& db) { return db.silencers; }
void LoadSilencers(VokDatabase& db)
{
    if (db.silencers)
        db.silencers->Load(false);
}

// Dampers.
Storable* Dampers(VokDatabase& db) { return db.dampers; }
void LoadDampers(VokDatabase& db)
{
    if (db.dampers)
        db.dampers->Load(false);
}

// Services.
Storable* Services(VokDatabase& db) { return db.services; }
void LoadServices(VokDatabase& db)
{
    if (db.services)
        db.services->Load(nullptr, true);
}

// CAD settings.
Storable* CadInfo(VokDatabase& db) { return db.cadInfo; }
void LoadCadInfo(VokDatabase& db)
{
    if (db.cadInfo)
        db.cadInfo->LoadFile(false);
}

// Job sections.
Storable* JobSections(VokDatabase& db) { return db.jobSections; }
void LoadJobSections(VokDatabase& db)
{
    if (db.jobSections)
        db.jobSections->Load(false);
}

void LoadMaterials(VokDatabase& db) { db.materials.Load(false); }
void LoadFacings(VokDatabase& db) { db.facings.Load(nullptr, true); }
void LoadSeams(VokDatabase& db) { db.seams.Load(nullptr, true); }
void LoadNotches(VokDatabase& db) { db.notches.Load(nullptr, true); }
void LoadConnectors(VokDatabase& db) { db.connectors.Load(nullptr, true); }
void LoadStiffeners(VokDatabase& db) { db.stiffeners.Load(nullptr, true); }
void LoadAirturns(VokDatabase& db) { db.airturns.Load(nullptr, true); }
void LoadSplitters(VokDatabase& db) { db.splitters.Load(nullptr, true); }
void LoadSupports(VokDatabase& db) { db.supports.Load(nullptr, true); }
void LoadCutouts(VokDatabase& db) { db.cutouts.Load(nullptr, true); }
void LoadSpecs(VokDatabase& db) { db.specs.Load(false); }
void LoadHangerSpecs(VokDatabase& db) { db.hangerSpecs.Load(false); }
void LoadInsulationSpecs(VokDatabase& db) { db.insulationSpecs.Load(false); }
void LoadTakeOff(VokDatabase& db) { db.takeOff.LoadFromFile(false); }
void LoadDiameters(VokDatabase& db) { LoadDiameterFile(&db.diameters, false); }
void LoadSetup(VokDatabase& db)
{
    VokText folder;
    GetProgramPath(folder, kDatabaseFolder, u"");
    if (!folder.IsEmpty())
        db.setup.Load(folder, false);
}

// Members whose classes belong to other subsystems have no accessor here
// yet (null): they are written as absent and, when read, skipped.
const Chunk kChunks[] = {
    {kFabrication, 0, 2, {2}, true, false, Materials, LoadMaterials},        // 1 materials
    {kFabrication, 0, 2, {2}, true, false, Seams, LoadSeams},                // 2 seams
    {kFabrication, 0, 2, {2, 1}, true, false, Ancillaries, LoadAncillaries}, // 3 ancillaries
    {kFabrication, 0, 3, {3}, true, false, Notches, LoadNotches},            // 4 notches
    {kFabrication, 0, 4, {4}, true, false, Connectors, LoadConnectors},      // 5 connectors
    {kFabrication, 0, 1, {1}, true, false, Stiffeners, LoadStiffeners},      // 6 stiffeners
    {kFabrication, 0, 1, {1}, true, false, Airturns, LoadAirturns},          // 7 airturns
    {kFabrication, 0, 1, {1}, true, false, Splitters, LoadSplitters},        // 8 splitters
    {kFabrication, 0, 1, {1}, false, true, nullptr, nullptr},                // 9 temporary stiffeners
    {kFabrication, 0, 1, {1}, true, false, Supports, LoadSupports},          // 10 supports
    {kSpecifications, 0, 3, {3}, true, false, Specs, LoadSpecs},             // 11 specifications
    {kSetupGroup, 0, 2, {2}, true, false, Setup, LoadSetup},                 // 12 setup
    {kSetupGroup, 0, 1, {1}, true, false, TakeOff, LoadTakeOff},             // 13 take-off options
    {kSetupGroup, 0, 2, {2}, true, false, nullptr, nullptr},                 // 14 cutting leads
    {kSetupGroup, 0, 1, {1}, true, false, nullptr, nullptr},                 // 15 tool defaults
    {kSetupGroup, 0, 1, {1}, true, false, nullptr, nullptr},                 // 16 nesting options
    {kSetupGroup, 0, 1, {1}, true, false, nullptr, nullptr},                 // 17 notes
    {kSetupGroup, 0, 1, {1}, true, false, Diameters, LoadDiameters},         // 18 diameters
    {kEstimating, 0, 2, {2, 1}, true, false, nullptr, nullptr},              // 19 estimating setup
    {kEstimating, 0, 4, {4, 1, 2}, true, false, FabricationTimes, LoadFabricationTimes},   // 20 fabrication times
    {kEstimating, 0, 4, {4, 1, 2}, true, false, InstallationTimes, LoadInstallationTimes}, // 21 installation times
    {kEstimating, 0, 4, {4, 1, 2, 3}, true, false, Suppliers, LoadSuppliers},  // 22 suppliers
    {kFabrication, 0, 1, {1}, true, false, Dampers, LoadDampers},            // 23 dampers
    {kFabrication, 0, 1, {1}, true, false, Layers, LoadLayers},              // 24 CAD layers
    {kFabrication, kEstimating, 2, {2, 1}, true, false, nullptr, nullptr},   // 25 estimating setup
    {kFabrication, 0, 4, {4, 1}, true, false, nullptr, nullptr},             // 26 stress loading
    {kSetupGroup, 0, 1, {1}, true, false, CadInfo, LoadCadInfo},             // 27 CAD info
    {kFabrication, 0, 1, {1}, true, false, Silencers, LoadSilencers},        // 28 silencers
    {kFabrication, kSpecifications, 3, {3}, true, false, Specs, LoadSpecs},  // 29 specifications
    {kFabrication, 0, 1, {1}, true, false, Services, LoadServices},          // 30 services
    {kSetupGroup, 0, 1, {1}, true, true, nullptr, nullptr},                  // 31 temporary OpenGL options
    {kFabrication, 0, 1, {1}, true, false, JobSections, LoadJobSections},    // 32 job sections
    {kSpecifications, 0, 3, {3}, true, false, HangerSpecs, LoadHangerSpecs}, // 33 hanger specifications
    {kSpecifications, 0, 3, {3}, true, false, InsulationSpecs, LoadInsulationSpecs}, // 34 insulation specifications
    {kFabrication, 0, 3, {3}, true, false, Cutouts, LoadCutouts},            // 35 cut-outs
    {kFabrication, kSpecifications, 3, {3}, true, false, HangerSpecs, LoadHangerSpecs}, // 36 hanger specifications
    {kFabrication, kSpecifications, 3, {3}, true, false, InsulationSpecs, LoadInsulationSpecs}, // 37 insulation specifications
    {kFabrication, 0, 1, {1}, true, false, Facings, LoadFacings},            // 38 insulation facings
    {0, kSetupGroup, 2, {2}, true, false, Setup, LoadSetup},                 // 39 setup, last
};

bool ChunkApplies(const Chunk& chunk, int32_t mask)
{
    if (chunk.need && !(mask & chunk.need))
        return false;
    return (mask & chunk.without) == 0;
}

bool Accepts(const Chunk& chunk, int32_t version)
{
    for (int32_t v : chunk.accepted) {
        if (v == 0)
            break;
        if (v == version)
            return true;
    }
    return false;
}

} // namespace

void VokDatabase::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading)
        streamLoaded = 0;
    int32_t expected = 0;
    int32_t good = 0;
    bool anyPresent = false;

    if (!archive.HasError()) {
        // Chunk 9 carries a stiffener section that is read and thrown away.
        StiffenerDatabase temporaryStiffeners;
        // Services read here take the legacy templates as their own file does
        // when missing sections are loaded.
        if (reading && services)
            services->readsAsOwnFile = loadMissingSections != 0;
        const int32_t mask = groupMask;
        const int32_t n = int32_t(sizeof(kChunks) / sizeof(kChunks[0]));
        for (int32_t i = 0; i < n; ++i) {
            const Chunk& chunk = kChunks[i];
            if (!ChunkApplies(chunk, mask))
                continue;
            if (i != 8)
                ++expected;
            Storable* member = i == 8 ? &temporaryStiffeners
                                      : (chunk.member ? chunk.member(*this) : nullptr);
            int32_t version = reading || !member ? 0 : chunk.written;
            archive.Transfer(version);
            bool isGood = false;
            if (version != 0) {
                if (i != 8)
                    anyPresent = true;
                if (Accepts(chunk, version) && (member || chunk.discarded)) {
                    if (member) {
                        const int32_t kept = archive.Version();
                        archive.SetVersion(version);
                        archive.TransferObject(member);
                        archive.SetVersion(kept);
                    }
                    isGood = true;
                }
            } else {
                isGood = true;
                if (loadMissingSections && reading && chunk.loader && !chunk.discarded)
                    chunk.loader(*this);
            }
            if (chunk.counted && isGood)
                ++good;
            archive.NextSection();
        }
        if (services)
            services->readsAsOwnFile = false;
    }

    if (reading) {
        PostLoadFixup(false);
        if ((good != expected || !anyPresent) &&
            !(archive.ErrorBits() & StoreArchive::ErrorCancelled) &&
            !(archive.SilentErrors() & StoreArchive::ErrorVersion)) {
            VokText text;
            text.Format(u"Not all of the database in the file %s was the correct version\n"
                        u"Some data may have been lost",
                        archive.FileName().CStr());
            UiMessageBox(text.CStr(), UiText(274), MB_ICONERROR | MB_OK);
        }
        if (!archive.HasError())
            streamLoaded = 1;
    }
    archive.EndObject();
}

bool VokDatabase::PostLoadFixup(bool saveChanges)
{
    // The specification sections keep their own kinds, whatever a stream held.
    specs.SetKind(SpecDatabase::KindItem);
    hangerSpecs.SetKind(SpecDatabase::KindHanger);
    insulationSpecs.SetKind(SpecDatabase::KindInsulation);
    VokDatabase* self = this;
    const bool connectorsChanged = connectors.UpgradeEntries(self);
    const bool seamsChanged = seams.UpgradeEntries(self);
    const bool stiffenersChanged = stiffeners.UpgradeEntries(self);
    // Facings kept by the materials, job sections kept by the
    // estimating setup and the references kept by name join here once their
    // sections exist.
    const bool changed = connectorsChanged || seamsChanged || stiffenersChanged;
    // Ancillaries: price-list and times-table references from their names.
    if (ancillaries)
        ancillaries->ResolveAllReferences(suppliers, fabricationTimes, installationTimes);
    // Dampers: an unset length takes the unit system's default.
    const bool dampersChanged = dampers && dampers->FixDefaults(*this);
    if (dampersChanged && saveChanges)
        dampers->Save();
    if (changed && saveChanges) {
        const bool compress = userOptions.GetFileCompression(UserInterfaceOptions::KindDatabase) != 0;
        if (connectorsChanged)
            connectors.Save(nullptr, compress, false);
        if (seamsChanged)
            seams.Save(nullptr, compress, false);
        if (stiffenersChanged)
            stiffeners.Save(nullptr, compress, false);
    }
    // The current machine of each kind: the remembered name, else the
    // machine groups' choice.
    const int32_t kinds[] = {0, 1, 3};
    for (int32_t kind : kinds) {
        int32_t index = FindMachineByName(setup.GetMachineName(kind).CStr(), kind);
        if (index < 0 || !machines.At(index))
            index = FindMachineOfKind(kind);
        SetCurrentMachine(index, kind);
    }
    return changed || dampersChanged;
}
