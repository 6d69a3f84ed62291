// The database on disk: one file per section in the database folder.
#include "database/VokDatabase.h"

#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseIds.h"
#include "database/LayerDatabase.h"
#include "database/ProfileManager.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/services/IdRepository.h"
#include "database/services/ServicingInfo.h"
#include "database/SectionDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "job/batch/StoredNestingOptions.h"
#include "manufacture/machines/DecoilerMachine.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/VokFile.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/settings/ViewerInfo.h"

namespace {

constexpr int kCommonFolder = 42;

// The database folder of the active profile (the configured one without).
VokText DatabaseFolder(bool create)
{
    VokText folder = ProfileManager::Get().GetDatabaseFolder();
    if (folder.IsEmpty())
        GetProgramPath(folder, kDatabaseFolder, nullptr, false, create);
    else if (create && !FileExists(folder.CStr())) {
        VokFile made(folder.CStr());
        made.CreateFolder(false);
    }
    return folder;
}

bool FolderThere(const VokText& folder)
{
    return !folder.IsEmpty() && FileExists(folder.CStr());
}

// How a save counts towards the result of SaveSections.
enum SaveResult { Ignored, Counted };

// Saves one section: 1 saved, 0 refused or failed, -1 nothing to save
// (the section's class does not exist yet).
typedef int32_t (*SectionSaver)(VokDatabase& db, int32_t force, void* window, bool compress);

struct SectionSave
{
    int32_t id;
    SaveResult result;
    SectionSaver save;
};

int32_t SaveOwnFile(StorableContainer& section, int32_t force, void* window, bool compress)
{
    return section.Save(window, compress, force != 0) ? 1 : 0;
}

int32_t SaveMaterials(VokDatabase& db, int32_t, void*, bool) { return db.materials.Save() ? 1 : 0; }
int32_t SaveFacings(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.facings, f, w, c); }
int32_t SaveSeams(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.seams, f, w, c); }
int32_t SaveNotches(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.notches, f, w, c); }
int32_t SaveConnectors(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.connectors, f, w, c); }
int32_t SaveStiffeners(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.stiffeners, f, w, c); }
int32_t SaveSupports(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.supports, f, w, c); }
int32_t SaveAirturns(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.airturns, f, w, c); }
int32_t SaveSplitters(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.splitters, f, w, c); }
int32_t SaveCutouts(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.cutouts, f, w, c); }

int32_t SaveSpecs(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.specs, f, w, c); }
int32_t SaveHangerSpecs(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.hangerSpecs, f, w, c); }
int32_t SaveInsulationSpecs(VokDatabase& db, int32_t f, void* w, bool c) { return SaveOwnFile(db.insulationSpecs, f, w, c); }

int32_t SaveTakeOff(VokDatabase& db, int32_t, void*, bool) { return db.takeOff.SaveToFile() ? 1 : 0; }

int32_t SaveNesting(VokDatabase& db, int32_t, void*, bool)
{
    return db.nesting && nestingfile::Save(*db.nesting, db.nestingFileDamaged != 0) ? 1 : 0;
}

int32_t SaveOpenGL(VokDatabase& db, int32_t, void*, bool)
{
    return db.openGL && SaveOpenGLSettings(*db.openGL) ? 1 : 0;
}

int32_t SaveResistance(VokDatabase& db, int32_t, void*, bool) { return SaveResistanceFile(db.resistance) ? 1 : 0; }
int32_t SaveDiameters(VokDatabase& db, int32_t, void*, bool) { return SaveDiameterFile(&db.diameters) ? 1 : 0; }

// Layer database.
int32_t SaveLayers(VokDatabase& db, int32_t, void*, bool)
{
    return db.layers && db.layers->SaveToFile() ? 1 : 0;
}

// Ancillaries, supplier groups and the two times-table databases.
int32_t SaveAncillaries(VokDatabase& db, int32_t, void*, bool)
{
    return db.ancillaries && db.ancillaries->Save() ? 1 : 0;
}
int32_t SaveEstimating(VokDatabase& db, int32_t, void*, bool)
{
    return db.estimating && db.estimating->Save() ? 1 : 0;
}
int32_t SaveSuppliers(VokDatabase& db, int32_t, void*, bool)
{
    return db.suppliers && db.suppliers->Save() ? 1 : 0;
}
int32_t SaveFabricationTimes(VokDatabase& db, int32_t, void*, bool)
{
    return db.fabricationTimes && db.fabricationTimes->Save() ? 1 : 0;
}
int32_t SaveInstallationTimes(VokDatabase& db, int32_t, void*, bool)
{
    return db.installationTimes && db.installationTimes->Save() ? 1 : 0;
}

