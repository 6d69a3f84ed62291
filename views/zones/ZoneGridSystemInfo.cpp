/*
 * Keeps the component mappings of a grid system together with the painted placements, linked
 * object ids, tile gap and trim style. Placements refer to mappings by id, so ids are the shared
 * key: merging keeps the ids already in use here, and new mappings take the lowest free one. After
 * mappings are removed, DropUnmappedPlacements clears the placements whose id no longer resolves.
 * Copying, merging and archiving each carry a different share of this state.
 */
#include "views/zones/ZoneGridSystemInfo.h"

#include <new>

#include "core/UiText.h"
#include "persist/StoreArchive.h"
#include "views/zones/ZoneStreamVersion.h"

ZoneGridSystemInfo::ZoneGridSystemInfo()
{
    // The style names are not archived; they come from here for new, cloned and loaded objects
    // alike.
    trimStyleNames.InsertAt(VokText(UiText(7082)), -1);
    trimStyleNames.InsertAt(VokText(UiText(237)), -1);
}

ZoneGridSystemInfo::~ZoneGridSystemInfo()
{
    trimStyleNames.RemoveAll();
    mappings.RemoveAll();
    placements.RemoveAll();
    linkedObjectIds.RemoveAll();
}

uint32_t ZoneGridSystemInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ZoneGridSystemInfo::Create()
{
    return new (std::nothrow) ZoneGridSystemInfo();
}

// Mode 0 copies everything, mode 1 leaves out the linked object ids, and any other mode leaves out
// the placements too. The caller owns the copy, which is null when allocation fails.
ZoneGridSystemInfo* ZoneGridSystemInfo::Clone(int32_t mode) const
{
    ZoneGridSystemInfo* copy = new (std::nothrow) ZoneGridSystemInfo();
    if (!copy)
        return nullptr;
    if (mode == 0)
        copy->linkedObjectIds = linkedObjectIds;
    if (mode == 0 || mode == 1)
        copy->placements = placements;
    copy->mappings = mappings;
    copy->tileGap = tileGap;
    copy->trimStyle = trimStyle;
    return copy;
}

void ZoneGridSystemInfo::Assign(const ZoneGridSystemInfo& other)
{
    if (this == &other)
        return;
    linkedObjectIds = other.linkedObjectIds;
    placements = other.placements;
    mappings = other.mappings;
    tileGap = other.tileGap;
    trimStyle = other.trimStyle;
    trimStyleNames = other.trimStyleNames;
}

// Returns 1 when the mapping was put into the list and 0 when an entry with its id was there and
// stayed. A replaced entry moves to the end of the list.
int32_t ZoneGridSystemInfo::AddOrReplaceMapping(const ComponentMapping& mapping, int32_t replace)
{
    for (int32_t i = 0; i < mappings.Count(); ++i) {
        ComponentMapping& found = mappings.At(i);
        if (found.id != mapping.id)
            continue;
        if (replace) {
            mappings.RemoveAt(i);
            mappings.InsertAt(mapping, -1);
            return 1;
        }
        // The entry keeps its other fields, which may hold the user's choices. Name and role are
        // refreshed only from a standard mapping, the role names from any.
        if (mapping.standard) {
            found.name = mapping.name;
            found.role = mapping.role;
        }
        found.roleNames = mapping.roleNames;
        return 0;
    }
    mappings.InsertAt(mapping, -1);
    return 1;
}

int32_t ZoneGridSystemInfo::RemoveMapping(int32_t id)
{
    for (int32_t i = 0; i < mappings.Count(); ++i)
        if (mappings.At(i).id == id) {
            mappings.RemoveAt(i);
            return 1;
        }
    return 0;
}

// The pointer leads into the list itself, so writes through it change the stored mapping, and it
// should not be held across inserts or removals.
ComponentMapping* ZoneGridSystemInfo::FindMapping(int32_t id)
{
    for (int32_t i = 0; i < mappings.Count(); ++i)
        if (mappings.At(i).id == id)
            return &mappings.At(i);
    return nullptr;
}

int32_t ZoneGridSystemInfo::HighestMappingId() const
{
    DynArray<ComponentMapping>& list = const_cast<DynArray<ComponentMapping>&>(mappings);
    // An empty list gives -1, from which NextFreeMappingId arrives at 0.
    int32_t highest = -1;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i).id > highest)
            highest = list.At(i).id;
    return highest;
}

