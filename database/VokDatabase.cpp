/*
 * Creates and destroys the database object, decides which database the program works on and fills
 * in the records it cannot run without. The constructor only allocates sections; reading the
 * section files comes later through LoadAll, which calls InitDefaults before the files are read
 * and EnsureDefaults after the machines are in. Callers reach the database through Get, which
 * prefers an installed override over the lazily built default instance. The override is one shared
 * pointer that is borrowed, so whoever installs a database keeps ownership of it.
 */
#include "database/VokDatabase.h"

#include <new>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/DatabaseIds.h"
#include "database/LayerDatabase.h"
#include "database/ProfileManager.h"
#include "database/cad/MelquorInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/services/IdRepository.h"
#include "database/services/ServicingInfo.h"
#include "database/SectionDatabase.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "gui/dialogs/MessagePrompts.h"
#include "manufacture/machines/DecoilerMachine.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/MaterialList.h"
#include "manufacture/machines/ToolDefaults.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/NestingOptions.h"
#include "persist/StorableRegistry.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/settings/ViewerInfo.h"

namespace {

// Borrowed, never deleted here. Null means that the default instance is in use.
VokDatabase* g_override = nullptr;

// The machine kinds for which the setup remembers a current machine; EnsureDefaults fills the
// missing choices for them.
const int32_t kCurrentMachineKinds[] = {0, 1, 3};

} // namespace

// Each section is allocated without throwing, so its pointer is null when memory runs out; that is
// why the code tests these pointers before use. With mainDatabase at 0 a new object counts as
// archived until LoadAll or SetArchived(false) makes it the main one.
VokDatabase::VokDatabase()
    : mainDatabase(0), owner(nullptr), streamLoaded(0), loadMissingSections(0), groupMask(0xFFFF),
      bendDescription(0)
{
    // Layer database.
    m_ownLayers = new (std::nothrow) LayerDatabase();
    // Two pointers to one object: layers may later be pointed elsewhere, while m_ownLayers still
    // finds the object to delete. The nesting options work the same way.
    layers = m_ownLayers;
    // Nesting options.
    m_ownNesting = new (std::nothrow) NestingOptions();
    nesting = m_ownNesting;
    // Ancillaries, supplier groups and the two times-table databases.
    ancillaries = new (std::nothrow) AncillaryDatabase();
    estimating = new (std::nothrow) EstimatingInfo();
    if (estimating)
        estimating->Reset();
    suppliers = new (std::nothrow) SupplierGroupDatabase();
    // The title is an interface text looked up during construction, so the texts must be available
    // before the first database is made.
    if (suppliers)
        suppliers->title = UiText(2695);
    // Both times tables are of one class; the file name given here is what tells them apart.
    fabricationTimes = new (std::nothrow) TimesTableDatabase();
    if (fabricationTimes)
        fabricationTimes->fileName = TimesTableDatabase::FabricationFile;
    installationTimes = new (std::nothrow) TimesTableDatabase();
    if (installationTimes)
        installationTimes->fileName = TimesTableDatabase::InstallationFile;
    // Dampers.
    dampers = new (std::nothrow) DamperDatabase();
    // Silencers.
    silencers = new (std::nothrow) SilencerDatabase();
    // OpenGL options.
    openGL = new (std::nothrow) OpenGLInfo();
    // Viewer settings and drawing styles.
    viewer = new (std::nothrow) ViewerInfo();
    // CAD settings.
    cadInfo = new (std::nothrow) MelquorInfo();
    // Services.
    services = new (std::nothrow) ServicingInfo();
    // Job sections.
    jobSections = new (std::nothrow) SectionDatabase();
    // The names of the button and product ids.
    idRepository = new (std::nothrow) IdRepository();
}

// Deletes only the sections held by pointer; those held by value are destroyed after this body has
// run.
VokDatabase::~VokDatabase()
{
    // An override left pointing here would dangle.
    if (g_override == this)
        g_override = nullptr;
    // Layer database.
    delete m_ownLayers;
    // Deletes the options made by the constructor, not whatever nesting points to now, which may
    // belong to someone else.
    delete m_ownNesting;
    // Ancillaries, supplier groups and the two times-table databases.
    delete ancillaries;
    delete estimating;
    delete suppliers;
    delete fabricationTimes;
    delete installationTimes;
    // Dampers.
    delete dampers;
    delete silencers;
    // OpenGL options.
    delete openGL;
    delete viewer;
    delete cadInfo;
    // Services.
    delete services;
    delete jobSections;
    delete idRepository;
}

uint32_t VokDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* VokDatabase::Create()
{
    return new (std::nothrow) VokDatabase();
}

void VokDatabase::RegisterStoredClasses()
{
    // The HasClass tests let this function run again without registering the classes named here
    // twice.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokDatabase::Create, ClassIdValue, u"VokDatabase");
    SetupInfo::RegisterStoredClasses();
    if (!registry->HasClass(LocalSettings::ClassIdValue))
        RegisterStorableClass(registry, &LocalSettings::Create, LocalSettings::ClassIdValue,
                              u"LocalSettings");
    if (!registry->HasClass(UserInterfaceOptions::ClassIdValue))
        RegisterStorableClass(registry, &UserInterfaceOptions::Create,
                              UserInterfaceOptions::ClassIdValue, u"UserInterfaceOptions");
    ProfileManager::RegisterStoredClasses();
    MachineGroupInfo::RegisterStoredClasses();
    MaterialList::RegisterStoredClasses();
    ToolInfo::RegisterStoredClasses();
    MachineInfo::RegisterStoredClasses();
    ToolDefaultInfo::RegisterStoredClasses();
    if (!registry->HasClass(DecoilerMachine::ClassIdValue))
        RegisterStorableClass(registry, &DecoilerMachine::Create, DecoilerMachine::ClassIdValue,
                              u"DecoilerMachine");
}

