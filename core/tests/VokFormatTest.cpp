/*
 * Pins down the formatter's own printf dialect: integer sizes as on Windows, wide and narrow
 * strings, floating point with exact rounding, and a decimal separator passed as an argument. Most
 * tests collect formatted results in a table and compare them row by row. Others check the buffer
 * contract, in which output is cut to fit while the full length is returned, and run several
 * separators in parallel threads. The last tests go through the text class, whose Format and
 * AppendFormat accept arguments pointing into the text itself.
 */
#include "testing/VokTest.h"
#include "core/VokFormat.h"
#include "core/VokText.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <windows.h>

namespace {

// Passes its arguments on as a va_list. Results of 512 characters or more would be cut, so longer
// ones are tested with their own buffers.
std::string FormatText(const char16_t* format, ...)
{
    char16_t buffer[512];
    va_list args;
    va_start(args, format);
    VokFormatV(buffer, 512, format, args);
    va_end(args);
    return VokTestNarrow(buffer);
}

std::string FormatTextSep(char16_t decimal, const char16_t* format, ...)
{
    char16_t buffer[512];
    va_list args;
    va_start(args, format);
    VokFormatSepV(buffer, 512, decimal, format, args);
    va_end(args);
    return VokTestNarrow(buffer);
}

struct FormatRow
{
    // Owns its text, as the rows are all formatted while the table is built and compared later.
    std::string got;
    const char* want;
};

void FormatExpectRows(const FormatRow* rows, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
}

} // namespace

TEST(VokFormat, Integers)
{
    // Short sizes keep just the low bits: 70000 - 65536 = 4464, and 200 as a signed byte is 200 -
    // 256 = -56. A precision switches off zero padding, so %06.3d pads 007 with blanks, and
    // precision 0 prints nothing for the value 0. %Id takes a 64-bit argument here.
    const FormatRow rows[] = {
        {FormatText(u"%d|%i", 0, -42), "0|-42"},
        {FormatText(u"[%5d][%-5d][%05d]", 42, 42, -42), "[   42][42   ][-0042]"},
        {FormatText(u"[%+d][% d][%+d]", 7, 7, -7), "[+7][ 7][-7]"},
        {FormatText(u"[%.3d][%.0d][%06.3d]", 7, 0, 7), "[007][][   007]"},
        {FormatText(u"%x %X %#x %#X %#x", 255, 255, 255, 255, 0), "ff FF 0xff 0XFF 0"},
        {FormatText(u"%o %#o %#o", 8, 8, 0), "10 010 0"},
        {FormatText(u"%u %x", -1, -1), "4294967295 ffffffff"},
        {FormatText(u"%hd %hu %hhd", 70000, 70000, 200), "4464 4464 -56"},
        // long is 32 bits in these formats, as on Windows
        {FormatText(u"%ld %lx", -1, 0xFFFFFFFFu), "-1 ffffffff"},
        {FormatText(u"%I64d %lld", INT64_MIN, int64_t(-5)), "-9223372036854775808 -5"},
        {FormatText(u"%I64u %I64x %llX", UINT64_MAX, uint64_t(0x123456789ABull), uint64_t(0xABCDEF0123ull)),
         "18446744073709551615 123456789ab ABCDEF0123"},
        {FormatText(u"%I32d %Id %zu", -3, int64_t(1) << 40, size_t(7)), "-3 1099511627776 7"},
    };
    FormatExpectRows(rows, sizeof(rows) / sizeof(rows[0]));
}

TEST(VokFormat, StarWidthAndPrecision)
{
    // A negative star width means left alignment, and a negative star precision counts as none
    // given, which brings back the default of six decimals.
    const FormatRow rows[] = {
        {FormatText(u"[%*d]", 5, 42), "[   42]"},
        {FormatText(u"[%*d]", -5, 42), "[42   ]"},
        {FormatText(u"[%-*d]", 4, 1), "[1   ]"},
        {FormatText(u"[%.*f]", 2, 3.14159), "[3.14]"},
        {FormatText(u"[%.*f]", -1, 1.5), "[1.500000]"},
        {FormatText(u"[%*.*s]", 6, 2, u"abcd"), "[    ab]"},
        // the arguments after the stars still line up
        {FormatText(u"%*d %I64d %s", 3, 1, int64_t(1) << 33, u"x"), "  1 8589934592 x"},
    };
    FormatExpectRows(rows, sizeof(rows) / sizeof(rows[0]));
}

