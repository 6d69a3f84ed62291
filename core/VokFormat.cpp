/*
 * Formats printf-style text into a caller's UTF-16 buffer. The public functions all go through
 * FormatInto, which sets up a FormatSink and lets FormatRun parse the format and pass each
 * conversion to a helper. The helpers write only through the sink, which stores what fits and goes
 * on counting, so the result is the full length even when the text is cut. Float digits come from
 * the C library, and narrow text goes through the system's code page conversion.
 */
#include "core/VokFormat.h"
#include "core/VokHeap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <windows.h>

namespace {

// Widths and precisions beyond this are taken as this.
const int64_t kFormatMaxField = 0x3FFFFFFF;
// The smallest double, 2^-1074, has 1074 decimals, so this cap loses no digit of a double.
const int kFormatMaxFloatPrecision = 1100;

// Writes into the caller's buffer as far as it reaches and counts everything.
struct FormatSink
{
    char16_t* buffer;
    int64_t room;  // characters that may be stored, terminator excluded
    // May run past room; from then on nothing more is stored, but counting continues.
    int64_t count; // characters of the whole result

    void Put(char16_t c)
    {
        if (count < room)
            buffer[count] = c;
        ++count;
    }

    void Repeat(char16_t c, int64_t n)
    {
        if (n <= 0)
            return;
        // Negative once count has passed room, in which case the loop stores nothing.
        int64_t stored = room - count;
        if (stored > n)
            stored = n;
        for (int64_t i = 0; i < stored; ++i)
            buffer[count + i] = c;
        // The full n is added in one step, so a huge width costs only the part that is stored.
        count += n;
    }

