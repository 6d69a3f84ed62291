/*
 * Checks number handling in VokText both ways: the Set calls write integers, reals, lengths and
 * times, and the Take and Parse calls read them back and normally remove what they read. The
 * expected texts depend on separators kept in VokLocale, outside the texts, so the fixture saves,
 * resets and restores them around each of its tests. Round-trip tests write and read under the
 * same separators. Rows often share one text, which also shows that a Set call replaces the former
 * content. The last two tests cover free functions and use no fixture.
 */
#include "testing/VokTest.h"
#include "core/VokLocale.h"
#include "core/VokText.h"
#include "core/VokTextNumber.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include <windows.h>

namespace {

std::string NumberText(const VokText& t) { return VokTestNarrow(t.CStr()); }

} // namespace

// Each test sets the separators it needs; the holder is restored afterwards.
class VokTextNumber : public testing::Test
{
protected:
    // The old separators must be read before Reset, which would otherwise overwrite what TearDown
    // is to bring back.
    void SetUp() override
    {
        m_decimal = VokLocale::Decimal();
        m_thousands = VokLocale::Thousands();
        m_time = VokLocale::Time();
        VokLocale::Reset();
    }
    // The framework runs this even after a fatal assertion has ended the test body, so a failing
    // test does not pass its separators on.
    void TearDown() override
    {
        VokLocale::SetDecimal(m_decimal);
        VokLocale::SetThousands(m_thousands);
        VokLocale::SetTime(m_time);
    }

    // Sets all three separators at once. Leaving out the time argument puts the colon back, so a
    // later call for numbers alone also undoes a special time separator.
    static void Use(char16_t decimal, char16_t thousands, char16_t time = u':')
    {
        VokLocale::SetDecimal(decimal);
        VokLocale::SetThousands(thousands);
        VokLocale::SetTime(time);
    }

private:
    char16_t m_decimal = 0, m_thousands = 0, m_time = 0;
};

TEST_F(VokTextNumber, LocaleHolderDefaults)
{
    EXPECT_EQ(VokLocale::Decimal(), u'.');
    // For thousands, 0 is a real setting that means no grouping.
    EXPECT_EQ(VokLocale::Thousands(), 0);
    EXPECT_EQ(VokLocale::Time(), u':');
    Use(u',', u'.', u'h');
    EXPECT_EQ(VokLocale::Time(), u'h');
    // For the decimal and time separators 0 restores the default instead, since numbers and times
    // cannot do without them.
    VokLocale::SetDecimal(0);
    VokLocale::SetTime(0);
    EXPECT_EQ(VokLocale::Decimal(), u'.');
    EXPECT_EQ(VokLocale::Time(), u':');
}

TEST_F(VokTextNumber, SetInteger)
{
    Use(u'.', u',');
    // Grouping applies to values of 1000 and up, and negative ones stay ungrouped: -5000 keeps its
    // plain form even with the flag set. INT64_MIN is listed because its magnitude does not fit in
    // an int64_t, so simply negating it would overflow.
    struct { int64_t value; bool group; const char* want; } cases[] = {
        {0, false, "0"}, {7, true, "7"}, {-7, false, "-7"}, {10, false, "10"},
        {999, true, "999"}, {1000, true, "1,000"}, {1000, false, "1000"},
        {1234567, true, "1,234,567"}, {123456, true, "123,456"}, {-5000, true, "-5000"},
        {INT64_MAX, true, "9,223,372,036,854,775,807"},
        {INT64_MIN, false, "-9223372036854775808"},
    };
    VokText t(u"previous");
    for (auto& c : cases)
        EXPECT_EQ(NumberText(t.SetInteger(c.value, c.group)), c.want) << c.value;

    // Without a thousands separator the group flag has no effect.
    Use(u'.', 0);
    EXPECT_EQ(NumberText(t.SetInteger(1234567, true)), "1234567");
    Use(u',', u'.');
    EXPECT_EQ(NumberText(t.SetInteger(1234567, true)), "1.234.567");
}