TEST(VokFormat, PointersAreSixteenUpperCaseDigits)
{
    // The digits are filled up to sixteen whatever the value and no 0x is added; a larger width
    // pads with blanks.
    EXPECT_EQ(FormatText(u"%p", reinterpret_cast<void*>(0xabcdef12)), "00000000ABCDEF12");
    EXPECT_EQ(FormatText(u"%p", nullptr), "0000000000000000");
    EXPECT_EQ(FormatText(u"0x%p (%i)", reinterpret_cast<void*>(0x10), 3), "0x0000000000000010 (3)");
    EXPECT_EQ(FormatText(u"[%18p]", reinterpret_cast<void*>(1)), "[  0000000000000001]");
}

TEST(VokFormat, StringsAndCharacters)
{
    const char16_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    const FormatRow rows[] = {
        {FormatText(u"%s|%ls|%ws", u"wide", u"l", u"w"), "wide|l|w"},
        {FormatText(u"%hs|%S", "narrow", "S"), "narrow|S"},
        {FormatText(u"%s|%hs", nullWide, nullNarrow), "(null)|(null)"},
        {FormatText(u"[%.3s]", nullWide), "[(nu]"},
        {FormatText(u"[%5s][%-5s][%.2s][%.2hs]", u"ab", u"ab", u"abc", "abc"), "[   ab][ab   ][ab][ab]"},
        {FormatText(u"[%c][%3c][%hc][%C][%lc]", u'a', u'b', 'c', 'd', u'e'), "[a][  b][c][d][e]"},
        {FormatText(u"%c", 0x141), "\\u0141"},
        // narrow text is read in the ANSI code page (1252 here): 0x80 is the euro sign
        {FormatText(u"%hs|%hc", "\x80", 0x80), "\\u20ac|\\u20ac"},
        {FormatText(u"[%c]", 0), "[]"},
    };
    FormatExpectRows(rows, sizeof(rows) / sizeof(rows[0]));
}

TEST(VokFormat, FloatingPoint)
{
    // Rounding goes by the exact stored value: 0.125 is a true half and gives 0.13, but 1.005 is
    // stored slightly below and gives 1.00. Infinity is padded with blanks even when zeros are
    // asked for. %g turns to the exponent form when the exponent reaches the precision, so 950
    // with two digits becomes 9.5e+02.
    const FormatRow rows[] = {
        {FormatText(u"%f", 3.14159265), "3.141593"},
        {FormatText(u"%.2f %.2f %.0f", -1.999, 0.125001, 2.6), "-2.00 0.13 3"},
        {FormatText(u"%.1f %.1f", 0.96, -0.04), "1.0 -0.0"},
        {FormatText(u"[%10.3f][%-10.3f][%010.3f]", 3.14159, 3.14159, -3.14159),
         "[     3.142][3.142     ][-00003.142]"},
        {FormatText(u"%+.1f % .1f %#.0f", 3.14, 3.14, 3.0), "+3.1  3.1 3."},
        {FormatText(u"%e %E", 12345.678, 0.00012), "1.234568e+04 1.200000E-04"},
        {FormatText(u"%g %g %G %g", 0.0001, 1e-5, 1e20, 100.0), "0.0001 1e-05 1E+20 100"},
        {FormatText(u"%f %5.1f %05f", INFINITY, -INFINITY, INFINITY), "inf  -inf   inf"},
        {FormatText(u"%.3f %d %Lf", 1.0, 5, 2.5L), "1.000 5 2.500000"},
        {FormatText(u"%.20f", 0.1), "0.10000000000000000555"},
        // exact halves round away from zero; values just below a half do not
        {FormatText(u"%.1f %.0f %.0f %.2f %.3f", 0.25, 0.5, -2.5, 0.125, 1.0625), "0.3 1 -3 0.13 1.063"},
        {FormatText(u"%.2f %.1f %.0f", 1.005, 0.35, 1.4999999999999998), "1.00 0.3 1"},
        {FormatText(u"%.0e %.1e %.3E %.1e", 25.0, 0.125, 1.0625, 9.95), "3e+01 1.3e-01 1.063E+00 9.9e+00"},
        {FormatText(u"%.1g %.4g %g %.2g", 2.5, 1.0625, 0.0000125, 950.0), "3 1.063 1.25e-05 9.5e+02"},
        {FormatText(u"%.0Lf %.1f", 0.5L, 9.95), "1 9.9"},
    };
    FormatExpectRows(rows, sizeof(rows) / sizeof(rows[0]));

    // Very long fields are produced in full.
    char16_t big[2048];
    // 1e300 has 301 digits before the point; the point and one decimal make 303.
    EXPECT_EQ(VokFormat(big, 2048, u"%.1f", 1e300), 303);
    EXPECT_EQ(VokFormat(big, 2048, u"%1500.1f", 1.0), 1500);
    // "1.0" fills positions 1497 to 1499, so 1496 is the last padding blank.
    EXPECT_EQ(big[1496], u' ');
    EXPECT_EQ(VokTestNarrow(big + 1497), "1.0");
}