    void Write(const char16_t* s, int64_t n)
    {
        if (n <= 0)
            return;
        int64_t stored = room - count;
        if (stored > n)
            stored = n;
        // A negative value would turn into a huge size in the cast below.
        if (stored > 0)
            memcpy(buffer + count, s, size_t(stored) * sizeof(char16_t));
        count += n;
    }
};

// Tells FormatRun how to read an integer argument from the list. The l prefix means 32 bits, as
// long does on Windows. Char and short values arrive as int and are cut down after reading.
enum FormatArgSize
{
    FormatSizeDefault,
    FormatSizeChar,
    FormatSizeShort,
    FormatSize32,
    FormatSize64,
    FormatSizeLongDouble,
};

// What one conversion asks for, as parsed by FormatRun. Width and precision are limited to
// kFormatMaxField there, so the sums made from them cannot overflow.
struct FormatSpec
{
    bool left;
    bool plus;
    bool space;
    bool alt;
    bool zero;
    int64_t width;     // 0: none
    int64_t precision; // -1: none
};

// A text longer than the width gives a negative amount, which Repeat ignores. Callers use this
// together with FormatPadBack around the text, and the left flag lets just one of the two write.
void FormatPadFront(FormatSink& sink, const FormatSpec& spec, int64_t length)
{
    if (!spec.left)
        sink.Repeat(u' ', spec.width - length);
}

void FormatPadBack(FormatSink& sink, const FormatSpec& spec, int64_t length)
{
    if (spec.left)
        sink.Repeat(u' ', spec.width - length);
}

// Builds the number as blanks, prefix, zeros and digits. For %06d and -42 the digits are 2, the
// prefix is a minus and the length 3, so 3 zeros are added and the result is -00042. The
// specification is taken by value because the zero flag may be cleared here.
void FormatInteger(FormatSink& sink, FormatSpec spec, uint64_t magnitude, bool negative,
                   bool isSigned, unsigned base, bool upper)
{
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // A 64-bit value needs at most 22 digits, in base 8.
    char16_t digits[24];
    int n = 0;
    // Digits are collected from the lowest up and written in reverse below. A value of 0 yields
    // none: the default precision of 1 then supplies the single 0, while %.0d of 0 prints nothing.
    for (uint64_t v = magnitude; v != 0; v /= base)
        digits[n++] = char16_t(digitSet[v % base]);

    int64_t precision = spec.precision;
    if (precision < 0)
        precision = 1;
    else
        spec.zero = false; // a precision overrides the 0 flag
    // For %#o and 8 the digits are 10, so the precision becomes 3 and the result 010. A value of 0
    // that already gets its 0 from the precision is not given a second one.
    if (base == 8 && spec.alt && precision <= n)
        precision = n + 1; // the alternative form starts with a 0

    char16_t prefix[2];
    int prefixLength = 0;
    // The plus and space flags count for signed conversions only, and a hexadecimal 0 gets no 0x.
    if (isSigned) {
        if (negative)
            prefix[prefixLength++] = u'-';
        else if (spec.plus)
            prefix[prefixLength++] = u'+';
        else if (spec.space)
            prefix[prefixLength++] = u' ';
    } else if (base == 16 && spec.alt && magnitude != 0) {
        prefix[prefixLength++] = u'0';
        prefix[prefixLength++] = upper ? u'X' : u'x';
    }

    int64_t zeros = precision > n ? precision - n : 0;
    int64_t length = prefixLength + zeros + n;
    // Zero fill has to stand between prefix and digits, so it is counted as part of the number.
    // The length then equals the width and the padding calls add nothing.
    if (spec.zero && !spec.left && spec.width > length) {
        zeros += spec.width - length;
        length = spec.width;
    }
    FormatPadFront(sink, spec, length);
    sink.Write(prefix, prefixLength);
    sink.Repeat(u'0', zeros);
    while (n > 0)
        sink.Put(digits[--n]);
    FormatPadBack(sink, spec, length);
}

void FormatWideString(FormatSink& sink, const FormatSpec& spec, const char16_t* s)
{
    // The replacement text obeys the precision too: %.3s of null gives (nu.
    if (!s)
        s = u"(null)";
    int64_t n = 0;
    while (s[n] && (spec.precision < 0 || n < spec.precision))
        ++n;
    FormatPadFront(sink, spec, n);
    sink.Write(s, n);
    FormatPadBack(sink, spec, n);
}

// Narrow text is in the ANSI code page; the precision counts its bytes.
void FormatNarrowString(FormatSink& sink, const FormatSpec& spec, const char* s)
{
    if (!s) {
        FormatWideString(sink, spec, nullptr);
        return;
    }
    int64_t n = 0;
    // The limit keeps n within int, which the conversion call takes.
    while (s[n] && (spec.precision < 0 || n < spec.precision) && n < kFormatMaxField)
        ++n;
    // MultiByteToWideChar treats a length of 0 as an error, so an empty text is handled before it.
    if (n == 0) {
        FormatPadFront(sink, spec, 0);
        FormatPadBack(sink, spec, 0);
        return;
    }

    // A byte never yields more than one UTF-16 unit.
    char16_t local[256];
    char16_t* wide = local;
    if (n > int64_t(sizeof(local) / sizeof(local[0])))
        wide = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(n) * sizeof(char16_t)));
    int converted = MultiByteToWideChar(CP_ACP, 0, s, int(n), reinterpret_cast<WCHAR*>(wide), int(n));
    // If the conversion fails, each byte becomes the character of the same number, so the text is
    // not lost.
    if (converted <= 0) {
        for (int64_t i = 0; i < n; ++i)
            wide[i] = char16_t(static_cast<unsigned char>(s[i]));
        converted = int(n);
    }
    // The width counts converted characters, not bytes, so a double-byte character takes one
    // column.
    FormatPadFront(sink, spec, converted);
    sink.Write(wide, converted);
    FormatPadBack(sink, spec, converted);
    if (wide != local)
        VokHeap::Instance()->Free(wide);
}

void FormatChar(FormatSink& sink, const FormatSpec& spec, char16_t c)
{
    // A text cannot hold a zero character; %c of 0 writes only the padding.
    int64_t n = c ? 1 : 0;
    FormatPadFront(sink, spec, n);
    if (c)
        sink.Put(c);
    FormatPadBack(sink, spec, n);
}

// FormatFloat takes each run of bytes that fail this test for the decimal point.
bool FormatIsPlainByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
           || c == '+' || c == '-' || c == ' ';
}