VokDatabase* VokDatabase::Get()
{
    return g_override ? g_override : GetDefault();
}

VokDatabase* VokDatabase::GetDefault()
{
    // Constructed on the first call and destroyed at program exit. It holds no file data until it
    // is loaded.
    static VokDatabase instance;
    return &instance;
}

VokDatabase* VokDatabase::GetCurrentOverride()
{
    return g_override;
}

void VokDatabase::SetCurrent(VokDatabase* database)
{
    // The previous override is neither deleted nor remembered. To put it back later, read it with
    // GetCurrentOverride before this call; passing null has the effect of ClearCurrent.
    g_override = database;
}

void VokDatabase::ClearCurrent()
{
    g_override = nullptr;
}

bool VokDatabase::InitDefaults()
{
    // The other sections take their names and defaults here once the
    // database holds them.
    setup.ResetUnits();
    // LoadAll makes the fixed notches again after it has read the notch and connector files.
    notches.MakeFixedNotches();
    if (services)
        services->SeedDefaults();
    return true;
}

// The order matters: a group must exist before a new machine can join it, and the machines must be
// in place before the current ones are chosen and the tool text is checked against them.
void VokDatabase::EnsureDefaults()
{
    // The lead styles are not held yet: only a negative default is mended.
    if (setup.defaultLeadStyle < 0)
        setup.defaultLeadStyle = 0;

    if (machineGroups.GroupCount() == 0) {
        MachineGroup* group = new (std::nothrow) MachineGroup(UiText(1664));
        if (group)
            machineGroups.AddGroup(group);
    }
    if (machines.Count() == 0) {
        MachineInfo* machine = new (std::nothrow) MachineInfo(MachineInfo::KindProfile);
        if (machine) {
            // The group refers to the machine by name, so the name has to be settled before
            // AddMachine is given it.
            machine->MakeUniqueName(false);
            machines.InsertAt(machine, -1);
            if (MachineGroup* first = machineGroups.GetGroup(0))
                first->AddMachine(machine->name.CStr());
            machine->Validate();
        }
    }
    // Only a negative index is replaced, so an existing choice stays. When no machine of the kind
    // exists, FindMachineOfKind gives -1 and nothing is remembered for it.
    for (int32_t kind : kCurrentMachineKinds)
        if (setup.GetMachineIndex(kind) < 0)
            SetCurrentMachine(FindMachineOfKind(kind), kind);

    // The text is kept if at least one machine has a tool for it. An empty or unknown text is
    // overwritten with the code for cut type 0 of kind 0.
    bool toolKnown = false;
    if (!setup.toolText1.IsEmpty())
        for (int32_t i = 0; i < machines.Count() && !toolKnown; ++i)
            toolKnown = machines.At(i) && machines.At(i)->FindTool(setup.toolText1.CStr(), false) >= 0;
    if (!toolKnown)
        GetCutTypeCode(setup.toolText1, 0, 0);

    if (decoilers.Count() == 0) {
        DecoilerMachine* decoiler = new (std::nothrow) DecoilerMachine();
        if (decoiler)
            decoilers.InsertAt(decoiler, -1);
    }
}

// Setup, machines, layers, nesting options and services are among the sections left untouched.
// Sections behind pointers are emptied, not deleted, so pointers to them stay valid.
void VokDatabase::ClearSections()
{
    // In the order a job's database brings them; sections not held yet are
    // left out.
    materials.Clear();
    facings.Clear();
    notches.Clear();
    connectors.Clear();
    seams.Clear();
    specs.DeleteAll();
    hangerSpecs.DeleteAll();
    insulationSpecs.DeleteAll();
    cutouts.Clear();
    stiffeners.Clear();
    airturns.Clear();
    supports.Clear();
    splitters.Clear();
    // Ancillaries.
    if (ancillaries)
        ancillaries->Clear();
    if (silencers)
        silencers->Clear();
    // Dampers.
    if (dampers)
        dampers->DeleteAll();
    // Job sections.
    if (jobSections)
        jobSections->Clear();
}

// Describes the database returned by Get, whichever object the caller holds. With prefix "Shop"
// and profile "Main" the result is Shop, a comma, text 158 and then "Main" in quotes; without a
// prefix the comma is dropped too.
void VokDatabase::GetCaption(VokText& out, const char16_t* prefix)
{
    out = prefix ? prefix : u"";
    if (!Get()->IsArchived()) {
        VokText name = ProfileManager::Get().GetActiveName(false);
        if (!name.IsEmpty()) {
            if (!out.IsEmpty())
                out.AppendStr(u", ");
            out.AppendStr(UiText(158));
            out.AppendChar(u'"');
            out.Append(name);
            out.AppendChar(u'"');
        }
        // SaveSections refuses to save without this same right, so the mark matches what a save
        // would do. It is added even when no profile name is shown.
        if (!CurrentUser().HasRights(kRightEditDatabase)) {
            out.AppendChar(u' ');
            out.AppendStr(UiText(1407));
        }
    } else {
        out.AppendFormat(u" (%s)", UiText(2960));
    }
}

void RegisterDatabasePrompts()
{
    // The prompts belong to the program, not to a database, so this needs no database object.
    MessagePrompts& prompts = MessagePrompts::Program();
    prompts.Register(5, UiText(6014), u"BadCostTables");
    prompts.Register(4, UiText(6015), u"BadSpec");
}
