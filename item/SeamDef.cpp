/*
 * Ties a stretch between two ends of an item to a seam entry in the database. The record holds
 * only the entry's number, and its name and ancillary are looked up on demand. GetSeamInfo asks
 * for a placeholder when the number is missing, so EntryName and the VALUE key use its result
 * untested, while CollectAncillaries asks for a real entry and has to check for null.
 */
#include "item/SeamDef.h"

#include <new>

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

SeamDef::SeamDef(int32_t seamNumber, int32_t first, int32_t last, const char16_t* seamName)
    : seam(seamNumber), firstEnd(first), lastEnd(last), flags(0), length(0), lengthKnown(0),
      spare(0)
{
    if (seamName)
        name = seamName;
}

Storable* SeamDef::Create()
{
    return new (std::nothrow) SeamDef();
}

SeamDef* SeamDef::Clone() const
{
    SeamDef* copy = new (std::nothrow) SeamDef(seam, firstEnd, lastEnd, name.CStr());
    if (!copy)
        return nullptr;
    // The constructor has already set the seam, the ends and the name; a field added to the class
    // must be copied here as well.
    copy->flags = flags;
    copy->length = length;
    copy->lengthKnown = lengthKnown;
    copy->spare = spare;
    copy->altName = altName;
    return copy;
}

void SeamDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.Transfer(seam);
    // Two doubles still have their place in the stream. They are written as 0 and thrown away on
    // reading; without them the fields that follow would be read from the wrong position.
    for (int i = 0; i < 2; ++i) {
        double dropped = 0;
        archive.TransferDouble(dropped);
    }
    archive.Transfer(firstEnd);
    archive.Transfer(lastEnd);
    archive.Transfer(flags);
    archive.TransferDouble(length);
    archive.Transfer(lengthKnown);
    archive.Transfer(spare);
    archive.TransferText(altName);
    archive.EndObject();
}

SeamInfo* SeamDef::GetSeamInfo() const
{
    return VokDatabase::Get()->seams.GetSeam(seam, false);
}

VokText SeamDef::EntryName() const
{
    return GetSeamInfo()->MarkedName();
}

void SeamDef::CollectAncillaries(DynPtrArray<AncillaryPart>& list) const
{
    // The flag is true here, unlike in GetSeamInfo, so a missing number gives null and adds
    // nothing to the list.
    SeamInfo* entry = VokDatabase::Get()->seams.GetSeam(seam, true);
    if (!entry || entry->ancillary == 0)
        return;
    if (AncillaryPart* part = entry->GetAncillary(true))
        list.InsertAt(part, -1);
}

VokText SeamDef::Label(int32_t index) const
{
    VokText text;
    // The index is 0-based and the label 1-based: index 0 gives "S1", or "Side S1" when the name
    // is "Side".
    if (name.IsEmpty())
        text.Format(u"S%i", index + 1);
    else
        text.Format(u"%s S%i", name.CStr(), index + 1);
    return text;
}

ScriptValue SeamDef::GetProperty(const char16_t* key, const char16_t* index)
{
    ScriptValue value;
    if (RecordKeys::Is(key, u"VALUE"))
        value.Set(GetSeamInfo()->name, ScriptValue::KindText);
    else if (RecordKeys::Is(key, u"LOCKED"))
        value.SetBool(flags != 0);
    else if (RecordKeys::Is(key, u"ALT"))
        value.Set(altName, ScriptValue::KindText);
    return value;
}

bool SeamDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    // On failure the seam number keeps its old value.
    if (RecordKeys::Is(key, u"VALUE"))
        return RecordKeys::SetEntryNumber(value, seam, &VokDatabase::Get()->seams);
    if (RecordKeys::Is(key, u"LOCKED")) {
        flags = value.IsTrue() ? FlagLocked : 0;
        return true;
    }
    if (RecordKeys::Is(key, u"ALT")) {
        altName = value.Text();
        return true;
    }
    return false;
}