TEST_F(VokTextNumber, SetHex)
{
    // The minimum only adds leading zeros and never cuts, and it may exceed the 16 digits a 64-bit
    // value needs. Zero has no digits of its own, so with a minimum of 0 the text is empty.
    struct { uint64_t value; int32_t minDigits; bool upper; const char* want; } cases[] = {
        {255, 4, true, "00FF"}, {255, 0, false, "ff"}, {0, 1, true, "0"}, {0, 0, true, ""},
        {0xABCDEF, 2, true, "ABCDEF"}, {UINT64_MAX, 0, false, "ffffffffffffffff"},
        {1, 20, true, "00000000000000000001"},
    };
    VokText t(u"x");
    for (auto& c : cases)
        EXPECT_EQ(NumberText(t.SetHex(c.value, c.minDigits, c.upper)), c.want) << c.value;
}

TEST_F(VokTextNumber, SetReal)
{
    Use(u'.', u',');
    // Halves round away from zero, so -2.5 gives -3, and a value that rounds to zero loses its
    // sign. Zeros at the end are dropped down to minDecimals, which is itself limited by decimals:
    // 5 and 2 give 0.50. A negative decimals counts as 0. Asking for 15 decimals yields at most
    // 10, and the tenth is a 0 here, so nine remain.
    struct { double value; int32_t minDecimals, decimals; bool group; const char* want; } cases[] = {
        {1234.5, 0, 2, true, "1,234.5"}, {2.0, 1, 2, false, "2.0"}, {2.0, 0, 2, false, "2"},
        {-0.25, 0, 1, false, "-0.3"}, {-1234.5, 0, 1, true, "-1234.5"},
        {0.04, 0, 1, false, "0"}, {-0.04, 0, 1, false, "0"}, {1.5, 3, 3, false, "1.500"},
        {1.05, 0, 2, false, "1.05"}, {0.999, 0, 2, false, "1"}, {-0.999, 0, 2, false, "-1"},
        {9.9999, 2, 2, false, "10.00"}, {-2.5, 0, 0, false, "-3"}, {0.5, 5, 2, false, "0.50"},
        {1.123456789012345, 0, 15, false, "1.123456789"}, {3.25, 0, -2, false, "3"},
        {0.0000000001, 0, 10, false, "0.0000000001"}, {1e12 + 0.5, 0, 1, false, "1000000000000.5"},
    };
    VokText t;
    for (auto& c : cases)
        EXPECT_EQ(NumberText(t.SetReal(c.value, c.minDecimals, c.decimals, c.group)), c.want) << c.value;

    // The configured separators, and an explicit one for files.
    Use(u',', u'.');
    // The same value now takes both configured separators. An explicit last argument replaces the
    // configured decimal separator, which keeps output for files independent of the locale.
    EXPECT_EQ(NumberText(t.SetReal(1234.5, 0, 2, true)), "1.234,5");
    EXPECT_EQ(NumberText(t.SetReal(-0.25, 0, 1)), "-0,3");
    EXPECT_EQ(NumberText(t.SetReal(1234.5, 1, 2, false, u'.')), "1234.5");
    // Infinity has no digits to round or group and is written as a word.
    EXPECT_EQ(NumberText(t.SetReal(INFINITY, 0, 2)), "inf");
}

