/*
 * Checks how VokText compares and searches: equality, path order, natural order, prefixes,
 * wildcards, and finding characters or substrings. Each table row holds the inputs, the flags and
 * the expected result. Search positions count from 1, which leaves 0 free to mean not found.
 * Several comparisons look alike but differ in how they treat case, signs and blanks, and the rows
 * pin down those differences.
 */
#include "testing/VokTest.h"
#include "core/VokText.h"

namespace {

std::string N(const char16_t* s) { return VokTestNarrow(s); }

} // namespace

TEST(VokTextCompare, EqualityFoldsAsciiOnly)
{
    // The two last pairs differ by 0x20, just as 'A' and 'a' do. A fold that flips that bit
    // without checking for an ASCII letter first would call them equal.
    struct { const char16_t* a; const char16_t* b; bool equal; } cases[] = {
        {u"ABC", u"abc", true},
        {u"ABC", u"ABCD", false},
        {u"", u"", true},
        {u"", u"a", false},
        {u"abXc", u"ABxC", true},
        {u"abcd", u"abce", false},     // differs at the end
        {u"xbcd", u"abcd", false},     // differs at the front
        {u"\u00e9", u"\u00c9", false}, // e-acute is not folded
        {u"[", u"{", false},           // 0x5b and 0x7b are not letters
    };
    for (auto& c : cases) {
        // All these routes must agree, so == and != on two texts ignore case as well.
        VokText a(c.a), b(c.b);
        EXPECT_EQ(a.Equals(b), c.equal) << N(c.a) << " / " << N(c.b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != b, !c.equal);
        EXPECT_EQ(a.EqualsNoCase(c.b), c.equal);
        EXPECT_EQ(VokText::EqualsNoCase(c.a, b), c.equal);
    }
}

TEST(VokTextCompare, ExactEqualityKeepsCase)
{
    // EqualsExact is the one to use where case matters, as == does not see it. A trailing blank
    // makes a difference too.
    struct { const char16_t* a; const char16_t* b; bool equal; } cases[] = {
        {u"ABC", u"ABC", true},
        {u"ABC", u"abc", false},
        {u"", u"", true},
        {u"", u"a", false},
        {u"TDC", u"TDC ", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText(c.a).EqualsExact(VokText(c.b)), c.equal) << N(c.a) << " / " << N(c.b);
}

TEST(VokTextCompare, EqualsNoCaseWithNull)
{
    // A null string counts as empty: equal to an empty text and different from "a", on whichever
    // side it stands.
    const char16_t* none = nullptr;
    EXPECT_TRUE(VokText().EqualsNoCase(none));
    EXPECT_TRUE(VokText().EqualsNoCase(u""));
    EXPECT_FALSE(VokText(u"a").EqualsNoCase(none));
    EXPECT_TRUE(VokText::EqualsNoCase(none, VokText()));
    EXPECT_FALSE(VokText::EqualsNoCase(none, VokText(u"a")));
    // A longer string is not equal just because the text is its prefix.
    EXPECT_FALSE(VokText(u"ab").EqualsNoCase(u"abc"));
}

TEST(VokTextCompare, ComparePath)
{
    // Characters are compared one by one with case folded, and the first difference decides. C:/B
    // comes after C:/A/B because 'B' is above 'A'; depth and length play no part there.
    struct { const char16_t* a; const char16_t* b; int sign; } cases[] = {
        {u"C:\\DATA\\x", u"c:/data/X", 0},
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u"C:/A", u"C:/A/B", -1},  // the shorter one sorts first
        {u"C:/B", u"C:/A/B", 1},
        {u"a\\b", u"a0", -1},      // '\' counts as '/' (0x2f < 0x30)
    };
    for (auto& c : cases) {
        int r = VokText(c.a).ComparePath(c.b);
        // Only the sign of the result is relied on, so it is reduced to -1, 0 or 1 first: a result
        // of 5 gives 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << N(c.a) << " / " << N(c.b);
    }
    const char16_t* none = nullptr;
    EXPECT_EQ(VokText().ComparePath(none), 0);
    EXPECT_GT(VokText(u"x").ComparePath(none), 0);
}

