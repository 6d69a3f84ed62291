/*
 * Finds parts by number, passing null on when the database or its section is missing, so callers
 * need only check the result; the length tolerance has a fixed fallback instead.
 */
#include "database/ancillaries/AncillaryLookup.h"

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"

AncillaryDatabase* AncillarySection(VokDatabase* database)
{
    return database ? database->ancillaries : nullptr;
}

AncillaryPart* FindAncillary(AncillaryDatabase* database, int32_t number)
{
    // Numbers start at 1, so 0 and negative ones end here without asking the section.
    if (!database || number <= 0)
        return nullptr;
    return database->GetAncillary(number, true);
}

AncillaryPart* FindAncillary(VokDatabase* database, int32_t number)
{
    return FindAncillary(AncillarySection(database), number);
}

AncillaryPart* AncillaryOrPlaceholder(AncillaryDatabase* database, int32_t number)
{
    if (!database)
        return nullptr;
    return database->GetAncillary(number);
}

double AncillaryLengthTolerance()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}
