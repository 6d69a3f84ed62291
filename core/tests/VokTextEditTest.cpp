/*
 * Checks the VokText methods that change a text in place or take a piece off it: case, replacing,
 * inserting, trimming, ranges, quoting, line ends and tokens. Positions count from 1, and many
 * methods read 0 or a negative number as counted from the end. Since the calls alter the text, the
 * loops build a fresh one for each row. TakeToken also depends on the decimal character held in
 * VokLocale, which its test sets before use.
 */
#include "testing/VokTest.h"
#include "core/VokText.h"
#include "core/VokLocale.h"

namespace {

std::string N(const VokText& t) { return VokTestNarrow(t.CStr()); }

} // namespace

TEST(VokTextEdit, CaseChanges)
{
    VokText t(u"abC-\u00e9\u00c9z");
    t.MakeUpper();
    EXPECT_EQ(N(t), "ABC-\\u00e9\\u00c9Z");
    t.MakeLower();
    EXPECT_EQ(N(t), "abc-\\u00e9\\u00c9z");

    // A letter becomes a capital at the start and after '.' or ':', and with the flag after a
    // blank too; other letters become small. In "1st" the digit uses up the first place, so the
    // 's' stays small.
    struct { const char16_t* in; bool blank; const char* out; } cases[] = {
        {u"hello WORLD.foo:bar", false, "Hello world.Foo:Bar"},
        {u"hello WORLD.foo:bar", true, "Hello World.Foo:Bar"},
        {u"..a", false, "..A"},
        {u"1st PLACE", true, "1st Place"},
    };
    for (auto& c : cases) {
        VokText x(c.in);
        EXPECT_EQ(N(x.Capitalise(c.blank)), c.out);
    }
}

TEST(VokTextEdit, ReplaceChar)
{
    VokText t(u"a\\b\\c");
    EXPECT_EQ(N(t.ReplaceChar(u'\\', u'/')), "a/b/c");

    // The letters sit at 1, 3 and 5. With start 2 and end -1 the range is 2 to 4, which holds only
    // the one at 3. A negative end counts from the last character, but a negative start does not.
    struct { int32_t start, end; int32_t count; const char* out; } cases[] = {
        {1, 0, 3, "x.x.x"},      // end 0 is the last character
        {2, 3, 1, "a.x.a"},
        {3, 2, 1, "a.x.a"},      // swapped
        {-5, 4, 2, "x.x.a"},     // start below 1 counts as 1
        {2, 99, 2, "a.x.x"},     // end clamped
        {2, -1, 1, "a.x.a"},     // -1 + 5 = 4
        {6, 9, 0, "a.a.a"},      // starts beyond the end
    };
    for (auto& c : cases) {
        VokText x(u"a.a.a");
        EXPECT_EQ(x.ReplaceCharInRange(u'a', u'x', c.start, c.end), c.count) << c.start << "," << c.end;
        EXPECT_EQ(N(x), c.out) << c.start << "," << c.end;
    }
    VokText same(u"aaa");
    // Replacing a character by itself counts as no change, though three would match.
    EXPECT_EQ(same.ReplaceCharInRange(u'a', u'a', 1, 0), 0);
    EXPECT_EQ(VokText().ReplaceCharInRange(u'a', u'b', 1, 0), 0);
}

