/*
 * Keeps the number of an airturn entry with the sizes around it, and copies, stores and exposes
 * them to scripts. The entry itself is not held: the number is looked up in the database in use at
 * each call, so a name follows the database. Script access takes two routes, LOCKED through
 * accessors hung on the class's registry entry and VALUE through the overrides below, which let
 * the base class answer first. The class must be in the registry before RegisterProperties runs,
 * or LOCKED is not added.
 */
#include "item/AirturnDef.h"

#include <new>

#include "core/UiText.h"
#include "database/AirturnInfo.h"
#include "database/VokDatabase.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The unchecked cast holds because this accessor is registered under AirturnDef's own class id
// only.
ScriptValue& AirturnLockedGet(Storable* object, ScriptValue& result)
{
    result.SetBool(static_cast<AirturnDef*>(object)->locked != 0);
    return result;
}

void AirturnLockedSet(Storable* object, const ScriptValue& value)
{
    static_cast<AirturnDef*>(object)->locked = value.IsTrue() ? 1 : 0;
}

} // namespace

AirturnDef::AirturnDef(int32_t airturnNumber)
    : airturn(airturnNumber), sideA(0), sideB(0), span(0), angle(0), locked(0)
{
}

Storable* AirturnDef::Create()
{
    return new (std::nothrow) AirturnDef();
}

AirturnDef* AirturnDef::Clone() const
{
    AirturnDef* copy = new (std::nothrow) AirturnDef(airturn);
    if (!copy)
        return nullptr;
    copy->sideA = sideA;
    copy->sideB = sideB;
    copy->span = span;
    copy->angle = angle;
    copy->locked = locked;
    return copy;
}

// One sequence serves reading and writing, so its order is the stored layout. It differs from the
// order of the members: airturn comes after span.
void AirturnDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(sideA);
    archive.TransferDouble(sideB);
    archive.TransferDouble(span);
    archive.Transfer(airturn);
    archive.TransferDouble(angle);
    archive.Transfer(locked);
    archive.EndObject();
}

AirturnInfo* AirturnDef::GetAirturnInfo() const
{
    // The class id is compared before the cast, so an entry of another class counts as missing.
    DbEntry* entry = VokDatabase::Get()->airturns.GetEntry(airturn, true);
    return entry && entry->ClassId() == AirturnInfo::ClassIdValue ? static_cast<AirturnInfo*>(entry)
                                                                   : nullptr;
}

VokText AirturnDef::EntryName() const
{
    if (AirturnInfo* entry = GetAirturnInfo())
        return entry->name;
    // Number 0 gives the bare text, while a number such as 7 without an entry gets the "*" that
    // marks a lost reference.
    VokText text(UiText(38));
    if (airturn != 0)
        text += u'*';
    return text;
}

ScriptValue AirturnDef::GetProperty(const char16_t* key, const char16_t* index)
{
    ScriptValue value = Storable::GetProperty(key, index);
    if (value.IsSet())
        return value;
    if (RecordKeys::Is(key, u"VALUE"))
        value.Set(EntryName(), ScriptValue::KindText);
    return value;
}

bool AirturnDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (Storable::SetProperty(value, key, index))
        return true;
    // VALUE reads as a name but is written into the number.
    if (RecordKeys::Is(key, u"VALUE"))
        return RecordKeys::SetEntryNumber(value, airturn, &VokDatabase::Get()->airturns);
    return false;
}

void AirturnDef::RegisterProperties()
{
    // The property is looked up first, so a second call does not add it twice.
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassIdValue);
    if (entry && !entry->FindProperty(u"LOCKED"))
        entry->AddProperty(u"LOCKED", &AirturnLockedGet, &AirturnLockedSet);
}
