// Shared helpers of the pattern model tests: stream round trips of the
// model's classes and records forged field by field.
#ifndef VOK_PATTERNS_TESTS_PATTERNMODELTESTSUPPORT_H
#define VOK_PATTERNS_TESTS_PATTERNMODELTESTSUPPORT_H

#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "patterns/model/PatternFactory.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

namespace modeltest {

inline bool WriteTo(Storable& object, ByteBuffer& bytes)
{
    RegisterPatternModelClasses();
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    return out.WriteObjectToBuffer(&object, bytes);
}

// Reads the object back; errors receives every error bit of the stream.
template <class T>
std::unique_ptr<T> ReadFrom(const ByteBuffer& bytes, uint32_t* errors = nullptr)
{
    RegisterPatternModelClasses();
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    if (errors)
        *errors = in.ErrorBits();
    T* typed = dynamic_cast<T*>(made);
    if (made && !typed)
        delete made;
    return std::unique_ptr<T>(typed);
}

template <class T>
std::unique_ptr<T> RoundTrip(Storable& object, uint32_t* errors = nullptr)
{
    ByteBuffer bytes;
    EXPECT_TRUE(WriteTo(object, bytes));
    return ReadFrom<T>(bytes, errors);
}

// A record written under a class id with a layout of the test's choosing.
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

} // namespace modeltest

#endif