// Takes the lowest gap: ids 0, 1, 2 and 4 give 3, while 0 to 4 without a gap give 5.
int32_t ZoneGridSystemInfo::NextFreeMappingId() const
{
    DynArray<ComponentMapping>& list = const_cast<DynArray<ComponentMapping>&>(mappings);
    const int32_t highest = HighestMappingId();
    // Ids past the list's length leave a gap below them anyway, so the
    // search never needs a table longer than the list.
    for (int32_t candidate = 0; candidate <= highest; ++candidate) {
        bool used = false;
        for (int32_t i = 0; i < list.Count() && !used; ++i)
            used = list.At(i).id == candidate;
        if (!used)
            return candidate;
    }
    return highest + 1;
}

void ZoneGridSystemInfo::DropUnmappedPlacements()
{
    // The index advances only past entries that stay, since a removal moves the next one into the
    // same place.
    for (int32_t i = 0; i < placements.Count();) {
        if (FindMapping(placements.At(i).componentId))
            ++i;
        else
            placements.RemoveAt(i);
    }
}

// Mappings match by role, exact name and standard flag, not by id, because the two systems number
// theirs independently. Unmatched standard mappings are not taken over; the other's tile gap and
// trim style always are.
void ZoneGridSystemInfo::MergeFrom(ZoneGridSystemInfo& other)
{
    for (int32_t k = 0; k < other.mappings.Count(); ++k) {
        ComponentMapping& theirs = other.mappings.At(k);
        ComponentMapping* match = nullptr;
        for (int32_t i = 0; i < mappings.Count() && !match; ++i) {
            ComponentMapping& mine = mappings.At(i);
            if (mine.role == theirs.role && mine.name.EqualsExact(theirs.name) &&
                mine.standard == theirs.standard)
                match = &mine;
        }
        if (match) {
            // The local id survives the overwrite because placements here refer to it.
            const int32_t keptId = match->id;
            *match = theirs;
            match->id = keptId;
        } else if (!theirs.standard) {
            // The id is written into the other system's entry as well, so that object is changed
            // by the merge. Each insert comes before the next search, which keeps several added
            // mappings from getting the same id.
            theirs.id = NextFreeMappingId();
            mappings.InsertAt(theirs, -1);
        }
    }
    tileGap = other.tileGap;
    trimStyle = other.trimStyle;
}

// Writes three lists, each led by its count, then the gap and the trim style. Reading and writing
// share this sequence, so a change to the order changes the stored format.
void ZoneGridSystemInfo::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    const bool reading = archive.IsReading();
    // Zones before version 4 kept a text here.
    if (reading && ZoneStreamVersion() < 4) {
        VokText dropped;
        archive.TransferText(dropped);
    }

    // When reading, the list is emptied first, so loading into a used object replaces its entries
    // instead of adding to them.
    if (reading)
        linkedObjectIds.RemoveAll();
    int32_t count = linkedObjectIds.Count();
    archive.TransferInt32(count);
    if (reading) {
        // A count that does not fit the archive ends the read before any entry is made from it.
        if (!archive.CountFits(count, 8))
            return;
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            uint64_t id = 0;
            archive.Transfer(id);
            linkedObjectIds.InsertAt(id, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.Transfer(linkedObjectIds.At(i));
    }

    if (reading)
        placements.RemoveAll();
    count = placements.Count();
    archive.TransferInt32(count);
    if (reading) {
        if (!archive.CountFits(count, 8))
            return;
        // An archive error stops the loop, so a damaged stream does not go on adding entries up to
        // the stated count.
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            ComponentPlacement placement;
            archive.TransferObject(&placement);
            placements.InsertAt(placement, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(&placements.At(i));
    }

    if (reading)
        mappings.RemoveAll();
    count = mappings.Count();
    archive.TransferInt32(count);
    if (reading) {
        if (!archive.CountFits(count, 8))
            return;
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            // Starts with blank values, which the archive then fills in before the mapping is
            // copied into the list.
            ComponentMapping mapping(0, 0, nullptr, 0, 0, nullptr, nullptr);
            archive.TransferObject(&mapping);
            mappings.InsertAt(mapping, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(&mappings.At(i));
    }

    archive.TransferDouble(tileGap);
    archive.TransferInt32(trimStyle);
    archive.EndObject();
}