// Both texts are walked together, and where both have digits the whole runs are compared as
// numbers. "a2" comes before "a10" as 2 < 10, though by character '2' is above '1'. Equal runs let
// the walk go on: in "a007b" and "a7c" 7 equals 7, then b < c gives -1. The value 4294967297 is
// 2^32 + 1 and would shrink to 1 in 32 bits, making it equal to "n1". A result of 0 means equal
// rank, not equal text: "-0" ties with "0".
TEST(VokTextCompare, NaturalOrder)
{
    // a, b, ignore case, skip blanks, expected
    struct { const char16_t* a; const char16_t* b; bool ic; bool sb; int r; } cases[] = {
        // digit runs compare by value
        {u"a2", u"a10", false, false, -1},
        {u"file10", u"file9", false, false, 1},
        {u"file10b", u"file10a", false, false, 1},
        {u"x12y3", u"x12y3", false, false, 0},
        {u"v1.10", u"v1.9", false, false, 1},
        // leading zeros do not change the value
        {u"a007", u"a7", false, false, 0},
        {u"a007b", u"a7c", false, false, -1},
        {u"a0", u"a00", false, false, 0},
        // numbers far beyond 32 bits still compare by value
        {u"n99999999999", u"n100000000000", false, false, -1},
        {u"n4294967297", u"n1", false, false, 1},
        // signs: at the start, or where the other side has a digit
        {u"-5", u"3", false, false, -1},
        {u"x-5", u"x3", false, false, -1},
        {u"+5", u"5", false, false, 0},
        {u"-0", u"0", false, false, 0},
        {u"-10", u"-9", false, false, -1},
        {u"a-b", u"a-c", false, false, -1},
        {u"a-b", u"a+b", false, false, 1},  // no digit: plain characters
        // exhausted side sorts first, else the numeric side
        {u"abc", u"abc1", false, false, -1},
        {u"abc1", u"abc", false, false, 1},
        {u"a1", u"ab", false, false, -1},
        {u"ab", u"a1", false, false, 1},
        // case
        {u"ABC", u"abc", false, false, -1},
        {u"ABC", u"abc", true, false, 0},
        {u"Item2", u"item10", true, false, -1},
        {u"b", u"A", true, false, 1},
        {u"[", u"a", true, false, 1}, // a folds to A (0x41), below [ (0x5b)
        // blanks
        {u"a  b", u"a b", false, true, 0},
        {u"a  b", u"a b", false, false, -1}, // blank before b
        {u"  ", u"", false, true, 0},
        {u" \t", u"x", false, true, -1},
        {u"  a", u"a\t", false, true, 0},
        {u"a 10", u"a   9", false, true, 1},
        {u"a \t b", u"a b", false, true, 0},
        // empties
        {u"", u"", false, false, 0},
        {u"", u"a", false, false, -1},
        {u"a", u"", false, false, 1},
    };
    for (auto& c : cases) {
        VokText a(c.a);
        // Here the result is exactly -1, 0 or 1, so it is compared directly, unlike that of
        // ComparePath.
        EXPECT_EQ(a.CompareNaturalStr(c.b, c.ic, c.sb), c.r)
            << N(c.a) << " / " << N(c.b) << " ic=" << c.ic << " sb=" << c.sb;
        EXPECT_EQ(a.CompareNatural(VokText(c.b), c.ic, c.sb), c.r);
    }
    const char16_t* none = nullptr;
    EXPECT_EQ(VokText().CompareNaturalStr(none, false, false), 0);
    EXPECT_EQ(VokText(u"a").CompareNaturalStr(none, false, false), 1);
}

// Swapping the two texts must flip the sign, or a sort using this order could give results that
// depend on the input order. The sign rule is the delicate part, since whether '-' counts as a
// sign depends on the other text. The 15 texts give 225 pairs, and pairing a text with itself
// demands 0, the only value equal to its own negative.
TEST(VokTextCompare, NaturalOrderIsAntisymmetric)
{
    const char16_t* texts[] = {u"", u"a", u"a1", u"a2", u"a10", u"A10", u"a-3", u"-3",
                               u"3", u"+3", u"abc", u"ab c", u"x9y", u"x10y", u"007"};
    for (const char16_t* a : texts)
        for (const char16_t* b : texts)
            EXPECT_EQ(VokText(a).CompareNaturalStr(b, true, true),
                      -VokText(b).CompareNaturalStr(a, true, true))
                << N(a) << " / " << N(b);
}