TEST(VokTextEdit, Insert)
{
    // The position is where the first new character will stand. A negative one is taken from
    // length + 1: for "abc", -1 gives 4 - 1 = 3, just before the 'c'. Counts of zero or less
    // insert nothing.
    struct { int32_t pos, n; const char* out; } chars[] = {
        {1, 2, "--abc"},
        {2, 1, "a-bc"},
        {0, 2, "abc--"},   // 0 appends
        {-1, 1, "ab-c"},   // before the last character
        {-3, 1, "-abc"},
        {-99, 1, "-abc"},  // front
        {4, 1, "abc-"},
        {99, 1, "abc-"},
        {2, 0, "abc"},
        {2, -3, "abc"},
    };
    for (auto& c : chars) {
        VokText t(u"abc");
        EXPECT_EQ(N(t.InsertChars(u'-', c.pos, c.n)), c.out) << c.pos << "," << c.n;
    }
    VokText e;
    EXPECT_EQ(N(e.InsertChars(u' ', 1, 3)), "   ");

    struct { int32_t pos; const char* out; } strs[] = {
        {1, "XYabc"}, {3, "abXYc"}, {0, "abcXY"}, {4, "abcXY"}, {9, "abcXY"},
        {-1, "abXYc"}, {-3, "XYabc"}, {-50, "XYabc"},
    };
    for (auto& c : strs) {
        VokText t(u"abc");
        EXPECT_EQ(N(t.InsertStr(u"XY", c.pos)), c.out) << c.pos;
    }
    const char16_t* none = nullptr;
    VokText t(u"abc");
    EXPECT_EQ(N(t.InsertStr(none, 1).InsertStr(u"", 1)), "abc");

    // Inserting a part of the text into itself, also across a reallocation.
    VokText self(u"0123456789abc");
    // The source points into the buffer that is about to shift and may be moved as the text grows,
    // so InsertStr has to take care of it before it is overwritten or freed.
    self.InsertStr(self.CStr() + 10, 1);
    EXPECT_EQ(N(self), "abc0123456789abc");
}

TEST(VokTextEdit, Trim)
{
    // Side 0 trims both ends, 1 only the end and -1 only the front. A character of 0 stands for
    // blanks and tabs; any other value trims just that character.
    struct { const char16_t* in; int side; char16_t c; const char* out; } cases[] = {
        {u" \t ab c\t ", 0, 0, "ab c"},
        {u" \t ab c\t ", 1, 0, " \\u0009 ab c"},
        {u" \t ab c\t ", -1, 0, "ab c\\u0009 "},
        {u"xxabxx", 0, u'x', "ab"},
        {u"xxabxx", 1, u'x', "xxab"},
        {u"  ", 0, 0, ""},
        {u"xxx", -1, u'x', ""},
        {u"ab", 0, 0, "ab"},
        {u"", 0, 0, ""},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_EQ(N(t.Trim(c.side, c.c)), c.out) << N(VokText(c.in)) << " side " << c.side;
        // A text trimmed to nothing also gives up its buffer.
        if (t.IsEmpty()) {
            EXPECT_EQ(t.Capacity(), 0);
        }
    }
}

TEST(VokTextEdit, Ranges)
{
    // start, end, KeepRange / Range, Mid
    struct { int32_t s, e; const char* keep; const char* mid; } cases[] = {
        {0, 0, "f", "f"},
        {2, -1, "bcde", "bcde"},
        {1, 6, "abcdef", "abcdef"},
        {3, 3, "c", "c"},
        {4, 2, "bcd", "bcd"},         // swapped
        {3, 99, "cdef", "cdef"},
        {-99, 2, "ab", "ab"},
        {7, 9, "f", ""},              // start beyond the end
        {9, 2, "bcdef", ""},
        {-2, 0, "def", "def"},
    };
    for (auto& c : cases) {
        VokText t(u"abcdef");
        EXPECT_EQ(N(t.Range(c.s, c.e)), c.keep) << c.s << "," << c.e;
        EXPECT_EQ(N(t.Mid(c.s, c.e)), c.mid) << c.s << "," << c.e;
        // Range and Mid return copies and leave the text alone. KeepRange shortens the text itself
        // and therefore comes last.
        EXPECT_EQ(N(t), "abcdef");
        EXPECT_EQ(N(t.KeepRange(c.s, c.e)), c.keep) << c.s << "," << c.e;
    }
    VokText e;
    EXPECT_TRUE(e.KeepRange(1, 2).IsEmpty());
    EXPECT_TRUE(e.Mid(0, 0).IsEmpty());
    EXPECT_TRUE(e.Range(1, 1).IsEmpty());
}