// True when |x| x 10^d has a fraction of exactly one half.
bool FormatIsTie(long double x, int d)
{
    x = fabsl(x);
    // The negated comparison also turns NaN away.
    if (!(x > 0) || std::isinf(x))
        return false;
    if (d >= 0) {
        // x = m x 2^e with m odd has exactly -e decimals when e < 0, the last
        // being a 5: a tie when that 5 is the first digit dropped.
        int exponent;
        long double fraction = frexpl(x, &exponent);
        // The fraction lies between 0.5 and 1, so scaling by 2^64 gives a whole number with its
        // top bit set. It is never 0, which is why the shift loop below ends.
        unsigned long long m = static_cast<unsigned long long>(ldexpl(fraction, 64));
        int e = exponent - 64;
        while (!(m & 1)) {
            m >>= 1;
            ++e;
        }
        // For 0.125 and d = 2, m ends as 1 and e as -3, which matches -(2 + 1): the third decimal
        // is the last one and a 5.
        return e == -(d + 1);
    }
    if (d < -22)
        return false;
    long double power = 1;
    for (int i = 0; i < -d; ++i)
        power *= 10;
    // A negative d rounds left of the decimal point. For 25 and d = -1 the power is 10 and the
    // remainder 5, exactly half, so this is a tie.
    return fmodl(x, power) == power / 2;
}

// The C library rounds exact halves to even; these texts round them away
// from zero. A value on a tie moves to its neighbour away from zero, which
// changes no digit but the rounded one.
long double FormatAwayFromTie(long double x, char conversion, int precision)
{
    if (!(x != 0) || std::isinf(x))
        return x;
    // Negative when that digit stands left of the decimal point, as in FormatIsTie.
    int keep; // decimal position of the last digit kept
    if (conversion == 'f' || conversion == 'F') {
        keep = precision < 0 ? 6 : precision;
    } else {
        long double magnitude = fabsl(x);
        // The logarithm may land just beside a whole number near a power of ten, so the exponent
        // is checked against the powers themselves and moved by one if needed.
        int e10 = int(floorl(log10l(magnitude)));
        if (powl(10, e10) > magnitude)
            --e10;
        else if (powl(10, e10 + 1) <= magnitude)
            ++e10;
        int digits; // significant digits after the first
        // %e counts digits after the first one, but %g counts all significant digits and takes a
        // precision of 0 as 1, hence the subtraction.
        if (conversion == 'e' || conversion == 'E')
            digits = precision < 0 ? 6 : precision;
        else
            digits = (precision < 0 ? 6 : precision == 0 ? 1 : precision) - 1;
        // For %.4g and 1234.5, digits is 3 and e10 is 3, so keep is 0. The dropped .5 is a tie and
        // the result becomes 1235 instead of 1234.
        keep = digits - e10;
    }
    if (!FormatIsTie(x, keep))
        return x;
    // With %.2f, 0.125 moves just above the half and prints as 0.13.
    return nextafterl(x, x < 0 ? -HUGE_VALL : HUGE_VALL);
}