TEST_F(VokTextNumber, SetFeetInches)
{
    // The third column is the power of two for the finest fraction, so 4 means sixteenths.
    // Rounding comes before the split into feet and inches: 11.97 * 16 = 191.52 becomes 192
    // sixteenths, which is 12 inches and shows as 1'. Fractions are reduced, so 8/16 reads 1/2.
    // The second column keeps zero inches after feet, as in 2'-0". A fraction without whole inches
    // starts with a blank.
    struct { double value; int32_t always, bits; bool feet; const char* want; } cases[] = {
        {30.5, 0, 4, true, "2'-6 1/2\""}, {24, 0, 4, true, "2'"}, {0.25, 0, 4, true, " 1/4\""},
        {12.99, 0, 4, true, "1'-1\""}, {-3.75, 0, 4, true, "-3 3/4\""}, {24, 1, 4, true, "2'-0\""},
        {0, 0, 4, true, "0\""}, {-0.01, 0, 4, true, "0\""}, {0, 1, 4, true, "0\""},
        {30.5, 0, 4, false, "30 1/2\""}, {11.97, 0, 4, true, "1'"}, {35.99, 0, 4, true, "3'"},
        {5.3, 0, 0, true, "5\""}, {5.5, 0, -1, true, "6\""}, {1.0 / 64, 0, 6, false, " 1/64\""},
        {-30.125, 0, 3, true, "-2'-6 1/8\""},
    };
    VokText t;
    for (auto& c : cases)
        EXPECT_EQ(NumberText(t.SetFeetInches(c.value, c.always, c.bits, false, true, c.feet)), c.want)
            << c.value << " " << c.bits;

    // Without the imperial flag it is SetReal, separators included.
    Use(u',', u'.');
    // In this mode the second and third arguments serve as minimum and maximum decimals, so 1 and
    // 2 turn 1234.567 into two decimals and 2.0 into one.
    EXPECT_EQ(NumberText(t.SetFeetInches(1234.567, 1, 2, true, false, true)), "1.234,57");
    EXPECT_EQ(NumberText(t.SetFeetInches(2.0, 1, 2, false, false, false, u'.')), "2.0");
}

TEST_F(VokTextNumber, RealRoundTripsWithLocaleSeparators)
{
    const double values[] = {0, 1.5, -2.25, 1234.5678, -0.001, 99999.99999, 0.1, 1e9 + 0.125};
    for (char16_t decimal : {u'.', u','}) {
        Use(decimal, decimal == u',' ? u'.' : u',');
        for (double v : values) {
            VokText t;
            t.SetReal(v, 0, 6);
            // The tail shows that reading ends exactly behind the number and leaves what follows
            // untouched.
            t.AppendStr(u";rest");
            double back = t.TakeReal(true, true);
            // Six decimals leave an error of at most half a unit in the last place, which is 5e-7.
            EXPECT_NEAR(back, v, 5e-7) << NumberText(t);
            EXPECT_EQ(NumberText(t), ";rest");
        }
        // With the other separator the reading stops at it.
        VokText other(decimal == u',' ? u"3.5" : u"3,5");
        EXPECT_EQ(other.TakeReal(true, true), 3.0);
        EXPECT_EQ(other.FirstChar(), decimal == u',' ? u'.' : u',');
    }
}

TEST_F(VokTextNumber, FeetInchRoundTrips)
{
    Use(u',', u'.');
    // These are all multiples of 1/16, the finest fraction written below, so nothing is lost to
    // rounding and the values must come back exactly.
    const double values[] = {30.5, 24, 0.25, 11.5, 100.0625, 7.75, 1199.875, -30.125, 0};
    for (double v : values) {
        for (int always : {0, 1}) {
            VokText t;
            t.SetFeetInches(v, always, 4, false, true, true);
            // The text is saved for the messages first, because ParseLength consumes it.
            std::string shown = NumberText(t);
            EXPECT_DOUBLE_EQ(t.ParseLength(true, true, true), v) << shown;
            EXPECT_TRUE(t.IsEmpty()) << shown;
        }
    }

    // Lengths given as decimals go through the configured separator.
    VokText t;
    t.SetFeetInches(12.375, 0, 3, false, false, true);
    EXPECT_EQ(NumberText(t), "12,375");
    EXPECT_DOUBLE_EQ(t.ParseLength(false, true, true), 12.375);
    // The written point is explicit, so the reading must also ignore the configured comma. That is
    // what false as the last argument does.
    t.SetFeetInches(-0.5, 1, 2, false, false, true, u'.');
    EXPECT_EQ(NumberText(t), "-0.5");
    EXPECT_DOUBLE_EQ(t.ParseLength(false, true, false), -0.5);
}