// Silencers.
int32_t SaveSilencers(VokDatabase& db, int32_t, void*, bool)
{
    return db.silencers && db.silencers->Save() ? 1 : 0;
}

// Dampers.
int32_t SaveDampers(VokDatabase& db, int32_t, void*, bool)
{
    return db.dampers && db.dampers->Save() ? 1 : 0;
}

// Services.
int32_t SaveServices(VokDatabase& db, int32_t f, void* w, bool c)
{
    if (!db.services)
        return 0;
    // Templates keep their specification by name in the file.
    db.services->scripts.SyncSpecificationNames(1, &db);
    return SaveOwnFile(*db.services, f, w, c);
}

// Job sections.
int32_t SaveJobSections(VokDatabase& db, int32_t, void*, bool)
{
    return db.jobSections && db.jobSections->Save() ? 1 : 0;
}

int32_t SaveMachines(VokDatabase& db, int32_t, void*, bool)
{
    int32_t saved = 1;
    for (int32_t i = 0; i < db.machines.Count(); ++i) {
        if (MachineInfo* machine = db.machines.At(i))
            saved = machine->Save(true) ? saved : 0;
    }
    return saved;
}

int32_t SaveFilters(VokDatabase& db, int32_t, void*, bool)
{
    for (int32_t i = 0; i < db.filters.Count(); ++i) {
        if (MachineInfo* filter = db.filters.At(i))
            SaveFilter(*filter);
    }
    return 1;
}

int32_t SaveDecoilers(VokDatabase& db, int32_t, void*, bool)
{
    for (int32_t i = 0; i < db.decoilers.Count(); ++i) {
        if (DecoilerMachine* decoiler = db.decoilers.At(i))
            decoiler->Save();
    }
    return 1;
}

int32_t SaveSetup(VokDatabase& db, int32_t, void*, bool)
{
    // A setup file that could not be read is kept for the user to mend.
    if (db.setupFileDamaged)
        return 0;
    VokText folder = DatabaseFolder(false);
    if (folder.IsEmpty())
        return 0;
    folder.EnsureLast(u'/', false);
    return db.setup.Save(folder) ? 1 : 0;
}

// In save order. Rows without a saver belong to sections whose classes are
// not built yet; each gets its saver when its section joins the database.
const SectionSave kSaves[] = {
    {41, Ignored, nullptr},          // drawing database: own file
    {2, Counted, SaveMaterials},     // materials: own file
    {40, Counted, SaveFacings},      // insulation facings: own file
    {16, Ignored, SaveSetup},        // setup
    {15, Counted, SaveEstimating},   // estimating setup: own file
    {35, Counted, nullptr},          // job sections: own file
    {17, Ignored, SaveTakeOff},      // take-off options
    {18, Ignored, SaveOpenGL},       // OpenGL options
    {19, Counted, SaveNesting},      // nesting options: own file
    {21, Ignored, nullptr},          // colours
    {20, Counted, nullptr},          // notes
    {22, Counted, nullptr},          // tool defaults, text attributes, part naming (ignored), leads
    {23, Counted, SaveInstallationTimes}, // installation times: own file
    {24, Counted, SaveFabricationTimes},  // fabrication times: own file
    {25, Counted, SaveSuppliers},    // suppliers: own file
    {26, Counted, nullptr},          // stress loading
    {7, Counted, SaveAncillaries},   // ancillaries: own file
    {4, Counted, SaveSeams},         // seams: own file
    {6, Counted, SaveNotches},       // notches: own file
    {38, Counted, SaveCutouts},      // cut-outs: own file
    {3, Counted, SaveConnectors},    // connectors: own file
    {13, Counted, SaveStiffeners},   // stiffeners: own file
    {14, Counted, SaveSupports},     // supports: own file
    {10, Counted, SaveAirturns},     // airturns: own file
    {11, Counted, SaveSplitters},    // splitters: own file
    {27, Counted, SaveDiameters},    // diameters: own file
    {8, Counted, SaveSilencers},     // silencers: own file
    {12, Counted, SaveDampers},      // dampers: own file
    {9, Counted, SaveLayers},        // CAD layers: own file
    {28, Counted, nullptr},          // address book: own file
    {1, Counted, SaveSpecs},         // specifications (kind 0): own file
    {36, Counted, SaveHangerSpecs},  // hanger specifications (kind 8): own file
    {37, Counted, SaveInsulationSpecs}, // insulation specifications (kind 9): own file
    {29, Ignored, SaveMachines},     // every machine, then the machine groups
    {5, Counted, SaveServices},      // services: own file
    {35, Counted, SaveJobSections},  // job sections: own file
    {30, Counted, SaveResistance},   // fitting resistance: own file
    {34, Counted, nullptr},          // resistance links
    {31, Ignored, SaveFilters},      // every filter record
    {32, Ignored, SaveDecoilers},    // every decoiler
    {33, Counted, nullptr},          // bar-code options
    {39, Counted, nullptr},          // cutting leads
};