// The digits come from the C library on a narrow buffer; whatever it writes
// as the decimal point is replaced by the separator asked for. The padding is
// done here so that a wide field never needs a large narrow buffer.
void FormatFloat(FormatSink& sink, const FormatSpec& spec, char conversion, bool isLong,
                 double value, long double longValue, char16_t decimal)
{
    // Beyond this many decimals a double has nothing more to show.
    int precision = spec.precision > kFormatMaxFloatPrecision ? kFormatMaxFloatPrecision
                                                              : int(spec.precision);
    // The %a forms show the binary digits themselves, which a nudged value would change, so they
    // keep the value as passed. All other conversions go on as long double, where the step to the
    // neighbour is made.
    if (conversion != 'a' && conversion != 'A') {
        if (!isLong)
            longValue = value;
        isLong = true;
        longValue = FormatAwayFromTie(longValue, conversion, precision);
    }

    // At most eight characters and the terminator are written. The width and the left and zero
    // flags are left out on purpose, since they are applied further down.
    char narrowFormat[16];
    int k = 0;
    narrowFormat[k++] = '%';
    if (spec.plus)
        narrowFormat[k++] = '+';
    if (spec.space)
        narrowFormat[k++] = ' ';
    if (spec.alt)
        narrowFormat[k++] = '#';
    // The precision is passed as an argument. A negative one counts as omitted in C, so -1 selects
    // the library's default.
    narrowFormat[k++] = '.';
    narrowFormat[k++] = '*';
    if (isLong)
        narrowFormat[k++] = 'L';
    narrowFormat[k++] = conversion;
    narrowFormat[k] = 0;

    char local[512];
    char* text = local;
    int n = isLong ? snprintf(local, sizeof(local), narrowFormat, precision, longValue)
                   : snprintf(local, sizeof(local), narrowFormat, precision, value);
    if (n < 0)
        return;
    // snprintf returns the length it needed, so a longer text is written again into a block of
    // that size. For example, %.600f of 1 takes 602 characters.
    if (n >= int(sizeof(local))) {
        text = static_cast<char*>(VokHeap::Instance()->Alloc(uint64_t(n) + 1));
        if (isLong)
            snprintf(text, size_t(n) + 1, narrowFormat, precision, longValue);
        else
            snprintf(text, size_t(n) + 1, narrowFormat, precision, value);
    }

    // Map the decimal point (possibly several bytes) to one character.
    char16_t wideLocal[512];
    char16_t* wide = wideLocal;
    // Mapping never lengthens the text, so n characters are enough, and no terminator is needed
    // because the length is passed along.
    if (n > int(sizeof(wideLocal) / sizeof(wideLocal[0])))
        wide = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(n) * sizeof(char16_t)));
    int length = 0;
    for (int i = 0; i < n; ++i) {
        if (FormatIsPlainByte(text[i])) {
            wide[length++] = char16_t(text[i]);
            continue;
        }
        // The rest of the run is skipped so that a decimal point of several bytes yields one
        // separator.
        while (i + 1 < n && !FormatIsPlainByte(text[i + 1]))
            ++i;
        wide[length++] = decimal;
    }

    // Zeros go after the sign and a 0x prefix; infinities and NaNs get blanks.
    int lead = 0;
    if (length > 0 && (wide[0] == u'+' || wide[0] == u'-' || wide[0] == u' '))
        lead = 1;
    if (length > lead + 1 && wide[lead] == u'0' && (wide[lead + 1] == u'x' || wide[lead + 1] == u'X'))
        lead += 2;
    // A letter after the sign means there is no number to extend with zeros.
    bool numeric = length > lead && wide[lead] >= u'0' && wide[lead] <= u'9';
    int64_t fill = spec.width - length;
    if (spec.left || !spec.zero || !numeric) {
        FormatPadFront(sink, spec, length);
        sink.Write(wide, length);
        FormatPadBack(sink, spec, length);
    } else {
        // For %08.2f and -3.5 the text is -3.50 with lead 1 and fill 3, which gives -0003.50. A
        // negative fill adds nothing.
        sink.Write(wide, lead);
        sink.Repeat(u'0', fill);
        sink.Write(wide + lead, length - lead);
    }

    if (wide != wideLocal)
        VokHeap::Instance()->Free(wide);
    if (text != local)
        VokHeap::Instance()->Free(text);
}

// Reads the digits at p and moves p behind them. No digits give 0, so %.f means precision 0. Once
// the value reaches the limit, further digits are skipped without being added, which keeps a long
// run from overflowing.
int64_t FormatReadNumber(const char16_t*& p)
{
    int64_t v = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (v < kFormatMaxField)
            v = v * 10 + (*p - u'0');
        ++p;
    }
    return v < kFormatMaxField ? v : kFormatMaxField;
}

