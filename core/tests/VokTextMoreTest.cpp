/*
 * Checks the VokText operations that cut, parse, rewrite and compare texts, and two functions that
 * work on whole lists of them. Most tests are tables: a row builds a text, one operation runs, and
 * its result is compared. Where an operation takes something off the front, the remainder is
 * compared too. The decimal separator lives in VokLocale, outside the texts, so tests that read
 * decimals set it before they parse.
 */
#include "testing/VokTest.h"
#include "core/VokText.h"
#include "core/VokTextMore.h"
#include "core/VokLocale.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"

#include <vector>

namespace {

std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

} // namespace

TEST(VokTextMore, TakeUntil)
{
    // Flag 1 hides delimiters inside quotes, flag 2 those inside parentheses, and 3 does both. In
    // f(a,(b,c)),d the depth runs 1, 2, 1, 0, so only the last comma splits. With trim set, the
    // blanks around the piece go but the inner one stays.
    struct { const char16_t* in; char16_t c; int flags; bool trim; const char* piece; const char* rest; } cases[] = {
        {u"a, b", u',', 0, false, "a", " b"},
        {u"abc", u',', 0, false, "abc", ""},
        {u"\"x,y\",z", u',', 1, false, "\"x,y\"", "z"},
        {u"\"x,y\",z", u',', 0, false, "\"x", "y\",z"},
        {u"f(a,b),c", u',', 2, false, "f(a,b)", "c"},
        {u"f(a,(b,c)),d", u',', 2, false, "f(a,(b,c))", "d"},
        {u"a),b", u',', 2, false, "a)", "b"},               // depth never drops below 0
        {u"\"(\",x", u',', 3, false, "\"(\"", "x"},         // a quoted parenthesis is text
        {u"(a\"b),c", u'"', 1, false, "(a", "b),c"},        // the delimiter itself: first one
        {u"  a b  ;c", u';', 0, true, "a b", "c"},
        {u";x", u';', 0, false, "", "x"},
        {u"(a,b", u',', 2, false, "(a,b", ""},              // no delimiter at depth 0
        {u"(a,", u',', 2, false, "(a", ""},                 // a trailing one is dropped
        {u"", u',', 0, false, "", ""},
    };
    for (auto& c : cases) {
        // The output starts as "old" so that a row expecting an empty piece fails if the call
        // leaves its target untouched.
        VokText t(c.in), r(u"old");
        t.TakeUntil(r, c.c, c.flags, c.trim);
        EXPECT_EQ(N(r), c.piece) << N(VokText(c.in)) << " flags " << c.flags;
        EXPECT_EQ(N(t), c.rest) << N(VokText(c.in)) << " flags " << c.flags;
    }
}

TEST(VokTextMore, TakeUntilNumberAndHex)
{
    VokLocale::SetDecimal(0);
    VokText t(u"Length 12.5"), r;
    // The blank before the number belongs to the piece, so the remainder starts right at the
    // digit.
    EXPECT_EQ(N(t.TakeUntilNumber(r)), "Length ");
    EXPECT_EQ(N(t), "12.5");

    // Reading stops at the first character that is no hex digit, or after 16 digits, which fill
    // the 64 bits of the result. Without any digit the value is 0 and the text stays whole.
    struct { const char16_t* in; uint64_t value; const char* rest; } hex[] = {
        {u"1fZ", 31, "Z"},
        {u"G1", 0, "G1"},
        {u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, ""},
        {u"123456789abcdef01", 0x123456789abcdef0ull, "1"}, // 16 digits at most
        {u"", 0, ""},
    };
    for (auto& c : hex) {
        VokText h(c.in);
        EXPECT_EQ(h.TakeHex(), c.value) << N(VokText(c.in));
        EXPECT_EQ(N(h), c.rest);
    }
}

TEST(VokTextMore, Unquote)
{
    // Only a text of at least two characters with a quote at both ends is changed. The outer pair
    // goes first, then each inner pair becomes one quote, so a quote can only survive inside if it
    // was doubled.
    struct { const char16_t* in; const char* out; } cases[] = {
        {u"\"a\"\"b\"", "a\"b"},
        {u"\"", "\""},
        {u"\"\"", ""},
        {u"\"a\"b\"", "ab"},       // a lone quote disappears
        {u"\"ab\"\"\"", "ab\""},
        {u"\"x\"\"", "x"},          // a quote just before the closing one
        {u"ab", "ab"},
        {u"\"ab", "\"ab"},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_EQ(N(t.Unquote()), c.out) << N(VokText(c.in));
    }
}

