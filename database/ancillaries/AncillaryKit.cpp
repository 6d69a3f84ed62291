/*
 * Streams, copies, compares and orders the content of a kit: size breaks, each with entries that
 * refer to other parts by number. Serialise runs one sequence of fields for both directions,
 * except that a break's list splits into ReadEntryList and WriteEntryList, because gaps need
 * different handling each way. Clone copies deep. SameAs compares the parts behind the entries
 * rather than their numbers, since a number has meaning only within one database.
 */
#include "database/ancillaries/AncillaryKit.h"

#include <cmath>
#include <new>

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryLookup.h"
#include "database/ancillaries/AncillaryPart.h"
#include "persist/StoreArchive.h"

namespace {

// A stored count above this is taken as damage, before any entry is made.
constexpr int32_t MaxStoredEntries = 1000000;

} // namespace

// ---- AncillaryEntry ------------------------------------------------------

AncillaryEntry::AncillaryEntry(int32_t entryClass_) : entryClass(entryClass_)
{
}

// The class 0 is only a start value; Serialise overwrites it when the entry is read.
Storable* AncillaryEntry::Create()
{
    return new (std::nothrow) AncillaryEntry(0);
}

void AncillaryEntry::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored layout, for reading and writing alike, so a field
    // moved here makes existing files unreadable.
    archive.Transfer(entryClass);
    archive.Transfer(ancillaryIndex);
    archive.Transfer(quantity);
    archive.TransferDouble(length);
    int32_t unit = lengthUnit.Get();
    archive.Transfer(unit);
    if (archive.IsReading())
        lengthUnit.Set(unit);
    archive.TransferDouble(sizeOverride.Width());
    archive.TransferDouble(sizeOverride.Height());
    archive.EndObject();
}

AncillaryEntry* AncillaryEntry::Clone() const
{
    AncillaryEntry* copy = new (std::nothrow) AncillaryEntry(entryClass);
    if (!copy)
        return nullptr;
    copy->ancillaryIndex = ancillaryIndex;
    copy->quantity = quantity;
    copy->length = length;
    copy->lengthUnit = lengthUnit;
    copy->sizeOverride = sizeOverride;
    // Set explicitly, so that the copy ends up with the original's tolerance whatever the
    // assignment above carries over.
    copy->sizeOverride.SetTolerance(sizeOverride.Tolerance());
    return copy;
}

// ---- AncillaryKitBreak ---------------------------------------------------

AncillaryKitBreak::~AncillaryKitBreak()
{
}

Storable* AncillaryKitBreak::Create()
{
    return new (std::nothrow) AncillaryKitBreak();
}

static bool ReadEntryList(StoreArchive& archive, DynPtrArray<AncillaryEntry>& entries)
{
    entries.DeleteAll();
    int32_t count = 0;
    archive.Transfer(count);
    // A refused count raises ErrorDamaged only when the archive holds no error yet, so the first
    // cause is kept.
    if (count < 0 || count > MaxStoredEntries || !archive.CountFits(count, 4)) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return false;
    }
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        AncillaryEntry* entry = dynamic_cast<AncillaryEntry*>(made);
        if (!entry)
            delete made;
        // An object of another class is deleted and leaves a null in its place, so the entries
        // after it keep their positions.
        entries.InsertAt(entry, -1);
    }
    // Only nulls at the end go: entry, null, entry, null comes out as three slots.
    while (entries.Count() > 0 && !entries.Last())
        entries.RemoveAt(-1, false);
    return true;
}

static void WriteEntryList(StoreArchive& archive, DynPtrArray<AncillaryEntry>& entries)
{
    // Gaps are not written: the stream has no marker for them.
    int32_t count = 0;
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.At(i))
            ++count;
    // The reader takes as many objects as this count says, so gaps must not be included in it.
    archive.Transfer(count);
    for (int32_t i = 0; i < entries.Count(); ++i)
        archive.WriteObject(entries.At(i));
}

void AncillaryKitBreak::Serialise(StoreArchive& archive)
{
    archive.TransferSize2D(breakSize);
    archive.NextSection();
    if (archive.IsReading())
        ReadEntryList(archive, entries);
    else
        WriteEntryList(archive, entries);
    archive.EndObject();
}

AncillaryKitBreak* AncillaryKitBreak::Clone() const
{
    AncillaryKitBreak* copy = new (std::nothrow) AncillaryKitBreak();
    if (!copy)
        return nullptr;
    copy->breakSize = breakSize;
    copy->breakSize.SetTolerance(breakSize.Tolerance());
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryEntry* entry = entries.Items()[i];
        // Gaps are copied as nulls, which keeps the positions equal in both lists.
        copy->entries.InsertAt(entry ? entry->Clone() : nullptr, -1);
    }
    return copy;
}

bool AncillaryKitBreak::SameAs(VokDatabase* otherDb, const AncillaryKitBreak& other,
                               int32_t flags) const
{
    VokDatabase* own = VokDatabase::Get();
    const double t = AncillaryLengthTolerance();
    if (std::fabs(breakSize.Width() - other.breakSize.Width()) > t ||
        std::fabs(breakSize.Height() - other.breakSize.Height()) > t)
        return false;

    // The referenced parts of both sides, missing ones left out.
    DynPtrArray<AncillaryPart> mine, theirs;
    // An entry whose part is not found is left out on either side, so it does not make two breaks
    // differ.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryEntry* entry = entries.Items()[i];
        AncillaryPart* part = entry ? FindAncillary(own, entry->ancillaryIndex) : nullptr;
        if (part)
            mine.InsertAt(part, -1);
    }
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const AncillaryEntry* entry = other.entries.Items()[i];
        AncillaryPart* part = entry ? FindAncillary(otherDb, entry->ancillaryIndex) : nullptr;
        if (part)
            theirs.InsertAt(part, -1);
    }
    if (mine.Count() != theirs.Count())
        return false;
    // Marks the parts already paired, so that duplicates must agree in number. With A, A, B here
    // and A, B, B there, the second B finds no unmarked partner and the breaks differ.
    DynArray<uint8_t> used;
    used.AppendCopies(mine.Count(), 0);
    for (int32_t j = 0; j < theirs.Count(); ++j) {
        bool found = false;
        for (int32_t i = 0; i < mine.Count() && !found; ++i) {
            if (!used.At(i) && mine.At(i)->SameAs(otherDb, *theirs.At(j), flags)) {
                used.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

bool AncillaryKitBreak::SortBefore(const AncillaryKitBreak& a, const AncillaryKitBreak& b)
{
    // Widths closer than the tolerance count as equal and the heights decide. With 0.001, 100 x
    // 200 goes before 100.0005 x 300, as 300 is not below 200.001. Two equal breaks give false
    // both ways, as a sort condition must.
    const double t = AncillaryLengthTolerance();
    if (std::fabs(a.breakSize.Width() - b.breakSize.Width()) < t)
        return !(b.breakSize.Height() < a.breakSize.Height() + t);
    return !(b.breakSize.Width() < a.breakSize.Width() + t);
}
