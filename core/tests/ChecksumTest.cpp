#include "testing/VokTest.h"
#include "core/Checksum64.h"

#include <cstring>

// Expected values were worked out with a bit-by-bit CRC (reflected polynomial
// 0xD800000000000000, start 0, no final XOR), independent of the table.

TEST(Checksum64, NewAndEmptyFeeds)
{
    Checksum64 c;
    EXPECT_EQ(c.Value(), 0u);
    EXPECT_EQ(c.Count(), 0u);
    const uint8_t byte = 7;
    c.Add(nullptr, 5);
    c.Add(&byte, 0);
    c.Add(&byte, -1);
    EXPECT_EQ(c.Value(), 0u);
    EXPECT_EQ(c.Count(), 0u);
}

TEST(Checksum64, KnownVectors)
{
    struct { const char* bytes; int n; uint64_t value; } cases[] = {
        { "\x01", 1, 0x01B0000000000000ull },
        { "123456789", 9, 0x46A5A9388A5BEFFEull },
        { "\xFF\xFF\xFF\xFF", 4, 0x9000000090000000ull },
    };
    for (auto& k : cases) {
        Checksum64 c;
        c.Add(k.bytes, k.n);
        EXPECT_EQ(c.Value(), k.value) << k.bytes;
        EXPECT_EQ(c.High(), uint32_t(k.value >> 32));
        EXPECT_EQ(c.Low(), uint32_t(k.value));
        EXPECT_EQ(c.Count(), uint32_t(k.n));
    }
}

TEST(Checksum64, PiecewiseFeedingAndCopies)
{
    const char* data = "123456789";
    Checksum64 c;
    c.Add(data, 2);
    Checksum64 copy(c);
    Checksum64 assigned;
    assigned.Add("zz", 2);
    assigned = c;
    for (Checksum64* x : { &c, &copy, &assigned }) {
        x->Add(data + 2, 3);
        x->Add(data + 5, 4);
        EXPECT_EQ(x->Value(), 0x46A5A9388A5BEFFEull);
        EXPECT_EQ(x->Count(), 9u);
    }
}

TEST(Checksum64, IntegersRealsAndTexts)
{
    // Integers go least significant byte first.
    Checksum64 i;
    i.AddInt(-2);
    EXPECT_EQ(i.Value(), 0x9000000120000000ull);
    EXPECT_EQ(i.Count(), 4u);

    // Reals are rounded (halves away from zero), then fed as 8 bytes.
    Checksum64 one;
    one.AddReal(1.0, 0);
    EXPECT_EQ(one.Value(), 0x2409000000000000ull);
    EXPECT_EQ(one.Count(), 8u);
    auto real = [](double v, int decimals) {
        Checksum64 c;
        c.AddReal(v, decimals);
        return c.Value();
    };
    EXPECT_EQ(real(1.0004, 3), real(1.0, 3));
    EXPECT_NE(real(1.0004, 4), real(1.0, 4));
    EXPECT_EQ(real(-2.5, 0), 0xB40D800000000000ull); // the bytes of -3.0
    EXPECT_NE(real(-2.5, 0), real(-2.0, 0));

    // Texts: the count, then 2 bytes per character.
    Checksum64 t;
    t.AddText(u"Ab");
    EXPECT_EQ(t.Value(), 0x5A59606DB0000003ull);
    EXPECT_EQ(t.Count(), 8u);

    Checksum64 a, b;
    a.Add("\x01", 1);
    b.Add("\x01", 1);
    a.AddText(nullptr);
    b.AddText(u"");
    EXPECT_EQ(a.Value(), b.Value());
    EXPECT_EQ(a.Count(), 5u);
    EXPECT_EQ(a.Value(), 0x0000000001B00000ull); // the byte 1, then the count 0
}
