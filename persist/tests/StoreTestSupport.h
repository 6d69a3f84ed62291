// Shared helpers of the stream tests of every library: one object read back
// typed from a buffer, and records forged field by field under a class id.
#ifndef VOK_PERSIST_TESTS_STORETESTSUPPORT_H
#define VOK_PERSIST_TESTS_STORETESTSUPPORT_H

#include <cstdint>
#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "persist/Storable.h"
#include "persist/StoreArchive.h"

namespace storetest {

// Reads one object at version 0; errors receives every error bit of the
// stream. Null when nothing was read or the object is no T.
template <class T>
std::unique_ptr<T> ReadTyped(const ByteBuffer& bytes, uint32_t* errors = nullptr)
{
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    if (errors)
        *errors = in.ErrorBits();
    T* typed = dynamic_cast<T*>(made);
    if (made && !typed)
        delete made;
    return std::unique_ptr<T>(typed);
}

// An object written under a class id with a layout of the test's choosing.
class Forged : public Storable
{
public:
    Forged(uint32_t id, std::function<void(StoreArchive&)> body) : m_id(id), m_body(body) {}
    uint32_t ClassId() const override { return m_id; }
    void Serialise(StoreArchive& archive) override
    {
        m_body(archive);
        archive.EndObject();
    }

private:
    uint32_t m_id;
    std::function<void(StoreArchive&)> m_body;
};

} // namespace storetest

#endif
