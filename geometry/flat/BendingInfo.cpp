/*
 * Keeps an ordered list of bend entries, turns it into one line of text, mirrors it and stores it.
 * The list owns its entries, and a slot may be null: cloning, comparing and mirroring allow for
 * such slots, and the description passes over them. Two settings belong to the list as a whole,
 * one steering which entries are described and the other whether mirroring also reverses the
 * order.
 */
#include "geometry/flat/BendingInfo.h"

#include <cmath>
#include <new>

#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// A length in the unit system in use.
VokText LengthText(double value)
{
    VokText text;
    text.SetFeetInches(value, 0, 4, false, VokDatabase::Get()->setup.IsImperial(), true);
    return text;
}

VokText PlainNumber(double value)
{
    VokText text;
    text.SetReal(value, 0, 4);
    return text;
}

// Callers print the absolute value after this, so the word alone carries the sign; 0 gets none.
void AppendSign(VokText& line, double value)
{
    if (value < 0) {
        line.AppendChar(u' ');
        line.AppendStr(TextHolder::GetText(BendingInfo::TextNegative));
    } else if (value > 0) {
        line.AppendChar(u' ');
        line.AppendStr(TextHolder::GetText(BendingInfo::TextPositive));
    }
}

} // namespace

BendingInfo::BendingInfo() : bends(true), describeAll(0), reverseWhenMirrored(0)
{
}

BendingInfo::~BendingInfo()
{
    bends.DeleteAll();
}

uint32_t BendingInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* BendingInfo::Create()
{
    return new (std::nothrow) BendingInfo();
}

void BendingInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check lets this be called repeatedly without registering a class twice.
    if (!registry->HasClass(BendInfo::ClassIdValue))
        RegisterStorableClass(registry, &BendInfo::Create, BendInfo::ClassIdValue, u"BendInfo");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &BendingInfo::Create, ClassIdValue, u"BendingInfo");
}

void BendingInfo::AddBend(double length, double angle, int count, int all, double position)
{
    // There is one value for the whole list, so the latest call decides, also for entries added
    // before.
    describeAll = all;
    if (BendInfo* entry = new (std::nothrow) BendInfo(BendInfo::KindBend, length, angle, count,
                                                      position))
        bends.InsertAt(entry, -1);
}

void BendingInfo::AddSecondKind(double length, double angle, int count)
{
    if (BendInfo* entry = new (std::nothrow) BendInfo(BendInfo::KindSecond, length, angle, count, 0))
        bends.InsertAt(entry, -1);
}

BendingInfo* BendingInfo::Clone() const
{
    BendingInfo* copy = new (std::nothrow) BendingInfo();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < bends.Count(); ++i) {
        const BendInfo* entry = bends.Items()[i];
        // A null slot, or an entry whose copy failed, becomes a null slot, so the indexes still
        // match the source.
        copy->bends.InsertAt(entry ? entry->Clone() : nullptr, -1);
    }
    copy->describeAll = describeAll;
    copy->reverseWhenMirrored = reverseWhenMirrored;
    return copy;
}

void BendingInfo::Mirror()
{
    int32_t n = bends.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (BendInfo* entry = bends.Items()[i])
            entry->Negate();
    }
    // Null slots are not negated but do change places: A, null, B, B2 becomes B2, B, null, A.
    if (reverseWhenMirrored) {
        for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
            BendInfo* t = bends.Items()[i];
            bends.Items()[i] = bends.Items()[j];
            bends.Items()[j] = t;
        }
    }
}

bool BendingInfo::Equals(const BendingInfo& other) const
{
    if (bends.Count() != other.bends.Count() || describeAll != other.describeAll ||
        reverseWhenMirrored != other.reverseWhenMirrored)
        return false;
    for (int32_t i = 0; i < bends.Count(); ++i) {
        const BendInfo* a = bends.Items()[i];
        const BendInfo* b = other.bends.Items()[i];
        if (!a || !b) {
            // Two null slots match; a null slot against an entry does not.
            if (a != b)
                return false;
        } else if (!a->Equals(*b)) {
            return false;
        }
    }
    return true;
}

VokText BendingInfo::Describe() const
{
    VokText line;
    // Starts at a value neither kind has, so the first described entry gets its kind text; later
    // ones get it only when the kind changes.
    int32_t previousKind = 0;
    const int32_t setting = VokDatabase::Get()->bendDescription;
    for (int32_t i = 0; i < bends.Count(); ++i) {
        const BendInfo* entry = bends.Items()[i];
        if (!entry)
            continue;
        if (entry->angle == 0 && entry->length == 0 && !describeAll)
            continue;
        if (entry->kind != previousKind)
            line.AppendStr(TextHolder::GetText(entry->kind == BendInfo::KindSecond ? TextSecondKind
                                                                                   : TextBend));
        if (entry->count > 0)
            line.AppendFormat(u" C%i", int(entry->count));
        bool lengthForm;
        // A bend with angle 90 and length 20 is described by its length when the setting is 0 and
        // by its angle otherwise. If only one of the two is nonzero, that one is used. If both are
        // 0, which needs describeAll, a bend under setting 0 shows its length and any other case
        // the angle.
        if (entry->kind == BendInfo::KindSecond || setting != 0 ||
            !(entry->angle == 0 || entry->length != 0))
            lengthForm = entry->angle == 0 && entry->length != 0;
        else
            lengthForm = true;
        if (lengthForm) {
            AppendSign(line, entry->length);
            VokText amount = LengthText(std::fabs(entry->length));
            line.AppendFormat(u" %s", amount.CStr());
        } else {
            AppendSign(line, entry->angle);
            VokText amount = PlainNumber(std::fabs(entry->angle));
            line.AppendFormat(u" %s\u00B0", amount.CStr());
        }
        if (entry->kind == BendInfo::KindBend && entry->position > 0) {
            VokText at = LengthText(std::fabs(entry->position));
            line.AppendFormat(u" @%s", at.CStr());
        }
        previousKind = entry->kind;
    }
    return line;
}

void BendingInfo::Serialise(StoreArchive& archive)
{
    int32_t n = bends.Count();
    archive.TransferInt32(n);
    if (archive.IsReading()) {
        bends.DeleteAll();
        if (n != 0 && archive.CountFits(n, 12)) {
            for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
                Storable* made = archive.ReadNewObjectSkipping();
                // An object of another class is dropped but its slot is kept as null, so the cast
                // below holds and later entries keep their places.
                if (made && made->ClassId() != BendInfo::ClassIdValue) {
                    delete made;
                    made = nullptr;
                }
                bends.InsertAt(static_cast<BendInfo*>(made), -1);
            }
        }
        // Null slots at the end are trimmed, those between entries stay: entry, null, entry, null
        // is left with three slots.
        while (bends.Count() > 0 && !bends.Last())
            bends.RemoveAt(-1, false);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            if (BendInfo* entry = bends.Items()[i]) {
                archive.WriteObject(entry);
            } else {
                // The count already written includes the null slots, so each must still write an
                // object; this placeholder comes back as a null slot.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    }
    archive.TransferInt32(describeAll);
    archive.TransferInt32(reverseWhenMirrored);
    archive.EndObject();
}
