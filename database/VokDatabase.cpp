#include "database/VokDatabase.h"

namespace {

VokDatabase* g_override = nullptr;

} // namespace

VokDatabase::VokDatabase() : mainDatabase(0) {}

VokDatabase::~VokDatabase()
{
    if (g_override == this)
        g_override = nullptr;
}

uint32_t VokDatabase::ClassId() const
{
    return ClassIdValue;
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