TEST(VokTextCompare, DigitRuns)
{
    // Case is ignored and digit runs compare by value, but a minus is an ordinary character: in
    // "-5" and "-3" the signs match and 5 > 3 gives 1, the reverse of natural order. The two long
    // numbers are 2^64 + 1 and 2^64; a conversion that stops at the 64-bit maximum would call them
    // equal.
    struct { const char16_t* a; const char16_t* b; int r; } cases[] = {
        {u"a2", u"A10", -1},
        {u"a10", u"a9", 1},
        {u"a010", u"a10", 0},
        {u"abc", u"ABC", 0},
        {u"abc", u"abcd", -1},
        {u"abcd", u"abc", 1},
        {u"-5", u"-3", 1}, // no signs: 5 > 3
        {u"a 1", u"a1", -1},
        {u"x18446744073709551617", u"x18446744073709551616", 1},
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText(c.a).CompareDigitRuns(VokText(c.b)), c.r) << N(c.a) << " / " << N(c.b);
}

TEST(VokTextCompare, PrefixOfNoCase)
{
    // Asks whether the own text begins the other one. 0 means both have the same length, -1 means
    // no prefix, and an empty own text is never one. A proper prefix gives 1, or with the flag the
    // number of characters left over: "ab" in "ABCDE" gives 5 - 2 = 3.
    struct { const char16_t* own; const char16_t* other; bool count; int32_t r; } cases[] = {
        {u"abc", u"ABC", false, 0},
        {u"ab", u"ABCDE", false, 1},
        {u"ab", u"ABCDE", true, 3},
        {u"abc", u"ab", false, -1},
        {u"abd", u"abcde", false, -1},
        {u"", u"abc", false, -1},
        {u"", u"", false, -1},
        // only the low 8 bits of each character count
        {u"\u0141", u"A", false, 0},
        {u"x\u0161", u"XAb", true, -1}, // 0x61 is not folded: 0x41 differs
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText(c.own).PrefixOfNoCase(VokText(c.other), c.count), c.r)
            << N(c.own) << " / " << N(c.other);
}