TEST_F(VokTextNumber, HoursAndMinutes)
{
    // Mode 1 shows minutes, 2 and 3 add seconds, and 0 or less gives whole hours. The value is
    // rounded to the smallest unit shown before it is split, so no 60 can appear: 1.9999 hours are
    // 119.994 minutes, rounded to 120, hence 2:00.
    struct { double hours; int mode; const char* want; } cases[] = {
        {1.9999, 1, "2:00"}, {1.5, 2, "1:30:00"}, {0.2, 1, "0:12"}, {2.5, 0, "3"},
        {2.4, -1, "2"}, {10.0 + 5.0 / 60, 1, "10:05"},
        {1 + 59.0 / 60 + 59.6 / 3600, 2, "2:00:00"}, {1 + 1.0 / 3, 3, "1:20:00"},
        {0.000139, 2, "0:00:01"}, {-1.5, 1, "-1:30"},
    };
    VokText t;
    for (auto& c : cases)
        EXPECT_EQ(NumberText(t.SetHoursMinutes(c.hours, c.mode)), c.want) << c.hours << " " << c.mode;

    Use(u'.', 0, u'.');
    EXPECT_EQ(NumberText(t.SetHoursMinutes(1.25, 2)), "1.15.00");
    // The short form leaves out seconds that are zero, where the long form would end in .00.
    EXPECT_EQ(NumberText(t.SetHoursMinutesShort(1.5, 3)), "1.30");
    EXPECT_EQ(NumberText(t.SetHoursMinutesShort(1.5, 0)), "2");
}

TEST_F(VokTextNumber, SignificantAndAutoDecimals)
{
    VokText t;
    // Digits before the point count towards the total, so 1234.56 with 5 digits has one decimal
    // left. They are never rounded away, which is why 123456 stays whole with 3. A value below the
    // zero limit becomes a plain 0, as 5 does with a limit of 10, and so does a request for no
    // digits.
    struct { double value; int32_t digits; double zero; bool scientific; const char* want; } sig[] = {
        {1234.56, 5, 0, true, "1.2346x10^3"}, {1234.56, 5, 0, false, "1234.6"},
        {0.05, 3, 0, false, "0.050"}, {123456, 3, 0, false, "123456"}, {-2.5, 3, 0, false, "-2.50"},
        {1e-12, 3, 0, false, "0"}, {5, 3, 10, false, "0"}, {5, 0, 0, false, "0"},
        {7, 4, 0, false, "7.000"},
    };
    for (auto& c : sig)
        EXPECT_EQ(NumberText(t.SetSignificant(c.value, c.digits, c.zero, c.scientific)), c.want) << c.value;

    // The width is a minimum filled with blanks on the left, and longer results are not cut: 1/3
    // with width 4 gets four decimals and takes six characters. A value under the zero limit is
    // written as 0 without any filling.
    struct { double value; int32_t width; double zero; const char* want; } autoDec[] = {
        {2.5, 4, 0, " 2.5"}, {0.125, 3, 0, "0.125"}, {7, 3, 0, "  7"}, {1234, 3, 0, "1234"},
        {100, 2, 0, "100"}, {0.001, 5, 0.01, "0"}, {12.34, 6, 0, " 12.34"},
        {1.0 / 3, 4, 0, "0.3333"},
    };
    for (auto& c : autoDec)
        EXPECT_EQ(NumberText(t.SetAutoDecimals(c.value, c.width, c.zero)), c.want) << c.value;
}

TEST_F(VokTextNumber, PaddedNumbers)
{
    VokText t;
    // Blanks go on the left and a text wider than the field is kept whole. A null text counts as
    // empty and yields blanks only.
    EXPECT_EQ(NumberText(t.SetPadded(u"ab", 5)), "   ab");
    EXPECT_EQ(NumberText(t.SetPadded(u"abcdef", 3)), "abcdef");
    EXPECT_EQ(NumberText(t.SetPadded(nullptr, 2)), "  ");
    EXPECT_EQ(NumberText(t.SetIntPadded(-42, 5)), "  -42");
    EXPECT_EQ(NumberText(t.SetRealPadded(3.14159, 8, 5, 2)), "    3.14");
    EXPECT_EQ(NumberText(t.SetRealPadded(3.14159, 2, 1, 3)), "3.142");
    // SetRealPadded writes '.' whatever the locale says.
    Use(u',', 0);
    EXPECT_EQ(NumberText(t.SetRealPadded(0.5, 0, 1, 1)), "0.5");
}