TEST(VokTextMore, ParseLengthImperial)
{
    VokLocale::SetDecimal(0);
    // The result is in inches: 5' 6 1/2" is 5 * 12 + 6 + 0.5 = 66.5. A leading minus covers the
    // whole length, giving -(24 + 0.25) = -24.25, while a dash after feet or inches merely
    // separates the parts.
    struct { const char16_t* in; double value; const char* rest; } cases[] = {
        {u"5' 6 1/2\"", 66.5, ""},
        {u"5'-6", 66, ""},
        {u"5 ' 6\" x", 66, " x"},
        {u"1/2", 0.5, ""},
        {u"-3'", -36, ""},
        {u"- 2' 1/4\"", -24.25, ""},
        {u"12.25", 12.25, ""},
        {u"12.5 1/2", 12.5, "1/2"},     // no fraction after non-whole inches
        {u"6-1/2\"", 6.5, ""},
        {u"6 1/0", 6, ""},              // a zero denominator adds nothing
        {u"abc", 0, "abc"},
        {u"7", 7, ""},
        {u"3' abc", 36, "abc"},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_DOUBLE_EQ(t.ParseLength(true, false, false), c.value) << N(VokText(c.in));
        EXPECT_EQ(N(t), c.rest) << N(VokText(c.in));
    }

    // The third argument makes the parser use the configured separator, here a comma. The first
    // one selects feet and inches.
    VokLocale::SetDecimal(u',');
    VokText local(u"1,5\"");
    EXPECT_DOUBLE_EQ(local.ParseLength(true, false, true), 1.5);
    VokText plain(u"2,5x");
    EXPECT_DOUBLE_EQ(plain.ParseLength(false, true, true), 2.5);
    EXPECT_EQ(N(plain), "x");
    // The separator outlives the test and no fixture restores it here, so the default has to be
    // put back by hand.
    VokLocale::SetDecimal(0);
}

TEST(VokTextMore, Shorten)
{
    // The marker is not counted in m, so a result can be longer than m. Side -1 keeps the last m
    // characters, side 1 keeps m - 1 from the front, and side 0 keeps a short head and a longer
    // tail: 3 and 6 for m = 10. A text that already fits stays as it is.
    struct { const char16_t* in; int32_t m; int side; const char16_t* x; const char* out; } cases[] = {
        {u"abcdefgh", 5, 1, u"...", "abcd..."},
        {u"abcdefgh", 5, -1, u"...", "...defgh"},
        {u"abcdefghijklmnopqrst", 10, 0, u"...", "abc...opqrst"},
        {u"abcdefgh", 3, 0, u"..", "..gh"},
        {u"abcdefgh", 5, -1, nullptr, "defgh"},
        {u"abcde", 5, 0, u"...", "abcde"},
        {u"abcdefgh", 1, 1, u"...", "abcdefgh"},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_EQ(N(t.Shorten(c.m, c.side, c.x)), c.out) << c.m << "," << c.side;
    }
}

TEST(VokTextMore, ContainsAllWords)
{
    // Words may come in any order and case, and a part of a word is enough: 20 is found in 200.
    // Without words there is nothing to miss, so the answer is true.
    VokText t(u"Flat Duct 200");
    EXPECT_TRUE(t.ContainsAllWords(u"duct  flat"));
    EXPECT_FALSE(t.ContainsAllWords(u"duct square"));
    EXPECT_TRUE(t.ContainsAllWords(u""));
    EXPECT_TRUE(t.ContainsAllWords(nullptr));
    EXPECT_TRUE(t.ContainsAllWords(u"  20 "));
    // Quotes and parentheses keep their blanks; quotes are part of the word.
    EXPECT_FALSE(t.ContainsAllWords(u"\"duct 200\""));
    EXPECT_TRUE(VokText(u"a \"duct 200\" b").ContainsAllWords(u"\"duct 200\""));
    EXPECT_FALSE(t.ContainsAllWords(u"(flat duct)"));
}