int64_t FormatRun(FormatSink& sink, char16_t decimal, const char16_t* format, va_list args)
{
    // A separator of 0 would end the text in the middle of a number.
    if (!decimal)
        decimal = u'.';
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            sink.Put(*p++);
            continue;
        }
        // Kept so that an unknown conversion can be written out again from its percent sign.
        const char16_t* start = p++;
        if (*p == u'%') {
            sink.Put(u'%');
            ++p;
            continue;
        }

        FormatSpec spec = {false, false, false, false, false, 0, -1};
        // Flags may come in any order and may repeat. A 0 is taken as a flag only here, so the
        // width starts at the first other digit.
        for (;; ++p) {
            if (*p == u'-')
                spec.left = true;
            else if (*p == u'+')
                spec.plus = true;
            else if (*p == u' ')
                spec.space = true;
            else if (*p == u'#')
                spec.alt = true;
            else if (*p == u'0')
                spec.zero = true;
            else
                break;
        }
        if (*p == u'*') {
            ++p;
            int w = va_arg(args, int);
            // A negative width argument means left alignment in its absolute value: -8 acts like
            // the width 8 with the minus flag.
            if (w < 0) {
                spec.left = true;
                spec.width = w == INT32_MIN ? kFormatMaxField : -int64_t(w);
            } else {
                spec.width = w;
            }
            if (spec.width > kFormatMaxField)
                spec.width = kFormatMaxField;
        } else {
            spec.width = FormatReadNumber(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                int v = va_arg(args, int);
                // A negative precision argument counts as none given, unlike 0, which cuts a
                // string to nothing.
                spec.precision = v < 0 ? -1 : v;
                if (spec.precision > kFormatMaxField)
                    spec.precision = kFormatMaxField;
            } else {
                spec.precision = FormatReadNumber(p);
            }
        }

        FormatArgSize size = FormatSizeDefault;
        bool narrow = false;
        bool wide = false;
        switch (*p) {
        case u'h':
            ++p;
            narrow = true;
            size = FormatSizeShort;
            if (*p == u'h') {
                ++p;
                size = FormatSizeChar;
            }
            break;
        // For integers l changes nothing against the default, as both read an int. Its effect is
        // on %C and %S, which it makes wide.
        case u'l':
            ++p;
            wide = true;
            size = FormatSize32;
            if (*p == u'l') {
                ++p;
                size = FormatSize64;
            }
            break;
        case u'w':
            ++p;
            wide = true;
            break;
        // Meant for long double, but on an integer conversion it reads 64 bits.
        case u'L':
            ++p;
            size = FormatSizeLongDouble;
            break;
        case u'q':
        case u'j':
        case u'z':
        case u't':
            ++p;
            size = FormatSize64;
            break;
        case u'I':
            ++p;
            if (p[0] == u'6' && p[1] == u'4') {
                p += 2;
                size = FormatSize64;
            } else if (p[0] == u'3' && p[1] == u'2') {
                p += 2;
                size = FormatSize32;
            } else {
                size = FormatSize64;
            }
            break;
        default:
            break;
        }

        char16_t conversion = *p;
        // At the end of the format p must stay on the terminator so that the outer loop stops. The
        // unfinished conversion is then written as it stands: 50% prints as 50%.
        if (conversion)
            ++p;
        switch (conversion) {
        case u'd':
        case u'i': {
            int64_t v;
            if (size == FormatSize64 || size == FormatSizeLongDouble)
                v = va_arg(args, long long);
            else if (size == FormatSizeShort)
                v = short(va_arg(args, int));
            else if (size == FormatSizeChar)
                v = static_cast<signed char>(va_arg(args, int));
            else
                v = va_arg(args, int);
            // Negating in unsigned arithmetic is also right for the lowest 64-bit value, whose
            // magnitude does not fit the signed type.
            uint64_t magnitude = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
            FormatInteger(sink, spec, magnitude, v < 0, true, 10, false);
            break;
        }
        case u'u':
        case u'o':
        case u'x':
        case u'X': {
            uint64_t v;
            if (size == FormatSize64 || size == FormatSizeLongDouble)
                v = va_arg(args, unsigned long long);
            else if (size == FormatSizeShort)
                v = static_cast<unsigned short>(va_arg(args, unsigned));
            else if (size == FormatSizeChar)
                v = static_cast<unsigned char>(va_arg(args, unsigned));
            else
                v = va_arg(args, unsigned);
            unsigned base = conversion == u'u' ? 10 : conversion == u'o' ? 8 : 16;
            FormatInteger(sink, spec, v, false, false, base, conversion == u'X');
            break;
        }
        case u'p': {
            uint64_t v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            // A fixed precision fills with zeros and switches the zero flag off, so the address
            // 0x1A prints as 14 zeros and 1A.
            spec.precision = 16;
            FormatInteger(sink, spec, v, false, false, 16, true);
            break;
        }
        case u'c':
        case u'C': {
            int v = va_arg(args, int);
            // Lower-case %c and %s take wide text unless h is given, upper-case %C and %S take
            // narrow text unless l or w is given. An h wins in either case.
            bool fromNarrow = narrow || (conversion == u'C' && !wide);
            if (fromNarrow) {
                char byte = char(v);
                char16_t c = char16_t(static_cast<unsigned char>(byte));
                WCHAR w;
                // A byte that does not convert on its own, such as the first half of a double-byte
                // character, keeps its number as the character.
                if (byte && MultiByteToWideChar(CP_ACP, 0, &byte, 1, &w, 1) == 1)
                    c = char16_t(w);
                FormatChar(sink, spec, c);
            } else {
                FormatChar(sink, spec, char16_t(v));
            }
            break;
        }
        case u's':
        case u'S': {
            bool fromNarrow = narrow || (conversion == u'S' && !wide);
            if (fromNarrow)
                FormatNarrowString(sink, spec, va_arg(args, const char*));
            else
                FormatWideString(sink, spec, va_arg(args, const char16_t*));
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // The prefix decides the type read from the list, and the other value is passed as 0
            // and not used.
            if (size == FormatSizeLongDouble)
                FormatFloat(sink, spec, char(conversion), true, 0, va_arg(args, long double), decimal);
            else
                FormatFloat(sink, spec, char(conversion), false, va_arg(args, double), 0, decimal);
            break;
        case u'n':
            // Writing through the argument is never done.
            (void)va_arg(args, void*);
            // The argument is still taken from the list, so the conversions after it read their
            // own values.
            break;
        default:
            // Not a conversion: the characters stand as they are.
            sink.Write(start, p - start);
            break;
        }
    }
    return sink.count;
}