TEST_F(VokTextNumber, PadTrimZerosAndEscapeWide)
{
    // Align -1 fills on the right, 1 on the left and 0 on both sides, with the odd character on
    // the right: three fill characters split into one and two. Other values fill nothing. A
    // positive cut is applied before the filling, so abcdef cut to 2 is padded as ab.
    struct { const char16_t* text; int32_t width; int align; int32_t cut; const char* want; } pads[] = {
        {u"ab", 6, 0, 0, "--ab--"}, {u"ab", 5, 0, 0, "-ab--"}, {u"ab", 5, -1, 0, "ab---"},
        {u"ab", 5, 1, 0, "---ab"}, {u"ab", 5, 2, 0, "ab"}, {u"abcdef", 4, -1, 0, "abcdef"},
        {u"abcdef", 4, 1, 2, "--ab"}, {u"abcdef", 0, 0, 3, "abc"}, {u"abc", 3, 0, 0, "abc"},
        {u"", 3, -1, 0, "---"}, {u"abc", 5, 1, -2, "--abc"},
    };
    for (auto& c : pads) {
        VokText t(c.text);
        EXPECT_EQ(NumberText(t.Pad(c.width, c.align, c.cut, u'-')), c.want) << VokTestNarrow(c.text);
    }

    // Zeros are removed only behind a decimal point, which protects 100 and, with the default
    // separator, 1,500. The flag decides whether a point left bare goes as well.
    struct { const char16_t* text; bool drop; const char* want; } trims[] = {
        {u"2.500", true, "2.5"}, {u"3.000", true, "3"}, {u"3.000", false, "3."},
        {u"100", true, "100"}, {u"0.0", true, "0"}, {u"1,500", true, "1,500"},
    };
    for (auto& c : trims) {
        VokText t(c.text);
        EXPECT_EQ(NumberText(t.TrimZeros(c.drop)), c.want) << VokTestNarrow(c.text);
    }

    // The codes are written in upper case hex without leading zeros.
    VokText w(u"a\u00e9\u0142\uffffb");
    EXPECT_EQ(NumberText(w.EscapeWide()), "a\\u00e9\\U+142\\U+FFFFb");
}

TEST_F(VokTextNumber, TakeIntegerAndUnsigned)
{
    // With remove off the value is read but the text stays whole. A sign without a digit behind it
    // is not consumed. Too large a number stops at the limit of the type, yet all its digits are
    // taken, so the remainder never starts in the middle of a number.
    struct { const char16_t* text; bool remove; int64_t value; const char* rest; } ints[] = {
        {u"-12abc", true, -12, "abc"}, {u"42", true, 42, ""}, {u"abc", true, 0, "abc"},
        {u"+7 x", true, 7, " x"}, {u"-12abc", false, -12, "-12abc"}, {u"-x", true, 0, "-x"},
        {u"", true, 0, ""}, {u"99999999999999999999", true, INT64_MAX, ""},
        {u"-9223372036854775808!", true, INT64_MIN, "!"},
    };
    for (auto& c : ints) {
        VokText t(c.text);
        EXPECT_EQ(t.TakeInteger(c.remove), c.value) << VokTestNarrow(c.text);
        EXPECT_EQ(NumberText(t), c.rest) << VokTestNarrow(c.text);
    }

    // A plus sign is accepted, but a minus means there is no number here and the text stays as it
    // was. Overflow gives UINT32_MAX and still consumes every digit.
    struct { const char16_t* text; uint32_t value; const char* rest; } uns[] = {
        {u"+15/16", 15, "/16"}, {u"-3", 0, "-3"}, {u"4294967295", UINT32_MAX, ""},
        {u"4294967296x", UINT32_MAX, "x"}, {u"x1", 0, "x1"},
    };
    for (auto& c : uns) {
        VokText t(c.text);
        EXPECT_EQ(t.TakeUnsigned(), c.value) << VokTestNarrow(c.text);
        EXPECT_EQ(NumberText(t), c.rest) << VokTestNarrow(c.text);
    }
}