TEST(VokTextEdit, Cut)
{
    // A start past the end cuts nothing, as with Mid, so a wrong position can't take the last
    // character by accident.
    struct { int32_t s, e; const char* cut; const char* rest; } cases[] = {
        {2, 3, "bc", "adef"},
        {0, 0, "f", "abcde"},
        {-1, 0, "ef", "abcd"},
        {5, 2, "bcde", "af"},
        {4, 99, "def", "abc"},
        {7, 9, "", "abcdef"},
    };
    for (auto& c : cases) {
        VokText t(u"abcdef");
        VokText piece = t.Cut(c.s, c.e);
        EXPECT_EQ(N(piece), c.cut) << c.s << "," << c.e;
        EXPECT_EQ(N(t), c.rest) << c.s << "," << c.e;
    }
    VokText whole(u"abcdef");
    // Noted before the cut, since the text no longer holds the buffer afterwards.
    const char16_t* buffer = whole.CStr();
    VokText piece = whole.Cut(1, whole.Length());
    EXPECT_EQ(N(piece), "abcdef");
    EXPECT_EQ(piece.CStr(), buffer); // handed over, not copied
    EXPECT_TRUE(whole.IsEmpty());
    EXPECT_EQ(whole.Capacity(), 0);
    EXPECT_TRUE(VokText().Cut(1, 1).IsEmpty());
}

TEST(VokTextEdit, Quoting)
{
    // Inner quotes are doubled and a pair is put around the text. Without force, a text already in
    // quotes is left alone, but a single quote is not a pair and becomes four. With force, the 4
    // characters of "ab" in quotes grow to 6 by doubling and to 8 with the outer pair.
    struct { const char16_t* in; bool force; const char* out; } cases[] = {
        {u"ab\"cd", false, "\"ab\"\"cd\""},
        {u"\"ab\"", false, "\"ab\""},
        {u"\"ab\"", true, "\"\"\"ab\"\"\""},
        {u"\"", false, "\"\"\"\""},
        {u"", false, "\"\""},
        {u"a b", false, "\"a b\""},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_EQ(N(t.Quote(c.force)), c.out);
    }
    VokText q(u"ab\"cd");
    EXPECT_EQ(q.Quote(false).Length(), 8);

    // Quotes are added only if the separator or a quote occurs. A text that already has quotes is
    // quoted again, so that reading the field back returns them as part of the value.
    struct { const char16_t* in; const char* out; } needed[] = {
        {u"a,b", "\"a,b\""},
        {u"ab", "ab"},
        {u"\"ab\"", "\"\"\"ab\"\"\""},
        {u"", ""},
    };
    for (auto& c : needed) {
        VokText t(c.in);
        EXPECT_EQ(N(t.QuoteIfNeeded(u',')), c.out);
    }
}

TEST(VokTextEdit, LineEnds)
{
    struct { const char16_t* in; const char* crlf; const char* lf; } cases[] = {
        {u"a\nb\r\nc\n", "a\\u000d\\u000ab\\u000d\\u000ac\\u000d\\u000a", "a\\u000ab\\u000ac\\u000a"},
        {u"\n\n", "\\u000d\\u000a\\u000d\\u000a", "\\u000a\\u000a"},
        {u"a\rb\r", "a\\u000db\\u000d", "a\\u000db\\u000d"}, // lone CRs stay
        {u"abc", "abc", "abc"},
    };
    for (auto& c : cases) {
        VokText a(c.in), b(c.in);
        EXPECT_EQ(N(a.ToCrLf()), c.crlf);
        EXPECT_EQ(N(b.ToLf()), c.lf);
        // Going to CR LF and back must end where the direct conversion does. This works because
        // ToCrLf adds a CR only where the line feed lacks one.
        EXPECT_EQ(N(a.ToLf()), c.lf);
    }
    VokText onlyCrLf(u"\r\n");
    EXPECT_EQ(onlyCrLf.ToLf().Length(), 1);
}