bool Listed(const DynArray<int32_t>* ids, int32_t id)
{
    if (!ids)
        return true;
    DynArray<int32_t>& list = const_cast<DynArray<int32_t>&>(*ids);
    return list.Find(id) >= 0;
}

// The own-file sections on the entry container, by section id.
StorableContainer* HolderSection(VokDatabase& db, int32_t id)
{
    SpecDatabase* specSections[] = {&db.specs, &db.hangerSpecs, &db.insulationSpecs};
    for (SpecDatabase* section : specSections) {
        if (section->SectionId() == id)
            return section;
    }
    DbHolder* sections[] = {&db.facings, &db.seams, &db.connectors, &db.notches,
                            &db.stiffeners, &db.splitters, &db.airturns, &db.supports,
                            &db.cutouts};
    for (DbHolder* section : sections) {
        if (section->SectionId() == id)
            return section;
    }
    return nullptr;
}

} // namespace

bool VokDatabase::ReturnToMain(void* frame)
{
    mainDatabase = 0;
    bool cancelled = false;
    for (;;) {
        if (FolderThere(DatabaseFolder(true)))
            break;
        if (cancelled)
            break;
        if (UiMessageBox(UiText(3159), UiText(3160), MB_ICONERROR | MB_RETRYCANCEL, 0, frame) ==
            IDCANCEL)
            cancelled = true;
    }
    if (cancelled) {
        EnsureDefaults();
        return false;
    }
    mainDatabase = 1;
    // The id repository, address book, legacy materials, viewer options,
    // colours, stroke font, bar-code options, machine groups and
    // machines load here once their sections exist.
    userOptions.Load();
    if (openGL)
        LoadOpenGLSettings(*openGL, frame != nullptr);
    if (viewer)
        LoadViewerSettings(*viewer, frame != nullptr);
    localSettings.Load(frame != nullptr);
    LoadDecoilers();
    LoadFilters();
    return LoadAll(frame);
}

bool VokDatabase::LoadAll(void* owner)
{
    mainDatabase = 1;
    InitDefaults();
    const bool messages = owner != nullptr;
    VokText folder = DatabaseFolder(false);
    folder.EnsureLast(u'/', false);

    // Without a folder the setup keeps its defaults (a bare name would be
    // looked for in the current folder).
    setupFileDamaged = 0;
    if (!folder.IsEmpty()) {
        VokText setupPath(folder);
        setupPath += u"SETUP.VOK";
        const bool setupThere = FileExists(setupPath.CStr());
        setupFileDamaged = !setup.Load(folder, messages) && setupThere ? 1 : 0;
    }

    // In load order; the leads, take-off,
    // estimating, job sections, tool defaults, stress loading, ancillaries,
    // layers, text attributes, part naming,
    // notes, times, suppliers, services and drawings
    // take their places here once their sections exist.
    materials.Load(messages);
    specs.SetKind(SpecDatabase::KindItem);
    hangerSpecs.SetKind(SpecDatabase::KindHanger);
    insulationSpecs.SetKind(SpecDatabase::KindInsulation);
    specs.Load(messages);
    hangerSpecs.Load(messages);
    insulationSpecs.Load(messages);
    facings.Load(owner, true);
    seams.Load(owner, true);
    notches.Load(owner, true);
    connectors.Load(owner, true);
    stiffeners.Load(owner, true);
    supports.Load(owner, true);
    airturns.Load(owner, true);
    splitters.Load(owner, true);
    cutouts.Load(owner, true);
    // Dampers.
    if (dampers)
        dampers->Load(messages);
    if (silencers)
        silencers->Load(messages);
    // Nesting options: without a file, the values held.
    nestingFileDamaged = 0;
    if (nesting)
        nestingFileDamaged =
            nestingfile::Load(*nesting, messages) == SectionFile::Damaged ? 1 : 0;
    // Take-off options: without a file, the defaults that need the
    // connectors just loaded.
    if (!takeOff.LoadFromFile(messages) && !takeOff.LoadFailed())
        takeOff.ApplyDatabaseDefaults(this);
    notches.MakeFixedNotches();
    LoadDiameterFile(&diameters, messages);
    LoadResistanceFile(resistance, false);
    // Layer database.
    if (layers)
        layers->LoadFromFile(messages);
    // Ancillaries, supplier groups and the two times-table databases.
    if (installationTimes)
        installationTimes->Load(messages);
    if (fabricationTimes)
        fabricationTimes->Load(messages);
    if (suppliers)
        suppliers->Load(messages);
    if (estimating)
        estimating->Load(messages ? 1 : 0);
    if (ancillaries)
        ancillaries->Load(owner, true);
    // Services; the templates' specifications are found by name.
    if (services) {
        services->Load(owner, true);
        services->scripts.SyncSpecificationNames(2, this);
    }
    // Job sections.
    if (jobSections)
        jobSections->Load(messages);
    // CAD settings, from the configuration folder.
    if (cadInfo)
        cadInfo->LoadFile(messages);
    // Read only; missing files leave the names empty.
    if (idRepository)
        idRepository->Load();

    LoadMachines();
    PostLoadFixup(true);
    EnsureDefaults();
    return true;
}

