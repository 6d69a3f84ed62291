/*
 * Checks AnsiText, a byte string that carries a code page, and WideBuffer, its UTF-16 counterpart
 * for conversion results. Most tests run a table of inputs through one operation on a fresh object
 * and compare bytes, positions or return values; shorter sequences after the tables cover null,
 * empty and self-referencing input. Positions are 1-based throughout, and a search that finds
 * nothing gives 0. The expected bytes for code page 0 hold on a system whose ANSI code page is
 * 1252.
 */
#include "testing/VokTest.h"
#include "core/AnsiText.h"
#include "core/WideBuffer.h"
#include "core/VokText.h"
#include "core/VokLocale.h"

#include <climits>
#include <string>

namespace {

// Built from the length and not from the terminator, so zero bytes inside the text take part in
// the comparison.
std::string Bytes(const AnsiText& t) { return std::string(t.CStr(), size_t(t.Length())); }
std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

// The code page is set while the text is still empty. Set afterwards, it would re-encode the bytes
// instead of just labelling them.
AnsiText InCodePage(int32_t codePage, const char* bytes)
{
    AnsiText t;
    t.SetCodePage(codePage);
    t.AssignStr(bytes);
    return t;
}

const int32_t kUtf8 = 65001;

} // namespace

TEST(AnsiTextCodePage, ConvertsBothWays)
{
    struct Case {
        int32_t codePage;
        const char16_t* wide;
        std::string bytes;
        const char16_t* back; // what ToWide gives again
    } cases[] = {
        {1252, u"caf\u00e9 \u20ac", "caf\xe9 \x80", u"caf\u00e9 \u20ac"},
        {0, u"\u00fcber", "\xfc" "ber", u"\u00fcber"}, // the ANSI code page is 1252 here
        {kUtf8, u"a\u00e9\u20ac\U0001F600", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", u"a\u00e9\u20ac\U0001F600"},
        {kUtf8, u"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587"},
        // Not in 1252: the code page's own default character takes its place.
        {1252, u"x\u4e2d\u6587y", "x??y", u"x??y"},
        {1252, u"\U0001F600", "??", u"??"}, // one for each half of the pair
    };
    for (const Case& c : cases) {
        AnsiText t;
        t.SetCodePage(c.codePage);
        t.AssignWide(c.wide);
        EXPECT_EQ(Bytes(t), c.bytes) << c.codePage << " " << VokTestNarrow(c.wide);
        EXPECT_EQ(t.ToWide().CStr(), std::u16string(c.back)) << c.codePage;
    }

    AnsiText fromWide(u"caf\u00e9");
    EXPECT_EQ(fromWide.CodePage(), 0);
    EXPECT_EQ(Bytes(fromWide), "caf\xe9");

    const char16_t* nullWide = nullptr;
    AnsiText t("abc");
    t.AssignWide(nullWide);
    EXPECT_EQ(t.Length(), 0);
    t.AssignStr("abc");
    t.AssignWide(u"");
    EXPECT_EQ(t.Length(), 0);
    EXPECT_TRUE(AnsiText().ToWide().IsEmpty());
}

TEST(AnsiTextCodePage, SetCodePageReencodes)
{
    // The result is 1 when bytes were re-encoded and 0 when the page was already set. Each e-acute
    // is one byte in 1252 and two in UTF-8, so the text goes from 3 bytes to 5 and back.
    AnsiText t = InCodePage(1252, "\xe9t\xe9");
    EXPECT_EQ(t.SetCodePage(kUtf8), 1);
    EXPECT_EQ(t.CodePage(), kUtf8);
    EXPECT_EQ(Bytes(t), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(t.SetCodePage(kUtf8), 0);
    EXPECT_EQ(t.SetCodePage(1252), 1);
    EXPECT_EQ(Bytes(t), "\xe9t\xe9");

    // An empty text has nothing to re-encode and reports 0, yet it still takes on the new code
    // page.
    AnsiText empty;
    EXPECT_EQ(empty.SetCodePage(kUtf8), 0);
    EXPECT_EQ(empty.CodePage(), kUtf8);
    EXPECT_EQ(empty.Length(), 0);

    // Bytes after a zero byte survive the re-encoding.
    AnsiText withZero;
    withZero.SetCodePage(1252);
    withZero.AssignBytes("a\0\xe9", 3);
    withZero.SetCodePage(kUtf8);
    EXPECT_EQ(Bytes(withZero), std::string("a\0\xc3\xa9", 4));
}

TEST(AnsiTextCodePage, AssignConvertsAppendCopies)
{
    AnsiText utf8 = InCodePage(kUtf8, "\xc3\xa9");
    AnsiText latin = InCodePage(1252, "x");

    AnsiText copy(utf8); // a copy keeps the source's code page
    EXPECT_EQ(copy.CodePage(), kUtf8);
    EXPECT_EQ(Bytes(copy), "\xc3\xa9");

    // Appending leaves the receiver's page at 1252 although the two added bytes are UTF-8, so they
    // now read as two characters. The assignment below turns the same source into the single byte
    // e9.
    latin.Append(utf8); // bytes as they are
    EXPECT_EQ(Bytes(latin), "x\xc3\xa9");
    EXPECT_EQ(latin.CodePage(), 1252);

    latin = utf8; // converted into the receiver's code page
    EXPECT_EQ(latin.CodePage(), 1252);
    EXPECT_EQ(Bytes(latin), "\xe9");

    latin = AnsiText();
    EXPECT_EQ(latin.Length(), 0);

    // Source and receiver are one object here, so the append has to take the two original bytes
    // even though the text grows while it is being read.
    AnsiText self = InCodePage(1252, "ab");
    self.Append(self);
    EXPECT_EQ(Bytes(self), "abab");
    self = self;
    EXPECT_EQ(Bytes(self), "abab");
}

TEST(AnsiTextStorage, GrowthAndAccess)
{
    // Capacities include the terminator. The pairs sit on both sides of the lengths where the step
    // widens: 31 gives 40 but 32 gives 64, and 255 gives 320 but 256 gives 512.
    struct { int32_t n, capacity; } bands[] = {
        {1, 8}, {6, 8}, {7, 16}, {31, 40}, {32, 64}, {255, 320}, {256, 512},
        {2047, 2560}, {2048, 8192}, {10000, 16384},
    };
    for (auto& b : bands)
        EXPECT_EQ(AnsiText::GrownCapacity(b.n), b.capacity) << b.n;

    AnsiText t;
    ASSERT_NE(t.CStr(), nullptr);
    EXPECT_EQ(t.CStr()[0], 0);
    EXPECT_EQ(t.Capacity(), 0);
    for (int i = 0; i < 7; ++i)
        t.AppendChar('x');
    EXPECT_EQ(t.Capacity(), 16);
    EXPECT_EQ(t.CStr()[7], 0);

    *t.CharAt(1) = 'a';
    EXPECT_EQ(t.CStr()[0], 'a');
    // With seven characters, position 8 is the terminator's place. It must yield the shared cell
    // too, or the write of 'q' below would destroy the terminator.
    for (int32_t pos : {0, 8, -1}) {
        char* cell = t.CharAt(pos);
        EXPECT_EQ(*cell, 0);
        *cell = 'q'; // the shared cell is reset on the next call
        EXPECT_EQ(*t.CharAt(pos), 0);
    }

    t.AssignBytes("a\0b", 3);
    EXPECT_EQ(t.Length(), 3);
    t.SetLength(0, false);
    EXPECT_EQ(t.Capacity(), 0);
    t.AssignStr("abc");
    t.SetLength(40, true);
    // The first three bytes are compared and no others, because keeping the text says nothing
    // about what the added 37 hold.
    EXPECT_EQ(t.Length(), 40);
    EXPECT_EQ(std::string(t.CStr(), 3), "abc");

    AnsiText* owned = new AnsiText("abc");
    owned->Clear(true);
}

TEST(AnsiTextNumbers, AppendInt)
{
    // The minimum counts digits without the sign, so -42 with 5 gives "-00042". It stops at ten
    // digits, as 15 shows, and zero with a minimum of 0 appends nothing. INT_MIN is listed because
    // its magnitude does not fit in an int32_t.
    struct { int32_t value, minDigits; const char* text; } cases[] = {
        {-42, 5, "-00042"}, {7, 0, "7"}, {0, 1, "0"}, {0, 0, ""}, {123, 2, "123"},
        {5, 15, "0000000005"}, {INT_MIN, 1, "-2147483648"}, {INT_MAX, 1, "2147483647"},
    };
    for (auto& c : cases) {
        AnsiText t("=");
        t.AppendInt(c.value, c.minDigits);
        EXPECT_EQ(Bytes(t), std::string("=") + c.text) << c.value << " " << c.minDigits;
    }
}

TEST(AnsiTextNumbers, AppendReal)
{
    // Values are rounded to decimals places with halves going away from zero, so -0.25 gives
    // "-0.3"; then trailing zeros are dropped down to minDecimals. A result that rounds to zero
    // loses its sign, as -0.04 does. A negative number of decimals acts as 0, and minWhole pads
    // the whole part or, at 0, drops a lone zero.
    struct { double value; int32_t minDecimals, decimals, minWhole; const char* text; } cases[] = {
        {1234.5, 0, 2, 1, "1234.5"},
        {2.0, 1, 2, 1, "2.0"},
        {2.0, 0, 2, 1, "2"},
        {-0.25, 0, 1, 1, "-0.3"},
        {-0.04, 0, 1, 1, "0"},
        {0.04, 0, 1, 1, "0"},
        {1.5, 3, 3, 1, "1.500"},
        {3.25, 0, 1, 3, "003.3"},
        {-12.5, 0, 0, 1, "-13"},
        {0.5, 0, 1, 0, ".5"},
        {0.12345678901234, 0, 15, 1, "0.123456789"},
        {1.05, 0, -2, 1, "1"},
        {-1234.5678, 2, 3, 1, "-1234.568"},
    };
    for (auto& c : cases) {
        AnsiText t;
        t.AppendReal(c.value, c.minDecimals, c.decimals, c.minWhole);
        EXPECT_EQ(Bytes(t), c.text) << c.value << " " << c.minDecimals << " " << c.decimals;
    }

    // The decimal sign is shared by the whole program, so it is reset before the result is checked
    // and later tests see the default again.
    VokLocale::SetDecimal(u',');
    AnsiText t("x=");
    t.AppendReal(2.5, 0, 1, 1);
    VokLocale::Reset();
    EXPECT_EQ(Bytes(t), "x=2,5");
}

TEST(AnsiTextEditing, ReplaceRange)
{
    // The end is exclusive and the result is the change in length: 2 to 4 in "abcde" removes "bc",
    // and writing "XYZ" there gives 1. Equal bounds insert, bounds past either edge are pulled in,
    // and an end before the start changes nothing.
    struct { int32_t start, end; const char* s; const char* result; int32_t change; } cases[] = {
        {2, 4, "XYZ", "aXYZde", 1},
        {2, 2, "XY", "aXYbcde", 2},
        {2, 5, "", "ae", -3},
        {2, 5, nullptr, "ae", -3},
        {1, 6, "Q", "Q", -4},
        {4, 2, "Q", "abcde", 0},
        {0, 1, "Z", "Zabcde", 1},
        {9, 9, "Z", "abcdeZ", 1},
        {3, 99, "", "ab", -3},
    };
    for (auto& c : cases) {
        AnsiText t("abcde");
        EXPECT_EQ(t.ReplaceRange(c.start, c.end, c.s), c.change) << c.start << " " << c.end;
        EXPECT_EQ(Bytes(t), c.result) << c.start << " " << c.end;
    }

    AnsiText t("abc");
    EXPECT_EQ(t.Insert(2, "XY"), 2);
    EXPECT_EQ(Bytes(t), "aXYbc");
    EXPECT_EQ(t.DeleteRange(2, 4), -2);
    EXPECT_EQ(Bytes(t), "abc");
    // The source "bc" lies in the block that the insertion shifts or replaces, so it must be read
    // as it was before the call.
    t.Insert(1, t.CStr() + 1); // a piece of the text itself
    EXPECT_EQ(Bytes(t), "bcabc");
    AnsiText empty;
    empty.Insert(1, "new");
    EXPECT_EQ(Bytes(empty), "new");
}

TEST(AnsiTextEditing, InsertCharsAndDelete)
{
    // Position 0 means behind the last character and -1 in front of it; anything further out is
    // pulled to the nearest edge.
    struct { int32_t pos, count; const char* result; } inserts[] = {
        {1, 2, "**abc"}, {2, 1, "a*bc"}, {0, 1, "abc*"}, {-1, 1, "ab*c"},
        {-10, 1, "*abc"}, {99, 2, "abc**"}, {2, 0, "abc"}, {2, -3, "abc"},
    };
    for (auto& c : inserts) {
        AnsiText t("abc");
        t.InsertChars('*', c.pos, c.count);
        EXPECT_EQ(Bytes(t), c.result) << c.pos << " " << c.count;
    }

    // Unlike insertion, deletion does not count from the end: position 0 removes nothing. A count
    // that runs past the end is cut there.
    struct { int32_t pos, count; const char* result; } deletes[] = {
        {2, 2, "ade"}, {4, 10, "abc"}, {1, 5, ""}, {0, 1, "abcde"}, {6, 1, "abcde"}, {3, 0, "abcde"},
    };
    for (auto& c : deletes) {
        AnsiText t("abcde");
        t.Delete(c.pos, c.count);
        EXPECT_EQ(Bytes(t), c.result) << c.pos << " " << c.count;
    }
}

TEST(AnsiTextSearch, FindAndCompare)
{
    AnsiText t("abCDcd");
    // The second argument turns case folding on, so "cd" matches the "CD" at 3 when it is true and
    // waits for 5 when it is false. The third is the position where the search starts.
    EXPECT_EQ(t.Find("cd", false, 0), 5);
    EXPECT_EQ(t.Find("cd", true, 0), 3);
    EXPECT_EQ(t.Find("cd", true, 4), 5);
    EXPECT_EQ(t.Find("cd", true, 6), 0);
    EXPECT_EQ(t.Find("", true, 1), 0);
    EXPECT_EQ(t.Find(nullptr, true, 1), 0);
    EXPECT_EQ(t.Find("abCDcdx", false, 1), 0);
    EXPECT_EQ(t.FindChar('c', 0), 5);
    EXPECT_EQ(t.FindChar('C', 4), 0);
    EXPECT_EQ(t.FindChar('d', 99), 0);

    EXPECT_TRUE(t.EqualsNoCase("ABcdCD"));
    EXPECT_FALSE(t.EqualsNoCase("ABcdC"));
    EXPECT_FALSE(t.EqualsNoCase(nullptr));
    EXPECT_TRUE(AnsiText().EqualsNoCase(nullptr));
    EXPECT_TRUE(AnsiText().EqualsNoCase(""));
    EXPECT_TRUE(t.EqualsNoCase(AnsiText("ABCDCD")));
    EXPECT_TRUE(t.EqualsNoCase(t));
    EXPECT_TRUE(AnsiText().EqualsNoCase(AnsiText()));
    // Only ASCII letters fold: e-acute and E-acute differ.
    EXPECT_FALSE(AnsiText("\xe9").EqualsNoCase("\xc9"));
}

TEST(AnsiTextSearch, ParseInt)
{
    // Blanks are allowed before the sign and between sign and digits. In "   -  17x" the digits
    // stand at 7 and 8, so end is 9, the first position not used. Values too large stick at the
    // int32_t limits while the remaining digits are still consumed, and "- x" gives 0 with end
    // already past the sign and the blank.
    struct { const char* text; int32_t start, value, end; } cases[] = {
        {"   -  17x", 1, -17, 9},
        {"a+\t5", 2, 5, 5},
        {"12 34", 3, 34, 6},
        {"x", 1, 0, 1},
        {"- x", 1, 0, 3},
        {"99999999999", 1, INT_MAX, 12},
        {"-2147483648", 1, INT_MIN, 12},
        {"-99999999999", 1, INT_MIN, 13},
        {"12", 5, 0, 5},
        {"12", 0, 12, 3},
    };
    for (auto& c : cases) {
        AnsiText t(c.text);
        // Starts at a value that no case expects, so a call that fails to set it is noticed.
        int32_t end = -1;
        EXPECT_EQ(t.ParseInt(c.start, &end), c.value) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
    EXPECT_EQ(AnsiText("8").ParseInt(1, nullptr), 8);
}

TEST(WideBuffer, ConvertsFromCodePages)
{
    WideBuffer utf8("a\xf0\x9f\x98\x80", kUtf8);
    EXPECT_EQ(utf8.Length(), 3); // a surrogate pair
    EXPECT_EQ(std::u16string(utf8.CStr()), u"a\U0001F600");
    EXPECT_EQ(N(utf8.ToText()), VokTestNarrow(u"a\U0001F600"));

    WideBuffer latin("caf\xe9", 1252);
    EXPECT_EQ(std::u16string(latin.CStr()), u"caf\u00e9");

    // A code page the system does not know leaves the buffer as it was.
    EXPECT_FALSE(latin.AssignMultiByte("xyz", 4711));
    EXPECT_EQ(std::u16string(latin.CStr()), u"caf\u00e9");

    const char* nullBytes = nullptr;
    // Null bytes count as an empty string and not as a failure: the old block is released, and
    // CStr still gives a readable empty string.
    latin.AssignMultiByte(nullBytes, 1252);
    EXPECT_EQ(latin.Length(), 0);
    EXPECT_EQ(latin.Capacity(), 0);
    ASSERT_NE(latin.CStr(), nullptr);
    EXPECT_EQ(latin.CStr()[0], 0);
}

TEST(WideBuffer, Editing)
{
    struct { int32_t n, capacity; } bands[] = {
        {1, 16}, {15, 32}, {63, 80}, {64, 128}, {512, 1024}, {4096, 16384},
    };
    for (auto& b : bands)
        EXPECT_EQ(WideBuffer::GrownCapacity(b.n), b.capacity) << b.n;

    WideBuffer w(u"abc");
    // The positions refer to the text as it stands at each call: "abc" becomes "abc*", then -1 is
    // position 4 and gives "abc--*", and 1 puts the plus in front.
    w.InsertChars(u'*', 0, 1);
    w.InsertChars(u'-', -1, 2);
    w.InsertChars(u'+', 1, 1);
    EXPECT_EQ(std::u16string(w.CStr()), u"+abc--*");

    w.DeleteChar(99);
    w.DeleteChar(0);
    EXPECT_EQ(std::u16string(w.CStr()), u"+abc--*");
    w.DeleteChar(1);
    // The first deletion has already shifted the text to "abc--*", so position 6 is the asterisk.
    w.DeleteChar(6);
    EXPECT_EQ(std::u16string(w.CStr()), u"abc--");
    EXPECT_EQ(*w.CharAt(2), u'b');
    EXPECT_EQ(*w.CharAt(6), 0);

    // The source points into the buffer's own block, so this takes the path that moves the text to
    // the front without allocating.
    w.AssignStr(w.CStr() + 3);
    EXPECT_EQ(std::u16string(w.CStr()), u"--");
    WideBuffer copy(w);
    copy.AppendChar(u'!');
    EXPECT_EQ(std::u16string(copy.CStr()), u"--!");
    EXPECT_EQ(std::u16string(w.CStr()), u"--");

    WideBuffer one(u"x");
    one.DeleteChar(1);
    EXPECT_EQ(one.Capacity(), 0);
}
