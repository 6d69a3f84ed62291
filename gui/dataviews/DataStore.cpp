/*
 * Carries a value between a bound variable and an internally held copy, converting between int,
 * real, text and unsigned as their kinds require. Load fills the held copy from the variable and
 * Save goes the other way, both through Convert, which picks the conversion from the pair of
 * kinds. Validate makes a trial conversion to the variable's kind and tests the range without
 * writing the variable. The variable and the validator are plain pointers that are not owned here,
 * so they must outlive their use.
 */
#include "gui/dataviews/DataStore.h"

#include <cmath>
#include <cstdint>

#include "core/VokLocale.h"

namespace {

// Validators handed on through more holders than this are taken to form a
// loop, which would otherwise never end.
const int32_t kMaxValidatorDepth = 32;
int32_t g_validatorDepth = 0;

bool StoreIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Skips at most three digits; false when more follow.
bool SkipShortNumber(const char16_t*& p)
{
    // Bounds a width or precision to 999, so that a format can't ask for huge padding: "%123d"
    // passes and "%1234d" does not.
    int32_t n = 0;
    while (StoreIsDigit(*p)) {
        if (++n > 3)
            return false;
        ++p;
    }
    return true;
}

// Whether a printf-style format reads at most one 32-bit integer argument
// and nothing else. Any other format would read arguments never passed.
bool TakesOneInt(const VokText& format)
{
    const char16_t* p = format.CStr();
    int32_t conversions = 0;
    while (*p) {
        if (*p++ != u'%')
            continue;
        if (*p == u'%') {
            ++p;
            continue;
        }
        // The parts are read in printf order: flags, width, precision, length, conversion. A '*'
        // is refused at the switch, since it would take another argument.
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
            ++p;
        if (!SkipShortNumber(p))
            return false;
        if (*p == u'.') {
            ++p;
            if (!SkipShortNumber(p))
                return false;
        }
        // The lengths accepted here fit a 32-bit argument on Windows, where long has 32 bits. With
        // "ll" nothing is skipped, so the switch meets an 'l' and refuses the format.
        if (*p == u'h') {
            ++p;
            if (*p == u'h')
                ++p;
        } else if (*p == u'l' && p[1] != u'l') {
            ++p;
        } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
            p += 3;
        }
        // A '%' at the very end meets the terminating zero here and is refused too.
        switch (*p) {
        case u'd': case u'i': case u'u': case u'o': case u'x': case u'X': case u'c':
            break;
        default:
            return false;
        }
        ++p;
        // "%d of %d" fails at its second conversion, while a text with none passes and ignores the
        // argument.
        if (++conversions > 1)
            return false;
    }
    return true;
}

// The caller's format when it is safe to use, else the default.
const char16_t* SafeFormat(const VokText& format, const char16_t* fallback)
{
    return TakesOneInt(format) ? format.CStr() : fallback;
}

// A real truncated toward zero as a 64-bit integer, low 32 bits kept.
uint32_t RealToUnsigned(double value)
{
    // NaN is the one value that differs from itself; it becomes 0.
    if (!(value == value))
        return 0;
    // The limits lie just inside the 64-bit range, because casting a real beyond that range is
    // undefined in C++.
    if (value >= 9.2e18 || value <= -9.2e18)
        return 0;
    // For -1.5 the truncation gives -1, whose low 32 bits are 4294967295.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// A real truncated toward zero to a 32-bit int; values outside wrap as the
// low 32 bits of the 64-bit truncation.
int32_t RealToInt(double value)
{
    // For example, 4294967298.7 truncates to 4294967298, which is 2 more than 2^32, so the result
    // is 2.
    return static_cast<int32_t>(RealToUnsigned(value));
}

// Drops everything before the number of a working copy.
void StripToNumber(VokText& text)
{
    VokText before;
    text.TakeUntilNumber(before);
}

} // namespace

DataStore::DataStore(int32_t internalKind)
    : m_variable(nullptr), m_int(0), m_unsigned(0), m_real(0), m_rangeMin(0), m_rangeMax(0),
      m_validator(nullptr), m_rangeOn(0), m_keepUnchangedReal(0), m_intFormat(u"%i"),
      m_unsignedFormat(u"%u"), m_minDecimals(1), m_maxDecimals(6), m_imperial(0),
      m_variableKind(DataKindNone), m_internalKind(internalKind)
{
}

DataStore::~DataStore() = default;

bool DataStore::IsInRange(int32_t value)
{
    return IsInRange(static_cast<double>(value));
}

bool DataStore::IsInRange(double value)
{
    // Both ends belong to the range, and NaN fails as soon as a range is on. The int and unsigned
    // overloads come here without loss, since a double holds 32-bit integers exactly.
    if (!m_rangeOn)
        return true;
    return m_rangeMin <= value && value <= m_rangeMax;
}

bool DataStore::IsInRange(uint32_t value)
{
    return IsInRange(static_cast<double>(value));
}

void* DataStore::BindInt(int32_t* variable)
{
    // Pointer and kind must change together, as Convert casts the pointer by its kind. The
    // returned old pointer comes without its kind, and nothing is loaded until Load runs.
    void* previous = m_variable;
    m_variable = variable;
    m_variableKind = DataKindInt;
    return previous;
}