bool VokDatabase::ReloadChangedSections(void* owner)
{
    // The address book, drawings and job sections are the further shared
    // sections reloaded here once the database holds them.
    bool ok = true;
    if (services && services->FileChangedOnDisk()) {
        ok = services->Load(owner, false) && ok;
        services->scripts.SyncSpecificationNames(2, this);
    }
    return ok;
}

bool VokDatabase::SaveSections(const DynArray<int32_t>* ids, int32_t force, void* window)
{
    const bool compress =
        userOptions.GetFileCompression(UserInterfaceOptions::KindDatabase) != 0;
    if (!CurrentUser().HasRights(kRightEditDatabase))
        return false;
    if (!IsArchived()) {
        if (!FolderThere(DatabaseFolder(true))) {
            UiMessageBox(UiText(3161), UiText(3160), MB_ICONINFORMATION | MB_OK, 0, window);
            return false;
        }
    }
    bool result = true;
    for (const SectionSave& row : kSaves) {
        if (!row.save || !Listed(ids, row.id))
            continue;
        const int32_t saved = row.save(*this, force, window, compress);
        if (row.result == Counted && saved == 0)
            result = false;
    }
    return result;
}

bool VokDatabase::SaveSection(int32_t id)
{
    DynArray<int32_t> ids;
    ids.InsertAt(id, -1);
    return SaveSections(&ids, 0, nullptr);
}

bool VokDatabase::SaveAll()
{
    return SaveSections(nullptr, 0, nullptr);
}

bool VokDatabase::SectionFileDamaged(int32_t id)
{
    if (id == SectionSetup)
        return setupFileDamaged != 0;
    if (id == SectionTakeOff)
        return takeOff.LoadFailed();
    if (id == SectionNesting)
        return nestingFileDamaged != 0;
    if (id == SectionMaterials)
        return materials.LoadFailed();
    if (id == SectionDiameters)
        return diameters.LoadFailed();
    if (id == SectionResistance)
        return resistance.LoadFailed();
    // Layer database.
    if (id == SectionLayers)
        return layers && layers->LoadFailed();
    // Ancillaries, supplier groups and the two times-table databases.
    if (id == SectionAncillaries)
        return ancillaries && ancillaries->LoadFailed();
    if (id == SectionSilencers)
        return silencers && silencers->LoadFailed();
    if (id == SectionSuppliers)
        return suppliers && suppliers->LoadFailed();
    if (id == SectionEstimating)
        return estimating && estimating->LoadFailed();
    if (id == SectionFabricationTimes)
        return fabricationTimes && fabricationTimes->LoadFailed();
    if (id == SectionInstallationTimes)
        return installationTimes && installationTimes->LoadFailed();
    // Dampers.
    if (id == SectionDampers)
        return dampers && dampers->LoadFailed();
    // Services.
    if (id == SectionServices)
        return services && services->LoadFailed();
    // Job sections.
    if (id == SectionJobSections)
        return jobSections && jobSections->LoadFailed();
    StorableContainer* section = HolderSection(*this, id);
    return section && section->LoadFailed();
}

VokText& LocateCommonFile(VokText& out, const char16_t* fileName, int fallbackKind)
{
    GetProgramPath(out, kCommonFolder, fileName);
    if (FileExists(out.CStr()))
        return out;
    VokText other;
    GetProgramPath(other, fallbackKind, fileName);
    if (!other.IsEmpty() && FileExists(other.CStr())) {
        out = other;
        return out;
    }
    return GetProgramPath(out, kCommonFolder, fileName, false, true);
}
