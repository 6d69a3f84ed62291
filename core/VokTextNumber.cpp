/*
 * Converts between texts and numbers: whole, hexadecimal and real numbers, feet and inches, and
 * times are written into a VokText, and the number at the start of a text is read back. The
 * writers build digits in small stack buffers or go through FormatV, which finishes formatting
 * before the text is changed. The Take readers return 0 and leave the text as it was when they
 * find no digit. Thousands and time separators come from VokLocale, as does the decimal one unless
 * the caller chooses otherwise.
 */
#include "core/VokText.h"
#include "core/VokTextNumber.h"
#include "core/VokFormat.h"
#include "core/VokHeap.h"
#include "core/VokLocale.h"
#include "core/VokMath.h"

#include <cmath>
#include <cstring>

#include <windows.h>

namespace {

// Size of the stack buffer that formatted texts are built in.
const int32_t kNumberWorkSize = 32768;
// Longer formatted results get a buffer of their own up to this length and
// are cut there.
const int32_t kNumberMaxFormatted = 0x1000000;

// 1e22 is the largest power of ten a double holds exactly, so these entries carry no rounding;
// TakeReal relies on that.
const double kNumberPowers10[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// Whole numbers of this size or more are not converted to int64_t.
const double kNumberIntLimit = 9.0e18;

// Decimal digits of v at the end of out (room for 20); returns the count.
int NumberDigits(uint64_t v, char16_t* end)
{
    int n = 0;
    do {
        *--end = char16_t(u'0' + v % 10);
        v /= 10;
        ++n;
    } while (v);
    return n;
}

void NumberAppendInt(VokText& text, int64_t value)
{
    char16_t buffer[24];
    char16_t* end = buffer + 23;
    *end = 0;
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude, 2^63, does not
    // fit in int64_t.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    int n = NumberDigits(magnitude, end);
    if (value < 0) {
        ++n;
        end[-n] = u'-';
    }
    text.AppendStr(end - n);
}

bool NumberIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Removes the first n characters (n at most the length).
void NumberDropFront(VokText& text, int32_t n)
{
    if (n > 0)
        text.AssignStr(text.CStr() + n);
}

} // namespace

// ---- setting a text from a number -----------------------------------------

VokText& VokText::SetInteger(int64_t value, bool group)
{
    char16_t buffer[40];
    if (value >= 0 && value <= 9) {
        buffer[0] = char16_t(u'0' + value);
        buffer[1] = 0;
        return AssignStr(buffer);
    }

    char16_t digits[24];
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    int n = NumberDigits(magnitude, digits + 24);
    const char16_t* d = digits + 24 - n;

    char16_t separator = VokLocale::Thousands();
    int k = 0;
    if (value < 0)
        buffer[k++] = u'-';
    for (int i = 0; i < n; ++i) {
        // A separator goes in where the digits still to come are a multiple of three: 1234567 gets
        // one at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567 with a comma. A locale
        // separator of 0 turns grouping off.
        if (group && separator && value >= 1000 && i > 0 && (n - i) % 3 == 0)
            buffer[k++] = separator;
        buffer[k++] = d[i];
    }
    buffer[k] = 0;
    return AssignStr(buffer);
}

VokText& VokText::SetHex(uint64_t value, int32_t minDigits, bool upper)
{
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    if (minDigits > 64)
        minDigits = 64;
    char16_t buffer[66];
    char16_t* end = buffer + 65;
    *end = 0;
    int n = 0;
    // Value 0 writes nothing here, so the padding below supplies its zeros; with minDigits 0 the
    // text ends up empty.
    for (uint64_t v = value; v != 0; v >>= 4)
        end[-++n] = char16_t(digitSet[v & 15]);
    while (n < minDigits)
        end[-++n] = u'0';
    return AssignStr(end - n);
}

// Splits the value into a whole part w, which SetInteger can group, and the decimals d, held as a
// whole number. decimals is limited to 0 to 10 and minDecimals to 0 to decimals; a decimal
// character of 0 selects the locale's.
VokText& VokText::SetReal(double value, int32_t minDecimals, int32_t decimals, bool group,
                          char16_t decimal)
{
    if (!decimal)
        decimal = VokLocale::Decimal();
    int32_t n = decimals < 0 ? 0 : decimals > 10 ? 10 : decimals;
    int32_t a = minDecimals < 0 ? 0 : minDecimals > n ? n : minDecimals;

    // Infinities, NaNs and numbers beyond 64-bit integers keep to the C
    // library's digits.
    if (!std::isfinite(value) || std::fabs(value) >= kNumberIntLimit) {
        char16_t buffer[400];
        VokFormatSep(buffer, 400, decimal, u"%.*f", int(a), value);
        return AssignStr(buffer);
    }

    double x = RoundTo(value, n, 0);
    double w = std::trunc(x);
    double f = std::fabs(x - w);
    double scale = kNumberPowers10[n];
    double d = RoundHalfUp(f * scale);
    if (d >= scale) {
        // The fraction rounded up to a whole unit.
        w += x < 0 ? -1 : 1;
        d = 0;
    }

    // SetInteger would lose the minus sign of a value such as -0.25, whose whole part is 0.
    if (w == 0 && x < 0)
        AssignStr(u"-0");
    else
        SetInteger(int64_t(w), group);

    if (d == 0 && a == 0)
        return *this;

    char16_t buffer[16];
    buffer[0] = decimal;
    char16_t digits[24];
    int count = NumberDigits(uint64_t(d), digits + 24);
    int k = 1;
    // d has no leading zeros, so they are put back here: 3.05 with 3 decimals gives d = 50, hence
    // 050, and with minDecimals 1 the trimming below leaves 05.
    for (int i = count; i < n; ++i)
        buffer[k++] = u'0';
    for (int i = 0; i < count; ++i)
        buffer[k++] = digits[24 - count + i];
    // Trailing zeros go while more than the minimum decimals remain.
    while (k - 1 > a && buffer[k - 1] == u'0')
        --k;
    buffer[k] = 0;
    return AppendStr(buffer);
}

// In imperial form a positive minDecimals asks for whole inches even when they are 0, and decimals
// is the power of two of the finest fraction, so 4 means sixteenths. With feet set, 66.5 then
// gives 5'-6 1/2", which ParseLength reads back as 66.5.
VokText& VokText::SetFeetInches(double value, int32_t minDecimals, int32_t decimals, bool group,
                                bool imperial, bool feet, char16_t decimal)
{
    if (!imperial)
        return SetReal(value, minDecimals, decimals, group, decimal);

    int32_t alwaysInches = minDecimals;
    int32_t bits = decimals > 30 ? 30 : decimals;
    Clear();
    if (!std::isfinite(value) || std::fabs(value) >= kNumberIntLimit) {
        SetReal(value, 0, 0, false, decimal);
        return AppendChar(u'"');
    }

    double v = value;
    if (v < 0) {
        AppendChar(u'-');
        v = -v;
    }
    int64_t ft = feet ? int64_t(v / 12) : 0;
    double r = RoundToFraction(v - 12.0 * double(ft), bits, 0);
    // Rounding can lift the inches to 12, which must move to the feet: 23.99 in sixteenths becomes
    // 2', not 1'-12".
    if (feet && r >= 12) {
        ++ft;
        r -= 12;
    }
    int64_t whole = int64_t(r);
    int64_t denominator = bits <= 0 ? 1 : int64_t(1) << bits;
    int64_t numerator = int64_t(RoundHalfUp(double(denominator) * (r - double(whole))));
    // The denominator is a power of two, so halving reaches lowest terms: 8/16 becomes 1/2. A
    // numerator of 0 runs down to denominator 1.
    while (numerator % 2 == 0 && denominator > 1) {
        numerator /= 2;
        denominator /= 2;
    }

    // AssignStr also wipes the minus sign already written, so a tiny negative value reads 0".
    if (ft == 0 && whole == 0 && numerator == 0)
        return AssignStr(u"0\"");

    if (ft != 0) {
        NumberAppendInt(*this, ft);
        AppendChar(u'\'');
        if (whole != 0 || alwaysInches > 0)
            AppendChar(u'-');
    }
    if (whole != 0 || alwaysInches > 0)
        NumberAppendInt(*this, whole);
    if (numerator != 0 && denominator > 1) {
        AppendChar(u' ');
        NumberAppendInt(*this, numerator);
        AppendChar(u'/');
        NumberAppendInt(*this, denominator);
    }
    if (whole != 0 || numerator != 0 || alwaysInches > 0)
        AppendChar(u'"');
    return *this;
}

// Mode 0 or less rounds to whole hours, 1 gives hours and minutes, higher modes add seconds. NaN,
// infinities and magnitudes from 9e18 up become 0.
VokText& VokText::SetHoursMinutes(double hours, int mode)
{
    if (mode <= 0 || !std::isfinite(hours) || std::fabs(hours) >= kNumberIntLimit)
        return SetInteger(std::isfinite(hours) && std::fabs(hours) < kNumberIntLimit
                              ? int64_t(RoundHalfUp(hours)) : 0);

    // The parts are worked out on the magnitude; a negative time gets one sign.
    const char16_t* sign = hours < 0 ? u"-" : u"";
    double h = std::fabs(hours);
    int64_t hh = int64_t(h);
    int separator = VokLocale::Time();
    if (mode == 1) {
        int64_t mm = int64_t(RoundHalfUp((h - double(hh)) * 60));
        if (mm >= 60) {
            ++hh;
            mm = 0;
        }
        return Format(u"%s%lld%c%02lld", sign, hh, separator, mm);
    }
    // Minutes are truncated because the seconds hold the remainder. The carry must run from
    // seconds to minutes and then to hours: 1.9999 gives 59 minutes and 59.64 seconds, rounded to
    // 60, hence 2 hours, 00 and 00.
    int64_t mm = int64_t((h - double(hh)) * 60);
    int64_t ss = int64_t(RoundHalfUp((h - double(hh) - double(mm) / 60) * 3600));
    if (ss >= 60) {
        ++mm;
        ss = 0;
    }
    if (mm >= 60) {
        ++hh;
        mm = 0;
    }
    return Format(u"%s%lld%c%02lld%c%02lld", sign, hh, separator, mm, separator, ss);
}

VokText& VokText::SetHoursMinutesShort(double hours, int mode)
{
    return SetHoursMinutes(hours, mode > 0 ? 1 : 0);
}

VokText& VokText::SetSignificant(double value, int32_t digits, double zero, bool scientific)
{
    double magnitude = std::fabs(value);
    double threshold = zero > 1e-10 ? zero : 1e-10;
    // The negated comparison is also true for NaN, which therefore gives 0 as well.
    if (!(magnitude > threshold) || digits <= 0)
        return AssignStr(u"0");

    // p is the power of ten: 1234.5 has p = 3, so 5 digits leave 5 - 3 - 1 = 1 decimal, or
    // 1.2345x10^3 in scientific form. Digits before the point are kept even when there are more
    // than asked for.
    int32_t p = int32_t(std::trunc(std::log10(magnitude)));
    if (scientific) {
        SetRealPadded(value / std::pow(10.0, p), digits, 1, digits - 1);
        return AppendFormat(u"x10^%i", p);
    }
    if (p < digits - 1)
        return SetRealPadded(value, digits, p < 0 ? 1 : p, digits - p - 1);
    return SetRealPadded(value, digits, digits, 0);
}

VokText& VokText::SetAutoDecimals(double value, int32_t width, double zero)
{
    double magnitude = std::fabs(value);
    if (magnitude < zero)
        return AssignStr(u"0");

    int32_t k = 0;
    // Looks for the fewest decimals, up to 10, that make the value nearly whole: 2.375 passes
    // 23.75 and 237.5 and stops at 2375, so k = 3. If none fits, as for 1/3, k stays at width.
    if (std::fabs(value - std::round(value)) >= 1e-6) {
        k = width;
        for (int32_t i = 1; i <= 10; ++i) {
            double scaled = value * kNumberPowers10[i];
            if (std::fabs(scaled) >= 1 && std::fabs(scaled - std::round(scaled)) < 1e-5) {
                k = i;
                break;
            }
        }
    }

    // A value whose log10 reaches the width takes no decimals.
    double e = std::log10(magnitude);
    if (e < 0)
        return SetRealPadded(value, width, k, k);
    if (e < width)
        return SetRealPadded(value, width, width, k);
    return SetRealPadded(value, width, width, 0);
}

VokText& VokText::SetPadded(const char16_t* s, int32_t width)
{
    return Format(u"%*s", int(width), s ? s : u"");
}

VokText& VokText::SetIntPadded(int32_t value, int32_t width)
{
    return Format(u"%*i", int(width), int(value));
}

VokText& VokText::SetRealPadded(double value, int32_t width, int32_t innerWidth, int32_t decimals)
{
    VokText inner;
    inner.Format(u"%*.*f", int(innerWidth), int(decimals < 0 ? 0 : decimals), value);
    return SetPadded(inner.CStr(), width);
}

// ---- formatted text ---------------------------------------------------------

VokText& VokText::FormatV(const char16_t* format, va_list args)
{
    if (!format) {
        Clear();
        return *this;
    }
    char16_t work[kNumberWorkSize];
    // A formatting pass uses up its va_list, so each works on a copy and args stays fresh for the
    // second. The text is not touched until AssignStr, so arguments may point into it.
    va_list copy;
    va_copy(copy, args);
    int32_t n = VokFormatV(work, kNumberWorkSize, format, copy);
    va_end(copy);
    if (n < kNumberWorkSize)
        return AssignStr(work);

    if (n > kNumberMaxFormatted)
        n = kNumberMaxFormatted;
    // n leaves out the terminator, hence n + 1 characters of two bytes each. The second pass gets
    // the same size, which cuts a result that exceeds the cap.
    char16_t* big = static_cast<char16_t*>(VokHeap::Instance()->Alloc((uint64_t(n) + 1) * 2));
    va_copy(copy, args);
    VokFormatV(big, n + 1, format, copy);
    va_end(copy);
    AssignStr(big);
    VokHeap::Instance()->Free(big);
    return *this;
}

VokText& VokText::Format(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

VokText& VokText::AppendFormatV(const char16_t* format, va_list args)
{
    if (!format)
        return *this;
    VokText piece;
    piece.FormatV(format, args);
    return Append(piece);
}

VokText& VokText::AppendFormat(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
    return *this;
}

// Cuts first, then fills up to width: align -1 fills behind the text, 1 in front, 0 on both sides
// with an odd one behind (width 7, length 4: 1 in front, 2 behind). A fill of 0 allows the cut but
// no padding.
VokText& VokText::Pad(int32_t width, int align, int32_t cut, char16_t fill)
{
    if (cut > 0 && cut < m_length)
        SetLength(cut);
    int32_t n = width - m_length;
    if (n <= 0 || fill == 0 || align < -1 || align > 1)
        return *this;
    int32_t front = align == -1 ? 0 : align == 1 ? n : n / 2;
    int32_t old = m_length;
    Reserve(width, true);
    // The text must move before the front is filled, or the fill would overwrite it. Old and new
    // place can overlap, hence memmove.
    memmove(m_buffer + front, m_buffer, size_t(old) * sizeof(char16_t));
    for (int32_t i = 0; i < front; ++i)
        m_buffer[i] = fill;
    for (int32_t i = front + old; i < width; ++i)
        m_buffer[i] = fill;
    SetLength(width);
    return *this;
}

VokText& VokText::TrimZeros(bool dropPoint)
{
    if (CountChar(u'.') == 0)
        return *this;
    int32_t n = m_length;
    while (n > 1 && m_buffer[n - 1] == u'0')
        --n;
    if (dropPoint && n > 1 && m_buffer[n - 1] == u'.')
        --n;
    DropLast(m_length - n);
    return *this;
}

// Characters above 255 become \U+ and their hex code, so the euro sign turns into \U+20AC. A text
// without such characters is left untouched.
VokText& VokText::EscapeWide()
{
    int32_t i = 0;
    while (i < m_length && m_buffer[i] <= 255)
        ++i;
    if (i == m_length)
        return *this;
    VokText result;
    for (int32_t k = 0; k < m_length; ++k) {
        if (m_buffer[k] > 255)
            result.AppendFormat(u"\\U+%X", unsigned(m_buffer[k]));
        else
            result.AppendChar(m_buffer[k]);
    }
    return Assign(result);
}

// ---- reading numbers --------------------------------------------------------

int64_t VokText::TakeInteger(bool remove)
{
    const char16_t* s = CStr();
    int32_t i = 0;
    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        ++i;
    }
    if (!NumberIsDigit(s[i]))
        return 0;
    // Saturates at the ends of the 64-bit range.
    uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t v = 0;
    for (; NumberIsDigit(s[i]); ++i) {
        unsigned digit = s[i] - u'0';
        // Tested before multiplying, so v cannot pass limit and, once there, stays: in a positive
        // number, after 922337203685477580 a 7 still fits and an 8 saturates. Further digits are
        // consumed all the same.
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
    }
    int64_t result = negative ? int64_t(0 - v) : int64_t(v);
    if (remove)
        NumberDropFront(*this, i);
    return result;
}

// A minus sign is not accepted: the result is 0 and the text stays. v is capped after each digit,
// so the next multiplication stays within 64 bits.
uint32_t VokText::TakeUnsigned()
{
    const char16_t* s = CStr();
    int32_t i = s[0] == u'+' ? 1 : 0;
    if (!NumberIsDigit(s[i]))
        return 0;
    uint64_t v = 0;
    for (; NumberIsDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - u'0');
        if (v > UINT32_MAX)
            v = UINT32_MAX;
    }
    NumberDropFront(*this, i);
    return uint32_t(v);
}