TEST(VokFormat, DecimalSeparatorIsAnArgument)
{
    EXPECT_EQ(FormatTextSep(u',', u"%.2f %e %g %s", 3.14159, 12345.678, 0.5, u"a.b"),
              "3,14 1,234568e+04 0,5 a.b");
    // The separator counts towards the width: "-0001,50" has exactly 8 characters.
    EXPECT_EQ(FormatTextSep(u',', u"[%08.2f]", -1.5), "[-0001,50]");
    // A separator of 0 means the point.
    EXPECT_EQ(FormatTextSep(0, u"%.1f", 1.5), "1.5");
    EXPECT_EQ(FormatText(u"%.1f", 2.5), "2.5");
}

namespace {

// Each thread gets its own record, so the failures need no lock; they are read after the threads
// have ended.
struct FormatSeparatorRun
{
    char16_t decimal;
    int failures;
};

DWORD WINAPI FormatThreadWithSeparator(void* param)
{
    FormatSeparatorRun* run = static_cast<FormatSeparatorRun*>(param);
    char16_t want[] = u"1?25 -0?5";
    // Positions 1 and 7 are the two question marks in the pattern.
    want[1] = want[7] = run->decimal;
    for (int i = 0; i < 20000; ++i) {
        char16_t buffer[32];
        VokFormatSep(buffer, 32, run->decimal, u"%.2f %.1f", 1.25, -0.5);
        // The size includes the terminator, so a longer result would be noticed too.
        if (memcmp(buffer, want, sizeof(want)) != 0)
            ++run->failures;
    }
    return 0;
}

} // namespace

TEST(VokFormat, ThreadsUseTheirOwnSeparators)
{
    FormatSeparatorRun runs[] = {{u'.', 0}, {u',', 0}, {u'\'', 0}};
    HANDLE threads[3];
    for (int i = 0; i < 3; ++i)
        threads[i] = CreateThread(nullptr, 0, FormatThreadWithSeparator, &runs[i], 0, nullptr);
    // The threads hold pointers into runs, so the test must not read the counts or return before
    // all three have finished.
    WaitForMultipleObjects(3, threads, TRUE, INFINITE);
    for (int i = 0; i < 3; ++i) {
        CloseHandle(threads[i]);
        EXPECT_EQ(runs[i].failures, 0) << i;
    }
}

TEST(VokFormat, PercentAndOddSpecifications)
{
    // %n must neither print nor store anything, so this still has to be -1 after the rows are
    // built.
    int written = -1;
    const FormatRow rows[] = {
        {FormatText(u"100%%"), "100%"},
        {FormatText(u"ab%ncd", &written), "abcd"},
        {FormatText(u"%y|%5k|"), "%y|%5k|"},
        {FormatText(u"end%"), "end%"},
    };
    FormatExpectRows(rows, sizeof(rows) / sizeof(rows[0]));
    EXPECT_EQ(written, -1);
}

