/*
 * Looks the record up afresh on each call, so a reference kept from earlier may belong to another
 * database.
 */
#include "views/scene/ViewSetup.h"

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"

const SetupInfo& ViewSetup()
{
    if (VokDatabase* database = VokDatabase::GetCurrentOverride())
        return database->setup;
    if (VokDatabase* database = VokDatabase::GetDefault())
        return database->setup;
    static SetupInfo fallback;
    return fallback;
}
