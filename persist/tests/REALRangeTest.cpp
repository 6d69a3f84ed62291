/*
 * Pins down how a REALRange behaves when its minimum, maximum and default are set, partly set or
 * unset. The tests build their own ranges and go from reads and clamping through penalties and
 * copies to storage. Only the storage test leans on shared state: the class registry, which must
 * know the class before an archive can rebuild an object from its id.
 */
#include "testing/VokTest.h"
#include "persist/REALRange.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "core/ByteBuffer.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

const double U = REALRange::Unset;

} // namespace

TEST(REALRangeTest, UnsetRange)
{
    std::unique_ptr<Storable> made(REALRange::Create());
    REALRange& r = static_cast<REALRange&>(*made);
    EXPECT_EQ(12110501u, r.ClassId());
    EXPECT_FALSE(r.IsSet());
    EXPECT_EQ(5, r.Clamp(5));
    EXPECT_EQ(0, r.Clamp(U));
    // A missing limit counts as 0 or 100000, hence this span. With only the maximum 200 set, as
    // further down, it is 200 - 0 = 200.
    EXPECT_EQ(100000, r.Span());
    EXPECT_FALSE(r.Allows(5));
    double mn, mx, def;
    EXPECT_FALSE(r.Get(mn, mx, def));
    EXPECT_EQ(U, mn);
    EXPECT_EQ(U, mx);
    EXPECT_EQ(U, def);
}

TEST(REALRangeTest, SetRange)
{
    REALRange r;
    r.Set(100, 200, 150);
    EXPECT_TRUE(r.IsSet());
    double mn, mx, def;
    EXPECT_TRUE(r.Get(mn, mx, def));
    EXPECT_EQ(100, mn);
    EXPECT_EQ(200, mx);
    EXPECT_EQ(150, def);
    EXPECT_EQ(200, r.Clamp(250));
    EXPECT_EQ(100, r.Clamp(-5));
    EXPECT_EQ(150, r.Clamp(U)); // an unset value stands for the default
    EXPECT_TRUE(r.Allows(150));
    // Allows has some slack: 0.0005 above the maximum passes, 0.1 below the minimum does not.
    EXPECT_TRUE(r.Allows(200.0005));
    EXPECT_FALSE(r.Allows(99.9));
    EXPECT_TRUE(r.Contains(100));
    EXPECT_FALSE(r.Contains(200.01));
    EXPECT_EQ(100, r.Span());
    EXPECT_FALSE(r.IsSingleValue());

    // The constructor takes the maximum first.
    REALRange fixed(300, 300, 300);
    EXPECT_EQ(300, fixed.GetMin());
    EXPECT_TRUE(fixed.IsSingleValue());
    REALRange ordered(2, 1, 1.5);
    EXPECT_EQ(1, ordered.GetMin());
    EXPECT_EQ(2, ordered.GetMax());

    // One field set is enough to be set; all three are needed for Get.
    REALRange partial;
    partial.SetMax(200);
    EXPECT_TRUE(partial.IsSet());
    EXPECT_FALSE(partial.Get(mn, mx, def));
    EXPECT_EQ(200, partial.Clamp(1e9));
    EXPECT_EQ(0, partial.Clamp(-3));
    EXPECT_EQ(200, partial.Span());
    partial.SetUnset();
    EXPECT_FALSE(partial.IsSet());
}

TEST(REALRangeTest, Penalty)
{
    struct Case
    {
        double min, max, def;
        double x;
        bool useDefault;
        double expected;
    };
    // Outside the range the penalty is 1 + 3 * distance / span: 250 gives 1 + 3 * 50 / 100 = 2.5.
    // With useDefault the distance runs from the default even inside the range, so 120 gives 1 + 3
    // * 30 / 100 = 1.9.
    const Case cases[] = {
        {100, 200, 150, 250, false, 2.5},
        {100, 200, 150, 120, true, 1.9},
        {100, 200, 150, 120, false, 1.0},  // inside the range
        {U, 200, U, -50, false, 1.75},     // against the fallback minimum
        {U, U, U, 50, true, 1.0},          // no default to aim at
        {100, 100, 100, 101, false, 1 + 3 * 1 / 1e-5}, // the span is at least 1e-5
    };
    for (const Case& c : cases) {
        REALRange r;
        r.Set(c.min, c.max, c.def);
        EXPECT_NEAR(c.expected, r.Penalty(c.x, c.useDefault, 0, 100000), 1e-9 * c.expected)
            << c.min << " " << c.max << " " << c.x;
    }
}

TEST(REALRangeTest, CopiesAndComparison)
{
    REALRange a;
    a.Set(1, 2, 1.5);
    a.AddRef();
    REALRange b(a);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(0, b.RefCount()); // a copy is a new, uncounted object
    b.SetDefault(1.25);
    EXPECT_TRUE(b != a);
    a = b;
    EXPECT_TRUE(a == b);
    // Assignment takes over the three values but keeps the target's own count, here the one from
    // AddRef.
    EXPECT_EQ(1, a.RefCount());
}

TEST(REALRangeTest, StoredRangeKeepsItsBits)
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(REALRange::ClassIdValue))
        RegisterStorableClass(registry, &REALRange::Create, REALRange::ClassIdValue, u"REALRange");

    REALRange original;
    // 0.1 and -1/3 have no exact binary form, so a detour through text or float would show in the
    // byte comparison.
    original.Set(0.1, 1e300, -1.0 / 3.0);
    REALRange unset;
    for (REALRange* source : {&original, &unset}) {
        ByteBuffer buffer;
        {
            StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
            ASSERT_TRUE(writer.WriteObjectToBuffer(source, buffer));
        }
        // The object ends the block: class id, object and section lengths,
        // then minimum, maximum and default.
        const double fields[3] = {source->GetMin(), source->GetMax(), source->GetDefault()};
        // The object length 28 covers the 4-byte section length plus the section's 24 bytes, three
        // doubles of 8.
        const uint32_t header[3] = {12110501, 28, 24};
        // Must stop the test on a short buffer, since end - 36 would then point before the data.
        ASSERT_GE(buffer.Size(), 36u);
        const uint8_t* end = buffer.Data() + buffer.Size();
        EXPECT_EQ(0, memcmp(header, end - 36, 12));
        EXPECT_EQ(0, memcmp(fields, end - 24, 24));

        StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
        std::unique_ptr<Storable> read(reader.ReadObjectFromBuffer(buffer));
        ASSERT_EQ(0u, reader.HasError());
        ASSERT_NE(nullptr, read.get());
        ASSERT_EQ(REALRange::ClassIdValue, read->ClassId());
        const REALRange& range = static_cast<const REALRange&>(*read);
        const double back[3] = {range.GetMin(), range.GetMax(), range.GetDefault()};
        EXPECT_EQ(0, memcmp(fields, back, sizeof fields));
    }
}
