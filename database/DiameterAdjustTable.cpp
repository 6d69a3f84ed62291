/*
 * Keeps, copies and stores a list of objects whose classes it need not know. Copying goes set by
 * set through CopySet, while Serialise writes a count ahead of the objects and reads them back in
 * that order. Places in the list may be null.
 */
#include "database/DiameterAdjustTable.h"

#include "core/ByteBuffer.h"
#include "persist/KeptRecord.h"
#include "persist/StoreArchive.h"

namespace {

// Kept bytes are copied; objects of known classes go through a memory stream.
Storable* CopySet(const Storable* set)
{
    if (!set)
        return nullptr;
    if (const KeptRecord* kept = dynamic_cast<const KeptRecord*>(set))
        return kept->Clone();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 0, 0xFFFFFFFFu, nullptr, 0);
    if (!writer.WriteObjectToBuffer(const_cast<Storable*>(set), block))
        return nullptr;
    StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* copy = reader.ReadObjectFromBuffer(block);
    // An object read with errors may be incomplete, so it is dropped; CopyFrom then gets null and
    // keeps an empty place there.
    if (copy && reader.ErrorBits()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace

DiameterAdjustTable::DiameterAdjustTable() = default;

DiameterAdjustTable::~DiameterAdjustTable() = default;

uint32_t DiameterAdjustTable::ClassId() const
{
    return ClassIdValue;
}

Storable* DiameterAdjustTable::Create()
{
    return new DiameterAdjustTable();
}

void DiameterAdjustTable::CopyFrom(const DiameterAdjustTable& other)
{
    // Emptying this table first would also empty the source if both were the same.
    if (&other == this)
        return;
    sets.DeleteAll();
    for (int32_t i = 0; i < other.sets.Count(); ++i)
        sets.InsertAt(CopySet(other.sets.Items()[i]), -1);
}

void DiameterAdjustTable::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        // An empty place has no object form: only the sets are written.
        int32_t n = 0;
        // Three places with one empty store a count of 2.
        for (int32_t i = 0; i < sets.Count(); ++i)
            n += sets.Items()[i] ? 1 : 0;
        archive.Transfer(n);
        for (int32_t i = 0; i < sets.Count(); ++i)
            archive.WriteObject(sets.Items()[i]);
    } else {
        sets.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        // A bad count becomes 0 so that the loop reads nothing; an error raised earlier is left as
        // it is.
        if (n < 0 || !archive.CountFits(n, 12)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i)
            sets.InsertAt(archive.ReadNewObjectKeeping(), -1);
        // Only trailing empty places go: A, null, B, null becomes A, null, B.
        while (sets.Count() > 0 && !sets.Last())
            sets.RemoveAt(sets.Count() - 1, true);
    }
    archive.EndObject();
}