TEST_F(VokTextNumber, TakeReal)
{
    Use(u',', 0);
    // The locale column chooses between the configured comma and the plain point. One digit on
    // either side of the point is enough, so +.5 and 7. are numbers and -. is not. A second point
    // ends the reading. The 24-digit row exceeds any 64-bit integer, so its digits cannot be
    // collected in one.
    struct { const char16_t* text; bool remove, locale; double value; const char* rest; } cases[] = {
        {u"1.5 m", true, false, 1.5, " m"}, {u"1,5 m", true, true, 1.5, " m"},
        {u"1,5", true, false, 1.0, ",5"}, {u"-0.25", true, false, -0.25, ""},
        {u"+.5x", true, false, 0.5, "x"}, {u"7.", true, false, 7.0, ""},
        {u"1.2.3", true, false, 1.2, ".3"}, {u"-.", true, false, 0, "-."},
        {u"abc", true, false, 0, "abc"}, {u"3.75", false, false, 3.75, "3.75"},
        {u"0.000123", true, false, 0.000123, ""}, {u"1.15", true, false, 1.15, ""},
        {u"123456789012345678901234.5", true, false, 1.234567890123456789e23, ""},
    };
    for (auto& c : cases) {
        VokText t(c.text);
        EXPECT_DOUBLE_EQ(t.TakeReal(c.remove, c.locale), c.value) << VokTestNarrow(c.text);
        EXPECT_EQ(NumberText(t), c.rest) << VokTestNarrow(c.text);
    }
    // Short decimals come back as the nearest double.
    VokText exact(u"0.1");
    // EXPECT_EQ demands the identical double here, while EXPECT_DOUBLE_EQ above would accept a
    // neighbouring value.
    EXPECT_EQ(exact.TakeReal(false, false), 0.1);
}

TEST(VokTextNumberFree, ParseHex)
{
    // Overflow returns false and leaves UINT64_MAX, which tells it apart from a text without
    // digits, where the value is 0. Leading zeros do not count towards the 16 digits.
    struct { const char16_t* text; bool ok; uint64_t value; } cases[] = {
        {u"ff", true, 255}, {u"1A2b!", true, 0x1A2B}, {u"", false, 0}, {u"xyz", false, 0},
        {u"FFFFFFFFFFFFFFFF", true, UINT64_MAX}, {u"10000000000000000", false, UINT64_MAX},
        {u"0000000000000000001", true, 1},
    };
    for (auto& c : cases) {
        // The odd start value shows that the output is written on failure too.
        uint64_t value = 99;
        EXPECT_EQ(ParseHex(value, c.text), c.ok) << VokTestNarrow(c.text);
        EXPECT_EQ(value, c.value) << VokTestNarrow(c.text);
    }
    uint64_t value = 99;
    EXPECT_FALSE(ParseHex(value, nullptr));
    EXPECT_EQ(value, 0u);
}

TEST(VokTextNumberFree, ErrorText)
{
    // These codes have bit 29 set, which Windows reserves for application-defined errors. A system
    // code such as 5 gets the general text.
    EXPECT_EQ(VokTestNarrow(ErrorText(0x20000001)), "Read Error");
    EXPECT_EQ(VokTestNarrow(ErrorText(0x20000002)), "Write Error");
    EXPECT_EQ(VokTestNarrow(ErrorText(0x20000003)), "Operation not Needed");
    EXPECT_EQ(VokTestNarrow(ErrorText(0x20000004)), "Corrupt File");
    EXPECT_EQ(VokTestNarrow(ErrorText(5)), "Unknown Error");
    // Without an argument the code comes from the calling thread's last error, so nothing may run
    // between setting it and the call that could change it.
    SetLastError(0x20000004);
    EXPECT_EQ(VokTestNarrow(ErrorText()), "Corrupt File");
    // The last error is cleared so that the code set above cannot influence the result for -1.
    SetLastError(0);
    EXPECT_EQ(VokTestNarrow(ErrorText(-1)), "Unknown Error");
}