// Exponent notation is not read: 1e5 gives 1 and, with remove, leaves e5.
double VokText::TakeReal(bool remove, bool locale)
{
    char16_t separator = locale ? VokLocale::Decimal() : u'.';
    const char16_t* s = CStr();
    int32_t i = 0;
    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        ++i;
    }

    // Up to 19 significant digits are kept exactly, with a power of ten.
    uint64_t mantissa = 0;
    int significant = 0;
    int32_t exponent = 0;
    int digits = 0;
    bool fraction = false;
    for (;; ++i) {
        char16_t c = s[i];
        if (NumberIsDigit(c)) {
            ++digits;
            // After 19 digits, further whole digits just raise the exponent and further decimals
            // are dropped. Leading zeros do not use up the 19: 0.00012 gives mantissa 12 and
            // exponent -5.
            if (significant < 19) {
                mantissa = mantissa * 10 + (c - u'0');
                if (mantissa)
                    ++significant;
                if (fraction)
                    --exponent;
            } else if (!fraction) {
                ++exponent;
            }
        } else if (c == separator && !fraction && c) {
            // A second separator ends the number.
            fraction = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return 0;

    double value = double(mantissa);
    // Both operands are exact doubles here, so the single division or multiplication rounds only
    // once: 1.25 is 125 / 100.
    if (mantissa < (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        value = exponent < 0 ? value / kNumberPowers10[-exponent] : value * kNumberPowers10[exponent];
    } else if (exponent < 0) {
        // pow(10, 310) would overflow to infinity and make the value 0; dividing by 1e300 and then
        // by 1e10 keeps such small results.
        if (exponent < -300) {
            value /= 1e300;
            exponent += 300;
        }
        value /= std::pow(10.0, -exponent);
    } else {
        value *= std::pow(10.0, exponent);
    }
    if (remove)
        NumberDropFront(*this, i);
    return negative ? -value : value;
}

// ---- free functions ---------------------------------------------------------

bool ParseHex(uint64_t& value, const char16_t* s)
{
    value = 0;
    if (!s)
        return false;
    bool any = false;
    bool fits = true;
    for (;; ++s) {
        unsigned digit;
        if (*s >= u'0' && *s <= u'9')
            digit = *s - u'0';
        else if (*s >= u'A' && *s <= u'F')
            digit = *s - u'A' + 10;
        else if (*s >= u'a' && *s <= u'f')
            digit = *s - u'a' + 10;
        else
            break;
        any = true;
        // With any of the top four bits in use, the next shift would push them out. Testing the
        // value, not the number of digits, lets leading zeros pass.
        if (value >> 60)
            fits = false;
        value = (value << 4) | digit;
    }
    if (!fits)
        value = UINT64_MAX;
    return any && fits;
}

const char16_t* ErrorText(int64_t code)
{
    if (code == -1)
        code = GetLastError();
    switch (code) {
    case VokErrorRead:
        return u"Read Error";
    case VokErrorWrite:
        return u"Write Error";
    case VokErrorNotNeeded:
        return u"Operation not Needed";
    case VokErrorCorrupt:
        return u"Corrupt File";
    default:
        return u"Unknown Error";
    }
}
