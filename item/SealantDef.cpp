/*
 * Keeps an item's sealant choice as a number and exposes it to scripts. GetSealant looks the
 * number up afresh and checks the ancillary's class, and both EntryName and the VALUE key are
 * built on its result. A name set by script goes the other way, through FindSealantByName. The
 * lock holds back Assign but not SetProperty.
 */
#include "item/SealantDef.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

bool IsSealantPart(const AncillaryPart* part)
{
    return part && (part->classCode == SealantDef::SealantClass ||
                    part->classCode == SealantDef::AnyClass);
}

// First sealant ancillary of the name, case ignored.
int32_t FindSealantByName(const VokText& name, void*)
{
    // The scan returns the 1-based number that GetAncillary takes. The 0 for a missing database or
    // name makes SetEntryNumber fail and leave the old sealant in place.
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    if (!parts)
        return 0;
    const int32_t count = parts->CountEntries(true);
    for (int32_t n = 1; n <= count; ++n) {
        AncillaryPart* part = parts->GetAncillary(n, true);
        if (IsSealantPart(part) && VokText::EqualsNoCase(name.CStr(), part->name))
            return n;
    }
    return 0;
}

} // namespace

SealantDef::SealantDef() : sealant(0), lengthFixed(0), locked(0), length(0)
{
}

Storable* SealantDef::Create()
{
    return new (std::nothrow) SealantDef();
}

SealantDef* SealantDef::Clone() const
{
    SealantDef* copy = new (std::nothrow) SealantDef();
    if (!copy)
        return nullptr;
    copy->sealant = sealant;
    copy->lengthFixed = lengthFixed;
    copy->locked = locked;
    copy->length = length;
    return copy;
}

void SealantDef::Serialise(StoreArchive& archive)
{
    // Reading and writing share this sequence, so it fixes the stored layout, which differs from
    // the member order.
    archive.Transfer(sealant);
    archive.Transfer(locked);
    archive.TransferDouble(length);
    archive.Transfer(lengthFixed);
    archive.EndObject();
}

AncillaryPart* SealantDef::GetSealant() const
{
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    if (!parts || sealant <= 0)
        return nullptr;
    AncillaryPart* part = parts->GetAncillary(sealant, true);
    // A number that leads to an ancillary of another class counts as no sealant, but the stored
    // number is kept.
    return IsSealantPart(part) ? part : nullptr;
}

VokText SealantDef::EntryName() const
{
    AncillaryPart* part = GetSealant();
    return part ? part->name : VokText();
}

void SealantDef::Assign(int32_t number)
{
    if (!locked)
        sealant = number;
}

ScriptValue SealantDef::GetProperty(const char16_t* key, const char16_t* index)
{
    ScriptValue value;
    if (RecordKeys::Is(key, u"VALUE")) {
        AncillaryPart* part = GetSealant();
        // Without a sealant the none text is returned, which SetProperty accepts back as 0.
        value.Set(part ? part->name : VokText(UiText(38)), ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"LOCKED")) {
        value.SetBool(locked != 0);
    }
    return value;
}

bool SealantDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (RecordKeys::Is(key, u"VALUE"))
        return RecordKeys::SetEntryNumber(value, sealant, &FindSealantByName, nullptr);
    if (RecordKeys::Is(key, u"LOCKED")) {
        // The fraction is cut before the test, so 0.5 unlocks while 1 and -1 lock.
        locked = std::trunc(value.GetNumber()) != 0 ? 1 : 0;
        return true;
    }
    return false;
}
