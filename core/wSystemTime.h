// wSystemTime: a Windows SYSTEMTIME (year ... milliseconds); a zero year marks
// a missing date. Reads typed dates in the user's date order, shows them in the user's locale.
#ifndef VOK_CORE_WSYSTEMTIME_H
#define VOK_CORE_WSYSTEMTIME_H

#include <cstdint>

struct _SYSTEMTIME;
class wFileTime;
class VokText;

class wSystemTime
{
public:
    // With now the current local time, else all fields 0.
    explicit wSystemTime(bool now = false);
    // All 0 when the file time cannot be converted.
    explicit wSystemTime(const wFileTime& time);
    // The current local time, or with local false the current UTC time.
    static wSystemTime Current(bool local);

    // Reads a date typed in the user's date order, with time followed by a
    // blank and "hh:mm". On failure every field is 0.
    bool Parse(const char16_t* text, bool withTime);
    // The same with an explicit date order such as "dd/MM/yyyy".
    bool Parse(const char16_t* text, bool withTime, const char16_t* order);

    VokText DateText(bool longForm, bool fromUtc) const;
    VokText TimeText(bool fromUtc) const;
    VokText DateTimeText(bool fromUtc) const;

    _SYSTEMTIME* Raw() { return reinterpret_cast<_SYSTEMTIME*>(this); }
    const _SYSTEMTIME* Raw() const { return reinterpret_cast<const _SYSTEMTIME*>(this); }

    // The user's short date format comes from the application core once it
    // runs; until a source is set the date order is "dd/mm/yyyy".
    typedef const char16_t* (*DateOrderSource)();
    static void SetDateOrderSource(DateOrderSource source);

    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

static_assert(sizeof(wSystemTime) == 16, "wSystemTime is one SYSTEMTIME");

#endif
