// Shared helpers of the pattern model tests: stream round trips of the
// model's classes and records forged field by field.
#ifndef VOK_PATTERNS_TESTS_PATTERNMODELTESTSUPPORT_H
#define VOK_PATTERNS_TESTS_PATTERNMODELTESTSUPPORT_H

#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "patterns/model/PatternFactory.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"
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
    return storetest::ReadTyped<T>(bytes, errors);
}

template <class T>
std::unique_ptr<T> RoundTrip(Storable& object, uint32_t* errors = nullptr)
{
    ByteBuffer bytes;
    EXPECT_TRUE(WriteTo(object, bytes));
    return ReadFrom<T>(bytes, errors);
}

using storetest::Forged;

} // namespace modeltest

#endif