void* DataStore::BindDouble(double* variable)
{
    void* previous = m_variable;
    m_variable = variable;
    m_variableKind = DataKindReal;
    return previous;
}

void* DataStore::BindText(VokText* variable)
{
    void* previous = m_variable;
    m_variable = variable;
    m_variableKind = DataKindText;
    return previous;
}

void* DataStore::BindUnsigned(uint32_t* variable)
{
    void* previous = m_variable;
    m_variable = variable;
    m_variableKind = DataKindUnsigned;
    return previous;
}

DataStore* DataStore::SetValidator(DataStore* validator)
{
    DataStore* previous = m_validator;
    m_validator = validator;
    return previous;
}

void DataStore::SetRealFormat(int32_t minDecimals, int32_t maxDecimals)
{
    m_minDecimals = minDecimals;
    m_maxDecimals = maxDecimals;
}

void DataStore::SetIntFormat(const char16_t* format)
{
    // Null restores the default. The format is stored unchecked and is tested at each conversion
    // to text.
    m_intFormat = format ? format : u"%i";
}

void DataStore::SetUnsignedFormat(const char16_t* format)
{
    m_unsignedFormat = format ? format : u"%u";
}

void DataStore::SetRange(double minimum, double maximum)
{
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    m_rangeOn = 1;
}

void DataStore::ClearRange()
{
    m_rangeMin = 0;
    m_rangeMax = 0;
    m_rangeOn = 0;
}

const void* DataStore::HeldValue() const
{
    switch (m_internalKind) {
    case DataKindInt: return &m_int;
    case DataKindReal: return &m_real;
    case DataKindText: return &m_text;
    case DataKindUnsigned: return &m_unsigned;
    // An unknown kind gives null, which makes Convert return 0.
    default: return nullptr;
    }
}

void* DataStore::HeldValue()
{
    return const_cast<void*>(static_cast<const DataStore*>(this)->HeldValue());
}

int32_t DataStore::Convert(int32_t fromKind, const void* from, int32_t toKind, void* to) const
{
    // Each pointer must really point to a value of the kind given with it, since the casts below
    // can't check this. An unknown kind returns 0 and leaves the target alone.
    if (!from || !to)
        return 0;
    switch (fromKind) {
    case DataKindInt: {
        int32_t v = *static_cast<const int32_t*>(from);
        switch (toKind) {
        case DataKindInt: *static_cast<int32_t*>(to) = v; return 1;
        case DataKindReal: *static_cast<double*>(to) = v; return 1;
        case DataKindText: return IntToText(&v, static_cast<VokText*>(to));
        // The bits are kept, so -1 becomes 4294967295.
        case DataKindUnsigned: *static_cast<uint32_t*>(to) = static_cast<uint32_t>(v); return 1;
        default: return 0;
        }
    }
    case DataKindReal: {
        double v = *static_cast<const double*>(from);
        switch (toKind) {
        case DataKindInt: *static_cast<int32_t*>(to) = RealToInt(v); return 1;
        case DataKindReal: *static_cast<double*>(to) = v; return 1;
        case DataKindText: return RealToText(&v, static_cast<VokText*>(to));
        case DataKindUnsigned: *static_cast<uint32_t*>(to) = RealToUnsigned(v); return 1;
        default: return 0;
        }
    }
    case DataKindText: {
        const VokText* v = static_cast<const VokText*>(from);
        switch (toKind) {
        case DataKindInt: return TextToInt(v, static_cast<int32_t*>(to));
        case DataKindReal: return TextToReal(v, static_cast<double*>(to));
        case DataKindText: *static_cast<VokText*>(to) = *v; return 1;
        case DataKindUnsigned: return TextToUnsigned(v, static_cast<uint32_t*>(to));
        default: return 0;
        }
    }
    case DataKindUnsigned: {
        uint32_t v = *static_cast<const uint32_t*>(from);
        switch (toKind) {
        case DataKindInt: *static_cast<int32_t*>(to) = static_cast<int32_t>(v); return 1;
        case DataKindReal: *static_cast<double*>(to) = static_cast<int32_t>(v); return 1;
        case DataKindText: return UnsignedToText(&v, static_cast<VokText*>(to));
        case DataKindUnsigned: *static_cast<uint32_t*>(to) = v; return 1;
        default: return 0;
        }
    }
    default:
        return 0;
    }
}

int32_t DataStore::Load()
{
    // With no variable Load reports 0, for nothing was read, while Save reports 1, so an unbound
    // store does not fail a save. Neither of them tests the range.
    if (!m_variable)
        return 0;
    return Convert(m_variableKind, m_variable, m_internalKind, HeldValue());
}

int32_t DataStore::Save()
{
    if (!m_variable)
        return 1;
    return Convert(m_internalKind, HeldValue(), m_variableKind, m_variable);
}