TEST(VokTextEdit, ReplaceFirstAndAll)
{
    VokText t(u"%APPFOLDER%a;%APPFOLDER%b;%appfolder%c;%APPFOLDER%d");
    // The search keeps case by default, so the small-letter code survives the first call. The
    // second call ignores case and finds exactly that one.
    EXPECT_EQ(t.ReplaceAll(u"%APPFOLDER%", u"C:/P/"), 3);
    EXPECT_EQ(N(t), "C:/P/a;C:/P/b;%appfolder%c;C:/P/d");
    EXPECT_EQ(t.ReplaceAll(u"%APPFOLDER%", u"X", true, false), 1);

    // A replacement containing the substring is not replaced again.
    VokText grow(u"a.a.a");
    // The search goes on behind the inserted text. If it looked at the replacement again, turning
    // "a" into "aa" would never end.
    EXPECT_EQ(grow.ReplaceAll(u"a", u"aa"), 3);
    EXPECT_EQ(N(grow), "aa.aa.aa");

    VokText shrink(u"aaaa");
    EXPECT_EQ(shrink.ReplaceAll(u"a", u""), 4);
    EXPECT_TRUE(shrink.IsEmpty());

    VokText words(u"cat concat cat");
    EXPECT_EQ(words.ReplaceAll(VokText(u"CAT"), VokText(u"dog"), true, true), 2);
    EXPECT_EQ(N(words), "dog concat dog");

    VokText none(u"abc");
    EXPECT_EQ(none.ReplaceAll(u"", u"x"), 0);
    EXPECT_EQ(none.ReplaceAll(u"z", u"x"), 0);
    EXPECT_EQ(N(none), "abc");

    VokText first(u"ab ab ab");
    // ReplaceFirst returns the position of the hit, not a count: from 2 on, the next "ab" stands
    // at 4.
    EXPECT_EQ(first.ReplaceFirst(u"ab", u"X", 2), 4);
    EXPECT_EQ(N(first), "ab X ab");
    EXPECT_EQ(first.ReplaceFirst(u"zz", u"X"), 0);

    // Substring and replacement taken from the text itself.
    VokText self(u"ab-ab");
    // The replacement points into the text being rewritten, so its old content has to be used for
    // both hits. The Mid copy lives until the statement ends, long enough for the call.
    EXPECT_EQ(self.ReplaceAll(self.Mid(1, 2).CStr(), self.CStr()), 2);
    EXPECT_EQ(N(self), "ab-ab-ab-ab");
    VokText inside(u"xyx");
    EXPECT_EQ(inside.ReplaceFirst(inside.CStr() + 2, inside.CStr(), 1), 1);
    EXPECT_EQ(N(inside), "xyxyx");
}

TEST(VokTextEdit, RemoveOption)
{
    // Removes the first whole word that matches in any case and returns where the cut began. With
    // the flag the word must follow '/' or '-', and that mark goes too: in "quiet -quiet" the
    // first word has none, so the cut starts at 7. Blanks around the option stay.
    struct { const char16_t* in; const char16_t* word; bool marked; int32_t pos; const char* out; } cases[] = {
        {u"run /Quiet now", u"quiet", false, 6, "run / now"},
        {u"run /Quiet now", u"quiet", true, 5, "run  now"},
        {u"quiet -quiet", u"QUIET", true, 7, "quiet "},
        {u"quiet", u"quiet", true, 0, "quiet"},
        {u"unquiet", u"quiet", false, 0, "unquiet"},
        {u"a -b", u"", false, 0, "a -b"},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        EXPECT_EQ(t.RemoveOption(c.word, c.marked), c.pos) << N(VokText(c.in));
        EXPECT_EQ(N(t), c.out);
    }
}

TEST(VokTextEdit, Enclosed)
{
    VokText t(u"x");
    // Returns a new text and leaves its own unchanged. A single argument serves for both sides.
    EXPECT_EQ(N(t.Enclosed(u"(", u")")), "(x)");
    EXPECT_EQ(N(t.Enclosed(u"'")), "'x'");
    // The suffix is plain text, never read as a format.
    EXPECT_EQ(N(t.Enclosed(u"<", u"%s%%>")), "<x%s%%>");
    EXPECT_EQ(N(t), "x");
}

