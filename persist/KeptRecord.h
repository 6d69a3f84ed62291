// KeptRecord: a stored object of a class this program does not hold, kept
// byte for byte so that saving its owner writes it back unchanged.
#ifndef VOK_PERSIST_KEPTRECORD_H
#define VOK_PERSIST_KEPTRECORD_H

#include <cstdint>

#include "core/ByteBuffer.h"
#include "persist/Storable.h"

class KeptRecord : public Storable
{
public:
    KeptRecord(uint32_t classId, uint32_t formatBits) : m_classId(classId), m_formatBits(formatBits) {}

    uint32_t ClassId() const override { return m_classId; }
    // Writes the kept bytes into an archive of the same text and number
    // format; any other archive gets an empty object of the class.
    void Serialise(StoreArchive& archive) override;
    KeptRecord* Clone() const;

    // The object's sections as read: each a length word and its bytes.
    ByteBuffer body;
    // Offset in the body of the last section's length word.
    uint32_t lastSection = 0;

    uint32_t FormatBits() const { return m_formatBits; }

private:
    uint32_t m_classId;
    uint32_t m_formatBits;
};

class StoreArchive;

// One record of a given class stored in place: writing puts out the kept
// object, or an empty record of the class when none of it is held; reading
// replaces kept with what the stream holds (a KeptRecord for a class this
// build does not hold).
void TransferKeptObject(StoreArchive& archive, uint32_t classId, Storable*& kept);

// A copy of any stored object: kept bytes are copied, objects of registered
// classes go through a memory stream. Null when the copy failed.
Storable* CopyStoredObject(const Storable* object);

#endif