bool DataStore::Validate()
{
    // A validator replaces this store's own check, so the range set here is not tested. The depth
    // counter is shared by all stores, which lets a loop of validators end with false.
    if (m_validator) {
        if (g_validatorDepth >= kMaxValidatorDepth)
            return false;
        ++g_validatorDepth;
        bool valid = m_validator->Validate();
        --g_validatorDepth;
        return valid;
    }
    switch (m_variableKind) {
    case DataKindInt: {
        int32_t v = 0;
        // The range is tested on the converted value: a held real of 10.9 bound to an int becomes
        // 10 and passes a range of 0 to 10. A value that can't be converted counts as valid.
        if (!Convert(m_internalKind, HeldValue(), DataKindInt, &v))
            return true;
        return IsInRange(v);
    }
    case DataKindReal: {
        double v = 0;
        if (!Convert(m_internalKind, HeldValue(), DataKindReal, &v))
            return true;
        return IsInRange(v);
    }
    case DataKindUnsigned: {
        uint32_t v = 0;
        if (!Convert(m_internalKind, HeldValue(), DataKindUnsigned, &v))
            return true;
        return IsInRange(v);
    }
    // Text and unbound stores have no number to test.
    default:
        return true;
    }
}

int32_t DataStore::IntToText(const int32_t* from, VokText* to) const
{
    if (!from || !to)
        return 0;
    to->Format(SafeFormat(m_intFormat, u"%i"), *from);
    return 1;
}

int32_t DataStore::UnsignedToText(const uint32_t* from, VokText* to) const
{
    if (!from || !to)
        return 0;
    to->Format(SafeFormat(m_unsignedFormat, u"%u"), *from);
    return 1;
}

int32_t DataStore::RealToText(const double* from, VokText* to) const
{
    if (!from || !to)
        return 0;
    to->SetFeetInches(*from, m_minDecimals, m_maxDecimals, false, m_imperial != 0, true);
    return 1;
}

int32_t DataStore::TextToInt(const VokText* from, int32_t* to) const
{
    if (!from || !to)
        return 0;
    // Taking the number changes the text, so the work is done on a copy and the caller's text
    // stays whole.
    VokText copy(*from);
    StripToNumber(copy);
    // Digits beyond the 32-bit range give its nearest end.
    int64_t value = copy.TakeInteger(false);
    if (value > INT32_MAX)
        value = INT32_MAX;
    else if (value < INT32_MIN)
        value = INT32_MIN;
    *to = static_cast<int32_t>(value);
    return 1;
}

int32_t DataStore::TextToUnsigned(const VokText* from, uint32_t* to) const
{
    if (!from || !to)
        return 0;
    VokText copy(*from);
    // A leading minus gives 0 and does not wrap to a large unsigned value.
    StripToNumber(copy);
    *to = copy.FirstChar() == u'-' ? 0 : copy.TakeUnsigned();
    return 1;
}

int32_t DataStore::TextToReal(const VokText* from, double* to) const
{
    if (!from || !to)
        return 0;
    // The target is read before it is written, so it must already hold a value. If that value
    // would be shown as exactly this text, it stays, and digits that the display rounds away are
    // not lost.
    if (m_keepUnchangedReal) {
        VokText shown;
        RealToText(to, &shown);
        if (shown.Equals(*from))
            return 1;
    }
    VokText copy(*from);
    StripToNumber(copy);
    *to = copy.ParseLength(m_imperial != 0, false, true);
    return 1;
}

bool DataStore::IsValidRealText(const VokText& text) const
{
    const char16_t separator = VokLocale::Decimal();
    const char16_t* s = text.CStr();
    int32_t n = text.Length();
    int32_t i = 0;
    // A leading sign is not counted as a dash.
    if (n > 0 && (s[0] == u'+' || s[0] == u'-'))
        i = 1;
    int32_t feet = 0, inches = 0, separators = 0, dashes = 0, blanks = 0, slashes = 0;
    for (; i < n; ++i) {
        char16_t c = s[i];
        // Metric text may hold digits and one decimal separator. The checks concern characters and
        // their counts, not a complete number, so an empty text or a lone sign passes.
        if (!m_imperial) {
            if (c >= u'0' && c <= u'9')
                continue;
            if (c == separator && separators++ == 0)
                continue;
            return false;
        }
        // In imperial text the marks, the separator and the slash may occur once each. The text
        // 5'-6 1/2" passes with one dash, one blank and one slash.
        if (c == u'\'' && feet)
            return false;
        if (c == u'"' && inches)
            return false;
        if (c == separator && separators)
            return false;
        if (c == u'-') {
            if (dashes >= 4)
                return false;
            ++dashes;
            continue;
        }
        if (c == u' ') {
            if (blanks >= 3)
                return false;
            ++blanks;
            continue;
        }
        if (c == u'/') {
            if (slashes)
                return false;
            ++slashes;
            continue;
        }
        if (c == u'\'') {
            // Feet have to come before inches, so a feet mark after an inch mark is refused.
            if (inches)
                return false;
            feet = 1;
            continue;
        }
        if (c == u'"') {
            inches = 1;
            continue;
        }
        if (c == separator) {
            separators = 1;
            continue;
        }
        if (c >= u'0' && c <= u'9')
            continue;
        return false;
    }
    return true;
}
