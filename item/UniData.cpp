/*
 * Holds one custom value whose kind selects which of three fields counts. Comparison and streaming
 * both switch on that kind and ignore the other fields. Registration makes the class known to the
 * registry for its stored id.
 */
#include "item/UniData.h"

#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

UniData::UniData() : kind(KindNone), id(0), intValue(0), realValue(0) {}

Storable* UniData::Create()
{
    return new (std::nothrow) UniData();
}

void UniData::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &UniData::Create, ClassIdValue, u"UniData");
}

UniData* UniData::Clone() const
{
    UniData* copy = new (std::nothrow) UniData();
    if (!copy)
        return nullptr;
    copy->kind = kind;
    copy->id = id;
    copy->text = text;
    copy->intValue = intValue;
    copy->realValue = realValue;
    return copy;
}

bool UniData::Equals(const UniData& other) const
{
    // Values left in the fields of another kind do not matter: two integers with equal ids and
    // intValue are equal even if their texts differ.
    if (kind != other.kind || id != other.id)
        return false;
    switch (kind) {
    case KindText: return text == other.text;
    case KindInteger: return intValue == other.intValue;
    case KindReal: return realValue == other.realValue;
    default: return true;
    }
}

void UniData::ResetContents()
{
    text = VokText();
    intValue = 0;
    realValue = 0;
}

void UniData::Serialise(StoreArchive& archive)
{
    // The kind goes first because it decides which field follows; an unknown kind stores no value,
    // only the id.
    archive.Transfer(kind);
    if (archive.IsReading())
        ResetContents();
    switch (kind) {
    case KindText: archive.TransferText(text); break;
    case KindInteger: archive.Transfer(intValue); break;
    case KindReal: archive.TransferDouble(realValue); break;
    default: break;
    }
    archive.Transfer(id);
    archive.EndObject();
}