TEST(VokTextEdit, TakeToken)
{
    VokLocale::SetDecimal(u'.');
    // Mode 2 takes text up to a number, including its sign or leading decimal character, or all of
    // it if there is none. Mode 0 takes operators and blanks up to a name or quote, mode 1 takes
    // blanks but not a line feed. Any delimiter ends the piece early and stays in the rest, so
    // piece plus rest is the input in every row.
    struct { const char16_t* in; const char16_t* delims; int mode; const char* piece; const char* rest; } cases[] = {
        {u"Length 12.5", u"\n", 2, "Length ", "12.5"},
        {u"Size .5", u"", 2, "Size ", ".5"},
        {u"a-b", u"", 2, "a", "-b"},
        {u"\"x 1\" 2", u"", 2, "\"x 1\" ", "2"},  // quotes guard the digit
        {u"ab;c 1", u";", 2, "ab", ";c 1"},
        {u"no number", u"", 2, "no number", ""},
        {u" += x", u"", 0, " += ", "x"},
        {u"<=\"a\"", u"", 0, "<=", "\"a\""},
        {u"a,b", u",", 0, "", "a,b"},
        {u", b", u",", 0, "", ", b"},
        {u"   x", u"", 1, "   ", "x"},
        {u"  \n x", u"", 1, "  ", "\\u000a x"},
        {u"   x", u" ", 1, "", "   x"},
    };
    for (auto& c : cases) {
        VokText t(c.in);
        VokText piece = t.TakeToken(VokText(c.delims), c.mode);
        EXPECT_EQ(N(piece), c.piece) << N(VokText(c.in)) << " mode " << c.mode;
        EXPECT_EQ(N(t), c.rest) << N(VokText(c.in)) << " mode " << c.mode;
    }

    // With a decimal comma, ",5" is a number from the comma on. Under a decimal point the piece
    // would run up to the digit and be "Width ,".
    VokLocale::SetDecimal(u',');
    VokText local(u"Width ,5 or .5");
    EXPECT_EQ(N(local.TakeToken(VokText(), 2)), "Width ");
    // The setting is shared, so the comma must not stay in force for tests that run later.
    VokLocale::SetDecimal(0);
}

TEST(VokTextEdit, TakeIdentifierAndWord)
{
    // Letters, digits, '_' and '\' belong to a name. A quoted stretch may stand anywhere in it and
    // adds its blanks, but the quotes are dropped, so piece plus rest can be shorter than the
    // input. An unclosed quote runs to the end.
    struct { const char16_t* in; const char* piece; const char* rest; } ids[] = {
        {u"a_b\\c1+2", "a_b\\c1", "+2"},
        {u"\"my name\".x", "my name", ".x"},
        {u"pre\"fix y\"z w", "prefix yz", " w"},
        {u"\"open", "open", ""},
        {u"+x", "", "+x"},
    };
    for (auto& c : ids) {
        VokText t(c.in);
        EXPECT_EQ(N(t.TakeIdentifier()), c.piece);
        EXPECT_EQ(N(t), c.rest);
    }

    // A blank or one of the stop characters ends the word and stays in the rest. Leading blanks
    // are not skipped: the piece is then empty and the text unchanged, so a loop over words has to
    // trim first or it would never advance.
    struct { const char16_t* in; const char16_t* stops; const char* piece; const char* rest; } words[] = {
        {u"word", nullptr, "word", ""},
        {u"two words", nullptr, "two", " words"},
        {u"a=b c", u"=", "a", "=b c"},
        {u" lead", nullptr, "", " lead"},
    };
    for (auto& c : words) {
        VokText t(c.in);
        EXPECT_EQ(N(t.TakeWord(c.stops)), c.piece);
        EXPECT_EQ(N(t), c.rest);
    }
}