TEST(VokFormat, BufferLimits)
{
    char16_t buffer[8];
    // A known filling shows whether anything is written behind the given size.
    for (auto& c : buffer)
        c = u'Z';
    // Cut to fit and terminated; the whole length is returned.
    EXPECT_EQ(VokFormat(buffer, 4, u"%s", u"abcdef"), 6);
    EXPECT_EQ(VokTestNarrow(buffer), "abc");
    EXPECT_EQ(buffer[4], u'Z');

    EXPECT_EQ(VokFormat(buffer, 7, u"%s", u"abcdef"), 6);
    EXPECT_EQ(VokTestNarrow(buffer), "abcdef");

    // Size 1 has room for the terminator alone; the b behind it is left over from the previous
    // call.
    EXPECT_EQ(VokFormat(buffer, 1, u"%d", 12345), 5);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], u'b');

    // The returned length counts what the whole result would need, however small the buffer is:
    // 100000 for the field and one for the bar.
    EXPECT_EQ(VokFormat(buffer, 8, u"%100000d|", 1), 100001);
    EXPECT_EQ(VokTestNarrow(buffer), "       ");
    EXPECT_EQ(VokFormat(buffer, 8, u"%.9hs", "0123456789"), 9);
    EXPECT_EQ(VokTestNarrow(buffer), "0123456");

    // Measuring only, and a null format.
    EXPECT_EQ(VokFormat(nullptr, 0, u"%d-%s", 12345, u"ab"), 8);
    // With size 0 not even a terminator is written, so the 0 of the previous text stays.
    EXPECT_EQ(VokFormat(buffer, 0, u"%d", 1), 1);
    EXPECT_EQ(buffer[0], u'0');
    EXPECT_EQ(VokFormat(buffer, 8, nullptr), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(VokTextFormat, FormatAndAppendFormat)
{
    VokText t(u"old");
    t.Format(u"%s=%d", u"n", 5);
    EXPECT_EQ(VokTestNarrow(t.CStr()), "n=5");
    t.AppendFormat(u", %.1f", 0.25);
    EXPECT_EQ(VokTestNarrow(t.CStr()), "n=5, 0.3");

    // A null format appends nothing, whereas Format with null empties the text.
    t.AppendFormat(nullptr);
    t.AppendFormat(u"%s", u"");
    EXPECT_EQ(VokTestNarrow(t.CStr()), "n=5, 0.3");
    t.Format(nullptr);
    EXPECT_TRUE(t.IsEmpty());
}

TEST(VokTextFormat, ArgumentsMayPointIntoTheText)
{
    VokText t(u"abc");
    // The argument is the buffer about to be replaced, so the result has to be complete before the
    // old text is given up.
    t.Format(u"<%s>", t.CStr());
    EXPECT_EQ(VokTestNarrow(t.CStr()), "<abc>");
    t.AppendFormat(u"%s", t.CStr());
    EXPECT_EQ(VokTestNarrow(t.CStr()), "<abc><abc>");
}

TEST(VokTextFormat, ResultsBeyondTheWorkBufferAreKept)
{
    VokText t;
    t.Format(u"%40000s|%d", u"x", 7);
    ASSERT_EQ(t.Length(), 40002);
    // CharAt counts from 1, so this is the same character as CStr()[39999].
    EXPECT_EQ(*t.CharAt(40000), u'x');
    EXPECT_EQ(VokTestNarrow(t.CStr() + 39999), "x|7");

    VokText u(u"ab");
    // Left-aligned, the y comes directly after "ab" and 32766 blanks follow it before the bar.
    u.AppendFormat(u"%-32767s|", u"y");
    ASSERT_EQ(u.Length(), 2 + 32767 + 1);
    EXPECT_EQ(*u.CharAt(3), u'y');
    EXPECT_EQ(u.LastChar(), u'|');
}
