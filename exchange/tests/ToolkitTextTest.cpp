/*
 * Checks the toolkit's basic containers: text, pointer arrays, integer lists and byte streams. The
 * text tests compare results through S, which copies the characters into a standard string. The
 * array test counts live objects to see when the array deletes them. The stream test follows one
 * stream through growth, packing, unpacking by a read and nesting in another stream, and its later
 * steps depend on the content built by the earlier ones.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <memory>
#include <string>

#include "exchange/toolkit/bIntList.h"
#include "exchange/toolkit/bPtrArray.h"
#include "exchange/toolkit/bStream.h"
#include "exchange/toolkit/bText.h"

namespace {

std::u16string S(const bText& t)
{
    return std::u16string(t.CStr());
}

// The constructor and destructor keep a running count, so a deletion made by the array shows as a
// drop in alive.
struct Counted
{
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

} // namespace

TEST(ToolkitTextTest, MidCutTrimAndSplit)
{
    struct MidCase {
        const char16_t* text;
        int32_t first, last;
        const char16_t* result;
    };
    // Positions count from 1 and a negative last counts back from the length: in "</a>", 3 to 4 -
    // 1 = 3 is "a". Bounds in the wrong order are swapped, so 3, 2 takes 2 to 3 of "abcd", and a
    // start past the end gives nothing.
    const MidCase mids[] = { { u"</a>", 3, -1, u"a" }, { u"<b/>", 2, -2, u"b" }, { u"abc", 5, 9, u"" },
                             { u"abcd", 3, 2, u"bc" } };
    for (const MidCase& c : mids)
        EXPECT_EQ(std::u16string(c.result), S(bText(c.text).Mid(c.first, c.last))) << c.first;

    bText spaces(u"   ");
    // Three blanks give 6, twice the length, so the result is not the number of characters
    // removed. With -1 the trailing blank stays.
    EXPECT_EQ(6, spaces.Trim(u' ', 0));
    EXPECT_TRUE(spaces.IsEmpty());
    bText front(u" a ");
    front.Trim(u' ', -1);
    EXPECT_EQ(u"a ", S(front));
    bText cut(u"abcd");
    // The arguments are the numbers of characters taken from the front and from the back.
    cut.Cut(2, 2);
    EXPECT_TRUE(cut.IsEmpty());
    bText middle(u"abc");
    middle.Cut(1, 1);
    EXPECT_EQ(u"b", S(middle));

    bText list(u"a b c");
    // The separator itself is dropped from both pieces. Without one, the whole text is handed over
    // and the source becomes empty.
    EXPECT_EQ(u"a", S(list.SplitOff(u' ', false)));
    EXPECT_EQ(u"b c", S(list));
    bText whole(u"abc");
    EXPECT_EQ(u"abc", S(whole.SplitOff(u' ', false)));
    EXPECT_TRUE(whole.IsEmpty());
    bText quoted(u"\"a b\" c");
    // With true, the blank between the quotes does not split, and the quotes stay in the piece.
    EXPECT_EQ(u"\"a b\"", S(quoted.SplitOff(u' ', true)));
    EXPECT_EQ(u"c", S(quoted));
}

TEST(ToolkitTextTest, SearchCompareAndQuotes)
{
    // Positions count from 1, which leaves 0 to mean not found; an empty search text also gives 0.
    EXPECT_EQ(7, bText(u"<?xml ?>").Find(u"?>", 0, false));
    EXPECT_EQ(3, bText(u"abx").Find(u"x", -1, false));
    EXPECT_EQ(2, bText(u"aBc").Find(u"bC", 1, true));
    EXPECT_EQ(0, bText(u"abc").Find(u"", 1, false));
    bText empty;
    // A text that was never set equals nullptr but not the empty string, and Compare ranks it
    // before "".
    EXPECT_EQ(0, empty.Equals(u""));
    EXPECT_EQ(1, empty.Equals(nullptr));
    EXPECT_EQ(-1, empty.Compare(u"", false));
    EXPECT_EQ(0, bText(u"Abc").Compare(u"aBC", true));
    EXPECT_EQ(-1, bText(u"ab").Compare(u"abc", false));
    EXPECT_EQ(0, bText(u"x").At(5));

    bText value(u"\"v\"");
    EXPECT_EQ(1, value.Unquote());
    EXPECT_EQ(u"v", S(value));
    bText single(u"'v'");
    EXPECT_EQ(0, single.Unquote());
    EXPECT_EQ(1, value.Quote());
    EXPECT_EQ(u"\"v\"", S(value));
    EXPECT_EQ(0, value.Quote());
}

TEST(ToolkitTextTest, NumberForms)
{
    struct RealCase {
        double x;
        int32_t m;
        const char16_t* text;
    };
    // Ten significant digits are kept and trailing zeros dropped, so 123456789012 becomes
    // 1.23456789e+011. The point stays even with nothing after it, unless m is 1, which adds a
    // zero. Exponents have three digits, and 0.05 already uses that form.
    const RealCase reals[] = { { 1, 0, u"1." }, { 0, 0, u"0." }, { 0.5, 0, u"0.5" },
                               { 2.0 / 3, 0, u"0.6666666667" }, { 0.05, 0, u"5.e-002" },
                               { 1.5e20, 0, u"1.5e+020" }, { -123.25, 0, u"-123.25" },
                               { 123456789012.0, 0, u"1.23456789e+011" }, { 1, 1, u"1.0" },
                               { 1e-11, 0, u"0." } };
    for (const RealCase& c : reals) {
        bText t;
        t.SetReal(c.x, 10, c.m);
        EXPECT_EQ(std::u16string(c.text), S(t)) << c.x;
    }
    bText hex;
    // The 2 is a minimum width: 9 is padded to 09, while 0x2013 keeps its four digits.
    hex.AppendHex(9, 2);
    EXPECT_EQ(u"09", S(hex));
    bText hex2;
    hex2.AppendHex(0x2013, 2);
    EXPECT_EQ(u"2013", S(hex2));
    EXPECT_EQ(233u, bText(u"e9").HexValue());
    // Nine hex digits do not fit in 32 bits, and the result is 0.
    EXPECT_EQ(0u, bText(u"123456789").HexValue());
    EXPECT_EQ(1234, bText(u"i1234").DigitValue());
    // A character that is no digit still takes a decimal place: 1, then 10 for the a, then 102.
    EXPECT_EQ(102, bText(u"1a2").DigitValue());
    EXPECT_EQ(-42, bText(u"  -42x").ToInt());
    // Reals keep double precision; a D exponent reads as E.
    EXPECT_DOUBLE_EQ(0.1234567890123456, bText(u"0.1234567890123456").ToReal());
    EXPECT_DOUBLE_EQ(1.5e3, bText(u" 1.5D3").ToReal());
    bText n;
    n.SetInt(-7);
    EXPECT_EQ(u"-7", S(n));
}

TEST(ToolkitTextTest, PointerArraysAndIntegerLists)
{
    bPtrArray<Counted> array;
    for (int i = 0; i < 4; ++i)
        array.InsertAt(new Counted(), -1);
    // An index past the end appends. This fifth entry fills the capacity of 5, so the next
    // insertion grows it to 10.
    array.InsertAt(new Counted(), 99);
    EXPECT_EQ(5u * sizeof(Counted*), array.CapacityBytes());
    array.InsertAt(new Counted(), 0);
    EXPECT_EQ(10u * sizeof(Counted*), array.CapacityBytes());
    EXPECT_EQ(6, Counted::alive);
    EXPECT_EQ(nullptr, array.At(-1));
    EXPECT_EQ(6, array.Count());
    Counted* second = array.At(1);
    // Removing an entry also deletes its object.
    EXPECT_EQ(1, array.Remove(second));
    EXPECT_EQ(5, Counted::alive);
    // The range is cut at the end: from index 3 of five entries, two go and three stay.
    array.RemoveAt(3, 10);
    EXPECT_EQ(3, array.Count());
    EXPECT_EQ(3, Counted::alive);
    array.DeleteAll();
    EXPECT_EQ(0, Counted::alive);

    bPtrArray<Counted> big;
    big.AppendNulls(600);
    big.InsertAt(nullptr, -1);
    EXPECT_EQ(5000u * sizeof(Counted*), big.CapacityBytes());

    bIntList ids;
    EXPECT_EQ(1, ids.AddUnique(7));
    EXPECT_EQ(0, ids.AddUnique(7));
    ids.Append(9);
    EXPECT_EQ(1, ids.IndexOf(9));
    // An index outside the list gives -1, which a caller cannot tell from a stored -1.
    EXPECT_EQ(-1, ids.At(5));
    EXPECT_EQ(2, ids.Count());
}

TEST(ToolkitTextTest, StreamsPackAndUnpack)
{
    bStream stream;
    const int32_t four = 0x01020304;
    stream.AppendInt32(&four);
    // Size is the space allocated and used is the content. The first 4 bytes take a block of
    // 65536; 65532 more fill it exactly, and the next 4 need a second block.
    EXPECT_EQ(65536u, stream.Size());
    std::string filler(65532, 'x');
    stream.Append(filler.data(), filler.size());
    stream.AppendInt32(&four);
    EXPECT_EQ(131072u, stream.Size());
    stream.AppendString(u"name");
    stream.AppendString(nullptr);
    const uint64_t used = stream.used;

    stream.Pack();
    EXPECT_TRUE(stream.IsPacked());
    EXPECT_LT(stream.Size(), 1000u);
    uint64_t at = 0;
    int32_t read = 0;
    // Reading from a packed stream unpacks it first, which the next check confirms.
    EXPECT_TRUE(stream.ReadInt32(&read, at));
    EXPECT_FALSE(stream.IsPacked());
    EXPECT_EQ(used, stream.used);
    EXPECT_EQ(four, read);
    // The strings start after the first integer, the filler and the second integer: 4 + 65532 + 4
    // bytes. The null string then reads as empty.
    at = 65536 + 4;
    EXPECT_EQ(u"name", std::u16string(stream.ReadString(at).CStr()));
    EXPECT_TRUE(stream.ReadString(at).IsEmpty());
    // Past the end nothing is read and the position stays.
    uint64_t end = used;
    EXPECT_FALSE(stream.ReadInt32(&read, end));
    EXPECT_EQ(used, end);

    // A stream inside a stream, and an empty one.
    bStream outer, empty;
    outer.AppendStream(stream);
    outer.AppendStream(empty);
    uint64_t position = 0;
    std::unique_ptr<bStream> inner(outer.ReadStream(position));
    ASSERT_TRUE(inner);
    // The source had been unpacked by the reads above, yet its nested copy comes back packed.
    EXPECT_TRUE(inner->IsPacked());
    EXPECT_EQ(1, inner->Unpack());
    EXPECT_EQ(used, inner->used);
    const uint64_t before = position;
    std::unique_ptr<bStream> none(outer.ReadStream(position));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_FALSE(none->IsPacked());
    // An empty stream still takes 8 bytes in the outer one, so the position moves on.
    EXPECT_EQ(before + 8, position);

    // A block marked packed without the trailer is kept as it is.
    bStream plain;
    plain.Append("abcdefgh", 8);
    plain.block.Resize(8);
    plain.packed = 1;
    EXPECT_EQ(0, plain.Unpack());
    EXPECT_EQ(8u, plain.used);
    EXPECT_EQ(0, std::memcmp(plain.block.At(0), "abcdefgh", 8));
    bStream nothing;
    nothing.Pack();
    EXPECT_EQ(0u, nothing.Size());
    EXPECT_EQ(1, nothing.Unpack());
}
