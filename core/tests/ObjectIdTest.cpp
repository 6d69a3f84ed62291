/*
 * Fixes the text and binary forms of a 128-bit id held as two 64-bit words, mostly by converting a
 * known value and reading it back. The high word carries the creation time and the low word random
 * bits. Text that cannot be read gives the null id, not an error, so a caller cannot tell it from
 * the text of a real null id.
 */
#include "testing/VokTest.h"
#include "core/ObjectId.h"
#include "core/VokText.h"
#include "core/wFileTime.h"

#include <windows.h>

#include <set>
#include <string>

TEST(ObjectId, ShortTextForm)
{
    // Each digit holds 6 bits, so 64 is written as 10 and the digit for 63 is $. The 22 digits
    // could hold 132 bits, which leaves only 2 bits for the first one: its highest value is 3.
    const struct { uint64_t low, high; const char* text; } cases[] = {
        { 0, 0, "0000000000000000000000" },
        { 1, 0, "0000000000000000000001" },
        { 64, 0, "0000000000000000000010" },
        { 63, 0, "000000000000000000000$" },
        { 0, 1, "00000000000G0000000000" }, // bit 64 is bit 4 of the 11th digit from the end
        { ~0ull, ~0ull, "3$$$$$$$$$$$$$$$$$$$$$" },
    };
    for (const auto& c : cases) {
        const ObjectId id(c.low, c.high);
        VokText text = id.ToText();
        EXPECT_EQ(text.Length(), 22);
        EXPECT_EQ(VokTestNarrow(text.CStr()), c.text);
        EXPECT_TRUE(ObjectId::FromText(text.CStr()).Equals(id)) << c.text;
    }

    const ObjectId id(0x0123456789ABCDEFull, 0x01D2C3B4A5968778ull);
    VokText text = id.ToText();
    // Reading stops at the first character that is not a digit, so an id can be taken from the
    // front of a longer text; 1-2 below gives just 1.
    EXPECT_TRUE(ObjectId::FromText((text + u" rest").CStr()).Equals(id));
    EXPECT_TRUE(ObjectId::FromText((text + u"-x").CStr()).Equals(id));
    EXPECT_TRUE(ObjectId::FromText(u"1-2").Equals(ObjectId(1, 0)));
    EXPECT_TRUE(ObjectId::FromText(u"").IsNull());
    EXPECT_TRUE(ObjectId::FromText(nullptr).IsNull());
    // Only the low 8 bits of a character are matched.
    EXPECT_TRUE(ObjectId::FromText(u"\u0131").Equals(ObjectId(1, 0)));
}

TEST(ObjectId, GuidTextAndGuidLayout)
{
    // The high word is written first, which is why its 1 appears in the third group and the 255 at
    // the end.
    const ObjectId id(255, 1);
    EXPECT_EQ(VokTestNarrow(id.ToGuidText().CStr()), "00000000-0000-0001-0000-0000000000ff");
    EXPECT_TRUE(ObjectId::FromGuidText(u"00000000-0000-0001-0000-0000000000ff").Equals(id));
    EXPECT_TRUE(ObjectId::FromGuidText(u"00000000-0000-0001-0000-0000000000FF").Equals(id));

    const char16_t* bad[] = {
        u"000000000000000100000000000000ff0000",  // 36 characters, no dashes
        u"00000000-0000-0001-0000-0000000000f",   // 35
        u"00000000-0000-0001-0000-0000000000fff", // 37
        u"00000000-0000-0001-0000-0000000000fg",  // not hexadecimal
        u"",
        nullptr,
    };
    for (const char16_t* text : bad)
        EXPECT_TRUE(ObjectId::FromGuidText(text).IsNull()) << VokTestNarrow(text ? text : u"(null)");

    const ObjectId other(0x8877665544332211ull, 0xAABBCCDDEEFF0102ull);
    GUID guid;
    other.ToGuid(guid);
    EXPECT_EQ(guid.Data1, 0xAABBCCDDu);
    // The high word fills the first three fields from its top bits down, while the low word goes
    // into Data4 lowest byte first. The text form prints the low word as a number, so its last two
    // groups run opposite to the usual way of writing the same GUID.
    EXPECT_EQ(guid.Data2, 0xEEFF);
    EXPECT_EQ(guid.Data3, 0x0102);
    EXPECT_EQ(guid.Data4[0], 0x11);
    EXPECT_EQ(guid.Data4[7], 0x88);
    EXPECT_TRUE(ObjectId::FromGuid(guid).Equals(other));
    EXPECT_EQ(VokTestNarrow(other.ToGuidText().CStr()), "aabbccdd-eeff-0102-8877-665544332211");
}

TEST(ObjectId, CreateTakesTheTimeAndRandomLowWords)
{
    wFileTime before(true);
    std::set<uint64_t> lows;
    ObjectId last;
    for (int i = 0; i < 64; ++i) {
        last = ObjectId::Create();
        lows.insert(last.Low());
    }
    wFileTime after(true);
    EXPECT_EQ(lows.size(), 64u);
    EXPECT_GE(last.CreationTime().Compare(before), 0);
    EXPECT_LE(last.CreationTime().Compare(after), 0);
    // Both halves of the low word carry random bits.
    uint64_t orAll = 0;
    // A single random half could be zero by chance; combining all 64 words makes that practically
    // impossible.
    for (uint64_t low : lows)
        orAll |= low;
    EXPECT_NE(orAll >> 32, 0u);
    EXPECT_NE(orAll & 0xFFFFFFFFu, 0u);

    ObjectId id(5, wFileTime());
    id.SetCreationTime(after);
    EXPECT_EQ(id.High(), after.Get());
    EXPECT_TRUE(id.Differs(ObjectId(5, 0)));
}

TEST(ObjectId, HexOf)
{
    EXPECT_EQ(VokTestNarrow(HexOf(255, true).CStr()), "00000000000000ff");
    EXPECT_EQ(VokTestNarrow(HexOf(255, false).CStr()), "ff");
    // Without padding all leading zeros are dropped, so 0 gives an empty text and not a single 0.
    EXPECT_TRUE(HexOf(0, false).IsEmpty());
    EXPECT_EQ(VokTestNarrow(HexOf(~0ull, false).CStr()), "ffffffffffffffff");
}
