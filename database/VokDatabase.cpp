#include "database/VokDatabase.h"

#include <new>

#include "core/UiText.h"
#include "gui/dialogs/MessagePrompts.h"
#include "persist/StorableRegistry.h"

namespace {

VokDatabase* g_override = nullptr;

} // namespace

VokDatabase::VokDatabase()
    : mainDatabase(0), owner(nullptr), streamLoaded(0), loadMissingSections(0), groupMask(0xFFFF)
{
}

VokDatabase::~VokDatabase()
{
    // An override left pointing here would dangle.
    if (g_override == this)
        g_override = nullptr;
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
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokDatabase::Create, ClassIdValue, u"VokDatabase");
    SetupInfo::RegisterStoredClasses();
}

VokDatabase* VokDatabase::Get()
{
    return g_override ? g_override : GetDefault();
}

VokDatabase* VokDatabase::GetDefault()
{
    static VokDatabase instance;
    return &instance;
}

VokDatabase* VokDatabase::GetCurrentOverride()
{
    return g_override;
}

void VokDatabase::SetCurrent(VokDatabase* database)
{
    g_override = database;
}

void VokDatabase::ClearCurrent()
{
    g_override = nullptr;
}

bool VokDatabase::InitDefaults()
{
    setup.ResetUnits();
    return true;
}

void RegisterDatabasePrompts()
{
    MessagePrompts& prompts = MessagePrompts::Program();
    prompts.Register(5, UiText(6014), u"BadCostTables");
    prompts.Register(4, UiText(6015), u"BadSpec");
}
