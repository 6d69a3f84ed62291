/*
 * Wraps the Windows file time calls behind wFileTime and turns byte counts into display text. The
 * object itself is passed to Windows through Raw() as a FILETIME, so its two 32-bit halves must
 * keep the low, high order.
 */
#include "core/wFileTime.h"
#include "core/wSystemTime.h"
#include "core/VokText.h"

#include <windows.h>

static_assert(sizeof(FILETIME) == sizeof(wFileTime), "wFileTime matches FILETIME");
static_assert(sizeof(SYSTEMTIME) == sizeof(wSystemTime), "wSystemTime matches SYSTEMTIME");

wFileTime::wFileTime(bool now) : m_low(0), m_high(0)
{
    if (now)
        GetSystemTimeAsFileTime(Raw());
}

wFileTime::wFileTime(const wSystemTime& time) : m_low(0), m_high(0)
{
    if (!SystemTimeToFileTime(time.Raw(), Raw()))
        Clear();
}

void wFileTime::Set(uint64_t value)
{
    m_low = uint32_t(value);
    m_high = uint32_t(value >> 32);
}

int32_t wFileTime::Compare(const wFileTime& other) const
{
    return CompareFileTime(Raw(), other.Raw());
}

bool wFileTime::ToLocal()
{
    FILETIME local;
    if (!FileTimeToLocalFileTime(Raw(), &local))
        return false;
    m_low = local.dwLowDateTime;
    m_high = local.dwHighDateTime;
    return true;
}

// A unit starts before its own value reaches 1: 1,024,000 bytes are 1000 whole Kb, and 1000 / 1024
// shows as about 0.98 Mb. The inner divisions are on integers and drop the remainder.
VokText SizeText(int64_t bytes)
{
    double value;
    const char16_t* unit;
    if (bytes < 1024) {
        value = double(bytes);
        unit = u"bytes";
    } else if (bytes < 1024000) {
        value = double(bytes) / 1024;
        unit = u"Kb";
    } else if (bytes < 1024000000) {
        value = double(bytes / 1024) / 1024;
        unit = u"Mb";
    } else {
        value = double(bytes / 1024000) / 1024;
        unit = u"Gb";
    }
    VokText text;
    text.SetReal(value, 2, 2, false);
    text.AppendChar(u' ');
    text.AppendStr(unit);
    return text;
}
