#include "persist/KeptRecord.h"

#include <new>

#include "persist/StoreArchive.h"

void KeptRecord::Serialise(StoreArchive& archive)
{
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
    copy->lastSection = lastSection;
    return copy;
}
