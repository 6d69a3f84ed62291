/*
 * Keeps a support record's number, spacing, quantity and sizes in step, and moves them between
 * memory, archive and script. Script access tries the base class first and then the record's own
 * keys; setting a spacing goes through SetSpacing, which recounts the supports. Serialise does the
 * same count for a record that arrives without a quantity, and also converts the older layout.
 * Names come from the database in use at the time of the call, so the record holds only a number.
 */
#include "item/SupportDef.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// int(length / spacing) + 1, kept within an int.
int32_t SupportCountFor(double length, double spacing)
{
    // A length of 3000 at spacing 1200 gives 2.5, cut to 2, so 3 supports; a length of 0 still
    // gives 1. Callers check that spacing is above zero before the division.
    const double n = std::trunc(length / spacing);
    // Written as a negated test so that a NaN lands here too and never reaches the integer cast.
    if (!(n < 2147483646.0))
        return 2147483647;
    if (!(n > -2147483647.0))
        return -2147483646;
    return int32_t(n) + 1;
}

} // namespace

SupportDef::SupportDef()
    : support(0), locked(0), quantity(0), legacyNumber(-1000000), spacing(0), fixingDrop(0),
      shape(0), width(0), depth(0), length(0), innerWidth(0), innerDepth(0)
{
}

Storable* SupportDef::Create()
{
    return new (std::nothrow) SupportDef();
}

SupportDef* SupportDef::Clone() const
{
    // Copying is deleted on the class, so the fields are carried over one by one; a new field has
    // to be added here and in Serialise.
    SupportDef* copy = new (std::nothrow) SupportDef();
    if (!copy)
        return nullptr;
    copy->support = support;
    copy->locked = locked;
    copy->quantity = quantity;
    copy->legacyNumber = legacyNumber;
    copy->spacing = spacing;
    copy->fixingDrop = fixingDrop;
    copy->shape = shape;
    copy->width = width;
    copy->depth = depth;
    copy->length = length;
    copy->innerWidth = innerWidth;
    copy->innerDepth = innerDepth;
    return copy;
}

void SupportDef::Serialise(StoreArchive& archive)
{
    double thickness = 0;
    if (archive.IsWriting()) {
        // The support number goes out twice, first here and again as the last field; any negative
        // legacyNumber, such as the constructor's, means it has to be filled in first.
        if (legacyNumber < 0)
            legacyNumber = support;
    } else {
        // A value below zero after the transfers shows that the stream gave no support number of
        // its own, and the first field is used instead.
        support = -1;
    }
    archive.Transfer(legacyNumber);
    archive.Transfer(locked);
    archive.TransferDouble(spacing);
    archive.TransferDouble(width);
    archive.TransferDouble(depth);
    archive.TransferDouble(length);
    archive.Transfer(shape);
    archive.Transfer(quantity);
    archive.TransferDouble(fixingDrop);
    // Written as 0. A non-zero thickness read back replaces the inner sizes: width 600 with
    // thickness 25 gives 550.
    archive.TransferDouble(thickness);
    archive.TransferDouble(innerWidth);
    archive.TransferDouble(innerDepth);
    archive.Transfer(support);
    if (archive.IsReading()) {
        if (support < 0) {
            support = legacyNumber;
            legacyNumber = LegacyRead;
        }
        if (quantity == 0 && spacing > 0)
            quantity = SupportCountFor(length, spacing);
        if (thickness != 0) {
            innerWidth = width - 2 * thickness;
            innerDepth = depth - 2 * thickness;
        }
    }
    // The LegacyRead mark survives the read that set it; the next write replaces it with the
    // support number and then ends at LegacyIdle.
    if (legacyNumber != LegacyRead)
        legacyNumber = LegacyIdle;
    archive.EndObject();
}

bool SupportDef::SetSupport(int32_t number)
{
    support = number;
    return true;
}

bool SupportDef::SetSpacing(double value)
{
    // The count uses the length as it stands now, so a later change of length does not update it.
    // A spacing of zero or less leaves the quantity at 0.
    spacing = value;
    quantity = 0;
    if (spacing > 0)
        quantity = SupportCountFor(length, spacing);
    return true;
}

DbEntry* SupportDef::GetSupportInfo() const
{
    return VokDatabase::Get()->supports.GetEntry(support, true);
}

VokText SupportDef::EntryName() const
{
    if (DbEntry* entry = GetSupportInfo())
        return entry->name;
    VokText text(UiText(38));
    // The star tells a number without an entry from 0, which means no support; the VALUE key gives
    // the same placeholder without it.
    if (support != 0)
        text += u'*';
    return text;
}

ScriptValue SupportDef::GetProperty(const char16_t* key, const char16_t* index)
{
    ScriptValue value = Storable::GetProperty(key, index);
    if (value.IsSet())
        return value;
    if (RecordKeys::Is(key, u"VALUE")) {
        DbEntry* entry = GetSupportInfo();
        value.Set(entry ? entry->name : VokText(UiText(38)), ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"FIXINGDROP")) {
        value.SetNumber(fixingDrop);
    } else if (RecordKeys::Is(key, u"SPACING")) {
        value.SetNumber(spacing);
    } else if (RecordKeys::Is(key, u"QTY")) {
        value.SetNumber(quantity);
    } else if (RecordKeys::Is(key, u"LOCKED")) {
        value.SetBool(locked != 0);
    }
    return value;
}

bool SupportDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (Storable::SetProperty(value, key, index))
        return true;
    if (RecordKeys::Is(key, u"VALUE"))
        return RecordKeys::SetEntryNumber(value, support, &VokDatabase::Get()->supports);
    if (RecordKeys::Is(key, u"SPACING"))
        return SetSpacing(value.GetNumber());
    if (RecordKeys::Is(key, u"FIXINGDROP")) {
        fixingDrop = value.GetNumber();
        return std::trunc(fixingDrop) != 0;
    }
    if (RecordKeys::Is(key, u"QTY")) {
        // The fraction is dropped and the range limited before the cast, so 7.9 becomes 7. A later
        // SPACING overwrites this quantity.
        const double whole = std::trunc(value.GetNumber());
        quantity = whole > 2147483647.0 ? 2147483647 : whole < -2147483647.0 ? -2147483647 : int32_t(whole);
        return true;
    }
    if (RecordKeys::Is(key, u"LOCKED")) {
        locked = value.IsTrue() ? 1 : 0;
        return true;
    }
    return false;
}