int32_t FormatInto(char16_t* buffer, int32_t size, char16_t decimal, const char16_t* format,
                   va_list args)
{
    FormatSink sink;
    sink.buffer = buffer;
    // One place is kept for the terminator. Without a buffer the room is 0 and the call only
    // measures the text.
    sink.room = buffer && size > 0 ? size - 1 : 0;
    sink.count = 0;
    if (format) {
        va_list copy;
        // FormatRun uses up the list it is given, so it works on a copy and the caller can use its
        // own list again, for instance to measure first and write afterwards.
        va_copy(copy, args);
        FormatRun(sink, decimal, format, copy);
        va_end(copy);
    }
    // The terminator goes behind the last stored character. With size 4 and the text hello, hel is
    // stored, the terminator lands at index 3 and the result is 5.
    if (buffer && size > 0)
        buffer[sink.count < sink.room ? sink.count : sink.room] = 0;
    // A result of size or more therefore tells the caller that the text was cut. Lengths beyond
    // the int range are reported as INT32_MAX.
    return sink.count < INT32_MAX ? int32_t(sink.count) : INT32_MAX;
}

} // namespace

int32_t VokFormatV(char16_t* buffer, int32_t size, const char16_t* format, va_list args)
{
    return FormatInto(buffer, size, u'.', format, args);
}

// A decimal of 0 falls back to the point.
int32_t VokFormatSepV(char16_t* buffer, int32_t size, char16_t decimal,
                      const char16_t* format, va_list args)
{
    return FormatInto(buffer, size, decimal, format, args);
}

int32_t VokFormat(char16_t* buffer, int32_t size, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = FormatInto(buffer, size, u'.', format, args);
    va_end(args);
    return n;
}

int32_t VokFormatSep(char16_t* buffer, int32_t size, char16_t decimal,
                     const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = FormatInto(buffer, size, decimal, format, args);
    va_end(args);
    return n;
}
