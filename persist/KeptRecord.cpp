/*
 * Carries stored objects of classes the program lacks through loading and saving.
 * TransferKeptObject reads one into the caller's pointer and later writes it back, or writes an
 * EmptyKeptRecord in its place. CopyStoredObject clones a KeptRecord directly and sends other
 * objects through a memory stream.
 */
#include "persist/KeptRecord.h"

#include <new>

#include "core/ByteBuffer.h"
#include "persist/StoreArchive.h"

void KeptRecord::Serialise(StoreArchive& archive)
{
    // The bytes make sense only in the format they were read in; EndObject still follows in every
    // case.
    if (archive.IsWriting() && archive.FormatBits() == m_formatBits)
        archive.WriteKeptBody(body.Data(), uint32_t(body.Size()), lastSection);
    archive.EndObject();
}

KeptRecord* KeptRecord::Clone() const
{
    KeptRecord* copy = new (std::nothrow) KeptRecord(m_classId, m_formatBits);
    if (!copy)
        return nullptr;
    copy->body.Assign(body);
    // This offset points into body, so the two must be copied together.
    copy->lastSection = lastSection;
    return copy;
}

namespace {

// The stand-in written for a record of which nothing is held.
class EmptyKeptRecord : public Storable
{
public:
    explicit EmptyKeptRecord(uint32_t id) : m_id(id) {}
    uint32_t ClassId() const override { return m_id; }
    void Serialise(StoreArchive& archive) override { archive.EndObject(); }

private:
    uint32_t m_id;
};

} // namespace

void TransferKeptObject(StoreArchive& archive, uint32_t classId, Storable*& kept)
{
    if (archive.IsWriting()) {
        // A held object of another class is not written; the empty record takes its place.
        if (kept && kept->ClassId() == classId) {
            archive.WriteObject(kept);
            return;
        }
        EmptyKeptRecord record(classId);
        archive.TransferObject(&record);
        return;
    }
    delete kept;
    kept = archive.ReadNewObjectKeeping();
}

Storable* CopyStoredObject(const Storable* record)
{
    if (!record)
        return nullptr;
    if (const KeptRecord* kept = dynamic_cast<const KeptRecord*>(record))
        return kept->Clone();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 0, 0xFFFFFFFFu, nullptr, 0);
    if (!writer.WriteObjectToBuffer(const_cast<Storable*>(record), block))
        return nullptr;
    StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* copy = reader.ReadObjectFromBuffer(block);
    // A copy read with errors may be incomplete, so it is deleted.
    if (copy && reader.ErrorBits()) {
        delete copy;
        return nullptr;
    }
    return copy;
}