TEST(VokTextCompare, WildcardMatch)
{
    // The pattern must cover the whole text, and '?' needs exactly one character. A star goes to
    // the first place where the next piece fits and never tries a later one: in "abab" the pattern
    // "*ab" settles on the first "ab", two characters remain and the match fails. Stars at the end
    // may stand for nothing, yet an empty text does not match "*".
    struct { const char16_t* text; const char16_t* pattern; bool ic; bool match; } cases[] = {
        {u"part.itm", u"*.ITM", true, true},
        {u"part.itm", u"*.ITM", false, false},
        {u"xyz", u"x?z", false, true},
        {u"xz", u"x?z", false, false},
        {u"abab", u"*ab", false, false}, // the first ab is taken for good
        {u"abc", u"*", false, true},
        {u"abc", u"a**", false, true},
        {u"abc", u"abc***", false, true},
        {u"abc", u"ab", false, false},
        {u"ab", u"abc", false, false},
        {u"ab", u"ab?", false, false},
        {u"abcde", u"a*c*e", false, true},
        {u"abcde", u"a*?d*", false, true},
        {u"abcde", u"*x*", false, false},
        {u"abc", u"", false, false},
        {u"", u"", false, true},
        {u"", u"*", false, false},
        {u"ABC", u"a?c", true, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText(c.text).WildcardMatch(c.pattern, c.ic), c.match)
            << N(c.text) << " ~ " << N(c.pattern);
    const char16_t* none = nullptr;
    // A null pattern acts as an empty one, which matches only an empty text.
    EXPECT_TRUE(VokText().WildcardMatch(none, false));
    EXPECT_FALSE(VokText(u"a").WildcardMatch(none, false));
}

TEST(VokTextCompare, FindChar)
{
    // The arguments after the character are the start, the step (1 forwards, -1 backwards) and
    // whether to skip quoted parts.
    VokText t(u"a\"b,c\",d,e");
    //          1 2 3 4 5 6 7 8 9 10
    EXPECT_EQ(t.FindChar(u','), 4);
    EXPECT_EQ(t.FindChar(u',', 5), 7);
    EXPECT_EQ(t.FindChar(u',', 1, 1, true), 7);     // the comma inside quotes is skipped
    EXPECT_EQ(t.FindChar(u'"', 1, 1, true), 2);     // quotes themselves match
    EXPECT_EQ(t.FindChar(u'"', 3, 1, true), 6);
    EXPECT_EQ(t.FindChar(u',', 10, -1), 9);
    // Quoting is tracked from the start position, not from the front of the text. Starting at 5,
    // no quote has been passed, so the comma at 4 counts although it lies between quotes.
    EXPECT_EQ(t.FindChar(u',', 5, -1, true), 4);
    EXPECT_EQ(t.FindChar(u',', 6, -1, true), 0);    // backwards the quote at 6 opens
    EXPECT_EQ(t.FindChar(u'a', 10, -1), 1);
    EXPECT_EQ(t.FindChar(u'z'), 0);
    // A start outside 1 to the length finds nothing; it is not moved into range.
    for (int32_t start : {0, -1, 11})
        EXPECT_EQ(t.FindChar(u'a', start), 0) << start;
    EXPECT_EQ(VokText().FindChar(u'a'), 0);

    VokText p(u"C:/a/b");
    // FindCharBack is more lenient: -1 and positions past the end both start at the last
    // character. 0 finds nothing.
    EXPECT_EQ(p.FindCharBack(u'/', -1), 5);
    EXPECT_EQ(p.FindCharBack(u'/', 99), 5);
    EXPECT_EQ(p.FindCharBack(u'/', 4), 3);
    EXPECT_EQ(p.FindCharBack(u'/', 2), 0);
    EXPECT_EQ(p.FindCharBack(u'C', 0), 0);
    EXPECT_EQ(VokText().FindCharBack(u'/', -1), 0);
}

TEST(VokTextCompare, Find)
{
    // A start of 0 means the front here, unlike in the editing methods, where it means the end.
    // Negative starts count from the end and stop at the front. With whole words, a rejected hit
    // does not end the search: in "cats cat" the hit at 1 is followed by 's', so the one at 6 is
    // returned.
    struct { const char16_t* text; const char16_t* sub; int32_t start; bool ic; bool ww; int32_t r; } cases[] = {
        {u"concat", u"cat", 1, false, false, 4},
        {u"concat", u"cat", 1, false, true, 0},
        {u"the cat sat", u"cat", 1, false, true, 5},
        {u"cats cat", u"cat", 1, false, true, 6},
        {u"a-b", u"-b", 1, false, true, 2},   // first character no word character
        {u"x a", u" a", 1, false, true, 2},   // a leading blank ignores the character before
        {u"x ab", u" a", 1, false, true, 0},  // the last character still checks after
        {u"abcABC", u"ABC", 1, false, false, 4},
        {u"abcABC", u"ABC", 1, true, false, 1},
        {u"abcabc", u"abc", 2, false, false, 4},
        {u"abcabc", u"abc", 0, false, false, 1},
        {u"abcabc", u"abc", -3, false, false, 4}, // -3 + 6 = 3
        {u"abcabc", u"abc", -99, false, false, 1},
        {u"abcabc", u"abc", 5, false, false, 0},
        {u"ab", u"abc", 1, false, false, 0},
        {u"abc", u"", 1, false, false, 0},
        {u"", u"a", 1, false, false, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText(c.text).Find(c.sub, c.start, c.ic, c.ww), c.r)
            << N(c.text) << " / " << N(c.sub) << " from " << c.start;
    const char16_t* none = nullptr;
    // Null, like an empty substring, is never found.
    EXPECT_EQ(VokText(u"abc").Find(none), 0);
    EXPECT_EQ(VokText(u"abc").Find(VokText(u"c")), 3);

    // Positions outside the text are simply not digits, so a caller may look one past either end.
    VokText d(u"a1");
    EXPECT_FALSE(d.IsDigitAt(1));
    EXPECT_TRUE(d.IsDigitAt(2));
    EXPECT_FALSE(d.IsDigitAt(0));
    EXPECT_FALSE(d.IsDigitAt(3));
}
