/*
 * Implements what the records share: storage, copying, comparison, use counting and label texts.
 * The virtual methods here are neutral defaults that record classes refine, while Match and Equals
 * combine them with the name and the ownership data. Match serves the search for a counterpart in
 * DbHolder, Equals its containment test.
 */
#include "database/DbEntry.h"

#include "persist/StoreArchive.h"

DbEntry::DbEntry() : flags(0), useCount(0)
{
}

DbEntry::DbEntry(const DbEntry& other) : Storable(other), flags(0), useCount(0)
{
    // Copies flags and use count as well, replacing the zeros set above.
    CopyBase(&other);
}

DbEntry::~DbEntry()
{
}

uint32_t DbEntry::ClassId() const
{
    return ClassIdValue;
}

void DbEntry::Serialise(StoreArchive& archive)
{
    // The order of these transfers is the stored layout, so reading and writing have to keep it.
    archive.TransferText(name);
    archive.TransferText(group);
    archive.TransferText(source);
    archive.TransferObject(&locker);
    if (archive.IsReading())
        useCount = 0;
    archive.EndObject();
}

DbEntry* DbEntry::Clone() const
{
    return nullptr;
}

bool DbEntry::RegisterReferences(DatabaseConverter*)
{
    // A false here ends DbHolder::RegisterAllReferences, so a class whose records should let it go
    // on must return true.
    return false;
}

bool DbEntry::Upgrade(VokDatabase*)
{
    return false;
}

bool DbEntry::SameContent(const DbEntry*) const
{
    return true;
}

bool DbEntry::SameDetails(VokDatabase*, const DbEntry*, int32_t) const
{
    return true;
}

int32_t DbEntry::Match(VokDatabase* database, const DbEntry* other, int32_t mode,
                       bool useOwnership) const
{
    if (!other || (flags & FlagPlaceholder) != (other->flags & FlagPlaceholder) ||
        !SameContent(other) || !SameText(name, other->name))
        return 0;
    // A lock on either side hands the decision to the lockers; mode and details then play no part.
    if (useOwnership && locker.AnyLocked(other->locker))
        return locker.CompareForMerge(other->locker);
    if (mode == 1)
        return SameDetails(database, other, 255) ? 1 : 0;
    return 1;
}

bool DbEntry::Equals(VokDatabase* database, const DbEntry* other, int32_t fields) const
{
    if (!other || (flags & FlagPlaceholder) != (other->flags & FlagPlaceholder) ||
        !SameText(name, other->name) || !SameContent(other) ||
        locker.GetOwner() != other->locker.GetOwner())
        return false;
    // If either side is versioned, the versions decide instead of the details: the result is true
    // unless this record is older than the other.
    if (locker.IsVersioned() || other->locker.IsVersioned())
        return !locker.IsOlderThan(other->locker);
    return SameDetails(database, other, fields);
}

void DbEntry::MarkUsed(VokDatabase*, bool mark)
{
    // Without mark nothing is counted here; DbHolder::MarkUses passes false, so being in the
    // section does not make a record used.
    if (mark)
        ++useCount;
}

bool DbEntry::NeedsConversion() const
{
    return true;
}

void DbEntry::CopyBase(const DbEntry* other)
{
    if (!other || other == this)
        return;
    name = other->name;
    group = other->group;
    source = other->source;
    locker.Assign(other->locker);
    flags = other->flags;
    useCount = other->useCount;
}

bool DbEntry::SameText(const VokText& a, const VokText& b)
{
    return a.EqualsExact(b);
}

VokText DbEntry::MarkedName() const
{
    VokText text(name);
    if (IsMarkedMissing())
        text += u'*';
    return text;
}

VokText DbEntry::OwnerLabel() const
{
    return locker.Describe();
}

VokText DbEntry::ComposeLabel(const VokText& entryName, const char16_t* detail,
                              const DbLocker* owner, const char16_t* prefix)
{
    VokText text;
    if (prefix && *prefix) {
        text = prefix;
        text += u": ";
    }
    text += entryName;
    VokText ownerPart;
    // An owner part appears for a version alone, too. Name "Oak" with prefix "Wood", owner text
    // "Ann" and detail "lib" gives "Wood: Oak {Ann - lib}"; without an owner it is "Wood: Oak
    // {lib}".
    if (owner && (owner->HasOwner() || owner->GetVersion() != 0))
        ownerPart = owner->Describe();
    const bool hasDetail = detail && *detail;
    if (!ownerPart.IsEmpty() || hasDetail) {
        text += u" {";
        text += ownerPart;
        if (!ownerPart.IsEmpty() && hasDetail)
            text += u" - ";
        if (hasDetail)
            text += detail;
        text += u'}';
    }
    return text;
}

VokText DbEntry::Label(int32_t parts) const
{
    return ComposeLabel(MarkedName(), (parts & LabelSource) ? source.CStr() : nullptr,
                        (parts & LabelOwner) ? &locker : nullptr,
                        (parts & LabelGroup) ? group.CStr() : nullptr);
}