TEST(VokTextMore, CompareVersion)
{
    // Pieces are compared as numbers, so 10 beats 9 and 013 equals 13. Comparison ends with the
    // shorter version, which makes 2.37 equal to 2.37.013, so 0 does not mean identical texts. An
    // empty version is the exception and sorts before a filled one. The last row needs more than
    // 32 bits per piece.
    struct { const char16_t* a; const char16_t* b; int r; } cases[] = {
        {u"2.10", u"2.9", 1},
        {u"2.37.012", u"2.37.013", -1},
        {u"2.37", u"2.37.013", 0},
        {u"2.37.013", u"2.37.13", 0},
        {u"", u"1.0", -1},
        {u"1.0", u"", 1},
        {u"", u"", 0},
        {u"V2.1", u"2.1", 0},
        {u" 3 . 1 ", u"3.1", 0},
        {u"1..2", u"1.0.3", -1},
        {u"1.x", u"1.0", 0},          // a piece without digits counts 0
        {u"1.2beta", u"1.2", 0},
        {u"3.99999999999", u"3.100000000000", -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(VokText(c.a).CompareVersion(c.b), c.r) << N(VokText(c.a)) << " / " << N(VokText(c.b));
    // A null version counts as an empty one, so any real version is greater.
    EXPECT_EQ(VokText(u"1").CompareVersion(nullptr), 1);
}

TEST(VokTextMore, UnescapeWide)
{
    // The escape needs a capital U and at least one hex digit. A code of 0 adds no character, as
    // it would end the text early.
    struct { const char16_t* in; const char16_t* out; } cases[] = {
        {u"a\\U+142b", u"a\u142b"},        // digits right after the escape belong to it
        {u"\\U+142 x", u"\u0142 x"},
        {u"\\U+1F600", u"\uF600"},          // only the low 16 bits count
        {u"\\U+x", u"\\U+x"},               // no digits: not an escape
        {u"\\u+41", u"\\u+41"},
        {u"\\U+", u"\\U+"},
        {u"\\U+0z", u"z"},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_EQ(N(t.UnescapeWide()), N(VokText(c.out))) << N(VokText(c.in));
    }
    // The round trip works because no escape here is followed by a hex digit, which the reading
    // would take as part of the code.
    VokText round(u"x\u0142\u20ac\u00e9 y");
    VokText copy(round);
    copy.EscapeWide();
    EXPECT_EQ(N(copy), "x\\U+142\\U+20AC\\u00e9 y");
    EXPECT_EQ(N(copy.UnescapeWide()), N(round));
}

TEST(VokTextMore, AppendCounted)
{
    VokText t;
    // The third name turns the first entry into Duct(2) and the fourth into Duct(3), while Pipe
    // keeps its place and gets no count.
    for (const char16_t* name : {u"Duct", u"Pipe", u"Duct", u"Duct"})
        t.AppendCounted(name, u'/');
    EXPECT_EQ(N(t), "Duct(3)/Pipe");

    // A name matches only as a whole entry between separators, optionally with a number in
    // parentheses. The count is read as a number and written back without leading zeros, so (09)
    // becomes (10).
    struct { const char16_t* in; const char16_t* name; const char* out; } cases[] = {
        {u"cab/x", u"ab", "cab/x/ab"},
        {u"abc/ab", u"ab", "abc/ab(2)"},       // the first occurrence is not an entry
        {u"x/ab(9)/y", u"ab", "x/ab(10)/y"},
        {u"ab(09)", u"ab", "ab(10)"},
        {u"ab(02)", u"ab", "ab(3)"},
        {u"ab(x)", u"ab", "ab(x)/ab"},
        {u"ab", u"AB", "ab/AB"},                // compared exactly
        {u"ab", u"", "ab"},
        {u"", u"ab", "ab"},
    };
    for (auto& c : cases) {
        VokText x(c.in);
        EXPECT_EQ(N(x.AppendCounted(c.name, u'/')), c.out) << N(VokText(c.in));
    }
}

TEST(VokTextMore, CommonPrefix)
{
    // Position -1 appends, so the list keeps the order of the braces.
    auto prefixOf = [](std::vector<const char16_t*> texts) {
        DynArray<VokText> list;
        for (const char16_t* s : texts)
            list.InsertAt(VokText(s), -1);
        return N(CommonPrefix(list));
    };
    // The prefix is compared character by character and case matters. It ends after the slash only
    // because A and B differ there.
    EXPECT_EQ(prefixOf({u"C:/JOBS/A1", u"C:/JOBS/B2"}), "C:/JOBS/");
    EXPECT_EQ(prefixOf({u"abc"}), "abc");
    EXPECT_EQ(prefixOf({}), "");
    EXPECT_EQ(prefixOf({u"abc", u"ABC"}), "");
    EXPECT_EQ(prefixOf({u"abcd", u"ab", u"abc"}), "ab");
    EXPECT_EQ(prefixOf({u"abc", u"", u"abc"}), "");
}

TEST(VokTextMore, MarkRepeatedNames)
{
    // The list holds the addresses of these locals, so the renaming shows in the variables
    // themselves.
    VokText a(u"A"), b(u"B"), a2(u"a"), a3(u"A"), dup(u"B (2)");
    DynPtrArray<VokText> list;
    for (VokText* t : {&a, &b, static_cast<VokText*>(nullptr), &a2, &a3, &dup})
        list.InsertAt(t, -1);
    // The result counts the renamed texts, here a2 and a3. Names match without regard to case,
    // each keeps its own spelling, and the null entry is skipped.
    EXPECT_EQ(MarkRepeatedNames(list), 2);
    EXPECT_EQ(N(a), "A");
    EXPECT_EQ(N(b), "B");
    EXPECT_EQ(N(a2), "a (2)");
    EXPECT_EQ(N(a3), "A (3)");
    EXPECT_EQ(N(dup), "B (2)"); // a name that looks numbered is still new

    DynPtrArray<VokText> empty;
    EXPECT_EQ(MarkRepeatedNames(empty), 0);
}
